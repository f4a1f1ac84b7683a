// The value of a check box: checked state, default, reset, export values
// and unison groups. Every walk up /Parent goes through FindInFieldChain,
// so a damaged file whose parents loop fails instead of hanging; every
// check that can fail is made before the first change.
#include "Folvex/DAL/Forms/CheckBox.h"

#include <algorithm>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Answers and changes the state of one widget through the name values of its field. Reads look for
// the nearest /V or /DV on the way up the parents and compare it with the widget's on-state name.
// Writes first collect the widgets and their names, then change the field, and then bring the /AS
// of the widgets into line and add missing streams. The unison methods work on the names instead:
// widgets with equal on-state names form a group, so joining and quitting are renames.
typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
const char* const OffState = "Off";
const std::uint32_t ReadOnlyBit = 1;

// The member pointer selects which entry is looked up, /V or /DV, so both follow the same
// inheritance. The nearest dictionary that has the entry wins, and no holder at all gives an empty
// optional, which callers keep apart from a value of Off.
std::optional<std::string> NearestName(const FieldPtr& field, ADP::AssignedValue<ADP::NamePtr> FieldDict::*member)
{
    const FieldPtr holder = FindInFieldChain(field, [&](const FieldDict& d) { return !(d.*member).IsEmpty(); });
    if (holder.IsEmpty())
        return std::nullopt;
    return (holder.operator->()->*member)->value;
}

ADP::NamePtr NewName(const std::string& value)
{
    return ADP::NamePtr(new ADP::Name(value));
}

// The enumerators 0, 1 and 2 are positions, not masks, and become the bits 1, 2 and 4. Any other
// value gives 0, which GetFlag answers with false and SetFlag ignores.
std::uint32_t FlagBit(CheckBox::Flag flag)
{
    switch (flag) {
    case CheckBox::ReadOnly: return 1;
    case CheckBox::Required: return 2;
    case CheckBox::NoExport: return 4;
    default: return 0;
    }
}

bool Holds(const ADP::Dictionary_PagePtr& page, const FieldPtr& widget)
{
    if (page.IsEmpty() || page->annotations.IsEmpty())
        return false;
    // An entry comes as a pair of typed handles, either of which may be empty, so each is tested
    // before its reference is taken. Identity is decided by reference: two widgets with equal
    // content are still different.
    for (const auto& item : *page->annotations)
        if ((!item.first.IsEmpty() && item.first.GetRef() == widget.GetRef()) ||
            (!item.second.IsEmpty() && item.second.GetRef() == widget.GetRef()))
            return true;
    return false;
}

} // namespace

CheckBox::CheckBox(Core::Ptr core, ADP::Dictionary_PagePtr page, ADPType field, ADPType widget)
    : FormField(TypeCheckBox, core, page, field, widget)
{
}

CheckBox::~CheckBox() = default;

bool CheckBox::GetFlag(Flag flag) const
{
    Validate();
    const std::uint32_t bit = FlagBit(flag);
    return bit != 0 && GetFieldFlag(bit);
}

void CheckBox::SetFlag(Flag flag, bool on)
{
    Validate();
    const std::uint32_t bit = FlagBit(flag);
    if (bit != 0)
        SetFieldFlag(bit, on);
}

bool CheckBox::HasValue() const
{
    // A default alone counts as a value here; /AS on the widget does not.
    Validate();
    return NearestName(m_Field, &FieldDict::valueName) || NearestName(m_Field, &FieldDict::defaultValueName);
}

bool CheckBox::IsChecked() const
{
    Validate();
    const std::string on = GetOnStateName(m_Widget);
    // The first source found decides, even when it says no: with on state Yes, a /V of Off gives
    // unchecked although /AS may still be Yes. Only without /V is /DV asked, and only without both
    // does the widget's own /AS count.
    if (const auto value = NearestName(m_Field, &FieldDict::valueName))
        return *value == on;
    if (const auto value = NearestName(m_Field, &FieldDict::defaultValueName))
        return *value == on;
    const ADP::NamePtr as = m_Widget->appearanceState;
    return !as.IsEmpty() && as->value == on;
}

bool CheckBox::IsDefaultChecked() const
{
    Validate();
    const auto value = NearestName(m_Field, &FieldDict::defaultValueName);
    return value && *value == GetOnStateName(m_Widget);
}

CheckBox::NamedWidgets CheckBox::ReadNamedWidgets() const
{
    NamedWidgets widgets;
    for (const FieldPtr& widget : GetWrappableWidgetsADP(m_Field))
        widgets.emplace_back(widget, GetOnStateName(widget));
    return widgets;
}

