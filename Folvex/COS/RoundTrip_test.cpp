// What the writer writes, the reader reads back to equal objects: hostile
// names and strings, stream data, random trees and the deepest nesting.
#include <random>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace std::string_literals;

namespace {

// Runs a test body and reports an error list it throws with its text.
template <typename Body>
void Reporting(Body body)
{
    // An ASSERT that fails inside the body returns from the body alone, so control still comes
    // back here. Errors the body throws are collected and printed instead of ending the test
    // program.
    Bastra::Errors errors = Bastra::CaughtErrors(body);
    EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(false));
}

const PDFVersion V11 = PDF_1_1;
const PDFVersion V14 = PDF_1_4;
const PDFVersion V17 = PDF_1_7;

std::string Serialize(const Object& object, PDFVersion version)
{
    std::string out;
    // The buffer writes into out itself, so the finished bytes are there once Write returns.
    Writer writer(boost::make_shared<IO::StringBuffer>(out), version);
    writer.Write(object, nullptr);
    return out;
}

ObjectPtr Parse(const std::string& bytes, PDFVersion version, bool strict,
                const Document* document = nullptr)
{
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(bytes), document, version, strict);
    ObjectPtr object = reader.Read(false, true);
    // Nothing but the separating space may remain.
    EXPECT_EQ(reader.GetStreamPos() + 1, static_cast<std::int64_t>(bytes.size())) << bytes;
    return object;
}

// Writes, reads back strictly and leniently, and compares.
void ExpectRoundTrip(const Object& object, PDFVersion version)
{
    // Serialize stands outside the CaughtErrors below, so an error from the writer leaves this
    // function and reaches the caller. HostileNamesAndStrings relies on that to see a refused
    // name. Errors from the reader are caught and reported here.
    const std::string bytes = Serialize(object, version);
    for (bool strict : {true, false}) {
        // Caught separately for each mode, so a failure in strict reading does not keep the
        // lenient reading from being tried.
        Bastra::Errors errors = Bastra::CaughtErrors([&] {
            ObjectPtr back = Parse(bytes, version, strict);
            // Ends only the lambda when nothing was read, before the next line would dereference
            // back.
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->IsEqual(object)) << "written as: " << bytes.substr(0, 300);
        });
        EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(true)) << "\nwritten as: " << bytes.substr(0, 300);
    }
}

ObjectPtr MakeStringObject(const std::string& bytes)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->MakeString(bytes);
    return o;
}

ObjectPtr MakeNameObject(const std::string& bytes)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->MakeName(bytes);
    return o;
}

std::string AllBytes(bool withNul)
{
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
    // The result has 256 bytes with NUL and 255 without.
    for (int b = withNul ? 0 : 1; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

} // namespace

// Numbers are compared through the Foundation library's "C" locale.
class COSRoundTrip : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
};

