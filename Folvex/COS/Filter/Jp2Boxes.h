// Our own reading of JPEG 2000 data, for the facts the codec library reports
// too late or not at all: whether the data is a JP2/JPX file or a bare
// code-stream, whether the file's header box holds a palette (the library
// expands palettes without saying so), the first colour box, and
// the size figures of the code-stream's SIZ marker segment, which must be
// checked before the library reserves its per-tile state for them. Every
// read stays inside the data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

enum class Jpeg2000Format
{
    Unknown,
    File,      // JP2 or JPX file format: boxes, starting with the signature box
    Codestream // a bare code-stream, starting with SOC and SIZ
};

// The enumerated colour spaces of the colour box (colr) that the
// library does not report itself.
const std::uint32_t c_EnumeratedCMYK = 12;
const std::uint32_t c_EnumeratedCIELab = 14;

struct Jpeg2000Layout
{
    Jpeg2000Format format = Jpeg2000Format::Unknown;
    // The method of the first colour box of the header box (0
    // when there is none) and, for method 1, its enumerated colour space.
    std::uint8_t colourMethod = 0;
    std::uint32_t enumeratedColourSpace = 0;
    // A palette box in the header box.
    bool palette = false;
    // Where the code-stream lies in the data: the whole data of a bare
    // code-stream, the content of a file's first contiguous code-stream box
    // (found the way the library finds it); length 0 when there is none.
    std::size_t codestreamOffset = 0;
    std::size_t codestreamLength = 0;
};

Jpeg2000Layout ScanJpeg2000(const std::uint8_t* data, std::size_t size);

// The figures of the SIZ marker segment that must follow SOC.
struct CodestreamSize
{
    // The image area on the reference grid.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t tiles = 0;
    std::uint32_t components = 0;
};

// False when the code-stream does not start with SOC and a well-formed SIZ
// segment (lengths agreeing with the component count, an image area and
// tiles that cover it), which the library refuses as well.
bool ReadCodestreamSize(const std::uint8_t* codestream, std::size_t length, CodestreamSize& size);

// Rewrites the enumerated colour space of a file's first colour box of
// method 1; false when there is none.
bool SetEnumeratedColourSpace(std::uint8_t* data, std::size_t size, std::uint32_t enumeratedColourSpace);

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
