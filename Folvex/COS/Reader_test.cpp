#include "Folvex/COS/Reader.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using Bastra::CaughtErrors;
using Bastra::Errors;
using Bastra::ExpectErrors;
using Type = Object::Type;

namespace {

// A reader over bytes that the fixture keeps alive.
struct Source
{
    explicit Source(const std::string& bytes, PDFVersion version = PDF_1_4, bool strict = false,
                    const Document* document = nullptr)
        : bytes(bytes), stream(boost::make_shared<IO::ConstStringBuffer>(this->bytes)),
          reader(stream, document, version, strict)
    {
    }
    std::string bytes;
    IO::InputStream::ConstPtr stream;
    Reader reader;
};

std::string CodeOf(ErrorCode code)
{
    return GetErrorCodeString(code);
}

bool FailsWith(const Errors& errors, const std::string& code)
{
    return !errors.empty() && errors.front().code == code;
}

// A document whose objects are given as "N G obj ... endobj" texts and read
// through a reader of their own, as the real store does; so an indirect
// /Length leading back into the object being read is a real cycle.
class FakeDocument : public Document
{
public:
    explicit FakeDocument(bool strict = false) : strict(strict) {}

    void Add(ObjNo number, const std::string& body)
    {
        bodies[number] = std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }

    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        ++calls;
        if (!failure.empty())
            BASTRA_THROW_INFO(Bastra::ErrorInfo(failure));
        auto found = bodies.find(id.number);
        if (found == bodies.end())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, id.number);
        Reader frame(boost::make_shared<IO::ConstStringBuffer>(found->second), this, PDF_1_7,
                     strict);
        for (int i = 0; i < 3; ++i)
            frame.Read(false, false);
        return frame.Read(false, true);
    }

    std::map<ObjNo, std::string> bodies;
    mutable int calls = 0;
    std::string failure; // a code every read fails with, when set

private:
    bool strict;
};

} // namespace

TEST(COSReader, ConstructionAndPositions)
{
    EXPECT_TRUE(FailsWith(ExpectErrors([] { Reader r(IO::InputStream::ConstPtr(), nullptr, PDF_1_4, false); }),
                          CodeOf(ERR_WRONG_PARAM)));
    Source s("12 /A");
    EXPECT_EQ(s.reader.GetStreamPos(), 0);
    s.reader.SetStreamPos(3);
    EXPECT_EQ(s.reader.Read(false, false)->valueText, "A");
    EXPECT_EQ(s.reader.GetStreamPos(), 5);
    for (std::int64_t bad : {-1, 5, 6})
        EXPECT_TRUE(FailsWith(ExpectErrors([&] { s.reader.SetStreamPos(bad); }), CodeOf(ERR_OUT_OF_RANGE))) << bad;
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { s.reader.Read(false, false); }), CodeOf(ERR_OBJECT_NOT_FOUND)));
    EXPECT_EQ(s.reader.TryRead(false, false), ObjectPtr());
}

TEST(COSReader, TokensAndKinds)
{
    struct Case
    {
        const char* input;
        Type kind;
        const char* text;
    };
    const Case cases[] = {
        {"true", Type::Boolean, "true"},     {"false ", Type::Boolean, "false"},
        {"null", Type::Null, ""},            {"007", Type::Numeric, "007"},
        {"+.5", Type::Numeric, "+.5"},       {"1-2", Type::Numeric, "1-2"},
        {"-0", Type::Numeric, "-0"},         {"1e5", Type::None, "1e5"},
        {"obj", Type::None, "obj"},          {"trueish", Type::None, "trueish"},
        {">>", Type::None, ">>"},            {"]", Type::None, "]"},
        {"} 5", Type::Numeric, "5"},         {") { 5", Type::Numeric, "5"},
        {"% note\r\n  42", Type::Numeric, "42"}, {"abc/def", Type::None, "abc"},
        {"/", Type::Name, ""},               {"/ x", Type::Name, ""},
        {"/(x)", Type::Name, ""},            {"/Type/Page", Type::Name, "Type"},
        {"\x80\xff ", Type::None, "\x80\xff"},
    };
    for (const Case& c : cases) {
        Source s(c.input);
        ObjectPtr o = s.reader.Read(false, false);
        EXPECT_EQ(o->kind, c.kind) << c.input;
        EXPECT_EQ(o->valueText, c.text) << c.input;
    }

    // A comment at the very end, with no end of line after it.
    Source comment("  % trailing");
    EXPECT_EQ(comment.reader.TryRead(false, false), ObjectPtr());
    Source comment2("  % trailing");
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { comment2.reader.Read(false, false); }), CodeOf(ERR_OBJECT_NOT_FOUND)));

    Source gt("> >");
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { gt.reader.Read(false, false); }), CodeOf(ERR_PDF_SYNTAX)));
}

