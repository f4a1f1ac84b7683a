#include "Folvex/COS/Reader.h"

#include <climits>
#include <cstring>
#include <new>
#include <typeinfo>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

enum ByteClass : unsigned char
{
    Regular = 0,
    White = 1,
    Delimiter = 2
};

// The lexical class of every byte, looked up once so that the hot loops
// need no function call per byte.
struct ByteClasses
{
    ByteClasses()
    {
        for (int i = 0; i < 256; ++i) {
            const char c = static_cast<char>(i);
            table[i] = IsWhiteSpace(c) ? White : IsDelimiter(c) ? Delimiter : Regular;
        }
    }
    unsigned char table[256];
};

const unsigned char* GetByteClasses()
{
    static const ByteClasses classes;
    return classes.table;
}

// Where a stream's indirect /Length is being resolved on this thread. The
// document resolves a reference by parsing another object, maybe with
// another reader, which may in turn meet an indirect /Length; a /Length that
// leads back to an object still being resolved is a cycle. The list is
// shared by all readers of the thread because the nesting passes through
// the document.
struct PendingLength
{
    const Document* document;
    ObjID id;
    bool cycle;
};

thread_local std::vector<PendingLength> t_pendingLengths;

// A chain of indirect lengths longer than this is treated as a cycle, which
// bounds the nesting through the document.
const size_t MaxPendingLengths = 32;

class PendingLengthGuard
{
public:
    PendingLengthGuard(const Document* document, const ObjID& id)
    {
        std::vector<PendingLength>& pending = t_pendingLengths;
        size_t first = pending.size();
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].document == document && pending[i].id.number == id.number
                && pending[i].id.generation == id.generation) {
                first = i;
                break;
            }
        }
        if (first == pending.size() && pending.size() >= MaxPendingLengths)
            first = 0;
        if (first < pending.size()) {
            // Every resolution from the repeated one on is part of the cycle.
            for (size_t i = first; i < pending.size(); ++i)
                pending[i].cycle = true;
            cycleHere = true;
            return;
        }
        pending.push_back(PendingLength{document, id, false});
        pushed = true;
    }

    ~PendingLengthGuard()
    {
        if (pushed)
            t_pendingLengths.pop_back();
    }

    PendingLengthGuard(const PendingLengthGuard&) = delete;
    PendingLengthGuard& operator=(const PendingLengthGuard&) = delete;

    // True when this resolution is part of a cycle (or of a chain too long).
    bool Cycle() const { return cycleHere || (pushed && t_pendingLengths.back().cycle); }

private:
    bool pushed = false;
    bool cycleHere = false;
};

// Counts the arrays and dictionaries open at the parse position.
class NestingGuard
{
public:
    explicit NestingGuard(int& depth) : depth(depth)
    {
        if (depth >= Reader::MaxNestingDepth)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        ++depth;
    }
    ~NestingGuard() { --depth; }

    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth;
};

const IO::InputStream& NonNull(const IO::InputStream::ConstPtr& stream)
{
    if (!stream)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return *stream;
}

// Recycled objects kept at most, and the most text capacity one may keep:
// the operands of one operator, and texts such as numbers and names.
const size_t MaxSpares = 64;
const size_t MaxSpareText = 256;

bool IsKeyword(const Object& object, const char* keyword)
{
    return object.kind == Object::Type::None && object.valueText == keyword;
}

// The bytes a literal string gives a meaning of their own.
bool IsStringControl(char c)
{
    return c == '\\' || c == '(' || c == ')' || c == '\r' || c == '\n';
}

bool IsLineBreak(unsigned char c)
{
    return c == '\r' || c == '\n';
}

