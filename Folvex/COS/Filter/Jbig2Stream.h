// The adapter between the JBIG2 filter functions and our JBIG2 codec layer
// (Jbig2Codec.h): it owns the codec's handles and supplies its callbacks
// for memory, input, exported bytes and decoded rows. One adapter serves
// one direction:
//
//   compression: CompressStart, the four setters, Compress, CompressEnd,
//                Export, DocumentEnd;
//   decoding:    DocumentStart, GetProperties, Decompress, DocumentEnd.
//
// Calls out of that order throw ERR_INCONSISTENCY; a codec call that fails
// throws ERR_UNKNOWN with the codec's code as its data item, except a size
// beyond the decoded-size cap, which is ERR_PDF_STREAM_CORRUPTED. The
// destructor ends whatever is still open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/COS/Filter/Jbig2Codec.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/MemBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

class Buffer;

class Jbig2Stream
{
public:
    // Keeps both streams and measures the input; an empty input is
    // ERR_WRONG_PARAM with its length. With a scratch buffer given, stores
    // that do not fit the output grow it (decoded rows only up to the
    // decoded-size limit) and the output follows it.
    Jbig2Stream(IO::ConstStringBuffer::ConstPtr in, IO::MemBuffer::Ptr out, Buffer* growable = nullptr);
    ~Jbig2Stream();
    Jbig2Stream(const Jbig2Stream&) = delete;
    Jbig2Stream& operator=(const Jbig2Stream&) = delete;

    void CompressStart();
    // Each needs an open compression and a value above 0 (ERR_WRONG_PARAM
    // with the value otherwise).
    void SetWidth(std::uint64_t width);
    void SetHeight(std::uint64_t height);
    void SetDpmX(std::uint64_t dotsPerMetre);
    void SetDpmY(std::uint64_t dotsPerMetre);
    // Feeds every row of the input, ceil(width / 8) bytes each.
    void Compress();
    void CompressEnd();
    void Export();

    void DocumentStart();
    // Checks for a single page whose segments are all supported
    // (ERR_PDF_UNSUPPORTED_FEATURE otherwise) and reads its size and
    // resolution.
    void GetProperties();
    void Decompress();
    void DocumentEnd();

    // Complement every row on its way into and out of the codec.
    void SetInvert(bool invert) { m_Invert = invert ? 1 : 0; }

    std::uint64_t GetWidth() const { return m_Width; }
    std::uint64_t GetHeight() const { return m_Height; }
    std::uint64_t GetDpmX() const { return m_DpmX; }
    std::uint64_t GetDpmY() const { return m_DpmY; }
    std::uint64_t GetOutLength() const { return m_OutLength; }

    // The callbacks handed to the codec; the adapter is their context. None
    // of them throws.
    static void* Malloc(std::size_t size, void* context);
    static int Free(void* pointer, void* context);
    // Serves the input's bytes, and beyond its end the bytes of m_EOF over
    // and over; a request that runs past the end gets the input's last bytes
    // first. Returns count, or 0 when buffer or context is null or the input
    // fails.
    static std::size_t Read(std::uint8_t* buffer, std::uint64_t position, std::size_t count, void* context);
    // Stores exported bytes at position; returns count, or 0 on failure.
    static std::size_t Write(const std::uint8_t* bytes, std::uint64_t position, std::size_t count,
                             void* context);
    // Stores one decoded row at rowIndex × ceil(width / 8), complemented
    // when asked; returns 0, -23 for a depth other than 1 bit, -500 when the
    // row cannot be stored.
    static int Output(const std::uint8_t* row, std::uint64_t rowIndex, std::uint64_t width,
                      std::uint64_t bitsPerPixel, void* context);

    // The header of an end-of-file segment: segment number 0x7FFFFFFF,
    // type 51, no referred-to segments, page 0, no data.
    static const std::uint8_t m_EOF[11];

private:
    void Check(int result) const;
    // A compression property that must be above 0, stored in field.
    void SetPositive(std::uint64_t property, std::uint64_t value, std::uint64_t& field);
    bool Store(std::uint64_t position, const std::uint8_t* bytes, std::size_t count, bool decoded);

    Jbig2::Compression* m_CompressHandle = nullptr;
    std::uint64_t m_Width = 0;
    std::uint64_t m_Height = 0;
    std::uint64_t m_DpmX = 0;
    std::uint64_t m_DpmY = 0;
    std::uint64_t m_Coder = Jbig2::CoderArithmetic;
    std::uint64_t m_GenericTemplate = 0;
    std::uint64_t m_SymbolMode = 1;
    std::uint64_t m_TextTemplate = 0;
    std::uint64_t m_SymbolQuality = 5;
    std::uint64_t m_EncodingMode = 0;
    std::uint64_t m_ExportFormat = Jbig2::ExportPdfStream;
    std::uint64_t m_Invert = 0;
    std::vector<std::uint8_t> m_Line;
    Jbig2::Document* m_Document = nullptr;
    IO::ConstStringBuffer::ConstPtr m_In;
    IO::MemBuffer::Ptr m_Out;
    std::int64_t m_InLength = 0;
    std::uint64_t m_OutLength = 0;

    // Where the next byte served beyond the input's end comes from in m_EOF.
    std::size_t m_EOFPosition = 0;
    Buffer* m_Growable;
    std::vector<std::uint8_t> m_Row;
};

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
