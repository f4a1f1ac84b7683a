#include "Folvex/COS/Content/ContentReader.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Content/ContentTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using Content::Testing::Tokenise;
using namespace std::string_literals;

namespace {

std::string Keywords(const std::vector<Content::Operator>& ops)
{
    std::string text;
    for (const Content::Operator& op : ops)
        text += op.keyword + "|";
    return text;
}

std::string FirstCode(const std::string& bytes)
{
    Bastra::Errors errors = Bastra::ExpectErrors([&] { Tokenise(bytes); });
    return errors.empty() ? std::string() : errors[0].code;
}

// The operators of content that must read without an error.
std::vector<Content::Operator> TokeniseCleanly(const std::string& bytes)
{
    std::vector<Content::Operator> ops;
    Bastra::Errors errors = Bastra::CaughtErrors([&] { ops = Tokenise(bytes); });
    EXPECT_TRUE(errors.empty()) << errors[0].code;
    return ops;
}

const std::string& ImageData(const Content::Operator& op)
{
    EXPECT_TRUE(op.IsInlineImage());
    EXPECT_EQ(op.operands.size(), 2u);
    return op.operands.at(1)->valueText;
}

} // namespace

class ContentReader : public Content::Testing::InitializedTest
{
};

TEST_F(ContentReader, OperatorsAndOperands)
{
    std::vector<Content::Operator> ops =
        Tokenise("q 1 0 0 1 10 20 cm % a comment\nBT/F1 12 Tf[(A)-250(B)]TJ ET Q 1 0");
    EXPECT_EQ(Keywords(ops), "q|cm|BT|Tf|TJ|ET|Q|"); // trailing 1 0 dropped
    ASSERT_EQ(ops[1].operands.size(), 6u);
    EXPECT_EQ(ops[1].operands[5]->valueText, "20");
    ASSERT_EQ(ops[3].operands.size(), 2u);
    EXPECT_EQ(ops[3].operands[0]->kind, Object::Type::Name);
    EXPECT_EQ(ops[3].operands[0]->valueText, "F1");
    ASSERT_EQ(ops[4].operands.size(), 1u);
    EXPECT_EQ(ops[4].operands[0]->arrayItems.Size(), 3u);

    EXPECT_TRUE(Tokenise("").empty());
    EXPECT_TRUE(Tokenise(" \r\n% only a comment").empty());

    // Numbers stay text; a keyword may look like a number with an exponent.
    ops = Tokenise("+.5 007 1e5");
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].keyword, "1e5");
    EXPECT_EQ(ops[0].operands[0]->valueText, "+.5");
}

TEST_F(ContentReader, ConsumerStopsAndRereads)
{
    const std::string content = "q Q BI /W 1 /H 1 /BPC 8 /CS /G ID x EI q";
    Content::Reader reader(boost::make_shared<IO::ConstStringBuffer>(content), PDF_1_7, false);
    Content::Testing::Collector first(1);
    reader.Enumerate(first);
    EXPECT_EQ(Keywords(first.ops), "q|");
    Content::Testing::Collector all;
    reader.Enumerate(all);
    EXPECT_EQ(Keywords(all.ops), "q|Q|BI ID EI|q|");

    EXPECT_EQ(Bastra::CaughtErrors([] {
                  Content::Reader nullReader(IO::InputStream::ConstPtr(), PDF_1_7, false);
              })[0].code,
              "Folvex::ERR_WRONG_PARAM");
}

