#include "Folvex/ADP/Document/Dictionary_Measure.h"

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Measure::Dictionary_Measure() : TypedDictionary(TypeNames(), true) {}

Dictionary_Measure::Dictionary_Measure(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_Measure::~Dictionary_Measure() = default;

Memory::SwapablePtr<Dictionary_Measure> Dictionary_Measure::Create(Document& document,
                                                                   const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_Measure>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

// Built on first use, so never seen half built from another unit's static
// initialisation; nothing asks for it before a dictionary is made.
const std::vector<COS::NameString>& Dictionary_Measure::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Measure")};
    return names;
}

const FieldTable<Dictionary_Measure>& Dictionary_Measure::Fields()
{
    static const FieldTable<Dictionary_Measure> table = {
        Field::Plain<&Dictionary_Measure::subtype>("Subtype").Strict(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
