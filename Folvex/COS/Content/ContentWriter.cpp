#include "Folvex/COS/Content/ContentWriter.h"

#include <new>

#include "Folvex/COS/Content/ContentInlineImage.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

namespace {

IO::Stream::Ptr CheckedStream(IO::Stream::Ptr stream)
{
    if (!stream)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return stream;
}

// A keyword must come back from the tokenizer as the same one token. The
// closing delimiters come back as keywords of their own when they stand
// outside an array or dictionary, so a stray one is written back as read.
bool IsWritableKeyword(const std::string& keyword)
{
    if (keyword.empty())
        return false;
    if (keyword == "]" || keyword == ">>")
        return true;
    for (char c : keyword) {
        if (IsWhiteSpace(c) || IsDelimiter(c))
            return false;
    }
    return true;
}

// Whether the reader, meeting binary data followed by one separator and
// EI, would end the data at an EI inside them: an EI at least
// expectedLength bytes on when the size is known (-1: unknown), or one with
// a separator on either side unless the data have exactly that size. Data that begin with EI have
// the separator written after ID before it (data a damaged content ran to
// its end after "ID(EI ...").
bool EndsInside(const std::string& data, std::int64_t expectedLength)
{
    for (std::size_t i = data.find("EI"); i != std::string::npos; i = data.find("EI", i + 1)) {
        if (expectedLength >= 0) {
            if (static_cast<std::uint64_t>(i) >= static_cast<std::uint64_t>(expectedLength))
                return true;
            // Data of exactly the size end at the EI written after them,
            // which the reader looks for first; longer data are searched,
            // and a marked-off EI within the size ends them there too.
            if (data.size() == static_cast<std::uint64_t>(expectedLength))
                continue;
        }
        if ((i == 0 || IsInlineDataSeparator(data[i - 1]))
            && (i + 2 == data.size() || IsInlineDataSeparator(data[i + 2])))
            return true;
    }
    return false;
}

// The size the reader knows binary data to have before it looks for EI, or
// -1 (filtered data, an unknown colour space).
std::int64_t KnownLength(const Dictionary& imageDict)
{
    if (HasInlineFilter(imageDict))
        return -1;
    try {
        return GetInlineExpectedLength(imageDict);
    } catch (const Bastra::Errors&) {
        return -1;
    }
}

// Whether the dictionary already states the data's length.
bool StatesLength(const Dictionary& imageDict, std::size_t size)
{
    const ConstObjectPtr stated = imageDict.GetAny("L", "Length", "");
    try {
        return stated && stated->kind == Object::Type::Numeric && stated->ToInt() >= 0
               && static_cast<std::uint64_t>(stated->ToInt()) == size;
    } catch (const Bastra::Errors&) {
        return false;
    }
}

} // namespace

Writer::Writer(IO::Stream::Ptr stream, Folvex::PDFVersion version)
    : stream(CheckedStream(stream))
    , writer(stream, version)
{
    // Output starts at the first byte. Emptying the stream first means a
    // shorter content never leaves the tail of an older one behind it.
    if (this->stream->GetLength() > 0)
        this->stream->Resize(0, ' ');
    writer.SetStreamPos(0);
}

void Writer::WriteRaw(const char* bytes, size_t count)
{
    if (count == 0)
        return;
    const std::int64_t pos = writer.GetStreamPos();
    stream->PutChars(pos, bytes, count);
    writer.SetStreamPos(pos + static_cast<std::int64_t>(count));
}

bool Writer::Consume(const Operator& op)
{
    try {
        if (op.IsInlineImage()) {
            WriteInlineImage(op);
            return true;
        }
        if (!IsWritableKeyword(op.keyword))
            FOLVEX_THROW(ERR_WRONG_PARAM);
        // Checked up front, so that a bad operator writes nothing. A stream
        // is no operand: it would not read back as one.
        for (const ObjectPtr& operand : op.operands) {
            if (!operand)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            if (operand->kind == Object::Type::Stream)
                FOLVEX_THROW(ERR_WRONG_PARAM);
        }
        for (const ObjectPtr& operand : op.operands)
            writer.Write(*operand, nullptr);
        Object keyword;
        keyword.valueText = op.keyword;
        writer.Write(keyword, nullptr);
        return true;
    } catch (const std::bad_alloc&) {
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    }
}

