// The working colour spaces of the document access layer and the library
// defaults a colour manager copies when it is built: settings the library's
// initialisation keeps.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Passed by value everywhere; values outside 1 to 6 reach the layer as casts
// from settings and are refused where they are used.
enum class ColorSpace : std::int32_t
{
    Gray18 = 1,   // gray, gamma 1.8
    Gray22 = 2,   // gray, gamma 2.2
    SRGB = 3,     // sRGB
    AdobeRGB = 4, // Adobe RGB (1998)
    AppleRGB = 5, // Apple RGB
    CMYK = 6      // the CMYK working profile of the data folder
};

// The working space that stands for DeviceGray, DeviceRGB and DeviceCMYK, and
// whether new colour spaces equal to one of them are written as the device
// space. Not checked here: the colour manager refuses values outside their
// colour model when it is built.
struct ColorDefaults
{
    ColorSpace gray = ColorSpace::Gray18;
    ColorSpace rgb = ColorSpace::SRGB;
    ColorSpace cmyk = ColorSpace::CMYK;
    bool matchNewToDevice = true;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
