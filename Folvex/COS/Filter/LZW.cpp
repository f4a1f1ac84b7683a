// The LZW filter pair in the form PDF uses: codes of 9 to 12 bits, most
// significant bit first, 256 clears the table and 257 ends the data.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Filter.h"
#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"
#include "TiffStream.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

const int c_ClearCode = 256;
const int c_EndCode = 257;
const int c_FirstFreeCode = 258;
// Entry 4,096 may still be defined (the width stops at 12 bits, so no code
// can name it); the table is reset before the next code is handled.
const int c_TableSize = 4097;

// Entries are defined in a way that makes each one's bytes lie in the output
// already: the previous code's bytes followed by the first byte of the code
// after them. So an entry is kept as the offset and length of that copy, and
// decoding a code is one copy from earlier output. Offsets stay valid when the
// buffer moves as it grows.
class LZWDecoder
{
public:
    LZWDecoder(const std::string& input, std::int64_t earlyChange)
        : m_Input(reinterpret_cast<const std::uint8_t*>(input.data())), m_InputSize(input.size()),
          m_EarlyChange(earlyChange)
    {
        Reset();
    }

    // Decodes into the scratch buffer and returns the output length. Bad data
    // (an impossible code, no end-of-data code) ends decoding without a
    // failure; only output beyond the limit is ERR_PDF_STREAM_CORRUPTED.
    std::size_t Run(Buffer& buffer, std::size_t limit);

private:
    void Reset()
    {
        m_FreeCode = c_FirstFreeCode;
        m_CodeWidth = 9;
        m_LastCode = -1;
    }

    // The next code, or -1 when the input holds fewer bits than a code needs.
    int ReadCode()
    {
        while (m_BitCount < m_CodeWidth) {
            if (m_ReadPos >= m_InputSize)
                return -1;
            m_BitBuffer = (m_BitBuffer << 8) | m_Input[m_ReadPos++];
            m_BitCount += 8;
        }
        m_BitCount -= m_CodeWidth;
        return static_cast<int>((m_BitBuffer >> m_BitCount) & ((1u << m_CodeWidth) - 1));
    }

    const std::uint8_t* m_Input;
    std::size_t m_InputSize;
    std::size_t m_ReadPos = 0;
    std::int64_t m_EarlyChange;
    std::uint32_t m_BitBuffer = 0;
    int m_BitCount = 0;

    std::size_t m_Offset[c_TableSize];
    std::uint32_t m_Length[c_TableSize];
    int m_FreeCode;
    int m_CodeWidth;
    // The code before the current one and where its bytes start in the output;
    // -1 right after a reset, when the next code defines no entry.
    int m_LastCode;
    std::size_t m_LastStart = 0;
    std::uint32_t m_LastLength = 0;
};

std::size_t LZWDecoder::Run(Buffer& scratch, std::size_t limit)
{
    std::uint8_t* buffer = scratch.Data();
    std::size_t room = scratch.Size();
    // Grows the buffer when size bytes of output do not fit.
    auto ensureRoom = [&](std::size_t size) {
        if (size > room) {
            scratch.ReserveOutput(size, limit);
            buffer = scratch.Data();
            room = scratch.Size();
        }
    };
    std::size_t pos = 0;
    for (;;) {
        int code = ReadCode();
        if (code < 0 || code == c_EndCode)
            break;
        if (code == c_ClearCode) {
            Reset();
            continue;
        }
        if (m_FreeCode >= c_TableSize)
            Reset();

        std::uint32_t length;
        if (m_LastCode < 0) {
            // The first code of a table must be a literal; any other code is
            // impossible data, which ends decoding with the output so far.
            if (code >= c_ClearCode)
                break;
            ensureRoom(pos + 1);
            buffer[pos] = static_cast<std::uint8_t>(code);
            length = 1;
        } else {
            if (code < c_ClearCode) {
                length = 1;
                ensureRoom(pos + 1);
                buffer[pos] = static_cast<std::uint8_t>(code);
            } else if (code < m_FreeCode) {
                length = m_Length[code];
                ensureRoom(pos + length);
                std::memcpy(buffer + pos, buffer + m_Offset[code], length);
            } else if (code == m_FreeCode) {
                // The previous bytes and their own first byte; the previous
                // bytes end right where these start.
                length = m_LastLength + 1;
                ensureRoom(pos + length);
                std::memcpy(buffer + pos, buffer + m_LastStart, m_LastLength);
                buffer[pos + m_LastLength] = buffer[m_LastStart];
            } else {
                // A code no entry has yet: the data ends here, quietly, as
                // other readers end it; the bytes so far are the result.
                break;
            }
            m_Offset[m_FreeCode] = m_LastStart;
            m_Length[m_FreeCode] = m_LastLength + 1;
            ++m_FreeCode;
            std::int64_t switchPoint = m_FreeCode + m_EarlyChange;
            if (switchPoint == 512)
                m_CodeWidth = 10;
            else if (switchPoint == 1024)
                m_CodeWidth = 11;
            else if (switchPoint == 2048)
                m_CodeWidth = 12;
        }
        m_LastCode = code;
        m_LastStart = pos;
        m_LastLength = length;
        pos += length;
    }
    return pos;
}

// "EarlyChange" from the decode parameters: a number, else the default 1.
std::int64_t ReadEarlyChange(const COS::ConstObjectPtr& parameters, const DocPtr& document)
{
    COS::ConstObjectPtr value = GetParameter(parameters, "EarlyChange", document);
    if (!value || value->kind != COS::Object::Type::Numeric)
        return 1;
    // Any value outside this range behaves alike: the width never changes.
    return std::clamp<std::int64_t>(value->ToInt(), -8192, 8192);
}

} // namespace

void LZWDecode(std::string& data, COS::ConstObjectPtr parameters, const COS::Document* document)
{
    LZWDecode(data, parameters, document, GetDecodedSizeLimit());
}

void LZWDecode(std::string& data, COS::ConstObjectPtr parameters, const COS::Document* document,
               std::size_t outputLimit)
{
    try {
        std::int64_t earlyChange = ReadEarlyChange(parameters, DocPtr(document));
        // The tables are too large for the stack.
        std::unique_ptr<LZWDecoder> decoder(new LZWDecoder(data, earlyChange));
        Buffer buffer(0);
        std::size_t size = decoder->Run(buffer, std::min(outputLimit, GetDecodedSizeLimit()));
        data.assign(reinterpret_cast<const char*>(buffer.Data()), size);
    }
    FOLVEX_CATCH_ALL()
}

void LZWEncode(std::string& data)
{
    try {
        TiffStreamEnc stream;
        stream.Encode(data);
    }
    FOLVEX_CATCH_ALL()
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