TEST(COSReader, ReferenceLookAhead)
{
    struct Case
    {
        const char* input;
        bool strict;
        Type kind;
        ObjNo number;
        int generation;
        std::int64_t posAfter;
    };
    const Case cases[] = {
        {"12 0 R ", false, Type::Reference, 12, 0, 6},
        {"12 0 R/X", false, Type::Reference, 12, 0, 6},
        {"12 0 R", false, Type::Numeric, 0, 0, 2},     // R must be followed by a byte
        {"12 0 ", false, Type::Numeric, 0, 0, 2},
        {"12 0 obj", false, Type::Numeric, 0, 0, 2},
        {"12 0R ", false, Type::Numeric, 0, 0, 2},
        {"12 0 RG ", false, Type::Numeric, 0, 0, 2},
        {"12/0 R ", false, Type::Numeric, 0, 0, 2},    // ended by a delimiter
        {"+12 0 R ", false, Type::Numeric, 0, 0, 3},
        {"1 65534 R ", false, Type::Reference, 1, 65534, 9},
        {"1 65535 R ", false, Type::Reference, 1, 65535, 9},
        // A generation above 16 bits or an object number above 64 bits is
        // not a reference, never a wrapped one.
        {"1 65536 R ", false, Type::Numeric, 0, 0, 1},
        {"1 99999999999999999999 R ", false, Type::Numeric, 0, 0, 1},
        {"99999999999999999999 0 R ", false, Type::Numeric, 0, 0, 20},
        {"9223372036854775807 0 R ", false, Type::Reference, 9223372036854775807ull, 0, 23},
        {"00012 00 R ", false, Type::Reference, 12, 0, 10},
    };
    for (const Case& c : cases) {
        Source s(c.input, PDF_1_4, c.strict);
        ObjectPtr o = s.reader.Read(false, true);
        EXPECT_EQ(o->kind, c.kind) << c.input;
        EXPECT_EQ(s.reader.GetStreamPos(), c.posAfter) << c.input;
        if (c.kind == Type::Reference) {
            EXPECT_EQ(o->objID.number, c.number) << c.input;
            EXPECT_EQ(o->objID.generation, c.generation) << c.input;
        }
    }

    // Without the look-ahead: three tokens.
    Source plain("12 0 R ");
    EXPECT_EQ(plain.reader.Read(false, false)->valueText, "12");
    EXPECT_EQ(plain.reader.Read(false, false)->valueText, "0");
    ObjectPtr r = plain.reader.Read(false, false);
    EXPECT_EQ(r->kind, Type::None);
    EXPECT_EQ(r->valueText, "R");

    // After backing off, the rest reads as numbers and a keyword.
    Source big("1 65536 R ");
    EXPECT_EQ(big.reader.Read(false, true)->valueText, "1");
    EXPECT_EQ(big.reader.Read(false, true)->valueText, "65536");
    EXPECT_EQ(big.reader.Read(false, true)->valueText, "R");

    // So does a strict reader: only an object number that overflows its
    // type is refused.
    for (const char* input : {"1 65536 R ", "1 70000 R "}) {
        Source strict(input, PDF_1_4, true);
        EXPECT_EQ(strict.reader.Read(false, true)->valueText, "1") << input;
        EXPECT_EQ(strict.reader.Read(false, true)->kind, Type::Numeric) << input;
        EXPECT_EQ(strict.reader.Read(false, true)->valueText, "R") << input;
    }
    Source strictArray("[1 70000 R]", PDF_1_4, true);
    const ObjectPtr items = strictArray.reader.Read(false, true);
    ASSERT_EQ(items->arrayItems.Size(), 3u);
    EXPECT_EQ(items->arrayItems[2]->valueText, "R");
    Source strictNumber("99999999999999999999 0 R ", PDF_1_4, true);
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { strictNumber.reader.Read(false, true); }), CodeOf(ERR_WRONG_FORMAT)));

    // Arrays and dictionary values always look ahead; keys never.
    Source array("[1 0 R 2]");
    ObjectPtr a = array.reader.Read(false, false);
    ASSERT_EQ(a->arrayItems.Size(), 2u);
    EXPECT_EQ(a->arrayItems[0]->kind, Type::Reference);
    EXPECT_EQ(a->arrayItems[1]->valueText, "2");
    Source dict("<</A 3 0 R>>");
    EXPECT_EQ(dict.reader.Read(false, false)->dictItems.Get("A")->objID, ObjID(3, 0));
}

TEST(COSReader, Dictionaries)
{
    Source nulls("<< /A null /B 1 >>");
    ObjectPtr d = nulls.reader.Read(false, false);
    EXPECT_EQ(d->kind, Type::Dictionary);
    ASSERT_EQ(d->dictItems.Size(), 1u);
    EXPECT_EQ(d->dictItems[size_t(0)].key, "B");

    Source repeated("<</A 1 /B 3 /A 2>>");
    d = repeated.reader.Read(false, false);
    ASSERT_EQ(d->dictItems.Size(), 2u);
    EXPECT_EQ(d->dictItems[size_t(0)].key, "A");
    EXPECT_EQ(d->dictItems[size_t(0)].value->valueText, "2");

    // A key that is not a name is dropped together with the next object.
    Source badKey("<< 1 /X /B 2 >>");
    d = badKey.reader.Read(false, false);
    ASSERT_EQ(d->dictItems.Size(), 1u);
    EXPECT_EQ(d->dictItems.Get("B")->valueText, "2");

    Source def("<< def /A 5 >>");
    EXPECT_EQ(def.reader.Read(false, false)->dictItems.Get("A")->valueText, "5");

    Source nested("<</K [1 <</Z (s)>>] /E <<>> >> tail");
    d = nested.reader.Read(false, false);
    EXPECT_EQ(d->dictItems.Get("K")->arrayItems[1]->dictItems.Get("Z")->valueText, "s");
    EXPECT_EQ(d->dictItems.Get("E")->dictItems.Size(), 0u);
    EXPECT_EQ(nested.reader.Read(false, false)->valueText, "tail");

    // Not a stream: fewer than 8 bytes after ">>", or a comment before it.
    Source shortTail("<</Length 1>> strea");
    EXPECT_EQ(shortTail.reader.Read(false, false)->kind, Type::Dictionary);
    EXPECT_EQ(shortTail.reader.GetStreamPos(), 13);
    Source commented("<</Length 1>>%c\nstream\nx\nendstream");
    EXPECT_EQ(commented.reader.Read(false, false)->kind, Type::Dictionary);

    for (const char* cut : {"<< /A 1", "<< /A", "<< def", "[1 2", "[<</A 1>>"}) {
        Source s(cut);
        EXPECT_TRUE(FailsWith(ExpectErrors([&] { s.reader.Read(false, false); }), CodeOf(ERR_PDF_SYNTAX))) << cut;
    }
}

