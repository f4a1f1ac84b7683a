/*
 * Builds and edits PDF text annotations, keeping the annotation dictionary and its drawn
 * appearance in step. A change of icon, colour or opacity follows one path: return early if the
 * value is the same, read the other two properties, walk the appearance forms to rewrite or
 * regenerate them, then write the dictionary key. During the walk the dictionary still holds the
 * old value, so the new one reaches the forms through the lambdas. RenderMissing stores nothing in
 * the note and draws template operators directly.
 */
#include "Folvex/DAL/Annotations/StickyNote.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// NoZoom and NoRotate.
const Annotation::Flags NoteFlags = 24;

typedef ADP::Stream_XObject_FormPtr FormPtr;

} // namespace

StickyNote::StickyNote(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Text))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

StickyNote::StickyNote(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                       const RectAltUS& rect, const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, Type::Text, rect, 1.0, name)
{
    // The getters read what the markup base constructor has just set up, so it must have run
    // first; the opacity here is the 1.0 passed to it.
    const FormPtr normal = CreateAppStm(GetIcon(), GetColor(), GetOpacity(), Normal);
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.f = NoteFlags;
    ADP::Dictionary_AppearancePtr ap(new ADP::Dictionary_Appearance());
    ap->N_Stream = normal;
    dict.ap = ap;
}

StickyNote::~StickyNote() = default;

COS::NameString StickyNote::GetIcon() const
{
    return Dict().text.name;
}

void StickyNote::SetIcon(const COS::NameString& icon)
{
    Dict();
    if (icon.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Returning here keeps a drawing that came with the file, as well as the modification date.
    if (icon == GetIcon())
        return;
    const ColorRGB color = GetColor();
    const double opacity = GetOpacity();
    // No drawing takes a new icon in place: each is regenerated or removed.
    AppearanceColor(m_Core, m_Page, m_Annotation)
        .Walk([](FormPtr&) { return false; }, [&] { return CreateAppStm(icon, color, opacity, Normal); });
    // Written after the walk, so that an icon whose template fails to load leaves the old name in
    // place.
    DictForChange().text.name = icon;
    SetModificationDate();
}

Annotation::Flags StickyNote::GetFlags() const
{
    // A stored /F of 4 reads as 28 (4 | 24), even if the file never set the two bits.
    return Annotation::GetFlags() | NoteFlags;
}

void StickyNote::SetFlags(Flags flags)
{
    Annotation::SetFlags(flags | NoteFlags);
}

bool StickyNote::GetIsOpen() const
{
    return Dict().text.open;
}

void StickyNote::SetIsOpen(const bool open)
{
    if (GetIsOpen() == open)
        return;
    DictForChange().text.open = open;
    SetModificationDate();
}

Annotation::Ptr StickyNote::GetStateRepliedTo() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    // Checked before /IRT is followed, since an ordinary reply may carry that key too.
    if (!IsStateReply())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return Create(m_Core, m_Page, dict.markup.irt);
}

void StickyNote::SetColor(const ColorRGB& color)
{
    Dict();
    if (color == GetColor())
        return;
    const COS::NameString icon = GetIcon();
    const double opacity = GetOpacity();
    // Named, unlike in the other setters, because the first lambda calls back into it while its
    // own Walk is running.
    AppearanceColor rewriter(m_Core, m_Page, m_Annotation);
    // Without a colour no drawing is recoloured in place: each is rebuilt
    // as outlines or removed.
    rewriter.Walk(
        [&](FormPtr& form) {
            // False sends the drawing to the rebuild or removal branch; an absent colour gets
            // there without the form being touched.
            return !color.IsAbsent() &&
                   rewriter.RewriteContent(form, [&](ADP::Content::Operators& ops) { return UpdateAppStm(ops, color); });
        },
        [&] { return CreateAppStm(icon, color, opacity, Normal); });
    Annotation::SetColor(color);
}

void StickyNote::SetOpacity(double opacity)
{
    Dict();
    // The opacity the note has already changes nothing, even one above 1;
    // any other value /CA could not take is refused before the walk.
    if (opacity == GetOpacity())
        return;
    // NaN equals nothing, so it passes the test above, and both range comparisons are false for
    // it; only isfinite stops it.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    const COS::NameString icon = GetIcon();
    const ColorRGB color = GetColor();
    // The non-const FormPtr& selects the overload that may copy a shared form and repoint the
    // handle.
    AppearanceColor(m_Core, m_Page, m_Annotation)
        .Walk([&](FormPtr& form) { return UpdateAppStm(form, opacity); },
              [&] { return CreateAppStm(icon, color, opacity, Normal); });
    MarkupAnnotation::SetOpacity(opacity);
}

bool StickyNote::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    return UpdateForm(form, opacity, AppearanceColor::SharedForm::Copied);
}

bool StickyNote::UpdateForm(ADP::Stream_XObject_FormPtr& form, double opacity, AppearanceColor::SharedForm shared)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Dict();
    return AppearanceColor(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Page, shared)
        .SetOpacity(form, opacity);
}

bool StickyNote::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                               const Bastra::RightAnglesDegs& rotation) const
{
    const COS::NameString icon = GetIcon();
    ADP::Content::Operators operators;
    Bastra::RectAlt<ContentSpace> box;
    // An icon no template draws (another producer's own name) is shown as
    // the default note, as other viewers show it, so that the page still
    // draws.
    if (!FindTemplateOps(Type::Text, COS::NameConvert(icon), appearance, operators, box))
        GetExtPDFResOps(Type::Text, "Note", appearance, operators, box);
    // The result is ignored: it is false when only colour operators changed, yet the list is
    // already recoloured.
    UpdateAppStm(operators, GetColor());
    // Goes in front so that it transforms every operator after it: a 20 unit wide box on a /Rect
    // from 20 to 60 is drawn at twice its size.
    operators.push_front(BoxOntoRect(box, GetRect()));
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
