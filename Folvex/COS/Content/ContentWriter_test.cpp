#include "Folvex/COS/Content/ContentWriter.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Content/ContentTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using Content::Testing::SameOperators;
using Content::Testing::Tokenise;
using Content::Testing::WriteAll;
using namespace std::string_literals;

namespace {

Content::Operator InlineImage(ObjectPtr dict, ObjectPtr data)
{
    Content::Operator op;
    op.keyword = "BI ID EI";
    op.operands = {dict, data};
    return op;
}

ObjectPtr ImageDict(std::initializer_list<std::pair<const char*, ObjectPtr>> entries)
{
    ObjectPtr dict = boost::make_shared<Object>();
    dict->MakeDictionary();
    for (const auto& entry : entries)
        dict->dictItems.Set(entry.first, entry.second);
    return dict;
}

ObjectPtr Name(const char* text) { return boost::make_shared<Object>(text, true); }
ObjectPtr Bytes(const std::string& text) { return boost::make_shared<Object>(text, false); }

std::string WriteError(const Content::Operator& op, std::string* written = nullptr)
{
    std::string out;
    Content::Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
    Bastra::Errors errors = Bastra::ExpectErrors([&] { writer.Consume(op); });
    if (written)
        *written = out;
    return errors.empty() ? std::string() : errors[0].code;
}

// An inline image of the dictionary and data, and what the writer makes of it.
struct LayoutCase
{
    const char* name;
    ObjectPtr dict;
    std::string data;
    std::string written;
};

// Writes the case's image and checks the bytes, then reads them back with a
// Q after them: the same data, and the Q still an operator of its own.
std::vector<Content::Operator> ExpectWrittenAndReadBack(const LayoutCase& c)
{
    const std::string written = WriteAll({InlineImage(c.dict, Bytes(c.data))});
    EXPECT_EQ(written, c.written);
    std::vector<Content::Operator> reread = Tokenise(written + "Q");
    EXPECT_EQ(reread.size(), 2u) << written;
    if (reread.size() == 2) {
        EXPECT_EQ(reread[0].operands[1]->valueText, c.data);
        EXPECT_EQ(reread[1].keyword, "Q");
    }
    return reread;
}

} // namespace

class ContentWriter : public Content::Testing::InitializedTest
{
};

TEST_F(ContentWriter, OneLineOfTokens)
{
    std::vector<Content::Operator> ops(5);
    ops[0].Make_q();
    ops[1].Make_cm(1, 0, 0, 1, 72.5, 0);
    ops[2].Make_Tf("F1", 12);
    ops[3].Make_Tj("a(b)\n");
    ops[4].Make_Do("Im 1");
    EXPECT_EQ(WriteAll(ops), "q 1 0 0 1 72.5 0 cm /F1 12 Tf (a\\(b\\)\\n) Tj /Im#201 Do ");
}

