/*
 * Turns short pieces of content syntax into typed operators with Operator::Create and checks their
 * type codes, the text they write back and the errors they raise. Small helpers parse and build,
 * then reduce the result to lists and strings that compare directly. One string holding an
 * operator of each keyword class drives both the dispatch test and the clone test, so a new table
 * entry needs an operator there and a higher count in both. The error tests also look at the
 * output vector, which must be empty after a failed build and unchanged when it was filled
 * beforehand.
 */
#include "Folvex/ADP/Content/OperatorFactory.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorTesting.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP::Content;
using namespace Vantrelle::Folvex::ADP::Content::Testing;

namespace {

class OperatorFactory : public InitializedTest
{
};

// Owns the operators in the order in which they take effect; a shorthand gives several.
typedef std::vector<std::unique_ptr<Operator> > Built;

Built Create(const std::string& bytes, bool strict = false)
{
    // Operator::Create throws ERR_WRONG_PARAM for a vector that is not empty, so each call starts
    // with a fresh one.
    Built out;
    Operator::Create(Untyped(bytes), PDF_1_7, strict, out);
    return out;
}

std::vector<OperatorType> TypesOf(const Built& ops)
{
    std::vector<OperatorType> types;
    for (const std::unique_ptr<Operator>& op : ops)
        types.push_back(op->m_Type);
    return types;
}

// What op writes; "" for an operator that writes nothing.
std::string Text(const Operator& op)
{
    // Serialized first to find out whether there is a keyword or operand at all; an operator with
    // neither is not passed to Write.
    COS::Content::Operator out;
    op.SaveSerialize(out);
    return out.keyword.empty() && out.operands.empty() ? std::string() : Write(op);
}

// The pieces join without a separator because each written operator ends in a space, which is why
// the expected texts do too.
std::string WriteAllOf(const Built& ops)
{
    std::string written;
    for (const std::unique_ptr<Operator>& op : ops)
        written += Write(*op);
    return written;
}

// One operator of every class read by keyword, in table order, and an
// inline image.
const char* const kEveryOperator =
    "q Q 1 0 0 1 5 6 cm 2 w 1 J 2 j 10 M [3 1] 0 d /Perceptual ri 50 i /GS1 gs "
    "1 2 m 3 4 l 1 2 3 4 5 6 c 1 2 3 4 v 1 2 3 4 y h 0 0 10 20 re "
    "S s f f* B B* b b* n W W* BT ET 1 Tc 2 Tw 110 Tz 12 TL /F1 9 Tf 3 Tr 4 Ts "
    "5 6 Td 1 0 0 1 7 8 Tm T* [(a) -250 (b)] TJ 10 0 d0 10 0 0 0 8 8 d1 "
    "/DeviceRGB CS /DeviceGray cs 0.5 SC 0.1 0.2 0.3 /P1 SCN 0.25 sc /P2 scn 0.5 G 0.75 g "
    "1 0 0 RG 0 1 0 rg 0 0 0 1 K 1 0 0 0 k /Sh1 sh "
    "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02 EI /Im1 Do /Tag MP /Tag /Props DP /Tag BMC "
    "/Tag <</MCID 0>> BDC EMC BX EX 1 2 unknownop";

} // namespace

