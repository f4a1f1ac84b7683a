#include "Folvex/ADP/Document/Dictionary_BoxStyle.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_BoxStyle::Dictionary_BoxStyle() = default;

Dictionary_BoxStyle::Dictionary_BoxStyle(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_BoxStyle::~Dictionary_BoxStyle() = default;

const FieldTable<Dictionary_BoxStyle>& Dictionary_BoxStyle::Fields()
{
    static const FieldTable<Dictionary_BoxStyle> table = {
        Field::Handle<&Dictionary_BoxStyle::width>("W"),
        Field::Handle<&Dictionary_BoxStyle::style>("S"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
