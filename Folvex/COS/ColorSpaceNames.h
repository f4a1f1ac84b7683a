// Tests for colour-space family names, given as the name's bytes without the
// solidus and compared exactly. With abbreviations true the short forms that
// inline images allow (G, RGB, CMYK, I) match as well. CalCMYK counts as a
// device CMYK space everywhere; CalGray and CalRGB do not count as device
// spaces.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The family names as they stand in files, and the short forms inline images use.
constexpr char CS_NAME_DEVICE_GRAY[] = "DeviceGray";
constexpr char CS_NAME_DEVICE_RGB[] = "DeviceRGB";
constexpr char CS_NAME_DEVICE_CMYK[] = "DeviceCMYK";
constexpr char CS_NAME_CAL_GRAY[] = "CalGray";
constexpr char CS_NAME_CAL_RGB[] = "CalRGB";
constexpr char CS_NAME_CAL_CMYK[] = "CalCMYK";
constexpr char CS_NAME_LAB[] = "Lab";
constexpr char CS_NAME_ICCBASED[] = "ICCBased";
constexpr char CS_NAME_INDEXED[] = "Indexed";
constexpr char CS_NAME_PATTERN[] = "Pattern";
constexpr char CS_NAME_SEPARATION[] = "Separation";
constexpr char CS_NAME_DEVICE_N[] = "DeviceN";
constexpr char CS_NAME_DEVICE_GRAY_SHORT[] = "G";
constexpr char CS_NAME_DEVICE_RGB_SHORT[] = "RGB";
constexpr char CS_NAME_DEVICE_CMYK_SHORT[] = "CMYK";
constexpr char CS_NAME_INDEXED_SHORT[] = "I";

bool IsCSName(const std::string& name, bool abbreviations);
bool IsCSNameDevice(const std::string& name, bool abbreviations);
bool IsCSNameDeviceGray(const std::string& name, bool abbreviations);
bool IsCSNameDeviceRGB(const std::string& name, bool abbreviations);
bool IsCSNameDeviceCMYK(const std::string& name, bool abbreviations);
bool IsCSNameGray(const std::string& name, bool abbreviations);
bool IsCSNameRGB(const std::string& name, bool abbreviations);
bool IsCSNameCMYK(const std::string& name, bool abbreviations);
bool IsCSNameIndexed(const std::string& name, bool abbreviations);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
