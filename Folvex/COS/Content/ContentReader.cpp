#include "Folvex/COS/Content/ContentReader.h"

#include <algorithm>
#include <new>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Content/ContentInlineImage.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

namespace {

IO::InputStream::ConstPtr CheckedStream(IO::InputStream::ConstPtr stream)
{
    if (!stream)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return stream;
}

bool IsIDText(const Object& token)
{
    return token.valueText.size() == 2 && token.valueText[0] == 'I' && token.valueText[1] == 'D';
}

bool IsIDKeyword(const Object& token)
{
    return token.kind == Object::Type::None && IsIDText(token);
}

// Inline-image data and where it ends in the stream.
class InlineDataScanner
{
public:
    InlineDataScanner(const IO::InputStream& stream, InlineDataKind kind, std::int64_t start,
                      std::int64_t expectedLength, bool strict)
        : stream(stream)
        , length(stream.GetLength())
        , kind(kind)
        , start(start)
        , expectedLength(expectedLength)
        , strict(strict)
    {
    }

    // The position of the EI that ends the data. An EI that stands where
    // the image's size ends the data (right there or after one separator)
    // wins, so that samples holding " EI " still read whole. Otherwise the
    // candidates are taken in order: the first one at or past the image's
    // size, or the first one white space marks off, ends the data, so an
    // image cut short ends at its own EI and the operators after it still
    // run. Each candidate is looked at once and the search only moves
    // forward, so the scan is linear. Data that the stream ends before any
    // EI is ERR_PDF_STREAM_CORRUPTED; read leniently, it runs to the end of
    // the stream (the length of the stream then), with a warning.
    std::int64_t FindEnd() const
    {
        const std::int64_t atSize = EndAtExpectedLength();
        if (atSize >= 0)
            return atSize;
        std::int64_t from = start;
        for (;;) {
            const std::int64_t e =
                from > length - 2 ? -1 : stream.FindString("EI", from, -1, IO::InputStream::Forward);
            if (e < 0) {
                if (strict)
                    FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
                ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STREAM_CORRUPTED, static_cast<long long>(start))));
                return std::max(start, length);
            }
            if (expectedLength >= 0 && e - start >= expectedLength)
                return e;
            if (IsMarkedOff(e))
                return e;
            from = e + 2;
        }
    }

    // A binary image may state its data length (/L, /Length). It is used when
    // it points at a separator and a whole EI token, and ignored otherwise, so
    // a wrong value costs only the search.
    std::int64_t EndFromStatedLength(const Dictionary& imageDict) const
    {
        ConstObjectPtr stated = imageDict.GetAny("L", "Length", "");
        if (!stated || stated->kind != Object::Type::Numeric)
            return -1;
        std::int64_t count = -1;
        try {
            count = stated->ToInt();
        } catch (const Bastra::Errors&) {
            return -1;
        }
        // Checked against what the stream still holds before it is used, and
        // against the size the image needs when an EI stands at that size (it
        // wins); data cut short of their size keep the length they state, as
        // the writer states it for such data. A length of 0 holds even then:
        // the writer states it for empty data, and the EI at the size is one
        // in the operators after the image.
        if (count < 0 || start > length || count > length - start
            || (count > 0 && expectedLength >= 0 && count < expectedLength && EndAtExpectedLength() >= 0))
            return -1;
        const std::int64_t separator = start + count;
        if (separator > length - 3)
            return -1;
        if (!IsInlineDataSeparator(stream.GetChar(separator)) || stream.GetChar(separator + 1) != 'E'
            || stream.GetChar(separator + 2) != 'I')
            return -1;
        // EI must be a whole token: the end, white space or a delimiter after it.
        if (separator + 3 < length) {
            const char after = stream.GetChar(separator + 3);
            if (!IsWhiteSpace(after) && !IsDelimiter(after))
                return -1;
        }
        return separator + 1;
    }

    // The data before the EI at e: everything from the start, without the
    // one separator byte that stands right before EI.
    ObjectPtr Data(std::int64_t e) const
    {
        std::int64_t count = e - start;
        if (count >= 1 && IsInlineDataSeparator(stream.GetChar(e - 1)))
            --count;
        ObjectPtr data = boost::make_shared<Object>(std::string(), false);
        if (count > 0)
            stream.GetChars(start, static_cast<size_t>(count), data->valueText);
        return data;
    }

