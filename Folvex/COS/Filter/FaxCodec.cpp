/*
 * Turns fax code into packed image rows and packed rows into Group 4 code. Both directions hold a
 * row as an ascending list of the positions where its colour changes, starting from white, and
 * close the list with sentinels at the row width. Decoder::Read pulls rows through DecodeRow,
 * which finds the row's start, decodes its codes into changes and paints them. G4Encoder::Write
 * collects whole rows, and EncodeRow codes their changes. In both classes the finished list is
 * swapped into reference, because two-dimensional codes describe a row relative to the one above;
 * rows must therefore be handled strictly in order.
 */
#include "Folvex/COS/Filter/FaxCodec.h"

#include <algorithm>
#include <cstring>

#include "Folvex/COS/Filter/FaxCodeTables.h"

// A macro, so that the function name and line recorded in the exception are those of the place
// that throws.
#define FAX_THROW(number, message) throw Exception(__PRETTY_FUNCTION__, __LINE__, (number), (message))

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Fax {

namespace {

constexpr int LookupBits = 13;  // the longest run code
constexpr std::uint32_t EndOfLineCode = 1;  // 000000000001
constexpr int EndOfLineLength = 12;

struct RunEntry
{
    // Signed 16 bits are enough, since the longest run a single code stands for is 2560.
    std::int16_t run = 0;
    std::uint8_t length = 0;  // 0: no code starts with these bits
};

// Decoding tables indexed by the next 13 bits of the data.
struct RunTables
{
    RunEntry white[1 << LookupBits];
    RunEntry black[1 << LookupBits];

    RunTables()
    {
        Fill(white, WhiteTerminatingCodes, 64);
        Fill(white, WhiteMakeUpCodes, 40);
        Fill(black, BlackTerminatingCodes, 64);
        Fill(black, BlackMakeUpCodes, 40);
    }

    static void Fill(RunEntry* table, const RunCode* codes, int count)
    {
        for (int i = 0; i < count; ++i) {
            // A code shorter than 13 bits owns every index that begins with it. A 4-bit code has
            // shift 9 and fills 512 consecutive entries, so one lookup finds the code whatever
            // bits follow it.
            const int shift = LookupBits - codes[i].length;
            const std::uint32_t first = std::uint32_t(codes[i].bits) << shift;
            for (std::uint32_t index = first; index < first + (1u << shift); ++index) {
                table[index].run = std::int16_t(codes[i].run);
                table[index].length = codes[i].length;
            }
        }
    }
};

const RunTables& Tables()
{
    // Built on the first call and shared by all decoders afterwards; the language makes this
    // initialisation happen once even when threads race for it.
    static const RunTables tables;
    return tables;
}

// Two-dimensional mode codes.
enum class Mode { Pass, Horizontal, Vertical, Extension, None };

struct ModeEntry
{
    Mode mode;
    int length;
    int offset;  // vertical modes: a1 - b1
};

// The mode code at the front of 7 bits.
ModeEntry LookupMode(std::uint32_t bits7)
{
    // No mode code is the beginning of another, so at most one test can match. The bits behind the
    // code are masked out: 0100000 and 0101111 both give the 3-bit vertical mode with offset -1.
    if (bits7 & 0x40)
        return {Mode::Vertical, 1, 0};
    if ((bits7 & 0x70) == 0x30)
        return {Mode::Vertical, 3, 1};
    if ((bits7 & 0x70) == 0x20)
        return {Mode::Vertical, 3, -1};
    if ((bits7 & 0x70) == 0x10)
        return {Mode::Horizontal, 3, 0};
    if ((bits7 & 0x78) == 0x08)
        return {Mode::Pass, 4, 0};
    if ((bits7 & 0x7E) == 0x06)
        return {Mode::Vertical, 6, 2};
    if ((bits7 & 0x7E) == 0x04)
        return {Mode::Vertical, 6, -2};
    if (bits7 == 0x03)
        return {Mode::Vertical, 7, 3};
    if (bits7 == 0x02)
        return {Mode::Vertical, 7, -3};
    if (bits7 == 0x01)
        return {Mode::Extension, 7, 0};
    // Seven zero bits. The length of 0 tells Decode2D that nothing can be consumed; it then
    // decides between the end of the data and damage.
    return {Mode::None, 0, 0};
}

// Sets the bits [from, to) of a packed row.
void SetBits(std::uint8_t* row, std::int32_t from, std::int32_t to)
{
    if (from >= to)
        return;
    const std::int32_t firstByte = from >> 3;
    const std::int32_t lastByte = (to - 1) >> 3;
    // The masks keep the pixels from `from` onwards in the first byte and those before `to` in the
    // last. For [3, 6) they are 0x1F and 0xFC, and their intersection 0x1C sets pixels 3, 4 and 5.
    const std::uint8_t firstMask = std::uint8_t(0xFF >> (from & 7));
    const std::uint8_t lastMask = std::uint8_t(0xFF << (7 - ((to - 1) & 7)));
    if (firstByte == lastByte) {
        row[firstByte] |= firstMask & lastMask;
        return;
    }
    row[firstByte] |= firstMask;
    // The count is 0 when the two bytes are neighbours. The partial bytes at both ends are ORed
    // instead, so bits already set in them survive.
    std::memset(row + firstByte + 1, 0xFF, std::size_t(lastByte - firstByte - 1));
    row[lastByte] |= lastMask;
}

// The first position at or after `from` whose pixel is not `color`, or
// `columns`.
std::int32_t NextChange(const std::uint8_t* row, std::int32_t from, std::int32_t columns, int color)
{
    // XOR with this turns pixels of the wanted colour into 0 and the others into 1, so one search
    // for a 1 bit serves both colours.
    const std::uint8_t flip = color ? 0xFF : 0x00;
    std::int32_t position = from;
    while (position < columns) {
        // The bits that differ from `color`, from `position` on.
        const unsigned differing = unsigned(std::uint8_t(row[position >> 3] ^ flip)) &
                                   (0xFFu >> (position & 7));
        // The zero test must come first because __builtin_clz is undefined for 0. It counts over
        // 32 bits, hence the 24: a first byte of 0x1F searched for the end of white gives 27 - 24
        // = 3. The limit to `columns` keeps padding bits from being reported as a change.
        if (differing != 0)
            return std::min(columns, (position & ~7) + (__builtin_clz(differing) - 24));
        position = (position & ~7) + 8;
    }
    return columns;
}

} // namespace

// ---------------------------------------------------------------------------
// Memory input and output, copying

std::size_t MemoryInput::Read(std::uint8_t* buffer, std::size_t count)
{
    // Asking for more than is left gives a short count, and 0 at the end, which is how Copy
    // recognises the end of a source.
    const std::size_t n = std::min(count, size - position);
    if (n != 0)
        std::memcpy(buffer, data + position, n);
    position += n;
    return n;
}

MemoryOutput::MemoryOutput(std::size_t initialCapacity, std::uint64_t limit) : limit(limit)
{
    // The reservation is capped by the limit, so a large initial capacity cannot claim more memory
    // than the output may ever hold.
    bytes.reserve(std::size_t(std::min<std::uint64_t>(initialCapacity, limit)));
}

void MemoryOutput::Write(const std::uint8_t* data, std::size_t count)
{
    // Checked before appending, so on failure the bytes written earlier stay as they were. Filling
    // the output exactly to the limit is allowed.
    if (std::uint64_t(bytes.size()) + count > limit)
        FAX_THROW(OutputLimit, "the output exceeds " + std::to_string(limit) + " bytes");
    bytes.append(reinterpret_cast<const char*>(data), count);
}

void MemoryOutput::MoveTo(std::string& target)
{
    // After the swap `bytes` holds what the target contained before, which is why it is cleared
    // and its memory given back.
    target.swap(bytes);
    bytes.clear();
    bytes.shrink_to_fit();
}

void Copy(MemoryInput& reader, Sink& writer)
{
    // The bytes go to the writer straight from the caller's block.
    const std::size_t offset = reader.Size() - reader.Remaining();
    if (reader.Remaining() != 0)
        writer.Write(reader.Data() + offset, reader.Remaining());
    // Consumed after the write, so when the writer throws, the reader still stands before the
    // bytes.
    reader.Skip(reader.Remaining());
}

void Copy(Source& reader, Sink& writer)
{
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        const std::size_t n = reader.Read(chunk.data(), chunk.size());
        if (n != 0)
            writer.Write(chunk.data(), n);
        // A short read marks the end of the source. Data of exactly 65536 bytes takes a second
        // read, which returns 0 and writes nothing.
        if (n < chunk.size())
            break;
    }
}

