// The raster formats an image can be exported to in memory, each tied to
// the FreeImage format that writes it.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Scoped: its TIFF, JPEG and PNG would otherwise hide the image libraries'
// own names of that spelling in this namespace.
enum class BitmapFormat : std::int32_t
{
#define FOLVEX_BITMAP_FORMAT(value, name, text) name = value,
#include "BitmapFormatTable.inc"
#undef FOLVEX_BITMAP_FORMAT
};

// The FreeImage format name of the value ("WebP" for WEBP, "JPEG-XR" for
// JXR, ...); null for a value outside 0 to 22.
const char* GetBitmapFormatName(BitmapFormat format);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