// Tolerant reading of damaged structure: each input reads as the clean text
// beside it, the damage noted as records with offsets; what follows the
// damaged object is read next. Neither the lenient nor the strict reader
// takes these inputs.
TEST(COSReader, TolerantDictionaries)
{
    // Numbers compare through the library's "C" locale.
    ASSERT_TRUE(Bastra::Initialize().empty());
    struct Done
    {
        ~Done() { Bastra::UnInitialize(); }
    } done;
    struct Case
    {
        const char* input;
        const char* expected; // clean text of the same object
        const char* next;     // the token read after it, or "" for none
        bool noted;           // the damage is noted
        bool refusedPlain;    // the lenient and the strict reader fail on it
    } cases[] = {
        {"<< /Size 5 { /Root 1 0 R /Info } >>", "<< /Size 5 /Root 1 0 R >>", "", true, true},
        {"<< /Size 5 ) /Root 1 0 R /Info ) >>", "<< /Size 5 /Root 1 0 R >>", "", true, true},
        {"<< /Size 5 /X > /Root 1 0 R > >>", "<< /Size 5 /Root 1 0 R >>", "", true, true},
        // (A lenient reader passes over the bytes that are no digits.)
        {"<< /ID [<12zz34> <1234>] /Root 1 0 R >>", "<< /ID [null <1234>] /Root 1 0 R >>", "", true, false},
        {"<< /ID [<12 3> <4 5z>] >>", "<< /ID [<1230> null] >>", "", true, false},
        {"<< /Root 7 0 R /Size 5 /Root 1 0 R >>", "<< /Root 1 0 R /Size 5 >>", "", true, false},
        {"<< /Size 5 /Root 1 0 R /Info\nstartxref\n123", "<< /Size 5 /Root 1 0 R >>", "startxref", true, true},
        {"<< /Size 5 /Root 1 0 R\nstartxref\n123", "<< /Size 5 /Root 1 0 R >>", "startxref", true, true},
        {"<< /Size 5 /Root 1 0 R\n", "<< /Size 5 /Root 1 0 R >>", "", true, true},
        {"<< /Size 5 /Info", "<< /Size 5 >>", "", true, true},
        {"<< /A <12", "<< /A <12> >>", "", true, true},
        {"<< /A [1 2", "<< /A [1 2] >>", "", true, true},
        {"<< /A [1 2 >> /B 3", "<< /A [1 2] >>", "/B", true, true},
        {"<< /A foo /B 3 ] /C ] >>", "<< /B 3 >>", "", true, true},
        {"<< /A [1 foo ] 2 } ] >>", "<< /A [1 null] >>", "", true, false},
        // A key that is not a name goes alone; the next key stays in step.
        {"<< /Size 5 7 /Root 1 0 R >>", "<< /Size 5 /Root 1 0 R >>", "", true, true},
        {"<< /Root 1 0 R /Size 5 6 0 obj", "<< /Root 1 0 R /Size 5 >>", "obj", true, true},
        {"<< /Inner << /A 1 /B\nendobj", "<< /Inner << /A 1 >> >>", "endobj", true, true},
        {"<< /Length 3\nstream\nabc\nendstream 9", "<< /Length 3 >>\nstream\nabc\nendstream", "9", true, true},
        // Undamaged input reads as ever.
        {"<< /A 1 /B [2 (x) <41>] /C << /D null >> >>", "<< /A 1 /B [2 (x) (A)] /C << >> >>", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Source clean(c.expected, PDF_1_7);
        const ObjectPtr expected = clean.reader.Read(false, true);
        Source s(c.input, PDF_1_7);
        s.reader.SetTolerant(true);
        ObjectPtr object;
        EXPECT_TRUE(CaughtErrors([&] { object = s.reader.Read(false, true); }).empty());
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->IsEqual(*expected));
        ObjectPtr next = s.reader.TryRead(false, false);
        EXPECT_EQ(next ? (next->kind == Type::Name ? "/" : "") + next->valueText : std::string(), c.next);
        const Errors noted = s.reader.TakeTolerated();
        EXPECT_EQ(!noted.empty(), c.noted);
        for (const Bastra::Error& record : noted) {
            EXPECT_EQ(record.code, CodeOf(ERR_PDF_SYNTAX));
            ASSERT_EQ(record.data.size(), 1u);
            EXPECT_LE(std::stoll(record.data.front()), static_cast<long long>(std::strlen(c.input)));
        }
        EXPECT_TRUE(s.reader.TakeTolerated().empty()); // taken

        // A strict reader ignores the request.
        for (bool strict : {false, true}) {
            if (!c.refusedPlain)
                break;
            Source plain(c.input, PDF_1_7, strict);
            plain.reader.SetTolerant(strict);
            EXPECT_FALSE(ExpectErrors([&] { plain.reader.Read(false, true); }).empty()) << strict;
        }
    }

    // A stream without /Length ends at "endstream".
    Source noLength("<< /Type /XRef >>\nstream\nabc\nendstream tail");
    noLength.reader.SetTolerant(true);
    ObjectPtr stream = noLength.reader.Read(false, true);
    EXPECT_EQ(stream->kind, Type::Stream);
    EXPECT_EQ(stream->valueText, "abc");
    EXPECT_EQ(noLength.reader.Read(false, false)->valueText, "tail");
    EXPECT_EQ(noLength.reader.TakeTolerated().size(), 1u);

    // Stray delimiters between objects read as null; the records stay few
    // however much damage there is.
    Source braces(std::string(10000, '}') + " 7");
    braces.reader.SetTolerant(true);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(braces.reader.Read(false, false)->kind, Type::Null);
    EXPECT_EQ(braces.reader.Read(false, false)->valueText, "7");
    EXPECT_EQ(braces.reader.TakeTolerated().size(), Reader::MaxToleratedRecords);
}

TEST(COSReader, NameEscapes)
{
    struct Case
    {
        const char* input;
        PDFVersion version;
        bool strict;
        const char* name; // null: fails with ERR_PDF_SYNTAX
    };
    const Case cases[] = {
        {"/A#42", PDF_1_4, false, "AB"},      {"/A#42", PDF_1_1, false, "A#42"},
        {"/A#42", PDF_1_2, true, "AB"},       {"/A#4G", PDF_1_4, false, "A#4G"},
        {"/A#4G", PDF_1_4, true, nullptr},    {"/A#00B", PDF_1_4, false, "A#00B"},
        {"/A#00B", PDF_1_4, true, nullptr},   {"/A#4", PDF_1_4, false, "A#4"},
        {"/A#4", PDF_1_4, true, nullptr},     {"/A#", PDF_1_4, false, "A#"},
        {"/A# B", PDF_1_4, false, "A#"},      {"/A#2F#20 ", PDF_1_4, false, "A/ "},
        {"/#ff#7E", PDF_1_7, false, "\xff~"}, {"/A#00B", PDF_1_0, true, "A#00B"},
    };
    for (const Case& c : cases) {
        Source s(c.input, c.version, c.strict);
        if (!c.name) {
            EXPECT_TRUE(FailsWith(ExpectErrors([&] { s.reader.Read(false, false); }), CodeOf(ERR_PDF_SYNTAX)))
                << c.input;
            continue;
        }
        ObjectPtr o = s.reader.Read(false, false);
        EXPECT_EQ(o->kind, Type::Name) << c.input;
        EXPECT_EQ(o->valueText, c.name) << c.input;
        EXPECT_EQ(o->valueText.find('\0'), std::string::npos) << c.input;
    }
}

