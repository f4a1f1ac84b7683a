/*
 * Reads the parameters of a floating window into handles and writes them in table order after
 * /Type. The one list from TypeNames serves two gates that answer a wrong /Type differently. The
 * constructor hands it to the base, and the mismatch is an error; Create hands it to a predicate,
 * and the mismatch gives an empty handle.
 */
#include "Folvex/ADP/Annotations/Dictionary_FloatingWindowParameters.h"

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_FloatingWindowParameters::Dictionary_FloatingWindowParameters() : TypedDictionary(TypeNames(), true) {}

Dictionary_FloatingWindowParameters::Dictionary_FloatingWindowParameters(Document& document,
                                                                         const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_FloatingWindowParameters::~Dictionary_FloatingWindowParameters() = default;

Memory::SwapablePtr<Dictionary_FloatingWindowParameters>
Dictionary_FloatingWindowParameters::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    // The true lets a dictionary without /Type through and has to agree with the one in the
    // constructor. If only this one were true, Create would accept such a dictionary and the
    // constructor would then refuse it.
    return ADP::Create<Dictionary_FloatingWindowParameters>(document, object, check,
                                                            AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_FloatingWindowParameters::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("FWParams")};
    return names;
}

const FieldTable<Dictionary_FloatingWindowParameters>& Dictionary_FloatingWindowParameters::Fields()
{
    using X = Dictionary_FloatingWindowParameters;
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::D>("D"),
        Field::TolerantHandle<&X::RT>("RT"),
        Field::TolerantHandle<&X::P>("P"),
        Field::TolerantHandle<&X::O>("O"),
        Field::Handle<&X::T>("T"),
        Field::Handle<&X::UC>("UC"),
        Field::TolerantHandle<&X::R>("R"),
        Field::TolerantHandle<&X::TT>("TT"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
