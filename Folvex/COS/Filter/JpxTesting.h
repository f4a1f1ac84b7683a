// Helpers of the JPEG 2000 tests: sample images packed as PDF packs them,
// the two filter calls, JP2 files assembled box by box around a
// code-stream, and PNM files for the outside tools.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterTesting.h"
#include "Folvex/COS/Filter/PackedSamples.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace JpxTesting {

// Samples at any depth up to 16, from a small generator; padding bits are
// 0, as coding does not keep them.
inline std::string RandomSamples(std::uint32_t width, std::uint32_t height, unsigned components,
                                 unsigned bits, std::uint32_t seed)
{
    const std::uint64_t rowBytes = PackedRowBytes(width, components, bits);
    std::string samples(rowBytes * height, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = reinterpret_cast<std::uint8_t*>(&samples[y * rowBytes]);
        for (std::uint64_t s = 0; s < std::uint64_t(width) * components; ++s) {
            state = state * 1103515245u + 12345u;
            SetPackedSample(row, s, bits, (state >> 8) & ((1u << bits) - 1));
        }
    }
    return samples;
}

// Samples of fewer than 8 bits as the 8-bit samples of the same values
// that coding makes of them; others as they are.
inline std::string Widened(const std::string& samples, std::uint32_t width, std::uint32_t height,
                           unsigned components, unsigned bits)
{
    if (bits >= 8)
        return samples;
    const std::uint64_t rowBytes = PackedRowBytes(width, components, bits);
    std::string result;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint64_t s = 0; s < std::uint64_t(width) * components; ++s)
            result += char(GetPackedSample(reinterpret_cast<const std::uint8_t*>(samples.data()) + y * rowBytes, s,
                                           bits) *
                           255 / ((1u << bits) - 1));
    return result;
}

// Smooth 8-bit samples, which lossy coding keeps close.
inline std::string SmoothSamples(std::uint32_t width, std::uint32_t height, unsigned components)
{
    std::string samples;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (unsigned c = 0; c < components; ++c)
                samples.push_back(char(std::uint8_t(128 + 100 * std::sin(0.05 * x * (c + 1) + 0.07 * y + c))));
    return samples;
}

// Smooth samples at any depth: the 8-bit smooth image, widened or cut.
inline std::string SmoothAtDepth(std::uint32_t width, std::uint32_t height, unsigned components, unsigned bits)
{
    const std::string smooth = SmoothSamples(width, height, components);
    const std::uint64_t rowBytes = PackedRowBytes(width, components, bits);
    std::string samples(rowBytes * height, '\0');
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint64_t s = 0; s < std::uint64_t(width) * components; ++s) {
            const std::uint32_t v = std::uint8_t(smooth[y * width * components + s]);
            SetPackedSample(reinterpret_cast<std::uint8_t*>(&samples[y * rowBytes]), s, bits,
                            bits >= 8 ? v << (bits - 8) | v >> (16 - bits) : v >> (8 - bits));
        }
    return samples;
}

// Peak signal-to-noise ratio of 8-bit samples, in decibels (1000 when
// equal).
inline double PSNR(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(std::uint8_t(a[i])) - double(std::uint8_t(b[i]));
        sum += d * d;
    }
    return sum == 0 ? 1000 : 10 * std::log10(255.0 * 255.0 * a.size() / sum);
}

// The largest difference between two images of 8-bit samples, or of
// 16-bit samples high byte first; ~0u when their sizes differ. The
// irreversible wavelet moves samples a little even at quality 100.
inline std::uint32_t LargestDifference(const std::string& a, const std::string& b, unsigned bits = 8)
{
    if (a.size() != b.size())
        return ~0u;
    const std::size_t step = bits > 8 ? 2 : 1;
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i + step <= a.size(); i += step) {
        std::int64_t x = std::uint8_t(a[i]), y = std::uint8_t(b[i]);
        if (step == 2) {
            x = x << 8 | std::uint8_t(a[i + 1]);
            y = y << 8 | std::uint8_t(b[i + 1]);
        }
        largest = std::max(largest, std::uint32_t(x > y ? x - y : y - x));
    }
    return largest;
}

inline const char* SpaceOf(unsigned components)
{
    return components == 1 ? "DeviceGray" : components == 3 ? "DeviceRGB" : "DeviceCMYK";
}

inline std::string Encode(std::string samples, std::uint32_t width, std::uint32_t height, unsigned components,
                          unsigned bits = 8, int quality = 100)
{
    Object image;
    JPXEncode(samples, image, width, height, std::uint8_t(bits), SpaceOf(components), quality);
    return samples;
}

