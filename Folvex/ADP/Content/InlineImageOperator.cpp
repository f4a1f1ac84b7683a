#include "Folvex/ADP/Content/InlineImageOperator.h"

#include <limits>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/Operands.h"
#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/Content/ContentImageSize.h"
#include "Folvex/COS/Content/ContentInlineImage.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

namespace {

typedef ColorSpace::Type Family;

// Throws errors that name the reading constructor, with data items.
class Refusal
{
public:
    explicit Refusal(const char* function) : m_Function(function) {}

    template <class... Items>
    [[noreturn]] void operator()(ErrorCode code, Items... items) const
    {
        throw Bastra::Errors(
            Bastra::Error(Bastra::ErrorInfo(GetErrorCodeString(code)), m_Function, __LINE__, items...));
    }
    // The same with a Foundation library code.
    [[noreturn]] void operator()(Bastra::ErrorCode code) const
    {
        throw Bastra::Errors(
            Bastra::Error(Bastra::ErrorInfo(Bastra::GetErrorCodeString(code)), m_Function, __LINE__));
    }

private:
    const char* m_Function;
};

std::int32_t KindOf(const COS::Object& object)
{
    return static_cast<std::int32_t>(object.kind);
}

// The entry under either key, or null; the kind is checked when present.
COS::ConstObjectPtr Entry(const COS::Dictionary& dict, const char* key, const char* abbreviation,
                          COS::Object::Type kind, const Refusal& refuse)
{
    const COS::ConstObjectPtr value = dict.GetAny(key, abbreviation);
    if (value && value->kind != kind)
        refuse(ERR_PDF_SYNTAX);
    return value;
}

// A whole number within [0, maximum]. One written with a decimal point, one
// beyond 64 bits or one outside the range is ERR_WRONG_FORMAT: a size must
// never be wrapped into another size.
std::uint32_t WholeNumber(const COS::Object& number, std::uint32_t maximum, const Refusal& refuse)
{
    if (number.kind != COS::Object::Type::Numeric)
        refuse(ERR_PDF_SYNTAX);
    // A text with a decimal point is no integer's text.
    if (number.valueText.find('.') != std::string::npos)
        refuse(Bastra::wrongFormat);
    const std::int64_t value = number.ToInt();
    if (value < 0 || value > static_cast<std::int64_t>(maximum))
        refuse(ERR_WRONG_FORMAT, value);
    return static_cast<std::uint32_t>(value);
}

ColorSpacePtr NewSpace(Family family)
{
    return ColorSpacePtr(new ColorSpace(family));
}

// An element of a colour-space array that must be a name.
const std::string& NameElement(const COS::ConstObjectPtr& element, const Refusal& refuse)
{
    if (!element)
        refuse(ERR_PDF_SYNTAX);
    if (element->kind != COS::Object::Type::Name)
        refuse(ERR_PDF_SYNTAX, KindOf(*element));
    return element->valueText;
}

// A device space named by an element of a colour-space array.
ColorSpacePtr DeviceElement(const COS::ConstObjectPtr& element, const Refusal& refuse)
{
    const std::string& name = NameElement(element, refuse);
    Family family;
    if (!ColorSpace::DeviceFamily(name, family))
        refuse(ERR_PDF_SYNTAX, name);
    return NewSpace(family);
}

// [/Indexed base hival lookup] with a device base and the lookup as a
// string holding at least one colour of the base per index.
ColorSpacePtr IndexedSpace(const COS::Array& elements, const Refusal& refuse)
{
    const std::string& name = NameElement(elements[0], refuse);
    if (!COS::IsCSNameIndexed(name, true))
        refuse(ERR_PDF_SYNTAX, name);
    const ColorSpacePtr space = NewSpace(Family::Indexed);
    ColorSpace::Indexed& indexed = space->IndexedParams;
    indexed.Base = DeviceElement(elements[1], refuse);

    const COS::ConstObjectPtr hival = elements[2];
    if (!hival || hival->kind != COS::Object::Type::Numeric)
        refuse(ERR_PDF_SYNTAX, hival ? KindOf(*hival) : 0);
    indexed.HiVal = static_cast<std::uint8_t>(
        WholeNumber(*hival, std::numeric_limits<std::uint8_t>::max(), refuse));

    const COS::ConstObjectPtr lookup = elements[3];
    if (!lookup || lookup->kind != COS::Object::Type::String)
        refuse(ERR_PDF_SYNTAX, lookup ? KindOf(*lookup) : 0);
    indexed.Lookup_String = lookup->valueText;
    // A short table would let every reader of the samples index past it.
    if (!space->LookupComplete())
        refuse(ERR_PDF_SYNTAX, static_cast<unsigned long long>(indexed.Lookup_String.size()));
    return space;
}

// How a colour space can be written inline; throws for one that cannot.
COS::ObjectPtr InlineSpace(const ColorSpacePtr& space)
{
    if (space.IsIndirect())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    switch (space->Family) {
    case Family::DeviceGray:
        return boost::make_shared<COS::Object>(std::string(COS::CS_NAME_DEVICE_GRAY_SHORT), true);
    case Family::DeviceRGB:
        return boost::make_shared<COS::Object>(std::string(COS::CS_NAME_DEVICE_RGB_SHORT), true);
    case Family::DeviceCMYK:
        return boost::make_shared<COS::Object>(std::string(COS::CS_NAME_DEVICE_CMYK_SHORT), true);
    case Family::Indexed: {
        const ColorSpace::Indexed& indexed = space->IndexedParams;
        if (indexed.Base.IsEmpty() || indexed.Base.IsIndirect() || !indexed.Lookup_Stream.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const Family base = indexed.Base->Family;
        if (base != Family::DeviceGray && base != Family::DeviceRGB && base != Family::DeviceCMYK)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return space->SaveSerialize();
    }
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }
}

// The colour components of each sample; 0 when the colour space does not
// tell them (a resource, none, another family).
std::uint64_t Components(const Operator_BI_ID_EI& image)
{
    if (image.m_ImageMask)
        return 1;
    if (image.m_CS.IsEmpty() || !image.m_CSName.empty())
        return 0;
    switch (image.m_CS->Family) {
    case Family::DeviceGray:
    case Family::Indexed:
        return 1;
    case Family::DeviceRGB:
        return 3;
    case Family::DeviceCMYK:
        return 4;
    default:
        return 0;
    }
}

} // namespace

Operator_BI_ID_EI::Operator_BI_ID_EI(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_BI_ID_EI)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    const Refusal refuse(__PRETTY_FUNCTION__);
    reader.Check(COS::Content::kInlineImageKeyword, 2);
    const COS::Dictionary& dict = reader.Operand(0, COS::Object::Type::Dictionary).dictItems;
    typedef COS::Object::Type Kind;

