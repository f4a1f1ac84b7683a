/*
 * Works out which on state each widget of a toggling button stands for, switches or renames that
 * state, and finds the export value that belongs to a widget. Most functions start from
 * GetAllWidgetsADP, whose order is also the numbering used for unnamed radio states and for /Opt.
 * State names come from NamedOnState, and the check-box and radio functions differ only in what
 * they fall back on. The two setters change the dictionaries in place, and in each of them an
 * object is marked or prepared before it is written.
 */
#include "Folvex/DAL/Forms/ButtonField.h"

#include <algorithm>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/PDFDocEncoding.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
const char* const OffState = "Off";

// The first on state of a state dictionary, in name order; none when it
// has none. The empty name is a state name like any other.
std::optional<std::string> FirstOnState(const ADP::Dictionary_AppearanceStatesPtr& states)
{
    if (states.IsEmpty())
        return std::nullopt;
    for (const auto& entry : states->values)
        if (entry.first != OffState)
            return entry.first;
    return std::nullopt;
}

// /AS or the appearance dictionaries; false when neither names an on state.
bool NamedOnState(const FieldDict& widget, std::string& name)
{
    // A missing /AS and an /AS of "Off" are treated alike: neither tells the on state, so the
    // appearance dictionaries are asked.
    if (!widget.appearanceState.IsEmpty() && widget.appearanceState->value != OffState) {
        name = widget.appearanceState->value;
        return true;
    }
    if (widget.appearance.IsEmpty())
        return false;
    const ADP::Dictionary_Appearance& ap = *widget.appearance;
    // The first dictionary with an on state decides. If /N holds only "Off" and /D holds "Off" and
    // "Red", the name is "Red". When nothing is found, name is left untouched.
    for (const auto* states : {&ap.N_Dictionary, &ap.R_Dictionary, &ap.D_Dictionary})
        if (const std::optional<std::string> first = FirstOnState(*states)) {
            name = *first;
            return true;
        }
    return false;
}

} // namespace