// ---------------------------------------------------------------------------
// Decoder

Decoder::Decoder(const MemoryInput& input, std::int32_t k, bool endOfLine, bool encodedByteAlign,
                 std::int32_t columns, std::int32_t rows, bool /*endOfBlock*/, bool blackIs1,
                 std::int32_t damagedRowsBeforeError)
    : data(input.Data()), size(input.Size()), totalBits(std::uint64_t(input.Size()) * 8), k(k),
      endOfLine(endOfLine), encodedByteAlign(encodedByteAlign), columns(columns), rows(rows),
      blackIs1(blackIs1), damagedRowsBeforeError(damagedRowsBeforeError)
{
    // The end-of-block sequence cannot start a row, so it ends decoding
    // whether or not the data promises one.
    if (columns < 1 || columns > MaxColumns)
        FAX_THROW(InvalidParameter, "columns " + std::to_string(columns) + " out of range");
    if (rows < 0)
        FAX_THROW(InvalidParameter, "rows " + std::to_string(rows) + " out of range");
    rowBytes = (std::size_t(columns) + 7) / 8;
    // Room for a change at every pixel plus the sentinels, so the lists need not grow while rows
    // are decoded.
    changes.reserve(std::size_t(columns) + 4);
    reference.reserve(std::size_t(columns) + 4);
    reference.assign(3, columns);  // an all-white row above the first
    rowBuffer.resize(rowBytes);
}