    if (const COS::ConstObjectPtr bits = Entry(dict, "BitsPerComponent", "BPC", Kind::Numeric, refuse))
        m_BPC = static_cast<std::uint8_t>(WholeNumber(*bits, std::numeric_limits<std::uint8_t>::max(), refuse));

    if (const COS::ConstObjectPtr space = dict.GetAny("ColorSpace", "CS")) {
        if (space->kind == Kind::Name) {
            Family family;
            if (ColorSpace::DeviceFamily(space->valueText, family))
                m_CS = NewSpace(family);
            else
                m_CSName = space->valueText;
        } else if (space->kind == Kind::Array) {
            const COS::Array& elements = space->arrayItems;
            if (elements.Size() == 1)
                m_CS = DeviceElement(elements[0], refuse);
            else if (elements.Size() == 4)
                m_CS = IndexedSpace(elements, refuse);
            else
                refuse(ERR_PDF_SYNTAX, static_cast<unsigned long long>(elements.Size()));
        } else {
            refuse(ERR_PDF_SYNTAX, KindOf(*space));
        }
    }

    const std::uint32_t maxSize = std::numeric_limits<std::uint32_t>::max();
    if (const COS::ConstObjectPtr height = Entry(dict, "Height", "H", Kind::Numeric, refuse))
        m_Height = WholeNumber(*height, maxSize, refuse);
    if (const COS::ConstObjectPtr width = Entry(dict, "Width", "W", Kind::Numeric, refuse))
        m_Width = WholeNumber(*width, maxSize, refuse);

    if (const COS::ConstObjectPtr decode = Entry(dict, "Decode", "D", Kind::Array, refuse)) {
        // The array is already in memory, so its size is a safe reservation.
        m_Decode.reserve(decode->arrayItems.Size());
        for (std::size_t i = 0; i < decode->arrayItems.Size(); ++i) {
            const COS::ConstObjectPtr value = decode->arrayItems[i];
            if (!value)
                refuse(ERR_PDF_SYNTAX);
            // No kind test of its own: the number conversion refuses an
            // element of another kind.
            m_Decode.push_back(value->ToDouble());
        }
    }
    if (const COS::ConstObjectPtr mask = Entry(dict, "ImageMask", "IM", Kind::Boolean, refuse))
        m_ImageMask = mask->ToBoolean();
    if (const COS::ConstObjectPtr intent = Entry(dict, "Intent", "Intent", Kind::Name, refuse))
        m_Intent = intent->valueText;
    if (const COS::ConstObjectPtr interpolate = Entry(dict, "Interpolate", "I", Kind::Boolean, refuse))
        m_Interpolate = interpolate->ToBoolean();

