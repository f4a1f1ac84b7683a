#include "Folvex/COS/Content/ContentDecoder.h"

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "Folvex/COS/Content/ContentImageSize.h"
#include "Folvex/COS/Content/ContentInlineImage.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

namespace {

const std::uint64_t c_UnknownSize = c_UnknownImageSize;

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

// The bytes of a row of bitsPerRow bits.
std::uint64_t RowBytes(std::uint64_t bitsPerRow)
{
    return bitsPerRow == c_UnknownSize ? c_UnknownSize : bitsPerRow / 8 + (bitsPerRow % 8 != 0);
}

// A non-negative integer entry, or c_UnknownSize when it is absent, not a
// number or out of range.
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

// The first size entry of another kind than the reader of unfiltered data
// needs (its short key), or null when all are usable or absent.
const char* UnusableSizeEntry(const Dictionary& dict)
{
    const char* const numbers[][2] = {{"W", "Width"}, {"H", "Height"}, {"BPC", "BitsPerComponent"}};
    for (const auto& keys : numbers) {
        const ConstObjectPtr value = dict.GetAny(keys[0], keys[1], "");
        std::int64_t ignored = 0;
        // A number beyond 64 bits is no size either.
        if (value && !IntegerOf(*value, ignored))
            return keys[0];
    }
    const ConstObjectPtr mask = dict.GetAny("IM", "ImageMask", "");
    if (mask && mask->kind != Object::Type::Boolean)
        return "IM";
    const ConstObjectPtr space = dict.GetAny("CS", "ColorSpace", "");
    if (space && space->kind != Object::Type::Name && space->kind != Object::Type::Array)
        return "CS";
    return nullptr;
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
    Operator copy;
    try {
        if (!Decode(op, copy))
            return next.Consume(op);
    } catch (const Bastra::Errors& errors) {
        // The image stays as it came: drawing it fails alone, and writing
        // it back keeps its data. So does an image whose codec cannot give
        // the depth its dictionary names (a JPEG of other than 8 bits, a fax
        // of more than 1), which spoils that image alone too.
        const bool unreadableImage =
            !errors.empty() && errors.back().code == GetErrorCodeString(ERR_IMG_UNRECOGNIZED_FORMAT);
        if (strict || !(IsDataDamage(errors) || unreadableImage))
            throw;
        ReportWarning(errors);
        return next.Consume(op);
    }
    return next.Consume(copy);
}

bool Decoder::Decode(const Operator& op, Operator& copy) const
{
    try {
        CheckInlineImage(op);
        // Nothing to decode: the image goes on as it came, without a copy.
        // So do empty data, whatever the dictionary says.
        const Dictionary& entries = op.operands[0]->dictItems;
        const std::string& encoded = op.operands[1]->valueText;
        if (!entries.GetAny("F", "Filter", "") || encoded.empty())
            return false;
        // Unfiltered data end where the dictionary's size says: samples
        // whose size entries are of the wrong kind (a height that is a
        // keyword) could not be read back once written without their
        // filters, so such an image stays as it came, in either mode.
        // (Missing entries are left to the image's reader, which gives them
        // their defaults.)
        if (const char* unusable = UnusableSizeEntry(entries)) {
            if (!strict)
                ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, unusable)));
            return false;
        }

        copy = op;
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
        const std::uint64_t imageSize = GetInlineImageSize(dict);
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
                Filter::LZWDecode(data, params, nullptr,
                                  limit < std::numeric_limits<std::size_t>::max()
                                      ? static_cast<std::size_t>(limit)
                                      : std::numeric_limits<std::size_t>::max());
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
        return true;
    }
    FOLVEX_CATCH_ALL()
}

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
