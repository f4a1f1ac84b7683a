/*
 * Caption edits run through one cycle: read what the three appearances show, write the widget's MK
 * dictionary, read again, and redraw just the appearances that now show something else. GetCaption
 * supplies both readings, so its fallback to CA decides what counts as a change. UpdateAppStms
 * then tells whether a changed appearance has anything to redraw, and Content supplies the
 * drawing. The widget dictionary is the shared state, and PrepareChange comes before writes to its
 * entries.
 */
#include "Folvex/DAL/Forms/PushButton.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldTextStrings.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;

// Guards code that would otherwise treat a value outside the three as the normal appearance, the
// last branch in SetCaption and UpdateAppStms.
bool Known(FormField::Appearance appearance)
{
    return appearance == FormField::AppearanceNormal || appearance == FormField::AppearanceRollover ||
           appearance == FormField::AppearanceDown;
}

} // namespace

PushButton::PushButton(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect)
    : DrawnField(TypePushButton, core, page)
{
    CreateMergedField(name, rect, FieldDict::FT::Button, 0x10000, FieldDict::HighlightingMode::P,
                      RawColor{0.83, 0.83, 0.83});
    // Comes after CreateMergedField because the drawing reads colours, border and caption from the
    // widget.
    CreateAppStms();
}

// Wraps a field that already exists and draws nothing; its streams stay as they were read.
PushButton::PushButton(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : DrawnField(TypePushButton, core, page, field, widget)
{
}

PushButton::~PushButton() = default;

std::wstring PushButton::GetCaption(Appearance appearance) const
{
    Validate();
    const auto mk = m_Widget->appearanceCharacteristics;
    // Returns before the appearance is checked, so without MK even an unknown value gives an empty
    // caption.
    if (mk.IsEmpty())
        return std::wstring();
    switch (appearance) {
    case AppearanceNormal:
        return WideText(mk->CA);
    case AppearanceRollover:
        return WideText(mk->RC.IsEmpty() ? mk->CA : mk->RC);
    case AppearanceDown:
        return WideText(mk->AC.IsEmpty() ? mk->CA : mk->AC);
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(appearance));
    }
}

void PushButton::SetCaption(Appearance appearance, const std::wstring& text)
{
    Validate();
    // Compares with the caption shown, not the entry stored: with CA "Go" and no RC, setting
    // rollover to "Go" writes no RC.
    if (GetCaption(appearance) == text)
        return;
    // An appearance outside the three is refused before an "MK" is made for
    // it: a failed call leaves the widget as it was.
    if (!Known(appearance))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(appearance));
    const Appearance all[] = {AppearanceNormal, AppearanceRollover, AppearanceDown};
    // The captions shown before the edit, taken now because one write to CA can change all three.
    std::wstring before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = GetCaption(all[i]);
    const ADP::TextStringPtr caption = NewTextString(text);
    auto mk = m_Widget->appearanceCharacteristics;
    if (mk.IsEmpty()) {
        m_Widget.PrepareChange();
        mk = ADP::Dictionary_AppearanceCharacteristicsPtr(new ADP::Dictionary_AppearanceCharacteristics());
        m_Widget->appearanceCharacteristics = mk;
    } else if (!MarkModified(mk)) {
        m_Widget.PrepareChange();
    }
    if (appearance == AppearanceDown) {
        mk->AC = caption;
    } else if (appearance == AppearanceRollover) {
        mk->RC = caption;
    } else {
        // Rollover and down keep what they showed: a copy of the old normal
        // caption, where there is one to copy.
        if (!mk->CA.IsEmpty()) {
            if (mk->RC.IsEmpty())
                mk->RC = NewTextString(WideText(mk->CA));
            if (mk->AC.IsEmpty())
                mk->AC = NewTextString(WideText(mk->CA));
        }
        mk->CA = caption;
    }
    // With CA "Go" alone, a new normal caption "Start" leaves rollover and down at "Go", so one
    // stream is redrawn. On a button with no captions all three go from empty to "Start" and all
    // are redrawn.
    for (int i = 0; i < 3; ++i) {
        const std::wstring after = GetCaption(all[i]);
        if (after != before[i] && !UpdateAppStms(all[i], after))
            RebuildAppStm(all[i], Content(all[i]));
    }
}

bool PushButton::UpdateAppStms(Appearance appearance, const std::wstring&)
{
    Validate();
    const ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty())
        return true;
    if (!Known(appearance))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(appearance));
    const ADP::Dictionary_Appearance& entries = *ap;
    const auto& single = appearance == AppearanceDown ? entries.D_Stream
                         : appearance == AppearanceRollover ? entries.R_Stream : entries.N_Stream;
    const auto& states = appearance == AppearanceDown ? entries.D_Dictionary
                         : appearance == AppearanceRollover ? entries.R_Dictionary : entries.N_Dictionary;
    // An appearance split into states counts as drawn as soon as it holds one state, so the caller
    // rebuilds it.
    if (!states.IsEmpty() && !states->values.empty())
        return false;
    return single.IsEmpty();
}

bool PushButton::UpdateAppStm(ADP::Stream_XObject_FormPtr, const std::wstring&)
{
    return false;
}

bool PushButton::UpdateAppStms(double)
{
    return false;
}

boost::shared_ptr<Action> PushButton::GetAction() const
{
    Validate();
    if (m_Widget->action.IsEmpty())
        return boost::shared_ptr<Action>();
    return Action::Create(m_Widget->action, m_Core);
}

void PushButton::SetAction(boost::shared_ptr<Action> action)
{
    Validate();
    if (!action) {
        if (m_Widget->action.IsEmpty())
            return;
        m_Widget.PrepareChange();
        m_Widget->action = ADP::Dictionary_ActionPtr();
        return;
    }
    // Made before PrepareChange, so that an exception here leaves the widget unmarked and its old
    // action in place.
    const ADP::Dictionary_ActionPtr dictionary = action->MakeADPObject();
    m_Widget.PrepareChange();
    m_Widget->action = dictionary;
}

// False even if the dictionary carries a V entry, since a push button keeps no value.
bool PushButton::HasValue() const
{
    Validate();
    return false;
}

// With no value to restore, a reset leaves captions and streams alone.
void PushButton::Reset(bool)
{
    Validate();
}

// No default value can differ from the current one, so the current stream serves as the default.
ADP::Stream_XObject_FormPtr PushButton::GetDefaultAppStmADP(Appearance appearance) const
{
    return GetAppStmADP(appearance);
}

void PushButton::RebuildAppStms()
{
    CreateAppStms();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