TEST(COSReader, Strings)
{
    struct Case
    {
        std::string input;
        std::string bytes;
    };
    const Case cases[] = {
        {"(a(b)c)", "a(b)c"},
        {"(a\\)b)", "a)b"},
        {"(\\101\\0502)", "A(2"},
        {"(\\777\\0\\08)", std::string("\xff\0\0" "8", 4)},
        {"(a\r\nb\rc\nd)", "a\nb\nc\nd"},
        {"(a\\\r\nb\\\rc\\\nd)", "abcd"},
        {"(\\n\\r\\t\\b\\f\\\\\\q)", "\n\r\t\b\f\\q"},
        {std::string("(\0\xff)", 4), std::string("\0\xff", 2)},
        {"<4 1\n4>", "\x41\x40"},
        {"<>", ""},
        {"< >", ""},
        {"<aBcD>", "\xab\xcd"},
    };
    for (const Case& c : cases) {
        Source s(c.input);
        ObjectPtr o = s.reader.Read(false, false);
        EXPECT_EQ(o->kind, Type::String) << c.input;
        EXPECT_EQ(o->valueText, c.bytes) << c.input;
        EXPECT_EQ(s.reader.GetStreamPos(), static_cast<std::int64_t>(c.input.size())) << c.input;
        Source skipped(c.input);
        EXPECT_EQ(skipped.reader.Read(true, false)->valueText, "") << c.input;
    }

    // Larger than the parser's read window, with escapes across its edges.
    std::string longText;
    std::string expected;
    for (int i = 0; i < 50000; ++i) {
        longText += "ab\\)";
        expected += "ab)";
    }
    Source big("(" + longText + ") 7");
    EXPECT_EQ(big.reader.Read(false, false)->valueText, expected);
    EXPECT_EQ(big.reader.Read(false, false)->valueText, "7");

    // Bytes that are no hexadecimal digits, signs included, fail a strict
    // reader; a lenient one passes over them, as other readers do, with one
    // warning a string.
    const struct
    {
        std::string input;
        std::string bytes;
    } damaged[] = {{"<4G>", "@"},        {"<+1>", "\x10"},        {"<-1>", "\x10"},
                   {"<0x>", std::string(1, '\0')}, {"<48 zz 69>", "Hi"}, {"<4 8G6\n9>", "Hi"}};
    for (const auto& bad : damaged) {
        Source strict(bad.input, PDF_1_4, true);
        Errors errors = ExpectErrors([&] { strict.reader.Read(false, false); });
        EXPECT_TRUE(FailsWith(errors, Bastra::GetErrorCodeString(Bastra::wrongFormat))) << bad.input;
        Testing::WarningCollector warnings;
        Source lenient(bad.input);
        const ObjectPtr read = lenient.reader.Read(false, false);
        EXPECT_EQ(read->kind, Type::String) << bad.input;
        EXPECT_EQ(read->valueText, bad.bytes) << bad.input;
        EXPECT_EQ(lenient.reader.GetStreamPos(), static_cast<std::int64_t>(bad.input.size())) << bad.input;
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_SYNTAX)}) << bad.input;
    }
    // Unterminated strings run into the stream's range error: hexadecimal
    // ones always, literal ones when strict (lenient reading ends those, see
    // UnclosedLiteralStrings).
    for (const char* cut : {"<41", "<"}) {
        Source s(cut);
        EXPECT_TRUE(FailsWith(ExpectErrors([&] { s.reader.Read(false, false); }), CodeOf(ERR_WRONG_PARAM))) << cut;
    }
    for (const char* cut : {"(abc", "(a(b)", "(abc\\", "(x\r", "(\\1"}) {
        Source s(cut, PDF_1_4, true);
        EXPECT_TRUE(FailsWith(ExpectErrors([&] { s.reader.Read(false, false); }), CodeOf(ERR_WRONG_PARAM))) << cut;
    }
}

TEST(COSReader, UnclosedLiteralStrings)
{
    // A lenient reader ends a literal string that is never closed where its
    // object cannot go on: at the end of the input, or before a line that
    // starts with endobj or endstream (the line break before the keyword is
    // left out). Each such end is a warning with the string's offset.
    // A strict reader fails on all of them with the stream's range error.
    struct Case
    {
        std::string input;
        std::string bytes; // what a lenient reader reads
        std::int64_t end;  // where it stands afterwards
        bool cut;          // ended by leniency (else closed as usual)
    };
    const Case cases[] = {
        {"(abc", "abc", 4, true},
        {"(a(b)", "a(b)", 5, true},
        {"(abc\\", "abc", 5, true},
        {"(x\r", "x\n", 3, true},
        {"(\\1", "\x01", 3, true},
        {"(abc\nendobj\n", "abc", 5, true},
        {"(abc\r\nendstream 7", "abc", 6, true},
        {"(a(b\rendobj", "a(b", 5, true},
        {"(abc\n\nendobj\t", "abc\n", 6, true},
        // Not at a line start, not the keyword alone, or after an escaped
        // line break: the string goes on to its closing parenthesis.
        {"(abc endobj\n)", "abc endobj\n", 13, false},
        {"(abc\nendobjx)", "abc\nendobjx", 13, false},
        {"(abc\nendobj)", "abc\nendobj", 12, false},
        {"(abc\\\nendobj)", "abcendobj", 13, false},
        {"(a\n(endstreams\n))", "a\n(endstreams\n)", 17, false},
        // Such a line inside a string that a later parenthesis closes is
        // text; escaped parentheses do not close it.
        {"(abc\nendobj x)", "abc\nendobj x", 14, false},
        {"(a\nendstream\n(b)\nendobj\n)", "a\nendstream\n(b)\nendobj\n", 25, false},
        {"(a\nendobj \\) (b\n", "a", 3, true},
    };
    for (const Case& c : cases) {
        for (bool skipData : {false, true}) {
            Testing::WarningCollector warnings;
            Source s(c.input);
            ObjectPtr o = s.reader.Read(skipData, false);
            EXPECT_EQ(o->kind, Type::String) << c.input;
            EXPECT_EQ(o->valueText, skipData ? std::string() : c.bytes) << c.input;
            EXPECT_EQ(s.reader.GetStreamPos(), c.end) << c.input;
            ASSERT_EQ(warnings.received.size(), c.cut ? 1u : 0u) << c.input;
            if (c.cut) {
                ASSERT_EQ(warnings.received[0].size(), 1u);
                EXPECT_EQ(warnings.received[0][0].code, CodeOf(ERR_PDF_SYNTAX));
            }
        }
        Source strict(c.input, PDF_1_4, true);
        if (c.cut)
            EXPECT_TRUE(FailsWith(ExpectErrors([&] { strict.reader.Read(false, false); }), CodeOf(ERR_WRONG_PARAM)))
                << c.input;
        else
            EXPECT_EQ(strict.reader.Read(false, false)->valueText, c.bytes) << c.input;
    }

    // A dictionary holding such a closed string keeps every entry after it.
    Source page("<< /T (Totals\nendobj 2 of them) /Type /Page >>");
    ObjectPtr dictionary = page.reader.Read(false, false);
    ASSERT_EQ(dictionary->kind, Type::Dictionary);
    EXPECT_EQ(dictionary->dictItems.Get("T")->valueText, "Totals\nendobj 2 of them");
    EXPECT_EQ(dictionary->dictItems.Get("Type")->valueText, "Page");

    // What follows the end is read on: the keyword, then the next object.
    Source s("1 0 obj\n(abc\nendobj\n2 0 obj\n(def)\nendobj\n");
    for (const char* expected : {"1", "0", "obj", "abc", "endobj", "2", "0", "obj", "def", "endobj"})
        EXPECT_EQ(s.reader.Read(false, false)->valueText, expected);
}

