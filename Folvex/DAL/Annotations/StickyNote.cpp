#include "Folvex/DAL/Annotations/StickyNote.h"

#include <cmath>
#include <functional>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/LoadTyped.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// NoZoom and NoRotate.
const Annotation::Flags NoteFlags = 24;

typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef std::function<FormPtr()> Regenerate;
// A recoloured form, or an empty handle when the form stays as it was.
typedef std::function<FormPtr(const FormPtr&)> Helper;

// One state map of the appearance walk, built anew: "On" (added when
// asked) and "Off" recoloured, regenerated or dropped; other states kept.
ADP::Dictionary_AppearanceStatesPtr WalkStates(const ADP::Dictionary_AppearanceStatesPtr& states,
                                               const Helper& helper, const Regenerate* regenerate)
{
    ADP::Dictionary_AppearanceStatesPtr fresh(new ADP::Dictionary_AppearanceStates());
    fresh->values = LoadTyped(states).values;
    for (const char* name : {ADP::Dictionary_Appearance::NAME_ON, ADP::Dictionary_Appearance::NAME_OFF}) {
        const bool on = name == ADP::Dictionary_Appearance::NAME_ON;
        const auto found = fresh->values.find(name);
        FormPtr kept;
        if (found != fresh->values.end() && !found->second.IsEmpty() && helper)
            kept = helper(found->second);
        if (kept.IsEmpty() && on && regenerate != nullptr)
            kept = (*regenerate)();
        if (!kept.IsEmpty())
            fresh->values[name] = kept;
        else if (found != fresh->values.end())
            fresh->values.erase(name);
    }
    return fresh;
}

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
    if (icon == GetIcon())
        return;
    const ColorRGB color = GetColor();
    const double opacity = GetOpacity();
    ReplaceAppearances([&] { return CreateAppStm(icon, color, opacity, Normal); }, Helper());
    DictForChange().text.name = icon;
    SetModificationDate();
}

Annotation::Flags StickyNote::GetFlags() const
{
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
    Helper helper;
    // Without a colour no drawing is recoloured in place: each is rebuilt
    // as outlines or dropped.
    if (!color.IsAbsent())
        helper = [&](const FormPtr& form) { return UpdateAppStm(form, color); };
    ReplaceAppearances([&] { return CreateAppStm(icon, color, opacity, Normal); }, helper);
    Annotation::SetColor(color);
}

void StickyNote::SetOpacity(double opacity)
{
    Dict();
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    if (opacity == GetOpacity())
        return;
    const COS::NameString icon = GetIcon();
    const ColorRGB color = GetColor();
    AppearanceColor(m_Core, m_Page, m_Annotation)
        .Walk([&](FormPtr& form) { return UpdateAppStm(form, opacity); },
              [&] { return CreateAppStm(icon, color, opacity, Normal); });
    MarkupAnnotation::SetOpacity(opacity);
}

bool StickyNote::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Dict();
    return AppearanceColor(m_Core, m_Page, m_Annotation).SetOpacity(form, opacity);
}

void StickyNote::ReplaceAppearances(const std::function<FormPtr()>& regenerate,
                                    const std::function<FormPtr(const FormPtr&)>& helper)
{
    const ADP::Dictionary_Annotation& dict = Dict();
    ADP::Dictionary_AppearancePtr fresh(new ADP::Dictionary_Appearance());
    if (!dict.ap.IsEmpty()) {
        ADP::Memory::AutoLockPtr pin(dict.ap);
        const ADP::Dictionary_Appearance& old = LoadTyped(dict.ap);
        // Normal: one form recoloured or rebuilt; a state map with "On"
        // recoloured or rebuilt.
        if (!old.N_Dictionary.IsEmpty())
            fresh->N_Dictionary = WalkStates(old.N_Dictionary, helper, &regenerate);
        else if (!old.N_Stream.IsEmpty() && helper)
            fresh->N_Stream = helper(old.N_Stream);
        // Rollover and down: recoloured or dropped.
        if (!old.R_Dictionary.IsEmpty())
            fresh->R_Dictionary = WalkStates(old.R_Dictionary, helper, nullptr);
        else if (!old.R_Stream.IsEmpty() && helper)
            fresh->R_Stream = helper(old.R_Stream);
        if (!old.D_Dictionary.IsEmpty())
            fresh->D_Dictionary = WalkStates(old.D_Dictionary, helper, nullptr);
        else if (!old.D_Stream.IsEmpty() && helper)
            fresh->D_Stream = helper(old.D_Stream);
    }
    if (fresh->N_Dictionary.IsEmpty() && fresh->N_Stream.IsEmpty())
        fresh->N_Stream = regenerate();
    // Everything is built: only now does the note change.
    DictForChange().ap = fresh;
}

bool StickyNote::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                               const Bastra::RightAnglesDegs& rotation) const
{
    const COS::NameString icon = GetIcon();
    ADP::Content::Operators operators;
    Bastra::RectAlt<ContentSpace> box;
    GetExtPDFResOps(Type::Text, COS::NameConvert(icon), appearance, operators, box);
    UpdateAppStm(operators, GetColor());
    operators.push_front(BoxOntoRect(box, GetRect()));
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
