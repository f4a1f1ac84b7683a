#include "Filter.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ScratchBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// zlib counts in 32 bits per call.
const std::size_t c_MaxChunk = UINT_MAX;

// Ends the inflate stream on every way out of the decoder.
class Inflater
{
public:
    Inflater()
    {
        m_Stream.zalloc = Z_NULL;
        m_Stream.zfree = Z_NULL;
        m_Stream.opaque = Z_NULL;
        m_Stream.next_in = Z_NULL;
        m_Stream.avail_in = 0;
        if (inflateInit(&m_Stream) != Z_OK)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        m_Open = true;
    }
    ~Inflater()
    {
        if (m_Open)
            inflateEnd(&m_Stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    void End()
    {
        m_Open = false;
        if (inflateEnd(&m_Stream) != Z_OK)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    }

    z_stream m_Stream;

private:
    bool m_Open = false;
};

} // namespace

void FlateEncode(std::string& data)
{
    const uLong inputLength = static_cast<uLong>(data.size());
    const uLong bound = compressBound(inputLength);
    Buffer buffer(0);
    // Grow up front to what zlib may need at most, so that one round
    // normally does; near the buffer's limit, try with the room there is.
    while (buffer.Size() < bound && buffer.Size() <= GetBufferSizeLimit() / 2)
        buffer.Extend();
    for (;;) {
        uLongf length = static_cast<uLongf>(buffer.Size());
        const int result = compress(buffer.Data(), &length,
                                    reinterpret_cast<const Bytef*>(data.data()), inputLength);
        if (result == Z_OK) {
            data.assign(reinterpret_cast<const char*>(buffer.Data()), length);
            return;
        }
        if (result == Z_MEM_ERROR)
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
        if (result != Z_BUF_ERROR)
            FOLVEX_THROW(ERR_UNKNOWN);
        buffer.Extend();
    }
}

void FlateDecode(std::string& data)
{
    FlateDecode(data, GetDecodedSizeLimit());
}

void FlateDecode(std::string& data, std::size_t outputLimit)
{
    const std::size_t limit = std::min(outputLimit, GetDecodedSizeLimit());
    Buffer buffer(0);
    Inflater inflater;
    z_stream& stream = inflater.m_Stream;
    const Bytef* input = reinterpret_cast<const Bytef*>(data.data());
    std::size_t inputLeft = data.size();
    std::size_t total = 0;
    for (;;) {
        // zlib's input count is 32 bits; feed larger data in slices.
        if (stream.avail_in == 0 && inputLeft > 0) {
            const std::size_t slice = std::min(inputLeft, c_MaxChunk);
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = static_cast<uInt>(slice);
            input += slice;
            inputLeft -= slice;
        }
        // At the cap, one probe byte outside the buffer tells whether the
        // data would decode to more than is allowed.
        Bytef probe;
        const bool atLimit = total >= limit;
        if (atLimit) {
            stream.next_out = &probe;
            stream.avail_out = 1;
        } else {
            if (total == buffer.Size())
                buffer.ReserveOutput(total + 1, limit);
            const std::size_t room = std::min(std::min(buffer.Size(), limit) - total, c_MaxChunk);
            stream.next_out = buffer.Data() + total;
            stream.avail_out = static_cast<uInt>(room);
        }
        const uInt roomBefore = stream.avail_out;
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        const std::size_t produced = roomBefore - stream.avail_out;
        if (atLimit && produced > 0)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        total += produced;
        if (result == Z_STREAM_END)
            break;
        // No progress possible: the data ended early. What inflated before
        // is the result, as damaged files often hold cut streams.
        if (result == Z_BUF_ERROR)
            break;
        if (result != Z_OK)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        // All input consumed with room to spare: the data ended early too.
        // With the room used up, zlib may still hold output: go on.
        if (stream.avail_in == 0 && inputLeft == 0 && stream.avail_out > 0)
            break;
    }
    inflater.End();
    data.assign(reinterpret_cast<const char*>(buffer.Data()), total);
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
