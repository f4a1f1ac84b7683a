// Helpers of the JBIG2 tests: bitmaps, and streams of the region kinds our
// encoder does not make (generic regions of every template and MMR, text
// regions over symbol dictionaries, refinement regions, halftone regions
// over pattern dictionaries), coded here as T.88 describes them so that the
// decoder and outside readers can be given each kind.
//
// No installed tool writes JBIG2 (Ghostscript, poppler and MuPDF only read
// it) and no Debian package ships JBIG2 samples, so the tests make their
// own streams and let poppler's independent decoder judge them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "Folvex/COS/Filter/FaxCodec.h"
#include "Folvex/COS/Filter/FaxTesting.h"
#include "Folvex/COS/Filter/Jbig2Encoder.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Jbig2Testing {

// A packed bitmap, 1 = black, padding bits 0.
struct Bitmap
{
    Bitmap() = default;
    Bitmap(std::uint32_t width, std::uint32_t height)
        : width(width), height(height), rows(FaxTesting::RowBytes(width) * height, '\0')
    {
    }
    Bitmap(std::uint32_t width, std::uint32_t height, const std::string& rows)
        : width(width), height(height), rows(rows)
    {
    }

    std::size_t RowBytes() const { return FaxTesting::RowBytes(width); }
    const std::uint8_t* Row(std::uint32_t y) const
    {
        return reinterpret_cast<const std::uint8_t*>(rows.data()) + y * RowBytes();
    }
    // Pixels outside the bitmap are white.
    int Get(long x, long y) const
    {
        if (x < 0 || y < 0 || x >= long(width) || y >= long(height))
            return 0;
        return (std::uint8_t(rows[std::size_t(y) * RowBytes() + std::size_t(x) / 8]) >> (7 - x % 8)) & 1;
    }
    void Set(long x, long y, int value)
    {
        if (x < 0 || y < 0 || x >= long(width) || y >= long(height))
            return;
        char& byte = rows[std::size_t(y) * RowBytes() + std::size_t(x) / 8];
        const char bit = char(0x80 >> (x % 8));
        byte = value ? char(byte | bit) : char(byte & ~bit);
    }
    // Draws other with its top-left corner at (x, y): OR, or replacing.
    void Draw(const Bitmap& other, long x, long y, bool replace = false)
    {
        for (std::uint32_t j = 0; j < other.height; ++j)
            for (std::uint32_t i = 0; i < other.width; ++i)
                if (replace || other.Get(i, j))
                    Set(x + long(i), y + long(j), other.Get(i, j));
    }
    Bitmap Crop(long x, long y, std::uint32_t w, std::uint32_t h) const
    {
        Bitmap part(w, h);
        for (std::uint32_t j = 0; j < h; ++j)
            for (std::uint32_t i = 0; i < w; ++i)
                part.Set(i, j, Get(x + long(i), y + long(j)));
        return part;
    }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string rows;
};

