#include "ColorSpaceNames.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool IsCSName(const std::string& name, bool abbreviations)
{
    return IsCSNameDevice(name, false) || name == CS_NAME_CAL_GRAY || name == CS_NAME_CAL_RGB || name == CS_NAME_LAB ||
           name == CS_NAME_ICCBASED || name == CS_NAME_INDEXED || name == CS_NAME_SEPARATION ||
           name == CS_NAME_DEVICE_N ||
           (abbreviations && (name == CS_NAME_DEVICE_GRAY_SHORT || name == CS_NAME_DEVICE_RGB_SHORT ||
                              name == CS_NAME_DEVICE_CMYK_SHORT || name == CS_NAME_INDEXED_SHORT));
}

bool IsCSNameDevice(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceGray(name, abbreviations) || IsCSNameDeviceRGB(name, abbreviations) ||
           IsCSNameDeviceCMYK(name, abbreviations);
}

bool IsCSNameDeviceGray(const std::string& name, bool abbreviations)
{
    return name == CS_NAME_DEVICE_GRAY || (abbreviations && name == CS_NAME_DEVICE_GRAY_SHORT);
}

bool IsCSNameDeviceRGB(const std::string& name, bool abbreviations)
{
    return name == CS_NAME_DEVICE_RGB || (abbreviations && name == CS_NAME_DEVICE_RGB_SHORT);
}

bool IsCSNameDeviceCMYK(const std::string& name, bool abbreviations)
{
    return name == CS_NAME_DEVICE_CMYK || name == CS_NAME_CAL_CMYK || (abbreviations && name == CS_NAME_DEVICE_CMYK_SHORT);
}

bool IsCSNameGray(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceGray(name, abbreviations) || name == CS_NAME_CAL_GRAY;
}

bool IsCSNameRGB(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceRGB(name, abbreviations) || name == CS_NAME_CAL_RGB;
}

bool IsCSNameCMYK(const std::string& name, bool abbreviations)
{
    return IsCSNameDeviceCMYK(name, abbreviations);
}

bool IsCSNameIndexed(const std::string& name, bool abbreviations)
{
    return name == CS_NAME_INDEXED || (abbreviations && name == CS_NAME_INDEXED_SHORT);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
