#include "Folvex/COS/Filter/Jbig2Segments.h"

#include "Folvex/COS/Filter/FilterCommon.h"

#include <algorithm>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Jbig2 {

namespace {

const std::uint32_t UnknownLength = 0xFFFFFFFF;

// Bytes of a packed bitmap.
std::uint64_t BitmapBytes(std::uint64_t width, std::uint64_t height)
{
    return SaturatedProduct((width + 7) / 8, height);
}

bool IsRegion(int type)
{
    switch (type) {
    case 4: case 6: case 7:     // text regions
    case 20: case 22: case 23:  // halftone regions
    case 36: case 38: case 39:  // generic regions
    case 40: case 42: case 43:  // refinement regions
        return true;
    default:
        return false;
    }
}

// Types our decoder takes: everything the standard defines except the
// intermediate generic region and colour palettes.
bool IsSupportedType(int type)
{
    switch (type) {
    case 0: case 16: case 48: case 49: case 50: case 51: case 52: case 53: case 62:
        return true;
    default:
        return IsRegion(type) && type != 36;
    }
}

class Walker
{
public:
    Walker(const ReadBytes& read, std::uint64_t length) : read(read), length(length) {}

    StreamFacts Walk();

private:
    bool Fits(std::uint64_t position, std::uint64_t count) const
    {
        return position <= length && count <= length - position;
    }
    bool Number(std::uint64_t position, int size, std::uint32_t& value) const
    {
        std::uint8_t bytes[4];
        if (!Fits(position, std::uint64_t(size)) || !read(position, std::size_t(size), bytes))
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | bytes[i];
        return true;
    }
    bool FindEndMarker(std::uint64_t from, bool mmr, std::uint64_t& end) const;
    void Examine(const SegmentFacts& segment, std::uint64_t data, std::uint64_t dataLength);
    void Declare(std::uint64_t bytes) { facts.largestDeclared = std::max(facts.largestDeclared, bytes); }
    void CountItems(std::uint64_t items, std::uint64_t dataLength)
    {
        if (items > SaturatedProduct(dataLength, MaxItemsPerByte))
            facts.countsFitData = false;
    }

    const ReadBytes& read;
    std::uint64_t length;
    StreamFacts facts;
};

StreamFacts Walker::Walk()
{
    std::uint64_t position = 0;
    while (position < length) {
        SegmentFacts segment;
        segment.offset = position;
        std::uint32_t flags = 0, referred = 0;
        if (!Number(position, 4, segment.number) || !Number(position + 4, 1, flags) ||
            !Number(position + 5, 1, referred))
            break;
        segment.type = int(flags & 0x3F);
        std::uint64_t field = position + 6;
        std::uint64_t count = referred >> 5;
        if (count == 7) {
            if (!Number(position + 5, 4, referred))
                break;
            count = referred & 0x1FFFFFFF;
            field = position + 9 + (count + 8) / 8;
        } else if (count > 4) {
            break;  // no such form
        }
        const int referredSize = segment.number <= 256 ? 1 : segment.number <= 65536 ? 2 : 4;
        field += count * std::uint64_t(referredSize);
        const int pageSize = (flags & 0x40) ? 4 : 1;
        std::uint32_t dataLength = 0;
        if (!Number(field, pageSize, segment.page) || !Number(field + std::uint64_t(pageSize), 4, dataLength))
            break;
        const std::uint64_t data = field + std::uint64_t(pageSize) + 4;
        std::uint64_t end = 0;
        if (dataLength != UnknownLength) {
            end = data + dataLength;
        } else if (segment.type == 38 || segment.type == 39) {
            // An immediate generic region may leave its length open: its
            // data then ends with a marker and the row count.
            std::uint32_t regionFlags = 0;
            if (!Number(data + 17, 1, regionFlags))
                break;
            const bool mmr = regionFlags & 1;
            const std::uint64_t codedData = data + 18 + (mmr ? 0 : ((regionFlags >> 1 & 3) == 0 ? 8 : 2));
            if (!FindEndMarker(codedData, mmr, end))
                end = length;
        } else {
            // Decoders take what the stream holds for such a segment.
            end = length;
        }
        if (end > length)
            break;
        segment.length = end - position;
        position = end;
        if (segment.type == 51)
            continue;
        if (!IsSupportedType(segment.type))
            facts.supported = false;
        Examine(segment, data, end - data);
        facts.segments.push_back(segment);
    }
    return facts;
}

bool Walker::FindEndMarker(std::uint64_t from, bool mmr, std::uint64_t& end) const
{
    const std::uint8_t first = mmr ? 0x00 : 0xFF;
    const std::uint8_t second = mmr ? 0x00 : 0xAC;
    std::uint8_t chunk[4096];
    int previous = -1;
    for (std::uint64_t position = from; position < length;) {
        const std::size_t count = std::size_t(std::min<std::uint64_t>(sizeof chunk, length - position));
        if (!read(position, count, chunk))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (previous == first && chunk[i] == second) {
                // The marker, then four bytes of row count.
                end = position + i + 1 + 4;
                return end <= length;
            }
            previous = chunk[i];
        }
        position += count;
    }
    return false;
}

