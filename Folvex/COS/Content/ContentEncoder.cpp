#include "Folvex/COS/Content/ContentEncoder.h"

#include <boost/make_shared.hpp>

#include <initializer_list>
#include <limits>
#include <new>

#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/Content/ContentImageSize.h"
#include "Folvex/COS/Content/ContentInlineImage.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Filter/FaxCodec.h"
#include "Folvex/COS/Filter/Filter.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

namespace {

// The largest width and height a JPEG image may have.
const std::uint32_t c_MaxJpegSize = 65500;

void CheckInlineImage(const Operator& op)
{
    if (op.operands.size() != 2 || op.operands[0]->kind != Object::Type::Dictionary
        || op.operands[1]->kind != Object::Type::String)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// What the dictionary says of the samples.
struct Geometry
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitsPerComponent = 1;
    std::string colorSpace; // the family name; empty for a mask
};

std::int64_t IntegerEntry(const Object& value)
{
    if (value.kind != Object::Type::Numeric)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    try {
        return value.ToInt();
    } catch (const Bastra::Errors&) {
        // A number beyond 64 bits is no size an image can have.
    }
    FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
}

// Width or height: present, not negative, the fraction dropped. The filters
// take 32 bits; a larger value is no image that data can hold.
std::uint32_t ReadSize(const Dictionary& dict, const char* key, const char* abbreviation)
{
    const ConstObjectPtr value = dict.GetAny(key, abbreviation, "");
    if (!value)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    const std::int64_t size = IntegerEntry(*value);
    if (size < 0 || size > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    return static_cast<std::uint32_t>(size);
}

Geometry ReadGeometry(const Dictionary& dict, Folvex::PDFVersion version)
{
    Geometry geometry;
    geometry.width = ReadSize(dict, "Width", "W");
    geometry.height = ReadSize(dict, "Height", "H");

    bool mask = false;
    if (const ConstObjectPtr flag = dict.GetAny("ImageMask", "IM", "")) {
        if (flag->kind != Object::Type::Boolean)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        mask = flag->ToBoolean();
    }

    if (const ConstObjectPtr bits = dict.GetAny("BitsPerComponent", "BPC", "")) {
        const std::int64_t value = IntegerEntry(*bits);
        if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        if (value == 16 && version < PDF_1_5)
            FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
        geometry.bitsPerComponent = static_cast<std::uint8_t>(value);
    } else if (!mask) {
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    }

    const ConstObjectPtr colorSpace = dict.GetAny("ColorSpace", "CS", "");
    if (colorSpace) {
        if (mask)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        const Object* family = colorSpace.get();
        if (colorSpace->kind == Object::Type::Array) {
            if (colorSpace->arrayItems.Empty())
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            family = colorSpace->arrayItems[0].get();
        }
        // An array names its family first. A plain name that is no family
        // names a colour space of the resources (valid content, which must
        // save again): its components cannot be told from here, so such an
        // image gets no image codec below, only a lossless filter, which
        // needs none.
        if (family->kind != Object::Type::Name || family->valueText == "Pattern"
            || (family != colorSpace.get() && !IsCSName(family->valueText, true)))
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        geometry.colorSpace = family->valueText;
    } else if (!mask) {
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    }
    return geometry;
}

// Whether the data already carries a filter: an F entry naming at least one
// (a Filter entry makes the stage pass the image on before this is asked).
bool CarriesFilter(const Dictionary& dict)
{
    const ConstObjectPtr filters = dict.Get("F");
    return filters && !(filters->kind == Object::Type::Array && filters->arrayItems.Empty());
}

// Whether the data's first filter is already a lossless general-purpose
// one (Flate or LZW): that filter again on top would gain nothing, and data
// kept as they came (undecodable) would grow a filter at every save.
bool FirstFilterIsLossless(const Dictionary& dict)
{
    ConstObjectPtr first = dict.Get("F");
    if (first && first->kind == Object::Type::Array)
        first = first->arrayItems.Empty() ? ConstObjectPtr() : ConstObjectPtr(first->arrayItems[0]);
    return first && first->kind == Object::Type::Name
        && (IsFilterNameFlate(first->valueText, true) || IsFilterNameLZW(first->valueText, true));
}

ObjectPtr NewNull()
{
    ObjectPtr null = boost::make_shared<Object>();
    null->MakeNullObject();
    return null;
}

ObjectPtr NewArray(ObjectPtr first, ObjectPtr second)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    array->arrayItems.PushBack(first);
    array->arrayItems.PushBack(second);
    return array;
}

// The value of the first entry under any of the keys, kept under the first
// key (in its place if it has one, else appended); the other keys are
// erased. The first in the dictionary counts, as it does for the reader,
// the decoder and the writer, and no other spelling stays behind: one left
// standing before the entry written here would be what they read instead,
// and the image would no longer decode.
ObjectPtr Normalise(Dictionary& dict, std::initializer_list<const char*> keys)
{
    const char* const* key = keys.begin();
    ObjectPtr value = keys.size() == 2 ? dict.GetAny(key[0], key[1]) : dict.GetAny(key[0], key[1], key[2]);
    for (std::size_t i = 1; i < keys.size(); ++i)
        dict.Erase(key[i]);
    if (value)
        dict.Set(key[0], value);
    return value;
}

} // namespace

