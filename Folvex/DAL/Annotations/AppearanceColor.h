// Rewriting the colour and the opacity of an annotation's appearance
// streams in place, and the walk over its normal, rollover and down
// appearances that applies such a rewrite or regenerates what cannot be
// rewritten.
//
// The colour rewrite replaces every colour operator of one set (fill: cs,
// sc, scn, g, rg, k; stroke: CS, SC, SCN, G, RG, K) by "g"/"G" or
// "rg"/"RG" of the new colour, in the form and in every form it draws with
// "Do". The opacity rewrite sets /CA and /ca of the form's graphics states
// that carry both, or adds the graphics state "GS0" (CA, ca, BM Normal,
// AIS false) selected at the front of the content.
//
// Objects shared with other annotations (appearance and state
// dictionaries, forms, resource dictionaries, graphics states) are never
// changed: the annotation gets a private copy first, so recolouring one of
// two annotations that share an appearance leaves the other as it was. An
// object counts as shared when anything else in the document (another
// annotation, a page's or a form's resources) refers to it, as the core's
// DocumentReferences tell; for an annotation they do not reach, the other
// annotations of the page (or, for kinds whose appearances are often
// repeated over the pages, such as watermarks, of the document) are looked
// at.
// Walks over "Do" keep the forms on their path and stop at
// ADP::MaxTreeDepth: a form that draws itself, directly or through others,
// is reported as an ERR_PDF_STRUCTURE warning and left as it is; a form
// reached twice through different paths is rewritten once.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Annotations/Annotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class AppearanceColor
{
public:
    typedef ADP::Stream_XObject_FormPtr FormPtr;
    // Changes one form; may replace the handle by a private copy. True when
    // the form shows the change.
    typedef std::function<bool(FormPtr& form)> Rewrite;
    // A new normal appearance.
    typedef std::function<FormPtr()> Regenerate;
    // Changes one content's operators; true when they show the change.
    typedef std::function<bool(ADP::Content::Operators& operators)> ContentRewrite;

    enum class ColorSet
    {
        Fill,
        Stroke
    };

    // Where objects shared with other annotations are looked for.
    enum class Sharers
    {
        Page,
        Document
    };

    // What a rewrite does with a form another annotation shows. Copied: it
    // rewrites a private copy, which the handle then names (the walk's
    // entry takes it). Kept: the handle is one the caller keeps as it is,
    // which no copy would reach, so the form is left as it is and the
    // rewrite gives false, adding nothing; the arguments are refused first
    // as for any form.
    enum class SharedForm
    {
        Copied,
        Kept
    };

    // The opacity graphics state: /CA and /ca the opacity, /BM Normal,
    // /AIS false.
    static ADP::Dictionary_GraphicsStateParameterPtr OpacityState(double opacity);

    // Over one annotation of the page; an empty core or handle is
    // ERR_WRONG_PARAM.
    AppearanceColor(Core::Ptr core, ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation,
                    Sharers sharers = Sharers::Page, SharedForm shared = SharedForm::Copied);

    // The colour rewrite; true when the form or a form it draws changed.
    // An empty form or the absent colour: ERR_WRONG_PARAM.
    bool Recolor(FormPtr& form, const Annotation::ColorRGB& color, ColorSet set);
    // The walk of the colour rewrite with the kind's own change of the
    // operators: every form drawn with "Do" first, then the form itself; a
    // form is written back (through its private copy when shared) when its
    // operators or a form it draws changed, and left byte for byte
    // otherwise. An empty form: ERR_WRONG_PARAM.
    bool RewriteContent(FormPtr& form, const ContentRewrite& rewrite);
    // The opacity rewrite; true when the form now shows the opacity (a
    // form without graphics states is already opaque at 1). An empty form,
    // or an opacity outside 0..1 or not finite: ERR_WRONG_PARAM.
    bool SetOpacity(FormPtr& form, double opacity);

    // The walk: /AP absent gets a new one with a regenerated N. N (or the
    // "On" state of a state dictionary) is rewritten, or regenerated when
    // the rewrite fails; "Off" and R and D (forms or their "On"/"Off") are
    // rewritten, or removed when it fails. Replaced forms are unlinked, not
    // deleted. Without a regenerate function a normal form whose rewrite
    // fails stays as it is, and a missing one stays missing.
    void Walk(const Rewrite& rewrite, const Regenerate& regenerate);

private:
    struct Visit
    {
        std::set<const ADP::Memory::SwapableRef*> path;
        std::map<const ADP::Memory::SwapableRef*, std::pair<bool, FormPtr>> done;
    };

    bool RewriteAt(FormPtr& form, const ContentRewrite& rewrite, std::size_t depth, Visit& visit);
    // Indirect objects reachable from the appearances of the other
    // annotations of the page (or the document), gathered once.
    const std::set<COS::ObjID>& Shared();
    bool IsShared(const ADP::Memory::SwapablePtrBase& handle);
    // The form as a new indirect copy when it is shared.
    void OwnForm(FormPtr& form);
    // The form's resources, made private (a direct copy) when shared, or
    // new when absent; the form is declared changed.
    ADP::Dictionary_Resource& OwnResources(FormPtr& form);
    void SaveContent(FormPtr& form, ADP::Content::Operators& operators, PDFVersion version);
    // The appearance dictionary, private and declared changed.
    ADP::Dictionary_Appearance& OwnAppearance();

    Core::Ptr m_Core;
    ADP::Dictionary_PagePtr m_Page;
    ADP::Dictionary_AnnotationPtr m_Annotation;
    Sharers m_Sharers;
    SharedForm m_SharedForm;
    bool m_SharedKnown = false;
    std::set<COS::ObjID> m_Shared;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
