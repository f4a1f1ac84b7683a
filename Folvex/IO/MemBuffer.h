// A writable stream of fixed size over a memory block that belongs to the
// caller; writes go into the caller's memory.
#pragma once

#include "Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

class MemBuffer : public Stream
{
public:
    typedef boost::shared_ptr<MemBuffer> Ptr;
    typedef boost::shared_ptr<const MemBuffer> ConstPtr;

    // The block is neither copied nor freed and must outlive the stream.
    // Null or size 0: ERR_WRONG_PARAM.
    MemBuffer(char* memory, size_t size);

    char GetChar(std::int64_t pos) const override;
    void GetChars(std::int64_t pos, size_t count, std::string& out) const override;
    void GetChars(std::int64_t pos, size_t count, char* out) const override;
    std::int64_t GetLength() const override;
    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override;

    // Writes past the end of the block fail with ERR_SMALL_BUFFER and change
    // nothing.
    void PutChar(std::int64_t pos, char c) override;
    void PutChars(std::int64_t pos, const std::string& bytes) override;
    void PutChars(std::int64_t pos, const char* bytes, size_t count) override;
    bool IsReadOnly() const override;
    // The size is fixed: always ERR_OBJ_NOT_SUPPORTED_OPERATION.
    bool Resize(std::int64_t newLength, char fill) override;

private:
    char* m_Memory;
    size_t m_Size;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
