#include "Folvex/COS/Store/ReducedImageDecoding.h"

#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Store/StreamDecoding.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The one element of a one-element array, or the value itself; resolved.
ConstObjectPtr Single(const ConstObjectPtr& value, const Filter::DocPtr& document)
{
    const ConstObjectPtr resolved = Filter::ResolveParameter(value, document);
    if (!resolved || resolved->kind != Object::Type::Array)
        return resolved;
    if (resolved->arrayItems.Size() != 1)
        return nullptr;
    return Filter::ResolveParameter(resolved->arrayItems[0], document);
}

} // namespace

bool DecodeReducedImage(const Document* document, Object& stream, unsigned denominator, std::uint32_t& width,
                        std::uint32_t& height)
{
    if (stream.kind != Object::Type::Stream || stream.valueText.empty())
        return false;
    Dictionary& dict = stream.dictItems;
    const Filter::DocPtr documentPtr(document);
    const ConstObjectPtr filter = Single(dict.Get("Filter"), documentPtr);
    if (!filter || filter->kind != Object::Type::Name || !IsFilterNameDCT(filter->valueText, false))
        return false;
    ConstObjectPtr parameters;
    for (const char* key : {"DecodeParms", "DecodeParams"}) {
        const ConstObjectPtr entry = dict.Get(key);
        if (!entry)
            continue;
        parameters = Single(entry, documentPtr);
        if (parameters && parameters->kind != Object::Type::Dictionary)
            return false;
        break;
    }
    Filter::DCTDecodeReduced(stream.valueText, stream, parameters, document, denominator, width, height);
    DropFilterEntries(dict);
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