// True when "endobj" or "endstream" starts at pos, followed by white space
// or the end of the input: no object goes on past it.
bool AtObjectEnd(ReadWindow& window, std::int64_t pos)
{
    static const char* const keywords[] = {"endobj", "endstream"};
    for (const char* keyword : keywords) {
        const size_t size = std::strlen(keyword);
        if (window.Matches(pos, keyword, size)) {
            const std::int64_t after = pos + static_cast<std::int64_t>(size);
            return after >= window.Length() || GetByteClasses()[window.Get(after)] == White;
        }
    }
    return false;
}

// True when a ')' after pos closes a string that is nesting levels deep at
// pos, escapes and inner parentheses counted, before the end of the input.
bool ClosedAhead(ReadWindow& window, std::int64_t pos, int nesting)
{
    const std::int64_t length = window.Length();
    while (pos < length) {
        size_t available = 0;
        const char* bytes = window.Span(pos, available);
        size_t i = 0;
        for (; i < available; ++i) {
            const char c = bytes[i];
            if (c == '\\')
                ++i; // the escaped byte stands for itself, whichever it is
            else if (c == '(')
                ++nesting;
            else if (c == ')' && --nesting == 0)
                return true;
        }
        // An escape at the span's end skips the next span's first byte too.
        pos += static_cast<std::int64_t>(i);
    }
    return false;
}

