// Our fax codec: one- and two-dimensional fax decoding (ITU-T T.4 and T.6,
// with the parameters PDF gives the CCITTFaxDecode filter) and Group 4
// (T.6) encoding, as a small set of byte filters:
//
//   MemoryInput  -> Decoder   -> (Copy) -> MemoryOutput
//   MemoryInput  -> (Copy)    -> G4Encoder -> MemoryOutput
//
// Image rows are packed eight pixels a byte, first pixel in the most
// significant bit, each row padded to a whole byte. Failures are thrown as
// Fax::Exception, never as another type (except std::bad_alloc).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Fax {

// The widest row either side accepts; wider rows are refused as parameters.
constexpr std::int32_t MaxColumns = 1000000;

enum ErrorNumber : int
{
    InvalidParameter = 1,  // columns out of range and the like
    InvalidCode = 2,       // coded data that is not a valid code sequence
    TooManyDamagedRows = 3,
    OutputLimit = 4,       // the output would outgrow its limit
    Unsupported = 5        // uncompressed mode
};

// A codec failure: where it was raised, its number and a message.
class Exception
{
public:
    Exception(const char* function, unsigned int line, int number, std::string message)
        : function(function), line(line), number(number), message(std::move(message))
    {
    }

    const char* function;  // static text
    unsigned int line;
    int number;
    std::string message;
};

// Something bytes can be read from. Read returns fewer bytes than asked only
// at the end.
class Source
{
public:
    virtual ~Source() = default;
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
};

// Something bytes can be written to.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void Write(const std::uint8_t* bytes, std::size_t count) = 0;
    virtual void Flush() = 0;
};

// Reads the bytes of a caller's block in place; the block must outlive it.
class MemoryInput : public Source
{
public:
    MemoryInput(const void* data, std::size_t size)
        : data(static_cast<const std::uint8_t*>(data)), size(size)
    {
    }

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    const std::uint8_t* Data() const { return data; }
    std::size_t Size() const { return size; }
    std::size_t Remaining() const { return size - position; }
    void Skip(std::size_t count) { position += std::min(count, Remaining()); }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// A growable block: starts with the given capacity and grows as bytes
// arrive, up to the limit (OutputLimit beyond it).
class MemoryOutput : public Sink
{
public:
    explicit MemoryOutput(std::size_t initialCapacity,
                          std::uint64_t limit = std::uint64_t(1) << 30);

    void Write(const std::uint8_t* bytes, std::size_t count) override;
    void Flush() override {}

    const std::uint8_t* Buffer() const
    {
        return reinterpret_cast<const std::uint8_t*>(bytes.data());
    }
    std::size_t Count() const { return bytes.size(); }
    // Hands the bytes over without copying; the output is empty afterwards.
    void MoveTo(std::string& target);

private:
    std::string bytes;
    std::uint64_t limit;
};

// Copies everything the source yields into the sink (without flushing it).
void Copy(Source& reader, Sink& writer);
// The same for a block in memory, handed to the sink in place.
void Copy(MemoryInput& reader, Sink& writer);

// Decodes fax data held in a MemoryInput into image rows.
//
//   k < 0: two-dimensional coding only (T.6, Group 4); k = 0: one-dimensional
//   coding (T.4); k > 0: mixed, each row tagged after its end-of-line.
//   endOfLine: rows are preceded by end-of-line codes (accepted anyway).
//   encodedByteAlign: rows (k < 0, or k >= 0 without end-of-line codes) or
//   end-of-line codes (k >= 0 with them) are padded to byte boundaries.
//   rows: the rows to deliver at most; 0 for as many as the data holds.
//   endOfBlock: the data may end with an end-of-block (T.6) or return-to-
//   control (T.4) sequence; such a sequence always ends decoding.
//   blackIs1: 1 bits are black in the output; otherwise 0 bits are.
//   damagedRowsBeforeError: with end-of-line codes and k >= 0, the damaged
//   rows tolerated before failing; a damaged row is replaced by the row
//   above (when that was sound) or a white row and decoding resumes at the
//   next end-of-line code.
//
// Decoding ends without failure at the end of the data, at an end-of-block
// or after `rows` rows; a row the data breaks off in is completed in white.
class Decoder : public Source
{
public:
    Decoder(const MemoryInput& input, std::int32_t k, bool endOfLine, bool encodedByteAlign,
            std::int32_t columns, std::int32_t rows, bool endOfBlock, bool blackIs1,
            std::int32_t damagedRowsBeforeError);

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;

