#include "Filter.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <new>

#include <zlib.h>

#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// zlib counts in 32 bits per call.
const std::size_t c_MaxChunk = UINT_MAX;
// The part of the thread's buffer each inflate call writes (64 KiB): the
// pages written stay with the process for the thread's life, and a window
// this size keeps them few without making the calls many.
const std::size_t c_OutputWindow = std::size_t(64) << 10;
// The room reserved for the result: this many times the encoded size, and
// at least a page.
const std::size_t c_ExpectedRatio = 4;
const std::size_t c_MinimumReserve = 4096;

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
    // The room of the result is reserved for a usual ratio up front: the
    // output is written to memory once, with no growing buffer copied
    // again at the end.
    std::string out;
    try {
        out.reserve(std::min(limit, std::max(data.size() * c_ExpectedRatio, c_MinimumReserve)));
    } catch (const std::bad_alloc&) {
        // Only a guess: the result grows as it needs.
    }
    FlateDecode(data, limit, [&out](const std::uint8_t* bytes, std::size_t length) {
        try {
            out.append(reinterpret_cast<const char*>(bytes), length);
        } catch (const std::bad_alloc&) {
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
        }
    });
    // A guess far above the result gives its room back; room reserved but
    // never written costs no memory until then.
    if (out.capacity() / 2 > out.size())
        out.shrink_to_fit();
    data.swap(out);
}

void FlateDecode(const std::string& data, std::size_t outputLimit,
                 const std::function<void(const std::uint8_t*, std::size_t)>& sink)
{
    const std::size_t limit = std::min(outputLimit, GetDecodedSizeLimit());
    // zlib inflates into a window of the thread's buffer small enough to
    // stay in the cache, and each window goes to the sink.
    Buffer buffer(0);
    const std::size_t window = std::min(buffer.Size(), c_OutputWindow);
    std::size_t total = 0;
    Inflater inflater;
    z_stream& stream = inflater.m_Stream;
    const Bytef* input = reinterpret_cast<const Bytef*>(data.data());
    std::size_t inputLeft = data.size();
    for (;;) {
        // zlib's input count is 32 bits; feed larger data in slices.
        if (stream.avail_in == 0 && inputLeft > 0) {
            const std::size_t slice = std::min(inputLeft, c_MaxChunk);
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = static_cast<uInt>(slice);
            input += slice;
            inputLeft -= slice;
        }
        // At the cap, one probe byte tells whether the data would decode to
        // more than is allowed.
        const bool atLimit = total >= limit;
        stream.next_out = buffer.Data();
        stream.avail_out = static_cast<uInt>(atLimit ? 1 : std::min(window, limit - total));
        const uInt roomBefore = stream.avail_out;
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        const std::size_t produced = roomBefore - stream.avail_out;
        if (atLimit && produced > 0)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        if (produced > 0)
            sink(buffer.Data(), produced);
        total += produced;
        if (result == Z_STREAM_END)
            break;
        // No progress possible: the data ended early. What inflated before
        // is the result, as damaged files often hold cut streams.
        if (result == Z_BUF_ERROR)
            break;
        // Data damaged after some of it inflated (or only its check value
        // wrong) keeps what inflated before, as other readers draw such
        // streams, reported as a warning; damage from the start fails.
        if (result == Z_DATA_ERROR && total > 0) {
            COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STREAM_CORRUPTED,
                                                           static_cast<unsigned long long>(total))));
            break;
        }
        if (result != Z_OK)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        // All input consumed with room to spare: the data ended early too.
        // With the room used up, zlib may still hold output: go on.
        if (stream.avail_in == 0 && inputLeft == 0 && stream.avail_out > 0)
            break;
    }
    inflater.End();
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