// A run of decimal digits as a value no larger than limit; false when it
// is larger (or empty), instead of a wrapped value.
bool DigitsValue(const std::string& digits, std::uint64_t limit, std::uint64_t& value)
{
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (digit > 9 || value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// The byte count a numeric /Length stands for: its integer part (the text
// before any '.'), 0 to 2^31 - 1. Anything else (negative, too large, not a
// plain number) is a wrong length.
bool LengthFromText(const std::string& text, std::int64_t& count)
{
    std::string integer = text.substr(0, text.find('.'));
    bool negative = false;
    if (!integer.empty() && (integer[0] == '+' || integer[0] == '-')) {
        negative = integer[0] == '-';
        integer.erase(0, 1);
    }
    std::uint64_t value = 0;
    if (!DigitsValue(integer, INT32_MAX, value) || (negative && value != 0))
        return false;
    count = static_cast<std::int64_t>(value);
    return true;
}

const char EndStream[] = "endstream";
const size_t EndStreamSize = sizeof(EndStream) - 1;

// Keywords that start the file's next structure: met inside a dictionary or
// array while reading tolerantly, they tell that it was cut short.
bool StartsNextStructure(const Object& token)
{
    static const char* const keywords[] = {"obj",  "endobj",  "stream",   "endstream",
                                           "xref", "trailer", "startxref"};
    if (token.kind != Object::Type::None)
        return false;
    for (const char* keyword : keywords)
        if (token.valueText == keyword)
            return true;
    return false;
}

// Keywords that only stand between a file's objects: met inside a
// dictionary or array of a single object, they show that it runs on past
// its end.
bool StandsBetweenObjects(const std::string& token)
{
    static const char* const keywords[] = {"obj", "xref", "trailer", "startxref"};
    for (const char* keyword : keywords)
        if (token == keyword)
            return true;
    return false;
}

} // namespace

Reader::Reader(IO::InputStream::ConstPtr stream, const Document* document, PDFVersion version,
               bool strict)
    : stream(stream), document(document), version(version), strict(strict),
      window(NonNull(stream))
{
}

Reader::~Reader() = default;

std::int64_t Reader::GetStreamPos() const
{
    return streamPos;
}

void Reader::SetStreamsAllowed(bool allowed)
{
    streamsAllowed = allowed;
}

void Reader::SetStreamPos(std::int64_t pos)
{
    if (pos < 0 || pos >= stream->GetLength())
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    streamPos = pos;
}

ObjectPtr Reader::Read(bool skipData, bool detectReferences)
{
    ObjectPtr result;
    try {
        window.Refresh();
        result = ReadRecursively(skipData, detectReferences);
    }
    FOLVEX_CATCH_ALL()
    if (!result)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return result;
}

ObjectPtr Reader::TryRead(bool skipData, bool detectReferences)
{
    try {
        window.Refresh();
        return ReadRecursively(skipData, detectReferences);
    }
    FOLVEX_CATCH_ALL()
}

Bastra::Errors Reader::TakeTolerated()
{
    Bastra::Errors taken;
    taken.swap(tolerated);
    return taken;
}

// Same results, faster: a token built in an object handed back is the token
// a new object would hold, without an allocation per operand.
void Reader::Recycle(ObjectPtr& object)
{
    ObjectPtr taken;
    taken.swap(object);
    if (!taken || taken.use_count() != 1 || spares.size() >= MaxSpares)
        return;
    Object& spare = *taken;
    if (typeid(spare) != typeid(Object))
        return;
    switch (spare.kind) {
    case Object::Type::Array:
    case Object::Type::Dictionary:
    case Object::Type::Stream:
        return;
    default:
        break;
    }
    if (!spare.arrayItems.Empty() || !spare.dictItems.Empty() || spare.valueText.capacity() > MaxSpareText)
        return;
    spare.kind = Object::Type::None;
    spare.objID = ObjID();
    spare.valueText.clear();
    spares.push_back(std::move(taken));
}

ObjectPtr Reader::NewToken(Object::Type kind)
{
    ObjectPtr object;
    if (spares.empty()) {
        object = boost::make_shared<Object>();
    } else {
        object.swap(spares.back());
        spares.pop_back();
    }
    object->kind = kind;
    return object;
}

ObjectPtr Reader::MakeToken(Object::Type kind, const char* text)
{
    ObjectPtr object = NewToken(kind);
    object->valueText = text;
    return object;
}

void Reader::Tolerate(std::int64_t pos)
{
    if (tolerated.size() < MaxToleratedRecords)
        tolerated.push_back(FOLVEX_ERROR(ERR_PDF_SYNTAX, static_cast<long long>(pos)));
}

ObjectPtr Reader::StrayDelimiter(std::int64_t pos)
{
    Tolerate(pos);
    return NewToken(Object::Type::Null);
}

ObjectPtr Reader::ReadRecursively(bool skipData, bool detectReferences)
{
    const unsigned char* classes = GetByteClasses();
    const std::int64_t length = window.Length();
    while (streamPos < length) {
        const unsigned char c = window.Get(streamPos);
        if (classes[c] == White) {
            ++streamPos;
            continue;
        }
        if (classes[c] == Regular)
            return TokenContext(detectReferences);
        ++streamPos;
        switch (c) {
        case '%':
            while (streamPos < length) {
                const unsigned char b = window.Get(streamPos++);
                if (b == '\r' || b == '\n')
                    break;
            }
            break;
        case '(':
            return LiteralStringContext(skipData);
        case '/':
            return NameContext();
        case '<':
            if (tolerant && streamPos >= length)
                return StrayDelimiter(streamPos - 1);
            if (window.At(streamPos) == '<') {
                ++streamPos;
                return DictonaryOrStreamContext(skipData);
            }
            return HexStringContext(skipData);
        case '>':
            if (tolerant && (streamPos >= length || window.Get(streamPos) != '>'))
                return StrayDelimiter(streamPos - 1);
            if (contentSyntax && (streamPos >= length || window.Get(streamPos) != '>')) {
                // Passed over, as ')', '{' and '}' are.
                Tolerate(streamPos - 1);
                break;
            }
            if (window.At(streamPos) != '>')
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            ++streamPos;
            return MakeToken(Object::Type::None, ">>");
        case '[':
            return ArrayContext(skipData);
        case ']':
            return MakeToken(Object::Type::None, "]");
        default: // ')', '{' and '}' are skipped, or read as null
            if (tolerant)
                return StrayDelimiter(streamPos - 1);
            break;
        }
    }
    return ObjectPtr();
}

ObjectPtr Reader::TokenContext(bool detectReferences)
{
    const unsigned char* classes = GetByteClasses();
    const std::int64_t length = window.Length();
    const std::int64_t start = streamPos;
    ObjectPtr object = NewToken(Object::Type::None);
    std::string& token = object->valueText;
    while (streamPos < length) {
        size_t available = 0;
        const char* bytes = window.Span(streamPos, available);
        size_t n = 0;
        while (n < available && classes[static_cast<unsigned char>(bytes[n])] == Regular)
            ++n;
        token.append(bytes, n);
        streamPos += static_cast<std::int64_t>(n);
        if (n < available)
            break;
    }

    if (detectReferences && streamPos < length && classes[window.Get(streamPos)] == White
        && IsUnsignedInteger(token) && TryReference(*object))
        return object;

    if (IsBoolean(token)) {
        object->kind = Object::Type::Boolean;
    } else if (IsNumeric(token)) {
        object->kind = Object::Type::Numeric;
    } else if (token.size() == 4 && token.compare(0, 4, "null") == 0) {
        object->kind = Object::Type::Null;
        token.clear();
    } else if (singleObject && depth > 0 && !strict && !tolerant && StandsBetweenObjects(token)) {
        FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<long long>(start));
    }
    return object;
}

