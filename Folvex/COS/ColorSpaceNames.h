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
