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
// and written any number of times keeps its data byte for byte.
void Writer::WriteInlineImage(const Operator& op)
{
    if (op.operands.size() != 2 || !op.operands[0] || !op.operands[1]
        || op.operands[0]->kind != Object::Type::Dictionary || op.operands[1]->kind != Object::Type::String)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Dictionary& imageDict = op.operands[0]->dictItems;
    const std::string& data = op.operands[1]->valueText;
    const InlineDataKind kind = GetInlineDataKind(imageDict);
    for (size_t i = 0; i < imageDict.Size(); ++i) {
        if (!imageDict[i].value)
            FOLVEX_THROW(ERR_INCONSISTENCY);
    }

    WriteRaw("BI ", 3);
    for (size_t i = 0; i < imageDict.Size(); ++i) {
        const Dictionary::DicItem& item = imageDict[i];
        writer.Write(Object(item.key, true), nullptr);
        writer.Write(*item.value, nullptr);
    }
    const bool dataSeparated = kind != InlineDataKind::Binary && !data.empty() && IsWhiteSpace(data[0]);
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
