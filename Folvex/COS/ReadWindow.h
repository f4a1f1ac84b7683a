// A buffered view over an input stream for the parsers: bytes are fetched in
// blocks, so the hot loops read from memory instead of making one virtual
// call per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Folvex/IO/InputStream.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class ReadWindow
{
public:
    // The stream must outlive the window.
    explicit ReadWindow(const IO::InputStream& stream);

    ReadWindow(const ReadWindow&) = delete;
    ReadWindow& operator=(const ReadWindow&) = delete;

    // Takes the stream's current length again (string buffers follow their
    // string) and forgets buffered bytes beyond it.
    void Refresh();

    std::int64_t Length() const { return length; }

    // The byte at pos; the caller keeps 0 <= pos < Length().
    unsigned char Get(std::int64_t pos)
    {
        if (static_cast<std::uint64_t>(pos - start) < static_cast<std::uint64_t>(end - start))
            return static_cast<unsigned char>(buffer[pos - start]);
        return Fill(pos);
    }

    // The byte at pos; outside the stream it fails with the stream's own
    // range error, ERR_WRONG_PARAM.
    unsigned char At(std::int64_t pos);

    // The bytes from pos on that are buffered in one piece (at least one;
    // the caller keeps 0 <= pos < Length()).
    const char* Span(std::int64_t pos, size_t& available);

    // Where pattern first starts at or after from, or -1.
    std::int64_t FindForward(const char* pattern, size_t patternSize, std::int64_t from);

    // The count bytes from pos into out: from the buffer when it holds them,
    // else with one block read of the stream (which checks the range).
    void GetChars(std::int64_t pos, size_t count, std::string& out);

    // True when the bytes at pos are exactly pattern (false past the end).
    bool Matches(std::int64_t pos, const char* pattern, size_t patternSize);

private:
    unsigned char Fill(std::int64_t pos);
    void Load(std::int64_t from);

    const IO::InputStream& stream;
    std::unique_ptr<char[]> buffer;
    std::int64_t capacity = 0;   // bytes allocated in buffer
    std::int64_t blockSize;      // bytes the next refill fetches
    std::int64_t start = 0;  // stream position of buffer[0]
    std::int64_t end = 0;    // one past the last buffered position
    std::int64_t length = 0; // the stream's length at the last Refresh
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
