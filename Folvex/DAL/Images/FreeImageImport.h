// Raster image files into PDF image XObjects, through the FreeImage library:
// the library's start and stop, the import of a file or of encoded bytes,
// and the row copier shared with the export.
//
// FreeImage's headers define TRUE, BOOL and BYTE; they are included by the
// bridge's sources only, so its bitmap class is merely declared here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/DAL/Core/Core.h"

class fipImage;

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {

// The largest bitmap an import decodes (sizes come from the file): the
// library's decoded-size limit, 1 GiB unless a caller sets another.
std::uint64_t MaxImportBytes();

// Start and stop of the image library, with its built-in plug-ins only.
// Called by the access layer's reference-counted start and stop.
void Init();
void UnInit();

// The image file or the encoded image as a new image XObject of the core's
// document: samples top-down at the minimal stride, unfiltered; a colour
// table becomes an Indexed space over DeviceRGB, other bitmaps get the
// colour manager's space for gray, sRGB or CMYK; transparency becomes an
// 8-bit DeviceGray soft mask. The document receives the lookup stream, the
// soft mask and the image, in that order, and nothing when the import fails.
//
// A missing path is ERR_FILE_OPEN, a path holding U+0000 ERR_WRONG_PARAM,
// data the library cannot read ERR_WRONG_FORMAT, and so is a bitmap whose
// header claims more than MaxImportBytes with its rows padded as the library
// pads them (checked before decoding: carrying width, height and bits per
// pixel where the library reads the header alone, the claimed bytes for the
// formats whose headers are read here: GIF, JPEG 2000, KOALA, IFF, MNG,
// WBMP, XBM, DDS, SGI and PICT, which the library decodes only in full). One
// of those whose first bytes do not give its size is ERR_WRONG_FORMAT
// carrying the format's name: a few bytes of it could claim gigabytes.
// Encoded bytes of 4 GiB or more (beyond what the library takes), a null
// pointer with a non-zero count and an empty core are ERR_WRONG_PARAM. Bitmaps are checked as FIToImage says.
ADP::Stream_XObject_ImagePtr CreateImageADP(const std::wstring& path, DAL::Core::Ptr core);
ADP::Stream_XObject_ImagePtr CreateImageADP(const std::uint8_t* const data, const std::size_t size,
                                            DAL::Core::Ptr core);

// The conversion of a loaded bitmap. Only standard bitmaps (else
// ERR_NOT_IMPLEMENTED carrying the type) of 1, 4, 8, 24 or 32 bits per pixel
// (else ERR_NOT_IMPLEMENTED carrying the depth); a bitmap whose sizes, pitch,
// colour type, transparency or colour table do not agree is
// ERR_INCONSISTENCY, and a transparent gray or palette bitmap without
// colour table ERR_NOT_IMPLEMENTED.
ADP::Stream_XObject_ImagePtr FIToImage(fipImage& bitmap, DAL::Core::Ptr core);

// Copies height rows, reversing their order: source row j goes to
// destination row height - 1 - j. Equal depths below 24 bits copy
// min(srcStride, dstStride) bytes a row; between 24 and 32 bits per pixel
// the first three bytes of each of width pixels are swapped end for end (a
// 32-bit destination keeps its fourth byte from 24 bits, 32 to 32 reverses
// all four). Any other pair is ERR_WRONG_PARAM carrying both depths. The
// caller provides height rows of each stride.
void CopyFlipChannelsRows(const std::uint32_t width, const std::uint32_t srcStride, const std::uint32_t height,
                          const std::uint8_t srcBpp, const std::uint8_t* const src, const std::uint32_t dstStride,
                          const std::uint8_t dstBpp, std::uint8_t* const dst);

} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
