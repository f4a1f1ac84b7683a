// The radio button as a member of its group: checked and default state,
// exported values, unison groups, the other buttons, the default
// appearance and the reset.
#include <algorithm>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Keeps a radio button's state in step between the field chain and the widgets: /V and /DV name an
// on state, a widget's /AS holds its own on name or Off, and /Opt holds the export texts by widget
// position. GetOnStateName links the three, so states are compared by name, while widgets are
// compared by object reference. SetDefaultChecked ends in Reset, which drops /V and so lets /DV
// decide. WrapOthers serves both group queries and finds a page for each button it returns.
typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef ADP::Stream_XObject_FormPtr FormPtr;

// In a field with this flag, widgets that share an on state name are switched together.
const FormField::FieldFlag kUnison = 0x2000000;

ADP::NamePtr NewName(const std::string& name)
{
    ADP::NamePtr result(new ADP::Name());
    result->value = name;
    return result;
}

// The nearest /V (or /DV) name of the chain; empty when there is none.
FieldPtr NearestValue(const FieldPtr& field, bool defaultValue)
{
    // Returns the dictionary that holds the value, not the value: it may be a parent of the field.
    return FindInFieldChain(field, [&](const FieldDict& d) {
        return defaultValue ? !d.defaultValueName.IsEmpty() : !d.valueName.IsEmpty();
    });
}

// The same PDF object, not equal content.
bool Same(const FieldPtr& a, const FieldPtr& b)
{
    return a.GetRef() == b.GetRef();
}

} // namespace

// /V is asked first, then /DV, then /AS alone. With /V /x and two widgets named x, one at /AS /x
// and one at /AS /Off, only the first is checked unless the field is in unison.
bool RadioButton::IsChecked() const
{
    Validate();
    const std::string on = GetOnStateName(m_Field, m_Widget);
    const ADP::NamePtr as = m_Widget->appearanceState;
    const FieldPtr value = NearestValue(m_Field, false);
    if (!value.IsEmpty()) {
        // In unison the name alone settles it. Otherwise namesakes can be told apart only by /AS,
        // and /V has to do when there is none.
        if (GetFieldFlag(kUnison) || as.IsEmpty())
            return value->valueName->value == on;
        return as->value == on;
    }
    // With no value in the chain the default counts as the current state, whatever /AS says.
    const FieldPtr defaultValue = NearestValue(m_Field, true);
    if (!defaultValue.IsEmpty())
        return defaultValue->defaultValueName->value == on;
    return !as.IsEmpty() && as->value == on;
}

void RadioButton::SetChecked(bool checked)
{
    Validate();
    // Flag 1 refuses even a call that would change nothing. 0x4000 is tested after the comparison
    // below, so it bars only a real switch-off.
    if (GetFieldFlag(1))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (IsChecked() == checked)
        return;
    if (!checked && GetFieldFlag(0x4000))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const std::string on = GetOnStateName(m_Field, m_Widget);
    // A kid no field object can wrap (damage) is passed over with a warning.
    const std::vector<FieldPtr> widgets = GetWrappableWidgetsADP(m_Field);
    const bool unison = GetFieldFlag(kUnison);
    // Every widget's on state is known before anything is written.
    std::vector<std::string> names;
    for (const FieldPtr& widget : widgets)
        names.push_back(GetOnStateName(m_Field, widget));
    // Unchecking writes the name Off and does not remove /V. Without a /V, IsChecked would go by
    // /DV and could report the button as checked again.
    const ADP::NamePtr value = NewName(checked ? on : "Off");
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Value, value);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        // One button on means the others off, except its namesakes in unison. When unchecking, all
        // of them go to Off.
        const bool mine = Same(widgets[i], m_Widget) || (unison && names[i] == on);
        if (SetActiveState(widgets[i], mine && checked ? on : std::string("Off"))) {
            // Streams are supplied for both states, the on stream under the widget's own name,
            // which was read before /AS changed.
            CreateAppStms(false, widgets[i], false, "Off");
            CreateAppStms(false, widgets[i], true, names[i]);
        }
    }
}

// There is no fallback to /AS as in IsChecked: a chain without /DV has no default button.
bool RadioButton::IsDefaultChecked() const
{
    Validate();
    const FieldPtr holder = NearestValue(m_Field, true);
    return !holder.IsEmpty() && holder->defaultValueName->value == GetOnStateName(m_Field, m_Widget);
}

// A new default also drops the current selection, because Reset removes /V. A value that is to
// last must be set afterwards.
void RadioButton::SetDefaultChecked(bool checked)
{
    Validate();
    if (IsDefaultChecked() == checked)
        return;
    const ADP::NamePtr value = NewName(checked ? GetOnStateName(m_Field, m_Widget) : std::string("Off"));
    // What the reset below would refuse is refused before /DV is written.
    CheckFieldValueRemoval(m_Field, false, [](const FieldDict& d) { return !d.valueName.IsEmpty(); });
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Default, value);
    Reset(false);
}

