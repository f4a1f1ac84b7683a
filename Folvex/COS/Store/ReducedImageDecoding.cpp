#include "Folvex/COS/Store/ReducedImageDecoding.h"

#include <limits>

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

// The decode parameters of the one filter (either spelling), resolved;
// false when they are neither a dictionary nor absent.
bool ParametersOf(const Dictionary& dict, const Filter::DocPtr& document, ConstObjectPtr& parameters)
{
    parameters.reset();
    for (const char* key : {"DecodeParms", "DecodeParams"}) {
        const ConstObjectPtr entry = dict.Get(key);
        if (!entry)
            continue;
        parameters = Single(entry, document);
        return !parameters || parameters->kind == Object::Type::Dictionary;
    }
    return true;
}

} // namespace

bool DecodeImageSamples(const Document* document, const Object& stream,
                        const std::function<void(const std::uint8_t*, std::size_t)>& sink)
{
    if (stream.kind != Object::Type::Stream)
        return false;
    const Dictionary& dict = stream.dictItems;
    const Filter::DocPtr documentPtr(document);
    if (!dict.Get("Filter")) {
        sink(reinterpret_cast<const std::uint8_t*>(stream.valueText.data()), stream.valueText.size());
        return true;
    }
    const ConstObjectPtr filter = Single(dict.Get("Filter"), documentPtr);
    ConstObjectPtr parameters;
    if (!filter || filter->kind != Object::Type::Name || !IsFilterNameFlate(filter->valueText, false) ||
        !ParametersOf(dict, documentPtr, parameters))
        return false;
    if (parameters) {
        const ConstObjectPtr predictor = Filter::ResolveParameter(parameters->dictItems.Get("Predictor"), documentPtr);
        std::int64_t value = 1;
        if (predictor && (!IntegerOf(*predictor, value) || value != 1))
            return false;
    }
    Filter::FlateDecode(stream.valueText, std::numeric_limits<std::size_t>::max(), sink);
    return true;
}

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
    if (!ParametersOf(dict, documentPtr, parameters))
        return false;
    Filter::DCTDecodeReduced(stream.valueText, stream, parameters, document, denominator, width, height);
    DropFilterEntries(dict);
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