// The writer empties its stream first: a shorter content leaves nothing of
// an older, longer one behind.
TEST_F(ContentWriter, TruncatesItsStream)
{
    std::string out = "0 0 1 rg 10 10 100 100 re f";
    {
        Content::Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
        Content::Operator op;
        op.Make_Q();
        writer.Consume(op);
    }
    EXPECT_EQ(out, "Q ");

    std::string empty;
    Content::Writer untouched(boost::make_shared<IO::StringBuffer>(empty), PDF_1_7);
    EXPECT_EQ(empty, "");

    const std::string fixed = "q";
    EXPECT_EQ(Bastra::CaughtErrors([&] {
                  Content::Writer readOnly(boost::make_shared<IO::ConstStringBuffer>(fixed), PDF_1_7);
              })[0].code,
              "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
    EXPECT_EQ(Bastra::CaughtErrors([] { Content::Writer nullWriter(IO::Stream::Ptr(), PDF_1_7); })[0].code,
              "Folvex::ERR_WRONG_PARAM");
}

TEST_F(ContentWriter, RefusesWhatCannotBeReadBack)
{
    std::string written;
    Content::Operator op;
    op.Make_Tf("F1", 12);
    op.operands.push_back(ObjectPtr());
    EXPECT_EQ(WriteError(op, &written), "Folvex::ERR_INCONSISTENCY");
    EXPECT_EQ(written, "");

    // A stream operand would read back as a dictionary and an operator.
    Content::Operator withStream;
    withStream.keyword = "DP";
    withStream.operands.push_back(Name("Tag"));
    withStream.operands.push_back(boost::make_shared<Object>());
    withStream.operands.back()->MakeStream("data");
    EXPECT_EQ(WriteError(withStream, &written), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(written, "");

    for (const char* keyword : {"", "T f", "a/b", "x[", "Tj\n"}) {
        Content::Operator bad;
        bad.keyword = keyword;
        EXPECT_EQ(WriteError(bad, &written), "Folvex::ERR_WRONG_PARAM") << keyword;
        EXPECT_EQ(written, "");
    }

    ObjectPtr dict = ImageDict({{"F", Name("Fl")}});
    EXPECT_EQ(WriteError(InlineImage(dict, Name("not a string"))), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(WriteError(InlineImage(Bytes("x"), Bytes("x"))), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(WriteError(InlineImage(dict, ObjectPtr())), "Folvex::ERR_WRONG_PARAM");
    Content::Operator threeOperands = InlineImage(dict, Bytes("x"));
    threeOperands.operands.push_back(Bytes("y"));
    EXPECT_EQ(WriteError(threeOperands), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(WriteError(InlineImage(ImageDict({{"F", boost::make_shared<Object>(3)}}), Bytes("x"))),
              "Folvex::ERR_PDF_SYNTAX");
}

TEST_F(ContentWriter, InlineImageLayout)
{
    const LayoutCase cases[] = {
        {"binary", ImageDict({{"W", boost::make_shared<Object>(2)}, {"F", Name("Fl")}}), "\x01 ",
         "BI /W 2 /F /Fl ID \x01  EI "},
        {"binary starting with white space", ImageDict({{"F", Name("DCT")}}), "\nab", "BI /F /DCT ID \nab EI "},
        // Freshly encoded ASCII data gets its separator after ID.
        {"fresh ASCIIHex", ImageDict({{"F", Name("AHx")}}), "4142>", "BI /F /AHx ID 4142> EI "},
        // Data the reader produced starts with the white space after ID.
        {"ASCII85 as read", ImageDict({{"F", Name("A85")}}), "\r\nab~>", "BI /F /A85 ID\r\nab~> EI "},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteAll({InlineImage(c.dict, Bytes(c.data))}), c.written);
    }

    ObjectPtr filters = boost::make_shared<Object>();
    filters->MakeArray();
    filters->arrayItems.PushBack(Name("A85"));
    filters->arrayItems.PushBack(Name("Fl"));
    EXPECT_EQ(WriteAll({InlineImage(ImageDict({{"F", filters}}), Bytes("ab~>"))}),
              "BI /F [ /A85 /Fl ] ID ab~> EI ");
}

// Inline images read and written again, three times over: the image data
// never changes and the written bytes are the same each time.
TEST_F(ContentWriter, InlineImagesSurviveRepeatedRoundTrips)
{
    struct Case
    {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"ASCII85 ending in ~> right before EI", "BI /W 2 /H 1 /BPC 8 /CS /G /F /A85 ID 87cURD]i,\"Ebo80~>EI Q"},
        {"ASCII85 with line breaks", "BI /F [/A85 /Fl] /W 1 ID\r\nGaro>Dr~>\r\nEI\r\nQ"},
        {"ASCIIHex", "BI /F /AHx /W 4 /H 1 /BPC 8 /CS /G ID 00ff 7f80>\nEI"},
        {"binary with EI inside", "BI /W 8 /H 1 /BPC 8 /CS /G ID zEIzEI\xff\0EI Q"s},
        {"binary with separated EI inside, stated length", "BI /F /Fl /L 6 ID a EI b\nEI Q"},
        {"binary starting with white space", "BI /F /Fl ID \n\r\t x\n EI Q"},
        {"binary starting and ending with NUL", "BI /W 3 /H 1 /BPC 8 /CS /G ID \0a\0EI Q"s},
        {"binary ending with CR LF", "BI /F /DCT ID \xff\xd8\r\n\nEI"},
        {"unfiltered data ending in EI", "BI /W 4 /H 1 /BPC 8 /CS /G ID a EIEI Q"},
        {"stated length, stray EI after the image", "BI /F /Fl /L 4 ID a \xe8I\nEI\nEI EI Q"},
        {"binary data starting with EI", "BI /F /Fl ID EI\nx EI Q"},
        {"empty binary data", "BI /F /Fl ID  EI"},
        {"image mask", "q 4 0 0 4 0 0 cm BI /IM true /W 4 /H 4 /D [1 0] ID \x90`\xf0\xa0\nEI Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Content::Operator> original = Tokenise(c.content);
        ASSERT_FALSE(original.empty());
        std::string previous;
        std::vector<Content::Operator> ops = original;
        for (int cycle = 0; cycle < 3; ++cycle) {
            std::string written = WriteAll(ops);
            if (cycle > 0)
                EXPECT_EQ(written, previous) << "cycle " << cycle;
            previous = written;
            ops = Tokenise(written);
            ASSERT_TRUE(SameOperators(ops, original)) << "cycle " << cycle << ": " << written;
        }
    }

    // ASCII data that follows ID after a delimiter gets a space after ID on
    // its first write (which every reader expects) and is stable from then on.
    std::vector<Content::Operator> glued = Tokenise("BI /F /AHx ID<4142>EI");
    ASSERT_EQ(glued.size(), 1u);
    EXPECT_EQ(glued[0].operands[1]->valueText, "<4142>");
    const std::string once = WriteAll(glued);
    EXPECT_EQ(once, "BI /F /AHx ID <4142> EI ");
    EXPECT_EQ(WriteAll(Tokenise(once)), once);
}

// ASCII data that a damaged content left without their end-of-data marker,
// or with stray bytes and an EI after it, are written closed by the marker:
// what is saved reads back as the same operators (none swallowed by the
// image, none spilled out of its data) and stays the same from then on.
TEST_F(ContentWriter, DamagedASCIIDataAreWrittenClosed)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string data; // the image's data once written
    };
    const Case cases[] = {
        {"ASCII85 cut off by the end of the content", "q BI /F /A85 ID ]i,\n", " ]i,~>"},
        {"ASCII85 with EI among bytes after ~>", "q BI /F /A85 ID 87cU~>EII\n B\nEI\0x"s, " 87cU~>"},
        {"ASCII85 whose ~> is followed by a separator", "BI /F /A85 ID 87cU~>\n\nEI Q", " 87cU~>\n"},
        {"ASCIIHex cut off by the end of the content", "q BI /F /AHx ID 41 4", " 41 4>"},
        {"ASCIIHex ending in EI", "BI /F /AHx ID 41>EIEI Q", " 41>"},
        {"ASCIIHex with white space after >", "BI /F /AHx ID 41>\n\n\nEI Q", " 41>\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Content::Operator> ops = Tokenise(c.content);
        const std::string written = WriteAll(ops);
        const std::vector<Content::Operator> reread = Tokenise(written);
        ASSERT_EQ(reread.size(), ops.size()) << written;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            EXPECT_EQ(reread[i].keyword, ops[i].keyword);
            if (ops[i].IsInlineImage())
                EXPECT_EQ(reread[i].operands[1]->valueText, c.data);
        }
        EXPECT_EQ(WriteAll(reread), written);
    }
}

// Binary data holding an EI that the reader would take for their end (bytes
// a filter made, samples beyond the size) are written with their length,
// which the reader takes first; they then read back whole, and the bytes
// after them stay operators.
TEST_F(ContentWriter, BinaryDataHoldingEIStateTheirLength)
{
    const LayoutCase cases[] = {
        {"filtered", ImageDict({{"F", Name("Fl")}}), "a EI b", "BI /F /Fl /L 6 ID a EI b EI "},
        {"filtered, ending in EI", ImageDict({{"F", Name("Fl")}}), "a\nEI", "BI /F /Fl /L 4 ID a\nEI EI "},
        {"filtered, beginning with EI", ImageDict({{"F", Name("Fl")}}), "EI Q0 [<",
         "BI /F /Fl /L 8 ID EI Q0 [< EI "},
        {"a stale length replaced", ImageDict({{"L", boost::make_shared<Object>(2)}, {"F", Name("Fl")}}), "a EI b",
         "BI /F /Fl /L 6 ID a EI b EI "},
        {"unfiltered, EI beyond the size",
         ImageDict({{"W", boost::make_shared<Object>(2)}, {"H", boost::make_shared<Object>(1)},
                    {"BPC", boost::make_shared<Object>(8)}, {"CS", Name("G")}}),
         "abEIc", "BI /W 2 /H 1 /BPC 8 /CS /G /L 5 ID abEIc EI "},
        // EI within the size, or not marked off, ends nothing.
        {"unfiltered, EI within the size",
         ImageDict({{"W", boost::make_shared<Object>(4)}, {"H", boost::make_shared<Object>(1)},
                    {"BPC", boost::make_shared<Object>(8)}, {"CS", Name("G")}}),
         " EI ", "BI /W 4 /H 1 /BPC 8 /CS /G ID  EI  EI "},
        {"filtered, EI glued to its neighbours", ImageDict({{"F", Name("Fl")}}), "aEI b", "BI /F /Fl ID aEI b EI "},
        // Longer than the size: the reader searches, and the marked-off EI
        // within the size would end them.
        {"unfiltered, longer than the size, EI within it",
         ImageDict({{"W", boost::make_shared<Object>(4)}, {"H", boost::make_shared<Object>(1)},
                    {"BPC", boost::make_shared<Object>(8)}, {"CS", Name("G")}}),
         "EI abcdef", "BI /W 4 /H 1 /BPC 8 /CS /G /L 9 ID EI abcdef EI "},
        // One byte longer than the size and ending in a separator and EI
        // that straddle it: read from "...\nEIEI", where the first EI is
        // glued to the second, the written EI after them marks it off.
        {"unfiltered, longer than the size, ending in EI",
         ImageDict({{"W", boost::make_shared<Object>(2)}, {"H", boost::make_shared<Object>(2)},
                    {"BPC", boost::make_shared<Object>(8)}, {"CS", Name("RGB")}}),
         "\xff\0I \x81\x81\x81\x81\x81\xff\nEI"s,
         "BI /W 2 /H 2 /BPC 8 /CS /RGB /L 13 ID \xff\0I \x81\x81\x81\x81\x81\xff\nEI EI "s},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWrittenAndReadBack(c);
    }

    // A stated length that is not the data's (the reader passed over it, as
    // no separator and EI followed it) is left out: written as it stood, it
    // would end the data at the EI operator written after them.
    const std::vector<Content::Operator> ops = Tokenise("BI /F /Fl /L 4 ID a EI  EI Q");
    ASSERT_EQ(ops.size(), 3u);
    const std::string written = WriteAll(ops);
    EXPECT_EQ(written, "BI /F /Fl ID a EI EI Q ");
    const std::vector<Content::Operator> reread = Tokenise(written);
    ASSERT_EQ(reread.size(), 3u) << written;
    EXPECT_EQ(reread[0].operands[1]->valueText, "a");
}

// Unfiltered data that a damaged content ended before the image's size
// would read on over the EI written after them, up to a later EI: they are
// written padded with zeros to the size, so the operators after them stay.
TEST_F(ContentWriter, ShortUnfilteredDataArePaddedToTheImageSize)
{
    const auto dict = ImageDict({{"W", boost::make_shared<Object>(2)}, {"H", boost::make_shared<Object>(1)},
                                 {"BPC", boost::make_shared<Object>(8)}, {"CS", Name("G")}});
    const std::string written = WriteAll({InlineImage(dict, Bytes("a"))});
    EXPECT_EQ(written, "BI /W 2 /H 1 /BPC 8 /CS /G ID a\0 EI "s);
    std::vector<Content::Operator> reread = Tokenise(written + "Q");
    ASSERT_EQ(reread.size(), 2u) << written;
    EXPECT_EQ(reread[0].operands[1]->valueText, "a\0"s);
    EXPECT_EQ(reread[1].keyword, "Q");
}

// Empty data are written as nothing, whatever the dictionary says (a size
// they fall short of, a size it cannot tell, an ASCII filter, a filter
// under its full key, a stale length): they read back as empty data, the
// operators after them stay, and writing what was read gives the same bytes.
// An image of known size states their length of 0.
TEST_F(ContentWriter, EmptyDataAreWrittenAsNothing)
{
    const auto number = [](int value) { return boost::make_shared<Object>(value); };
    ObjectPtr chain = boost::make_shared<Object>();
    chain->MakeArray();
    chain->arrayItems.PushBack(Name("A85"));
    chain->arrayItems.PushBack(Name("Fl"));
    const LayoutCase cases[] = {
        {"unfiltered, size known", ImageDict({{"W", number(4)}, {"H", number(1)}, {"BPC", number(8)}, {"CS", Name("G")}}),
         "", "BI /W 4 /H 1 /BPC 8 /CS /G /L 0 ID  EI "},
        {"unfiltered, a depth no codec takes",
         ImageDict({{"W", number(2)}, {"H", number(1)}, {"BPC", number(3)}, {"CS", Name("G")}}), "",
         "BI /W 2 /H 1 /BPC 3 /CS /G /L 0 ID  EI "},
        {"unfiltered, unknown colour space", ImageDict({{"W", number(4)}, {"H", number(1)}, {"CS", Name("CS0")}}), "",
         "BI /W 4 /H 1 /CS /CS0 ID  EI "},
        {"binary filter, stale length", ImageDict({{"F", Name("Fl")}, {"L", number(3)}}), "", "BI /F /Fl ID  EI "},
        {"ASCIIHex", ImageDict({{"F", Name("AHx")}, {"W", number(4)}, {"H", number(1)}}), "", "BI /F /AHx /W 4 /H 1 ID EI "},
        {"ASCIIHex under its full key", ImageDict({{"Filter", Name("ASCIIHexDecode")}}), "",
         "BI /Filter /ASCIIHexDecode ID EI "},
        {"ASCII85", ImageDict({{"F", Name("A85")}}), "", "BI /F /A85 ID EI "},
        {"ASCII85, then Flate", ImageDict({{"F", chain}}), "", "BI /F [ /A85 /Fl ] ID EI "},
        {"damaged sizes", ImageDict({{"F", Name("AHx")}, {"CS", number(0)}, {"W", Name("x")}}), "",
         "BI /F /AHx /CS 0 /W /x ID EI "},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteAll(ExpectWrittenAndReadBack(c)), c.written + "Q ");
    }

    // The stated length holds against an EI that the operators after the
    // image hold at its size.
    const auto dict = ImageDict({{"W", number(3)}, {"H", number(2)}, {"BPC", number(8)}, {"CS", Name("G")}});
    const std::string written = WriteAll({InlineImage(dict, Bytes(""))});
    const std::vector<Content::Operator> reread = Tokenise(written + "b EI Q");
    ASSERT_EQ(reread.size(), 4u) << written;
    EXPECT_EQ(reread[0].operands[1]->valueText, "");
    EXPECT_EQ(reread[1].keyword, "b");
}