bool Reader::TryReference(Object& token)
{
    const std::string& number = token.valueText;
    const unsigned char* classes = GetByteClasses();
    const std::int64_t length = window.Length();
    const std::int64_t backOff = streamPos;
    std::string generation;
    bool matched = false;
    if (ReadObjectAsUnsignedInt(generation) && streamPos < length
        && classes[window.Get(streamPos)] == White) {
        while (streamPos < length && classes[window.Get(streamPos)] == White)
            ++streamPos;
        if (streamPos < length && window.Get(streamPos) == 'R') {
            ++streamPos;
            matched = streamPos < length && classes[window.Get(streamPos)] != Regular;
        }
    }
    if (matched) {
        // Numbers that do not fit are not read as a wrapped id. A generation
        // above 65,535 makes no reference: the tokens read as numbers and a
        // keyword. An object number beyond 64 bits overflows its type, which
        // a strict reader refuses.
        std::uint64_t objectNumber = 0;
        std::uint64_t generationNumber = 0;
        if (DigitsValue(generation, 65535, generationNumber)) {
            if (DigitsValue(number, INT64_MAX, objectNumber)) {
                token.kind = Object::Type::Reference;
                token.objID.number = objectNumber;
                token.objID.generation = static_cast<std::uint16_t>(generationNumber);
                return true;
            }
            if (strict)
                FOLVEX_THROW(ERR_WRONG_FORMAT, number);
        }
    }
    streamPos = backOff;
    return false;
}

bool Reader::ReadObjectAsUnsignedInt(std::string& value)
{
    const unsigned char* classes = GetByteClasses();
    const std::int64_t length = window.Length();
    value.clear();
    while (streamPos < length && classes[window.Get(streamPos)] == White)
        ++streamPos;
    while (streamPos < length) {
        const unsigned char c = window.Get(streamPos);
        if (c < '0' || c > '9')
            break;
        value.push_back(static_cast<char>(c));
        ++streamPos;
    }
    return !value.empty() && streamPos < length && classes[window.Get(streamPos)] != Regular;
}

ObjectPtr Reader::NameContext()
{
    const unsigned char* classes = GetByteClasses();
    const std::int64_t length = window.Length();
    const bool escapes = static_cast<int>(version) >= 2; // from PDF 1.2 on
    ObjectPtr object = NewToken(Object::Type::Name);
    std::string& name = object->valueText;
    name.reserve(20);
    while (streamPos < length) {
        const unsigned char c = window.Get(streamPos);
        if (classes[c] != Regular)
            break;
        ++streamPos;
        if (c == '#' && escapes) {
            if (streamPos + 1 < length) {
                const int high = HexValue(window.Get(streamPos));
                const int low = HexValue(window.Get(streamPos + 1));
                // #00 would put a NUL into the name, which names never hold.
                if (high >= 0 && low >= 0 && (high | low) != 0) {
                    name.push_back(static_cast<char>(high * 16 + low));
                    streamPos += 2;
                    continue;
                }
            }
            if (strict)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            // Lenient: the '#' is an ordinary byte and what follows it is
            // read on as part of the name.
        }
        name.push_back(static_cast<char>(c));
    }
    return object;
}