inline Bitmap Random(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
{
    return Bitmap(width, height, FaxTesting::MakeBitmap(width, height, seed));
}

// An integer coder (the IAx procedures): values, or out-of-band.
class IntegerCoder
{
public:
    void Encode(Jbig2::MQEncoder& encoder, std::int64_t value)
    {
        Code(encoder, value < 0, std::uint64_t(value < 0 ? -value : value));
    }
    void EncodeOutOfBand(Jbig2::MQEncoder& encoder) { Code(encoder, true, 0); }

private:
    void Bit(Jbig2::MQEncoder& encoder, int bit)
    {
        encoder.Encode(bit, contexts[previous]);
        previous = previous < 256 ? (previous << 1 | unsigned(bit)) : (((previous << 1) | unsigned(bit)) & 511) | 256;
    }
    void Code(Jbig2::MQEncoder& encoder, bool sign, std::uint64_t magnitude)
    {
        struct Range
        {
            std::uint64_t base;
            int ones;
            int bits;
        };
        static const Range ranges[] = {{0, 0, 2}, {4, 1, 4}, {20, 2, 6}, {84, 3, 8}, {340, 4, 12}, {4436, 5, 32}};
        previous = 1;
        Bit(encoder, sign ? 1 : 0);
        const Range* range = &ranges[0];
        for (const Range& candidate : ranges)
            if (magnitude >= candidate.base)
                range = &candidate;
        for (int i = 0; i < range->ones; ++i)
            Bit(encoder, 1);
        if (range->ones < 5)
            Bit(encoder, 0);
        const std::uint64_t value = magnitude - range->base;
        for (int i = range->bits - 1; i >= 0; --i)
            Bit(encoder, int(value >> i & 1));
    }

    Jbig2::MQContexts contexts = Jbig2::MQContexts(512);
    unsigned previous = 1;
};

// The symbol id coder (the IAID procedure) for ids of `length` bits.
class IdCoder
{
public:
    explicit IdCoder(int length) : length(length), contexts(std::size_t(2) << length) {}
    void Encode(Jbig2::MQEncoder& encoder, std::uint32_t id)
    {
        unsigned previous = 1;
        for (int i = length - 1; i >= 0; --i) {
            const int bit = int(id >> i & 1);
            encoder.Encode(bit, contexts[previous]);
            previous = previous << 1 | unsigned(bit);
        }
    }

private:
    int length;
    Jbig2::MQContexts contexts;
};

// Group 4 data of a bitmap, ending with the end-of-block code.
inline std::string Mmr(const Bitmap& bitmap)
{
    Fax::MemoryOutput output(bitmap.rows.size() + 16);
    Fax::G4Encoder encoder(output, std::int32_t(bitmap.width), 4096);
    encoder.Write(reinterpret_cast<const std::uint8_t*>(bitmap.rows.data()), bitmap.rows.size());
    encoder.Flush();
    return std::string(reinterpret_cast<const char*>(output.Buffer()), output.Count());
}

inline std::string Segment(std::uint32_t number, int type, std::uint32_t page,
                           const std::vector<std::uint32_t>& referredTo, const std::string& data)
{
    return Jbig2::SegmentHeader(number, type, page, referredTo, std::uint32_t(data.size())) + data;
}

inline std::string PageInformationSegment(std::uint32_t number, std::uint32_t width, std::uint32_t height)
{
    return Segment(number, Jbig2::PageInformationSegment, 1, {},
                   Jbig2::PageInformation(width, height, 0, 0, 0));
}

struct GenericOptions
{
    int templateNumber = 0;
    bool typicalPrediction = false;
    bool mmr = false;
};

// An immediate generic region placed at (x, y) with the OR operator.
inline std::string GenericRegion(std::uint32_t number, const Bitmap& bitmap, std::uint32_t x, std::uint32_t y,
                                 const GenericOptions& options)
{
    std::string data = Jbig2::RegionInformation(bitmap.width, bitmap.height, x, y, 0);
    if (options.mmr) {
        data += '\x01';
        data += Mmr(bitmap);
    } else {
        Jbig2::MQEncoder encoder;
        Jbig2::MQContexts contexts(Jbig2::GenericContextCount(options.templateNumber));
        Jbig2::GenericRegionCoder coder(bitmap.width, options.templateNumber, options.typicalPrediction);
        for (std::uint32_t row = 0; row < bitmap.height; ++row)
            coder.EncodeRow(bitmap.Row(row), encoder, contexts);
        encoder.Flush();
        data += Jbig2::GenericRegionCoder::RegionFlags(options.templateNumber, options.typicalPrediction);
        data += encoder.Bytes();
    }
    return Segment(number, Jbig2::ImmediateGenericRegionSegment, 1, {}, data);
}

// A symbol dictionary exporting every symbol, generic-coded with template
// 0, in height classes of rising height. ids receives each symbol's id.
inline std::string SymbolDictionary(std::uint32_t number, std::uint32_t page, const std::vector<Bitmap>& symbols,
                                    std::vector<std::uint32_t>& ids)
{
    std::vector<std::size_t> order(symbols.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return symbols[a].height < symbols[b].height; });
    ids.assign(symbols.size(), 0);
    Jbig2::MQEncoder encoder;
    IntegerCoder heights, widths, exports;
    Jbig2::MQContexts contexts(Jbig2::GenericContextCount(0));
    std::uint32_t classHeight = 0;
    for (std::size_t k = 0; k < order.size();) {
        const std::uint32_t height = symbols[order[k]].height;
        heights.Encode(encoder, std::int64_t(height) - classHeight);
        classHeight = height;
        std::uint32_t width = 0;
        for (; k < order.size() && symbols[order[k]].height == height; ++k) {
            const Bitmap& symbol = symbols[order[k]];
            ids[order[k]] = std::uint32_t(k);
            widths.Encode(encoder, std::int64_t(symbol.width) - width);
            width = symbol.width;
            Jbig2::GenericRegionCoder coder(symbol.width, 0, false);
            for (std::uint32_t row = 0; row < symbol.height; ++row)
                coder.EncodeRow(symbol.Row(row), encoder, contexts);
        }
        widths.EncodeOutOfBand(encoder);
    }
    // None of the (no) input symbols, then all new ones, are exported.
    exports.Encode(encoder, 0);
    exports.Encode(encoder, std::int64_t(symbols.size()));
    encoder.Flush();

    std::string data;
    Jbig2::PutNumber(data, 0, 2);  // arithmetic, no refinement, template 0
    data += Jbig2::GenericRegionCoder::AdaptivePixels(0);
    Jbig2::PutNumber(data, std::uint32_t(symbols.size()), 4);
    Jbig2::PutNumber(data, std::uint32_t(symbols.size()), 4);
    data += encoder.Bytes();
    return Segment(number, Jbig2::SymbolDictionarySegment, page, {}, data);
}

