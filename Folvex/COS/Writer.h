// Serialises COS objects as PDF object syntax into a byte stream. What it
// writes is always read back to equal objects by COS::Reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "Folvex/COS/Object.h"
#include "Folvex/IO/Stream.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Writer
{
public:
    typedef boost::shared_ptr<Writer> Ptr;
    typedef boost::shared_ptr<const Writer> ConstPtr;

    // Told where each written value landed, e.g. so that a signer can patch
    // /ByteRange and /Contents after the rest of the file is written. The
    // caller owns it; the writer never deletes it.
    class Tracker
    {
    public:
        // `position` is the value's first byte, `length` its size without
        // the separating space that follows it.
        virtual void Track(const Object& object, std::int64_t position, std::int64_t length) = 0;

    protected:
        ~Tracker() = default;
    };

    // Appends: the position starts at the stream's length.
    Writer(IO::Stream::Ptr stream, Folvex::PDFVersion version);
    virtual ~Writer();

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    std::int64_t GetStreamPos() const;
    // Any position from 0 on, also beyond the end of the stream.
    void SetStreamPos(std::int64_t pos);

    // Writes the object and everything it holds at the position, followed by
    // one space, and advances the position. `tracker` may be null.
    void Write(const Object& object, Tracker* tracker);

private:
    void WriteRecursively(const Object& object, Tracker* tracker, std::size_t depth);
    void WriteDictionaryEntries(const Dictionary& dictionary, Tracker* tracker, std::size_t depth,
                                bool skipLength);
    void WriteNameText(const std::string& name);
    void Put(const char* bytes, std::size_t count);
    void Put(const std::string& bytes) { Put(bytes.data(), bytes.size()); }

    IO::Stream::Ptr stream;
    std::int64_t streamPos = 0;
    Folvex::PDFVersion version;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