ObjectPtr Reader::LiteralStringContext(bool skipData)
{
    const std::int64_t start = streamPos - 1;
    const std::int64_t length = window.Length();
    std::string text;
    int nesting = 1;
    bool lineStart = false; // right after a line break of the string's own bytes
    // Whether a ')' further on closes the string: looked for once, at the
    // first line that starts with endobj or endstream inside it.
    enum { Unknown, Closed, Unclosed } closing = Unknown;
    for (;;) {
        if (!strict && lineStart && closing == Unknown && AtObjectEnd(window, streamPos))
            closing = ClosedAhead(window, streamPos, nesting) ? Closed : Unclosed;
        if (!strict && (streamPos >= length || (lineStart && closing == Unclosed && AtObjectEnd(window, streamPos)))) {
            // Lenient reading ends a string that is never closed where its
            // object cannot go on: at the end of the input, or before a line
            // that starts with endobj or endstream. An unbalanced parenthesis
            // in damaged data then takes its object's bytes, not the rest of
            // the file, and every object after it reads on its own. A string
            // that is closed further on holds such a line as text.
            if (streamPos < length && !skipData)
                text.pop_back(); // the line break before the keyword
            ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, static_cast<long long>(start))));
            ObjectPtr result = NewToken(Object::Type::String);
            result->valueText.swap(text);
            return result;
        }
        lineStart = false;
        if (streamPos < length) {
            // Bytes that stand for themselves are taken a run at a time.
            size_t available = 0;
            const char* bytes = window.Span(streamPos, available);
            size_t n = 0;
            while (n < available && !IsStringControl(bytes[n]))
                ++n;
            if (n > 0) {
                if (!skipData)
                    text.append(bytes, n);
                streamPos += static_cast<std::int64_t>(n);
                continue;
            }
        }
        unsigned char c = window.At(streamPos++);
        switch (c) {
        case '\\':
            if (!strict && streamPos >= length)
                continue; // a backslash at the very end stands for nothing
            c = window.At(streamPos++);
            switch (c) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case '\r':
                if (streamPos < length && window.Get(streamPos) == '\n')
                    ++streamPos;
                continue; // a line continuation stores nothing
            case '\n':
                continue;
            default:
                if (c >= '0' && c <= '7') {
                    unsigned value = c - '0';
                    for (int i = 0; i < 2 && streamPos < length; ++i) {
                        const unsigned char d = window.Get(streamPos);
                        if (d < '0' || d > '7')
                            break;
                        value = value * 8 + (d - '0');
                        ++streamPos;
                    }
                    c = static_cast<unsigned char>(value & 0xFF);
                }
                break; // any other byte stands for itself
            }
            break;
        case '(':
            ++nesting;
            break;
        case ')':
            if (--nesting == 0) {
                ObjectPtr result = NewToken(Object::Type::String);
                result->valueText.swap(text);
                return result;
            }
            break;
        case '\r':
            if (streamPos < length && window.Get(streamPos) == '\n')
                ++streamPos;
            c = '\n';
            lineStart = true;
            break;
        case '\n':
            lineStart = true;
            break;
        default:
            break;
        }
        if (!skipData)
            text.push_back(static_cast<char>(c));
    }
}

