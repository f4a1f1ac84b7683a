// An in-memory TIFF file in the scratch buffer, written by libtiff, from which
// the compressed strip of a one-strip image is taken back out. Lets filters
// use libtiff's codecs on bare data.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Bastra/Errors.h"
#include "FilterCommon.h"

struct tiff;

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

class TiffStreamEnc
{
public:
    // Borrows the scratch buffer for the object's life and opens libtiff on
    // it for writing; libtiff writes the file header right away. A handle
    // libtiff refuses is ERR_UNKNOWN.
    TiffStreamEnc();
    virtual ~TiffStreamEnc();
    TiffStreamEnc(const TiffStreamEnc&) = delete;
    TiffStreamEnc& operator=(const TiffStreamEnc&) = delete;

    // Replaces data by its LZW encoding: the data as one row of 8-bit samples,
    // coded as strip 0 by libtiff's LZW codec without a predictor. Fields or
    // a strip libtiff refuses (empty data, more than 4 GiB) are ERR_UNKNOWN.
    // Unchanged on failure.
    void Encode(std::string& data);
    // Replaces data, a packed 1-bit image of width x height pixels (rows of
    // ceil(width / 8) bytes, the first pixel in the most significant bit, 0
    // black), by one CCITT Group 4 strip, and gives back what a decoder needs:
    // k (-1), the end-of-line, byte-alignment and end-of-block flags, the
    // columns and rows. Shorter data is ERR_WRONG_PARAM (its length and the
    // length needed) before anything changes; longer data is cut first and
    // stays cut. Fields libtiff refuses are ERR_UNKNOWN.
    void Encode(std::string& data, std::uint32_t width, std::uint32_t height, std::int64_t& k,
                bool& endOfLine, bool& encodedByteAlign, std::uint32_t& columns, std::uint32_t& rows,
                bool& endOfBlock);

private:
    // Writes data as strip 0, lets libtiff write the directory, and replaces
    // data by the strip's bytes.
    void EncodeAndSave(std::string& data);
    // Throws what the callbacks noted.
    void ThrowNotedErrors() const;

    // libtiff's client procedures, with the object as client data.
    friend struct TiffStreamCallbacks;

    // The file's bytes lie at their offsets in the buffer.
    Buffer m_Buffer;
    struct tiff* m_Tiff = nullptr;
    std::uint64_t m_Position = 0;
    // The highest offset written so far: the file's size.
    std::uint64_t m_Extent = 0;
    // One (start, end) pair for each write libtiff made, in order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_Writes;
    // Failures met inside the callbacks, which must not throw through libtiff.
    Bastra::Errors m_Errors;
};

// A read-only in-memory TIFF file of one strip through which libtiff decodes
// CCITT or LZW data: a header and image directory of its own followed by the
// caller's bytes, read in place. Holds the scratch buffer for its whole life,
// so no other filter may run on this thread while it exists. The caller's
// string must outlive the object and stay unchanged until Decode.
class TiffStreamDec
{
public:
    // CCITT data (Group 3 when k >= 0, Group 4 when k < 0) of columns x rows
    // 1-bit pixels. size: bytes the buffer must hold for the decoded strip.
    // libtiff refusing the file or its fax mode is ERR_UNKNOWN.
    TiffStreamDec(std::string& data, std::size_t size, std::uint32_t columns, std::uint32_t rows,
                  std::uint32_t rowsPerStrip, std::int64_t k, bool blackIs1, bool endOfLine,
                  bool encodedByteAlign, bool endOfBlock);
    // LZW data that decodes to one row of size 8-bit samples.
    TiffStreamDec(std::string& data, std::size_t size);
    virtual ~TiffStreamDec();
    TiffStreamDec(const TiffStreamDec&) = delete;
    TiffStreamDec& operator=(const TiffStreamDec&) = delete;

    // Decodes the strip and replaces the caller's bytes by it: rows of
    // ceil(columns / 8) bytes for CCITT, the one row of samples for LZW.
    // A strip libtiff cannot size or decode is ERR_UNKNOWN; a strip larger
    // than the decoded-size limit is ERR_PDF_STREAM_CORRUPTED. Unchanged on
    // failure.
    void Decode();

    // The header and directory that precede the caller's bytes in the file.
    const std::vector<std::uint8_t>& Head() const { return m_Head; }

private:
    // One directory entry: a SHORT (type 3) or LONG (type 4) value.
    struct Entry
    {
        std::uint16_t type;
        std::uint32_t value;
    };
    void Open(const std::vector<std::pair<std::uint16_t, Entry>>& entries);
    void BuildHead(std::vector<std::pair<std::uint16_t, Entry>> entries);
    void ThrowNotedErrors() const;
    void CloseTiff();

    friend struct TiffStreamDecCallbacks;

    std::vector<std::uint8_t> m_Head;
    std::string& m_Data;
    Buffer m_Buffer;
    struct tiff* m_Tiff = nullptr;
    std::uint64_t m_Position = 0;
    Bastra::Errors m_Errors;
};

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
