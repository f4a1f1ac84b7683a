// The samples of an image as the file stores them, read as 8-bit pixels of a
// target format, converted lazily by the document's colour manager.
//
// ImagePixelFormat is the read-only view of the packed samples. ImageCache
// hands out the address of one converted pixel at a time (the sample itself
// where the conversion would be a copy of bytes); on a miss it
// converts the whole block of rows (or of columns, for images turned by
// about a quarter turn, whose device scanlines run down an image column)
// holding it, and keeps the two blocks it filled last. Instead it can
// convert the whole image once into a holder the caller keeps, so that the
// repeated tiles of a pattern convert an image once; the holder carries a
// key naming what it holds, and a cache whose image has another key
// converts anew rather than reading another image's pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <agg_rendering_buffer.h>
#include <boost/scoped_array.hpp>
#include <boost/shared_array.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Rendering/AGG/PixelFormats.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// Packed samples: rows of width x components x bits bits, each on whole
// bytes, seen through a row accessor that outlives the view. A template
// over a blender, which plays no part (nothing is blended into it), and a
// row accessor, with the one instance ImagePixelFormat<>.
template <class Blender = AGG::blender_gray, class RowAccessor = agg::rendering_buffer>
class ImagePixelFormat
{
public:
    typedef Blender blender_type;
    typedef RowAccessor rbuf_type;

    ImagePixelFormat(const RowAccessor& rows, int components, int bits)
        : m_Rows(&rows), m_Components(components), m_Bits(bits)
    {
    }
    unsigned width() const { return m_Rows->width(); }
    unsigned height() const { return m_Rows->height(); }
    int stride() const { return m_Rows->stride(); }
    const std::uint8_t* row_ptr(int y) const { return m_Rows->row_ptr(y); }
    int componentCount() const { return m_Components; }
    int bitsPerComponent() const { return m_Bits; }

    const RowAccessor* rowAccessor() const { return m_Rows; }

private:
    const RowAccessor* m_Rows;
    int m_Components;
    int m_Bits;
};

// Where a whole-image conversion is kept from one cache to the next, and
// the key of the image it holds.
struct WholeImageHolder
{
    std::unique_ptr<std::uint8_t[]>* bytes = nullptr;
    std::string* key = nullptr;
};

// Converted pixels of the target pixel format's size (colour bytes of the
// target space, then an alpha byte when the target has one) from the rows
// of the source format: the packed samples of an image (ImagePixelFormat),
// or the pixels of a buffer of one of the renderer's formats (8 bits a
// component, with alpha where the format has it).
template <class TargetFormat, class SourceFormat = ImagePixelFormat<>>
class ImageCache
{
public:
    typedef TargetFormat target_format_type;
    typedef SourceFormat source_format_type;
    enum
    {
        pixel_size = TargetFormat::pix_width
    };
    static constexpr unsigned PixelSize = pixel_size;