Encoder::Encoder(Folvex::PDFVersion version, const Compression& compression, Consumer& next)
    : version(version), compression(compression), next(next)
{
}

bool Encoder::Consume(const Operator& op)
{
    if (!op.IsInlineImage())
        return next.Consume(op);
    try {
        CheckInlineImage(op);
        const Dictionary& dict = op.operands[0]->dictItems;
        if (dict.Get("Filter"))
            return next.Consume(op);
        // Empty data pass unchanged, whatever the dictionary says. Short
        // data are encoded as they are (a filter that needs the whole image
        // refuses them).
        if (op.operands[1]->valueText.empty())
            return next.Consume(op);

        const Geometry geometry = ReadGeometry(dict, version);

        // Data under a filter are no samples: a lossy or bit-level codec
        // would read encoded bytes as pixels. Such images get at most a
        // lossless general-purpose filter on top, and so do images larger
        // than the image codecs can carry, which would otherwise not be
        // saved.
        const bool encoded = CarriesFilter(dict);
        const bool faxFits = !encoded && geometry.width <= std::uint32_t(Filter::Fax::MaxColumns);
        const bool jpegFits =
            !encoded && geometry.width <= c_MaxJpegSize && geometry.height <= c_MaxJpegSize;
        const FilterType lossless = version >= PDF_1_2 ? Flate : LZW;
        bool compress = false;
        FilterType type = lossless;
        if (geometry.bitsPerComponent == 1 && IsCSNameDeviceGray(geometry.colorSpace, true)) {
            if (compression.bilevelImageCompr == Compression::BILEVEL_IMAGE_COMPR_COMPRESS) {
                compress = true;
                type = faxFits ? CCITTFax : lossless;
            }
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSY
                   && geometry.bitsPerComponent == 8
                   && (IsCSNameGray(geometry.colorSpace, true) || IsCSNameRGB(geometry.colorSpace, true)
                       || IsCSNameCMYK(geometry.colorSpace, true))) {
            compress = true;
            type = jpegFits ? DCT : lossless;
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSLESS
                   || compression.imageCompr == Compression::IMAGE_COMPR_LOSSY) {
            compress = true;
        }
        if (encoded && type == lossless && FirstFilterIsLossless(dict))
            compress = false;
        // Nothing to change: no copy.
        if (!compress && !compression.asciiEncode)
            return next.Consume(op);

        Operator copy(op);
        // Bytes after the samples belong to no pixel. Once under a filter
        // they would decode to more than the image holds, which loading
        // refuses; so they do not go into the encoded data.
        if (!encoded) {
            std::string& data = copy.operands[1]->valueText;
            const std::uint64_t size = GetInlineImageSize(dict);
            if (size < data.size())
                data.resize(static_cast<std::size_t>(size));
        }
        if (compress)
            Encode(copy, type, true, geometry.width, geometry.height, geometry.bitsPerComponent,
                   geometry.colorSpace);
        if (compression.asciiEncode)
            Encode(copy, ASCII85, false, 0, 0, 0, std::string());
        return next.Consume(copy);
    }
    FOLVEX_CATCH_ALL()
}