TEST(COSReader, SingleObjects)
{
    // Numbers compare through the library's "C" locale.
    ASSERT_TRUE(Bastra::Initialize().empty());
    struct Done
    {
        ~Done() { Bastra::UnInitialize(); }
    } done;
    // A lenient reader of one indirect object: a dictionary or array that
    // runs into a keyword standing between objects was never closed, and
    // the read fails there with the keyword's offset instead of taking in
    // the objects after it.
    struct Unclosed
    {
        std::string input;
        const char* keyword; // where the read fails
    };
    const Unclosed unclosed[] = {
        {"<< /A [1 2\nendobj\n5 0 obj\n<< /B 1 >>\nendobj\n", " obj"},
        {"[1 (x) << /K 2\nendobj\n6 0 obj\n[3]]>>\nendobj", " obj"},
        {"[1 2\ntrailer\n<< /Size 3 >>", "trailer"},
        {"<< /A [1\nstartxref\n99\n%%EOF", "startxref"},
        {"<< /Inner << /A 1 7 0 obj >> >>", " obj"},
    };
    for (const Unclosed& c : unclosed) {
        SCOPED_TRACE(c.input);
        Source s(c.input);
        s.reader.SetSingleObject(true);
        const Errors errors = ExpectErrors([&] { s.reader.Read(false, true); });
        ASSERT_TRUE(FailsWith(errors, CodeOf(ERR_PDF_SYNTAX)));
        ASSERT_EQ(errors.front().data.size(), 1u);
        const std::size_t at = c.input.find(c.keyword) + (c.keyword[0] == ' ' ? 1 : 0);
        EXPECT_EQ(std::stoll(errors.front().data.front()), static_cast<long long>(at));
    }

    // A dictionary (not an array) that meets "endobj" or "stream" in place of
    // a key or a value ends there, with a warning at the keyword, which is
    // read next; a stream follows as it follows a closed dictionary, also
    // where an inner dictionary was left open. A strict reader fails.
    struct Ended
    {
        std::string input;
        std::string expected; // the object as it reads
        const char* keyword;  // read next, and where the warning points
    };
    const Ended ended[] = {
        {"<< /A 1 /B\nendobj\nxref\n0 1\n0000000000 65535 f \n", "<< /A 1 >>", "endobj"},
        {"<< /A 2 0 R\nendobj\n", "<< /A 2 0 R >>", "endobj"},
        {"<< /A (x) /B << /C [1] endobj 5 0 obj", "<< /A (x) /B << /C [1] >> >>", "endobj"},
        {"<< /Length 3\nstream\nabc\nendstream\nendobj", "<< /Length 3 >>\nstream\nabc\nendstream", "endobj"},
        {"<< /Length 3 /DecodeParms << /K -1 stream\nabc\nendstream\nendobj",
         "<< /Length 3 /DecodeParms << /K -1 >> >>\nstream\nabc\nendstream", "endobj"},
    };
    for (const Ended& c : ended) {
        SCOPED_TRACE(c.input);
        Testing::WarningCollector warnings;
        Source s(c.input);
        s.reader.SetSingleObject(true);
        const ObjectPtr read = s.reader.Read(false, true);
        Source expected(c.expected);
        EXPECT_TRUE(read->IsEqual(*expected.reader.Read(false, true)));
        EXPECT_EQ(s.reader.Read(false, false)->valueText, c.keyword);
        ASSERT_FALSE(warnings.Codes().empty());
        EXPECT_EQ(warnings.Codes().front(), CodeOf(ERR_PDF_SYNTAX));
        Source strict(c.input, PDF_1_4, true);
        strict.reader.SetSingleObject(true);
        EXPECT_FALSE(ExpectErrors([&] { strict.reader.Read(false, true); }).empty());
    }

    // Without the request, a strict reader and a lenient one read on through
    // what follows (here up to a later "]" that happens to close the array);
    // a tolerant reader cuts the array short before the keyword.
    const std::string runsOn = "[1 2\nendobj\n5 0 obj\n[3]]";
    for (bool strict : {false, true}) {
        Source s(runsOn, PDF_1_4, strict);
        s.reader.SetSingleObject(strict);
        EXPECT_EQ(s.reader.Read(false, true)->arrayItems.Size(), 7u) << strict;
    }
    Source tolerant(runsOn);
    tolerant.reader.SetSingleObject(true);
    tolerant.reader.SetTolerant(true);
    EXPECT_EQ(tolerant.reader.Read(false, true)->arrayItems.Size(), 2u);
    EXPECT_EQ(tolerant.reader.Read(false, false)->valueText, "endobj");

    // Objects that are closed read as ever, keywords inside them included
    // (qpdf reads such a keyword as a string, MuPDF as null); so do the
    // keywords between objects themselves.
    for (const char* closed : {"[1 endobj 2]", "<< /A endstream /B 2 >>", "[/xref (trailer) <6f626a>]",
                               "<< /Length 3 >>\nstream\nobj\nendstream", "(1 0 obj)", "obj", "trailer"}) {
        Source plain(closed);
        Source single(closed);
        single.reader.SetSingleObject(true);
        const ObjectPtr expected = plain.reader.Read(false, true);
        EXPECT_TRUE(single.reader.Read(false, true)->IsEqual(*expected)) << closed;
        EXPECT_EQ(single.reader.GetStreamPos(), plain.reader.GetStreamPos()) << closed;
    }
}

