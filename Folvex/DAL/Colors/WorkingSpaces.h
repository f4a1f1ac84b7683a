// The working colour spaces of the document access layer, the library
// defaults a colour manager copies when it is built, and where the CMYK
// working profile lives.
#pragma once

#include <cstdint>
#include <string>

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

// The CMYK working profile's path relative to the data folders,
// "ICCs/ISOcoated_v2_bas.ICC". The build copies a CMYK profile of the
// platform under this name into share/vantrelle/ beside its outputs and
// installs it into the data folder.
std::wstring CMYKProfileRelativePath();
// Its full path in the first data folder that holds it (the object layer's
// resource look-up, without asking the missing-resource handler); that
// look-up's failures pass on.
std::wstring CMYKProfilePath();
// The whole content of the profile; failures to find or read it pass on.
std::string ReadCMYKProfile();

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
