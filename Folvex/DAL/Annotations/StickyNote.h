// A text annotation: a note icon drawn from the icon templates, open or
// closed, and the carrier of review-state replies. Colour, opacity and
// icon changes go through the appearance walk (AppearanceColor::Walk):
// each drawing is rewritten in place where it can take the change, else
// regenerated from the icon's template (the normal appearance and its
// "On" state) or removed (the "Off" state, rollover and down); the note's
// own key is written last. What another annotation draws as well is copied
// before it changes; everything else (the appearance dictionary, the
// forms with all their entries) is changed where it is.
#pragma once

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/AppearanceColor.h"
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

    // Recolours in place the drawings whose outlines take the colour (an
    // "h" directly followed by "S" or "s"; with no colour none does), and
    // regenerates or removes the others; then writes /C. No colour keeps
    // only the icon's outlines.
    void SetColor(const ColorRGB& color) override;
    // Finite and 0..1, else ERR_WRONG_PARAM with it. Every appearance
    // (normal, rollover, down, and the "On" and "Off" states) keeps its
    // drawing and takes the opacity; a normal appearance that cannot is
    // rebuilt from the icon's template at it, the others that cannot are
    // dropped; a note without one gets one. Then /CA.
    void SetOpacity(double opacity) override;

    // The icon template of the appearance in the note's colour, stretched
    // onto /Rect (opacity not applied); an icon without a template of its
    // own is drawn as the Note icon, as viewers draw names they do not
    // know.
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
    // The stored form recoloured, with the forms it draws ("Do"): each is
    // written back, with the list rewrite, when a painting operator of its
    // own or a form it draws changed, and left byte for byte otherwise
    // (colour operators alone change nothing). True when the form was
    // written. A form another annotation of the page draws as well is
    // copied first, and form then names the copy. An empty form is
    // ERR_WRONG_PARAM; a form that draws itself is reported as an
    // ERR_PDF_STRUCTURE warning and left as it is.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color);
    // The form shows the opacity: /CA and /ca of its graphics states that
    // carry both, else "GS0" at the front; a form other annotations of the
    // page draw as well is copied first, and form then names the copy. True
    // when it shows the opacity. An empty form, or an opacity that is not
    // finite or outside 0..1, is ERR_WRONG_PARAM.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity);
    // The two above for a handle the caller keeps as it is: a form
    // another annotation shows is left as it is (false).
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
    {
        ADP::Stream_XObject_FormPtr own(form);
        return UpdateForm(own, color, AppearanceColor::SharedForm::Kept);
    }
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const double opacity)
    {
        ADP::Stream_XObject_FormPtr own(form);
        return UpdateForm(own, opacity, AppearanceColor::SharedForm::Kept);
    }

private:
    // The two rewrites of one form, with what becomes of a form another
    // annotation shows.
    bool UpdateForm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color, AppearanceColor::SharedForm shared);
    bool UpdateForm(ADP::Stream_XObject_FormPtr& form, double opacity, AppearanceColor::SharedForm shared);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
