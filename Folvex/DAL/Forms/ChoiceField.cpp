// The values of choice fields along the /Parent chain, resetting them, and
// making a new choice field.
#include "Folvex/DAL/Forms/ChoiceField.h"

#include <algorithm>
#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldTextStrings.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// The field and its ancestors, nearest first; a loop fails as the shared
// walk does.
std::vector<FieldPtr> Chain(const FieldPtr& start)
{
    std::vector<FieldPtr> chain;
    if (start.IsEmpty())
        return chain;
    chain.push_back(start);
    FindInFieldChain(start, [&](const FieldDict& d) {
        if (!d.parent.IsEmpty())
            chain.push_back(d.parent);
        return false;
    });
    return chain;
}

// A value of any length counts, an array of several texts too: a reset
// leaves no value behind, so that a combo box holding a damaged array
// shows its default afterwards rather than no selection.
bool HoldsValue(const FieldDict& d)
{
    return !d.valueTexts.IsEmpty() || !d.valueText.IsEmpty();
}

void Open(const FieldPtr& dictionary)
{
    dictionary.PrepareChange();
}

} // namespace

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
    FindInFieldChain(m_Field, [&](const FieldDict& d) {
        const FieldDict::TextListPtr& list = defaultValue ? d.defaultValueTexts : d.valueTexts;
        const ADP::TextStringPtr& text = defaultValue ? d.defaultValueText : d.valueText;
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
    return !FindInFieldChain(m_Field, [](const FieldDict& d) {
                return HoldsValue(d) || !d.defaultValueTexts.IsEmpty() || !d.defaultValueText.IsEmpty();
            }).IsEmpty();
}

bool ChoiceField::RemoveValues(bool all)
{
    Validate();
    const std::vector<FieldPtr> chain = Chain(m_Field);
    // The kids each ancestor's value goes down to, all checked before
    // anything is written.
    std::vector<std::vector<FieldPtr>> copies(chain.size());
    bool any = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!HoldsValue(*chain[i]))
            continue;
        any = true;
        if (all || i == 0)
            continue;
        // A kid with a value of its own keeps it: resetting one field never
        // changes another's value.
        for (const FieldPtr& kid : chain[i]->kids) {
            if (kid.IsEmpty() || kid.GetRef() == chain[i - 1].GetRef() || HoldsValue(*kid))
                continue;
            if (GetFormFieldDicType(kid) == FormFieldDicType_Widget)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            copies[i].push_back(kid);
        }
    }
    if (!any)
        return false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const FieldPtr& holder = chain[i];
        if (!HoldsValue(*holder))
            continue;
        for (const FieldPtr& kid : copies[i]) {
            Open(kid);
            if (!holder->valueTexts.IsEmpty())
                kid->valueTexts = StdArrayToADPArray(ADPArrayToStdArray(holder->valueTexts));
            if (!holder->valueText.IsEmpty())
                kid->valueText = NewTextString(WideText(holder->valueText));
        }
        Open(holder);
        holder->valueTexts = FieldDict::TextListPtr();
        holder->valueText = ADP::TextStringPtr();
        holder->selectedIndices = ADP::Memory::SwapablePtr<ADP::Array<ADP::IntegerPtr>>();
    }
    return true;
}

FormField::ChoiceOptions ChoiceField::ReadOptions(bool sorted) const
{
    Validate();
    const ChoiceOptions stored = ADPArrayToStdArray(m_Field->options);
    if (!sorted)
        return stored;
    ChoiceOptions options;
    options.reserve(stored.size());
    for (const std::size_t index : SortedOrder(stored))
        options.push_back(stored[index]);
    return options;
}

std::vector<std::size_t> ChoiceField::SortedOrder(const ChoiceOptions& options)
{
    std::vector<std::size_t> order(options.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return options[a].exportValue < options[b].exportValue;
    });
    return order;
}

void ChoiceField::WriteOptions(const ChoiceOptions& options)
{
    const auto stored = StdArrayToADPArray(options);
    m_Field.PrepareChange();
    m_Field->options = stored;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