TEST_F(COSRoundTrip, HostileNamesAndStrings)
{
    Reporting([&] {
        // The s suffix keeps the NUL bytes: "a\0b"s has three bytes, while the plain literal would
        // end after the a.
        const std::vector<std::string> texts = {
            "", "(", ")", ")(", "a)b(c", "((", "\\", "\\\\(", "\\n", "\r", "\n", "\r\n", "\n\r", "\r\r\n",
            "line\\\nnext", "#", "#20", "#4G", "##", "/", "/A", "%comment", "<<>>", "[]", "{}", "endstream",
            "\x7f\x80\xff", " leading", "trailing ", "\t\f", "\0"s, "a\0b"s, AllBytes(true), AllBytes(false),
        };
        for (const std::string& text : texts) {
            ObjectPtr string = MakeStringObject(text);
            for (PDFVersion version : {V11, V14})
                ExpectRoundTrip(*string, version);

            // A text that cannot be a name is tried only as a string, and the checks below are
            // skipped for it.
            if (!Object::IsValidName(text))
                continue;
            ObjectPtr name = MakeNameObject(text);
            ExpectRoundTrip(*name, V14);
            ExpectRoundTrip(*name, V17);

            // The same texts as dictionary keys and values.
            ObjectPtr dict = boost::make_shared<Object>();
            dict->MakeDictionary();
            dict->dictItems.Set(text, name);
            // The added character makes a second key that differs from the first for every text,
            // the empty one included.
            dict->dictItems.Set(text + "2", string);
            ExpectRoundTrip(*dict, V14);

            // PDF 1.1 knows no escapes: a name is written only when it can be
            // read back as it is, and refused otherwise.
            bool needsEscape = false;
            // Only white space and delimiters count here. "a)b(c" must therefore be refused in PDF
            // 1.1, while "#20" must come back as the same three characters.
            for (char c : text)
                needsEscape = needsEscape || IsWhiteSpace(c) || IsDelimiter(c);
            Bastra::Errors errors = Bastra::CaughtErrors([&] { ExpectRoundTrip(*name, V11); });
            // Works in both directions: refusing a name that could be written plainly fails the
            // test, and so does writing one that needs an escape.
            EXPECT_EQ(!errors.empty(), needsEscape) << text;
            if (!errors.empty())
                EXPECT_EQ(errors.front().code, GetErrorCodeString(ERR_PDF_SYNTAX)) << text;
        }
    });
}

TEST_F(COSRoundTrip, StreamData)
{
    Reporting([&] {
        // Data holding "endstream" shows that the reader goes by /Length and not by the keyword.
        // Data ending in a line break shows that the break before the real keyword is neither
        // taken for data nor swallowed with it.
        const std::vector<std::string> datas = {
            "", "\n", "\r\n", "\r", "x", "data\n", "data\r\n", "\nendstream\n", "endstream", "endstreamendstream",
            "12 0 obj << >> endobj", AllBytes(true),
        };
        for (const std::string& data : datas) {
            ObjectPtr stream = boost::make_shared<Object>();
            stream->MakeStream(data);
            // The data is not compressed, so it comes back unchanged only if writer and reader
            // leave the filter unapplied.
            stream->dictItems.Set("Filter", MakeNameObject("FlateDecode"));
            const std::string bytes = Serialize(*stream, V14);
            for (bool strict : {true, false}) {
                ObjectPtr back = Parse(bytes, V14, strict);
                ASSERT_EQ(back->kind, Object::Type::Stream);
                EXPECT_EQ(back->valueText, data);
                // The test never sets /Length itself, so the entry is checked on its own against
                // the data size. The assertion also guards the dereference that follows.
                ASSERT_TRUE(back->dictItems.Get("Length"));
                EXPECT_EQ(back->dictItems.Get("Length")->ToInt(), static_cast<std::int64_t>(data.size()));
                EXPECT_TRUE(back->dictItems.Get("Filter")->IsEqual(*MakeNameObject("FlateDecode")));
            }
        }
    });
}

namespace {

// Random trees of every kind the reader gives back as they were written
// (no Null values in dictionaries: those are dropped on both sides).
class TreeMaker
{
public:
    explicit TreeMaker(unsigned seed) : random(seed) {}

