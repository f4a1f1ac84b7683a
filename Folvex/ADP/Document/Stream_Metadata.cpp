/*
 * Ties XML metadata streams to a class whose only rows are two constant names, so what a caller
 * edits is the stream data. One test of both names serves the constructor, which lets it throw,
 * and Create, which takes its result as the answer.
 */
#include "Folvex/ADP/Document/Stream_Metadata.h"

#include "Folvex/ADP/DictionaryChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

const char* const c_Type = "Metadata";
const char* const c_Subtype = "XML";

// /Type is tested first and a failure there ends the test, so a stream with both names wrong is
// reported for its /Type. The final false in each call makes the name required.
bool IsMetadata(Document& document, const COS::ConstObjectPtr& stream, bool throwOnError)
{
    return CheckDictionaryType(document, stream, c_Type, throwOnError, false) &&
           CheckDictionaryNameValue(document, stream, "Subtype", c_Subtype, throwOnError, false);
}

} // namespace

Stream_Metadata::Stream_Metadata() = default;

Stream_Metadata::Stream_Metadata(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    IsMetadata(document, object, true);
    ReadFields(*this, document, object);
}

Stream_Metadata::~Stream_Metadata() = default;

Memory::SwapablePtr<Stream_Metadata> Stream_Metadata::Create(Document& document, const COS::ConstObjectPtr& object,
                                                             bool check)
{
    return ADP::Create<Stream_Metadata>(document, object, check,
                                        [](Document& doc, const COS::ConstObjectPtr& stream) {
                                            return IsMetadata(doc, stream, false);
                                        });
}

const FieldTable<Stream_Metadata>& Stream_Metadata::Fields()
{
    using X = Stream_Metadata;
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", c_Type),
        Field::Constant<X>("Subtype", c_Subtype),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
