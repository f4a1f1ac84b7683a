/*
 * Parses and creates time spans, checking the fixed /S apart from the reading of the fields.
 * Construction throws on a bad /S, while Create hands the same check, in a form that answers true
 * or false, to a predicate and yields an empty handle.
 */
#include "Folvex/ADP/Media/Dictionary_Timespan.h"

#include "Folvex/ADP/DictionaryChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

struct AcceptTimespan
{
    bool operator()(Document& document, const COS::ConstObjectPtr& object) const
    {
        return CheckDictionaryType(document, object, Dictionary_Timespan::TypeNames(), false, true) &&
               CheckDictionaryNameValue(document, object, "S", "S", false, false);
    }
};

} // namespace

Dictionary_Timespan::Dictionary_Timespan() = default;

Dictionary_Timespan::Dictionary_Timespan(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    // Runs before ReadFields, so a dictionary lacking both /S and /V is reported for its /S. The
    // result goes unused because, with true passed here, a mismatch throws.
    CheckDictionaryNameValue(document, object, "S", "S", true, false);
    ReadFields(*this, document, object);
}

Dictionary_Timespan::~Dictionary_Timespan() = default;

Memory::SwapablePtr<Dictionary_Timespan> Dictionary_Timespan::Create(Document& document,
                                                                     const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_Timespan>(document, object, check, AcceptTimespan());
}

const FieldTable<Dictionary_Timespan>& Dictionary_Timespan::Fields()
{
    typedef Dictionary_Timespan X;
    static const FieldTable<X> table = {
        Field::Constant<X>("S", "S"),
        Field::Handle<&X::V>("V").Required(ERR_PDF_SYNTAX),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