    // The source rows come from the format; sourceBits is the depth of
    // each source sample. Conversion errors and allocation failures pass
    // out of At. A whole-image holder with bytes and key is used instead of
    // blocks; wholeKey names this image in it. Sizes that do not fit the
    // converter's row strides or the address space are refused here with
    // ERR_NOT_ENOUGH_MEMORY.
    ImageCache(const SourceFormat& source, std::uint32_t width, std::uint32_t height, std::uint8_t sourceBits,
               ADP::ColorSpacePtr sourceSpace, ColorSpace targetSpace, const std::vector<double>& decode,
               const Colors& colors, bool rowBlocks, std::uint32_t blockSize, WholeImageHolder whole,
               std::string wholeKey, bool sourceAlpha, bool targetAlpha)
        : m_Source(&source), m_SourceBits(sourceBits), m_SourceSpace(sourceSpace), m_TargetSpace(targetSpace),
          m_Decode(decode), m_Colors(&colors), m_Width(width), m_Height(height), m_RowBlocks(rowBlocks),
          m_BlockSize(blockSize == 0 ? 1 : blockSize), m_Whole(whole), m_WholeKey(std::move(wholeKey)),
          m_SourceAlpha(sourceAlpha), m_TargetAlpha(targetAlpha)
    {
        const std::uint64_t row = std::uint64_t(width) * PixelSize;
        const std::uint64_t column = std::uint64_t(std::min(m_BlockSize, width)) * PixelSize;
        const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int32_t>::max());
        std::uint64_t bytes = 0;
        const std::uint64_t rows = m_Whole.bytes != nullptr ? height : std::min(m_BlockSize, height);
        if (row > limit || column > limit ||
            __builtin_mul_overflow(m_RowBlocks || m_Whole.bytes != nullptr ? row : column,
                                   m_RowBlocks || m_Whole.bytes != nullptr ? rows : std::uint64_t(height), &bytes) ||
            bytes > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max()))
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(row));
        m_Direct = ConvertsByCopy();
    }
    // The same with the depth of the target's samples and a plain holder
    // of the whole image (wholeImage): the holder's buffer, once it has
    // one, is taken for this image's pixels, with no key to tell another
    // image's apart, so it must be emptied before a cache of another image
    // is given it. The cache converts into it only when it is empty, hands
    // the buffer over only once converted, and never empties it.
    ImageCache(const SourceFormat& source, unsigned width, unsigned height, unsigned char sourceBits,
               unsigned char targetBits, ADP::ColorSpacePtr sourceSpace, ColorSpace targetSpace,
               const std::vector<double>& decode, Colors& colors, bool rowBlocks, unsigned long blockSize,
               bool wholeImage, boost::scoped_array<unsigned char>& holder, bool sourceAlpha, bool targetAlpha)
        : ImageCache(source, width, height, sourceBits, sourceSpace, targetSpace, decode, colors, rowBlocks,
                     static_cast<std::uint32_t>(blockSize), WholeImageHolder(), std::string(), sourceAlpha,
                     targetAlpha)
    {
        m_TargetBits = targetBits;
        m_Direct = ConvertsByCopy();
        if (wholeImage)
        {
            std::uint64_t bytes = 0;
            if (__builtin_mul_overflow(std::uint64_t(width) * PixelSize, std::uint64_t(height), &bytes) ||
                bytes > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max()))
                FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(width));
            m_Scoped = &holder;
            m_Direct = false;
        }
    }
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The first byte of converted pixel (x, y). Outside the image along the
    // blocks' key (rows for row blocks, columns for column blocks) the
    // address of PixelSize zero bytes; the other coordinate must lie inside.
    std::uint8_t* At(int x, int y) const
    {
        if (m_Direct)
        {
            if (x < 0 || y < 0 || std::uint32_t(x) >= m_Width || std::uint32_t(y) >= m_Height)
                return m_Outside;
            return const_cast<std::uint8_t*>(m_Source->row_ptr(y)) + std::size_t(x) * PixelSize;
        }
        if (m_Whole.bytes != nullptr || m_Scoped != nullptr)
            return WholeImage() + (std::size_t(y) * m_Width + std::size_t(x)) * PixelSize;
        const int k = m_RowBlocks ? y : x;
        const Block* block = BlockOf(k);
        if (block == nullptr)
            return m_Outside;
        return PixelIn(*block, x, y);
    }

    // The converted pixels around (x, y), which must lie inside the image:
    // the block holding it (its rows for row blocks, its columns for column
    // blocks, every pixel of a whole-image conversion), valid until the
    // next call that converts a block.
    struct Window
    {
        const std::uint8_t* origin = nullptr; // pixel (x0, y0)
        std::ptrdiff_t stride = 0;            // bytes from a row to the next
        int x0 = 0, y0 = 0;
        int x1 = -1, y1 = -1; // the last column and row, inclusive

        bool Holds(int x, int y, int columns, int rows) const
        {
            return x >= x0 && y >= y0 && x + columns - 1 <= x1 && y + rows - 1 <= y1;
        }
        const std::uint8_t* Pixel(int x, int y) const
        {
            return origin + std::ptrdiff_t(y - y0) * stride + std::ptrdiff_t(x - x0) * std::ptrdiff_t(PixelSize);
        }
    };
    Window WindowAt(int x, int y) const
    {
        Window window;
        const std::ptrdiff_t row = std::ptrdiff_t(m_Width) * PixelSize;
        if (m_Direct)
        {
            window.origin = m_Source->row_ptr(0);
            window.stride = m_Source->stride();
            window.x1 = int(m_Width) - 1;
            window.y1 = int(m_Height) - 1;
            return window;
        }
        if (m_Whole.bytes != nullptr || m_Scoped != nullptr)
        {
            window.origin = WholeImage();
            window.stride = row;
            window.x1 = int(m_Width) - 1;
            window.y1 = int(m_Height) - 1;
            return window;
        }
        const Block& block = *BlockOf(m_RowBlocks ? y : x);
        window.origin = block.bytes.data();
        if (m_RowBlocks)
        {
            window.stride = row;
            window.y0 = block.first;
            window.x1 = int(m_Width) - 1;
            window.y1 = block.last;
        }
        else
        {
            window.stride = std::ptrdiff_t(block.last - block.first + 1) * PixelSize;
            window.x0 = block.first;
            window.x1 = block.last;
            window.y1 = int(m_Height) - 1;
        }
        return window;
    }

    // Conversions made so far (blocks or the whole image), for checks.
    unsigned conversions() const { return m_Conversions; }
    // Whether the samples are read as they are: bytes of a device space
    // whose profile is the target's, without Decode array or alpha, which
    // the conversion would only copy.
    bool direct() const { return m_Direct; }