std::vector<ButtonFieldPtr> GetAllWidgetsADP(ButtonFieldPtr field)
{
    switch (GetFormFieldDicType(field)) {
    case FormFieldDicType_Field: {
        const FieldDict& dict = *field;
        if (dict.kids.empty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        // The kids are copied as they stand, unreadable or empty ones included;
        // GetWrappableWidgetsADP is the one that sorts them out.
        return std::vector<ButtonFieldPtr>(dict.kids.begin(), dict.kids.end());
    }
    case FormFieldDicType_FieldAndWidget:
        return std::vector<ButtonFieldPtr>(1, field);
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }
}

std::vector<ButtonFieldPtr> GetWrappableWidgetsADP(ButtonFieldPtr field)
{
    std::vector<ButtonFieldPtr> widgets = GetAllWidgetsADP(field);
    // A reference to what is no dictionary fails as it loads: damage, like
    // a kid that is no dictionary at all. Other failures pass on.
    const auto wraps = [](const ButtonFieldPtr& widget) {
        // The order counts: IsWidget looks into the dictionary, so the kid must first have proved
        // readable.
        return ReadableFieldKid(widget) && widget.IsIndirect() && widget->IsWidget();
    };
    // remove_if applies the test exactly once to each kid, so each one left out gives one warning,
    // and the rest keep their /Kids order. The result may be empty.
    const auto unwrappable = std::remove_if(widgets.begin(), widgets.end(), [&](const ButtonFieldPtr& widget) {
        if (wraps(widget))
            return false;
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
        return true;
    });
    widgets.erase(unwrappable, widgets.end());
    return widgets;
}

std::optional<std::string> GetNamedOnStateName(ButtonFieldPtr widget)
{
    if (widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::string name;
    if (NamedOnState(*widget, name))
        return name;
    return std::nullopt;
}

std::string GetOnStateName(ButtonFieldPtr widget)
{
    return GetNamedOnStateName(widget).value_or("Yes");
}

std::string GetOnStateName(ButtonFieldPtr field, ButtonFieldPtr widget)
{
    if (field.IsEmpty() || widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::string name;
    if (NamedOnState(*widget, name))
        return name;
    // A merged field is its own widget and is not looked for among /Kids, so it gets its fixed
    // name before the search.
    if (field.GetRef() == widget.GetRef())
        return "1";
    const FieldDict& dict = *field;
    std::size_t position = 0;
    // Empty kids are skipped in the comparison but still counted, so that a name matches the place
    // in /Kids: in [A, null, C] an unnamed C gets "2".
    for (const ButtonFieldPtr& kid : dict.kids) {
        if (!kid.IsEmpty() && kid.GetRef() == widget.GetRef())
            return std::to_string(position);
        ++position;
    }
    FOLVEX_THROW(ERR_PDF_STRUCTURE);
}

std::vector<std::string> GetOnStateNames(ButtonFieldPtr field)
{
    std::vector<std::string> names;
    // An empty kid ends the whole call with ERR_WRONG_PARAM, as GetOnStateName refuses it.
    for (const ButtonFieldPtr& widget : GetAllWidgetsADP(field))
        names.push_back(GetOnStateName(widget));
    return names;
}

std::vector<std::string> GetRadioOnStateNames(ButtonFieldPtr field)
{
    std::vector<std::string> names;
    // The position is used only for widgets that name no state: of three kids where just the
    // second names "Blue", the result is "0", "Blue", "2".
    for (const ButtonFieldPtr& widget : GetAllWidgetsADP(field))
        names.push_back(GetOnStateName(field, widget));
    return names;
}

bool SetActiveState(ButtonFieldPtr widget, const std::optional<std::string>& state)
{
    if (widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::NamePtr current = widget->appearanceState;
    // Nothing to do when /AS already holds the state, or is already absent if none is asked for.
    // This comes before the test for a direct widget, so such a widget fails only when it would
    // really change.
    if (state ? (!current.IsEmpty() && current->value == *state) : current.IsEmpty())
        return false;
    if (!widget.IsIndirect())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    widget.PrepareChange();
    // A new name object is put in place and the old one is not edited, so another holder of the
    // old one keeps its value.
    widget->appearanceState = state ? ADP::NamePtr(new ADP::Name(*state)) : ADP::NamePtr();
    return true;
}

void SetOnStateName(ButtonFieldPtr widget, const std::string& name)
{
    if (widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::NamePtr as = widget->appearanceState;
    // An absent or "Off" /AS says the widget is not on, and renaming the on state must not change
    // that.
    if (!as.IsEmpty() && as->value != OffState && as->value != name) {
        // If the name object itself can be marked, it is edited in place. Otherwise the change
        // falls to the widget, which gets a new name object and has to be indirect for that.
        if (MarkModified(as)) {
            as->value = name;
        } else {
            if (!widget.IsIndirect())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            widget.PrepareChange();
            widget->appearanceState = ADP::NamePtr(new ADP::Name(name));
        }
    }
    const ADP::Dictionary_AppearancePtr ap = widget->appearance;
    if (ap.IsEmpty())
        return;
    // The loop below works on raw addresses of members inside the appearance dictionary, so both
    // objects are held for as long as it runs.
    const ADP::Memory::AutoLockPtr pinWidget(widget);
    const ADP::Memory::AutoLockPtr pinAP(ap);
    for (ADP::Dictionary_AppearanceStatesPtr* states : {&ap->N_Dictionary, &ap->R_Dictionary, &ap->D_Dictionary}) {
        const ADP::Dictionary_AppearanceStatesPtr dict = *states;
        const std::optional<std::string> on = FirstOnState(dict);
        // Skipping a dictionary that already has the name first avoids marking objects as changed
        // for nothing.
        if (!on || *on == name)
            continue;
        const std::string& first = *on;
        // The mark goes to the nearest holder that takes it: the state dictionary, then the
        // appearance dictionary, and the widget last.
        if (!MarkModified(dict) && !MarkModified(ap)) {
            if (!widget.IsIndirect())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            widget.PrepareChange();
        }
        auto& values = dict->values;
        const auto found = values.find(first);
        // The form is taken out before erase, which makes the iterator invalid. Only the key
        // changes, the stream stays the same; an entry already stored under name is replaced by
        // this one.
        const ADP::Stream_XObject_FormPtr form = found->second;
        values.erase(found);
        values[name] = form;
    }
}

std::optional<std::u16string> GetExportedValue(ButtonFieldPtr field, ButtonFieldPtr widget)
{
    if (field.IsEmpty() || widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // /Opt may sit on an ancestor, while positions are counted among the widgets of field itself.
    // Without any /Opt the function returns before it checks that the widget belongs to the field.
    const ButtonFieldPtr holder = FindInFieldChain(field, [](const FieldDict& d) { return !d.options.IsEmpty(); });
    if (holder.IsEmpty())
        return std::nullopt;
    const std::vector<ButtonFieldPtr> widgets = GetAllWidgetsADP(field);
    std::size_t position = 0;
    // With kids [A, B] and an /Opt of (x) (y) (z), B stops at position 1 and gets "y". Options
    // beyond the last widget do no harm.
    while (position < widgets.size() && widgets[position].GetRef() != widget.GetRef())
        ++position;
    if (position == widgets.size())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const FieldDict::OptionList& options = *holder->options;
    if (position >= options.size())
        FOLVEX_THROW(ERR_PDF_STRUCTURE, position, options.size(), widgets.size());
    const auto& item = options[position];
    if (item.first.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE, position);
    return item.first->value;
}

namespace {
// Strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF)
// into UTF-16; false at the first byte that breaks it.
bool DecodeUtf8(const std::string& bytes, std::u16string& text)
{
    // Text is appended as it is decoded, so after a false return it holds the part before the bad
    // byte and the caller has to clear it.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[at]);
        std::size_t length = 0;
        char32_t value = 0;
        // The smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes
        // to 0, which is below 0x80.
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            least = 0x10000;
        } else {
            // A continuation byte (80 to BF) or F8 to FF cannot start a character.
            return false;
        }
        if (at + length > bytes.size())
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, the euro
            // sign.
            value = (value << 6) | (next & 0x3F);
        }
        // Leads F5 to F7 pass the mask above and are turned away here, as their values lie beyond
        // 0x10FFFF.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
            return false;
        // Values beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, whose upper ten
        // bits give D83D and lower ten DE00.
        if (value >= 0x10000) {
            value -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(value));
        }
        at += length;
    }
    return true;
}
} // namespace

std::u16string StateNameToU16(const std::string& name)
{
    std::u16string text;
    if (DecodeUtf8(name, text))
        return text;
    // Drops what was decoded before the bad byte. For the bytes 41 E9 the first pass has already
    // stored "A", which would otherwise appear twice.
    text.clear();
    for (const char byte : name) {
        unsigned short unit = 0;
        COS::PDFDocEncodingDecode(static_cast<unsigned char>(byte), unit);
        // A unit still 0 after the call counts as a byte without a character and becomes U+FFFD,
        // so each byte yields exactly one unit.
        text.push_back(unit == 0 ? u'\uFFFD' : static_cast<char16_t>(unit));
    }
    return text;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