TEST_F(ContentReader, InlineImages)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string data;
        const char* keywords;
    };
    const Case cases[] = {
        // 8 × 2 grey bytes: EI right after 16 bytes is accepted without white space.
        {"expected length", "BI /W 8 /H 2 /BPC 8 /CS /G ID 0123456789ABCDEFEI Q", "0123456789ABCDEF", "BI ID EI|Q|"},
        {"full keys", "BI /Width 8 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray ID 01234567EI Q",
         "01234567", "BI ID EI|Q|"},
        {"image mask", "BI /IM true /W 9 /H 2 ID abcdEI Q", "abcd", "BI ID EI|Q|"},
        {"indexed", "BI /W 3 /H 1 /BPC 8 /CS [/I /RGB 1 <00112233445566>] ID abcEI Q", "abc", "BI ID EI|Q|"},
        {"EI inside binary data", "BI /W 1 /H 1 /BPC 8 /CS /Lab ID xEIy\n\rEI Q", "xEIy\n", "BI ID EI|Q|"},
        {"unknown colour space", "BI /W 1 /H 1 /BPC 8 /CS /CS0 ID a EIb EI\nQ", "a EIb", "BI ID EI|Q|"},
        {"ASCIIHex keeps the white space after ID", "BI /F /AHx ID 41 42>\nEI Q", " 41 42>", "BI ID EI|Q|"},
        {"filter array", "BI /Filter [/ASCIIHexDecode /Fl] ID\n4142>EI Q", "\n4142>", "BI ID EI|Q|"},
        {"ASCII85 needs its end marker", "BI /F /A85 ID 9jqo EI ^~> EI Q", " 9jqo EI ^~>", "BI ID EI|Q|"},
        {"ASCII85 two blanks", "BI /F [/A85 /Fl] ID ab~>\r\nEI Q", " ab~>\r", "BI ID EI|Q|"},
        {"ASCII85 marker at EI", "BI /F /A85 ID ab~>EI Q", " ab~>", "BI ID EI|Q|"},
        {"binary filter", "BI /F /Fl /W 100 ID \x01\x02 EI\n", "\x01\x02", "BI ID EI|"},
        {"EI at the end", "q BI /F /DCT ID zz EI", "zz", "q|BI ID EI|"},
        {"NUL does not end data", "BI /F /RL ID a\0EI\0 b EI Q"s, "a\0EI\0 b"s, "BI ID EI|Q|"},
        {"empty data", "BI /F /Fl ID  EI Q", "", "BI ID EI|Q|"},
        // Empty ASCII data: the separator after ID is the one before EI.
        {"empty ASCIIHex data", "BI /F /AHx ID EI Q", "", "BI ID EI|Q|"},
        {"empty ASCII85 data", "BI /F [/A85 /Fl] ID EI Q", "", "BI ID EI|Q|"},
        {"ASCII85 after two separators needs its marker", "BI /F /A85 ID  EI a~> EI Q", "  EI a~>",
         "BI ID EI|Q|"},
        // A size whose 32-bit product would wrap to 0 and accept the first EI.
        {"size never wraps", "BI /W 2147483648 /H 1 /BPC 8 /CS /G ID xEIx EI Q", "xEIx", "BI ID EI|Q|"},
        {"stated length", "BI /F /Fl /L 6 ID a EI b EI Q", "a EI b", "BI ID EI|Q|"},
        {"stated length, full key", "BI /F /Fl /Length 3 ID a\nb EI Q", "a\nb", "BI ID EI|Q|"},
        {"wrong stated length", "BI /F /Fl /L 2 ID abc EI Q", "abc", "BI ID EI|Q|"},
        {"stated length of 0, EI at the size", "BI /W 3 /H 2 /BPC 8 /CS /G /L 0 ID  EI b EI Q", "",
         "BI ID EI|b|EI|Q|"},
        {"stated length beyond the stream", "BI /F /Fl /L 99999999999999 ID abc EI Q", "abc", "BI ID EI|Q|"},
        // Unfiltered data needs its full size: a marked-off EI before that is data.
        {"EI inside unfiltered data", "BI /W 6 /H 1 /BPC 8 /CS /G ID a EI b EI Q", "a EI b", "BI ID EI|Q|"},
        {"cut-short unfiltered data", "BI /W 99 /H 1 /BPC 8 /CS /G ID abc EI Q", "abc", "BI ID EI|Q|"},
        // Cut-short data end at their own EI: the operators after them run.
        {"cut-short data before another image",
         "BI /W 20 /H 1 /BPC 8 /CS /G ID abc EI Q BI /W 3 /H 1 /BPC 8 /CS /G ID abc EI Q", "abc",
         "BI ID EI|Q|BI ID EI|Q|"},
        // Samples holding " EI " read whole when an EI stands at their size.
        {"EI at the image's size wins", "BI /W 6 /H 1 /BPC 8 /CS /G ID a EI bEI Q", "a EI b", "BI ID EI|Q|"},
        {"empty data after one separator", "BI /F /Fl ID EI Q", "", "BI ID EI|Q|"},
        {"stated length before a delimiter", "BI /F /Fl /L 4 ID a EI\nEI) Q", "a EI", "BI ID EI|Q|"},
        // Data cut short of their size that begin with a marked-off EI: the
        // length they state ends them.
        {"stated length of cut-short data", "BI /IM true /W 4 /H 4222 /L 4 ID EI < EI Q", "EI <", "BI ID EI|Q|"},
        {"ID as a value", "BI /F /Fl /X ID a EI Q", "a", "BI ID EI|Q|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Content::Operator> ops = TokeniseCleanly(c.content);
        EXPECT_EQ(Keywords(ops), c.keywords);
        for (const Content::Operator& op : ops) {
            if (op.IsInlineImage())
                EXPECT_EQ(ImageData(op), c.data);
        }
    }
}