std::u16string RadioButton::GetExportedValue() const
{
    Validate();
    const std::string on = GetOnStateName(m_Field, m_Widget);
    FieldPtr source = m_Widget;
    // Namesakes in unison act as one button, so they all report the text of the first widget with
    // that name. Finding none means the field does not list even this widget.
    if (GetFieldFlag(kUnison)) {
        source = FieldPtr();
        for (const FieldPtr& widget : GetAllWidgetsADP(m_Field))
            if (GetOnStateName(m_Field, widget) == on) {
                source = widget;
                break;
            }
        if (source.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY, on);
    }
    const std::optional<std::u16string> value = DAL::GetExportedValue(m_Field, source);
    // A state name from a file may hold any bytes: it reads as UTF-8 or
    // PDFDocEncoding, never failing.
    return value ? *value : StateNameToU16(on);
}

void RadioButton::SetExportedValue(const std::u16string& value)
{
    Validate();
    if (value.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (GetExportedValue() == value)
        return;
    // Without /Opt the list starts from the on state names, so the other buttons go on exporting
    // what they do now: buttons 0, 3 and 4 with the last set to Large give 0, 3, Large.
    std::optional<std::vector<std::u16string>> values = GetExportedValues(m_Field);
    if (!values) {
        values.emplace();
        for (const std::string& name : GetRadioOnStateNames(m_Field))
            values->push_back(StateNameToU16(name));
    }
    const std::vector<FieldPtr> widgets = GetAllWidgetsADP(m_Field);
    // Entry i belongs to widget i. Lists of different length cannot be paired, and the call fails
    // before it has written anything.
    if (widgets.size() != values->size())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (Same(widgets[i], m_Widget))
            (*values)[i] = value;
    ADP::Memory::SwapablePtr<FieldDict::OptionList> options(new FieldDict::OptionList());
    for (const std::u16string& text : *values) {
        ADP::TextStringPtr item(new ADP::TextString());
        item->value = text;
        options->push_back(FieldDict::OptionList::Item(item, FieldDict::TextListPtr()));
    }
    // An inherited /Opt is replaced in the dictionary that holds it; only when the chain has none
    // does this field get one.
    FieldPtr holder = FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.options.IsEmpty(); });
    if (holder.IsEmpty())
        holder = m_Field;
    OpenInFieldChain(m_Field, holder);
    holder->options = options;
}

void RadioButton::JoinUnisonGroup(const RadioButton& other)
{
    Validate();
    other.Validate();
    // On state names count only within one field, so both buttons must belong to it and yet be
    // different widgets. The two findings go into the error.
    const bool fieldsDiffer = !Same(m_Field, other.m_Field);
    const bool sameWidget = Same(m_Widget, other.m_Widget);
    if (fieldsDiffer || sameWidget)
        FOLVEX_THROW(ERR_WRONG_PARAM, fieldsDiffer, sameWidget);
    const std::string mine = GetOnStateName(m_Field, m_Widget);
    const std::string theirs = GetOnStateName(other.m_Field, other.m_Widget);
    if (mine == theirs)
        return;
    const std::vector<std::string> names = GetRadioOnStateNames(m_Field);
    // Only the last bearer takes its name out of use. With names a, b, b, an a that joins b clears
    // any /V or /DV of a; with a, a, b the other a still answers to it and the values stay.
    if (std::count(names.begin(), names.end(), mine) == 1) {
        // The name goes with this button: no value may keep naming it.
        for (FieldPtr d : FieldChain(m_Field)) {
            const bool v = !d->valueName.IsEmpty() && d->valueName->value == mine;
            const bool dv = !d->defaultValueName.IsEmpty() && d->defaultValueName->value == mine;
            if (!v && !dv)
                continue;
            if (!MarkModified(d))
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            if (v)
                d->valueName = ADP::NamePtr();
            if (dv)
                d->defaultValueName = ADP::NamePtr();
        }
    }
    // In unison the button takes over the state its new namesake shows. Otherwise its /AS is
    // removed, and IsChecked compares /V with the new name.
    const ADP::NamePtr theirState = other.m_Widget->appearanceState;
    if (GetFieldFlag(kUnison) && !theirState.IsEmpty())
        SetActiveState(m_Widget, theirState->value);
    else
        SetActiveState(m_Widget, std::nullopt);
    SetOnStateName(m_Widget, theirs);
}

void RadioButton::QuitUnisonGroup()
{
    Validate();
    const std::string mine = GetOnStateName(m_Field, m_Widget);
    const std::vector<std::string> names = GetRadioOnStateNames(m_Field);
    // Alone under its name, the button has no group to quit and keeps the name.
    if (!names.empty() && std::count(names.begin(), names.end(), mine) == 1)
        return;
    std::string name = mine;
    // Numbers are tried from the count plus one: x, x, y give 4. Each round tries a new one, so
    // the loop ends after at most names.size() + 1 of them.
    std::size_t n = names.size();
    while (std::find(names.begin(), names.end(), name) != names.end())
        name = std::to_string(++n);
    SetActiveState(m_Widget, std::nullopt);
    SetOnStateName(m_Widget, name);
}

