// A thin layer over libjpeg for the DCT filters. libjpeg reports failures by
// calling an error handler that must not return; ours jumps back into the
// member function that called the library, which then returns false. So no
// C++ exception ever passes through libjpeg's frames, and the library never
// prints or ends the process (its warnings are dropped). Each object owns one
// libjpeg codec object and destroys it with itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

class JpegDecompressor
{
public:
    JpegDecompressor();
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Each of these returns false when libjpeg failed; the object is then only
    // good for destruction.

    // Creates the codec object (false when out of memory).
    bool Create();
    // Reads the header of the JPEG data, which must stay unchanged while the
    // object lives; data without an image is a failure.
    bool ReadHeader(const std::uint8_t* data, std::size_t size);

    // From the header.
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    int GetComponents() const;
    int GetPrecision() const;
    bool HasAdobeMarker() const;

    // Decodes three components as YCbCr (transform) or as RGB, four as YCCK
    // or as CMYK, instead of what the header suggests. One component: no
    // effect. Output stays RGB for three and CMYK for four components.
    void SetColorTransform(bool transform);
    // Bounds the memory libjpeg may take for whole-image buffers (progressive
    // and multi-scan data).
    void SetMemoryLimit(std::size_t bytes);
    // Decodes at 1/denominator of the size (1, 2, 4 or 8), each output pixel
    // standing for a block of that many pixels a side (rounded up at the
    // right and bottom edges). Before Start.
    void SetScale(unsigned denominator);
    // Starts decompression.
    bool Start();
    // The decoded image's row length in bytes and its row count (after Start).
    std::size_t GetRowSize() const;
    std::uint32_t GetRows() const;
    // Decodes every row into output, GetRowSize() bytes each, and finishes.
    bool ReadRows(std::uint8_t* output);

private:
    struct State;
    std::unique_ptr<State> m_State;
};

class JpegCompressor
{
public:
    enum class ColorSpace
    {
        Gray,
        RGB,
        CMYK
    };

    JpegCompressor();
    ~JpegCompressor();
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    // Codes width x height pixels of 8-bit samples (components interleaved,
    // rows top to bottom, width x components bytes each) as a baseline JPEG
    // without a JFIF header, at quality 1 to 100 with the tables forced into
    // baseline range. Output goes into the block [output, output + size);
    // when it outgrows it, libjpeg moves it to a block of its own, which this
    // object frees. False when libjpeg failed (including sizes it refuses).
    bool Compress(const std::uint8_t* samples, std::uint32_t width, std::uint32_t height,
                  ColorSpace colorSpace, int quality, std::uint8_t* output, std::size_t size);
    // The coded bytes after a successful Compress.
    const std::uint8_t* GetOutput() const;
    std::size_t GetOutputSize() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