TEST_F(ContentReader, InlineImageDictionary)
{
    std::vector<Content::Operator> ops =
        Tokenise("BI /W 2 /A null /F /Fl /W 3 [stray] /X /DP << /K -1 >> ID ab EI");
    ASSERT_EQ(ops.size(), 1u);
    const Dictionary& dict = ops[0].operands[0]->dictItems;
    ASSERT_EQ(dict.Size(), 3u);
    EXPECT_EQ(dict[0].key, "W");
    EXPECT_EQ(dict[0].value->valueText, "3");
    EXPECT_EQ(dict[1].key, "F");
    EXPECT_EQ(dict[2].key, "DP");
    EXPECT_EQ(dict[2].value->kind, Object::Type::Dictionary);
}

TEST_F(ContentReader, MalformedInlineImages)
{
    struct Case
    {
        const char* content;
        const char* code;
    };
    const Case cases[] = {
        {"1 BI /F /Fl ID a EI", "Folvex::ERR_PDF_SYNTAX"},
        {"BI /F 3 ID a EI", "Folvex::ERR_PDF_SYNTAX"},
        {"BI /F /Fl /W 1", "Folvex::ERR_OBJECT_NOT_FOUND"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstCode(c.content), c.code) << c.content;

    // Unfiltered samples whose size the dictionary cannot tell: strict
    // reading refuses them; lenient reading ends them at their EI, as it
    // ends filtered data, so that what is written of them reads back.
    for (const char* content : {"BI /H 1 /BPC 8 /CS /G ID a EI Q", "BI /W 1 /H 1 /BPC 8 /CS 3 ID a EI Q",
                                "BI /W 1 /H 1 /IM 1 ID a EI Q"}) {
        SCOPED_TRACE(content);
        const std::string bytes(content);
        Content::Reader strictReader(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, true);
        Content::Testing::Collector collector;
        EXPECT_EQ(Bastra::ExpectErrors([&] { strictReader.Enumerate(collector); })[0].code, "Folvex::ERR_PDF_SYNTAX");
        const std::vector<Content::Operator> ops = TokeniseCleanly(bytes);
        ASSERT_EQ(ops.size(), 2u);
        EXPECT_EQ(ImageData(ops[0]), "a");
        EXPECT_EQ(ops[1].keyword, "Q");
    }

    // ID at the very end, or no acceptable EI: never a read past the end.
    // Strict reading refuses the image; lenient reading, as other readers
    // do, takes its data up to the end of the stream, with a warning.
    const std::pair<const char*, const char*> cut[] = {
        {"BI /F /Fl ID", ""},           {"BI /F /Fl ID ", ""},
        {"BI /F /AHx ID", ""},          {"BI /F /Fl ID E", "E"},
        {"BI /F /Fl ID abcEI", "abcEI"}, {"BI /F /Fl ID a EIQ", "a EIQ"},
        {"BI /F /A85 ID ab EI", " ab EI"}, {"BI /F /A85 ID ab~>   EI", " ab~>   EI"},
        {"q BI /W 2 /H 2 /BPC 8 /CS /G ID \x01\x02\x03", "\x01\x02\x03"},
    };
    for (const auto& c : cut) {
        SCOPED_TRACE(c.first);
        const std::string bytes(c.first);
        Content::Reader strictReader(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, true);
        Content::Testing::Collector collector;
        EXPECT_EQ(Bastra::ExpectErrors([&] { strictReader.Enumerate(collector); })[0].code,
                  "Folvex::ERR_PDF_STREAM_CORRUPTED");
        Testing::WarningCollector warnings;
        const std::vector<Content::Operator> ops = TokeniseCleanly(bytes);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ImageData(ops.back()), c.second);
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{"Folvex::ERR_PDF_STREAM_CORRUPTED"});
    }

    // A missing depth or colour space leaves the size unknown: lenient
    // reading still finds the data by its EI, strict reading refuses it.
    for (const char* content : {"BI /W 1 /H 1 /CS /G ID a EI", "BI /W 1 /H 1 /BPC 8 ID a EI"}) {
        std::vector<Content::Operator> ops = Tokenise(content);
        ASSERT_EQ(ops.size(), 1u) << content;
        EXPECT_EQ(ImageData(ops[0]), "a") << content;
        const std::string bytes(content);
        Content::Reader strictReader(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, true);
        Content::Testing::Collector collector;
        EXPECT_EQ(Bastra::ExpectErrors([&] { strictReader.Enumerate(collector); })[0].code,
                  "Folvex::ERR_PDF_SYNTAX")
            << content;
    }
}