ObjectPtr Reader::HexStringContext(bool skipData)
{
    const unsigned char* classes = GetByteClasses();
    const std::int64_t start = streamPos - 1;
    const std::int64_t length = window.Length();
    // Tolerant reading ends a string that the input cuts short as if its
    // '>' followed.
    auto next = [&]() -> unsigned char {
        if (tolerant && streamPos >= length) {
            Tolerate(start);
            return '>';
        }
        return window.At(streamPos++);
    };
    std::string text;
    bool skipped = false;
    int high = -1; // a digit waiting for the one that follows it
    for (;;) {
        const unsigned char c = next();
        if (classes[c] == White)
            continue;
        if (c == '>')
            break;
        const int value = HexValue(c);
        if (value < 0) {
            // The refusal a whole-text hexadecimal parse gives; a sign is
            // not a digit here. A lenient reader passes over the bytes that
            // are no digits, as other readers do, and warns once.
            if (strict)
                BASTRA_THROW(wrongFormat);
            if (tolerant) {
                if (streamPos < length && window.Get(streamPos) != '>')
                    return SkipDamagedHexString(start);
                if (streamPos < length)
                    ++streamPos;
                return StrayDelimiter(start);
            }
            skipped = true;
            continue;
        }
        if (high < 0) {
            high = value;
            continue;
        }
        if (!skipData)
            text.push_back(static_cast<char>(high * 16 + value));
        high = -1;
    }
    if (high >= 0 && !skipData)
        text.push_back(static_cast<char>(high * 16));
    if (skipped)
        ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, static_cast<long long>(start))));
    ObjectPtr result = NewToken(Object::Type::String);
    result->valueText.swap(text);
    return result;
}

// A hexadecimal string with a byte that is no digit reads as null when
// reading tolerantly; the string still ends at its '>'.
ObjectPtr Reader::SkipDamagedHexString(std::int64_t start)
{
    const std::int64_t length = window.Length();
    while (streamPos < length && window.Get(streamPos) != '>')
        ++streamPos;
    if (streamPos < length)
        ++streamPos;
    return StrayDelimiter(start);
}

ObjectPtr Reader::ArrayContext(bool skipData)
{
    NestingGuard nesting(depth);
    ObjectPtr array = boost::make_shared<Object>();
    array->kind = Object::Type::Array;
    for (;;) {
        const std::int64_t itemAt = streamPos;
        ObjectPtr item = ReadRecursively(skipData, true);
        if (!item) {
            if (!tolerant && !contentSyntax)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            Tolerate(itemAt); // cut short by the end of the input
            return array;
        }
        if (IsKeyword(*item, "]"))
            return array;
        if (contentSyntax && item->kind == Object::Type::None) {
            Tolerate(itemAt);
            streamPos = itemAt;
            return array;
        }
        if (tolerant && item->kind == Object::Type::None) {
            Tolerate(itemAt);
            if (IsKeyword(*item, ">>") || StartsNextStructure(*item)) {
                // Cut short: what ended it is left for the enclosing object.
                streamPos = itemAt;
                return array;
            }
            item = NewToken(Object::Type::Null);
        }
        array->arrayItems.PushBack(item);
    }
}