void CheckBox::UpdateWidgetStates(const NamedWidgets& widgets, bool on, const std::string& onName)
{
    for (const auto& widget : widgets) {
        const std::string& name = widget.second;
        // With widgets named Yes, Yes and No, switching on Yes turns the first two on and the
        // third Off. A widget whose own name differs never takes a state it was not drawn for.
        const std::string state = on && name == onName ? name : std::string(OffState);
        // Streams are added only for widgets whose /AS really changed. Both the Off and the on
        // entry are requested, without replacing, so existing looks survive.
        if (SetActiveState(widget.first, state)) {
            CreateAppStms(false, widget.first, false, OffState);
            CreateAppStms(false, widget.first, true, name);
        }
    }
}

void CheckBox::SetChecked(const bool checked)
{
    Validate();
    // The flags are read with inheritance, so a read-only parent blocks the change too. This comes
    // before the test for an unchanged state, so even a call that would change nothing fails on a
    // read-only field.
    if (GetInheritedFlags(m_Field) & ReadOnlyBit)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (IsChecked() == checked)
        return;
    // The names are read before the field is opened for change: a widget whose name cannot be read
    // stops the call while the file is still untouched.
    const std::string on = GetOnStateName(m_Widget);
    const NamedWidgets widgets = ReadNamedWidgets();
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Value, NewName(checked ? on : std::string(OffState)));
    UpdateWidgetStates(widgets, checked, on);
}

void CheckBox::SetDefaultChecked(bool checked)
{
    Validate();
    if (IsDefaultChecked() == checked)
        return;
    const std::string on = GetOnStateName(m_Widget);
    // What the reset below would refuse is refused before /DV is written.
    CheckFieldValueRemoval(m_Field, false, [](const FieldDict& d) { return !d.valueName.IsEmpty(); });
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Default, NewName(checked ? on : std::string(OffState)));
    // Dropping /V lets the new default take effect at once. The check above uses the same
    // condition as Reset does.
    Reset(false);
}

void CheckBox::Reset(bool all)
{
    Validate();
    // Names are collected while nothing has changed yet; once the value is removed, a failure here
    // would leave the widgets showing the old state.
    const NamedWidgets widgets = ReadNamedWidgets();
    // Only a name is a check box's value; a kid with a value of its own
    // keeps it: resetting one field never changes another's value.
    if (!RemoveFieldValue(m_Field, all, [](const FieldDict& d) { return !d.valueName.IsEmpty(); }))
        return;
    // With the value gone, the default decides which widgets are on. This box's on name is passed
    // along so that the rest of its group follows it.
    UpdateWidgetStates(widgets, IsDefaultChecked(), GetOnStateName(m_Widget));
}

std::u16string CheckBox::GetExportedValue() const
{
    Validate();
    const std::string on = GetOnStateName(m_Widget);
    for (const FieldPtr& widget : GetAllWidgetsADP(m_Field)) {
        // The first widget with this on name speaks for the whole group. With two widgets named
        // Yes and /Opt [(a) (b)], both boxes report a. Without /Opt the state name itself is the
        // export value.
        if (GetOnStateName(widget) != on)
            continue;
        if (const auto value = DAL::GetExportedValue(m_Field, widget))
            return *value;
        return StateNameToU16(on);
    }
    FOLVEX_THROW(ERR_INCONSISTENCY, on);
}

void CheckBox::SetExportedValue(const std::u16string& value)
{
    Validate();
    if (value.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (GetExportedValue() == value)
        return;
    const std::vector<FieldPtr> widgets = GetAllWidgetsADP(m_Field);
    const FieldPtr holder = FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.options.IsEmpty(); });
    std::vector<std::u16string> values;
    for (const FieldPtr& widget : widgets) {
        // Without /Opt each widget exports its state name, so the new list starts from those
        // names. Widgets Yes and Ja, with x set on the second, give /Opt [Yes x], and the first
        // still exports Yes.
        if (holder.IsEmpty())
            values.push_back(StateNameToU16(GetOnStateName(widget)));
        else
            values.push_back(*DAL::GetExportedValue(m_Field, widget));
    }
    if (GetAllWidgetsADP(m_Field).size() != values.size())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i].GetRef() == m_Widget.GetRef()) {
            values[i] = value;
            break;
        }
    // An inherited /Opt is replaced where it stands, on the nearest dictionary that has one; only
    // when there is none does the field get its own.
    const FieldPtr target = holder.IsEmpty() ? m_Field : holder;
    ADP::Memory::SwapablePtr<FieldDict::OptionList> options(new FieldDict::OptionList());
    for (const std::u16string& text : values) {
        ADP::TextStringPtr entry(new ADP::TextString());
        entry->value = text;
        // The empty second half of the pair makes the entry a plain string, the form
        // GetExportedValue can read back; an array entry would be refused.
        options->push_back(FieldDict::OptionList::Item(entry, FieldDict::TextListPtr()));
    }
    OpenInFieldChain(m_Field, target);
    target->options = options;
}

