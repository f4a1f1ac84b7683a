// Stream encoding on write: which filters a stream gets from the document's
// compression settings, and how one filter is added in front of the
// stream's /Filter and /DecodeParms.
#include "Folvex/COS/Store/Document.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const char* FilterName(Document::FilterType filter)
{
    switch (filter) {
    case Document::FILTER_ASCII_HEX: return "ASCIIHexDecode";
    case Document::FILTER_ASCII_85: return "ASCII85Decode";
    case Document::FILTER_LZW: return "LZWDecode";
    case Document::FILTER_FLATE: return "FlateDecode";
    case Document::FILTER_RUN_LENGTH: return "RunLengthDecode";
    case Document::FILTER_CCITT_FAX: return "CCITTFaxDecode";
    case Document::FILTER_JBIG2: return "JBIG2Decode";
    case Document::FILTER_DCT: return "DCTDecode";
    case Document::FILTER_JPX: return "JPXDecode";
    case Document::FILTER_CRYPT: return "Crypt";
    }
    FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(filter));
}

// Filters that work on raw image samples.
bool IsImageFilter(Document::FilterType filter)
{
    return filter == Document::FILTER_CCITT_FAX || filter == Document::FILTER_JBIG2 ||
           filter == Document::FILTER_DCT || filter == Document::FILTER_JPX;
}

ObjectPtr NullObject()
{
    return boost::make_shared<Object>(nullptr);
}

// The decode parameters as an array element: a dictionary, or null.
ObjectPtr ParametersElement(const ObjectPtr& parameters)
{
    return parameters ? parameters : NullObject();
}

// The new /Filter and /DecodeParms values with the filter in front, built
// aside so that a malformed chain leaves the stream as it was.
void MergeFilter(const Object& stream, const std::string& name, const ObjectPtr& parameters,
                 ObjectPtr& filterValue, ObjectPtr& parametersValue)
{
    const ConstObjectPtr filter = stream.dictItems.Get("Filter");
    const ConstObjectPtr decodeParms = stream.dictItems.Get("DecodeParms");
    const ObjectPtr nameObject = boost::make_shared<Object>(name, true);
    if (!filter) {
        filterValue = nameObject;
        parametersValue = parameters; // null: the key stays out
        return;
    }
    if (filter->kind == Object::Type::Name) {
        if (decodeParms && decodeParms->kind != Object::Type::Dictionary &&
            decodeParms->kind != Object::Type::Null)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        filterValue = boost::make_shared<Object>();
        filterValue->MakeArray();
        filterValue->arrayItems.PushBack(nameObject);
        filterValue->arrayItems.PushBack(boost::make_shared<Object>(*filter));
        parametersValue = boost::make_shared<Object>();
        parametersValue->MakeArray();
        parametersValue->arrayItems.PushBack(ParametersElement(parameters));
        parametersValue->arrayItems.PushBack(decodeParms ? boost::make_shared<Object>(*decodeParms)
                                                         : NullObject());
        return;
    }
    if (filter->kind == Object::Type::Array) {
        const std::size_t count = filter->arrayItems.Size();
        if (decodeParms &&
            (decodeParms->kind != Object::Type::Array || decodeParms->arrayItems.Size() != count))
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        filterValue = boost::make_shared<Object>(*filter);
        filterValue->arrayItems.Insert(0, nameObject);
        if (decodeParms) {
            parametersValue = boost::make_shared<Object>(*decodeParms);
        } else {
            parametersValue = boost::make_shared<Object>();
            parametersValue->MakeArray();
            for (std::size_t i = 0; i < count; ++i)
                parametersValue->arrayItems.PushBack(NullObject());
        }
        parametersValue->arrayItems.Insert(0, ParametersElement(parameters));
        return;
    }
    FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
}

// The image attributes the encoder needs.
struct ImageAttributes
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitsPerComponent = 0;
    std::string colorSpace;
    bool imageMask = false;
};

} // namespace

