// The parser of PDF object syntax: turns the bytes of an input stream into
// COS objects, one object per call, from a position it keeps itself.
//
// Lenient by default: a wrong stream /Length, odd end-of-line bytes around
// stream data and malformed name escapes are recovered from. The strict flag
// turns these recoveries into errors.
//
// A lenient reader can also be made tolerant, for the structure of a
// damaged file (trailers, cross-reference streams): damaged dictionaries
// and arrays are then read as far as they go instead of failing.
//
// Besides real PDF values the parser returns keyword tokens: objects of kind
// None whose valueText holds the token (obj, endobj, R, trailer, content
// operators ...) and the closing delimiters ">>" and "]".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/Errors.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ReadWindow.h"
#include "Folvex/IO/InputStream.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Reader
{
public:
    typedef boost::shared_ptr<Reader> Ptr;

    // Arrays and dictionaries nested deeper than this fail with
    // ERR_PDF_SYNTAX, so hostile input cannot exhaust the stack.
    static const int MaxNestingDepth = 512;

    // document resolves an indirect stream /Length; it may be null and is
    // not owned. version decides whether names may hold "#" escapes (from
    // PDF 1.2 on). A null stream fails with ERR_WRONG_PARAM.
    Reader(IO::InputStream::ConstPtr stream, const Document* document, PDFVersion version,
           bool strict);
    virtual ~Reader();

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::int64_t GetStreamPos() const;
    // 0 <= pos < the stream's length, else ERR_OUT_OF_RANGE.
    void SetStreamPos(std::int64_t pos);

    // The next object, never null. Only white space and comments left:
    // ERR_OBJECT_NOT_FOUND. A hexadecimal string holding a byte that is no
    // digit fails a strict reader with the wrong-format code; a lenient one
    // passes over such bytes, as other readers do, and reports a warning
    // (ERR_PDF_SYNTAX with the string's offset). A lenient reader ends a literal string that is
    // never closed at the end of the input or before a line that starts with
    // endobj or endstream, and reports a warning (ERR_PDF_SYNTAX with the
    // string's offset); a strict one fails with ERR_WRONG_PARAM. Stream data
    // whose /Length is unusable ends at the first "endstream"; a lenient
    // reader also ends it before a line that starts with endobj (a warning
    // with the data's offset, the keyword read next). A lenient reader
    // refuses a stream inside an array or dictionary with ERR_PDF_SYNTAX
    // (the keyword's offset) before it looks for the data.
    //  skipData: strings and streams are parsed for their structure only;
    //   strings come back empty, a stream comes back with its dictionary and
    //   no data, the position on the white-space byte after "stream".
    //  detectReferences: at this level "N G R" becomes one reference (inside
    //   arrays and dictionary values it is always on).
    ObjectPtr Read(bool skipData, bool detectReferences);
    // As Read, but a null pointer where Read fails with ERR_OBJECT_NOT_FOUND.
    ObjectPtr TryRead(bool skipData, bool detectReferences);

    // On by default. Off, a dictionary followed by the keyword stream is just
    // the dictionary and stream a keyword of its own, for syntax that holds
    // no stream objects (content streams).
    void SetStreamsAllowed(bool allowed);

    // Tolerant reading (ignored by a strict reader):
    //  - a stray ')', '{', '}' or '>', a hexadecimal string holding a byte
    //    that is no hexadecimal digit, and any keyword where a value belongs
    //    read as null;
    //  - in key position anything but a name is dropped on its own;
    //  - a dictionary or array ends where the input ends, at a ">>" that
    //    closes an enclosing dictionary, or before a keyword that starts the
    //    file's next structure (obj, endobj, stream, endstream, xref, trailer,
    //    startxref); a key left without its value is absent;
    //  - a stream without /Length ends at "endstream".
    // Every such place is noted as an ERR_PDF_SYNTAX record with its offset.
    void SetTolerant(bool on) { tolerant = on && !strict; }
    // Reading one indirect object of a file (ignored by a strict reader and
    // by a tolerant one, which cuts such a dictionary or array short
    // instead): inside an array or dictionary, a keyword that only stands
    // between the file's objects (obj, xref, trailer, startxref) means that
    // the object was never closed and has run into what follows it. The
    // read then fails at once with ERR_PDF_SYNTAX (with the keyword's
    // offset) instead of parsing on through the rest of the file, so that
    // every damaged object costs its own bytes, not the file's. A
    // dictionary that meets endobj or stream in place of a key or value
    // ends there instead (a warning, ERR_PDF_SYNTAX with the keyword's
    // offset), leaving the keyword to be read next; a stream follows such a
    // dictionary as it follows a closed one.
    void SetSingleObject(bool on) { singleObject = on; }

    // Content-stream syntax (ignored by a strict reader): an array or a
    // dictionary that the input ends, or that meets a keyword (an operator,
    // or a closing delimiter it does not own), is cut short there, the
    // keyword left to be read next; a key left without its value is absent;
    // a stray '>' is passed over as ')', '{' and '}' are. Each place is noted as an ERR_PDF_SYNTAX record with its offset. So an
    // operand cut short costs itself only: the keyword after it is the
    // operator of the operands before it, and the content goes on.
    void SetContentSyntax(bool on) { contentSyntax = on && !strict; }

    // The places noted since the last call (at most the first
    // MaxToleratedRecords of them), for the caller's warning.
    Bastra::Errors TakeTolerated();

    // Takes back an object this reader returned that the caller is done
    // with, leaving object null. When no one else shares it (and it is a
    // plain value: no array, dictionary or stream), a later token of this
    // reader is built in it instead of in a new object, which is
    // indistinguishable from a new one; otherwise it is simply released.
    // For callers that read token after token (content streams).
    void Recycle(ObjectPtr& object);

    static constexpr size_t MaxToleratedRecords = 32;

private:
    ObjectPtr ReadRecursively(bool skipData, bool detectReferences);
    ObjectPtr TokenContext(bool detectReferences);
    ObjectPtr NameContext();
    ObjectPtr LiteralStringContext(bool skipData);
    ObjectPtr HexStringContext(bool skipData);
    ObjectPtr ArrayContext(bool skipData);
    ObjectPtr DictonaryOrStreamContext(bool skipData);
    void StreamContext(Object& object, bool skipData);
    bool ReadObjectAsUnsignedInt(std::string& value);
    // Makes token (its text the object number) the reference "N G R" when
    // the generation and R follow; else the position is restored.
    bool TryReference(Object& token);
    // A token of the kind with empty text, from the recycled objects when
    // there is one.
    ObjectPtr NewToken(Object::Type kind);
    ObjectPtr MakeToken(Object::Type kind, const char* text);
    bool ResolveLength(const Object& lengthEntry, std::int64_t& count);
    void FindStreamEnd(Object& object, std::int64_t dataStart, bool skipData);
    // Tolerant reading: notes the damaged place at pos.
    void Tolerate(std::int64_t pos);
    ObjectPtr StrayDelimiter(std::int64_t pos);
    ObjectPtr SkipDamagedHexString(std::int64_t start);

    IO::InputStream::ConstPtr stream;
    std::int64_t streamPos = 0;
    const Document* document;
    PDFVersion version;
    bool strict;
    bool streamsAllowed = true;

    ReadWindow window;
    int depth = 0; // arrays and dictionaries open at the current position
    bool tolerant = false;
    bool singleObject = false;
    bool contentSyntax = false;
    Bastra::Errors tolerated;
    // Objects handed back through Recycle, reset, for the next tokens.
    std::vector<ObjectPtr> spares;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
