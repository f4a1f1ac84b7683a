// A read-only stream over a memory block that belongs to the caller.
#pragma once

#include "Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

class ConstMemBuffer : public Stream
{
public:
    typedef boost::shared_ptr<ConstMemBuffer> Ptr;
    typedef boost::shared_ptr<const ConstMemBuffer> ConstPtr;

    // The block is neither copied nor freed; it must stay alive and
    // unchanged for the stream's life. Null or size 0: ERR_WRONG_PARAM.
    ConstMemBuffer(const char* memory, size_t size);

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
    const char* m_Memory;
    size_t m_Size;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
