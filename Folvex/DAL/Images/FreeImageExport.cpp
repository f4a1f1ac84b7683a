/*
 * Builds FreeImage bitmaps from top-down samples, encodes them to a file or to memory, and
 * resamples 8-bit buffers. Both full saves go through ImageToFI, which checks the arguments,
 * copies the rows flipped into a new bitmap and attaches a mask as alpha, and then through Encode.
 * The short saves either pass no mask or let SplitAlpha part interleaved pixels into colour and
 * mask first. Rescale skips the encoding: it copies samples in, resamples and copies them back
 * out. Failures leave as exceptions, and bitmaps are held by shared pointers, so a throw midway
 * releases them.
 */
#include "Folvex/DAL/Images/FreeImageExport.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <FreeImagePlus.h>
#include <boost/filesystem.hpp>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Images/FreeImageImport.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {

// Asked anew on each call, so a changed limit applies from the next Rescale on.
std::uint64_t MaxRescaleBytes()
{
    return COS::Filter::GetDecodedSizeLimit();
}

namespace {

// A shared pointer can be returned through the header, where fipImage is only declared, because it
// keeps the deleter chosen where the bitmap was made.
typedef std::shared_ptr<fipImage> BitmapPtr;

// Gray means one component and IsRGB means three. A space for which both answer false is refused
// by ImageToFI.
bool IsGray(DAL::ColorSpace space)
{
    return space == DAL::ColorSpace::Gray18 || space == DAL::ColorSpace::Gray22;
}

bool IsRGB(DAL::ColorSpace space)
{
    return space == DAL::ColorSpace::SRGB || space == DAL::ColorSpace::AdobeRGB || space == DAL::ColorSpace::AppleRGB;
}

// A standard bitmap, checked: the library takes sizes as int and answers an
// allocation it cannot make with an empty bitmap. Gray bitmaps get a full
// ramp as their palette (the library's own ramp steps by one whatever the
// depth, which would make 1-bit and 4-bit images near black).
BitmapPtr NewBitmap(std::uint32_t width, std::uint32_t height, unsigned bpp, bool gray)
{
    if (width > std::uint32_t(INT_MAX) || height > std::uint32_t(INT_MAX))
        FOLVEX_THROW(ERR_WRONG_PARAM, width, height);
    BitmapPtr bitmap = std::make_shared<fipImage>(FIT_BITMAP, width, height, bpp);
    if (!bitmap->isValid() || bitmap->accessPixels() == nullptr)
        throw std::bad_alloc();
    if (gray && bpp <= 8) {
        RGBQUAD* palette = bitmap->getPalette();
        // The highest index maps to 255: at 4 bits the ramp steps by 17 (0, 17, ... 255), at 1 bit
        // it is 0 and 255, and at 8 bits each index is its own value.
        const unsigned last = (1u << bpp) - 1;
        for (unsigned i = 0; i <= last; ++i) {
            const BYTE value = static_cast<BYTE>(i * 255 / last);
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = value;
            palette[i].rgbReserved = 0;
        }
    }
    return bitmap;
}

// Sub-byte mask samples as one byte each, scaled to 0..255: the library has
// no 2-bit bitmap, and its 8-bit conversion of 4-bit bitmaps keeps the raw
// indices, which as alpha would be near transparent.
std::vector<std::uint8_t> WidenMask(std::uint32_t width, std::uint32_t stride, std::uint32_t height,
                                    std::uint8_t bits, const std::uint8_t* samples)
{
    // The result has no padding, so its stride is its width, and ImageToFI passes it on as such.
    std::vector<std::uint8_t> wide(std::size_t(std::uint64_t(width) * height));
    // The depth must be 1, 2 or 4, as ImageToFI has checked. Samples of these sizes do not
    // straddle two bytes, which the single-byte read below relies on.
    const unsigned max = (1u << bits) - 1;
    for (std::uint32_t y = 0; y < height; ++y) {
        // The offset is counted in 64 bits, since row times stride can pass 32 bits in a large
        // mask.
        const std::uint8_t* row = samples + std::uint64_t(y) * stride;
        std::uint8_t* target = wide.data() + std::uint64_t(y) * width;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint64_t bit = std::uint64_t(x) * bits;
            // The first sample sits in the highest bits. With 2 bits and x = 5, the sample starts
            // at bit 10, so it is in byte 1 with a shift of 8 - 2 - 2 = 4. A value of 2 then
            // becomes 2 x 255 / 3 = 170.
            const unsigned value = (row[bit / 8] >> (8 - bits - bit % 8)) & max;
            target[x] = static_cast<std::uint8_t>(value * 255 / max);
        }
    }
    return wide;
}