TEST_F(OperatorFactory, ShorthandsAreRewritten)
{
    struct Row
    {
        const char* bytes;
        std::vector<OperatorType> types;
        std::string written;
    };
    // TD negates its second operand for the leading: ty 20 gives "-20 TL" and ty -20 gives "20
    // TL", while Td keeps the sign. In the last row the hex string <7879> is the bytes 0x78 0x79,
    // written back as (xy).
    const Row rows[] = {
        {"F", {OperatorType_f}, "f "},
        {"f", {OperatorType_f}, "f "},
        {"10 20 TD", {OperatorType_TL, OperatorType_Td}, "-20 TL 10 20 Td "},
        {"10 -20 TD", {OperatorType_TL, OperatorType_Td}, "20 TL 10 -20 Td "},
        {"(abc) Tj", {OperatorType_TJ}, "[ (abc) ] TJ "},
        {"(abc) '", {OperatorType_T_star, OperatorType_TJ}, "T* [ (abc) ] TJ "},
        {"1 2 (abc) \"",
         {OperatorType_Tw, OperatorType_Tc, OperatorType_T_star, OperatorType_TJ},
         "1 Tw 2 Tc T* [ (abc) ] TJ "},
        {"1.5 -0.25 <7879> \"",
         {OperatorType_Tw, OperatorType_Tc, OperatorType_T_star, OperatorType_TJ},
         "1.5 Tw -0.25 Tc T* [ (xy) ] TJ "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        for (bool strict : {false, true}) {
            const Built built = Create(row.bytes, strict);
            EXPECT_EQ(TypesOf(built), row.types);
            // What the shorthand stands for reads back as the same operators.
            EXPECT_EQ(WriteAllOf(built), row.written);
        }
    }
    // The string item holds the operand's bytes; the text drawing cache is
    // not yet computed.
    const Built quoted = Create("1 2 (abc) \"");
    // The shown string is built last, after Tw, Tc and T*, so back() is the TJ.
    const Operator_TJ& tj = dynamic_cast<const Operator_TJ&>(*quoted.back());
    ASSERT_EQ(tj.m_Items.size(), 1u);
    EXPECT_EQ(tj.m_Items[0].AsStr(), "abc");
    EXPECT_FALSE(tj.m_TMCTMCacheValid);
    EXPECT_EQ(dynamic_cast<const Operator_Tw&>(*quoted[0]).m_WordSpacing, 1.0);
    EXPECT_EQ(dynamic_cast<const Operator_Tc&>(*quoted[1]).m_CharSpacing, 2.0);
}

TEST_F(OperatorFactory, ShorthandsWithWrongOperandsAreSyntaxErrors)
{
    // Wrong counts and wrong operand types both appear. In "1 '" the count is right, so BuildQuote
    // has already added T* when the string operand is refused; that row passes only because Create
    // clears the vector before rethrowing.
    const char* const rows[] = {
        "10 TD", "10 20 30 TD", "10 /N TD", "(a) 20 TD", "/abc Tj", "Tj", "(a) (b) Tj",
        "1 '", "'", "1 (abc) \"", "1 2 /N \"", "(a) 2 (abc) \"", "1 2 (a) (b) \"",
    };
    for (const char* row : rows) {
        for (bool strict : {false, true}) {
            SCOPED_TRACE(row);
            Built out;
            EXPECT_EQ(ErrorCodeOf([&] { Operator::Create(Untyped(row), PDF_1_7, strict, out); }),
                      CodeText(ERR_PDF_SYNTAX));
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST_F(OperatorFactory, KeywordsDispatchExactly)
{
    const Built every = [] {
        Built all;
        for (const COS::Content::Operator& op : COS::Content::Testing::Tokenise(kEveryOperator)) {
            Built one;
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
            // lambda returns one.
            EXPECT_EQ(ErrorCodeOf([&] { Operator::Create(op, PDF_1_7, false, one); }), "") << op.keyword;
            EXPECT_EQ(one.size(), 1u) << op.keyword;
            for (std::unique_ptr<Operator>& typed : one)
                all.push_back(std::move(typed));
        }
        return all;
    }();
    // 65 keyword classes of the table, the inline image and the unknown operator.
    ASSERT_EQ(every.size(), 67u);
    for (const std::unique_ptr<Operator>& op : every) {
        // Each class writes the keyword that selected it.
        COS::Content::Operator written;
        op->SaveSerialize(written);
        // The undocumented type stands for no single keyword, so it has to carry the one it was
        // read with.
        if (op->m_Type == OperatorType_Undocumented)
            EXPECT_EQ(written.keyword, "unknownop");
        else
            EXPECT_EQ(written.keyword, GetKeyword(op->m_Type));
    }
    EXPECT_EQ(every.back()->m_Type, OperatorType_Undocumented);

    // Near misses of table keywords are not them.
    for (const char* other : {"bdc", "Bdc", "TJJ", "qq", "f**", "EI", "Tj*", "d2", "SCNX"}) {
        SCOPED_TRACE(other);
        // The key packs the length with the bytes, so "q" (0x01710000) and "qq" (0x02717100)
        // differ. "SCNX" is over three bytes and gets key 0, which means undocumented unless the
        // operator is an inline image.
        const Built built = Create(std::string("1 ") + other, true);
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(built[0]->m_Type, OperatorType_Undocumented);
    }
    // The operands that close a stream come as an operator without keyword.
    COS::Content::Operator bare;
    // An empty keyword also gets key 0 and takes the same way to the undocumented class.
    bare.operands.push_back(boost::make_shared<COS::Object>(1));
    Built built;
    Operator::Create(bare, PDF_1_7, true, built);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->m_Type, OperatorType_Undocumented);
}

TEST_F(OperatorFactory, ParseErrorsPassAndLeaveTheOutputEmpty)
{
    Built out;
    // The expected code belongs to Bastra and not to Folvex: Create rethrows what a constructor
    // threw without translating it.
    EXPECT_EQ(ErrorCodeOf([&] { Operator::Create(Untyped("1.0 J"), PDF_1_7, false, out); }),
              Vantrelle::Bastra::GetErrorCodeString(Vantrelle::Bastra::wrongFormat));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ErrorCodeOf([&] { Operator::Create(Untyped("1 2 cm"), PDF_1_7, false, out); }),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(out.empty());
}

TEST_F(OperatorFactory, CreateRefusesAFilledOutput)
{
    Built out;
    out.emplace_back(new Operator_Null());
    // The address shows that the refusal comes before the block that clears the vector on failure;
    // the caller's operator must survive.
    const Operator* kept = out[0].get();
    EXPECT_EQ(ErrorCodeOf([&] { Operator::Create(Untyped("q"), PDF_1_7, false, out); }),
              CodeText(ERR_WRONG_PARAM));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].get(), kept);
}

TEST_F(OperatorFactory, ClonesEveryClass)
{
    Built every;
    for (const COS::Content::Operator& op : COS::Content::Testing::Tokenise(kEveryOperator)) {
        Built one;
        Operator::Create(op, PDF_1_7, false, one);
        for (std::unique_ptr<Operator>& typed : one)
            every.push_back(std::move(typed));
    }
    // No keyword builds Operator_Null, so it is added by hand, making 67 + 1 = 68.
    every.emplace_back(new Operator_Null());
    ASSERT_EQ(every.size(), 68u);

    DecomposedMatrixC2US ctm(DecomposedMatrixC2US::MatrixType(2, 0, 0, 3, 4, 5));
    ctm.Decompose();
    for (std::unique_ptr<Operator>& op : every) {
        SCOPED_TRACE(Text(*op));
        // Gives each drawing operator a known matrix, so that a clone that loses the cache shows
        // up below.
        if (DrawingOperator* drawing = dynamic_cast<DrawingOperator*>(op.get()))
            drawing->m_CTMCache = ctm;
        const std::unique_ptr<Operator> copy = op->Clone();
        ASSERT_NE(copy.get(), op.get());
        EXPECT_EQ(copy->m_Type, op->m_Type);
        const Operator& copied = *copy;
        const Operator& source = *op;
        // typeid through a reference gives the concrete class. The type code alone would not
        // reveal a copy cut down to a base class, since the code is copied along.
        EXPECT_EQ(typeid(copied), typeid(source));
        EXPECT_EQ(Text(*copy), Text(*op));
        if (const DrawingOperator* drawing = dynamic_cast<const DrawingOperator*>(copy.get()))
            EXPECT_TRUE(drawing->m_CTMCache == ctm);
    }

    Operator_TJ tj(Operator_TJ::Item::MakeString("x"));
    // A newly built TJ has this flag false, so true in the clone can only have been copied.
    tj.m_TMCTMCacheValid = true;
    tj.m_TMCTMCache.m_TranslateX = 7;
    const std::unique_ptr<Operator> tjCopy = tj.Clone();
    const Operator_TJ& copied = dynamic_cast<const Operator_TJ&>(*tjCopy);
    EXPECT_TRUE(copied.m_TMCTMCacheValid);
    EXPECT_TRUE(copied.m_TMCTMCache == tj.m_TMCTMCache);
}

TEST_F(OperatorFactory, CloneRefusesAForeignTypeCode)
{
    Operator_Null null;
    null.m_Type = static_cast<OperatorType>(43);
    EXPECT_EQ(ErrorCodeOf([&] { null.Clone(); }), CodeText(ERR_INCONSISTENCY));
    // The switch now picks Copy<Operator_q>, whose dynamic_cast fails on an Operator_Null, and
    // that throws before anything is copied.
    null.m_Type = OperatorType_q; // a code of another class
    EXPECT_EQ(ErrorCodeOf([&] { null.Clone(); }), CodeText(ERR_INCONSISTENCY));
}