std::size_t Decoder::Read(std::uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        // Bytes left over from a row that did not fit the previous request go out first; decoding
        // another row before that would put the output out of order.
        if (rowBufferPosition < rowBufferFill) {
            const std::size_t n = std::min(count - done, rowBufferFill - rowBufferPosition);
            std::memcpy(buffer + done, rowBuffer.data() + rowBufferPosition, n);
            rowBufferPosition += n;
            done += n;
            continue;
        }
        // A request with room for a whole row has it decoded straight into the caller's memory.
        // Smaller remainders go through rowBuffer, which lets callers read in pieces of any size.
        if (count - done >= rowBytes) {
            if (!DecodeRow(buffer + done))
                break;
            done += rowBytes;
            continue;
        }
        if (!DecodeRow(rowBuffer.data()))
            break;
        // Set only after a row was decoded. At the end of the data both fields stay equal, and no
        // stale row is delivered again.
        rowBufferPosition = 0;
        rowBufferFill = rowBytes;
    }
    return done;
}

std::uint32_t Decoder::Peek32() const
{
    const std::size_t byte = std::size_t(bitPosition >> 3);
    const unsigned shift = unsigned(bitPosition & 7);
    std::uint64_t value = 0;
    // Five bytes are needed because the position may lie up to 7 bits into the first one: 40 - 7
    // still leaves 33 bits. Beyond the end of the data zeros are supplied, so callers must compare
    // code lengths with BitsLeft.
    if (byte + 5 <= size) {
        for (int i = 0; i < 5; ++i)
            value = (value << 8) | data[byte + i];
    } else {
        for (std::size_t i = 0; i < 5; ++i)
            value = (value << 8) | (byte + i < size ? data[byte + i] : 0);
    }
    // Drops the surplus bits at the low end; the conversion to 32 bits cuts off the `shift` bits
    // already consumed at the high end.
    return std::uint32_t(value >> (8 - shift));
}

