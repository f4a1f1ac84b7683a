/*
 * Changes a field's value where it is actually held, which may be the field itself or an ancestor
 * it inherits from. FieldChain lists those dictionaries nearest first, and the functions here use
 * an index into that list, where i - 1 is the kid through which chain[i] was reached. Removal runs
 * in a fixed order: check the whole chain, then at each holder hand the value to the other kids,
 * open the holder and clear it.
 */
#include "Folvex/DAL/Forms/FieldValueChain.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

const char* KeyName(FieldValueKey key)
{
    return key == FieldValueKey::Value ? "V" : "DV";
}

bool Same(const FieldPtr& a, const FieldPtr& b)
{
    return a.GetRef() == b.GetRef();
}

// The one form of the key, the others emptied first.
template <class ValuePtr>
void SetForm(FieldDict& d, FieldValueKey key, ADP::AssignedValue<ValuePtr> FieldDict::*value,
             ADP::AssignedValue<ValuePtr> FieldDict::*defaultValue, const ValuePtr& form)
{
    // Clearing has to come first, as it empties the member assigned on the next line too.
    ClearFieldValue(d, key);
    d.*(key == FieldValueKey::Value ? value : defaultValue) = form;
}

ADP::TextStringPtr CopyText(const ADP::TextStringPtr& text)
{
    if (text.IsEmpty())
        return text;
    ADP::TextStringPtr copy(new ADP::TextString());
    copy->value = text->value;
    return copy;
}

} // namespace

std::vector<FieldPtr> FieldChain(const FieldPtr& field)
{
    std::vector<FieldPtr> chain;
    FieldPtr at = field;
    // The callback gets a dictionary, not a handle, so at keeps the handle that belongs to it:
    // first the field, then the parent of the dictionary just seen. Returning false keeps the
    // search going to the top of the chain.
    FindInFieldChain(field, [&](const FieldDict& d) {
        chain.push_back(at);
        at = d.parent;
        return false;
    });
    return chain;
}

void OpenInFieldChain(const std::vector<FieldPtr>& chain, std::size_t i)
{
    // Tries chain[i] and then each dictionary below it until one can be marked. With i = 2 the
    // order is 2, 1, 0; an index past the end starts at the last element, and an empty chain does
    // nothing.
    for (std::size_t at = std::min(i + 1, chain.size()); at-- > 0;)
        if (MarkModified(chain[at]))
            return;
}

void OpenInFieldChain(const FieldPtr& field, const FieldPtr& dictionary)
{
    // The chain is needed only when the dictionary cannot be marked itself. If it is not on the
    // chain either, nothing more is opened.
    if (MarkModified(dictionary))
        return;
    const std::vector<FieldPtr> chain = FieldChain(field);
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (Same(chain[i], dictionary))
            return OpenInFieldChain(chain, i);
}

void ClearFieldValue(FieldDict& d, FieldValueKey key)
{
    const bool value = key == FieldValueKey::Value;
    (value ? d.valueName : d.defaultValueName) = ADP::NamePtr();
    (value ? d.valueText : d.defaultValueText) = ADP::TextStringPtr();
    (value ? d.valueTexts : d.defaultValueTexts) = FieldDict::TextListPtr();
    (value ? d.valueSignature : d.defaultValueSignature) = ADP::Dictionary_SignaturePtr();
    // The kept entry has to go as well, or the old value would still be there to be written under
    // the key.
    d.keptEntries.Erase(KeyName(key));
}

void SetFieldValue(FieldDict& d, FieldValueKey key, const ADP::NamePtr& value)
{
    SetForm(d, key, &FieldDict::valueName, &FieldDict::defaultValueName, value);
}

void SetFieldValue(FieldDict& d, FieldValueKey key, const ADP::TextStringPtr& value)
{
    SetForm(d, key, &FieldDict::valueText, &FieldDict::defaultValueText, value);
}

