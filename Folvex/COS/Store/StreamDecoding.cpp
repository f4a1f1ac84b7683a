#include "Folvex/COS/Store/StreamDecoding.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Filter/Filter.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool RunDecoder(const std::string& name, Object& stream, std::string& data, const ConstObjectPtr& params,
                const Document* document, bool abbreviations, bool imageCodecs)
{
    if (IsFilterNameASCIIHex(name, abbreviations)) {
        Filter::ASCIIHexDecode(data);
    } else if (IsFilterNameASCII85(name, abbreviations)) {
        Filter::ASCII85Decode(data);
    } else if (IsFilterNameLZW(name, abbreviations)) {
        Filter::LZWDecode(data, params, document);
        Filter::PredictorDecode(data, params, document);
    } else if (IsFilterNameFlate(name, abbreviations)) {
        Filter::FlateDecode(data);
        Filter::PredictorDecode(data, params, document);
    } else if (IsFilterNameRunLength(name, abbreviations)) {
        Filter::RunLengthDecode(data);
    } else if (IsFilterNameCCITTFax(name, abbreviations)) {
        Filter::CCITTFaxDecode(data, stream, params, document);
    } else if (IsFilterNameDCT(name, abbreviations)) {
        Filter::DCTDecode(data, stream, params, document);
    } else if (imageCodecs && IsFilterNameJBIG2(name)) {
        Filter::JBIG2Decode(data, params, document);
    } else if (imageCodecs && IsFilterNameJPX(name)) {
        Filter::JPXDecode(data, stream, document);
    } else {
        return false;
    }
    return true;
}

void UndoFilterChain(Object& stream, std::size_t count, std::size_t firstNonName,
                     const std::function<void(std::size_t, Object&, std::string&)>& undo,
                     const std::function<void()>& fail)
{
    if (firstNonName < count) {
        // The chain fails at that element; the filters before it run on a
        // copy, so the data stay whole instead of half decoded.
        Object scratch(stream);
        for (std::size_t j = 0; j < firstNonName; ++j)
            undo(j, scratch, scratch.valueText);
        if (fail)
            fail();
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    }
    for (std::size_t j = 0; j < count; ++j)
        undo(j, stream, stream.valueText);
}

void DropFilterEntries(Dictionary& dict)
{
    for (const char* key : {"Filter", "DecodeParms", "DecodeParams"})
        dict.Erase(key);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