// The bitmap encoded in the format, copied into a buffer of our own.
MemoryObject Encode(fipImage& bitmap, FREE_IMAGE_FORMAT format)
{
    // The library's PNM writer stores a 1-bit bitmap's bits as they are,
    // though in PBM a set bit is black: our bitmaps set it for white, so
    // they are inverted first, or the file would show the negative.
    const bool pnm = format == FIF_PBM || format == FIF_PBMRAW || format == FIF_PGM || format == FIF_PGMRAW ||
                     format == FIF_PPM || format == FIF_PPMRAW;
    // This changes the caller's bitmap in place. Both callers are done with its pixels once Encode
    // returns.
    if (pnm && bitmap.getBitsPerPixel() == 1 && !bitmap.invert())
        FOLVEX_THROW(ERR_UNKNOWN);
    // The platform's JPEG-XR encoder copies between overlapping blocks while
    // it starts, then fails on every bitmap: it is not called at all.
    if (format == FIF_JXR)
        FOLVEX_THROW(ERR_UNKNOWN);
    fipMemoryIO stream;
    // A format that cannot hold the bitmap's depth fails here too, so that refusal and an encoder
    // failure give the same error.
    if (!bitmap.saveToMemory(format, stream, 0))
        FOLVEX_THROW(ERR_UNKNOWN);
    // The bytes handed out belong to the stream and go away with it, which is why they are copied
    // before returning.
    BYTE* bytes = nullptr;
    DWORD count = 0;
    if (!stream.acquire(&bytes, &count) || (bytes == nullptr && count != 0))
        FOLVEX_THROW(ERR_UNKNOWN);
    MemoryObject result;
    result.Realloc(count, 0);
    // With an empty result the pointer may be null, and memcpy must not be given a null pointer
    // even for 0 bytes.
    if (count != 0)
        std::memcpy(result.Data(), bytes, count);
    return result;
}

