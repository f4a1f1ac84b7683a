/*
 * Packs and unpacks strings in place as run-length records: a length byte below 128 announces that
 * many plus one literal bytes, one above 128 a single byte to repeat, and 128 ends the data. Both
 * directions collect their output in a buffer and replace the string only at the end, so a decode
 * that throws leaves the caller's data unchanged.
 */
#include "Filter.h"

#include <cstring>

#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

const std::uint8_t c_EndOfData = 128;
const std::size_t c_MaxRecord = 128;

} // namespace

void RunLengthEncode(std::string& data)
{
    const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::size_t n = data.size();
    Buffer buffer(0);
    std::size_t length = 0;
    std::size_t p = 0;
    while (p < n) {
        std::size_t run = 1;
        while (p + run < n && run < c_MaxRecord && in[p + run] == in[p])
            ++run;
        if (run >= 2) {
            buffer.Reserve(length + 2);
            // A run of r bytes is stored as 257 - r: 2 gives 255 and the cap of 128 gives 129, so
            // the length byte never meets the end mark.
            buffer.Data()[length++] = static_cast<std::uint8_t>(257 - run);
            buffer.Data()[length++] = in[p];
            p += run;
            continue;
        }
        // A literal runs while neighbours differ; it keeps the first byte of
        // the first equal pair, and the next record starts at the second.
        std::size_t count = 1;
        while (p + count < n && count < c_MaxRecord && in[p + count] != in[p + count - 1])
            ++count;
        buffer.Reserve(length + 1 + count);
        buffer.Data()[length++] = static_cast<std::uint8_t>(count - 1);
        std::memcpy(buffer.Data() + length, in + p, count);
        length += count;
        p += count;
    }
    // Empty input gets the end mark too, and so becomes one byte.
    buffer.Reserve(length + 1);
    buffer.Data()[length++] = c_EndOfData;
    data.assign(reinterpret_cast<const char*>(buffer.Data()), length);
}

void RunLengthDecode(std::string& data)
{
    const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::size_t n = data.size();
    const std::size_t limit = GetDecodedSizeLimit();
    Buffer buffer(0);
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t code = in[i++];
        // Bytes after the end mark are ignored; data without one ends with its last record.
        if (code == c_EndOfData)
            break;
        if (code < c_EndOfData) {
            const std::size_t count = std::size_t(code) + 1;
            // i is at most n here, so the subtraction cannot wrap.
            if (n - i < count)
                FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
            buffer.ReserveOutput(length + count, limit);
            std::memcpy(buffer.Data() + length, in + i, count);
            length += count;
            i += count;
        } else {
            if (i >= n)
                FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
            const std::size_t count = 257 - std::size_t(code);
            buffer.ReserveOutput(length + count, limit);
            std::memset(buffer.Data() + length, in[i++], count);
            length += count;
        }
    }
    data.assign(reinterpret_cast<const char*>(buffer.Data()), length);
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
