// A writable, growing stream over a std::string that belongs to the caller.
#pragma once

#include "Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

class StringBuffer : public Stream
{
public:
    typedef boost::shared_ptr<StringBuffer> Ptr;
    typedef boost::shared_ptr<const StringBuffer> ConstPtr;

    // Keeps the string's address; the caller keeps the string alive.
    explicit StringBuffer(std::string& target);

    char GetChar(std::int64_t pos) const override;
    void GetChars(std::int64_t pos, size_t count, std::string& out) const override;
    void GetChars(std::int64_t pos, size_t count, char* out) const override;
    std::int64_t GetLength() const override;
    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override;

    // Writes at or beyond the end extend the string with zero bytes up to
    // pos first. An end position the string cannot hold is ERR_SMALL_BUFFER.
    void PutChar(std::int64_t pos, char c) override;
    void PutChars(std::int64_t pos, const std::string& bytes) override;
    void PutChars(std::int64_t pos, const char* bytes, size_t count) override;
    bool IsReadOnly() const override;
    bool Resize(std::int64_t newLength, char fill) override;

private:
    std::string* m_Target;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