// Compares the last five characters and folds only A to Z, so ".WebP" matches whatever the locale.
// The length is tested first because the unsigned subtraction below would wrap for a shorter path.
bool EndsWithWebP(const std::wstring& path)
{
    static const std::wstring suffix = L".webp";
    if (path.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const wchar_t c = path[path.size() - suffix.size() + i];
        const wchar_t lower = (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
        if (lower != suffix[i])
            return false;
    }
    return true;
}

// Replaces the bitmap's contents, turning palette indices into the RGB values the palette gives
// them.
void ConvertTo24Bits(fipImage& bitmap)
{
    if (!bitmap.convertTo24Bits())
        FOLVEX_THROW(ERR_UNKNOWN);
}

// The alpha form split into colour bytes and a mask, then saved by save.
template <typename Save>
auto SplitAlpha(std::uint32_t width, std::uint32_t stride, std::uint32_t height, DAL::ColorSpace colorSpace,
                std::uint8_t bitsPerComponent, const std::uint8_t* samples, Save save) -> decltype(save(0, 0, 0, 0))
{
    if (!IsRGB(colorSpace) || bitsPerComponent != 8)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(colorSpace), bitsPerComponent);
    // The split loop walks the pixels as one unbroken run, so rows with padding would shift every
    // row after the first. The product is taken in 64 bits, or a large width could wrap and match
    // a small stride.
    if (std::uint64_t(stride) != 4 * std::uint64_t(width))
        FOLVEX_THROW(ERR_INCONSISTENCY, stride, width);
    // What the full form would say of the split halves, before any is made.
    if (width == 0 || height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width, 3 * width, height);
    // Tested here because the loop reads the samples before the full form gets to check anything.
    if (samples == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint64_t pixels = std::uint64_t(width) * height;
    // The loop's highest index is 4 x pixels - 1, so four times the count must fit in size_t.
    if (pixels > std::numeric_limits<std::size_t>::max() / 4)
        throw std::bad_alloc();
    MemoryObject colour;
    colour.Realloc(std::size_t(pixels * 3), 0);
    MemoryObject alpha;
    alpha.Realloc(std::size_t(pixels), 0);
    for (std::uint64_t i = 0; i < pixels; ++i) {
        colour.Data()[3 * i] = samples[4 * i];
        colour.Data()[3 * i + 1] = samples[4 * i + 1];
        colour.Data()[3 * i + 2] = samples[4 * i + 2];
        alpha.Data()[i] = samples[4 * i + 3];
    }
    // 3 x width cannot wrap, since the stride check already holds 4 x width within 32 bits. The
    // two buffers live only until save returns, so save must not keep their pointers.
    return save(3 * width, colour.Data(), width, alpha.Data());
}

} // namespace

