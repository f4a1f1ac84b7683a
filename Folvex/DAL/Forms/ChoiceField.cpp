// The values of choice fields along the /Parent chain, resetting them, and
// making a new choice field.
#include "Folvex/DAL/Forms/ChoiceField.h"

#include <algorithm>
#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldTextStrings.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Short names for the field dictionary and its pointer, shared by the walks below.
typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// A value of any length counts, an array of several texts too: a reset
// leaves no value behind, so that a combo box holding a damaged array
// shows its default afterwards rather than no selection.
bool HoldsValue(const FieldDict& d)
{
    return !d.valueTexts.IsEmpty() || !d.valueText.IsEmpty();
}

} // namespace

// Binds no field yet: a class that uses this constructor calls CreateChoiceField before anything
// that reads m_Field, as ComboBox does.
ChoiceField::ChoiceField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page) : DrawnField(type, core, page) {}

ChoiceField::ChoiceField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : DrawnField(type, core, page, field, widget)
{
}

void ChoiceField::CreateChoiceField(const std::u16string& name, const RectAltUS& rect, std::uint32_t flags)
{
    CreateMergedField(name, rect, FieldDict::FT::Choice, flags, FieldDict::HighlightingMode::N,
                      RawColor{1.0, 1.0, 1.0});
}

ChoiceField::ValueTexts ChoiceField::ReadValue(bool defaultValue) const
{
    Validate();
    ValueTexts result;
    // Returning false sends the walk on to the parent and returning true ends it, so texts of
    // different levels are never merged.
    FindInFieldChain(m_Field, [&](const FieldDict& d) {
        const FieldDict::TextListPtr& list = defaultValue ? d.defaultValueTexts : d.valueTexts;
        const ADP::TextStringPtr& text = defaultValue ? d.defaultValueText : d.valueText;
        // Tested before the text, so the array wins where a dictionary holds both. The array [a b]
        // gives two texts with array set, while the text a gives one text with array left false,
        // which lets a caller tell [a] from a.
        if (!list.IsEmpty()) {
            result.array = true;
            result.texts = ADPArrayToStdArray(list);
        } else if (!text.IsEmpty()) {
            result.texts.push_back(WideText(text));
        } else {
            return false;
        }
        result.found = true;
        return true;
    });
    return result;
}

bool ChoiceField::ChainHasValue() const
{
    Validate();
    // One walk accepts either key at each level, so a default on an ancestor is enough for true
    // even when no /V exists anywhere.
    return !FindInFieldChain(m_Field, [](const FieldDict& d) {
                return HoldsValue(d) || !d.defaultValueTexts.IsEmpty() || !d.defaultValueText.IsEmpty();
            }).IsEmpty();
}

void ChoiceField::CheckValuesRemoval() const
{
    // Uses the same HoldsValue test as RemoveValues, so that the check and the removal agree on
    // which dictionaries hold a value. The false stands for all and has to match the later call.
    CheckFieldValueRemoval(m_Field, false, &HoldsValue);
}

bool ChoiceField::RemoveValues(bool all)
{
    Validate();
    // The callback drops /I along with the value, since indices left behind would still describe a
    // selection that is gone.
    return RemoveFieldValue(m_Field, all, &HoldsValue, [](FieldDict& d) {
        d.selectedIndices = ADP::Memory::SwapablePtr<ADP::Array<ADP::IntegerPtr>>();
    });
}

FormField::ChoiceOptions ChoiceField::ReadOptions(bool sorted) const
{
    Validate();
    const ChoiceOptions stored = ADPArrayToStdArray(m_Field->options);
    if (!sorted)
        return stored;
    ChoiceOptions options;
    options.reserve(stored.size());
    // Stored export values c, a, b have the order 1, 2, 0 and come out as a, b, c. The field's own
    // list stays as it is.
    for (const std::size_t index : SortedOrder(stored))
        options.push_back(stored[index]);
    return options;
}

// Sorts indices instead of the options themselves, so that a caller can map a position in the
// sorted view back to the stored one. Export values b, a, a give 1, 2, 0.
std::vector<std::size_t> ChoiceField::SortedOrder(const ChoiceOptions& options)
{
    std::vector<std::size_t> order(options.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort has to be stable: options of equal export value may differ in display text, and a
    // changing order would shift what an index means.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return options[a].exportValue < options[b].exportValue;
    });
    return order;
}

void ChoiceField::WriteOptions(const ChoiceOptions& options)
{
    // Converted before PrepareChange, so a conversion that throws leaves the field untouched.
    const auto stored = StdArrayToADPArray(options);
    m_Field.PrepareChange();
    m_Field->options = stored;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