    std::size_t RowBytes() const { return rowBytes; }

private:
    enum class RowEnd { Complete, EndOfData, Damaged };
    enum class Lookup { Code, EndOfLine, EndOfData, Invalid };

    bool DecodeRow(std::uint8_t* row);
    bool StartRow(bool& twoDimensional);
    RowEnd Decode1D();
    RowEnd Decode2D();
    RowEnd ReadRun(int color, std::int32_t& run);
    Lookup LookupRun(int color, int& run, int& length) const;
    void AddChange(std::int32_t position);
    void EndPartialRow(std::int32_t a0, int color);
    void WriteRow(std::uint8_t* row, const std::vector<std::int32_t>& changes) const;

    // Bits of the input.
    std::uint32_t Peek32() const;
    std::uint32_t Peek(int count) const { return Peek32() >> (32 - count); }
    std::uint64_t BitsLeft() const { return totalBits - bitPosition; }
    // Zero bits from bit position `from` up to the next 1 bit; false when
    // only zero bits follow.
    bool ZerosAhead(std::uint64_t from, std::uint64_t& zeros) const;
    bool SkipEndOfLine();
    bool FindEndOfLine();
    void AlignToByte() { bitPosition = (bitPosition + 7) & ~std::uint64_t(7); }

    const std::uint8_t* data;
    std::size_t size;
    std::uint64_t totalBits;
    std::uint64_t bitPosition = 0;

    std::int32_t k;
    bool endOfLine;
    bool encodedByteAlign;
    std::int32_t columns;
    std::int32_t rows;
    bool blackIs1;
    std::int32_t damagedRowsBeforeError;

    std::size_t rowBytes;
    std::int64_t rowsDone = 0;
    std::int32_t damagedRows = 0;
    bool previousDamaged = false;
    bool sawEndOfLine = false;  // the current row followed an end-of-line code
    bool finished = false;

    // Colour changes of the row being decoded and of the row above, each
    // followed by sentinels at `columns`.
    std::vector<std::int32_t> changes;
    std::vector<std::int32_t> reference;

    std::vector<std::uint8_t> rowBuffer;
    std::size_t rowBufferPosition = 0;
    std::size_t rowBufferFill = 0;
};

// Codes packed rows of `columns` pixels (1 bits black) with two-dimensional
// coding (T.6), writing the code through a working buffer of the given size
// into the output. Flush codes a final partial row (padded with white),
// ends the block with the end-of-block code and flushes the output; the
// encoder takes no rows after that.
class G4Encoder : public Sink
{
public:
    G4Encoder(Sink& output, std::int32_t columns, std::size_t workBufferSize);

    void Write(const std::uint8_t* bytes, std::size_t count) override;
    void Flush() override;

private:
    void EncodeRow(const std::uint8_t* row);
    void PutBits(std::uint32_t bits, int count);
    void PutRun(int color, std::int32_t run);
    void FlushWork();

    Sink& output;
    std::int32_t columns;
    std::size_t rowBytes;
    bool ended = false;

    std::vector<std::uint8_t> pending;  // a partial row
    std::vector<std::int32_t> changes;
    std::vector<std::int32_t> reference;

    std::vector<std::uint8_t> work;
    std::size_t workFill = 0;
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;
};

} // namespace Fax
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