private:
    // The EI right after as many bytes as the image's size, or after one
    // separator more; -1 when there is none (or the size is unknown).
    std::int64_t EndAtExpectedLength() const
    {
        if (expectedLength < 0 || start > length || expectedLength > length - start)
            return -1;
        const std::int64_t exact = start + expectedLength;
        for (std::int64_t e : {exact, exact + 1}) {
            if (e > length - 2)
                break;
            if (e > exact && !IsInlineDataSeparator(stream.GetChar(e - 1)))
                continue;
            if (stream.GetChar(e) == 'E' && stream.GetChar(e + 1) == 'I')
                return e;
        }
        return -1;
    }

    // Whether the bytes around the EI at e mark the end of the data.
    bool IsMarkedOff(std::int64_t e) const
    {
        const std::int64_t count = e - start;
        // Binary data needs a separator before EI. For empty data written
        // "ID EI" that is the one after ID, which ends them there.
        if (kind == InlineDataKind::Binary && (e < 1 || !IsInlineDataSeparator(stream.GetChar(e - 1))))
            return false;
        if (e + 2 < length && !IsInlineDataSeparator(stream.GetChar(e + 2)))
            return false;
        if (kind != InlineDataKind::ASCII85)
            return true;
        // Empty ASCII85 data are written "ID EI", without a marker: the one
        // separator after ID ends them there, as it ends empty binary data.
        if (count == 1 && IsInlineDataSeparator(stream.GetChar(start)))
            return true;
        // ASCII85 data ends with ~>, then at most two separators before EI.
        auto markerAt = [&](std::int64_t pos) {
            return stream.GetChar(pos) == '~' && stream.GetChar(pos + 1) == '>';
        };
        if (count >= 2 && markerAt(e - 2))
            return true;
        if (count >= 3 && markerAt(e - 3) && IsInlineDataSeparator(stream.GetChar(e - 1)))
            return true;
        return count >= 4 && markerAt(e - 4) && IsInlineDataSeparator(stream.GetChar(e - 2))
               && IsInlineDataSeparator(stream.GetChar(e - 1));
    }

    const IO::InputStream& stream;
    const std::int64_t length;
    const InlineDataKind kind;
    const std::int64_t start;
    const std::int64_t expectedLength;
    const bool strict;
};

} // namespace

Reader::Reader(IO::InputStream::ConstPtr stream, Folvex::PDFVersion version, bool strict)
    : stream(CheckedStream(stream))
    , reader(stream, nullptr, version, strict)
    , strict(strict)
{
    // Operands are direct objects, never streams: "<< >> stream" in a
    // content stream is a dictionary operand and an unknown operator named
    // stream, which is also how the writer writes them back.
    reader.SetStreamsAllowed(false);
    // Read leniently, an operand cut short (an array or dictionary never
    // closed) ends at the next operator, which still runs.
    reader.SetContentSyntax(true);
}

void Reader::ReportTolerated()
{
    Bastra::Errors tolerated = reader.TakeTolerated();
    if (!tolerated.empty())
        ReportWarning(tolerated);
}

void Reader::Enumerate(Consumer& consumer)
{
    try {
        if (stream->GetLength() == 0)
            return;
        Operator op;
        reader.SetStreamPos(0);
        for (;;) {
            ObjectPtr token = reader.TryRead(false, false);
            if (!token) {
                ReportTolerated();
                return; // operands without an operator at the end are dropped
            }
            if (token->kind != Object::Type::None) {
                op.operands.push_back(std::move(token));
                continue;
            }
            bool endOfStream = false;
            if (token->valueText.size() == 2 && token->valueText[0] == 'B' && token->valueText[1] == 'I')
                endOfStream = ReadInlineImage(op);
            else
                op.keyword.swap(token->valueText);
            reader.Recycle(token);
            ReportTolerated();
            if (!consumer.Consume(op) || endOfStream)
                return;
            // The operands that the consumer did not keep build the next
            // tokens (same results, faster than an allocation per operand).
            for (ObjectPtr& operand : op.operands)
                reader.Recycle(operand);
            op.Clear();
        }
    } catch (const std::bad_alloc&) {
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    }
}

bool Reader::ReadInlineImage(Operator& op)
{
    if (!op.operands.empty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    op.keyword = kInlineImageKeyword;
    ObjectPtr dictObject = boost::make_shared<Object>();
    dictObject->MakeDictionary();
    op.operands.push_back(dictObject);
    Dictionary& imageDict = dictObject->dictItems;

    // The dictionary runs up to the ID token. ID is also recognised where a
    // value or a dropped stray object should be, so that a malformed entry
    // never makes the tokenizer run on into the binary data.
    for (;;) {
        ObjectPtr key = reader.Read(false, false);
        if (IsIDText(*key))
            break;
        if (key->kind != Object::Type::Name) {
            if (IsIDKeyword(*reader.Read(false, false)))
                break;
            continue;
        }
        ObjectPtr value = reader.Read(false, false);
        if (IsIDKeyword(*value))
            break;
        if (value->kind != Object::Type::Null)
            imageDict.Set(key->valueText, value);
    }
    // The parser stands right after the ID token, on the byte that ended it.
    const std::int64_t idEnd = reader.GetStreamPos();

    const InlineDataKind kind = GetInlineDataKind(imageDict);
    std::int64_t expectedLength = -1;
    if (!HasInlineFilter(imageDict)) {
        try {
            expectedLength = GetInlineExpectedLength(imageDict);
        } catch (const Bastra::Errors&) {
            // An image whose size its dictionary cannot tell (one that lost
            // its colour space, depth or height, as one whose filters were
            // taken off may have) still ends at its EI, as filtered data do;
            // only strict reading refuses it.
            if (strict)
                throw;
        }
    }
    // Binary data starts after the one separator byte that follows ID; ASCII
    // data keeps that white space, which its decoders skip.
    const std::int64_t start = kind == InlineDataKind::Binary ? idEnd + 1 : idEnd;

    InlineDataScanner scanner(*stream, kind, start, expectedLength, strict);
    std::int64_t end = kind == InlineDataKind::Binary ? scanner.EndFromStatedLength(imageDict) : -1;
    if (end < 0)
        end = scanner.FindEnd();
    op.operands.push_back(scanner.Data(end));

    const std::int64_t next = end + 2;
    if (next >= stream->GetLength())
        return true;
    reader.SetStreamPos(next);
    return false;
}

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
