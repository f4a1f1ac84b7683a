#include "Folvex/DAL/Forms/ListBox.h"

#include <algorithm>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Memory::SwapablePtr<ADP::Array<ADP::IntegerPtr>> IndexList;

std::uint32_t FlagBit(ListBox::Flag flag)
{
    switch (flag) {
    case ListBox::ReadOnly: return 0x1;
    case ListBox::Required: return 0x2;
    case ListBox::NoExport: return 0x4;
    case ListBox::DoNotSpellCheck: return 0x400000;
    case ListBox::Sort: return 0x80000;
    case ListBox::MultiSelect: return 0x200000;
    case ListBox::CommitOnSelChange: return 0x4000000;
    default: return 0;
    }
}

} // namespace

ListBox::ListBox(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect)
    : ChoiceField(TypeListBox, core, page)
{
    CreateChoiceField(name, rect, FlagBit(MultiSelect) | FlagBit(CommitOnSelChange));
    CreateAppStms(Selection());
}

ListBox::ListBox(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : ChoiceField(TypeListBox, core, page, field, widget)
{
}

ListBox::~ListBox() = default;

bool ListBox::GetFlag(Flag flag) const
{
    Validate();
    const std::uint32_t bit = FlagBit(flag);
    return bit != 0 && GetFieldFlag(bit);
}

void ListBox::SetFlag(Flag flag, bool on)
{
    Validate();
    const std::uint32_t bit = FlagBit(flag);
    if (bit == 0)
        return;
    if (flag == Sort) {
        const ChoiceOptions options = GetOptions();
        SetFieldFlag(bit, on);
        if (on)
            SetOptions(options);
    } else if (flag == MultiSelect && !on && GetFlag(MultiSelect)) {
        // A single-select field holds at most one value and one default:
        // longer ones go while the field still counts as multi-select.
        // (Turning the flag on reads no selection: several values held
        // then become valid, and nothing is reported.)
        if (GetDefaultSelection().size() > 1)
            SetDefaultSelection(Selection());
        if (GetSelection().size() > 1)
            Reset(false);
        SetFieldFlag(bit, on);
    } else {
        SetFieldFlag(bit, on);
    }
}

FormField::ChoiceOptions ListBox::GetOptions() const
{
    return ReadOptions(GetFlag(Sort));
}

void ListBox::SetOptions(ChoiceOptions options)
{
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
    CreateAppStms(GetSelection());
    Reset(false);
}

ListBox::Selection ListBox::Match(const std::vector<std::wstring>& texts, const ChoiceOptions& options)
{
    Selection result;
    if (texts.size() > options.size())
        return result;
    for (const std::wstring& text : texts) {
        bool found = false;
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i].exportValue == text) {
                result.push_back(i);
                found = true;
            }
        if (!found)
            return Selection();
    }
    return result;
}

ListBox::Selection ListBox::Single(Selection selection, std::size_t optionCount) const
{
    if (selection.size() > 1 && !GetFlag(MultiSelect)) {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(optionCount))));
        selection.resize(1);
    }
    std::sort(selection.begin(), selection.end());
    return selection;
}

ListBox::Selection ListBox::GetSelection() const
{
    const ChoiceOptions options = GetOptions();
    if (options.empty())
        return Selection();
    const ValueTexts value = ReadValue(false);
    if (!value.found)
        return GetDefaultSelection();
    // /I counts in the stored order; it is taken when it names, position
    // by position, the options /V names.
    const ChoiceOptions stored = ReadOptions(false);
    const IndexList indices = m_Field->selectedIndices;
    bool accepted = !indices.IsEmpty() && indices->size() == value.texts.size();
    Selection storedSelection;
    if (accepted) {
        for (std::size_t j = 0; j < indices->size() && accepted; ++j) {
            const ADP::IntegerPtr& entry = (*indices)[j];
            accepted = !entry.IsEmpty() && entry->value >= 0 &&
                       static_cast<std::uint64_t>(entry->value) < stored.size() &&
                       stored[static_cast<std::size_t>(entry->value)].exportValue == value.texts[j];
            if (accepted)
                storedSelection.push_back(static_cast<unsigned long>(entry->value));
        }
    }
    Selection selection;
    if (accepted) {
        if (GetFlag(Sort)) {
            const std::vector<std::size_t> order = SortedOrder(stored);
            for (const unsigned long s : storedSelection)
                selection.push_back(static_cast<unsigned long>(std::find(order.begin(), order.end(), s) -
                                                               order.begin()));
        } else {
            selection = storedSelection;
        }
    } else {
        selection = Match(value.texts, options);
    }
    return Single(selection, options.size());
}

