/*
 * Keeps the value, default, options and flags of a combo box in step with the streams that show
 * them. Reading takes the nearest value of the field chain, matches it against the option list and
 * yields a Selection, falling back to the default when no value exists. Setters check their
 * arguments before they write, then redraw. Changing the default or the options, or turning off
 * editing, may also go through Reset, which removes the value and redraws the widgets with the
 * default. Indices count in the order GetOptions returns, so they can change meaning when the
 * options or the Sort flag change.
 */
#include "Folvex/DAL/Forms/ComboBox.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Forms/FieldTextStrings.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;

// Set at creation and not among the bits FlagBit returns, so SetFlag cannot clear it.
const std::uint32_t ComboFlag = 0x20000;

// Gives 0 for an unknown flag, which GetFlag reports as off and SetFlag ignores.
std::uint32_t FlagBit(ComboBox::Flag flag)
{
    switch (flag) {
    case ComboBox::ReadOnly: return 0x1;
    case ComboBox::Required: return 0x2;
    case ComboBox::NoExport: return 0x4;
    case ComboBox::DoNotSpellCheck: return 0x400000;
    case ComboBox::Edit: return 0x40000;
    case ComboBox::Sort: return 0x80000;
    case ComboBox::CommitOnSelChange: return 0x4000000;
    default: return 0;
    }
}

} // namespace

// Compares only the member that the type uses, so two selections of type None are equal whatever
// index or text they carry.
bool ComboBox::Selection::operator==(const Selection& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case None: return true;
    case Option: return index == other.index;
    case Edited: return text == other.text;
    default: FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(type));
    }
}

ComboBox::ComboBox(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect)
    : ChoiceField(TypeComboBox, core, page)
{
    // The field has to exist before the streams are made, as they are drawn from its layout. The
    // new field starts with an empty selection.
    CreateChoiceField(name, rect, ComboFlag | FlagBit(CommitOnSelChange));
    CreateAppStms(Selection());
}

ComboBox::ComboBox(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : ChoiceField(TypeComboBox, core, page, field, widget)
{
}

ComboBox::~ComboBox() = default;

FormField::ChoiceOptions ComboBox::GetOptions() const
{
    return ReadOptions(GetFlag(Sort));
}

ComboBox::Selection ComboBox::GetSelection() const
{
    const ChoiceOptions options = GetOptions();
    const ValueTexts value = ReadValue(false);
    // Only a chain without any value falls back to the default. A value that is present but
    // matches nothing does not.
    if (!value.found)
        return DefaultSelection();
    Selection result;
    // A combo box shows one text, so a value of no texts or of several counts as no selection.
    if (value.texts.size() != 1)
        return result;
    // The first match wins: with export values a, b, b the value b gives index 1, never 2.
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].exportValue == value.texts.front()) {
            result.type = Selection::Option;
            result.index = i;
            return result;
        }
    // A text outside the options is reported only while Edit is on; otherwise the result stays
    // without a selection although /V is present.
    if (GetFlag(Edit)) {
        result.type = Selection::Edited;
        result.text = value.texts.front();
    }
    return result;
}

void ComboBox::SetSelection(const Selection& selection)
{
    Validate();
    if (GetFlag(ReadOnly))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (selection.type == Selection::Edited && !GetFlag(Edit))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const ChoiceOptions options = GetOptions();
    // Has to come before options[selection.index] is read below.
    if (selection.type == Selection::Option && selection.index >= options.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(selection.index),
                     static_cast<std::uint64_t>(options.size()));
    // Without this check an unknown type would reach the last branch below and have its text
    // stored as an edited value.
    if (selection.type != Selection::None && selection.type != Selection::Option &&
        selection.type != Selection::Edited)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(selection.type));
    // GetSelection includes the default, so choosing the option already shown as the default
    // writes no /V.
    if (GetSelection() == selection)
        return;
    ADP::TextStringPtr text;
    if (selection.type != Selection::None)
        text = NewTextString(selection.type == Selection::Option ? options[selection.index].exportValue
                                                                 : selection.text);
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Value, text);
    // The old indices would describe the previous selection.
    m_Field->selectedIndices = ADP::Memory::SwapablePtr<ADP::Array<ADP::IntegerPtr>>();
    CreateAppStms(selection);
}

std::size_t ComboBox::GetDefaultSelection() const
{
    const ChoiceOptions options = GetOptions();
    if (options.empty())
        return NoIndex;
    const ValueTexts value = ReadValue(true);
    // Without /DV the empty text is compared: an option whose export value
    // is empty is then the default.
    if (value.found && value.texts.size() != 1)
        return NoIndex;
    const std::wstring wanted = value.found ? value.texts.front() : std::wstring();
    // Searches the list in view order, so the result can be passed to SetDefaultSelection or used
    // with GetOptions directly.
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].exportValue == wanted)
            return i;
    return NoIndex;
}

