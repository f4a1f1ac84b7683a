// Encoding stream data on write: the filter names, the encoders, the merge
// of a new filter into a stream's chain, and the reading of image
// attributes.
#include "Folvex/COS/Store/StreamEncoding.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/Filter/Filter.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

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

// A value, resolved when it is a reference.
ConstObjectPtr Resolve(const ObjectSource& objects, ConstObjectPtr value)
{
    if (value && value->kind == Object::Type::Reference)
        return objects.GetObject(value->objID);
    return value;
}

} // namespace

const char* EncodeFilterName(Document::FilterType filter)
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

bool ReadyToEncode(const Object& stream, bool imageFilter, bool isImage)
{
    if (stream.kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (stream.valueText.empty())
        return false;
    if (imageFilter && (!isImage || stream.dictItems.Get("Filter")))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return true;
}

void RunEncoder(Document::FilterType filter, Object& stream, std::string& data, ObjectPtr& parameters, bool isImage,
                std::uint32_t width, std::uint32_t height, std::uint8_t bitsPerComponent,
                const std::string& colorSpaceName, Compression::CMImageComprQuality quality)
{
    switch (filter) {
    case Document::FILTER_ASCII_HEX:
        Filter::ASCIIHexEncode(data);
        break;
    case Document::FILTER_ASCII_85:
        Filter::ASCII85Encode(data);
        break;
    case Document::FILTER_LZW:
        if (isImage)
            Filter::PredictorEncode(data, parameters, width, height, bitsPerComponent);
        Filter::LZWEncode(data);
        break;
    case Document::FILTER_FLATE:
        if (isImage)
            Filter::PredictorEncode(data, parameters, width, height, bitsPerComponent);
        Filter::FlateEncode(data);
        break;
    case Document::FILTER_RUN_LENGTH:
        Filter::RunLengthEncode(data);
        break;
    case Document::FILTER_CCITT_FAX:
        Filter::CCITTFaxEncode(data, parameters, width, height, bitsPerComponent);
        break;
    case Document::FILTER_JBIG2:
        Filter::JBIG2Encode(data, parameters, width, height, bitsPerComponent);
        break;
    case Document::FILTER_DCT:
        Filter::DCTEncode(data, parameters, width, height, bitsPerComponent, colorSpaceName, quality);
        break;
    case Document::FILTER_JPX:
        Filter::JPXEncode(data, stream, width, height, bitsPerComponent, colorSpaceName, quality);
        break;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(filter));
    }
}

void PutFilterInFront(Object& stream, std::string& encoded, const std::string& name, const ObjectPtr& parameters)
{
    if (parameters && parameters->kind != Object::Type::Dictionary)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    ObjectPtr filterValue, parametersValue;
    MergeFilter(stream, name, parameters, filterValue, parametersValue);
    stream.valueText.swap(encoded);
    stream.dictItems.Set("Filter", filterValue);
    if (parametersValue)
        stream.dictItems.Set("DecodeParms", parametersValue);
    else
        stream.dictItems.Erase("DecodeParms");
}

bool ImageAttributes::IsBilevel() const
{
    return bitsPerComponent == 1 && IsCSNameDeviceGray(colorSpace, true);
}

bool ImageAttributes::IsDeviceFamily() const
{
    return IsCSNameGray(colorSpace, true) || IsCSNameRGB(colorSpace, true) || IsCSNameCMYK(colorSpace, true);
}

bool IsImageXObject(const Object& stream, const ObjectSource& objects)
{
    // /Type and /Subtype: an unreadable value counts as absent.
    auto nameOf = [&](const char* key) -> std::string {
        try {
            const ConstObjectPtr value = Resolve(objects, stream.dictItems.Get(key));
            if (value && value->kind == Object::Type::Name)
                return value->valueText;
        } catch (...) {
        }
        return std::string();
    };
    return nameOf("Type") == "XObject" && nameOf("Subtype") == "Image";
}

ImageAttributes ReadImageAttributes(Object& stream, const ObjectSource& objects, bool strict, bool sixteenBits,
                                    ErrorCode refusal)
{
    // An image attribute under its full name or its inline abbreviation.
    auto attribute = [&](const char* key, const char* abbreviation) -> ConstObjectPtr {
        // The full name wins over the abbreviation wherever each stands.
        ConstObjectPtr value = stream.dictItems.Get(key);
        return Resolve(objects, value ? value : stream.dictItems.Get(abbreviation));
    };
    auto dimension = [&](const char* key, const char* abbreviation) -> std::uint32_t {
        const ConstObjectPtr value = attribute(key, abbreviation);
        if (!value || value->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        const std::int64_t number = value->ToInt(); // beyond 64 bits: ERR_WRONG_FORMAT
        if (number < 0)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        // A size that overflows the 32-bit width it is passed on as is a wrong
        // number, as one beyond 64 bits is, not a damaged entry.
        if (number > static_cast<std::int64_t>(UINT32_MAX))
            FOLVEX_THROW(ERR_WRONG_FORMAT, number);
        return static_cast<std::uint32_t>(number);
    };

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
        if (value == 16 && !sixteenBits)
            BASTRA_THROW_INFO(Bastra::ErrorInfo(GetErrorCodeString(refusal)));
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
            const ConstObjectPtr first = Resolve(objects, space->arrayItems[0]);
            if (!first || first->kind != Object::Type::Name)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            image.colorSpace = first->valueText;
        } else {
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        }
        if (image.imageMask) {
            if (strict || !IsCSNameDeviceGray(image.colorSpace, true))
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            stream.dictItems.Erase("ColorSpace");
            stream.dictItems.Erase("CS");
            image.colorSpace = "G";
        } else if (!IsCSName(image.colorSpace, true)) {
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        }
    } else if (!image.imageMask) {
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    }
    return image;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