TEST(COSReader, Streams)
{
    struct Case
    {
        std::string input;
        bool strict;
        std::string data;      // expected data when error is empty
        std::string error;     // expected code, or empty
        std::string following; // the token after the stream
    };
    const std::string damaged = CodeOf(ERR_PDF_OBJECT_DAMAGED);
    const std::string syntax = CodeOf(ERR_PDF_SYNTAX);
    const std::string structure = CodeOf(ERR_PDF_STRUCTURE);
    const Case cases[] = {
        {"<</Length 5>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 5>> \n stream\r\nHello\r\nendstream next", true, "Hello", "", "next"},
        {"<</Length 5>>stream\nHelloendstream next", true, "Hello", "", "next"},
        {"<</Length 5.9>>stream\nHello\nendstream next", true, "Hello", "", "next"},
        // Length 0: the data is found by the search, in both modes.
        {"<</Length 0>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 0>>stream\nHello\nendstream next", true, "Hello", "", "next"},
        // Too large by 3.
        {"<</Length 8>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 8>>stream\nHello\nendstream next", true, "", damaged, ""},
        {"<</Length 3>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 3>>stream\nHello\nendstream next", true, "", damaged, ""},
        // Negative, beyond 32 or 64 bits: a wrong length, never a wrapped one
        // (4294967301 would wrap to 5).
        {"<</Length -5>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length -5>>stream\nHello\nendstream next", true, "", syntax, ""},
        {"<</Length 4294967301>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 4294967301>>stream\nHello\nendstream next", true, "", syntax, ""},
        {"<</Length 2147483648>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 99999999999999999999999>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 99999999999999999999999>>stream\nHello\nendstream next", true, "", syntax, ""},
        {"<</Length 2147483647>>stream\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 2147483647>>stream\nHello\nendstream next", true, "", damaged, ""},
        // Odd end-of-line bytes after the keyword (lenient only).
        {"<</Length 5>>stream \r\nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 5>>stream \nHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 5>>stream\rHello\nendstream next", false, "Hello", "", "next"},
        {"<</Length 6>>stream Hello\nendstream next", false, " Hello", "", "next"},
        {"<</Length 5>>stream\rHello\nendstream next", true, "", syntax, ""},
        // Broken structure.
        {"<</Length (5)>>stream\nHello\nendstream", false, "", syntax, ""},
        {"<</Length /Five>>stream\nHello\nendstream", false, "", syntax, ""},
        {"<</Filter /X>>stream\nHello\nendstream", false, "", structure, ""},
        {"<</Length 5>>stream\nHello\nendstrea", false, "", structure, ""},
        {"<</Length 0>>stream\nendstream next", false, "", "", "next"},
        {"<</Length 0>>stream\n\r\nendstream next", false, "", "", "next"},
        // Without its "endstream", a lenient reader ends the data before a
        // line that starts with endobj (the keyword is read next), as qpdf
        // does, instead of running on to a later stream's end; a strict one
        // looks for "endstream" only.
        {"<</Length 99>>stream\nabc def\nghi\nendobj\n5 0 obj\n<</Length 1>>stream\nx\nendstream", false,
         "abc def\nghi", "", "endobj"},
        {"<</Length 0>>stream\nabc\r\nendobj\nx\nendstream next", false, "abc", "", "endobj"},
        {"<</Length 0>>stream\nabc\r\nendobj\nx\nendstream next", true, "abc\r\nendobj\nx", "", "next"},
        {"<</Length 0>>stream\nendobj", false, "", "", "endobj"},
        {"<</Length 99>>stream\nabc\nendobj", false, "abc", "", "endobj"},
        {"<</Length 99>>stream\nabc\nendobj", true, "", damaged, ""},
        // Not at a line start, or not the keyword alone: data as before.
        {"<</Length 99>>stream\nabc endobj\nendstream next", false, "abc endobj", "", "next"},
        {"<</Length 99>>stream\nabc\nendobjx\nendstream next", false, "abc\nendobjx", "", "next"},
        {"<</Length 99>>stream\nabc\nend\nendobj\n", false, "abc\nend", "", "endobj"},
        {"<</Length 99>>stream\nabc\nendob", false, "", structure, ""},
    };
    for (const Case& c : cases) {
        Source s(c.input, PDF_1_4, c.strict);
        Errors errors = CaughtErrors([&] {
            ObjectPtr o = s.reader.Read(false, false);
            EXPECT_EQ(o->kind, Type::Stream) << c.input;
            EXPECT_EQ(o->valueText, c.data) << c.input;
            EXPECT_EQ(s.reader.Read(false, false)->valueText, c.following) << c.input;
        });
        if (c.error.empty())
            EXPECT_TRUE(errors.empty()) << c.input << ": " << Bastra::ToU8Sys(errors.Print(true));
        else
            EXPECT_TRUE(FailsWith(errors, c.error)) << c.input;
    }

    // The /Length entry stays as it was read, also after the search.
    Source wrong("<</Length 3>>stream\nHello\nendstream");
    EXPECT_EQ(wrong.reader.Read(false, false)->dictItems.Get("Length")->valueText, "3");

    // skipData: the dictionary only, the position on the byte after "stream".
    Source skip("<</Length 5>>stream\nHello\nendstream");
    ObjectPtr o = skip.reader.Read(true, false);
    EXPECT_EQ(o->kind, Type::Stream);
    EXPECT_EQ(o->valueText, "");
    EXPECT_EQ(skip.reader.GetStreamPos(), 19);

    // A stream cannot sit inside an array or a dictionary: damage to a
    // lenient reader, found before its data is looked for; a strict one
    // fails when the stream is put into its container.
    for (const char* nested : {"[<</Length 1>>stream\nx\nendstream]", "<</S <</Length 1>>stream\nx\nendstream>>",
                               "[<<>>stream\nno end of data"}) {
        Source s(nested);
        const Errors errors = ExpectErrors([&] { s.reader.Read(false, false); });
        ASSERT_TRUE(FailsWith(errors, CodeOf(ERR_PDF_SYNTAX))) << nested;
        EXPECT_EQ(std::stoll(errors.front().data.front()), static_cast<long long>(std::string(nested).find("stream")))
            << nested;
        if (std::string(nested).find("endstream") != std::string::npos) {
            Source strict(nested, PDF_1_4, true);
            EXPECT_TRUE(FailsWith(ExpectErrors([&] { strict.reader.Read(false, false); }), CodeOf(ERR_WRONG_PARAM)))
                << nested;
        }
    }

    // Data cut at endobj is a warning with the data's offset.
    {
        Testing::WarningCollector warnings;
        Source cut("<</Length 9>>stream\nab\nendobj\n");
        EXPECT_EQ(cut.reader.Read(false, false)->valueText, "ab");
        ASSERT_EQ(warnings.received.size(), 1u);
        ASSERT_EQ(warnings.received[0].size(), 1u);
        EXPECT_EQ(warnings.received[0][0].code, CodeOf(ERR_PDF_SYNTAX));
        EXPECT_EQ(warnings.received[0][0].data.front(), L"20");
    }

    // Data larger than the read window, with "endstream" found by the search
    // across the window's edges.
    std::string data;
    for (int i = 0; i < 300000; ++i)
        data.push_back(static_cast<char>('a' + i % 26));
    data += "endstrea";
    Source large("<</Length 0>>stream\n" + data + "\nendstream 1");
    EXPECT_EQ(large.reader.Read(false, false)->valueText, data);
    EXPECT_EQ(large.reader.Read(false, false)->valueText, "1");
}

TEST(COSReader, IndirectLength)
{
    Source noDocument("<</Length 7 0 R>>stream\nHello\nendstream");
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { noDocument.reader.Read(false, false); }), CodeOf(ERR_INCONSISTENCY)));

    FakeDocument document;
    document.Add(7, "5");
    document.Add(8, "(five)");
    Source indirect("<</Length 7 0 R>>stream\nHello\nendstream", PDF_1_4, true, &document);
    ObjectPtr o = indirect.reader.Read(false, false);
    EXPECT_EQ(o->valueText, "Hello");
    EXPECT_EQ(o->dictItems.Get("Length")->kind, Type::Reference);

    // Strict: a length object that is not a number, or cannot be read, fails
    // with the parser's or the document's own error.
    Source notNumber("<</Length 8 0 R>>stream\nHello\nendstream", PDF_1_4, true, &document);
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { notNumber.reader.Read(false, false); }), CodeOf(ERR_PDF_SYNTAX)));
    Source missing("<</Length 9 0 R>>stream\nHello\nendstream", PDF_1_4, true, &document);
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { missing.reader.Read(false, false); }), CodeOf(ERR_OBJECT_NOT_FOUND)));
    // Lenient: damaged files often lose their length objects; the data then
    // ends at "endstream", as for a wrong length.
    for (const char* length : {"8", "9"}) {
        Source lenient(std::string("<</Length ") + length + " 0 R>>stream\nHello\nendstream", PDF_1_4, false,
                       &document);
        EXPECT_EQ(lenient.reader.Read(false, false)->valueText, "Hello") << length;
    }
    // Failures that are not damage (memory, decryption) still pass through.
    document.failure = CodeOf(ERR_NOT_ENOUGH_MEMORY);
    Source memory("<</Length 7 0 R>>stream\nHello\nendstream", PDF_1_4, false, &document);
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { memory.reader.Read(false, false); }), CodeOf(ERR_NOT_ENOUGH_MEMORY)));
}