void ComboBox::SetDefaultSelection(std::size_t index)
{
    const ChoiceOptions options = GetOptions();
    // NoIndex is allowed through and stands for no default; any other index has to name an option.
    if (index != NoIndex && index >= options.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(index), static_cast<std::uint64_t>(options.size()));
    if (index == GetDefaultSelection())
        return;
    ADP::TextStringPtr text;
    if (index != NoIndex)
        text = NewTextString(options[index].exportValue);
    // Read before /DV changes, because without a value the selection is the default itself.
    const Selection before = GetSelection();
    // What the reset below would refuse is refused before /DV is written.
    CheckValuesRemoval();
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Default, text);
    // Draws nothing when there was no value to remove. With no value and the default moving from
    // index 0 to 2, it is the redraw below that shows option 2.
    Reset(false);
    // Without a value the field showed the old default: show the new one.
    if (!ReadValue(false).found && before != GetSelection())
        CreateAppStms(GetSelection());
}

void ComboBox::SetOptions(ChoiceOptions options)
{
    // Sorted first because GetOptions returns a sorted list under this flag, and the comparison
    // below needs both in the same order.
    if (GetFlag(Sort)) {
        ChoiceOptions sorted;
        for (const std::size_t index : SortedOrder(options))
            sorted.push_back(options[index]);
        options.swap(sorted);
    }
    // Compared by what is stored and shown, not member by member: a plain
    // option is written as [a a] and reads back with a display text, so
    // passing the same list again would otherwise drop the field's value.
    if (SameOptions(options, GetOptions()))
        return;
    WriteOptions(options);
    // Resolved against the new options, as they are already written. This draw has to be there
    // because Reset leaves the streams alone when no value is removed.
    CreateAppStms(GetSelection());
    Reset(false);
}

bool ComboBox::GetFlag(Flag flag) const
{
    Validate();
    const std::uint32_t bit = FlagBit(flag);
    return bit != 0 && GetFieldFlag(bit);
}

void ComboBox::SetFlag(Flag flag, bool on)
{
    Validate();
    const std::uint32_t bit = FlagBit(flag);
    if (bit == 0)
        return;
    if (flag == Edit) {
        // Read while the flag still has its old state: once Edit is off, GetSelection no longer
        // reports an edited text.
        const Selection before = GetSelection();
        SetFieldFlag(bit, on);
        // A selection without an index matches no option and cannot be kept without editing, so
        // the field returns to its default. A selected option keeps its value.
        if (!on && before.index == NoIndex)
            Reset(false);
    } else if (flag == Sort) {
        ChoiceOptions options = GetOptions();
        SetFieldFlag(bit, on);
        if (on)
            SetOptions(options);
    } else {
        SetFieldFlag(bit, on);
    }
}

// Stricter than ChainHasValue: an array counts only with exactly one text, as the selection
// methods treat other lengths as no selection. So [a] counts and [a b] does not.
bool ComboBox::HasValue() const
{
    Validate();
    return !FindInFieldChain(m_Field, [](const FieldDict& d) {
                const auto single = [](const FieldDict::TextListPtr& list) {
                    return !list.IsEmpty() && list->size() == 1;
                };
                return single(d.defaultValueTexts) || !d.defaultValueText.IsEmpty() || single(d.valueTexts) ||
                       !d.valueText.IsEmpty();
            }).IsEmpty();
}

ComboBox::Selection ComboBox::DefaultSelection() const
{
    Selection result;
    const std::size_t index = GetDefaultSelection();
    if (index != NoIndex) {
        result.type = Selection::Option;
        result.index = index;
    }
    return result;
}

// Does nothing more when no value was removed. The default is read after the removal and once for
// all widgets, since they share the field.
void ComboBox::Reset(bool all)
{
    if (!RemoveValues(all))
        return;
    // Every widget showed the value that went (see Text::Reset).
    const Selection selection = DefaultSelection();
    // CreateAppStms draws the widget its object is bound to, so each widget gets a temporary
    // ComboBox on the same field.
    for (const FieldPtr& widget : GetWrappableWidgetsADP(m_Field))
        ComboBox(m_Core, m_Page, m_Field, widget).CreateAppStms(selection);
}

ADP::Stream_XObject_FormPtr ComboBox::GetDefaultAppStmADP(Appearance appearance) const
{
    // The current stream shows the default only while the selection equals it; otherwise the
    // result is an empty pointer and no stream is made.
    if (DefaultSelection() == GetSelection())
        return GetAppStmADP(appearance);
    return ADP::Stream_XObject_FormPtr();
}

void ComboBox::RebuildAppStms()
{
    // Draws from the stored value or default, not from what the existing streams show.
    CreateAppStms(GetSelection());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