    // depth is the number of container levels still allowed. At 0 only the cases 0 to 6 can be
    // drawn, none of which recurses, so the recursion ends.
    ObjectPtr Make(int depth)
    {
        ObjectPtr o = boost::make_shared<Object>();
        switch (Pick(depth > 0 ? 10 : 7)) {
        // The generator gives 0 to 2^32 - 1, so the result spans -2147483648 to 2147483647. The
        // cast comes first so that the subtraction is signed.
        case 0: o->MakeNumeric(static_cast<long long>(random()) - (1ll << 31)); break;
        // Gives -1000.0 to 999.999 in steps of a thousandth: a draw of 1234567 becomes 234.567.
        case 1: o->MakeNumeric(static_cast<double>(random() % 2000000) / 1000.0 - 1000.0); break;
        case 2: o->MakeString(Bytes(true)); break;
        case 3: o->MakeName(Bytes(false)); break;
        case 4: o->MakeBoolean(Pick(2) == 0); break;
        // Numbers run from 1 to 100000, since object 0 is reserved in PDF, and generations from 0
        // to 2.
        case 5: o->MakeReference(ObjID(1 + Pick(100000), static_cast<std::uint16_t>(Pick(3)))); break;
        case 6: o->MakeNullObject(); break;
        case 7:
        case 8: {
            o->MakeArray();
            for (unsigned i = Pick(6); i > 0; --i)
                o->arrayItems.PushBack(Make(depth - 1));
            break;
        }
        default: {
            o->MakeDictionary();
            for (unsigned i = Pick(6); i > 0; --i) {
                ObjectPtr value = Make(depth - 1);
                if (value->kind != Object::Type::Null)
                    o->dictItems.Set(Bytes(false), value);
            }
            break;
        }
        }
        return o;
    }

private:
    // Returns 0 to n - 1; n must not be 0.
    unsigned Pick(unsigned n) { return static_cast<unsigned>(random() % n); }

    // Short texts biased towards the bytes that need care.
    std::string Bytes(bool nulAllowed)
    {
        static const std::string special = "()\\\r\n#/%<>[]{} \t\f\x7f\x80\xff";
        std::string text;
        // Length 0 to 7, so about one text in eight is empty, also as a name or a key.
        for (unsigned i = Pick(8); i > 0; --i) {
            char c = Pick(2) == 0 ? special[Pick(static_cast<unsigned>(special.size()))]
                                  : static_cast<char>(Pick(256));
            // Replaced rather than dropped, so the drawn length stays.
            if (c == 0 && !nulAllowed)
                c = 'x';
            text.push_back(c);
        }
        return text;
    }

    // All draws share this one sequence, so an added or removed draw changes every tree after it.
    std::mt19937 random;
};

} // namespace

TEST_F(COSRoundTrip, RandomTrees)
{
    Reporting([&] {
        // The fixed seed repeats the same trees on each run, so a failure can be reproduced.
        TreeMaker maker(20240611u);
        for (int i = 0; i < 400; ++i) {
            ObjectPtr tree = maker.Make(4);
            ExpectRoundTrip(*tree, V14);
            // Mismatches are recorded, not thrown, so the loop has to ask. Stopping at the first
            // bad tree keeps the log readable.
            if (HasFailure())
                break;
        }
    });
}

TEST_F(COSRoundTrip, DeepestNestingReadsBack)
{
    Reporting([&] {
        ObjectPtr inner = boost::make_shared<Object>();
        inner->MakeNumeric(1ll);
        // Builds from the inside out: a limit of 3 would give [[[1]]].
        for (std::size_t i = 0; i < MaxNestingDepth; ++i) {
            ObjectPtr outer = boost::make_shared<Object>();
            outer->MakeArray();
            outer->arrayItems.PushBack(inner);
            inner = outer;
        }
        ExpectRoundTrip(*inner, V14);

        // One level more is refused by both sides alike.
        static_assert(Reader::MaxNestingDepth == MaxNestingDepth, "writer and reader limits differ");
        ObjectPtr deeper = boost::make_shared<Object>();
        deeper->MakeArray();
        deeper->arrayItems.PushBack(inner);
        EXPECT_FALSE(Bastra::CaughtErrors([&] { Serialize(*deeper, V14); }).empty());
        // Put together by hand, because the writer refuses to produce this depth.
        const std::string text = std::string(MaxNestingDepth + 1, '[') + std::string(MaxNestingDepth + 1, ']');
        // Read leniently, to show that the limit does not depend on strict mode.
        EXPECT_FALSE(Bastra::CaughtErrors([&] { Parse(text, V14, false); }).empty());
    });
}