namespace {

bool PageLists(const ADP::Dictionary_PagePtr& page, const FieldPtr& widget)
{
    // A missing page or /Annots counts as not listing the widget, and null entries are passed
    // over.
    if (page.IsEmpty() || page->annotations.IsEmpty())
        return false;
    for (const auto& item : *page->annotations)
        if (!item.first.IsEmpty() && item.first.GetRef() == widget.GetRef())
            return true;
    return false;
}

} // namespace

std::vector<RadioButton::Ptr> RadioButton::WrapOthers(bool sameName) const
{
    Validate();
    // The flag is needed beside the name, since an on state may have the empty name and that could
    // not also stand for all buttons.
    const std::string on = sameName ? GetOnStateName(m_Field, m_Widget) : std::string();
    std::vector<Ptr> result;
    for (const FieldPtr& widget : GetAllWidgetsADP(m_Field)) {
        // Filtered before the page is looked for, so a widget that is on no page fails only the
        // calls that would return it.
        if (Same(widget, m_Widget) || (sameName && GetOnStateName(m_Field, widget) != on))
            continue;
        ADP::Dictionary_PagePtr page;
        // This button's own page is tried first; the other pages are searched only when it does
        // not list the widget.
        if (PageLists(m_Page, widget)) {
            page = m_Page;
        } else {
            for (const ADP::Dictionary_PagePtr& candidate : m_Core->m_Pages)
                if (PageLists(candidate, widget)) {
                    page = candidate;
                    break;
                }
        }
        if (page.IsEmpty()) {
            const COS::ObjID id = widget.GetObjID();
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint64_t>(id.number),
                         static_cast<std::uint16_t>(id.generation));
        }
        result.push_back(Ptr(new RadioButton(m_Core, page, m_Field, widget)));
    }
    return result;
}

std::vector<RadioButton::Ptr> RadioButton::GetFieldsSameGroup() const
{
    return WrapOthers(false);
}

std::vector<RadioButton::Ptr> RadioButton::GetUnisonGroup() const
{
    // Goes by equal names alone; the unison flag is not consulted.
    return WrapOthers(true);
}

FormPtr RadioButton::GetDefaultAppStmADP(Appearance appearance) const
{
    const bool byDefault = IsDefaultChecked();
    // When the default and the current state agree, the current stream is the right one. Otherwise
    // it is looked up under the state the default would show.
    if (byDefault == IsChecked())
        return GetAppStmADP(appearance);
    const std::string state = byDefault ? GetOnStateName(m_Field, m_Widget) : std::string("Off");
    const ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    FormPtr result;
    if (ap.IsEmpty())
        return result;
    const auto entry = [&](const ADP::Dictionary_AppearanceStatesPtr& states) {
        if (states.IsEmpty())
            return FormPtr();
        const auto found = states->values.find(state);
        return found == states->values.end() ? FormPtr() : found->second;
    };
    result = entry(ap->N_Dictionary);
    // Down and rollover may have no entry for this state and then fall back to the normal one. An
    // empty result means that neither has it.
    const FormPtr other = appearance == AppearanceDown       ? entry(ap->D_Dictionary)
                          : appearance == AppearanceRollover ? entry(ap->R_Dictionary)
                                                             : FormPtr();
    return other.IsEmpty() ? result : other;
}

void RadioButton::Reset(bool formWide)
{
    Validate();
    // The widgets and their names are read before /V and /AS change: a
    // widget whose name cannot be read fails the reset before anything is
    // written, and one whose only name is its /AS keeps that name when it
    // is switched off. A kid no field object can wrap (damage) is passed
    // over with a warning.
    std::vector<std::pair<FieldPtr, std::string>> widgets;
    for (const FieldPtr& widget : GetWrappableWidgetsADP(m_Field))
        widgets.emplace_back(widget, GetOnStateName(m_Field, widget));
    // With /V gone from the chain, IsChecked goes by /DV. A false return ends the reset with the
    // widgets as they were.
    if (!RemoveFieldValue(m_Field, formWide, [](const FieldDict& d) { return !d.valueName.IsEmpty(); }))
        return;
    const std::string on = GetOnStateName(m_Field, m_Widget);
    const bool unison = GetFieldFlag(kUnison);
    const bool byDefault = IsDefaultChecked();
    for (const auto& widget : widgets) {
        const std::string& name = widget.second;
        const bool mine = Same(widget.first, m_Widget) || (unison && name == on);
        if (SetActiveState(widget.first, byDefault && mine ? on : std::string("Off"))) {
            CreateAppStms(false, widget.first, false, "Off");
            CreateAppStms(false, widget.first, true, name);
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
