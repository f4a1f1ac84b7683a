// Helpers of the fax tests: test bitmaps, outside tools, one-strip TIFF
// files and one-image PDF files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace FaxTesting {

inline bool HasTool(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; true when it exits with 0.
inline bool RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string ReadFile(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const boost::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path.string(), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A fresh folder, removed with its content at the end of the scope.
class TempFolder
{
public:
    TempFolder()
        : path(boost::filesystem::temp_directory_path() /
               boost::filesystem::unique_path("fax-test-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path, ignored);
    }
    boost::filesystem::path operator/(const std::string& name) const { return path / name; }

    boost::filesystem::path path;
};

inline std::size_t RowBytes(std::uint32_t width) { return (width + 7) / 8; }

// A packed 1-bit image (1 = black, padding bits 0) that exercises every
// coding mode: filled rectangles (vertical modes over long stretches),
// random specks and noise rows (horizontal modes, short runs), rows that
// repeat or shift the row above, and runs longer than the longest make-up
// code when the image is wide.
inline std::string MakeBitmap(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
{
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::vector<std::vector<std::uint8_t>> pixels(height, std::vector<std::uint8_t>(width, 0));
    for (int r = 0; r < 6; ++r) {
        const std::uint32_t x0 = next() % width, y0 = height ? next() % height : 0;
        const std::uint32_t w = 1 + next() % (width - x0), h = height ? 1 + next() % (height - y0) : 0;
        for (std::uint32_t y = y0; y < y0 + h; ++y)
            for (std::uint32_t x = x0; x < x0 + w; ++x)
                pixels[y][x] ^= 1;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        switch (next() % 8) {
        case 0:  // noise
            for (std::uint32_t x = 0; x < width; ++x)
                pixels[y][x] = next() & 1;
            break;
        case 1:  // the row above shifted by a few pixels
            if (y > 0) {
                const int shift = int(next() % 7) - 3;
                for (std::uint32_t x = 0; x < width; ++x) {
                    const long from = long(x) - shift;
                    pixels[y][x] = (from >= 0 && from < long(width)) ? pixels[y - 1][std::size_t(from)] : 0;
                }
            }
            break;
        case 2:  // specks
            for (int i = 0; i < 4; ++i)
                pixels[y][next() % width] ^= 1;
            break;
        default:
            break;
        }
    }
    std::string bitmap(RowBytes(width) * height, '\0');
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            if (pixels[y][x])
                bitmap[y * RowBytes(width) + x / 8] |= char(0x80 >> (x % 8));
    return bitmap;
}

inline std::string Inverted(const std::string& bitmap, std::uint32_t width)
{
    std::string result = bitmap;
    const std::size_t rowBytes = RowBytes(width);
    const std::uint8_t lastMask = std::uint8_t(0xFF << (rowBytes * 8 - width));
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = char(~result[i]);
        if (i % rowBytes == rowBytes - 1)
            result[i] = char(std::uint8_t(result[i]) & lastMask);
    }
    return result;
}

// A little-endian TIFF of one strip holding all rows: bilevel, 0 white.
inline std::string MakeTiff(std::uint32_t width, std::uint32_t height, std::uint16_t compression,
                            const std::string& strip)
{
    std::string tiff("II*\0", 4);
    auto put16 = [&tiff](std::uint32_t v) {
        tiff.push_back(char(v & 0xFF));
        tiff.push_back(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const std::uint16_t entries = 9;
    const std::uint32_t stripOffset = 8 + 2 + entries * 12 + 4;
    put32(8);
    put16(entries);
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    entry(256, 4, width);                 // ImageWidth
    entry(257, 4, height);                // ImageLength
    entry(258, 3, 1);                     // BitsPerSample
    entry(259, 3, compression);           // Compression
    entry(262, 3, 0);                     // Photometric: min is white
    entry(273, 4, stripOffset);           // StripOffsets
    entry(277, 3, 1);                     // SamplesPerPixel
    entry(278, 4, height);                // RowsPerStrip
    entry(279, 4, std::uint32_t(strip.size()));  // StripByteCounts
    put32(0);
    return tiff + strip;
}

// The data of a little-endian TIFF's strips, in order, and its compression;
// an empty string when the file is not such a TIFF.
inline std::string TiffStrips(const std::string& tiff, std::uint16_t* compression = nullptr)
{
    auto get16 = [&tiff](std::size_t at) -> std::uint32_t {
        return at + 2 <= tiff.size() ? std::uint8_t(tiff[at]) | std::uint8_t(tiff[at + 1]) << 8 : 0;
    };
    auto get32 = [&](std::size_t at) -> std::uint32_t { return get16(at) | get16(at + 2) << 16; };
    if (tiff.compare(0, 4, std::string("II*\0", 4)) != 0)
        return std::string();
    const std::uint32_t ifd = get32(4);
    const std::uint32_t count = get16(ifd);
    std::vector<std::uint32_t> offsets, lengths;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = ifd + 2 + i * 12;
        const std::uint32_t tag = get16(at), type = get16(at + 2), n = get32(at + 4);
        auto value = [&](std::uint32_t index) {
            if (type == 3)
                return n <= 2 ? get16(at + 8 + 2 * index) : get16(get32(at + 8) + 2 * index);
            return n <= 1 ? get32(at + 8) : get32(get32(at + 8) + 4 * index);
        };
        std::vector<std::uint32_t>* target = tag == 273 ? &offsets : tag == 279 ? &lengths : nullptr;
        if (tag == 259 && compression)
            *compression = std::uint16_t(value(0));
        if (target)
            for (std::uint32_t j = 0; j < n; ++j)
                target->push_back(value(j));
    }
    std::string strips;
    for (std::size_t i = 0; i < offsets.size() && i < lengths.size(); ++i)
        strips += tiff.substr(offsets[i], lengths[i]);
    return strips;
}

// A one-page PDF whose page, width × height points, shows one image of
// that size: 1-bit DeviceGray unless the image entries say otherwise,
// coded with the given filter entries (for example "/Filter
// /CCITTFaxDecode /DecodeParms << /K -1 >>"). Extra objects (whole
// "<< ... >>" or stream texts) follow as objects 6, 7 and so on, for the
// entries to refer to.
inline std::string MakeImagePdf(std::uint32_t width, std::uint32_t height, const std::string& filterEntries,
                                const std::string& data, const std::vector<std::string>& extraObjects = {},
                                const std::string& imageEntries = "/ColorSpace /DeviceGray /BitsPerComponent 1")
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
            "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
            " " + imageEntries + " " + filterEntries + " /Length " +
            std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream"};
    objects.insert(objects.end(), extraObjects.begin(), extraObjects.end());
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The rows of a binary PBM file (1 = black), or "" when it is not one of
// the given size.
inline std::string PbmRows(const std::string& pbm, std::uint32_t width, std::uint32_t height)
{
    std::istringstream in(pbm);
    std::string magic;
    std::uint32_t w = 0, h = 0;
    in >> magic >> w >> h;
    if (magic != "P4" || w != width || h != height)
        return std::string();
    in.get();
    const std::size_t start = std::size_t(in.tellg());
    return pbm.substr(start, RowBytes(width) * height);
}

} // namespace FaxTesting
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
