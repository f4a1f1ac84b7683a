// What an image XObject becomes before it is drawn: its Default colour
// space, its colours freed from a matte, fewer samples when it is drawn
// much smaller than its pixel size, and the opacity mask it is drawn
// through. The decisions are small functions of their own so that each can
// be checked exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <agg_trans_affine.h>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Images/MemoryObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// Whether the matrix can place an image: every entry finite and the unit
// square neither squashed onto a line or point nor so large that its area
// overflows (determinant 0 or not finite). Anything else draws nothing.
bool ImageMatrixUsable(const agg::trans_affine& ctm);

// The whole factors by which a picture of width x height pixels, drawn into
// the unit square of the matrix, is reduced; 1 x 1 leaves it as it is.
struct DownSamplingFactors
{
    std::uint32_t x = 1;
    std::uint32_t y = 1;
    bool Reduces() const { return x > 1 && y > 1; }
};

// A picture is reduced only when it is drawn at least 8/3 times smaller
// than its pixel size along both of its axes (s = picture pixels per device
// pixel, from the inverse of the picture's matrix), and then by floor(0.75
// x s), so that it keeps more pixels than the device area it covers. With
// kept 1 (samples of one bit, which hold no shades that more pixels would
// keep) a picture drawn at least twice smaller is reduced by floor(s). A
// product a hair below a whole number counts as that number (a page's
// scale of exactly 2 in floating point). The factors are taken in double
// precision and never exceed the picture's own size. An unusable matrix or
// an empty picture gives 1 x 1.
DownSamplingFactors ImageDownSamplingFactors(const agg::trans_affine& ctm, std::uint32_t width,
                                             std::uint32_t height, double kept = 0.75);

// ceil(size / factor).
std::uint32_t ReducedSize(std::uint32_t size, std::uint32_t factor);

// The Decode array of an Indexed image whose indices of `bits` are now held
// in 8 bits: the same index still maps to the same value (Dmax moves to
// Dmin + (Dmax - Dmin) x 255 / (2^bits - 1)). An empty array stays empty,
// since the default range of 8-bit indices keeps them as they are.
std::vector<double> IndexedDecodeInEightBits(const std::vector<double>& decode, std::uint8_t bits);

// Combines every mask byte with the constant alpha byte: (m x a + 255) >>
// 8, which keeps 0 and 255 where the alpha is opaque.
void ApplyAlphaToMask(std::uint8_t* mask, std::size_t length, std::uint8_t alpha);

// The arguments of image drawing for one image XObject, with the buffers
// and pins that keep them alive. Samples and mask point either into these
// buffers or into the image's (or its mask's) own stream data.
struct PreparedImage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ADP::ColorSpacePtr space;
    std::uint8_t bitsPerComponent = 0;
    const std::uint8_t* samples = nullptr;
    std::size_t length = 0;
    std::vector<double> decode;
    // Rows of maskWidth bytes, maskStride apart, 0 transparent to 255
    // opaque; null for none.
    const std::uint8_t* mask = nullptr;
    std::uint32_t maskWidth = 0;
    std::uint32_t maskHeight = 0;
    std::int32_t maskStride = 0;

    Folvex::MemoryObject sampleBuffer;
    Folvex::MemoryObject maskBuffer;
    std::unique_ptr<ADP::Memory::AutoLockPtr> stencilPin;
    std::unique_ptr<ADP::Memory::AutoLockPtr> softMaskPin;
};

// Prepares a colour image XObject (not a stencil) drawn under the matrix
// with the constant fill alpha; false when there is nothing to draw (an
// empty image, an unusable matrix). The caller pins the image.
//
// In order: DeviceGray, DeviceRGB and DeviceCMYK become the resources'
// Default spaces; the samples' length is checked; colours pre-blended with
// the soft mask's Matte are un-blended (the Decode array applied on the way
// and emptied); with downSample, an image drawn small enough is reduced to
// 8-bit samples (DownSampling, by the factors of kept 1 for samples of one
// bit that are no indices; Indexed images of 16 bits never are, their
// indices could not be kept). The mask is the image's own (stencil /Mask,
// colour-key /Mask or /SMask, reduced by its own factors, averaged), each
// byte combined with the fill alpha; an image without one gets a constant
// mask of the fill alpha's byte (clamped to 0 to 1) when it is below 255,
// else none. The graphics state's soft mask is not part of the image: it
// lies in device space and is applied to all painting.
//
// Failures: a depth other than 1, 2, 4, 8 or 16 is ERR_WRONG_PARAM carrying
// it; short samples ERR_PDF_STREAM_CORRUPTED; encoded soft-mask data
// ERR_OBJ_NOT_SUPPORTED_OPERATION; a reduced image or constant mask whose
// size overflows ERR_NOT_ENOUGH_MEMORY; failures of the colour spaces,
// un-blending, mask generation and down-sampling pass on.
bool PrepareImage(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Stream_XObject_ImagePtr& image,
                  const agg::trans_affine& ctm, double fillAlpha, bool downSample, PreparedImage& prepared);
// The same for image, the handle's object or a copy of it whose samples
// were decoded at a reduced size (ReducedJpeg.h); the masks are the
// handle's.
bool PrepareImage(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Stream_XObject_Image& image,
                  const ADP::Stream_XObject_ImagePtr& handle, const agg::trans_affine& ctm, double fillAlpha,
                  bool downSample, PreparedImage& prepared);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