bool Decoder::ZerosAhead(std::uint64_t from, std::uint64_t& zeros) const
{
    std::uint64_t position = from;
    while (position < totalBits) {
        // On a byte boundary whole zero bytes are skipped at once, which keeps long stretches of
        // fill cheap. The result still counts their bits, as it is taken from the distance to
        // `from`.
        if ((position & 7) == 0) {
            std::size_t byte = std::size_t(position >> 3);
            while (byte < size && data[byte] == 0)
                ++byte;
            if (byte == size)
                return false;
            position = std::uint64_t(byte) * 8;
        }
        if ((data[position >> 3] >> (7 - (position & 7))) & 1) {
            zeros = position - from;
            return true;
        }
        ++position;
    }
    return false;
}

// Skips fill bits and an end-of-line code at the position, if there is one.
bool Decoder::SkipEndOfLine()
{
    std::uint64_t zeros = 0;
    // An end-of-line code is 11 zeros and a 1, and extra zeros before it are fill. With 20 zeros
    // ahead the position moves 21 bits, just past the 1.
    if (!ZerosAhead(bitPosition, zeros) || zeros < EndOfLineLength - 1)
        return false;
    bitPosition += zeros + 1;
    return true;
}

// Moves to the next end-of-line code (the position stays before it); false
// when the data holds none.
bool Decoder::FindEndOfLine()
{
    std::uint64_t position = bitPosition;
    for (;;) {
        std::uint64_t zeros = 0;
        if (!ZerosAhead(position, zeros))
            return false;
        if (zeros >= EndOfLineLength - 1) {
            // The position is left before the zeros, not after them, so that the next StartRow
            // sees the code itself and also reads the tag bit behind it.
            bitPosition = position;
            return true;
        }
        // Too few zeros for an end-of-line code, so the search goes on behind the 1 bit that ended
        // them.
        position += zeros + 1;
    }
}

// Handles what precedes a row: fill bits, an end-of-line code, the end of
// the block and the one- or two-dimensional tag. False when the data ends
// here.
bool Decoder::StartRow(bool& twoDimensional)
{
    // Rows that start on byte boundaries without end-of-line codes: the
    // fill comes first. With end-of-line codes the fill belongs to them.
    if (encodedByteAlign && !endOfLine)
        AlignToByte();
    std::uint64_t zeros = 0;
    if (!ZerosAhead(bitPosition, zeros))
        return false;  // nothing but fill left
    sawEndOfLine = false;
    if (zeros >= EndOfLineLength - 1) {
        SkipEndOfLine();
        sawEndOfLine = true;
        // A second end-of-line code (after the tag bit of mixed coding) is
        // the end of the block (T.6) or the return to control (T.4).
        const std::uint64_t next = bitPosition + (k > 0 ? 1 : 0);
        // When this passes, a 1 bit lies at or after `next`, so the tag bit read further down is
        // certain to be inside the data.
        if (!ZerosAhead(next, zeros) || zeros >= EndOfLineLength - 1)
            return false;
    } else if (encodedByteAlign && k < 0) {
        // Reached with end-of-line codes announced but none found before this Group 4 row. The
        // alignment may skip bits, so the test for remaining data is repeated from the new
        // position.
        AlignToByte();
        if (!ZerosAhead(bitPosition, zeros))
            return false;
    }

    if (k < 0) {
        twoDimensional = true;
    } else if (k == 0) {
        twoDimensional = false;
    } else if (sawEndOfLine) {
        // Mixed coding tags each row after its end-of-line code.
        twoDimensional = (Peek(1) == 0);
        bitPosition += 1;
    } else {
        // Without end-of-line codes there are no tags: every k-th row is
        // coded one-dimensionally.
        twoDimensional = (rowsDone % k) != 0;
    }
    return true;
}