ObjectPtr Reader::DictonaryOrStreamContext(bool skipData)
{
    NestingGuard nesting(depth);
    ObjectPtr dictionary = boost::make_shared<Object>();
    dictionary->kind = Object::Type::Dictionary;
    // Tolerant reading: where the dictionary was cut short, what cut it short
    // is left for the enclosing object.
    auto cutShort = [&](std::int64_t at) {
        Tolerate(at);
        streamPos = at;
    };
    // One indirect object of a file, read leniently: a dictionary that meets
    // "endobj" or "stream" before its ">>" ends there with a warning, so that
    // the entries it holds are kept (and a stream's data read) instead of
    // the whole object failing.
    const bool closeAtKeywords = singleObject && !strict && !tolerant && !contentSyntax;
    auto closesAtKeyword = [&](const Object& token) {
        return closeAtKeywords && (IsKeyword(token, "endobj") || IsKeyword(token, "stream"));
    };
    bool closedAtKeyword = false;
    auto closeAt = [&](std::int64_t at) {
        ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, static_cast<long long>(at))));
        streamPos = at;
        closedAtKeyword = true;
    };
    for (;;) {
        std::int64_t keyAt = streamPos;
        ObjectPtr key = ReadRecursively(skipData, false);
        if (key && IsKeyword(*key, ">>"))
            break;
        if (key && IsKeyword(*key, "def")) {
            keyAt = streamPos;
            key = ReadRecursively(skipData, false);
        }
        if (!key) {
            if (!tolerant && !contentSyntax)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            cutShort(keyAt);
            break;
        }
        if (contentSyntax && key->kind == Object::Type::None) {
            cutShort(keyAt);
            break;
        }
        if (key->kind != Object::Type::Name) {
            if (tolerant) {
                // Dropped alone: taking the next object with it would put
                // every later key out of step.
                if (IsKeyword(*key, ">>"))
                    break;
                if (StartsNextStructure(*key)) {
                    cutShort(keyAt);
                    break;
                }
                if (key->kind != Object::Type::Null) // a stray delimiter is noted already
                    Tolerate(keyAt);
                continue;
            }
            if (closesAtKeyword(*key)) {
                closeAt(keyAt);
                break;
            }
            // A key that is not a name goes, together with its value.
            ReadRecursively(skipData, false);
            continue;
        }
        const std::int64_t valueAt = streamPos;
        ObjectPtr value = ReadRecursively(skipData, true);
        if (!value) {
            if (!tolerant && !contentSyntax)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            cutShort(valueAt);
            break;
        }
        if (contentSyntax && value->kind == Object::Type::None) {
            cutShort(valueAt);
            break;
        }
        if (closesAtKeyword(*value)) {
            // The key is left without a value, so it is absent.
            closeAt(valueAt);
            break;
        }
        if (tolerant && value->kind == Object::Type::None) {
            // The key is left without a value, so it is absent.
            if (IsKeyword(*value, ">>")) {
                Tolerate(valueAt);
                break;
            }
            if (StartsNextStructure(*value)) {
                cutShort(valueAt);
                break;
            }
            Tolerate(valueAt);
            continue;
        }
        if (value->kind == Object::Type::Null)
            continue;
        if (tolerant && dictionary->dictItems.Get(key->valueText))
            Tolerate(keyAt); // the last value of a repeated key stands
        dictionary->dictItems.Set(key->valueText, value);
    }

    // A dictionary closed at "stream" leaves the stream to the object's own
    // dictionary, which the keyword closes in turn.
    if (!streamsAllowed || (closedAtKeyword && depth > 1))
        return dictionary;
    // A stream follows when "stream" and one white-space byte come next,
    // after nothing but white space.
    const unsigned char* classes = GetByteClasses();
    const std::int64_t length = window.Length();
    std::int64_t j = streamPos;
    while (j < length && classes[window.Get(j)] == White)
        ++j;
    if (j + 7 >= length || !window.Matches(j, "stream", 6)
        || classes[window.Get(j + 6)] != White)
        return dictionary;
    // A stream is always an indirect object of its own: one inside an array
    // or dictionary is damage of the file, not a wrong call, so it fails as
    // damage (which a repair passes over and a damaged catalog survives)
    // rather than with the wrong-parameter code, and its data, which could
    // run on through the file, is not looked for.
    if (depth > 1 && !strict)
        FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<long long>(j));
    streamPos = j + 6;
    StreamContext(*dictionary, skipData);
    return dictionary;
}

