#include "ColorSpaceNames.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool IsCSName(const std::string& name, bool abbreviations)
{
    return IsCSNameDevice(name, false) || name == "CalGray" || name == "CalRGB" || name == "Lab" ||
           name == "ICCBased" || name == "Indexed" || name == "Separation" || name == "DeviceN" ||
           (abbreviations && (name == "G" || name == "RGB" || name == "CMYK" || name == "I"));
}

bool IsCSNameDevice(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceGray(name, abbreviations) || IsCSNameDeviceRGB(name, abbreviations) ||
           IsCSNameDeviceCMYK(name, abbreviations);
}

bool IsCSNameDeviceGray(const std::string& name, bool abbreviations)
{
    return name == "DeviceGray" || (abbreviations && name == "G");
}

bool IsCSNameDeviceRGB(const std::string& name, bool abbreviations)
{
    return name == "DeviceRGB" || (abbreviations && name == "RGB");
}

bool IsCSNameDeviceCMYK(const std::string& name, bool abbreviations)
{
    return name == "DeviceCMYK" || name == "CalCMYK" || (abbreviations && name == "CMYK");
}

bool IsCSNameGray(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceGray(name, abbreviations) || name == "CalGray";
}

bool IsCSNameRGB(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceRGB(name, abbreviations) || name == "CalRGB";
}

bool IsCSNameCMYK(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceCMYK(name, abbreviations);
}

bool IsCSNameIndexed(const std::string& name, bool abbreviations)
{
    return name == "Indexed" || (abbreviations && name == "I");
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
