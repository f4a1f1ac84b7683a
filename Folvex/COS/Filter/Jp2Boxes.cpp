#include "Jp2Boxes.h"

#include <cstring>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

constexpr std::uint32_t BoxType(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

const std::uint32_t c_Header = BoxType("jp2h");
const std::uint32_t c_Codestream = BoxType("jp2c");
const std::uint32_t c_Colour = BoxType("colr");
const std::uint32_t c_Palette = BoxType("pclr");

// The signature box every JP2 and JPX file starts with.
const std::uint8_t c_Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
const std::uint8_t c_StartOfCodestream[4] = {0xFF, 0x4F, 0xFF, 0x51};

std::uint32_t BigEndian16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 8 | p[1];
}

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return BigEndian16(p) << 16 | BigEndian16(p + 2);
}

struct Box
{
    std::uint32_t type = 0;
    std::size_t contentOffset = 0;
    // The content up to the box's end; for a box that runs to the end of
    // the data (length 0) up to there.
    std::size_t contentLength = 0;
    // The box's length field said more than the data holds.
    bool cut = false;
};

// The box at offset, within the data up to end; false when no box header
// fits there. The offset moves past the box.
bool NextBox(const std::uint8_t* data, std::size_t end, std::size_t& offset, Box& box)
{
    if (end - offset < 8)
        return false;
    std::uint64_t length = BigEndian32(data + offset);
    box.type = BigEndian32(data + offset + 4);
    std::size_t header = 8;
    if (length == 1) {
        if (end - offset < 16)
            return false;
        length = std::uint64_t(BigEndian32(data + offset + 8)) << 32 | BigEndian32(data + offset + 12);
        header = 16;
    } else if (length == 0) {
        length = end - offset;
    }
    if (length < header)
        return false;
    box.contentOffset = offset + header;
    box.cut = length > end - offset;
    box.contentLength = box.cut ? end - box.contentOffset : std::size_t(length - header);
    offset = box.cut ? end : offset + std::size_t(length);
    return true;
}

// Notes what an image-header box (found in the header box, or at the top
// level after it, where the library reads it as well) tells.
void NoteImageBox(const std::uint8_t* data, const Box& box, Jpeg2000Layout& layout)
{
    if (box.type == c_Palette) {
        layout.palette = true;
    } else if (box.type == c_Colour && layout.colourMethod == 0 && box.contentLength >= 3) {
        const std::uint8_t method = data[box.contentOffset];
        if (method == 1 && box.contentLength >= 7) {
            layout.colourMethod = 1;
            layout.enumeratedColourSpace = BigEndian32(data + box.contentOffset + 3);
        } else if (method == 2) {
            layout.colourMethod = 2;
        }
    }
}

} // namespace

Jpeg2000Layout ScanJpeg2000(const std::uint8_t* data, std::size_t size)
{
    Jpeg2000Layout layout;
    if (size >= sizeof c_StartOfCodestream &&
        std::memcmp(data, c_StartOfCodestream, sizeof c_StartOfCodestream) == 0) {
        layout.format = Jpeg2000Format::Codestream;
        layout.codestreamLength = size;
        return layout;
    }
    if (size < sizeof c_Signature || std::memcmp(data, c_Signature, sizeof c_Signature) != 0)
        return layout;
    layout.format = Jpeg2000Format::File;

    bool headerSeen = false;
    std::size_t offset = sizeof c_Signature;
    Box box;
    while (NextBox(data, size, offset, box)) {
        if (box.type == c_Codestream) {
            // The library reads the code-stream from here to the end of the
            // data, whatever the box's length says, and only after a header.
            if (headerSeen) {
                layout.codestreamOffset = box.contentOffset;
                layout.codestreamLength = size - box.contentOffset;
            }
            break;
        }
        if (box.cut)
            break;
        if (box.type == c_Header) {
            headerSeen = true;
            const std::size_t end = box.contentOffset + box.contentLength;
            std::size_t inner = box.contentOffset;
            Box child;
            while (NextBox(data, end, inner, child) && !child.cut)
                NoteImageBox(data, child, layout);
        } else if (headerSeen) {
            NoteImageBox(data, box, layout);
        }
    }
    return layout;
}

bool ReadCodestreamSize(const std::uint8_t* codestream, std::size_t length, CodestreamSize& size)
{
    // SOC, then SIZ: marker, Lsiz, Rsiz, eight 32-bit figures, Csiz.
    const std::size_t fixedPart = 4 + 2 + 2 + 8 * 4 + 2;
    if (length < fixedPart || std::memcmp(codestream, c_StartOfCodestream, sizeof c_StartOfCodestream) != 0)
        return false;
    const std::uint8_t* p = codestream + 4;
    const std::uint32_t segmentLength = BigEndian16(p);
    const std::uint32_t x1 = BigEndian32(p + 4), y1 = BigEndian32(p + 8);
    const std::uint32_t x0 = BigEndian32(p + 12), y0 = BigEndian32(p + 16);
    const std::uint32_t tileWidth = BigEndian32(p + 20), tileHeight = BigEndian32(p + 24);
    const std::uint32_t tileX0 = BigEndian32(p + 28), tileY0 = BigEndian32(p + 32);
    const std::uint32_t components = BigEndian16(p + 36);
    if (components == 0 || segmentLength != 38 + 3 * components || length - 4 < segmentLength)
        return false;
    if (x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0 ||
        std::uint64_t(tileX0) + tileWidth <= x0 || std::uint64_t(tileY0) + tileHeight <= y0)
        return false;
    size.width = x1 - x0;
    size.height = y1 - y0;
    size.tiles = ((std::uint64_t(x1 - tileX0) + tileWidth - 1) / tileWidth) *
                 ((std::uint64_t(y1 - tileY0) + tileHeight - 1) / tileHeight);
    size.components = components;
    return true;
}

bool SetEnumeratedColourSpace(std::uint8_t* data, std::size_t size, std::uint32_t enumeratedColourSpace)
{
    if (size < sizeof c_Signature || std::memcmp(data, c_Signature, sizeof c_Signature) != 0)
        return false;
    std::size_t offset = sizeof c_Signature;
    Box box;
    while (NextBox(data, size, offset, box) && !box.cut && box.type != c_Codestream) {
        if (box.type != c_Header)
            continue;
        const std::size_t end = box.contentOffset + box.contentLength;
        std::size_t inner = box.contentOffset;
        Box child;
        while (NextBox(data, end, inner, child) && !child.cut) {
            if (child.type != c_Colour || child.contentLength < 7 ||
                data[child.contentOffset] != 1)
                continue;
            std::uint8_t* value = data + child.contentOffset + 3;
            value[0] = std::uint8_t(enumeratedColourSpace >> 24);
            value[1] = std::uint8_t(enumeratedColourSpace >> 16);
            value[2] = std::uint8_t(enumeratedColourSpace >> 8);
            value[3] = std::uint8_t(enumeratedColourSpace);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