bool Decoder::DecodeRow(std::uint8_t* row)
{
    for (;;) {
        // With rows at 0 there is no limit. Once `finished` is set, further calls return false
        // without touching the data.
        if (finished || (rows > 0 && rowsDone >= rows))
            return false;

        bool twoDimensional = false;
        if (!StartRow(twoDimensional)) {
            finished = true;
            return false;
        }

        const std::uint64_t rowStart = bitPosition;
        changes.clear();
        RowEnd end = twoDimensional ? Decode2D() : Decode1D();
        // In data with end-of-line codes a row that ends before the next
        // code is damaged, whatever its codes decoded to.
        std::uint64_t zeros = 0;
        // The next 1 bit must be preceded by at least 11 zeros, the start of an end-of-line code.
        // If only zeros remain, this was the last row and it is accepted.
        if (end == RowEnd::Complete && sawEndOfLine && k >= 0 &&
            ZerosAhead(bitPosition, zeros) && zeros < EndOfLineLength - 1)
            end = RowEnd::Damaged;

        if (end == RowEnd::Damaged) {
            // Resuming depends on end-of-line codes to search for. Group 4 data, or data not
            // declared to have them, fails at the first damaged row.
            if (k < 0 || !endOfLine)
                FAX_THROW(InvalidCode, "invalid code in row " + std::to_string(rowsDone) +
                                           " at bit " + std::to_string(bitPosition));
            // Counts damaged rows over the whole image, not consecutive ones. With a tolerance of
            // 0 the first one throws.
            if (++damagedRows > damagedRowsBeforeError)
                FAX_THROW(TooManyDamagedRows,
                          "damaged row " + std::to_string(rowsDone) + " at bit " +
                              std::to_string(rowStart) + ", " + std::to_string(damagedRows) +
                              " damaged rows");
            // The row above stands in when it was sound, else white.
            if (previousDamaged)
                reference.assign(3, columns);
            // `reference` keeps matching the row delivered here, so a two-dimensional row that
            // follows is decoded against what the caller received. A second damaged row in
            // succession resets it to white.
            previousDamaged = true;
            WriteRow(row, reference);
            ++rowsDone;
            // The replacement row is still delivered when no further end-of-line code exists;
            // decoding stops at the next call.
            if (!FindEndOfLine())
                finished = true;
            return true;
        }
        if (end == RowEnd::EndOfData) {
            finished = true;
            // Nothing was consumed and nothing decoded, so there is no row to complete. Otherwise
            // the partial row is written like a whole one.
            if (bitPosition == rowStart && changes.empty())
                return false;
        }

        previousDamaged = false;
        // Three sentinels let b1 land on a sentinel of either index parity while b2, one place
        // further on, still lies inside the list.
        changes.push_back(columns);
        changes.push_back(columns);
        changes.push_back(columns);
        WriteRow(row, changes);
        reference.swap(changes);
        ++rowsDone;
        return true;
    }
}

void Decoder::AddChange(std::int32_t position)
{
    // Changes at the row width are left to the sentinels that DecodeRow appends.
    if (position >= columns)
        return;
    // Cancelling keeps the rule that even indices change to black and odd ones to white, on which
    // WriteRow and the search for b1 rely.
    if (!changes.empty() && changes.back() == position)
        changes.pop_back();  // a run of length 0: the two changes cancel
    else
        changes.push_back(position);
}

// A row the data breaks off in stays white from a0 on.
void Decoder::EndPartialRow(std::int32_t a0, int color)
{
    // Black is open from a0 on and must be closed there. If a white run of 5 was read before the
    // data ended, the change at 5 is added again, cancels, and the row stays white.
    if (color == 1)
        AddChange(std::max(a0, 0));
}

Decoder::Lookup Decoder::LookupRun(int color, int& run, int& length) const
{
    const std::uint32_t bits = Peek(LookupBits);
    const RunEntry& entry = (color ? Tables().black : Tables().white)[bits];
    std::uint64_t zeros = 0;
    if (entry.length == 0) {
        if (!ZerosAhead(bitPosition, zeros))
            return Lookup::EndOfData;
        // The first test drops the last of the 13 bits to compare 12. The second also recognises a
        // code with fill before it, which 13 bits cannot show.
        if ((bits >> 1) == EndOfLineCode || zeros >= EndOfLineLength - 1)
            return Lookup::EndOfLine;
        return Lookup::Invalid;
    }
    // The match was completed by the zeros Peek supplies behind the data, so it is not a real
    // code.
    if (entry.length > BitsLeft())
        return Lookup::EndOfData;
    run = entry.run;
    length = entry.length;
    return Lookup::Code;
}