ListBox::Selection ListBox::GetDefaultSelection() const
{
    const ChoiceOptions options = GetOptions();
    if (options.empty())
        return Selection();
    const ValueTexts value = ReadValue(true);
    if (!value.found)
        return Selection();
    // A single-select field whose default names several options warns and
    // keeps the first: one damaged default must not stop the field.
    return Single(Match(value.texts, options), options.size());
}

ListBox::Selection ListBox::Checked(Selection selection, std::size_t count) const
{
    if (selection.size() > 1 && !GetFlag(MultiSelect))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    for (std::size_t k = 0; k < selection.size(); ++k) {
        if (selection[k] >= count)
            FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(selection[k]),
                         static_cast<std::uint64_t>(count));
        for (std::size_t j = k + 1; j < selection.size(); ++j)
            if (selection[j] == selection[k])
                FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(j),
                             static_cast<std::uint64_t>(selection[k]));
    }
    std::sort(selection.begin(), selection.end());
    return selection;
}

void ListBox::SetSelection(Selection selection)
{
    Validate();
    if (GetFlag(ReadOnly))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const ChoiceOptions options = GetOptions();
    selection = Checked(selection, options.size());
    if (selection == GetSelection())
        return;
    // /V and /I in the stored order of /Opt, entry by entry.
    const ChoiceOptions stored = ReadOptions(false);
    std::vector<std::size_t> storedIndices;
    if (GetFlag(Sort)) {
        const std::vector<std::size_t> order = SortedOrder(stored);
        for (const unsigned long index : selection)
            storedIndices.push_back(order[index]);
    } else {
        storedIndices.assign(selection.begin(), selection.end());
    }
    std::sort(storedIndices.begin(), storedIndices.end());
    std::vector<std::wstring> texts;
    IndexList indices;
    if (!storedIndices.empty()) {
        indices = IndexList(new ADP::Array<ADP::IntegerPtr>());
        for (const std::size_t index : storedIndices) {
            texts.push_back(stored[index].exportValue);
            indices->push_back(ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(index))));
        }
    }
    const FieldDict::TextListPtr values = texts.empty() ? FieldDict::TextListPtr() : StdArrayToADPArray(texts);
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Value, values);
    m_Field->selectedIndices = indices;
    CreateAppStms(selection);
}

void ListBox::SetDefaultSelection(Selection selection)
{
    const ChoiceOptions options = GetOptions();
    selection = Checked(selection, options.size());
    if (selection == GetDefaultSelection())
        return;
    std::vector<std::wstring> texts;
    for (const unsigned long index : selection)
        texts.push_back(options[index].exportValue);
    const FieldDict::TextListPtr values = texts.empty() ? FieldDict::TextListPtr() : StdArrayToADPArray(texts);
    // Read before the change, to know whether the field showed the default
    // (a selection read may report a warning once more).
    const Selection before = GetSelection();
    // What the reset below would refuse is refused before /DV is written.
    CheckValuesRemoval();
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Default, values);
    Reset(false);
    // Without a value the field showed the old default: show the new one.
    if (!ReadValue(false).found && before != GetSelection())
        CreateAppStms(GetSelection());
}

bool ListBox::HasValue() const
{
    return ChainHasValue();
}

void ListBox::Reset(bool all)
{
    if (!RemoveValues(all))
        return;
    // Every widget showed the value that went (see Text::Reset).
    const Selection selection = GetDefaultSelection();
    for (const FieldPtr& widget : GetWrappableWidgetsADP(m_Field))
        ListBox(m_Core, m_Page, m_Field, widget).CreateAppStms(selection);
}

ADP::Stream_XObject_FormPtr ListBox::GetDefaultAppStmADP(Appearance appearance) const
{
    if (GetDefaultSelection() == GetSelection())
        return GetAppStmADP(appearance);
    return ADP::Stream_XObject_FormPtr();
}

void ListBox::RebuildAppStms()
{
    CreateAppStms(GetSelection());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
