// The read side of the library's random-access byte streams. A stream keeps
// no current position: every operation takes an absolute byte position, and
// each reader keeps its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

namespace Vantrelle {
namespace Folvex {
namespace IO {

class InputStream
{
public:
    typedef boost::shared_ptr<InputStream> Ptr;
    typedef boost::shared_ptr<const InputStream> ConstPtr;

    // A fixed underlying type, so that any other value passed in is defined
    // and can be refused.
    enum Direction : int
    {
        Forward = 0,
        Backward = 1
    };

    virtual ~InputStream() = default;

    // The byte at pos; needs 0 <= pos < GetLength(), else ERR_WRONG_PARAM.
    virtual char GetChar(std::int64_t pos) const = 0;
    // count bytes from pos; needs pos >= 0, count >= 1 and the whole range
    // inside the stream, else ERR_WRONG_PARAM. The range is checked before
    // out is touched or grown.
    virtual void GetChars(std::int64_t pos, size_t count, std::string& out) const = 0;
    virtual void GetChars(std::int64_t pos, size_t count, char* out) const = 0;
    virtual std::int64_t GetLength() const = 0;
    // Start of the first match of pattern in the given direction whose start
    // lies in [from, to] (to < 0: up to the last possible start; to < from:
    // only from), or -1. An empty pattern or an unknown direction is
    // ERR_WRONG_PARAM.
    virtual std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                                    Direction direction) const = 0;

    // Bulk read for readers that go through the stream in blocks: copies up
    // to maxCount bytes from pos into out and returns how many were copied,
    // which is fewer only at the end of the stream (0 at or beyond it). A
    // negative pos or a null out with maxCount above 0 is ERR_WRONG_PARAM.
    size_t GetAvailableChars(std::int64_t pos, size_t maxCount, char* out) const;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
