// Writes content-stream operators into an output stream, as one line of
// tokens each followed by a space; inline images keep their data bytes.
#pragma once

#include "Folvex/COS/Content/ContentConsumer.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

class Writer : public Consumer
{
public:
    // A null stream fails with ERR_WRONG_PARAM. The stream is emptied first
    // (truncated to length 0), so the content written is all it holds and no
    // bytes of an earlier, longer content remain behind it. A stream that
    // cannot be resized (a read-only or fixed-size buffer) fails with the
    // stream's own error.
    Writer(IO::Stream::Ptr stream, Folvex::PDFVersion version);
    virtual ~Writer() = default;

    // Writes op and returns true. Fails with ERR_INCONSISTENCY for a null
    // operand, ERR_WRONG_PARAM for an operator that cannot be written as a
    // token (empty keyword, or white space or a delimiter in it) or a
    // malformed inline image, ERR_PDF_SYNTAX for an inline-image filter entry
    // that is neither a name nor an array.
    bool Consume(const Operator& op) override;

private:
    void WriteInlineImage(const Operator& op);
    void WriteRaw(const char* bytes, size_t count);

    IO::Stream::Ptr stream;
    COS::Writer writer;
};

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
