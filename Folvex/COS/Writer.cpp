#include "Folvex/COS/Writer.h"

#include <charconv>
#include <new>
#include <string>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/COS/Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const char l_HexDigits[] = "0123456789abcdef";

// Decimal digits of an unsigned number, appended without sign or grouping.
void AppendDecimal(std::string& out, unsigned long long value)
{
    char digits[24];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, result.ptr);
}

void AppendHexByte(std::string& out, unsigned char byte)
{
    out.push_back(l_HexDigits[byte >> 4]);
    out.push_back(l_HexDigits[byte & 0x0F]);
}

// A keyword token must read back as one token: a run of regular bytes, or
// one of the closing delimiters that the parser itself hands out as tokens.
bool IsWritableKeyword(const std::string& text)
{
    if (text.empty())
        return false;
    if (text == ">>" || text == "]")
        return true;
    for (char c : text) {
        if (IsWhiteSpace(c) || IsDelimiter(c))
            return false;
    }
    return true;
}

bool IsContainer(Object::Type kind)
{
    return kind == Object::Type::Array || kind == Object::Type::Dictionary ||
           kind == Object::Type::Stream;
}

// The literal form: every parenthesis and backslash is escaped, so the text
// is balanced whatever it holds, and CR and LF are escaped so that the
// reader's end-of-line folding cannot change them.
std::string LiteralString(const std::string& bytes)
{
    std::string piece;
    piece.reserve(bytes.size() + 8);
    piece.push_back('(');
    for (char c : bytes) {
        switch (c) {
        case '\n': piece.append("\\n", 2); break;
        case '\r': piece.append("\\r", 2); break;
        case '(':
        case ')':
        case '\\':
            piece.push_back('\\');
            piece.push_back(c);
            break;
        default: piece.push_back(c); break;
        }
    }
    piece.append(") ", 2);
    return piece;
}

std::string HexString(const std::string& bytes)
{
    std::string piece;
    piece.reserve(bytes.size() * 2 + 3);
    piece.push_back('<');
    for (char c : bytes)
        AppendHexByte(piece, static_cast<unsigned char>(c));
    piece.append("> ", 2);
    return piece;
}

} // namespace

Writer::Writer(IO::Stream::Ptr stream, Folvex::PDFVersion version)
    : stream(stream), version(version)
{
    if (!this->stream)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    streamPos = this->stream->GetLength();
}

Writer::~Writer() = default;

std::int64_t Writer::GetStreamPos() const
{
    return streamPos;
}

void Writer::SetStreamPos(std::int64_t pos)
{
    if (pos < 0)
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    streamPos = pos;
}

void Writer::Write(const Object& object, Tracker* tracker)
{
    try {
        WriteRecursively(object, tracker, 0);
    }
    FOLVEX_CATCH_ALL()
}

void Writer::Put(const char* bytes, std::size_t count)
{
    stream->PutChars(streamPos, bytes, count);
    streamPos += static_cast<std::int64_t>(count);
}

// "/", the name's bytes and a space. From PDF 1.2 on every byte that could
// end or change the name on reading (white space, delimiters, '#') goes out
// as "#xx"; every other byte, those above 127 included, goes out as it is.
// The older versions know no escapes, so a name holding white space or a
// delimiter cannot be written for them.
void Writer::WriteNameText(const std::string& name)
{
    const bool escapes = version >= PDF_1_2;
    std::string piece;
    piece.reserve(name.size() + 2);
    piece.push_back('/');
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        const bool special = IsWhiteSpace(c) || IsDelimiter(c);
        if (!escapes) {
            if (special)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            piece.push_back(c);
        } else if (special || c == '#') {
            piece.push_back('#');
            AppendHexByte(piece, byte);
        } else {
            piece.push_back(c);
        }
    }
    piece.push_back(' ');
    Put(piece);
}