void CheckBox::JoinUnisonGroup(const CheckBox& other)
{
    Validate();
    other.Validate();
    // Groups exist only within one field, and a box cannot join itself. Both tests go by
    // reference, and their results are passed on with the error.
    const bool fieldsDiffer = m_Field.GetRef() != other.m_Field.GetRef();
    const bool sameWidget = m_Widget.GetRef() == other.m_Widget.GetRef();
    if (fieldsDiffer || sameWidget)
        FOLVEX_THROW(ERR_WRONG_PARAM, fieldsDiffer, sameWidget);
    const std::string mine = GetOnStateName(m_Widget);
    const std::string theirs = GetOnStateName(other.m_Widget);
    if (mine == theirs)
        return;
    const std::vector<std::string> names = GetOnStateNames(m_Field);
    if (std::count(names.begin(), names.end(), mine) == 1) {
        // The state name vanishes from the field: so does a value naming it.
        const std::vector<FieldPtr> chain = FieldChain(m_Field);
        const auto naming = [&](const ADP::NamePtr& n) { return !n.IsEmpty() && n->value == mine; };
        // This pass only checks: a dictionary that has to lose its value must be indirect to be
        // opened by itself. Running it over the whole chain first keeps a failure at an ancestor
        // from leaving the field half changed.
        for (const FieldPtr& d : chain)
            if ((naming(d->valueName) || naming(d->defaultValueName)) && !d.IsIndirect())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
        for (const FieldPtr& d : chain) {
            if (!naming(d->valueName) && !naming(d->defaultValueName))
                continue;
            d.PrepareChange();
            if (naming(d->valueName))
                d->valueName = ADP::NamePtr();
            if (naming(d->defaultValueName))
                d->defaultValueName = ADP::NamePtr();
        }
    }
    const ADP::NamePtr as = other.m_Widget->appearanceState;
    // The other box's /AS is copied, or removed when it has none, so that both show the same
    // state. If the other is on as Ja, this widget gets /AS Ja first, and then its own on entry is
    // renamed to Ja.
    SetActiveState(m_Widget, as.IsEmpty() ? std::nullopt : std::optional<std::string>(as->value));
    SetOnStateName(m_Widget, theirs);
}

void CheckBox::QuitUnisonGroup()
{
    Validate();
    const std::string mine = GetOnStateName(m_Widget);
    const std::vector<std::string> names = GetOnStateNames(m_Field);
    if (std::count(names.begin(), names.end(), mine) == 1)
        return;
    std::string candidate = mine;
    // Counting starts above the number of widgets. Two widgets named Yes give the candidate 3;
    // with Yes, Yes and 4, the candidate 4 is taken and 5 is used.
    std::size_t n = names.size();
    while (std::find(names.begin(), names.end(), candidate) != names.end())
        candidate = std::to_string(++n);
    // The active state goes first, so the rename has no /AS to carry over to the new name.
    SetActiveState(m_Widget, std::nullopt);
    SetOnStateName(m_Widget, candidate);
}

std::vector<CheckBox::Ptr> CheckBox::WrapOthers(bool sameName) const
{
    Validate();
    const std::string mine = GetOnStateName(m_Widget);
    std::vector<Ptr> result;
    for (const FieldPtr& widget : GetAllWidgetsADP(m_Field)) {
        if (widget.GetRef() == m_Widget.GetRef() || (sameName && GetOnStateName(widget) != mine))
            continue;
        ADP::Dictionary_PagePtr page;
        // This box's own page is tried first, and the others are searched only if the widget is
        // not there.
        if (Holds(m_Page, widget)) {
            page = m_Page;
        } else {
            for (const ADP::Dictionary_PagePtr& candidate : m_Core->m_Pages.Get())
                if (Holds(candidate, widget)) {
                    page = candidate;
                    break;
                }
        }
        // One widget that no page lists fails the whole call, naming its object, rather than being
        // left out of the result.
        if (page.IsEmpty()) {
            const COS::ObjID id = widget.GetObjID();
            FOLVEX_THROW(ERR_INCONSISTENCY, id.number, id.generation);
        }
        result.push_back(Ptr(new CheckBox(m_Core, page, m_Field, widget)));
    }
    return result;
}

std::vector<CheckBox::Ptr> CheckBox::GetUnisonGroup() const
{
    return WrapOthers(true);
}

std::vector<CheckBox::Ptr> CheckBox::GetFieldsSameGroup() const
{
    return WrapOthers(false);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
