#include "Folvex/COS/Content/ContentImageSize.h"

#include "Folvex/COS/ColorSpaceNames.h"
#include "Bastra/Errors.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

namespace {

std::uint64_t Product(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t result = 0;
    if (a == c_UnknownImageSize || b == c_UnknownImageSize || __builtin_mul_overflow(a, b, &result))
        return c_UnknownImageSize;
    return result;
}

// A non-negative integer entry, or c_UnknownImageSize.
std::uint64_t Count(const ConstObjectPtr& value)
{
    if (!value || value->kind != Object::Type::Numeric)
        return c_UnknownImageSize;
    std::int64_t number = 0;
    try {
        number = value->ToInt();
    } catch (const Bastra::Errors&) {
        return c_UnknownImageSize; // beyond 64 bits
    }
    return number < 0 ? c_UnknownImageSize : static_cast<std::uint64_t>(number);
}

// Colour components of an inline image's colour space; 0 when they depend
// on a resource or cannot be told.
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

} // namespace

std::uint64_t GetInlineImageSize(const Dictionary& dict)
{
    bool mask = false;
    if (const ConstObjectPtr flag = dict.GetAny("ImageMask", "IM", "")) {
        if (flag->kind != Object::Type::Boolean)
            return c_UnknownImageSize;
        mask = flag->ToBoolean();
    }
    const ConstObjectPtr bitsEntry = dict.GetAny("BitsPerComponent", "BPC", "");
    const std::uint64_t bits = mask && !bitsEntry ? 1 : Count(bitsEntry);
    std::uint64_t components = 1;
    if (!mask) {
        const ConstObjectPtr colorSpace = dict.GetAny("ColorSpace", "CS", "");
        components = colorSpace ? Components(*colorSpace) : 0;
        if (components == 0)
            return c_UnknownImageSize;
    }
    const std::uint64_t width = Count(dict.GetAny("Width", "W", ""));
    const std::uint64_t height = Count(dict.GetAny("Height", "H", ""));
    const std::uint64_t rowBits = Product(Product(width, components), bits);
    const std::uint64_t rowBytes =
        rowBits == c_UnknownImageSize ? c_UnknownImageSize : rowBits / 8 + (rowBits % 8 != 0);
    return Product(rowBytes, height);
}

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