// The argument checks come before any sample is read. The colours are copied next, and the mask is
// brought to 8 bits and to the image's size before it is set as alpha.
BitmapPtr ImageToFI(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                    const DAL::ColorSpace colorSpace, const std::uint8_t bitsPerComponent,
                    const std::uint8_t* samples, const std::uint32_t maskWidth, const std::uint32_t maskStride,
                    const std::uint32_t maskHeight, const bool maskFilter, const std::uint8_t maskBitsPerComponent,
                    const std::uint8_t* const maskSamples)
{
    if (width == 0 || stride == 0 || height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width, stride, height);
    if (samples == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The pointer alone decides whether there is a mask. Sizes given without samples are refused
    // below, so a forgotten pointer is reported and does not quietly yield an opaque image. The
    // mask's depth and filter are ignored in that case.
    const bool masked = maskSamples != nullptr;
    if (masked) {
        if (bitsPerComponent != 8)
            FOLVEX_THROW(ERR_WRONG_PARAM, bitsPerComponent);
        if (maskWidth == 0 || maskStride == 0 || maskHeight == 0)
            FOLVEX_THROW(ERR_WRONG_PARAM, maskWidth, maskStride, maskHeight);
        if (maskBitsPerComponent != 1 && maskBitsPerComponent != 2 && maskBitsPerComponent != 4 &&
            maskBitsPerComponent != 8)
            FOLVEX_THROW(ERR_WRONG_PARAM, maskBitsPerComponent);
    } else {
        if (bitsPerComponent != 1 && bitsPerComponent != 4 && bitsPerComponent != 8)
            FOLVEX_THROW(ERR_WRONG_PARAM, bitsPerComponent);
        if (maskWidth != 0 || maskStride != 0 || maskHeight != 0)
            FOLVEX_THROW(ERR_WRONG_PARAM, maskWidth, maskStride, maskHeight);
    }
    const bool gray = IsGray(colorSpace);
    // The depths of a source pixel and a bitmap pixel differ only for RGB with a mask: 24 bits in,
    // 32 bits out, with the alpha byte filled in at the end.
    std::uint8_t sampleBpp = 0;
    unsigned bitmapBpp = 0;
    if (IsRGB(colorSpace)) {
        if (bitsPerComponent != 8)
            FOLVEX_THROW(ERR_WRONG_PARAM, bitsPerComponent);
        sampleBpp = 24;
        bitmapBpp = masked ? 32 : 24;
    } else if (gray) {
        sampleBpp = bitsPerComponent;
        bitmapBpp = bitsPerComponent;
    } else {
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(colorSpace));
    }
    // Rows are read pixel by pixel: a stride below the row would read past
    // the samples' last row.
    if (DAL::Helpers::CalcMinStride(width, gray ? 1 : 3, bitsPerComponent) > stride)
        FOLVEX_THROW(ERR_WRONG_PARAM, stride, width);
    // The mask is measured at its own depth: ten 2-bit samples take 20 bits and so need a stride
    // of at least 3.
    if (masked && DAL::Helpers::CalcMinStride(maskWidth, 1, maskBitsPerComponent) > maskStride)
        FOLVEX_THROW(ERR_WRONG_PARAM, maskStride, maskWidth);

    BitmapPtr bitmap = NewBitmap(width, height, bitmapBpp, gray);
    // The library keeps its rows bottom-up and pads each to a multiple of 4 bytes, so the target
    // stride must come from the bitmap: five 24-bit pixels take 15 bytes but a scan width of 16.
    CopyFlipChannelsRows(width, stride, height, sampleBpp, samples, bitmap->getScanWidth(),
                         static_cast<std::uint8_t>(bitmapBpp), bitmap->accessPixels());
    if (!masked)
        return bitmap;

    // Declared outside the branch because maskRows points into it until the mask bitmap has been
    // filled.
    std::vector<std::uint8_t> wide;
    const std::uint8_t* maskRows = maskSamples;
    std::uint32_t maskRowStride = maskStride;
    if (maskBitsPerComponent != 8) {
        wide = WidenMask(maskWidth, maskStride, maskHeight, maskBitsPerComponent, maskSamples);
        maskRows = wide.data();
        maskRowStride = maskWidth;
    }
    BitmapPtr mask = NewBitmap(maskWidth, maskHeight, 8, true);
    CopyFlipChannelsRows(maskWidth, maskRowStride, maskHeight, 8, maskRows, mask->getScanWidth(), 8,
                         mask->accessPixels());
    // A mask that already has the image's size is left as it is and goes through no filter.
    if (maskWidth != width || maskHeight != height) {
        if (!mask->rescale(width, height, maskFilter ? FILTER_BICUBIC : FILTER_BOX))
            FOLVEX_THROW(ERR_UNKNOWN);
    }
    // The alpha channel is taken from an 8-bit bitmap of the image's size, so this must follow the
    // resampling, which may change the depth.
    if (mask->getBitsPerPixel() != 8 && !mask->convertTo8Bits())
        FOLVEX_THROW(ERR_UNKNOWN);
    // A gray image with a mask passes the checks above and is refused here, as its bitmap has no
    // alpha channel to set.
    if (!bitmap->setChannel(*mask, FICC_ALPHA))
        FOLVEX_THROW(ERR_UNKNOWN);
    return bitmap;
}

void SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
               const DAL::ColorSpace colorSpace, const std::uint8_t bitsPerComponent, const std::uint8_t* samples,
               const std::uint32_t maskWidth, const std::uint32_t maskStride, const std::uint32_t maskHeight,
               const bool maskFilter, const std::uint8_t maskBitsPerComponent, const std::uint8_t* const maskSamples,
               const std::wstring& path)
{
    // The name goes to the library as a C string, which would end at an embedded null character,
    // so the format would be chosen from a shortened name.
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Spares the encoding when the path is already taken. It does not settle the matter, as
    // something may appear before the write, so the exclusive creation below still decides.
    if (Bastra::FileDirExists(path))
        FOLVEX_THROW(ERR_FILE_SAVE);
    BitmapPtr bitmap = ImageToFI(width, stride, height, colorSpace, bitsPerComponent, samples, maskWidth,
                                 maskStride, maskHeight, maskFilter, maskBitsPerComponent, maskSamples);
    if (IsGray(colorSpace) && EndsWithWebP(path))
        ConvertTo24Bits(*bitmap);
    // Goes by the name's extension alone, so a path without a known one ends in ERR_UNKNOWN and no
    // file is made.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(Bastra::ToU8Sys(path).c_str());
    if (format == FIF_UNKNOWN)
        FOLVEX_THROW(ERR_UNKNOWN);
    // Encoded first, then written to a file created exclusively: nothing
    // that exists at the path, a link included, is written through.
    const MemoryObject encoded = Encode(*bitmap, format);
    // The encoded copy is all that is needed now, so the pixels are not kept in memory during the
    // write.
    bitmap.reset();
    try {
        Bastra::FileWriteContent(path, encoded.Data(), encoded.Size());
    } catch (const Bastra::Errors& errors) {
        // Something that appeared at the path (a link too) is the existing
        // path, which is never written through; any other failure of the
        // write is the failed save. The system's record stays before it.
        boost::system::error_code ignored;
        // symlink_status looks at the link itself. A test that followed it would miss a link whose
        // target does not exist.
        const bool exists =
            boost::filesystem::symlink_status(boost::filesystem::path(Bastra::ToU8Sys(path)), ignored).type() !=
            boost::filesystem::file_not_found;
        Bastra::Errors all = errors;
        all.push_back(exists ? FOLVEX_ERROR(ERR_FILE_SAVE) : FOLVEX_ERROR(ERR_UNKNOWN));
        throw all;
    }
}

MemoryObject SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                       const DAL::ColorSpace colorSpace, const std::uint8_t bitsPerComponent,
                       const std::uint8_t* samples, const std::uint32_t maskWidth, const std::uint32_t maskStride,
                       const std::uint32_t maskHeight, const bool maskFilter,
                       const std::uint8_t maskBitsPerComponent, const std::uint8_t* const maskSamples,
                       const DAL::BitmapFormat format)
{
    BitmapPtr bitmap = ImageToFI(width, stride, height, colorSpace, bitsPerComponent, samples, maskWidth,
                                 maskStride, maskHeight, maskFilter, maskBitsPerComponent, maskSamples);
    if (IsGray(colorSpace) && format == DAL::BitmapFormat::WEBP)
        ConvertTo24Bits(*bitmap);
    // A value outside the known formats has no name, and it must be caught before the null reaches
    // the library's lookup.
    const char* name = DAL::GetBitmapFormatName(format);
    if (name == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(format));
    // A known name can still come back unknown if the library has no plugin for that format.
    const FREE_IMAGE_FORMAT library = FreeImage_GetFIFFromFormat(name);
    if (library == FIF_UNKNOWN)
        FOLVEX_THROW(ERR_UNKNOWN);
    return Encode(*bitmap, library);
}

void SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
               const DAL::ColorSpace colorSpace, const bool alpha, const std::uint8_t bitsPerComponent,
               const std::uint8_t* samples, const std::wstring& path)
{
    if (!alpha) {
        // Null samples with zero sizes mean no mask. The 1 only fills the depth parameter, which
        // is not looked at in that case.
        SaveImage(width, stride, height, colorSpace, bitsPerComponent, samples, 0, 0, 0, false, 1, nullptr, path);
        return;
    }
    // Two pixels with a stride of 8 arrive in the lambda as colours with a stride of 6 and a mask
    // with a stride of 2. Capturing by reference is enough, as the lambda runs before SplitAlpha
    // returns.
    SplitAlpha(width, stride, height, colorSpace, bitsPerComponent, samples,
               [&](std::uint32_t colourStride, const std::uint8_t* colour, std::uint32_t maskStride,
                   const std::uint8_t* mask) {
                   // The mask has the image's size, so it is not resampled and the filter flag has
                   // no effect.
                   SaveImage(width, colourStride, height, colorSpace, 8, colour, width, maskStride, height, false,
                             8, mask, path);
               });
}

