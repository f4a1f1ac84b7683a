#include "Folvex/COS/ReadWindow.h"

#include <algorithm>
#include <cstring>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Bytes fetched per block: the first refill of a reader is small, because
// many readers parse one short object (the document store makes one per
// indirect object); each further refill doubles, up to the largest block.
const std::int64_t FirstBlockSize = 4096;
const std::int64_t LargestBlockSize = 262144;
// Bytes kept before a refill position, so that the short backward moves of
// the reference look-ahead do not refill.
const std::int64_t LookBehind = 256;

} // namespace

ReadWindow::ReadWindow(const IO::InputStream& stream)
    : stream(stream), blockSize(FirstBlockSize)
{
    Refresh();
}

void ReadWindow::Refresh()
{
    length = stream.GetLength();
    if (end > length)
        end = std::max(start, length);
}

unsigned char ReadWindow::At(std::int64_t pos)
{
    if (pos < 0 || pos >= length)
        FOLVEX_THROW(ERR_WRONG_PARAM, pos);
    return Get(pos);
}

unsigned char ReadWindow::Fill(std::int64_t pos)
{
    Load(std::max<std::int64_t>(0, pos - LookBehind));
    return static_cast<unsigned char>(buffer[pos - start]);
}

void ReadWindow::Load(std::int64_t from)
{
    const std::int64_t count = std::min(blockSize, length - from);
    blockSize = std::min(blockSize * 2, LargestBlockSize);
    // Forget the old bytes first: a failed read must not leave them
    // labelled with the new position.
    start = end = 0;
    if (count > capacity) {
        buffer.reset(new char[static_cast<size_t>(count)]);
        capacity = count;
    }
    if (count > 0)
        stream.GetChars(from, static_cast<size_t>(count), buffer.get());
    start = from;
    end = from + std::max<std::int64_t>(count, 0);
}

const char* ReadWindow::Span(std::int64_t pos, size_t& available)
{
    Get(pos);
    available = static_cast<size_t>(end - pos);
    return buffer.get() + (pos - start);
}

std::int64_t ReadWindow::FindForward(const char* pattern, size_t patternSize, std::int64_t from)
{
    const std::int64_t n = static_cast<std::int64_t>(patternSize);
    std::int64_t pos = std::max<std::int64_t>(from, 0);
    while (n > 0 && pos + n <= length) {
        if (pos < start || pos + n > end)
            Load(pos);
        const char* base = buffer.get() + (pos - start);
        const size_t available = static_cast<size_t>(end - pos);
        const void* hit = memmem(base, available, pattern, patternSize);
        if (hit)
            return pos + (static_cast<const char*>(hit) - base);
        if (end >= length)
            break;
        pos = end - n + 1;
    }
    return -1;
}

void ReadWindow::GetChars(std::int64_t pos, size_t count, std::string& out)
{
    if (pos >= start && pos <= end && count > 0
        && static_cast<std::uint64_t>(end - pos) >= count) {
        out.assign(buffer.get() + (pos - start), count);
        return;
    }
    stream.GetChars(pos, count, out);
}

bool ReadWindow::Matches(std::int64_t pos, const char* pattern, size_t patternSize)
{
    const std::int64_t n = static_cast<std::int64_t>(patternSize);
    if (pos < 0 || pos + n > length)
        return false;
    for (std::int64_t i = 0; i < n; ++i)
        if (Get(pos + i) != static_cast<unsigned char>(pattern[i]))
            return false;
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
