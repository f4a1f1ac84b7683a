#include "Folvex/COS/ContentDecoder.h"

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

namespace {

// A size that cannot be told from the dictionary, or does not fit 64 bits.
const std::uint64_t c_UnknownSize = std::numeric_limits<std::uint64_t>::max();

std::uint64_t Product(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t result = 0;
    if (a == c_UnknownSize || b == c_UnknownSize || __builtin_mul_overflow(a, b, &result))
        return c_UnknownSize;
    return result;
}

std::uint64_t Sum(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t result = 0;
    if (a == c_UnknownSize || b == c_UnknownSize || __builtin_add_overflow(a, b, &result))
        return c_UnknownSize;
    return result;
}

// The bytes of rows of bitsPerRow bits each, every row starting on a byte.
std::uint64_t RowBytes(std::uint64_t bitsPerRow)
{
    return bitsPerRow == c_UnknownSize ? c_UnknownSize : bitsPerRow / 8 + (bitsPerRow % 8 != 0);
}

// A non-negative integer entry, or c_UnknownSize when it is absent, not a
// number or out of range. Only for estimates: the filters and later stages
// judge the entries themselves.
std::uint64_t Count(const ConstObjectPtr& value)
{
    if (!value || value->kind != Object::Type::Numeric)
        return c_UnknownSize;
    std::int64_t number = 0;
    try {
        number = value->ToInt();
    } catch (const Bastra::Errors&) {
        return c_UnknownSize;
    }
    return number < 0 ? c_UnknownSize : static_cast<std::uint64_t>(number);
}

// Colour components of an inline image's colour space; 0 when they depend
// on a resource (a colour-space name of the page, ICCBased) or cannot be
// told.
std::uint64_t Components(const Object& colorSpace)
{
    const Object* family = &colorSpace;
    if (colorSpace.kind == Object::Type::Array) {
        if (colorSpace.arrayItems.Empty())
            return 0;
        family = colorSpace.arrayItems[0].get();
    }
    if (family->kind != Object::Type::Name)
        return 0;
    const std::string& name = family->valueText;
    if (IsCSNameGray(name, true) || IsCSNameIndexed(name, true) || name == "Separation")
        return 1;
    if (IsCSNameRGB(name, true) || name == "Lab")
        return 3;
    if (IsCSNameCMYK(name, true))
        return 4;
    if (name == "DeviceN" && colorSpace.kind == Object::Type::Array
        && colorSpace.arrayItems.Size() >= 2 && colorSpace.arrayItems[1]->kind == Object::Type::Array)
        return colorSpace.arrayItems[1]->arrayItems.Size();
    return 0;
}

// The bytes of the image's samples as its dictionary describes them, or
// c_UnknownSize.
std::uint64_t ImageSize(const Dictionary& dict)
{
    bool mask = false;
    if (ConstObjectPtr flag = dict.GetAny("ImageMask", "IM", "")) {
        if (flag->kind != Object::Type::Boolean)
            return c_UnknownSize;
        mask = flag->ToBoolean();
    }
    std::uint64_t components = 1;
    std::uint64_t bits = Count(dict.GetAny("BitsPerComponent", "BPC", ""));
    if (mask) {
        if (!dict.GetAny("BitsPerComponent", "BPC", ""))
            bits = 1;
    } else {
        ConstObjectPtr colorSpace = dict.GetAny("ColorSpace", "CS", "");
        components = colorSpace ? Components(*colorSpace) : 0;
        if (components == 0)
            return c_UnknownSize;
    }
    const std::uint64_t width = Count(dict.GetAny("Width", "W", ""));
    const std::uint64_t height = Count(dict.GetAny("Height", "H", ""));
    return Product(RowBytes(Product(Product(width, components), bits)), height);
}

// What Flate or LZW data must at most decode to when a predictor then
// turns it into size bytes: whole predicted rows, each with its tag byte
// for the PNG predictors.
std::uint64_t PredictedSize(std::uint64_t size, const ConstObjectPtr& parameters)
{
    if (size == c_UnknownSize || !parameters || parameters->kind != Object::Type::Dictionary)
        return size;
    const Dictionary& dict = parameters->dictItems;
    const std::uint64_t predictor = Count(dict.Get("Predictor"));
    if (predictor != 2 && (predictor < 10 || predictor > 15))
        return size;
    auto entry = [&dict](const char* key, std::uint64_t defaultValue) {
        ConstObjectPtr value = dict.Get(key);
        return value ? Count(value) : defaultValue;
    };
    const std::uint64_t rowBytes =
        RowBytes(Product(Product(entry("Colors", 1), entry("BitsPerComponent", 8)), entry("Columns", 1)));
    if (rowBytes == 0 || rowBytes == c_UnknownSize)
        return Sum(Product(size, 2), 1); // parameters the predictor refuses anyway
    const std::uint64_t rows = size / rowBytes + (size % rowBytes != 0);
    return Product(rows, Sum(rowBytes, predictor >= 10 ? 1 : 0));
}

// The size run-length data decodes to, without decoding it; stops counting
// once beyond limit.
std::uint64_t RunLengthSize(const std::string& data, std::uint64_t limit)
{
    std::uint64_t size = 0;
    std::size_t i = 0;
    while (i < data.size() && size <= limit) {
        const unsigned length = static_cast<unsigned char>(data[i++]);
        if (length == 128)
            break;
        if (length < 128) {
            size += length + 1;
            i += length + 1;
        } else {
            size += 257 - length;
            i += 1;
        }
    }
    return size;
}

void CheckInlineImage(const Operator& op)
{
    if (op.operands.size() != 2 || op.operands[0]->kind != Object::Type::Dictionary
        || op.operands[1]->kind != Object::Type::String)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

} // namespace

Decoder::Decoder(Folvex::PDFVersion version, bool strict, Consumer& next)
    : strict(strict), version(version), next(next)
{
}

bool Decoder::Consume(const Operator& op)
{
    if (!op.IsInlineImage())
        return next.Consume(op);
    try {
        CheckInlineImage(op);
        // Nothing to decode: the image goes on as it came, without a copy.
        if (op.operands[1]->valueText.empty() || !op.operands[0]->dictItems.GetAny("F", "Filter", ""))
            return next.Consume(op);

        Operator copy(op);
        const Object& image = *copy.operands[0];
        Dictionary& dict = copy.operands[0]->dictItems;
        std::string& data = copy.operands[1]->valueText;

        std::vector<ConstObjectPtr> filters;
        const ConstObjectPtr filterEntry = dict.GetAny("F", "Filter", "");
        if (filterEntry->kind == Object::Type::Name)
            filters.push_back(filterEntry);
        else if (filterEntry->kind == Object::Type::Array)
            filters.assign(filterEntry->arrayItems.Size(), ConstObjectPtr());
        for (std::size_t j = 0; filterEntry->kind == Object::Type::Array && j < filters.size(); ++j)
            filters[j] = filterEntry->arrayItems[j];

        // A null value is the same as no entry; the encoder writes one for
        // a filter without parameters.
        std::vector<ConstObjectPtr> parameters;
        const ConstObjectPtr parameterEntry = dict.GetAny("DP", "DecodeParms", "DecodeParams");
        if (!parameterEntry || parameterEntry->kind == Object::Type::Null) {
            parameters.resize(filters.size());
        } else if (parameterEntry->kind == Object::Type::Dictionary) {
            parameters.push_back(parameterEntry);
        } else if (parameterEntry->kind == Object::Type::Array) {
            for (std::size_t j = 0; j < parameterEntry->arrayItems.Size(); ++j)
                parameters.push_back(parameterEntry->arrayItems[j]);
        }
        if (parameters.size() != filters.size())
            FOLVEX_THROW(ERR_PDF_SYNTAX);

        // Only the last filter's output is the image's samples; what the
        // filters before it give is bounded by the filters' own cap.
        const std::uint64_t imageSize = ImageSize(dict);
        const Filter::DocPtr noDocument(nullptr);
        for (std::size_t j = 0; j < filters.size(); ++j) {
            if (filters[j]->kind != Object::Type::Name)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            const std::string& name = filters[j]->valueText;
            const ConstObjectPtr params = Filter::ResolveParameter(parameters[j], noDocument);
            const bool last = j + 1 == filters.size();
            std::uint64_t limit = last ? imageSize : c_UnknownSize;

            if (IsFilterNameASCIIHex(name, true)) {
                Filter::ASCIIHexDecode(data);
            } else if (IsFilterNameASCII85(name, true)) {
                Filter::ASCII85Decode(data);
            } else if (IsFilterNameLZW(name, true)) {
                limit = PredictedSize(limit, params);
                Filter::LZWDecode(data, params, nullptr);
                if (data.size() > limit)
                    FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
                limit = c_UnknownSize;
                Filter::PredictorDecode(data, params, nullptr);
            } else if (IsFilterNameFlate(name, true)) {
                if (strict && version < PDF_1_2)
                    FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
                limit = PredictedSize(limit, params);
                Filter::FlateDecode(data, limit < std::numeric_limits<std::size_t>::max()
                                              ? static_cast<std::size_t>(limit)
                                              : std::numeric_limits<std::size_t>::max());
                limit = c_UnknownSize;
                Filter::PredictorDecode(data, params, nullptr);
            } else if (IsFilterNameRunLength(name, true)) {
                if (limit != c_UnknownSize && RunLengthSize(data, limit) > limit)
                    FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
                Filter::RunLengthDecode(data);
            } else if (IsFilterNameCCITTFax(name, true)) {
                Filter::CCITTFaxDecode(data, image, params, nullptr);
            } else if (IsFilterNameDCT(name, true)) {
                Filter::DCTDecode(data, image, params, nullptr);
            } else {
                // JBIG2, JPX, Crypt and names of no filter at all.
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            }
            if (data.size() > limit)
                FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        }

        for (const char* key : {"Filter", "F", "DecodeParms", "DP", "DecodeParams"})
            dict.Erase(key);
        return next.Consume(copy);
    }
    FOLVEX_CATCH_ALL()
}

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