TEST(COSReader, IndirectLengthCycles)
{
    // Object 1's /Length is object 1 itself; objects 2 and 3 point at each
    // other; 4 to 60 form a chain of streams whose lengths point onwards.
    const std::string selfRef = "<</Length 1 0 R>>stream\nHello\nendstream";
    const std::string twoA = "<</Length 3 0 R>>stream\nAA\nendstream";
    const std::string twoB = "<</Length 2 0 R>>stream\nBB\nendstream";
    for (bool strict : {false, true}) {
        FakeDocument document(strict);
        document.Add(1, selfRef);
        document.Add(2, twoA);
        document.Add(3, twoB);
        for (int i = 4; i <= 60; ++i)
            document.Add(i, "<</Length " + std::to_string(i + 1) + " 0 R>>stream\nCC\nendstream");
        document.Add(61, "2");

        struct Case
        {
            std::string input;
            std::string data;
        };
        const Case cases[] = {{selfRef, "Hello"}, {twoA, "AA"}, {"<</Length 4 0 R>>stream\nCC\nendstream", "CC"}};
        for (const Case& c : cases) {
            Source s(c.input, PDF_1_4, strict, &document);
            document.calls = 0;
            Errors errors = CaughtErrors([&] { EXPECT_EQ(s.reader.Read(false, false)->valueText, c.data); });
            if (strict)
                EXPECT_TRUE(FailsWith(errors, CodeOf(ERR_PDF_SYNTAX))) << c.input;
            else
                EXPECT_TRUE(errors.empty()) << c.input << ": " << Bastra::ToU8Sys(errors.Print(true));
            EXPECT_LE(document.calls, 40) << c.input;
        }
    }
}

TEST(COSReader, NestingLimit)
{
    auto nested = [](int levels, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };
    Source arrays(nested(Reader::MaxNestingDepth, "[", "]"));
    ObjectPtr o = arrays.reader.Read(false, false);
    for (int i = 1; i < Reader::MaxNestingDepth; ++i)
        o = o->arrayItems[0];
    EXPECT_EQ(o->arrayItems[0]->valueText, "1");

    const std::string tooDeep[] = {
        nested(Reader::MaxNestingDepth + 1, "[", "]"),
        nested(Reader::MaxNestingDepth + 1, "<</K ", ">>"),
        nested(300, "[<</A ", ">>]"),
        std::string(1000000, '['),
        nested(200000, "<</A", ""),
    };
    for (const std::string& input : tooDeep) {
        Source s(input);
        EXPECT_TRUE(FailsWith(ExpectErrors([&] { s.reader.Read(false, false); }), CodeOf(ERR_PDF_SYNTAX)))
            << input.substr(0, 20);
    }
    // The reader stays usable after a failure.
    Source again(nested(Reader::MaxNestingDepth + 1, "[", "]") + " " + nested(3, "[", "]"));
    EXPECT_FALSE(CaughtErrors([&] { again.reader.Read(false, false); }).empty());
    again.reader.SetStreamPos(Reader::MaxNestingDepth * 2 + 3);
    EXPECT_EQ(again.reader.Read(false, false)->kind, Type::Array);
}

TEST(COSReader, HostileInputsGiveErrorLists)
{
    FakeDocument document;
    document.Add(1, "<</Length 1 0 R>>stream\nx\nendstream");
    const std::string hostile[] = {
        "(unterminated",
        "(((((((((((((((",
        "<abc",
        "<ab#>",
        "<</A (x",
        std::string(100000, '['),
        std::string(100000, '<'),
        "<</Length 99999999999>>stream\nabc\nendstream",
        "<</Length 99999999999>>stream\nabc\nend",
        "<</Length 1 0 R>>stream\nx\nend",
        "<</Length -1>>stream\n",
        "<</Length 5>>stream",
        "<</Length 5>>stream\n",
        "/A#00",
        "[/A#0",
        "> <",
        std::string("<</K\0 1>>", 9),
        "<< /A [ 1 2 ( ) >> ] ",
    };
    for (const std::string& input : hostile) {
        for (bool strict : {false, true}) {
            Source s(input, PDF_1_7, strict, &document);
            Errors errors = CaughtErrors([&] {
                while (s.reader.TryRead(false, true)) {
                }
            });
            // Either ran through or failed with a list; never a crash.
            if (!errors.empty())
                EXPECT_FALSE(errors.front().code.empty()) << input.substr(0, 30);
        }
    }
    // The cases that must fail in both modes (an unclosed literal string
    // fails only when strict, see UnclosedLiteralStrings).
    const std::pair<std::string, ErrorCode> failing[] = {
        {"<abc", ERR_WRONG_PARAM},
        {std::string(100000, '['), ERR_PDF_SYNTAX},
    };
    for (const auto& f : failing) {
        for (bool strict : {false, true}) {
            Source s(f.first, PDF_1_7, strict, &document);
            Errors errors = ExpectErrors([&] { s.reader.Read(false, true); });
            EXPECT_TRUE(FailsWith(errors, CodeOf(f.second))) << f.first.substr(0, 30) << strict;
        }
    }
    Source strictString("(unterminated", PDF_1_7, true, &document);
    EXPECT_TRUE(FailsWith(ExpectErrors([&] { strictString.reader.Read(false, true); }), CodeOf(ERR_WRONG_PARAM)));
    Source lenientString("(unterminated", PDF_1_7, false, &document);
    EXPECT_EQ(lenientString.reader.Read(false, true)->valueText, "unterminated");
}

