// Colour-space questions the access layer shares: the space that stands for
// a device space on a page (the Default entries), the family tests, the
// nearest of the layer's six working spaces and their colour models, and
// whether two paint modes with their colours are the same.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/DAL/Core/ColorSettings.h"
#include "Folvex/DAL/Core/FillMode.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The colour component count of a typed colour space (1, 3 or 4, N of an ICC
// profile stream, the colorant count of DeviceN); Colors::GetCompNum gives
// it on. A Pattern space is ERR_WRONG_PARAM, a family outside the table
// ERR_INCONSISTENCY carrying it, more than 255 colorants ERR_PDF_STRUCTURE.
std::uint8_t ColorSpaceComponents(const ADP::ColorSpacePtr space);

class Core;

enum class ColorModel : std::int32_t
{
    Gray = 20,
    RGB = 30,
    CMYK = 40
};

// The space that paints DeviceGray (RGB, CMYK) on a page: the resources'
// DefaultGray colour space if it qualifies, else the catalog's DefaultGray
// if that does, else a new direct DeviceGray space stored nowhere. A
// candidate qualifies when its family is none of Lab, Indexed and Pattern
// and it has 1 (3, 4) components. The resources handle may be empty.
// Failures to load or count a candidate pass on.
ADP::ColorSpacePtr GetDeviceGrayCS(ADP::Dictionary_ResourcePtr resources, Core& core);
ADP::ColorSpacePtr GetDeviceRGBCS(ADP::Dictionary_ResourcePtr resources, Core& core);
ADP::ColorSpacePtr GetDeviceCMYKCS(ADP::Dictionary_ResourcePtr resources, Core& core);

// DeviceGray, DeviceRGB or DeviceCMYK; an empty handle is ERR_WRONG_PARAM.
bool IsDeviceColorSpace(ADP::ColorSpacePtr space);
// Indexed, Pattern, Separation or DeviceN; an empty handle is
// ERR_WRONG_PARAM.
bool IsSpecialColorSpace(const ADP::ColorSpacePtr space);

// The nearest working space, by family only. A device family gives the
// library default of its model and true; CalGray gives Gray18, the other
// CIE-based families, Separation and DeviceN give sRGB, all with false; an
// Indexed space answers as its base. Pattern is
// ERR_OBJ_NOT_SUPPORTED_OPERATION (match unchanged); an empty handle, an
// Indexed space without base and a family the layer does not know are
// ERR_WRONG_PARAM (the last carrying the family code); a chain of Indexed
// bases that loops or nests deeper than ADP::MaxTreeDepth is
// ERR_PDF_STRUCTURE.
bool GetBestCSMatch(ADP::ColorSpacePtr space, ColorSpace& match);

// The model of a working space; a value outside 1 to 6 is ERR_INCONSISTENCY
// carrying it.
ColorModel GetColorModel(const ColorSpace space);

// True when both modes are off (colours not looked at), or both are on and
// equal and the colours have the same length and equal components, compared
// exactly (NaN equals nothing). For fill modes, off is FillMode::None.
bool IsEqualModeAndColor(bool mode1, const std::vector<double>& color1, bool mode2,
                         const std::vector<double>& color2);
bool IsEqualModeAndColor(FillMode mode1, const std::vector<double>& color1, FillMode mode2,
                         const std::vector<double>& color2);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