bool Document::EncodeIndirectObjectInternal(Object& object, FilterType filter, bool isImage, std::uint32_t width,
                                            std::uint32_t height, std::uint8_t bitsPerComponent,
                                            const std::string& colorSpaceName) const
{
    if (object.kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (object.valueText.empty())
        return false;
    const std::string name = FilterName(filter);
    const PDFVersion version = format.version;

    // Preconditions, all before the data changes.
    if (IsImageFilter(filter)) {
        if (!isImage)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        // Image codecs read raw samples: data that already carries a filter
        // would be taken as samples and lost.
        if (object.dictItems.Get("Filter"))
            FOLVEX_THROW(ERR_INCONSISTENCY);
    }
    if ((filter == FILTER_FLATE && version < PDF_1_2) || (filter == FILTER_JBIG2 && version < PDF_1_4) ||
        (filter == FILTER_JPX && version < PDF_1_5))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (filter == FILTER_CRYPT && (version < PDF_1_5 || !securityHandler || cryptV != 4))
        FOLVEX_THROW(ERR_INCONSISTENCY);

    std::string data = object.valueText;
    ObjectPtr parameters;
    switch (filter) {
    case FILTER_ASCII_HEX:
        Filter::ASCIIHexEncode(data);
        break;
    case FILTER_ASCII_85:
        Filter::ASCII85Encode(data);
        break;
    case FILTER_LZW:
        if (isImage)
            Filter::PredictorEncode(data, parameters, width, height, bitsPerComponent);
        Filter::LZWEncode(data);
        break;
    case FILTER_FLATE:
        if (isImage)
            Filter::PredictorEncode(data, parameters, width, height, bitsPerComponent);
        Filter::FlateEncode(data);
        break;
    case FILTER_RUN_LENGTH:
        Filter::RunLengthEncode(data);
        break;
    case FILTER_CCITT_FAX:
        Filter::CCITTFaxEncode(data, parameters, width, height, bitsPerComponent);
        break;
    case FILTER_JBIG2:
        Filter::JBIG2Encode(data, parameters, width, height, bitsPerComponent);
        break;
    case FILTER_DCT:
        Filter::DCTEncode(data, parameters, width, height, bitsPerComponent, colorSpaceName,
                          compression.imageComprQuality);
        break;
    case FILTER_JPX:
        Filter::JPXEncode(data, object, width, height, bitsPerComponent, colorSpaceName,
                          compression.imageComprQuality);
        break;
    case FILTER_CRYPT:
        parameters = boost::make_shared<Object>();
        parameters->MakeDictionary();
        parameters->dictItems.Set("Name", boost::make_shared<Object>("Identity", true));
        break;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(filter));
    }
    if (parameters && parameters->kind != Object::Type::Dictionary)
        FOLVEX_THROW(ERR_INCONSISTENCY);

    ObjectPtr filterValue, parametersValue;
    MergeFilter(object, name, parameters, filterValue, parametersValue);
    object.valueText.swap(data);
    object.dictItems.Set("Filter", filterValue);
    if (parametersValue)
        object.dictItems.Set("DecodeParms", parametersValue);
    else
        object.dictItems.Erase("DecodeParms");
    return true;
}

