/*
 * Reads and writes a dictionary of two entries, a width and a style, by handing the object to
 * shared helpers that work from the field table below.
 */
#include "Folvex/ADP/Dictionary_BoxStyle.h"

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_BoxStyle::Dictionary_BoxStyle() = default;

Dictionary_BoxStyle::Dictionary_BoxStyle(Document& document, const COS::ConstObjectPtr& object)
    : DictionaryBase(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_BoxStyle::~Dictionary_BoxStyle() = default;

COS::ObjectPtr Dictionary_BoxStyle::SaveSerialize() const
{
    // Builds the result from the current members, so changes made after reading are what gets
    // saved.
    return WriteFields(*this);
}

Memory::SwapablePtr<Dictionary_BoxStyle> Dictionary_BoxStyle::Create(Document& document,
                                                                     const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_BoxStyle>(document, object, check);
}

const FieldTable<Dictionary_BoxStyle>& Dictionary_BoxStyle::Fields()
{
    // The file's keys are the single letters W and S, not the member names.
    static const FieldTable<Dictionary_BoxStyle> table = {
        Field::Handle<&Dictionary_BoxStyle::width>("W"),
        Field::Handle<&Dictionary_BoxStyle::style>("S"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