// BI, the entries, ID, the data, one separator and EI. After ID comes one
// space, except for ASCII data that already begins with white space (the
// reader keeps the white space after ID in such data). Before EI comes
// exactly one space, the byte the reader drops again, so that an image read
// and written any number of times keeps its data byte for byte. ASCII data
// are written closed by their end-of-data marker (ClosedInlineData): data
// that a damaged content cut off, or that hold a stray EI after the marker,
// would otherwise read on over the EI written here, or end before it, and
// swallow the operators after the image or spill bytes as operators.
//
// Empty data are written as nothing at all, whatever the dictionary says:
// "ID EI" under an ASCII filter, "ID  EI" otherwise (with L 0 for an image
// of known size), all of which read back as empty data. Closed by a marker
// or padded to the image's size they would read back as ASCII text or
// samples, which the next save decodes, encodes or (under a dictionary too
// damaged to describe samples) refuses, so that what was saved once could
// not be saved again as it was.
void Writer::WriteInlineImage(const Operator& op)
{
    if (op.operands.size() != 2 || !op.operands[0] || !op.operands[1]
        || op.operands[0]->kind != Object::Type::Dictionary || op.operands[1]->kind != Object::Type::String)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Dictionary& imageDict = op.operands[0]->dictItems;
    const InlineDataKind kind = GetInlineDataKind(imageDict);
    const bool empty = op.operands[1]->valueText.empty();
    std::string data = empty ? std::string() : ClosedInlineData(kind, op.operands[1]->valueText);
    for (size_t i = 0; i < imageDict.Size(); ++i) {
        if (!imageDict[i].value)
            FOLVEX_THROW(ERR_INCONSISTENCY);
    }

    // Unfiltered data a damaged content ended early are padded to the
    // image's size: other readers take exactly that many bytes before they
    // look for EI, and would otherwise run on over the operators after it.
    if (!empty)
        data.append(static_cast<std::size_t>(MissingInlineBytes(imageDict, data.size())), '\0');

    // Binary data holding an EI the reader would take for their end (data
    // that a filter made, samples of an unknown colour space) are written
    // with their length under L, which the reader takes before any EI. A
    // stated length that is not the data's (one the reader passed over, as
    // no separator and EI followed it) is left out: written as it stood, it
    // could point at the EI written here or at one after it, and so end the
    // data elsewhere.
    // So do empty data of an image of known size: the reader would
    // otherwise take an EI that the operators after them hold at that size
    // for their end.
    const bool dropLength = kind == InlineDataKind::Binary && !StatesLength(imageDict, data.size());
    const std::int64_t knownLength = KnownLength(imageDict);
    const bool stateLength = dropLength && (EndsInside(data, knownLength) || (empty && knownLength > 0));

    WriteRaw("BI ", 3);
    for (size_t i = 0; i < imageDict.Size(); ++i) {
        const Dictionary::DicItem& item = imageDict[i];
        if (dropLength && (item.key == "L" || item.key == "Length"))
            continue;
        writer.Write(Object(item.key, true), nullptr);
        writer.Write(*item.value, nullptr);
    }
    if (stateLength) {
        writer.Write(Object(std::string("L"), true), nullptr);
        writer.Write(Object(static_cast<long long>(data.size())), nullptr);
    }
    // ASCII data start right after ID, so empty ones get no space there:
    // the one before EI is all that stands between the two.
    const bool dataSeparated = kind != InlineDataKind::Binary && (data.empty() || IsWhiteSpace(data[0]));
    if (dataSeparated)
        WriteRaw("ID", 2);
    else
        WriteRaw("ID ", 3);
    WriteRaw(data.data(), data.size());
    WriteRaw(" EI ", 4);
}

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