void Walker::Examine(const SegmentFacts& segment, std::uint64_t data, std::uint64_t dataLength)
{
    // Fields a segment too short to hold are left to the decoder, which
    // refuses the segment.
    auto field = [&](std::uint64_t offset, int size, std::uint32_t& value) {
        return offset + std::uint64_t(size) <= dataLength && Number(data + offset, size, value);
    };
    if (segment.type == 48) {
        PageFacts page;
        page.page = segment.page;
        std::uint32_t flags = 0;
        if (!field(0, 4, page.width) || !field(4, 4, page.height) || !field(8, 4, page.resolutionX) ||
            !field(12, 4, page.resolutionY) || !field(16, 1, flags))
            return;
        page.flags = std::uint8_t(flags);
        if (page.height != UnknownLength)
            Declare(BitmapBytes(page.width, page.height));
        facts.pages.push_back(page);
        return;
    }
    PageFacts* page = nullptr;
    for (PageFacts& candidate : facts.pages)
        if (candidate.page == segment.page)
            page = &candidate;

    if (segment.type == 50) {
        std::uint32_t endRow = 0;
        if (page && field(0, 4, endRow))
            page->stripeEnd = std::max(page->stripeEnd, std::uint64_t(endRow) + 1);
        return;
    }
    if (segment.type == 0) {
        std::uint32_t flags = 0;
        if (!field(0, 2, flags))
            return;
        // A symbol dictionary that takes over coding contexts of another.
        if (flags & 0x100)
            facts.supported = false;
        std::uint64_t offset = 2;
        if ((flags & 1) == 0)
            offset += (flags >> 10 & 3) == 0 ? 8 : 2;
        if ((flags & 2) != 0 && (flags >> 12 & 1) == 0)
            offset += 4;
        std::uint32_t exported = 0, defined = 0;
        if (field(offset, 4, exported) && field(offset + 4, 4, defined)) {
            Declare(SaturatedProduct(std::uint64_t(exported) + defined, sizeof(void*)));
            CountItems(defined, dataLength);
        }
        return;
    }
    if (segment.type == 16) {
        std::uint32_t flags = 0, patternWidth = 0, patternHeight = 0, grayMax = 0;
        if (field(0, 1, flags) && field(1, 1, patternWidth) && field(2, 1, patternHeight) &&
            field(3, 4, grayMax)) {
            const std::uint64_t patterns = std::uint64_t(grayMax) + 1;
            // The collective bitmap and the patterns cut from it.
            Declare(SaturatedProduct(BitmapBytes(SaturatedProduct(patterns, patternWidth), patternHeight), 2));
        }
        return;
    }
    if (!IsRegion(segment.type))
        return;
    std::uint32_t width = 0, height = 0, x = 0, y = 0, regionFlags = 0;
    if (!field(0, 4, width) || !field(4, 4, height) || !field(8, 4, x) || !field(12, 4, y) ||
        !field(16, 1, regionFlags))
        return;
    Declare(BitmapBytes(width, height));
    if (page)
        page->regionEnd = std::max(page->regionEnd, std::uint64_t(y) + height);
    // Coloured regions.
    if (regionFlags & 0x08)
        facts.supported = false;
    std::uint32_t flags = 0;
    if ((segment.type == 38 || segment.type == 39) && field(17, 1, flags) && (flags & 0x10))
        facts.supported = false;  // twelve adaptive pixels
    if (segment.type == 4 || segment.type == 6 || segment.type == 7) {
        std::uint32_t textFlags = 0, instances = 0;
        if (!field(17, 2, textFlags))
            return;
        std::uint64_t offset = 19;
        if (textFlags & 1)
            offset += 2;  // Huffman table selection
        if ((textFlags & 2) != 0 && (textFlags & 0x8000) == 0)
            offset += 4;  // refinement adaptive pixels
        if (field(offset, 4, instances))
            CountItems(instances, dataLength);
    }
    if (segment.type == 20 || segment.type == 22 || segment.type == 23) {
        std::uint32_t gridWidth = 0, gridHeight = 0;
        if (field(18, 4, gridWidth) && field(22, 4, gridHeight))
            Declare(SaturatedProduct(SaturatedProduct(gridWidth, gridHeight), 2));
    }
}

} // namespace

std::uint64_t PageFacts::Height() const
{
    if (height != UnknownLength)
        return height;
    return stripeEnd != 0 ? stripeEnd : regionEnd;
}

StreamFacts ScanSegments(const ReadBytes& read, std::uint64_t length)
{
    return Walker(read, length).Walk();
}

} // namespace Jbig2
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