MemoryObject SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                       const DAL::ColorSpace colorSpace, const bool alpha, const std::uint8_t bitsPerComponent,
                       const std::uint8_t* samples, const DAL::BitmapFormat format)
{
    if (!alpha)
        return SaveImage(width, stride, height, colorSpace, bitsPerComponent, samples, 0, 0, 0, false, 1, nullptr,
                         format);
    // SplitAlpha takes its return type from the lambda, so the encoded block comes straight
    // through, while the file form above returns nothing.
    return SplitAlpha(width, stride, height, colorSpace, bitsPerComponent, samples,
                      [&](std::uint32_t colourStride, const std::uint8_t* colour, std::uint32_t maskStride,
                          const std::uint8_t* mask) {
                          return SaveImage(width, colourStride, height, colorSpace, 8, colour, width, maskStride,
                                           height, false, 8, mask, format);
                      });
}

MemoryObject Rescale(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                     const std::uint8_t bitsPerComponent, const std::uint8_t components,
                     const std::uint8_t* const samples, const std::uint32_t newWidth, const std::uint32_t newStride,
                     const std::uint32_t newHeight, const bool interpolate)
{
    if (width == 0 || stride == 0 || height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width, stride, height);
    if (bitsPerComponent != 8)
        FOLVEX_THROW(ERR_WRONG_PARAM, bitsPerComponent);
    // These counts give 8, 24 and 32 bits a pixel, the depths the bitmap is made with below.
    if (components != 1 && components != 3 && components != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, components);
    if (samples == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (newWidth == 0 || newHeight == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, newWidth, newHeight);
    if (DAL::Helpers::CalcMinStride(width, components, 8) > stride)
        FOLVEX_THROW(ERR_WRONG_PARAM, stride, width, components, 8);
    // This also refuses a newStride of 0, which the zero check above leaves out, because even one
    // pixel needs a byte.
    if (DAL::Helpers::CalcMinStride(newWidth, components, 8) > newStride)
        FOLVEX_THROW(ERR_WRONG_PARAM, newStride, newWidth, components, 8);
    // The new size comes from a file: counted in 64 bits and bounded.
    const std::uint64_t bytes = std::uint64_t(newStride) * newHeight;
    // A stride and height of 65536 each make 2^32 bytes, which would be 0 in 32 bits and slip
    // under the limit. The test comes before any bitmap is made.
    if (bytes > MaxRescaleBytes())
        FOLVEX_THROW(ERR_WRONG_PARAM, newStride, newHeight);

    const std::uint8_t bpp = static_cast<std::uint8_t>(8 * components);
    // A single component gets the gray ramp, so that the filter works on gray values and not on
    // bare palette indices.
    BitmapPtr bitmap = NewBitmap(width, height, bpp, components == 1);
    CopyFlipChannelsRows(width, stride, height, bpp, samples, bitmap->getScanWidth(), bpp, bitmap->accessPixels());
    // The library's resampler takes the new size as int, where a larger value would turn negative.
    if (newWidth > std::uint32_t(INT_MAX) || newHeight > std::uint32_t(INT_MAX))
        FOLVEX_THROW(ERR_WRONG_PARAM, newWidth, newHeight);
    // The copy back trusts the depth and size asked for. A bitmap that came out otherwise would be
    // misread or read past its end, so it counts as a failure.
    if (!bitmap->rescale(newWidth, newHeight, interpolate ? FILTER_BICUBIC : FILTER_BOX) ||
        bitmap->getBitsPerPixel() != bpp || bitmap->getWidth() != newWidth || bitmap->getHeight() != newHeight)
        FOLVEX_THROW(ERR_UNKNOWN);
    MemoryObject result;
    result.Realloc(std::size_t(bytes), 0);
    // The second flip undoes the first, giving top-down rows and the caller's component order
    // again, now spaced by newStride and not by the library's padded scan width.
    CopyFlipChannelsRows(newWidth, bitmap->getScanWidth(), newHeight, bpp, bitmap->accessPixels(), newStride, bpp,
                         result.Data());
    return result;
}

} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