namespace {

std::string DecodeBase64(const std::string& text)
{
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

using boost::property_tree::ptree;

const ptree* Child(const ptree& tree, const std::string& key)
{
    auto found = tree.find(key);
    return found == tree.not_found() ? nullptr : &found->second;
}

// Compares one of our objects with qpdf's JSON form of the same object:
// kinds, names, numbers, references, array sizes, dictionary keys, and the
// strings that qpdf gives as plain ASCII or as bytes. Counts the values seen.
void ExpectSame(const Object& ours, const ptree& theirs, const std::string& where, int& compared)
{
    ++compared;
    const std::string text = theirs.data();
    switch (ours.kind) {
    case Type::Dictionary: {
        ASSERT_EQ(ours.dictItems.Size(), theirs.size()) << where;
        for (size_t i = 0; i < ours.dictItems.Size(); ++i) {
            const Dictionary::DicItem& item = ours.dictItems[i];
            const ptree* value = Child(theirs, "/" + item.key);
            ASSERT_TRUE(value) << where << " /" << item.key;
            ExpectSame(*item.value, *value, where + " /" + item.key, compared);
        }
        break;
    }
    case Type::Array: {
        ASSERT_EQ(ours.arrayItems.Size(), theirs.size()) << where;
        size_t i = 0;
        for (const auto& element : theirs)
            ExpectSame(*ours.arrayItems[i++], element.second, where + "[]", compared);
        break;
    }
    case Type::Name:
        EXPECT_EQ("/" + ours.valueText, text) << where;
        break;
    case Type::Reference:
        EXPECT_EQ(std::to_string(ours.objID.number) + " " + std::to_string(ours.objID.generation) + " R", text)
            << where;
        break;
    case Type::Numeric:
        EXPECT_DOUBLE_EQ(ours.ToDouble(), std::stod(text)) << where;
        break;
    case Type::Boolean:
        EXPECT_EQ(ours.valueText, text) << where;
        break;
    case Type::Null:
        EXPECT_EQ(text, "null") << where;
        break;
    case Type::String:
        if (text.compare(0, 2, "b:") == 0) {
            EXPECT_EQ(Hex(ours.valueText), text.substr(2)) << where;
        } else {
            ASSERT_EQ(text.compare(0, 2, "u:"), 0) << where;
            bool ascii = true;
            for (unsigned char c : ours.valueText)
                ascii = ascii && c >= 32 && c < 127;
            if (ascii)
                EXPECT_EQ(ours.valueText, text.substr(2)) << where;
        }
        break;
    default:
        ADD_FAILURE() << where << ": unexpected kind " << static_cast<int>(ours.kind);
    }
}

// A fresh folder in the system's temporary folder, removed at the end.
struct ScratchFolder
{
    ScratchFolder()
        : path(boost::filesystem::temp_directory_path()
               / boost::filesystem::unique_path("cosreader-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    boost::filesystem::path path;
};

} // namespace

// Every indirect object of files that Ghostscript and qpdf make parses, and
// agrees with qpdf's own reading of them.
static void CompareRealFilesWithQpdf();

TEST(COSReader, ObjectsOfRealFilesMatchQpdf)
{
    // Number conversions use the library's "C" locale.
    ASSERT_TRUE(Bastra::Initialize().empty());
    Errors errors = CaughtErrors([] { CompareRealFilesWithQpdf(); });
    Bastra::UnInitialize();
    EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(false));
}

static void CompareRealFilesWithQpdf()
{
    if (!Testing::HaveTool("gs") || !Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs or qpdf missing";
    ScratchFolder folder;
    const std::string ps = folder / "in.ps";
    {
        FILE* f = std::fopen(ps.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("/Helvetica findfont 14 scalefont setfont\n"
                   "[/Title (Parser \\(test\\) title) /Author (A. Writer) /DOCINFO pdfmark\n"
                   "[/Rect [72 600 200 650] /Subtype /Link /Border [0 0 1] /URI (http://example.com/a#b)"
                   " /Action /URI /ANN pdfmark\n"
                   "1 1 3 { /n exch def 72 720 moveto (Page ) show n 3 string cvs show\n"
                   "  0.5 setgray 100 100 n 50 mul 80 rectfill showpage } for\n",
                   f);
        std::fclose(f);
    }
    const std::string gsPdf = folder / "gs.pdf";
    const std::string qdf = folder / "qdf.pdf";
    const std::string qpdfEmpty = folder / "empty.pdf";
    ASSERT_TRUE(Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dCompressPages=false -o '"
                                    + gsPdf + "' '" + ps + "' >/dev/null 2>&1"));
    ASSERT_TRUE(Testing::RunCommand("qpdf --qdf --object-streams=disable '" + gsPdf + "' '" + qdf + "'"));
    ASSERT_TRUE(Testing::RunCommand("qpdf --empty --qdf --object-streams=disable --pages '" + gsPdf + "' 2 '"
                                    + gsPdf + "' 1 -- '" + qpdfEmpty + "'"));

    for (const std::string& path : {qdf, qpdfEmpty}) {
        SCOPED_TRACE(path);
        std::stringstream json(Testing::CommandOutput("qpdf --json --json-key=qpdf --json-stream-data=inline "
                                                      "--decode-level=none '" + path + "'"));
        ptree tree;
        ASSERT_NO_THROW(boost::property_tree::read_json(json, tree));
        const ptree& objects = (++tree.get_child("qpdf").begin())->second;

        for (bool strict : {false, true}) {
            auto file = boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())),
                                                     false, true);
            Testing::XrefTableDocument document(file, strict);
            size_t qpdfObjects = 0;
            for (const auto& entry : objects)
                qpdfObjects += entry.first.compare(0, 4, "obj:") == 0;
            ASSERT_EQ(document.offsets.size(), qpdfObjects);
            int compared = 0;
            ExpectSame(*document.trailer, *Child(*Child(objects, "trailer"), "value"), "trailer", compared);
            int streams = 0;
            for (const auto& entry : document.offsets) {
                const ObjID id = entry.first;
                const std::string key = "obj:" + std::to_string(id.number) + " " + std::to_string(id.generation) + " R";
                const ptree* theirs = Child(objects, key);
                ASSERT_TRUE(theirs) << key;
                ObjectPtr ours;
                Errors errors = CaughtErrors([&] { ours = document.ReadIndirectObject(id); });
                ASSERT_TRUE(errors.empty()) << key << ": " << Bastra::ToU8Sys(errors.Print(true));
                if (ours->kind == Type::Stream) {
                    ++streams;
                    const ptree* stream = Child(*theirs, "stream");
                    ASSERT_TRUE(stream) << key;
                    Object dictionary;
                    dictionary.kind = Type::Dictionary;
                    dictionary.dictItems = ours->dictItems;
                    // With the data inline, qpdf leaves /Length out.
                    ASSERT_TRUE(dictionary.dictItems.Get("Length")) << key;
                    dictionary.dictItems.Erase("Length");
                    ExpectSame(dictionary, *Child(*stream, "dict"), key, compared);
                    EXPECT_EQ(ours->valueText, DecodeBase64(Child(*stream, "data")->data())) << key;
                } else {
                    ExpectSame(*ours, *Child(*theirs, "value"), key, compared);
                }
            }
            EXPECT_GE(streams, 2);
            EXPECT_GT(compared, 60);
        }
    }

    // A few values looked up by hand.
    Testing::XrefTableDocument document(
        boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(qdf.begin(), qdf.end())), false, true));
    ObjectPtr root = document.ReadIndirectObject(document.trailer->dictItems.Get("Root")->objID);
    EXPECT_EQ(root->dictItems.Get("Type")->valueText, "Catalog");
    ObjectPtr pages = document.ReadIndirectObject(root->dictItems.Get("Pages")->objID);
    EXPECT_EQ(pages->dictItems.Get("Count")->ToInt(), 3);
    ObjectPtr page = document.ReadIndirectObject(pages->dictItems.Get("Kids")->arrayItems[0]->objID);
    EXPECT_EQ(page->dictItems.Get("MediaBox")->arrayItems[3]->ToInt(), 842);
    ObjectPtr info = document.ReadIndirectObject(document.trailer->dictItems.Get("Info")->objID);
    EXPECT_EQ(info->dictItems.Get("Title")->valueText, "Parser (test) title");
}