private:
    struct Block
    {
        std::vector<std::uint8_t> bytes;
        int first = 0;
        int last = -1;
    };

    bool ConvertsByCopy() const
    {
        if (m_SourceBits != 8 || m_TargetBits != 8 || !m_Decode.empty() || m_SourceAlpha || m_TargetAlpha ||
            m_SourceSpace.IsEmpty())
            return false;
        try
        {
            const ADP::ColorSpace::Type family = m_SourceSpace->Family;
            if (family != ADP::ColorSpace::Type::DeviceGray && family != ADP::ColorSpace::Type::DeviceRGB &&
                family != ADP::ColorSpace::Type::DeviceCMYK)
                return false;
            return Colors::GetCompNum(m_SourceSpace) == PixelSize &&
                   m_Colors->GetProfile(m_SourceSpace) == m_Colors->GetProfile(m_TargetSpace);
        }
        catch (const Bastra::Errors&)
        {
            // The conversion then reports what is wrong.
            return false;
        }
    }

    // The block holding row (or column) k, converted on a miss; null for k
    // outside the image. Kept small enough to be inlined into every
    // sampled pixel: the conversion itself is out of line.
    const Block* BlockOf(int k) const
    {
        if (m_Current && m_Current->first <= k && k <= m_Current->last)
            return m_Current.get();
        if (m_Previous && m_Previous->first <= k && k <= m_Previous->last)
            return m_Previous.get();
        const std::uint32_t extent = m_RowBlocks ? m_Height : m_Width;
        if (k < 0 || std::uint32_t(k) >= extent)
            return nullptr;
        return Fill(std::uint32_t(k), extent);
    }

    std::uint8_t* PixelIn(const Block& block, int x, int y) const
    {
        if (m_RowBlocks)
            return const_cast<std::uint8_t*>(block.bytes.data()) +
                   (std::size_t(y - block.first) * m_Width + std::size_t(x)) * PixelSize;
        const std::size_t count = std::size_t(block.last - block.first + 1);
        return const_cast<std::uint8_t*>(block.bytes.data()) +
               (std::size_t(y) * count + std::size_t(x - block.first)) * PixelSize;
    }

    __attribute__((noinline)) const Block* Fill(std::uint32_t k, std::uint32_t extent) const
    {
        // The block filled earlier is recycled; the one filled last stays.
        std::swap(m_Current, m_Previous);
        const std::uint32_t start = k - k % m_BlockSize;
        const std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(start) + m_BlockSize, extent));
        const std::uint32_t count = end - start;
        const std::uint32_t other = m_RowBlocks ? m_Width : m_Height;
        const std::size_t size = std::size_t(count) * other * PixelSize;
        if (!m_Current || m_Current->bytes.size() != size)
        {
            m_Current.reset();
            m_Current = std::make_shared<Block>();
            m_Current->bytes.assign(size, 0);
        }
        m_Current->first = int(start);
        m_Current->last = int(end - 1);
        // Rows are named by their index from row 0; columns likewise, so
        // that a block of sub-byte samples needs no byte-aligned start.
        if (m_RowBlocks)
            Convert(0, m_Width, start, count, std::int32_t(m_Width * PixelSize), m_Current->bytes.data(), size);
        else
            Convert(start, count, 0, m_Height, std::int32_t(count * PixelSize), m_Current->bytes.data(), size);
        return m_Current.get();
    }

    std::uint8_t* WholeImage() const
    {
        if (m_Scoped != nullptr)
            return ScopedWholeImage();
        if (m_WholeBytes != nullptr && m_Whole.bytes->get() == m_WholeBytes)
            return m_WholeBytes;
        return m_WholeBytes = FindWholeImage();
    }

    // Found (or converted) once per cache, not for every sampled pixel,
    // where comparing the key cost more than the drawing. Nothing else
    // fills the holder while a cache draws; one that did would free these
    // bytes, which the check above sees.
    __attribute__((noinline)) std::uint8_t* FindWholeImage() const
    {
        std::unique_ptr<std::uint8_t[]>& held = *m_Whole.bytes;
        if (held && *m_Whole.key == m_WholeKey)
            return held.get();
        const std::size_t size = std::size_t(m_Width) * m_Height * PixelSize;
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        Convert(0, m_Width, 0, m_Height, std::int32_t(m_Width * PixelSize), bytes.get(), size);
        // Handed over only once converted: a failure leaves the holder as
        // it was.
        held = std::move(bytes);
        *m_Whole.key = m_WholeKey;
        return held.get();
    }

    std::uint8_t* ScopedWholeImage() const
    {
        if (!*m_Scoped)
        {
            const std::size_t size = std::size_t(m_Width) * m_Height * PixelSize;
            boost::scoped_array<unsigned char> bytes(new unsigned char[size]);
            Convert(0, m_Width, 0, m_Height, std::int32_t(m_Width * PixelSize), bytes.get(), size);
            m_Scoped->swap(bytes);
        }
        return m_Scoped->get();
    }

    void Convert(std::uint32_t x0, std::uint32_t cx, std::uint32_t y0, std::uint32_t cy, std::int32_t targetStride,
                 std::uint8_t* target, std::size_t size) const
    {
        m_Colors->ConvertImage(m_Width, m_Height, x0, cx, y0, cy, m_SourceSpace, m_SourceAlpha, m_Decode, m_SourceBits,
                               m_Source->stride(), m_Source->row_ptr(0), m_TargetSpace, m_TargetAlpha, m_TargetBits,
                               targetStride, target, size, ADP::FunctionPtr(), ADP::FunctionPtr(), m_Table);
        ++m_Conversions;
    }

    const SourceFormat* m_Source;
    std::uint8_t m_SourceBits;
    std::uint8_t m_TargetBits = 8;
    boost::scoped_array<unsigned char>* m_Scoped = nullptr;
    ADP::ColorSpacePtr m_SourceSpace;
    ColorSpace m_TargetSpace;
    std::vector<double> m_Decode;
    const Colors* m_Colors;
    std::uint32_t m_Width;
    std::uint32_t m_Height;
    bool m_RowBlocks;
    std::uint32_t m_BlockSize;
    WholeImageHolder m_Whole;
    std::string m_WholeKey;
    bool m_SourceAlpha;
    bool m_TargetAlpha;
    mutable boost::shared_array<std::uint8_t> m_Table;
    mutable std::shared_ptr<Block> m_Current;
    mutable std::shared_ptr<Block> m_Previous;
    mutable std::uint8_t* m_WholeBytes = nullptr;
    bool m_Direct = false;
    mutable std::uint8_t m_Outside[PixelSize + 1] = {};
    mutable unsigned m_Conversions = 0;
};

// The colour-only target format of the images drawn for a colour type
// (targets with alpha take their opacity from coverage, mask and clip).
template <class Color>
struct ImageTargetFormat;
template <>
struct ImageTargetFormat<agg::gray8>
{
    typedef AGG::pixfmt_alpha_blend_gray type;
};
template <>
struct ImageTargetFormat<agg::rgba8>
{
    typedef AGG::pixfmt_alpha_blend_rgb type;
};
template <>
struct ImageTargetFormat<AGG::cmyka8>
{
    typedef AGG::pixfmt_alpha_blend_cmyk type;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
