// The options and value lists of choice fields between the typed arrays
// and plain vectors, and their order.
#include <algorithm>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Converts option lists and value lists between the typed arrays and plain vectors, with Wide and
// Text handling the single strings. Reading accepts a lone text or a pair and drops malformed
// entries; writing makes pairs only, so an option without a display text comes back with one equal
// to its export value. SameOptions compares shown texts, so this round trip does not count as a
// difference.
std::wstring Wide(const ADP::TextStringPtr& text)
{
    std::wstring result;
    Bastra::U16ToWStr(text->value, result);
    return result;
}

ADP::TextStringPtr Text(const std::wstring& text)
{
    ADP::TextStringPtr result(new ADP::TextString());
    Bastra::WStrToU16(text, result->value);
    return result;
}

} // namespace

FormField::ChoiceOptions FormField::ADPArrayToStdArray(const ADP::Memory::SwapablePtr<FieldDict::OptionList>& options)
{
    ChoiceOptions result;
    if (options.IsEmpty())
        return result;
    const FieldDict::OptionList& items = *options;
    result.reserve(items.size());
    for (const auto& item : items) {
        if (!item.first.IsEmpty()) {
            result.push_back(ChoiceOption{Wide(item.first), std::wstring(), false});
        } else if (!item.second.IsEmpty()) {
            const auto& pair = *item.second;
            // Entries that fit neither form are skipped: [a, [b B], [c]] gives two options, so
            // positions may differ from those in the array.
            if (pair.size() == 2 && !pair[0].IsEmpty() && !pair[1].IsEmpty())
                result.push_back(ChoiceOption{Wide(pair[0]), Wide(pair[1]), true});
        }
    }
    return result;
}

ADP::Memory::SwapablePtr<FormField::FieldDict::OptionList> FormField::StdArrayToADPArray(const ChoiceOptions& options)
{
    ADP::Memory::SwapablePtr<FieldDict::OptionList> result;
    if (options.empty())
        return result;
    // Everything converted before the array exists: no half-built result.
    std::vector<FieldDict::OptionList::Item> items;
    items.reserve(options.size());
    for (const ChoiceOption& option : options) {
        // Always a pair [export shown], the shown text being the export
        // value when the option has none of its own.
        FieldDict::TextListPtr pair(new ADP::Array<ADP::TextStringPtr>());
        pair->push_back(Text(option.exportValue));
        pair->push_back(Text(option.ShownText()));
        items.push_back(FieldDict::OptionList::Item(ADP::TextStringPtr(), pair));
    }
    result = ADP::Memory::SwapablePtr<FieldDict::OptionList>(new FieldDict::OptionList());
    result->assign(items.begin(), items.end());
    return result;
}

std::vector<std::wstring> FormField::ADPArrayToStdArray(const FieldDict::TextListPtr& values)
{
    std::vector<std::wstring> result;
    // An empty handle becomes an empty string instead of being skipped, so count and positions
    // stay those of the array.
    for (const ADP::TextStringPtr& value : *values)
        result.push_back(value.IsEmpty() ? std::wstring() : Wide(value));
    return result;
}

FormField::FieldDict::TextListPtr FormField::StdArrayToADPArray(const std::vector<std::wstring>& values)
{
    // No values give an array without elements, not the empty handle that an empty option list
    // gives.
    FieldDict::TextListPtr result(new ADP::Array<ADP::TextStringPtr>());
    for (const std::wstring& value : values)
        result->push_back(Text(value));
    return result;
}

void FormField::Sort(ChoiceOptions& options)
{
    // Code unit order puts "B" (66) before "a" (97). std::sort is not stable, so options with
    // equal export values may change places.
    std::sort(options.begin(), options.end(),
              [](const ChoiceOption& a, const ChoiceOption& b) { return a.exportValue < b.exportValue; });
}

bool FormField::SameOptions(const ChoiceOptions& a, const ChoiceOptions& b)
{
    // Because both ends are passed, lists of different length are unequal, and two empty lists are
    // equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ChoiceOption& x, const ChoiceOption& y) {
        return x.exportValue == y.exportValue && x.ShownText() == y.ShownText();
    });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