struct Instance
{
    std::uint32_t id;
    long x;  // of the symbol's top-left corner, in the region
    long y;
};

// An immediate text region of the symbols of one dictionary, one strip per
// distinct top row, symbols placed by their top-left corners with OR.
inline std::string TextRegion(std::uint32_t number, std::uint32_t dictionary, const std::vector<std::uint32_t>& widths,
                              std::vector<Instance> instances, std::uint32_t width, std::uint32_t height,
                              std::uint32_t x, std::uint32_t y)
{
    int codeLength = 0;
    while ((std::size_t(1) << codeLength) < widths.size())
        ++codeLength;
    std::stable_sort(instances.begin(), instances.end(), [](const Instance& a, const Instance& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    Jbig2::MQEncoder encoder;
    IntegerCoder stripDelta, firstS, deltaS;
    IdCoder ids(codeLength);
    stripDelta.Encode(encoder, 0);  // the strip position starts at 0
    long stripT = 0, firstX = 0;
    for (std::size_t i = 0; i < instances.size();) {
        const long top = instances[i].y;
        stripDelta.Encode(encoder, top - stripT);
        stripT = top;
        firstS.Encode(encoder, instances[i].x - firstX);
        firstX = instances[i].x;
        long currentS = instances[i].x;
        ids.Encode(encoder, instances[i].id);
        currentS += long(widths[instances[i].id]) - 1;
        for (++i; i < instances.size() && instances[i].y == top; ++i) {
            deltaS.Encode(encoder, instances[i].x - currentS);
            currentS = instances[i].x;
            ids.Encode(encoder, instances[i].id);
            currentS += long(widths[instances[i].id]) - 1;
        }
        deltaS.EncodeOutOfBand(encoder);
    }
    encoder.Flush();

    std::string data = Jbig2::RegionInformation(width, height, x, y, 0);
    Jbig2::PutNumber(data, 0x0010, 2);  // arithmetic, one strip, reference corner top left, OR
    Jbig2::PutNumber(data, std::uint32_t(instances.size()), 4);
    data += encoder.Bytes();
    return Segment(number, Jbig2::ImmediateTextRegionSegment, 1, {dictionary}, data);
}

// The refinement context of a pixel of the target over the reference at
// the same place, with the nominal adaptive pixels (-1, -1) of template 0.
inline std::uint32_t RefinementContext(int templateNumber, const Bitmap& target, const Bitmap& reference, long x,
                                       long y)
{
    const Bitmap& t = target;
    const Bitmap& r = reference;
    if (templateNumber == 0)
        return std::uint32_t(t.Get(x - 1, y) | t.Get(x + 1, y - 1) << 1 | t.Get(x, y - 1) << 2 |
                             t.Get(x - 1, y - 1) << 3 | r.Get(x + 1, y + 1) << 4 | r.Get(x, y + 1) << 5 |
                             r.Get(x - 1, y + 1) << 6 | r.Get(x + 1, y) << 7 | r.Get(x, y) << 8 |
                             r.Get(x - 1, y) << 9 | r.Get(x + 1, y - 1) << 10 | r.Get(x, y - 1) << 11 |
                             r.Get(x - 1, y - 1) << 12);
    return std::uint32_t(t.Get(x - 1, y) | t.Get(x + 1, y - 1) << 1 | t.Get(x, y - 1) << 2 |
                         t.Get(x - 1, y - 1) << 3 | r.Get(x + 1, y + 1) << 4 | r.Get(x, y + 1) << 5 |
                         r.Get(x + 1, y) << 6 | r.Get(x, y) << 7 | r.Get(x - 1, y) << 8 | r.Get(x, y - 1) << 9);
}

// An immediate refinement region at (x, y) that refines what the page holds
// there (reference) into target, replacing it.
inline std::string RefinementRegion(std::uint32_t number, const Bitmap& reference, const Bitmap& target,
                                    std::uint32_t x, std::uint32_t y, int templateNumber)
{
    Jbig2::MQEncoder encoder;
    Jbig2::MQContexts contexts(std::size_t(1) << (templateNumber == 0 ? 13 : 10));
    for (std::uint32_t j = 0; j < target.height; ++j)
        for (std::uint32_t i = 0; i < target.width; ++i)
            encoder.Encode(target.Get(i, j), contexts[RefinementContext(templateNumber, target, reference, i, j)]);
    encoder.Flush();
    std::string data = Jbig2::RegionInformation(target.width, target.height, x, y, 4);
    data += char(templateNumber);
    if (templateNumber == 0)
        data += std::string("\xFF\xFF\xFF\xFF", 4);
    data += encoder.Bytes();
    return Segment(number, Jbig2::ImmediateRefinementRegionSegment, 1, {}, data);
}

// A pattern dictionary of square patterns of one size, MMR coded.
inline std::string PatternDictionary(std::uint32_t number, const std::vector<Bitmap>& patterns)
{
    const std::uint32_t size = patterns.front().width;
    Bitmap collective(size * std::uint32_t(patterns.size()), size);
    for (std::size_t i = 0; i < patterns.size(); ++i)
        collective.Draw(patterns[i], long(i * size), 0);
    std::string data(1, '\x01');  // MMR
    data += char(size);
    data += char(size);
    Jbig2::PutNumber(data, std::uint32_t(patterns.size() - 1), 4);
    data += Mmr(collective);
    return Segment(number, Jbig2::PatternDictionarySegment, 1, {}, data);
}

// An immediate halftone region over a dictionary of `patterns` square
// patterns of `size` pixels: a grid of gridWidth × gridHeight cells (row by
// row in values), each showing its pattern, cells side by side from the
// region's corner; MMR-coded grey planes.
inline std::string HalftoneRegion(std::uint32_t number, std::uint32_t dictionary, std::uint32_t size,
                                  std::uint32_t patterns, const std::vector<std::uint32_t>& values,
                                  std::uint32_t gridWidth, std::uint32_t gridHeight, std::uint32_t x, std::uint32_t y)
{
    int bits = 0;
    while ((std::uint32_t(1) << bits) < patterns)
        ++bits;
    std::string data = Jbig2::RegionInformation(gridWidth * size, gridHeight * size, x, y, 0);
    data += '\x01';  // MMR, no skipping, OR, white background
    Jbig2::PutNumber(data, gridWidth, 4);
    Jbig2::PutNumber(data, gridHeight, 4);
    Jbig2::PutNumber(data, 0, 4);  // grid origin
    Jbig2::PutNumber(data, 0, 4);
    Jbig2::PutNumber(data, size * 256, 2);  // grid vector, in 1/256 pixels
    Jbig2::PutNumber(data, 0, 2);
    // Grey-coded planes, most significant first.
    for (int j = bits - 1; j >= 0; --j) {
        Bitmap plane(gridWidth, gridHeight);
        for (std::uint32_t n = 0; n < gridHeight; ++n)
            for (std::uint32_t m = 0; m < gridWidth; ++m) {
                const std::uint32_t value = values[n * gridWidth + m];
                plane.Set(m, n, int((value >> j & 1) ^ (value >> (j + 1) & 1)));
            }
        data += Mmr(plane);
    }
    return Segment(number, Jbig2::ImmediateHalftoneRegionSegment, 1, {dictionary}, data);
}

} // namespace Jbig2Testing
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
