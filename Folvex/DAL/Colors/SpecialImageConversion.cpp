// Images in Indexed, Separation and DeviceN spaces: not converted yet.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ImageConversion.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void Colors::ConvertImageIndexed(const ImageConversion&) const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::uint32_t>(ADP::ColorSpace::Type::Indexed));
}

void Colors::ConvertImageSeparation(const ImageConversion&) const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::uint32_t>(ADP::ColorSpace::Type::Separation));
}

void Colors::ConvertImageDeviceN(const ImageConversion&) const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::uint32_t>(ADP::ColorSpace::Type::DeviceN));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