void Encoder::Encode(Operator& op, FilterType type, bool isImage, std::uint32_t width,
                     std::uint32_t height, std::uint8_t bitsPerComponent,
                     const std::string& colorSpace) const
{
    try {
        CheckInlineImage(op);
        std::string& data = op.operands[1]->valueText;
        if (data.empty())
            return;
        if (type == Flate && version < PDF_1_2)
            FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
        if ((type == CCITTFax || type == DCT) && !isImage)
            FOLVEX_THROW(ERR_INCONSISTENCY);

        // The entries the new filter joins must fit together; checked before
        // the data change, so that a refusal leaves the image as it was.
        Dictionary& dict = op.operands[0]->dictItems;
        // Where a key stands in several forms, readers take the first entry;
        // that one describes the data.
        const ConstObjectPtr oldFilters = dict.GetAny("F", "Filter");
        ConstObjectPtr oldParameters = dict.GetAny("DP", "DecodeParms", "DecodeParams");
        if (oldParameters && oldParameters->kind == Object::Type::Null)
            oldParameters.reset(); // a null value is the same as no entry
        if (!oldFilters) {
            if (oldParameters)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        } else if (oldFilters->kind == Object::Type::Name) {
            if (oldParameters && oldParameters->kind != Object::Type::Null
                && oldParameters->kind != Object::Type::Dictionary)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        } else if (oldFilters->kind == Object::Type::Array) {
            if (oldParameters
                && (oldParameters->kind != Object::Type::Array
                    || oldParameters->arrayItems.Size() != oldFilters->arrayItems.Size()))
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        } else {
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        }

        ObjectPtr parameters;
        const char* shortName = nullptr;
        switch (type) {
        case ASCIIHex:
            Filter::ASCIIHexEncode(data);
            shortName = "AHx";
            break;
        case ASCII85:
            Filter::ASCII85Encode(data);
            shortName = "A85";
            break;
        case LZW:
            if (isImage)
                Filter::PredictorEncode(data, parameters, width, height, bitsPerComponent);
            Filter::LZWEncode(data);
            shortName = "LZW";
            break;
        case Flate:
            if (isImage)
                Filter::PredictorEncode(data, parameters, width, height, bitsPerComponent);
            Filter::FlateEncode(data);
            shortName = "Fl";
            break;
        case RunLength:
            Filter::RunLengthEncode(data);
            shortName = "RL";
            break;
        case CCITTFax:
            Filter::CCITTFaxEncode(data, parameters, width, height, bitsPerComponent);
            shortName = "CCF";
            break;
        case DCT:
            Filter::DCTEncode(data, parameters, width, height, bitsPerComponent, colorSpace,
                              compression.imageComprQuality);
            shortName = "DCT";
            break;
        default:
            FOLVEX_THROW(ERR_WRONG_PARAM);
        }

        ObjectPtr name = boost::make_shared<Object>(std::string(shortName), true);
        if (!parameters)
            parameters = NewNull();
        else if (parameters->kind != Object::Type::Dictionary)
            FOLVEX_THROW(ERR_INCONSISTENCY);

        // Everything is kept under the abbreviated keys; the other forms go,
        // so that no stale entry describes the data otherwise.
        ObjectPtr filters = Normalise(dict, {"F", "Filter"});
        ObjectPtr parameterEntry = Normalise(dict, {"DP", "DecodeParms", "DecodeParams"});
        if (parameterEntry && parameterEntry->kind == Object::Type::Null)
            parameterEntry.reset();

        if (!filters) {
            dict.Set("F", name);
            dict.Set("DP", parameters);
        } else if (filters->kind == Object::Type::Name) {
            dict.Set("F", NewArray(name, filters));
            dict.Set("DP", NewArray(parameters, parameterEntry ? parameterEntry : NewNull()));
        } else if (parameterEntry) {
            filters->arrayItems.Insert(0, name);
            parameterEntry->arrayItems.Insert(0, parameters);
        } else {
            ObjectPtr nulls = boost::make_shared<Object>();
            nulls->MakeArray();
            nulls->arrayItems.Reserve(filters->arrayItems.Size() + 1);
            nulls->arrayItems.PushBack(parameters);
            for (std::size_t j = 0; j < filters->arrayItems.Size(); ++j)
                nulls->arrayItems.PushBack(NewNull());
            filters->arrayItems.Insert(0, name);
            dict.Set("DP", nulls);
        }
    }
    FOLVEX_CATCH_ALL()
}

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