void Writer::WriteDictionaryEntries(const Dictionary& dictionary, Tracker* tracker,
                                    std::size_t depth, bool skipLength)
{
    const std::size_t count = dictionary.Size();
    for (std::size_t i = 0; i < count; ++i) {
        const Dictionary::DicItem& item = dictionary[i];
        if (!item.value)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (item.value->kind == Object::Type::Null)
            continue;
        if (skipLength && item.key == "Length")
            continue;
        WriteNameText(item.key);
        WriteRecursively(*item.value, tracker, depth);
    }
}

void Writer::WriteRecursively(const Object& object, Tracker* tracker, std::size_t depth)
{
    const std::int64_t start = streamPos;
    // A stream is only ever a top-level value (an indirect object); inside
    // an array or dictionary the reader refuses it.
    if (object.kind == Object::Type::Stream && depth > 0)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // `depth` counts the containers around the object. At most
    // MaxNestingDepth containers may be open at once, as in the reader, so
    // the reader takes back whatever we write, and a tree that holds itself
    // ends here instead of exhausting the stack.
    if (IsContainer(object.kind)) {
        if (depth >= MaxNestingDepth)
            FOLVEX_THROW(ERR_INCONSISTENCY, MaxNestingDepth);
        ++depth;
    }

    switch (object.kind) {
    case Object::Type::None: {
        if (!IsWritableKeyword(object.valueText))
            FOLVEX_THROW(ERR_WRONG_PARAM, object.valueText);
        std::string piece;
        piece.reserve(object.valueText.size() + 1);
        piece.append(object.valueText).push_back(' ');
        Put(piece);
        break;
    }
    case Object::Type::Boolean:
        // Written as the value the library reads from it, so that no other
        // text can slip into the file under the cover of a boolean.
        if (object.valueText == "true")
            Put("true ", 5);
        else
            Put("false ", 6);
        break;
    case Object::Type::Numeric: {
        // Numbers go out as the text they were read or made with; a text
        // outside the number alphabet ("inf", "nan", an exponent, an empty
        // text) is no PDF number and is never written.
        if (!IsNumeric(object.valueText))
            FOLVEX_THROW(ERR_WRONG_PARAM, object.valueText);
        std::string piece;
        piece.reserve(object.valueText.size() + 1);
        piece.append(object.valueText).push_back(' ');
        Put(piece);
        break;
    }
    case Object::Type::Reference: {
        std::string piece;
        piece.reserve(32);
        AppendDecimal(piece, object.objID.number);
        piece.push_back(' ');
        AppendDecimal(piece, object.objID.generation);
        piece.append(" R ", 3);
        Put(piece);
        break;
    }
    case Object::Type::String:
        if (GetWriteStringAsLiteralString())
            Put(LiteralString(object.valueText));
        else
            Put(HexString(object.valueText));
        break;
    case Object::Type::Name:
        WriteNameText(object.valueText);
        break;
    case Object::Type::Array: {
        Put("[ ", 2);
        const std::size_t count = object.arrayItems.Size();
        for (std::size_t i = 0; i < count; ++i) {
            const ConstObjectPtr element = object.arrayItems[i];
            if (!element) {
                Put("null ", 5);
                continue;
            }
            WriteRecursively(*element, tracker, depth);
        }
        Put("] ", 2);
        break;
    }
    case Object::Type::Dictionary:
        Put("<< ", 3);
        WriteDictionaryEntries(object.dictItems, tracker, depth, false);
        Put(">> ", 3);
        break;
    case Object::Type::Stream: {
        // /Length comes first and always matches the data written, whatever
        // the dictionary held.
        std::string head("<< /Length ");
        AppendDecimal(head, object.valueText.size());
        head.push_back(' ');
        Put(head);
        WriteDictionaryEntries(object.dictItems, tracker, depth, true);
        Put(">> stream\n", 10);
        Put(object.valueText.data(), object.valueText.size());
        Put("\nendstream ", 11);
        break;
    }
    case Object::Type::Null:
        Put("null ", 5);
        break;
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(object.kind));
    }

    if (tracker)
        tracker->Track(object, start, streamPos - start - 1);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