    // Filters still named mean the data were not decoded: they stay with
    // the data, or the encoded bytes would later pass for samples.
    if (const COS::ConstObjectPtr filters = dict.GetAny("Filter", "F")) {
        if (filters->kind != Kind::Name && filters->kind != Kind::Array)
            refuse(ERR_PDF_SYNTAX, KindOf(*filters));
        m_Filters.Set("F", boost::make_shared<COS::Object>(*filters));
        if (const COS::ConstObjectPtr parameters = dict.GetAny("DecodeParms", "DP", "DecodeParams"))
            m_Filters.Set("DP", boost::make_shared<COS::Object>(*parameters));
    }

    m_Data = reader.Operand(1, Kind::String).valueText;

    // Samples short of what the image needs would be read past their end by
    // every renderer. Samples a damaged content ended early are padded with
    // zeros, as drawing and the content writer pad them (so what is saved
    // reads back as the same image); a gap beyond what data cut short can
    // leave comes of a hostile size and is damage. A size beyond 64 bits is
    // more than any data can hold.
    if (m_Filters.Empty() && Components(*this) != 0) {
        const std::uint64_t needed = ExpectedDataSize();
        if (m_Data.size() < needed) {
            if (needed - m_Data.size() > COS::Content::c_MaxInlinePadding)
                refuse(ERR_PDF_STREAM_CORRUPTED, static_cast<unsigned long long>(m_Data.size()),
                       static_cast<unsigned long long>(needed));
            m_Data.append(static_cast<std::size_t>(needed - m_Data.size()), '\0');
        }
    }
}

std::uint64_t Operator_BI_ID_EI::ExpectedDataSize() const
{
    const std::uint64_t components = Components(*this);
    if (components == 0)
        return COS::Content::c_UnknownImageSize;
    // Width × components × depth stays below 2^42; only the last product
    // can overflow.
    const std::uint64_t rowBits = std::uint64_t(m_Width) * components * m_BPC;
    const std::uint64_t rowBytes = rowBits / 8 + (rowBits % 8 != 0);
    std::uint64_t size = 0;
    if (__builtin_mul_overflow(rowBytes, std::uint64_t(m_Height), &size))
        return COS::Content::c_UnknownImageSize;
    return size;
}

void Operator_BI_ID_EI::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, COS::Content::kInlineImageKeyword);
    const COS::ObjectPtr image = boost::make_shared<COS::Object>();
    image->MakeDictionary();
    COS::Dictionary& dict = image->dictItems;
    dict.Set("BPC", boost::make_shared<COS::Object>(static_cast<long long>(m_BPC)));
    if (!m_CSName.empty())
        dict.Set("CS", boost::make_shared<COS::Object>(m_CSName, true));
    else if (!m_CS.IsEmpty())
        dict.Set("CS", InlineSpace(m_CS));
    dict.Set("H", boost::make_shared<COS::Object>(static_cast<long long>(m_Height)));
    dict.Set("W", boost::make_shared<COS::Object>(static_cast<long long>(m_Width)));
    if (!m_Decode.empty()) {
        const COS::ObjectPtr decode = boost::make_shared<COS::Object>();
        decode->MakeArray();
        decode->arrayItems.Reserve(m_Decode.size());
        for (double value : m_Decode)
            decode->arrayItems.PushBack(NumberObject(value));
        dict.Set("D", decode);
    }
    if (m_ImageMask)
        dict.Set("IM", boost::make_shared<COS::Object>(true));
    if (!m_Intent.empty())
        dict.Set("Intent", boost::make_shared<COS::Object>(m_Intent, true));
    if (m_Interpolate)
        dict.Set("I", boost::make_shared<COS::Object>(true));
    for (const char* key : {"F", "DP"}) {
        if (const COS::ConstObjectPtr value = m_Filters.Get(key))
            dict.Set(key, boost::make_shared<COS::Object>(*value));
    }
    out.operands.push_back(image);
    out.operands.push_back(boost::make_shared<COS::Object>(m_Data, false));
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