Decoder::RowEnd Decoder::ReadRun(int color, std::int32_t& run)
{
    run = 0;
    for (;;) {
        int part = 0;
        int length = 0;
        switch (LookupRun(color, part, length)) {
        case Lookup::Code:
            break;
        case Lookup::EndOfData:
            return RowEnd::EndOfData;
        default:
            return RowEnd::Damaged;
        }
        bitPosition += std::uint64_t(length);
        run += part;
        // Checked after every part, which also keeps the sum of repeated make-up codes from
        // overflowing.
        if (run > columns)
            return RowEnd::Damaged;
        // A make-up code must be followed by more: 200 pixels arrive as 192 and then 8. A
        // terminating code, even one for 0, ends the run.
        if (part < 64)
            return RowEnd::Complete;
    }
}

Decoder::RowEnd Decoder::Decode1D()
{
    std::int32_t a0 = 0;
    int color = 0;
    while (a0 < columns) {
        std::int32_t run = 0;
        const RowEnd end = ReadRun(color, run);
        if (end == RowEnd::EndOfData) {
            EndPartialRow(a0, color);
            return end;
        }
        if (end != RowEnd::Complete)
            return end;
        a0 += run;
        if (a0 > columns)
            return RowEnd::Damaged;
        // A row that begins black starts with a white run of 0, which records a change at 0.
        AddChange(a0);
        color ^= 1;
    }
    return RowEnd::Complete;
}

Decoder::RowEnd Decoder::Decode2D()
{
    // An imaginary position before the first pixel, so that a change at pixel 0 of the row above
    // still counts as right of a0.
    std::int32_t a0 = -1;
    int color = 0;
    std::size_t bi = 0;
    const std::size_t last = reference.size() - 2;  // the last index b1 may take
    while (a0 < columns) {
        // b1: the first change of the row above right of a0 to the colour
        // opposite a0's; b2 the change after it.
        while (bi > 0 && reference[bi - 1] > a0)
            --bi;
        while (bi < last && reference[bi] <= a0)
            ++bi;
        // Index parity gives the colour a change leads to. With changes 3 and 7 above, white at
        // the start takes b1 = 3; after a change coded at 3 the colour is black and b1 = 7.
        if ((bi & 1) != std::size_t(color) && bi < last)
            ++bi;
        const std::int32_t b1 = reference[bi];
        const std::int32_t b2 = reference[bi + 1];

        if (BitsLeft() == 0) {
            EndPartialRow(a0, color);
            return RowEnd::EndOfData;
        }
        const ModeEntry mode = LookupMode(Peek(7));
        if (mode.mode == Mode::None || std::uint64_t(mode.length) > BitsLeft()) {
            std::uint64_t zeros = 0;
            // Either the code is cut off by the end of the data or only zeros are left; both
            // complete the row in white. Zeros with a 1 bit further on are damage.
            if (std::uint64_t(mode.length) > BitsLeft() || !ZerosAhead(bitPosition, zeros)) {
                EndPartialRow(a0, color);
                return RowEnd::EndOfData;
            }
            return RowEnd::Damaged;
        }
        switch (mode.mode) {
        case Mode::Pass:
            bitPosition += 4;
            // The colour continues past b2, so neither a change is recorded nor the colour
            // switched.
            a0 = b2;
            break;
        case Mode::Horizontal: {
            bitPosition += 3;
            // The first run of a row is measured from pixel 0, not from the imaginary position -1.
            const std::int32_t start = std::max(a0, 0);
            std::int32_t run1 = 0;
            std::int32_t run2 = 0;
            RowEnd end = ReadRun(color, run1);
            if (end == RowEnd::Complete)
                end = ReadRun(color ^ 1, run2);
            if (end == RowEnd::EndOfData) {
                EndPartialRow(start, color);
                return end;
            }
            if (end != RowEnd::Complete)
                return end;
            const std::int32_t a1 = start + run1;
            const std::int32_t a2 = a1 + run2;
            if (a2 > columns)
                return RowEnd::Damaged;
            AddChange(a1);
            AddChange(a2);
            // Two runs bring the colour back to what it was, so it is not toggled here.
            a0 = a2;
            break;
        }
        case Mode::Vertical: {
            const std::int32_t a1 = b1 + mode.offset;
            // Changes must move to the right, or the list would lose its order. Only at the start
            // of the row, with a0 at -1, may a1 be pixel 0.
            if (a1 < 0 || a1 > columns || (a0 >= 0 && a1 <= a0))
                return RowEnd::Damaged;
            bitPosition += std::uint64_t(mode.length);
            AddChange(a1);
            a0 = a1;
            color ^= 1;
            break;
        }
        default:
            // Uncompressed mode is not supported.
            return RowEnd::Damaged;
        }
    }
    return RowEnd::Complete;
}