bool Reader::ResolveLength(const Object& lengthEntry, std::int64_t& count)
{
    ObjectPtr resolved;
    const Object* value = &lengthEntry;
    if (lengthEntry.kind == Object::Type::Reference) {
        if (!document)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const ObjID id = lengthEntry.objID;
        PendingLengthGuard pending(document, id);
        if (!pending.Cycle()) {
            try {
                resolved = document->ReadIndirectObject(id);
            } catch (const Bastra::Errors& errors) {
                // A failure further down the cycle is the cycle's doing. A
                // length object that is missing or damaged is worked around
                // like a wrong length: the data ends at "endstream".
                if (strict)
                    throw;
                if (!pending.Cycle()) {
                    if (!IsDataDamage(errors))
                        throw;
                    return false;
                }
            }
        }
        if (pending.Cycle()) {
            if (strict)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            return false;
        }
        if (!resolved)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        value = resolved.get();
    }
    if (value->kind != Object::Type::Numeric) {
        if (strict || value == &lengthEntry)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return false; // an indirect length that is not a number
    }
    if (LengthFromText(value->valueText, count))
        return true;
    if (strict)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return false;
}

void Reader::StreamContext(Object& object, bool skipData)
{
    object.kind = Object::Type::Stream;
    if (skipData)
        return;

    const ConstObjectPtr lengthEntry = object.dictItems.Get("Length");
    if (!lengthEntry && !tolerant)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (!lengthEntry)
        Tolerate(streamPos);
    std::int64_t count = 0;
    const bool lengthUsable = lengthEntry && ResolveLength(*lengthEntry, count);

    // The data starts after the end of line that follows the keyword.
    const std::int64_t p = streamPos;
    const unsigned char b0 = window.At(p);
    const unsigned char b1 = window.At(p + 1);
    const unsigned char b2 = window.At(p + 2);
    std::int64_t start = p;
    if (b0 == '\n')
        start = p + 1;
    else if (b0 == '\r' && b1 == '\n')
        start = p + 2;
    else if (strict)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    else if (b0 == ' ' && b1 == '\r' && b2 == '\n')
        start = p + 3;
    else if (b0 == ' ' && b1 == '\n')
        start = p + 2;
    else if (b0 == '\r')
        start = p + 1;

    const std::int64_t length = window.Length();
    if (lengthUsable && count > 0) {
        if (start + count <= length - static_cast<std::int64_t>(EndStreamSize)) {
            std::int64_t e = start + count;
            for (int i = 0; i < 2; ++i) {
                const unsigned char c = window.Get(e);
                if (c == '\r' || c == '\n')
                    ++e;
            }
            if (window.Matches(e, EndStream, EndStreamSize)) {
                window.GetChars(start, static_cast<size_t>(count), object.valueText);
                streamPos = e + static_cast<std::int64_t>(EndStreamSize);
                return;
            }
        }
        if (strict)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    }
    FindStreamEnd(object, start, skipData);
}

void Reader::FindStreamEnd(Object& object, std::int64_t dataStart, bool skipData)
{
    // The data ends at the first "endstream". A lenient reader also ends it
    // before a line that starts with endobj, where the stream's object ends
    // when its "endstream" is missing: the search then costs the object's
    // own bytes, not the rest of the file up to some later stream's end.
    std::int64_t found = -1;
    bool objectEnd = false;
    for (std::int64_t at = dataStart; (at = window.FindForward("end", 3, at)) >= 0; ++at) {
        if (window.Matches(at, EndStream, EndStreamSize)) {
            found = at;
            break;
        }
        if (!strict && at > 0 && IsLineBreak(window.Get(at - 1)) && AtObjectEnd(window, at)) {
            found = at;
            objectEnd = true;
            break;
        }
    }
    if (found < 0)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    std::int64_t dataEnd = found;
    for (int i = 0; i < 2 && dataEnd > 0; ++i) {
        const unsigned char c = window.Get(dataEnd - 1);
        if (c != '\r' && c != '\n')
            break;
        --dataEnd;
    }
    if (dataEnd > dataStart && !skipData)
        window.GetChars(dataStart, static_cast<size_t>(dataEnd - dataStart), object.valueText);
    if (objectEnd) {
        // The keyword is left for the caller.
        ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, static_cast<long long>(dataStart))));
        streamPos = found;
        return;
    }
    streamPos = found + static_cast<std::int64_t>(EndStreamSize);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
