// A read-only stream over a std::string that belongs to the caller. Every
// read sees the string as it is at that moment.
#pragma once

#include "Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

class ConstStringBuffer : public Stream
{
public:
    typedef boost::shared_ptr<ConstStringBuffer> Ptr;
    typedef boost::shared_ptr<const ConstStringBuffer> ConstPtr;

    // Keeps the string's address; the caller keeps the string alive.
    explicit ConstStringBuffer(const std::string& target);
    // A temporary would be gone before the first read.
    explicit ConstStringBuffer(std::string&& target) = delete;

    char GetChar(std::int64_t pos) const override;
    void GetChars(std::int64_t pos, size_t count, std::string& out) const override;
    void GetChars(std::int64_t pos, size_t count, char* out) const override;
    std::int64_t GetLength() const override;
    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override;

    // Always ERR_OBJ_NOT_SUPPORTED_OPERATION.
    void PutChar(std::int64_t pos, char c) override;
    void PutChars(std::int64_t pos, const std::string& bytes) override;
    void PutChars(std::int64_t pos, const char* bytes, size_t count) override;
    bool IsReadOnly() const override;
    bool Resize(std::int64_t newLength, char fill) override;

private:
    const std::string* m_Target;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