void Decoder::WriteRow(std::uint8_t* row, const std::vector<std::int32_t>& rowChanges) const
{
    std::memset(row, 0, rowBytes);
    // The list ends with at least two sentinels at `columns`.
    for (std::size_t i = 0; i + 1 < rowChanges.size() && rowChanges[i] < columns; i += 2)
        SetBits(row, rowChanges[i], std::min(rowChanges[i + 1], columns));
    if (!blackIs1) {
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = std::uint8_t(~row[i]);
        // Inverting also turned the padding bits to 1, so they are cleared again. Ten columns take
        // 2 bytes with 6 bits of padding, and the mask 0xC0 keeps the 2 pixels of the last byte.
        const int padding = int(rowBytes * 8 - std::size_t(columns));
        row[rowBytes - 1] &= std::uint8_t(0xFF << padding);
    }
}

// ---------------------------------------------------------------------------
// Group 4 encoder

G4Encoder::G4Encoder(Sink& output, std::int32_t columns, std::size_t workBufferSize)
    : output(output), columns(columns)
{
    if (columns < 1 || columns > MaxColumns)
        FAX_THROW(InvalidParameter, "columns " + std::to_string(columns) + " out of range");
    rowBytes = (std::size_t(columns) + 7) / 8;
    pending.reserve(rowBytes);
    changes.reserve(std::size_t(columns) + 4);
    reference.assign(3, columns);
    // The minimum guarantees that PutBits has room for a byte after FlushWork, even when a size of
    // 0 is asked for.
    work.resize(std::max<std::size_t>(workBufferSize, 16));
}

void G4Encoder::Write(const std::uint8_t* bytes, std::size_t count)
{
    if (ended)
        FAX_THROW(InvalidParameter, "rows written after the end of the block");
    while (count != 0) {
        // Whole rows are coded from the caller's memory, but only while no partial row is waiting;
        // its missing bytes must come first.
        if (pending.empty() && count >= rowBytes) {
            EncodeRow(bytes);
            bytes += rowBytes;
            count -= rowBytes;
            continue;
        }
        const std::size_t n = std::min(count, rowBytes - pending.size());
        pending.insert(pending.end(), bytes, bytes + n);
        bytes += n;
        count -= n;
        if (pending.size() == rowBytes) {
            EncodeRow(pending.data());
            pending.clear();
        }
    }
}

void G4Encoder::Flush()
{
    // A repeated Flush adds no second end code and just passes buffered bytes on. Without any rows
    // the output is the end code alone, the bytes 00 10 01.
    if (!ended) {
        if (!pending.empty()) {
            pending.resize(rowBytes, 0);
            EncodeRow(pending.data());
            pending.clear();
        }
        PutBits(EndOfLineCode, EndOfLineLength);
        PutBits(EndOfLineCode, EndOfLineLength);
        // Zero bits fill up the last byte, because PutBits emits whole bytes and would otherwise
        // hold back the end of the code.
        if (bitCount > 0)
            PutBits(0, 8 - bitCount);
        ended = true;
    }
    FlushWork();
    output.Flush();
}