// Content streams hold no stream objects: a dictionary before the keyword
// stream is an operand, stream an operator like any unknown one, and what
// follows it is read as content too. Written back, the operators read back
// the same, byte for byte from the first write on.
TEST_F(ContentReader, StreamKeywordAfterDictionary)
{
    struct Case
    {
        const char* name;
        std::string content;
        const char* keywords;
        const char* written;
    };
    const Case cases[] = {
        {"stated length 0", "<</Length 0>>stream endstreamo", "stream|endstreamo|",
         "<< /Length 0 >> stream endstreamo "},
        {"stream data", "<</Length 3>>stream\nabc\nendstream\nQ", "stream|abc|endstream|Q|",
         "<< /Length 3 >> stream abc endstream Q "},
        {"no /Length", "/P <</MCID 0>> stream\r\nendstream", "stream|endstream|",
         "/P << /MCID 0 >> stream endstream "},
        {"inside an inline image", "BI /F /Fl /DP <</Length 0>> stream\n ID a EI", "BI ID EI|",
         "BI /F /Fl /DP << /Length 0 >> ID a EI "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Content::Operator> ops = TokeniseCleanly(c.content);
        EXPECT_EQ(Keywords(ops), c.keywords);
        for (const Content::Operator& op : ops) {
            for (const ObjectPtr& operand : op.operands)
                EXPECT_NE(operand->kind, Object::Type::Stream);
        }
        const std::string written = Content::Testing::WriteAll(ops);
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(Content::Testing::SameOperators(Tokenise(written), ops));
    }
    std::vector<Content::Operator> ops = Tokenise("<</Length 0>>stream endstreamo");
    ASSERT_EQ(ops.size(), 2u);
    ASSERT_EQ(ops[0].operands.size(), 1u);
    EXPECT_EQ(ops[0].operands[0]->kind, Object::Type::Dictionary);
    EXPECT_EQ(ops[0].operands[0]->dictItems.Get("Length")->valueText, "0");
}

// Read leniently, an array or dictionary cut short (by the end of the
// stream, or by an operator where an operand belongs) ends there, and the
// keyword that cut it is the next operator, so that the rest of the content
// still reads; a stray '>' is passed over. Each place is a warning. Strict
// reading refuses them.
TEST_F(ContentReader, OperandsCutShortEndAtTheNextOperator)
{
    struct Case
    {
        const char* content;
        const char* keywords;
        const char* written;
    };
    const Case cases[] = {
        {"0 g [1 2 3 d 0 0 m", "g|d|m|", "0 g [ 1 2 3 ] d 0 0 m "},
        {"/Span << /ActualText (x) BDC 1 w EMC", "BDC|w|EMC|", "/Span << /ActualText (x) >> BDC 1 w EMC "},
        {"/P << /MCID BDC EMC", "BDC|EMC|", "/P << >> BDC EMC "},
        {"[(a) << /K [1 TJ q", "TJ|q|", "[ (a) << /K [ 1 ] >> ] TJ q "},
        {"[1 >> 2", ">>|", "[ 1 ] >> "},
        {"<< /A 1 ] q", "]|q|", "<< /A 1 >> ] q "},
        {"1 0 0 1 0 0 cm /Tag << /A [1 2", "cm|", "1 0 0 1 0 0 cm "},
        {"q > 1 w Q", "q|w|Q|", "q 1 w Q "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Testing::WarningCollector warnings;
        const std::vector<Content::Operator> ops = TokeniseCleanly(c.content);
        EXPECT_EQ(Keywords(ops), c.keywords);
        EXPECT_EQ(Content::Testing::WriteAll(ops), c.written);
        ASSERT_FALSE(warnings.received.empty());
        EXPECT_EQ(warnings.received[0].back().code, "Folvex::ERR_PDF_SYNTAX");
        const std::string bytes(c.content);
        Content::Reader strictReader(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, true);
        Content::Testing::Collector collector;
        EXPECT_FALSE(Bastra::CaughtErrors([&] { strictReader.Enumerate(collector); }).empty());
    }
}

// Operators handed over before a failure stay handed over.
TEST_F(ContentReader, FailureStopsWhereItArises)
{
    const std::string content = "q Q BI /F 3 ID a EI q";
    Content::Reader reader(boost::make_shared<IO::ConstStringBuffer>(content), PDF_1_7, false);
    Content::Testing::Collector collector;
    EXPECT_FALSE(Bastra::CaughtErrors([&] { reader.Enumerate(collector); }).empty());
    EXPECT_EQ(Keywords(collector.ops), "q|Q|");
}

namespace {

// Kind, text, id and every element and entry in order: no number read as
// another text, no leftover of an earlier token.
::testing::AssertionResult Identical(const Object& a, const Object& b)
{
    if (a.kind != b.kind || a.valueText != b.valueText || !(a.objID == b.objID))
        return ::testing::AssertionFailure() << "'" << a.valueText << "' (kind " << static_cast<int>(a.kind)
                                             << ") against '" << b.valueText << "' (kind "
                                             << static_cast<int>(b.kind) << ")";
    if (a.arrayItems.Size() != b.arrayItems.Size() || a.dictItems.Size() != b.dictItems.Size())
        return ::testing::AssertionFailure() << "sizes differ at '" << a.valueText << "'";
    for (std::size_t i = 0; i < a.arrayItems.Size(); ++i)
        if (::testing::AssertionResult r = Identical(*a.arrayItems[i], *b.arrayItems[i]); !r)
            return r;
    for (std::size_t i = 0; i < a.dictItems.Size(); ++i) {
        if (a.dictItems[i].key != b.dictItems[i].key)
            return ::testing::AssertionFailure() << "key " << a.dictItems[i].key;
        if (::testing::AssertionResult r = Identical(*a.dictItems[i].value, *b.dictItems[i].value); !r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

// Keeps the operands themselves (shared, not copied) of every second operator.
class Keeper : public Content::Consumer
{
public:
    bool Consume(const Content::Operator& op) override
    {
        if (++seen % 2 == 0)
            kept.emplace_back(seen - 1, op.operands);
        return true;
    }

    std::size_t seen = 0;
    std::vector<std::pair<std::size_t, std::vector<ObjectPtr> > > kept;
};

} // namespace

// The reader builds later tokens in the operand objects that no one kept. Each
// operator of a stream that mixes every operand kind and size comes out as it
// does read alone (the first tokens of a reader are always new objects), and
// operands that a consumer keeps are never reused.
TEST_F(ContentReader, TokensInReusedObjectsAreThoseOfNewOnes)
{
    const std::string longText(300, 'x'), edgeText(256, 'y');
    std::string manyNumbers, mixed;
    for (int i = 0; i < 70; ++i)
        manyNumbers += std::to_string(i * 7 - 100) + (i % 3 == 0 ? ".25 " : " ");
    const std::vector<std::string> pieces = {
        "true false null op1\n",
        "12 -3.5 +.5 007 1e5\n",
        "/Name /A#20B / /N#00x Tf\n",
        "(str) (nested (p) \\) esc\\101) () <48656C6C6F> <4> <> Tj\n",
        "[1 (a) /n [2 [3]] << /K 1 >> 4 0 R true null] TJ\n",
        "/Tag << /D [1 2] /E (x) /R 5 0 R /F false >> BDC\n",
        "1 0 R q\n",
        "(" + longText + ") /" + longText + " (" + edgeText + ") (" + edgeText + "z) Tj\n",
        manyNumbers + "sc\n",
        "Q\n",
        "BI /W 2 /H 1 /BPC 8 /CS /G ID ab EI\n",
        "0 0 1 rg 1 2 3 4 re f\n",
        "(after) -12.5 /End op2\n",
    };
    std::vector<Content::Operator> alone;
    for (const std::string& piece : pieces) {
        const std::vector<Content::Operator> ops = TokeniseCleanly(piece);
        alone.insert(alone.end(), ops.begin(), ops.end());
        mixed += piece;
    }
    mixed += mixed; // every kind again in the objects the first round left
    const std::vector<Content::Operator> firstRound = alone;
    alone.insert(alone.end(), firstRound.begin(), firstRound.end());

    const std::vector<Content::Operator> together = TokeniseCleanly(mixed);
    ASSERT_EQ(Keywords(together), Keywords(alone));
    for (std::size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(together[i].operands.size(), alone[i].operands.size());
        for (std::size_t j = 0; j < alone[i].operands.size(); ++j)
            EXPECT_TRUE(Identical(*together[i].operands[j], *alone[i].operands[j])) << "operand " << j;
    }

    Content::Reader reader(boost::make_shared<IO::ConstStringBuffer>(mixed), PDF_1_7, false);
    Keeper keeper;
    reader.Enumerate(keeper);
    ASSERT_EQ(keeper.seen, alone.size());
    ASSERT_FALSE(keeper.kept.empty());
    for (const auto& entry : keeper.kept) {
        SCOPED_TRACE(entry.first);
        const Content::Operator& expected = alone[entry.first];
        ASSERT_EQ(entry.second.size(), expected.operands.size());
        for (std::size_t j = 0; j < entry.second.size(); ++j)
            EXPECT_TRUE(Identical(*entry.second[j], *expected.operands[j])) << "operand " << j;
    }
}