void SetFieldValue(FieldDict& d, FieldValueKey key, const FieldDict::TextListPtr& value)
{
    SetForm(d, key, &FieldDict::valueTexts, &FieldDict::defaultValueTexts, value);
}

void SetFieldValue(FieldDict& d, FieldValueKey key, const ADP::Dictionary_SignaturePtr& value)
{
    SetForm(d, key, &FieldDict::valueSignature, &FieldDict::defaultValueSignature, value);
}

void HandDownFieldValue(const FieldDict& from, FieldDict& to)
{
    const bool anyForm = !from.valueName.IsEmpty() || !from.valueText.IsEmpty() || !from.valueTexts.IsEmpty() ||
                         !from.valueSignature.IsEmpty();
    const COS::ConstObjectPtr kept = from.keptEntries.Get("V");
    // A kept value counts only when no form is set. With neither, the code goes on and leaves the
    // kid without a /V.
    if (!anyForm && kept) {
        // A value kept as found is written back only while the kid's forms
        // are as read, so they are not touched.
        to.keptEntries.Set("V", boost::make_shared<COS::Object>(*kept));
        return;
    }
    ClearFieldValue(to, FieldValueKey::Value);
    if (!from.valueName.IsEmpty())
        to.valueName = ADP::NamePtr(new ADP::Name(from.valueName->value));
    to.valueText = CopyText(from.valueText);
    if (!from.valueTexts.IsEmpty()) {
        // Copying the array copies only handles, so each text is then replaced by a copy of its
        // own. Otherwise a later edit of the kid's text would change the list it came from.
        FieldDict::TextListPtr list(new ADP::Array<ADP::TextStringPtr>(*from.valueTexts));
        for (auto& element : *list)
            if (!element.IsEmpty())
                element = CopyText(element);
        to.valueTexts = list;
    }
    to.valueSignature = from.valueSignature.Value();
}

bool CheckFieldValueRemoval(const FieldPtr& field, bool formWide, const std::function<bool(const FieldDict&)>& holds)
{
    const std::vector<FieldPtr> chain = FieldChain(field);
    bool any = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!holds(*chain[i]))
            continue;
        any = true;
        // The field's own kids need no copy, as the value is meant to go from them too; only
        // siblings along the way up would lose something.
        if (formWide || i == 0)
            continue;
        for (const FieldPtr& kid : chain[i]->kids) {
            if (!ReadableFieldKid(kid)) {
                COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
                continue;
            }
            // The kid on the chain is left out because it is on the path being cleared. If P holds
            // the value and has kids F and G, removing it from F tests G alone.
            if (!Same(kid, chain[i - 1]) && GetFormFieldDicType(kid) == FormFieldDicType_Widget)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
    }
    return any;
}

bool RemoveFieldValue(const FieldPtr& field, bool formWide, const std::function<bool(const FieldDict&)>& holds,
                      const std::function<void(FieldDict&)>& removedWith)
{
    // May throw, and does so before any dictionary is opened or changed.
    if (!CheckFieldValueRemoval(field, formWide, holds))
        return false;
    const std::vector<FieldPtr> chain = FieldChain(field);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        FieldDict& holder = *chain[i];
        if (!holds(holder))
            continue;
        // Holders are handled nearest first. A sibling that holds a value is skipped, so a value
        // handed down is not replaced by one from further up.
        if (!formWide && i > 0)
            for (const FieldPtr& kid : holder.kids) {
                if (!ReadableFieldKid(kid) || Same(kid, chain[i - 1]) || holds(*kid))
                    continue;
                // A kid written directly in /Kids is saved with its parent.
                if (!MarkModified(kid))
                    OpenInFieldChain(chain, i);
                HandDownFieldValue(holder, *kid);
            }
        // By now the siblings have their copies, which are read from this holder and could not be
        // made once it is cleared.
        OpenInFieldChain(chain, i);
        ClearFieldValue(holder, FieldValueKey::Value);
        if (removedWith)
            removedWith(holder);
    }
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