bool Document::EncodeIndirectObject(Object& object, const ObjectSource* source, bool identityCrypt) const
{
    if (object.kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (object.valueText.empty() || object.dictItems.Get("Filter"))
        return false;
    const ObjectSource& objects = source ? *source : static_cast<const ObjectSource&>(*this);
    const PDFVersion version = format.version;

    // A value, resolved when it is a reference.
    auto resolve = [&](ConstObjectPtr value) -> ConstObjectPtr {
        if (value && value->kind == Object::Type::Reference)
            return objects.GetObject(value->objID);
        return value;
    };
    // /Type and /Subtype: an unreadable value counts as absent.
    auto nameOf = [&](const char* key) -> std::string {
        try {
            const ConstObjectPtr value = resolve(object.dictItems.Get(key));
            if (value && value->kind == Object::Type::Name)
                return value->valueText;
        } catch (...) {
        }
        return std::string();
    };
    // An image attribute under its full name or its inline abbreviation.
    auto attribute = [&](const char* key, const char* abbreviation) -> ConstObjectPtr {
        const ConstObjectPtr value = resolve(object.dictItems.GetAny(key, abbreviation));
        return value;
    };
    auto dimension = [&](const char* key, const char* abbreviation) -> std::uint32_t {
        const ConstObjectPtr value = attribute(key, abbreviation);
        if (!value || value->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        const std::int64_t number = value->ToInt();
        if (number < 0 || number > static_cast<std::int64_t>(UINT32_MAX))
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        return static_cast<std::uint32_t>(number);
    };

    const bool isImage = nameOf("Type") == "XObject" && nameOf("Subtype") == "Image";
    bool compressed = false;
    const FilterType lossless = version >= PDF_1_2 ? FILTER_FLATE : FILTER_LZW;
    auto add = [&](FilterType filter, bool image, const ImageAttributes& a) {
        compressed = EncodeIndirectObjectInternal(object, filter, image, a.width, a.height,
                                                  a.bitsPerComponent, a.colorSpace);
    };

    if (!isImage) {
        if (compression.streamCompr == Compression::STREAM_COMPR_COMPRESS)
            add(lossless, false, ImageAttributes());
    } else {
        ImageAttributes image;
        image.width = dimension("Width", "W");
        image.height = dimension("Height", "H");
        if (const ConstObjectPtr mask = attribute("ImageMask", "IM")) {
            if (mask->kind != Object::Type::Boolean)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            image.imageMask = mask->ToBoolean();
        }
        if (const ConstObjectPtr bits = attribute("BitsPerComponent", "BPC")) {
            if (bits->kind != Object::Type::Numeric)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            const std::int64_t value = bits->ToInt();
            if (value == 16 && version < PDF_1_5)
                FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
            if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            image.bitsPerComponent = static_cast<std::uint8_t>(value);
        } else if (image.imageMask) {
            image.bitsPerComponent = 1;
        } else {
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        }
        if (const ConstObjectPtr space = attribute("ColorSpace", "CS")) {
            if (space->kind == Object::Type::Name) {
                image.colorSpace = space->valueText;
            } else if (space->kind == Object::Type::Array && !space->arrayItems.Empty()) {
                const ConstObjectPtr first = resolve(space->arrayItems[0]);
                if (!first || first->kind != Object::Type::Name)
                    FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
                image.colorSpace = first->valueText;
            } else {
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            }
            if (image.imageMask) {
                if (strict || !IsCSNameDeviceGray(image.colorSpace, true))
                    FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
                object.dictItems.Erase("ColorSpace");
                object.dictItems.Erase("CS");
                image.colorSpace = "G";
            } else if (!IsCSName(image.colorSpace, true)) {
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            }
        } else if (!image.imageMask) {
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        }

        const bool bilevel = image.bitsPerComponent == 1 && IsCSNameDeviceGray(image.colorSpace, true);
        const bool family = IsCSNameGray(image.colorSpace, true) || IsCSNameRGB(image.colorSpace, true) ||
                            IsCSNameCMYK(image.colorSpace, true);
        if (bilevel) {
            if (compression.bilevelImageCompr == Compression::BILEVEL_IMAGE_COMPR_COMPRESS)
                add(version >= PDF_1_4 ? FILTER_JBIG2 : FILTER_CCITT_FAX, true, image);
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSLESS) {
            add(lossless, true, image);
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSY) {
            // JPEG 2000 takes 4, 8 and 16 bits unless the data is to be
            // ASCII text; DCT only 8 bits.
            const std::uint8_t bits = image.bitsPerComponent;
            if (family && version >= PDF_1_5 && !compression.asciiEncode && (bits == 4 || bits == 8 || bits == 16))
                add(FILTER_JPX, true, image);
            else if (bits == 8 && family)
                add(FILTER_DCT, true, image);
            else
                add(lossless, true, image);
        }
    }

    if (compression.asciiEncode) {
        const bool result = EncodeIndirectObjectInternal(object, FILTER_ASCII_85, false, 0, 0, 0, std::string());
        compressed = compressed && result;
    }
    if (securityHandler && cryptV == 4 && identityCrypt) {
        const bool result = EncodeIndirectObjectInternal(object, FILTER_CRYPT, false, 0, 0, 0, std::string());
        compressed = compressed && result;
    }
    return compressed;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