void G4Encoder::PutBits(std::uint32_t bits, int count)
{
    // Between calls fewer than 8 bits wait to be written. Bits already written remain above them
    // and are cut off by the conversion to a byte.
    bitBuffer = (bitBuffer << count) | (bits & ((1u << count) - 1));
    bitCount += count;
    while (bitCount >= 8) {
        bitCount -= 8;
        if (workFill == work.size())
            FlushWork();
        work[workFill++] = std::uint8_t(bitBuffer >> bitCount);
    }
}

void G4Encoder::FlushWork()
{
    if (workFill != 0)
        output.Write(work.data(), workFill);
    workFill = 0;
}

void G4Encoder::PutRun(int color, std::int32_t run)
{
    const RunCode* makeUp = color ? BlackMakeUpCodes : WhiteMakeUpCodes;
    const RunCode* terminating = color ? BlackTerminatingCodes : WhiteTerminatingCodes;
    // A run of 5200 takes the 2560 code twice, leaving 80, which becomes make-up 64 and
    // terminating 16.
    while (run >= MaxMakeUpRun) {
        PutBits(makeUp[39].bits, makeUp[39].length);
        run -= MaxMakeUpRun;
    }
    if (run >= 64) {
        const RunCode& code = makeUp[run / 64 - 1];
        PutBits(code.bits, code.length);
        run %= 64;
    }
    // Written even for a remainder of 0, since a reader keeps adding parts until it meets a
    // terminating code.
    PutBits(terminating[run].bits, terminating[run].length);
}

void G4Encoder::EncodeRow(const std::uint8_t* row)
{
    changes.clear();
    int color = 0;
    // Scanning starts with white, so a row whose first pixel is black gets a change at 0 and even
    // indices again mean a change to black.
    for (std::int32_t position = NextChange(row, 0, columns, 0); position < columns;
         position = NextChange(row, position, columns, color)) {
        changes.push_back(position);
        color ^= 1;
    }
    changes.push_back(columns);
    changes.push_back(columns);
    changes.push_back(columns);

    std::int32_t a0 = -1;
    color = 0;
    std::size_t ai = 0;  // index of a1 in `changes`
    std::size_t bi = 0;
    const std::size_t last = reference.size() - 2;
    while (a0 < columns) {
        // The search for b1 and b2 must give the same result as the one in Decode2D, otherwise the
        // decoder would measure the codes from other positions.
        while (bi > 0 && reference[bi - 1] > a0)
            --bi;
        while (bi < last && reference[bi] <= a0)
            ++bi;
        if ((bi & 1) != std::size_t(color) && bi < last)
            ++bi;
        const std::int32_t b1 = reference[bi];
        const std::int32_t b2 = reference[bi + 1];
        const std::int32_t a1 = changes[ai];

        // Strictly less: when b2 lies directly above a1, the change is coded by one of the other
        // two modes. After a pass, a1 and the colour stay the same.
        if (b2 < a1) {
            PutBits(0x1, 4);  // pass
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            static const std::uint8_t codes[7] = {0x02, 0x02, 0x2, 0x1, 0x3, 0x03, 0x03};
            static const std::uint8_t lengths[7] = {7, 6, 3, 1, 3, 6, 7};
            // Maps the distances -3 to 3 to indices 0 to 6. For a1 = b1 + 1 index 4 gives the
            // value 3 in 3 bits, which LookupMode reads back as offset 1.
            const int d = a1 - b1 + 3;
            PutBits(codes[d], lengths[d]);
            a0 = a1;
            ++ai;
            color ^= 1;
        } else {
            // If a1 is already the first sentinel, a2 is the next one and the second run has
            // length 0.
            const std::int32_t a2 = changes[ai + 1];
            PutBits(0x1, 3);  // horizontal
            PutRun(color, a1 - std::max(a0, 0));
            PutRun(color ^ 1, a2 - a1);
            a0 = a2;
            ai += 2;
        }
    }
    // The row just coded becomes the row above, and the old list's memory is reused for the next
    // one.
    reference.swap(changes);
}

} // namespace Fax
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