inline ObjectPtr Name(const std::string& name)
{
    return boost::make_shared<Object>(name, true);
}

inline Object ImageStream(std::initializer_list<std::pair<const char*, ObjectPtr>> entries)
{
    Object image;
    image.MakeStream(std::string());
    for (const auto& entry : entries)
        image.dictItems.Set(entry.first, entry.second);
    return image;
}

// Decodes data for an image dictionary that holds just its size.
inline std::string Decode(std::string data, std::uint32_t width, std::uint32_t height, Object* result = nullptr)
{
    Object image = ImageStream({{"Width", Testing::Num(width)}, {"Height", Testing::Num(height)}});
    JPXDecode(data, image, nullptr);
    if (result != nullptr)
        *result = image;
    return data;
}

inline std::string BigEndian(std::uint64_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += char(std::uint8_t(value >> (8 * i)));
    return text;
}

inline std::string Box(const std::string& type, const std::string& content)
{
    return BigEndian(content.size() + 8, 4) + type + content;
}

inline std::string ImageHeaderBox(std::uint32_t width, std::uint32_t height, unsigned components, unsigned bits)
{
    return Box("ihdr", BigEndian(height, 4) + BigEndian(width, 4) + BigEndian(components, 2) +
                           char(bits - 1) + char(7) + char(0) + char(0));
}

inline std::string EnumeratedColourBox(std::uint32_t space)
{
    return Box("colr", std::string("\x01\x00\x00", 3) + BigEndian(space, 4));
}

// A minimal profile header: what matters to a reader of its size is the
// data colour space at offset 16.
inline std::string ProfileColourBox(const std::string& dataColourSpace)
{
    std::string profile(132, '\0');
    profile.replace(0, 4, BigEndian(132, 4));
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, dataColourSpace);
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    return Box("colr", std::string("\x02\x00\x00", 3) + profile);
}

// A JP2 file of the given header boxes (after ihdr) around a code-stream.
inline std::string Jp2File(const std::string& imageHeader, const std::string& headerBoxes,
                           const std::string& codestream)
{
    return std::string("\x00\x00\x00\x0cjP  \r\n\x87\n", 12) +
           Box("ftyp", std::string("jp2 ") + BigEndian(0, 4) + "jp2 ") +
           Box("jp2h", imageHeader + headerBoxes) + Box("jp2c", codestream);
}

// The code-stream of one of our JP2 files.
inline std::string CodestreamOf(const std::string& jp2)
{
    const std::size_t box = jp2.find("jp2c");
    return box == std::string::npos ? std::string() : jp2.substr(box + 4);
}

// A binary PGM (1 component) or PPM (3) file; two bytes a sample, high
// first, above 8 bits.
inline std::string Pnm(const std::string& samples, std::uint32_t width, std::uint32_t height,
                       unsigned components, unsigned bits)
{
    return std::string(components == 1 ? "P5" : "P6") + "\n" + std::to_string(width) + " " +
           std::to_string(height) + "\n" + std::to_string((1u << bits) - 1) + "\n" + samples;
}

// The samples of a binary PGM or PPM (comments allowed in the header);
// empty when it is not one.
inline std::string PnmSamples(const std::string& file, std::uint32_t& width, std::uint32_t& height,
                              unsigned& maximum)
{
    std::size_t position = 0;
    std::string fields[4];
    for (std::string& field : fields) {
        while (position < file.size() && (std::isspace(static_cast<unsigned char>(file[position])) || file[position] == '#'))
            position = file[position] == '#' ? file.find('\n', position) : position + 1;
        const std::size_t end = file.find_first_of(" \t\r\n", position);
        if (position >= file.size() || end == std::string::npos)
            return std::string();
        field = file.substr(position, end - position);
        position = end;
    }
    if (fields[0] != "P5" && fields[0] != "P6")
        return std::string();
    width = std::uint32_t(std::stoul(fields[1]));
    height = std::uint32_t(std::stoul(fields[2]));
    maximum = unsigned(std::stoul(fields[3]));
    return file.substr(position + 1);
}

// Planar samples (one component after the other) interleaved.
inline std::string Interleaved(const std::string& planar, unsigned components, unsigned sampleBytes)
{
    const std::size_t plane = planar.size() / components;
    std::string result(planar.size(), '\0');
    for (std::size_t i = 0; i < plane / sampleBytes; ++i)
        for (unsigned c = 0; c < components; ++c)
            for (unsigned b = 0; b < sampleBytes; ++b)
                result[(i * components + c) * sampleBytes + b] = planar[c * plane + i * sampleBytes + b];
    return result;
}

} // namespace JpxTesting
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
