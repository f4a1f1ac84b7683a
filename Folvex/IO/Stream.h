// The writable side of the library's random-access byte streams.
#pragma once

#include "InputStream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

class Stream : public InputStream
{
public:
    typedef boost::shared_ptr<Stream> Ptr;
    typedef boost::shared_ptr<const Stream> ConstPtr;

    // Write operations of read-only streams fail with
    // ERR_OBJ_NOT_SUPPORTED_OPERATION (ERR_FILE_READ_ONLY for files); a
    // negative pos, or a null source with count above 0, is ERR_WRONG_PARAM.
    virtual void PutChar(std::int64_t pos, char c) = 0;
    virtual void PutChars(std::int64_t pos, const std::string& bytes) = 0;
    virtual void PutChars(std::int64_t pos, const char* bytes, size_t count) = 0;
    virtual bool IsReadOnly() const = 0;
    // Cuts or extends the stream to newLength, new bytes being fill. False
    // when the length already was newLength.
    virtual bool Resize(std::int64_t newLength, char fill) = 0;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
