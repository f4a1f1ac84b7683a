// The content-stream tokenizer: reads operands and operator keywords, inline
// images included, and feeds each operation to a consumer.
#pragma once

#include "Folvex/COS/Content/ContentContainer.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/IO/InputStream.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

class Reader : public Container
{
public:
    // A null stream fails with ERR_WRONG_PARAM. The stream holds the content's
    // decoded bytes; version and strict are those of the object parser.
    Reader(IO::InputStream::ConstPtr stream, Folvex::PDFVersion version, bool strict);
    virtual ~Reader() = default;

    // Tokenises the whole stream from its first byte and hands each operator
    // to the consumer. May be called again; each call starts afresh. Read
    // leniently, an array or dictionary cut short ends where the next
    // operator starts, and an inline image that the stream ends before its
    // EI keeps the data up to the end; each with a warning.
    void Enumerate(Consumer& consumer) override;

private:
    // Reads an inline image from just after BI into op. Returns true when
    // its EI was the last thing in the stream.
    bool ReadInlineImage(Operator& op);
    // Hands what the parser passed over since the last call to the warning
    // handler.
    void ReportTolerated();

    IO::InputStream::ConstPtr stream;
    COS::Reader reader;
    bool strict;
};

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
