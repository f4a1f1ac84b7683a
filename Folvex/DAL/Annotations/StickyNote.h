// A text annotation: a note icon drawn from the icon templates, open or
// closed, and the carrier of review-state replies. Colour, opacity and
// icon changes rebuild, recolour or make translucent the appearance
// streams first and write the note's own key last. A colour change never
// edits a form the note had (other annotations may draw it too):
// recoloured ones are new forms, and the note's appearance dictionary is
// replaced as a whole once every new form is built, so a failure changes
// nothing. An opacity change rewrites the note's own drawings in place
// through the shared opacity rewrite, which copies whatever another
// annotation of the page draws as well.
#pragma once

#include <functional>
#include <map>
#include <set>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class StickyNote : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<StickyNote> Ptr;

    // Another subtype than Text is ERR_WRONG_PARAM with its number.
    StickyNote(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new note: the keys of the markup base (opacity 1), /F 24 and a
    // normal appearance built from the "Note" template.
    StickyNote(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
               const RectAltUS& rect, const std::wstring& name);
    ~StickyNote() override;

    COS::NameString GetIcon() const;
    // An empty name is ERR_WRONG_PARAM; a name without a template fails
    // with the template error and changes nothing. The normal appearance
    // is rebuilt from the icon's template, the others are dropped.
    void SetIcon(const COS::NameString& icon);

    // NoZoom and NoRotate (24) are always set.
    Flags GetFlags() const override;
    void SetFlags(Flags flags) override;

    bool GetIsOpen() const;
    void SetIsOpen(const bool open);

    // The annotation a review-state reply answers, as its own kind; a note
    // that is no state reply: ERR_OBJ_NOT_SUPPORTED_OPERATION.
    Annotation::Ptr GetStateRepliedTo() const;

    // Recolours the appearances whose outlines can take the colour (others
    // are rebuilt or dropped), then writes /C. No colour keeps only the
    // icon's outlines.
    void SetColor(const ColorRGB& color) override;
    // Finite and 0..1, else ERR_WRONG_PARAM with it. Every appearance
    // (normal, rollover, down, and the "On" and "Off" states) keeps its
    // drawing and takes the opacity; a normal appearance that cannot is
    // rebuilt from the icon's template at it, the others that cannot are
    // dropped; a note without one gets one. Then /CA.
    void SetOpacity(double opacity) override;

    // The icon template of the appearance in the note's colour, stretched
    // onto /Rect (opacity not applied).
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

    // ---- Icon appearance streams ----
    // A new registered form from the icon's template, recoloured, with the
    // opacity state "GS0" below 1. An opacity outside 0..1 is
    // ERR_WRONG_PARAM before the template is opened.
    ADP::Stream_XObject_FormPtr CreateAppStm(const COS::NameString& icon, const ColorRGB& color, const double opacity,
                                             const Appearance appearance) const;
    // Recolours an icon drawing: fill colours become the colour; with a
    // colour "h S" and "h s" become "B*" and "b*", without one fills
    // become closed outlines. True when a painting operator changed.
    bool UpdateAppStm(ADP::Content::Operators& operators, const ColorRGB& color) const;
    // The form recoloured, with the forms it draws: a new registered form
    // when anything in it changed (colour operators included), else an
    // empty handle; the given form and the forms it draws stay as they
    // were. An empty form is ERR_WRONG_PARAM; forms that draw one another
    // in a cycle, or nest deeper than ADP::MaxTreeDepth, ERR_PDF_STRUCTURE.
    ADP::Stream_XObject_FormPtr UpdateAppStm(const ADP::Stream_XObject_FormPtr form, const ColorRGB& color) const;
    // The form shows the opacity: /CA and /ca of its graphics states that
    // carry both, else "GS0" at the front; a form other annotations of the
    // page draw as well is copied first, and form then names the copy. True
    // when it shows the opacity. An empty form, or an opacity that is not
    // finite or outside 0..1, is ERR_WRONG_PARAM.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity);

private:
    // The appearance walk of the colour, opacity and icon changes: a new
    // appearance dictionary whose entries are the helper's recoloured forms
    // (no helper: none), a regenerated normal appearance where the helper
    // gives none, and no rollover or down entry it gives none for. Set as
    // /AP once it is complete.
    typedef std::function<ADP::Stream_XObject_FormPtr(const ADP::Stream_XObject_FormPtr&)> FormHelper;
    void ReplaceAppearances(const std::function<ADP::Stream_XObject_FormPtr()>& regenerate,
                            const FormHelper& helper);
    typedef std::map<const ADP::Memory::SwapableRef*, ADP::Stream_XObject_FormPtr> Recoloured;
    // The walk of UpdateAppStm: the forms on the way down (a cycle) and
    // the forms already done (drawn twice, recoloured once).
    ADP::Stream_XObject_FormPtr RecolouredForm(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color,
                                               std::set<const ADP::Memory::SwapableRef*>& path,
                                               Recoloured& done) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
