// The pieces of our JBIG2 (ITU-T T.88) encoder: the MQ arithmetic coder,
// generic-region coding of bitmap rows, and the segment headers and fixed
// segment parts of a stream in the embedded organisation that PDF uses
// (segments only, no file header).
//
// Bitmaps are packed eight pixels a byte, first pixel in the most
// significant bit, 1 = black, each row padded to a whole byte; padding bits
// are ignored. Byte strings hold the coded bytes in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Jbig2 {

// The state of one coding context: the index into the probability table in
// the low 7 bits and the more probable symbol in bit 7. A new context is 0.
using MQContexts = std::vector<std::uint8_t>;

// The MQ arithmetic encoder. Each bit is coded in a context of the caller's
// (a state byte of an MQContexts), so that one encoder serves several
// context sets, as a symbol dictionary and its integer coders need.
class MQEncoder
{
public:
    MQEncoder();

    void Encode(int bit, std::uint8_t& context);
    // Ends the code and appends the marker 0xFF 0xAC. Nothing may be coded
    // after it.
    void Flush();

    // The bytes coded so far (all of them after Flush).
    const std::string& Bytes() const { return m_Bytes; }
    std::string TakeBytes();

private:
    void RenormalizeAndEmit();
    void ByteOut();
    void Emit();

    std::uint32_t m_C = 0;
    std::uint32_t m_A = 0x8000;
    int m_CT = 12;
    // The byte waiting for a possible carry; the one before the first is not
    // part of the output.
    std::uint32_t m_B = 0;
    bool m_Started = false;
    std::string m_Bytes;
};

// The template numbers of generic regions and the contexts each needs.
constexpr int GenericTemplates = 4;
std::size_t GenericContextCount(int templateNumber);

// Arithmetic coding of the rows of one bitmap as a generic region, with the
// nominal adaptive pixels of its template and optional typical prediction.
// Several bitmaps may share one encoder and context set (the symbols of a
// symbol dictionary); each bitmap needs a coder of its own.
class GenericRegionCoder
{
public:
    // templateNumber 0 to 3; width at least 1.
    GenericRegionCoder(std::uint32_t width, int templateNumber, bool typicalPrediction);

    // Codes the next row. The contexts must hold GenericContextCount entries.
    void EncodeRow(const std::uint8_t* row, MQEncoder& encoder, MQContexts& contexts);

    // The generic region flags byte and the adaptive pixel bytes that precede
    // arithmetic coded data in a generic region segment.
    static std::string RegionFlags(int templateNumber, bool typicalPrediction);
    // The nominal adaptive pixel offsets (x, y) of a template, as bytes.
    static std::string AdaptivePixels(int templateNumber);

private:
    std::uint32_t m_Width;
    std::size_t m_RowBytes;
    int m_Template;
    bool m_TypicalPrediction;
    int m_LTP = 0;
    std::uint32_t m_Row = 0;
    // The row being coded and the two above it, each with two zero bytes
    // after its end so that pixels right of the row read as white.
    std::vector<std::uint8_t> m_Rows[3];
    int m_Current = 0;
};

// A stream that consists of generic regions only needs these segment types.
enum SegmentType : int
{
    SymbolDictionarySegment = 0,
    ImmediateTextRegionSegment = 6,
    ImmediateLosslessTextRegionSegment = 7,
    PatternDictionarySegment = 16,
    ImmediateHalftoneRegionSegment = 22,
    ImmediateLosslessHalftoneRegionSegment = 23,
    ImmediateGenericRegionSegment = 38,
    ImmediateLosslessGenericRegionSegment = 39,
    IntermediateRefinementRegionSegment = 40,
    ImmediateRefinementRegionSegment = 42,
    ImmediateLosslessRefinementRegionSegment = 43,
    PageInformationSegment = 48,
    EndOfPageSegment = 49,
    EndOfStripeSegment = 50,
    EndOfFileSegment = 51,
};

// Appends a big-endian number of 1, 2 or 4 bytes.
void PutNumber(std::string& bytes, std::uint32_t value, int size);

// A segment header: number, type, page association (0 for global
// segments), the segments it refers to and its data length.
std::string SegmentHeader(std::uint32_t number, int type, std::uint32_t page,
                          const std::vector<std::uint32_t>& referredTo, std::uint32_t dataLength);

// The 19 data bytes of a page information segment: size, resolution in
// pixels per metre, flags (bit 0: eventually lossless; bit 2: default pixel
// black; bits 3-4: default combination operator), no striping.
std::string PageInformation(std::uint32_t width, std::uint32_t height, std::uint32_t resolutionX,
                            std::uint32_t resolutionY, std::uint8_t flags);

// The 17 bytes of region segment information: size, place on the page and
// the external combination operator (0 OR, 1 AND, 2 XOR, 3 XNOR, 4 REPLACE).
std::string RegionInformation(std::uint32_t width, std::uint32_t height, std::uint32_t x,
                              std::uint32_t y, int combinationOperator);

} // namespace Jbig2
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
