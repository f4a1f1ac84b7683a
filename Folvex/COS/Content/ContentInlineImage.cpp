#include "Folvex/COS/Content/ContentInlineImage.h"

#include <limits>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

namespace {

InlineDataKind KindOfFilterName(const std::string& name)
{
    if (IsFilterNameASCIIHex(name, true))
        return InlineDataKind::ASCIIHex;
    if (IsFilterNameASCII85(name, true))
        return InlineDataKind::ASCII85;
    return InlineDataKind::Binary;
}

// A width, height or depth taken as an unsigned 32-bit value; -1 when the
// number lies outside that range (such a size is never reached by real data).
std::int64_t Dimension(const Object& number)
{
    std::int64_t value = number.ToInt();
    if (value < 0 || value > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
        return -1;
    return value;
}

// Of the two spellings, whichever stands first in the dictionary counts, in
// every stage alike (reader, decoder, encoder and writer), so that all of
// them take one image's data the same way.
ConstObjectPtr Entry(const Dictionary& dict, const char* shortKey, const char* longKey)
{
    return dict.GetAny(shortKey, longKey, "");
}

ConstObjectPtr RequiredNumber(const Dictionary& dict, const char* shortKey, const char* longKey)
{
    ConstObjectPtr value = Entry(dict, shortKey, longKey);
    if (!value || value->kind != Object::Type::Numeric)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return value;
}

// The number of colour components of an inline image's colour space, or 0
// when it cannot be told from the dictionary alone.
unsigned Components(const Object& colourSpace)
{
    if (colourSpace.kind == Object::Type::Name) {
        if (IsCSNameDeviceGray(colourSpace.valueText, true))
            return 1;
        if (IsCSNameDeviceRGB(colourSpace.valueText, true))
            return 3;
        if (IsCSNameDeviceCMYK(colourSpace.valueText, true))
            return 4;
        return 0;
    }
    const Array& items = colourSpace.arrayItems;
    if (items.Size() >= 2) {
        ConstObjectPtr family = items[0];
        if (family && IsCSNameIndexed(family->valueText, true))
            return 1;
    }
    return 0;
}

// The marker that ends ASCII data of the kind.
const char* EndOfDataMarker(InlineDataKind kind)
{
    return kind == InlineDataKind::ASCII85 ? "~>" : ">";
}

} // namespace

bool IsInlineDataSeparator(char c)
{
    return c != '\0' && IsWhiteSpace(c);
}

std::string ClosedInlineData(InlineDataKind kind, const std::string& data)
{
    if (kind == InlineDataKind::Binary)
        return data;
    const char* marker = EndOfDataMarker(kind);
    const std::size_t found = data.find(marker);
    if (found == std::string::npos)
        return data + marker;
    std::size_t end = found + std::char_traits<char>::length(marker);
    // ASCII85's EI may stand at most two separators after ~>, one of which
    // the writer puts before EI; ASCIIHex data end at any white space.
    if (kind == InlineDataKind::ASCII85) {
        if (end < data.size() && IsInlineDataSeparator(data[end]))
            ++end;
    } else {
        while (end < data.size() && IsWhiteSpace(data[end]))
            ++end;
    }
    return end == data.size() ? data : data.substr(0, end);
}

bool HasInlineFilter(const Dictionary& imageDict)
{
    return static_cast<bool>(Entry(imageDict, "F", "Filter"));
}

InlineDataKind GetInlineDataKind(const Dictionary& imageDict)
{
    ConstObjectPtr filter = Entry(imageDict, "F", "Filter");
    if (!filter)
        return InlineDataKind::Binary;
    if (filter->kind == Object::Type::Name)
        return KindOfFilterName(filter->valueText);
    if (filter->kind == Object::Type::Array) {
        if (filter->arrayItems.Empty())
            return InlineDataKind::Binary;
        ConstObjectPtr first = filter->arrayItems[0];
        if (!first)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return KindOfFilterName(first->valueText);
    }
    FOLVEX_THROW(ERR_PDF_SYNTAX);
}

std::int64_t GetInlineExpectedLength(const Dictionary& imageDict)
{
    const std::int64_t width = Dimension(*RequiredNumber(imageDict, "W", "Width"));
    const std::int64_t height = Dimension(*RequiredNumber(imageDict, "H", "Height"));

    bool imageMask = false;
    if (ConstObjectPtr mask = Entry(imageDict, "IM", "ImageMask")) {
        if (mask->kind != Object::Type::Boolean)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        imageMask = mask->ToBoolean();
    }

    std::int64_t bitsPerComponent = 1;
    unsigned components = 1;
    if (!imageMask) {
        bitsPerComponent = Dimension(*RequiredNumber(imageDict, "BPC", "BitsPerComponent"));
        ConstObjectPtr colourSpace = Entry(imageDict, "CS", "ColorSpace");
        if (!colourSpace
            || (colourSpace->kind != Object::Type::Name && colourSpace->kind != Object::Type::Array))
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        components = Components(*colourSpace);
        if (components == 0)
            return -1;
    }
    if (width < 0 || height < 0 || bitsPerComponent < 0)
        return -1;

    // Each factor is below 2^32 and components at most 4, so 128 bits hold
    // every product exactly.
    using Wide = unsigned __int128;
    const Wide rowBits = Wide(width) * Wide(bitsPerComponent) * Wide(components);
    const Wide total = Wide(height) * ((rowBits + 7) / 8);
    if (total > Wide(std::numeric_limits<std::int64_t>::max()))
        return -1;
    return static_cast<std::int64_t>(total);
}

std::uint64_t MissingInlineBytes(const Dictionary& imageDict, std::size_t size)
{
    if (HasInlineFilter(imageDict))
        return 0;
    std::int64_t expected = -1;
    try {
        expected = GetInlineExpectedLength(imageDict);
    } catch (const Bastra::Errors&) {
        return 0;
    }
    if (expected < 0 || static_cast<std::uint64_t>(expected) <= size
        || static_cast<std::uint64_t>(expected) - size > c_MaxInlinePadding)
        return 0;
    return static_cast<std::uint64_t>(expected) - size;
}

bool HasInlineSizeOnly(const Dictionary& imageDict)
{
    const auto number = [&](const char* shortKey, const char* longKey) {
        ConstObjectPtr value = Entry(imageDict, shortKey, longKey);
        return value && value->kind == Object::Type::Numeric;
    };
    const ConstObjectPtr mask = Entry(imageDict, "IM", "ImageMask");
    return number("W", "Width") && number("H", "Height") && (!mask || mask->kind == Object::Type::Boolean)
           && (!Entry(imageDict, "BPC", "BitsPerComponent") || !Entry(imageDict, "CS", "ColorSpace"));
}

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
