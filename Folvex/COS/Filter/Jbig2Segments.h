// A walk over the segment headers of a JBIG2 stream in the embedded
// organisation (segments only, no file header): where each complete segment
// lies, the pages it describes, whether every segment is one our decoder
// handles, and the largest bitmap a segment declares, so that hostile sizes
// are refused before the decoder reserves anything for them.
//
// The walk reads only headers and the fixed leading fields of the segment
// data. It never trusts a length beyond the stream: a segment whose header
// or data would run past the end is dropped together with everything after
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Jbig2 {

// Reads count bytes at position into out; false when they cannot be read.
using ReadBytes = std::function<bool(std::uint64_t position, std::size_t count, std::uint8_t* out)>;

struct SegmentFacts
{
    std::uint64_t offset = 0;  // of the header
    std::uint64_t length = 0;  // header and data
    std::uint32_t number = 0;
    int type = 0;
    std::uint32_t page = 0;
};

struct PageFacts
{
    std::uint32_t page = 0;  // page association of the page information segment
    std::uint32_t width = 0;
    std::uint32_t height = 0;  // 0xFFFFFFFF: given by the page's stripes
    std::uint32_t resolutionX = 0;
    std::uint32_t resolutionY = 0;
    std::uint8_t flags = 0;
    // The end row of the page's last end-of-stripe segment plus one, and the
    // lowest row any of its regions reaches; 0 when there are none.
    std::uint64_t stripeEnd = 0;
    std::uint64_t regionEnd = 0;

    // The page's height: its own, else what its stripes or regions cover.
    std::uint64_t Height() const;
};

struct StreamFacts
{
    // The complete segments in stream order, end-of-file segments left out.
    std::vector<SegmentFacts> segments;
    std::vector<PageFacts> pages;
    // False when a segment is of a type, or uses a coding option, that our
    // decoder does not handle.
    bool supported = true;
    // The bytes of the largest bitmap, grid or symbol table a segment
    // declares.
    std::uint64_t largestDeclared = 0;
    // False when a symbol dictionary or text region declares more symbols or
    // instances than its data could code (MaxItemsPerByte a byte): decoding
    // such a count from padding would run for hours.
    bool countsFitData = true;
};

// The most symbols or symbol instances one byte of coded data is taken to
// hold; real streams hold a few.
const std::uint64_t MaxItemsPerByte = 1024;

StreamFacts ScanSegments(const ReadBytes& read, std::uint64_t length);

} // namespace Jbig2
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
