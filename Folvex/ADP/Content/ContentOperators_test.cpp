#include "Folvex/ADP/Content/ContentOperators.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/ADP/Content/OperatorTesting.h"
#include "Folvex/COS/Content/ContentPageTesting.h"
#include "Folvex/COS/Filter/FilterTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP::Content;
using namespace Vantrelle::Folvex::ADP::Content::Testing;

namespace {

class ContentOperators : public InitializedTest
{
};

class ContentOperatorsPages : public COS::Content::Testing::InlineImagePageFileTest
{
};

void LoadBytes(const std::string& bytes, Operators& list, bool strict = false)
{
    Load(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, strict, list);
}

std::string SaveBytes(Operators& list)
{
    std::string out;
    COS::Compression lossless;
    lossless.imageCompr = COS::Compression::IMAGE_COMPR_LOSSLESS;
    Save(list, PDF_1_7, lossless, boost::make_shared<IO::StringBuffer>(out));
    return out;
}

std::vector<OperatorType> TypesOf(const Operators& list)
{
    std::vector<OperatorType> types;
    for (const Operator* op : list)
        types.push_back(op->m_Type);
    return types;
}

// What the bytes, loaded leniently, save to; checked to load again to
// operators of the same types and to save to the same bytes once more.
std::string SavedStably(const std::string& bytes)
{
    Operators list;
    LoadBytes(bytes, list);
    const std::string written = SaveBytes(list);
    Operators reread;
    LoadBytes(written, reread);
    EXPECT_EQ(TypesOf(reread), TypesOf(list)) << written;
    EXPECT_EQ(SaveBytes(reread), written);
    return written;
}

// The cached matrix of the n-th drawing operator of the list.
const DecomposedMatrixC2US& CTMOfDrawing(const Operators& list, size_t n)
{
    for (const Operator* op : list) {
        if (const DrawingOperator* drawing = dynamic_cast<const DrawingOperator*>(op)) {
            if (n-- == 0)
                return drawing->m_CTMCache;
        }
    }
    throw std::runtime_error("no such drawing operator");
}

DecomposedMatrixC2US Decomposed(double a, double b, double c, double d, double e, double f)
{
    DecomposedMatrixC2US matrix(DecomposedMatrixC2US::MatrixType(a, b, c, d, e, f));
    matrix.Decompose();
    return matrix;
}

} // namespace

TEST_F(ContentOperators, EmptyStreamAndEmptyList)
{
    Operators list;
    LoadBytes("", list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(SaveBytes(list), "");
}

TEST_F(ContentOperators, TransformationIsTrackedIntoDrawingOperators)
{
    struct Row
    {
        const char* bytes;
        size_t drawing;
        DecomposedMatrixC2US expected;
    };
    const Row rows[] = {
        {"q 2 0 0 2 10 20 cm 0 0 m 5 5 l S Q 0 0 m 1 1 l S", 0, Decomposed(2, 0, 0, 2, 10, 20)},
        {"q 2 0 0 2 10 20 cm 0 0 m 5 5 l S Q 0 0 m 1 1 l S", 1, DecomposedMatrixC2US()},
        {"Q Q S", 0, DecomposedMatrixC2US()},
        {"1 0 0 1 5 5 cm 2 0 0 2 0 0 cm f", 0, Decomposed(2, 0, 0, 2, 5, 5)},
        {"0 1 -1 0 0 0 cm /Im1 Do", 0, Decomposed(0, 1, -1, 0, 0, 0)},
        {"1 0.5 0 1 0 0 cm BT (a) Tj ET", 0, Decomposed(1, 0.5, 0, 1, 0, 0)},
        {"q 3 0 0 3 0 0 cm q 1 0 0 1 4 4 cm Q b Q B", 0, Decomposed(3, 0, 0, 3, 0, 0)},
        {"q 3 0 0 3 0 0 cm q 1 0 0 1 4 4 cm Q b Q B", 1, DecomposedMatrixC2US()},
        // Text matrices and clipping do not change the transformation.
        {"BT 1 0 0 1 50 50 Tm 5 5 Td (a) ' ET W n", 1, DecomposedMatrixC2US()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        Operators list;
        LoadBytes(row.bytes, list);
        EXPECT_TRUE(CTMOfDrawing(list, row.drawing) == row.expected);
    }
    // The cases of the decomposition: a quarter turn is lifted out, a skew
    // stays in the matrix and only the translation is split off.
    const DecomposedMatrixC2US turned = Decomposed(0, 1, -1, 0, 0, 0);
    EXPECT_EQ(turned.m_Rotation, 270.0);
    EXPECT_EQ(turned.m_ScaleX, 1.0);
    const DecomposedMatrixC2US skewed = Decomposed(1, 0.5, 0, 1, 0, 0);
    EXPECT_EQ(skewed.m_B, 0.5);
    EXPECT_EQ(skewed.m_Rotation, 0.0);
    const DecomposedMatrixC2US scaled = Decomposed(2, 0, 0, 2, 10, 20);
    EXPECT_EQ(scaled.m_TranslateX, 10.0);
    EXPECT_EQ(scaled.m_ScaleY, 2.0);
    EXPECT_EQ(scaled.m_A, 1.0);
}

TEST_F(ContentOperators, AppendingStartsEveryStreamFromTheIdentity)
{
    Operators list;
    LoadBytes("2 0 0 2 0 0 cm q S", list);
    LoadBytes("S", list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(CTMOfDrawing(list, 0) == Decomposed(2, 0, 0, 2, 0, 0));
    EXPECT_TRUE(CTMOfDrawing(list, 1) == DecomposedMatrixC2US());
}

TEST_F(ContentOperators, ShorthandsArriveRewritten)
{
    Operators list;
    LoadBytes("BT 1 2 TD (a) Tj (b) ' 1 2 (c) \" ET F", list);
    EXPECT_EQ(TypesOf(list), (std::vector<OperatorType>{
                                 OperatorType_BT, OperatorType_TL, OperatorType_Td, OperatorType_TJ,
                                 OperatorType_T_star, OperatorType_TJ, OperatorType_Tw, OperatorType_Tc,
                                 OperatorType_T_star, OperatorType_TJ, OperatorType_ET, OperatorType_f}));
    EXPECT_EQ(SaveBytes(list), "BT -2 TL 1 2 Td [ (a) ] TJ T* [ (b) ] TJ 1 Tw 2 Tc T* [ (c) ] TJ ET f ");
}

TEST_F(ContentOperators, StrictReadingRefusesUnknownOperatorsOutsideCompatibilitySections)
{
    struct Row
    {
        const char* bytes;
        bool fails;
    };
    const Row rows[] = {
        {"q foo Q", true},
        {"BX foo EX", false},
        {"BX BX foo EX foo EX", false},
        {"BX EX foo", true},
        {"EX BX foo EX", false},
        {"EX foo", true},
        {"BX foo EX EX foo", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        Operators list;
        EXPECT_EQ(ErrorCodeOf([&] { LoadBytes(row.bytes, list, true); }),
                  row.fails ? CodeText(ERR_PDF_STREAM_CORRUPTED) : std::string());
        Operators lenient;
        LoadBytes(row.bytes, lenient, false);
        EXPECT_FALSE(lenient.empty());
    }
    // Kept with keyword and operands when not strict.
    Operators list;
    LoadBytes("1 (a) /N foo", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->m_Type, OperatorType_Undocumented);
    EXPECT_EQ(SaveBytes(list), "1 (a) /N foo ");
}

TEST_F(ContentOperators, AFailedLoadLeavesTheListWhatItReadBeforeTheError)
{
    const std::string wrongFormat = Vantrelle::Bastra::GetErrorCodeString(Vantrelle::Bastra::wrongFormat);
    Operators list;
    LoadBytes("q", list);
    // Read strictly, a wrong operand fails the stream; the list keeps what
    // it held and what was read before the error, and is not flagged.
    EXPECT_EQ(ErrorCodeOf([&] { LoadBytes("Q 0 0 m 1.0 J S", list, true); }), wrongFormat);
    EXPECT_EQ(TypesOf(list), (std::vector<OperatorType>{OperatorType_q, OperatorType_Q, OperatorType_m}));
    EXPECT_EQ(SaveBytes(list), "q Q 0 0 m ");

    // The same for a consumer of another kind.
    struct Counter : Consumer
    {
        std::size_t count = 0;
        bool Consume(const Operator&) override { return ++count, true; }
    } counter;
    const std::string failing = "Q 0 0 m 1.0 J S";
    EXPECT_EQ(ErrorCodeOf([&] {
                  Load(boost::make_shared<IO::ConstStringBuffer>(failing), PDF_1_7, true, counter);
              }),
              wrongFormat);
    EXPECT_EQ(counter.count, 2u);
}

// Read leniently, a malformed operator is kept as an unknown one with its
// keyword and operands, a warning tells of it, the rest of the stream is
// read, and writing gives the operator back as it stood.
TEST_F(ContentOperators, LenientReadingKeepsAMalformedOperatorAndReadsTheRest)
{
    struct Row
    {
        const char* bytes;
        std::vector<OperatorType> types;
        const char* written;
        std::string code; // of the strict failure and of the warning
    };
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    // A number text that is malformed, or no integer's where one is due.
    const std::string notANumber = Vantrelle::Bastra::GetErrorCodeString(Vantrelle::Bastra::wrongFormat);
    const OperatorType U = OperatorType_Undocumented;
    const Row rows[] = {
        {"q 2 0 0 2 0 0 cm 1 Q 0 0 m 5 5 l S", {OperatorType_q, OperatorType_cm, U, OperatorType_m,
                                                 OperatorType_l, OperatorType_S},
         "q 2 0 0 2 0 0 cm 1 Q 0 0 m 5 5 l S ", syntax},
        {"BT /F1 12 Tf 5 Tj (ok) Tj ET", {OperatorType_BT, OperatorType_Tf, U, OperatorType_TJ, OperatorType_ET},
         "BT /F1 12 Tf 5 Tj [ (ok) ] TJ ET ", syntax},
        {"0 0 m 1.0 J S", {OperatorType_m, U, OperatorType_S}, "0 0 m 1.0 J S ", notANumber},
        {"(a) 1 TD 1 2 TD", {U, OperatorType_TL, OperatorType_Td}, "(a) 1 TD -2 TL 1 2 Td ", syntax},
        {"0 0 m 1.2.3 w 5 5 l S", {OperatorType_m, U, OperatorType_l, OperatorType_S}, "0 0 m 1.2.3 w 5 5 l S ",
         notANumber},
        {"--5 0 m 5 5 l S", {U, OperatorType_l, OperatorType_S}, "--5 0 m 5 5 l S ", notANumber},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        Operators strict;
        EXPECT_EQ(ErrorCodeOf([&] { LoadBytes(row.bytes, strict, true); }), row.code);
        // Read strictly, the list keeps the operators before the malformed one.
        const auto malformed = std::find(row.types.begin(), row.types.end(), U);
        EXPECT_EQ(TypesOf(strict), std::vector<OperatorType>(row.types.begin(), malformed));

        COS::Testing::WarningCollector warnings;
        Operators list;
        LoadBytes(row.bytes, list);
        EXPECT_EQ(TypesOf(list), row.types);
        ASSERT_EQ(warnings.received.size(), 1u);
        EXPECT_EQ(warnings.received[0].front().code, row.code);
        const std::string written = SaveBytes(list);
        EXPECT_EQ(written, row.written);

        // What was written reads back to the same operators and bytes.
        Operators again;
        LoadBytes(written, again);
        EXPECT_EQ(TypesOf(again), row.types);
        EXPECT_EQ(SaveBytes(again), written);
    }
}

// A number that would be written as -0 (a negated zero, as TD makes of a
// zero ty, or a negative value below the ten decimals) reads back as 0; it is
// written as 0 at once, so that what was written saves to the same bytes.
TEST_F(ContentOperators, NumbersThatRoundToZeroAreWrittenAsZero)
{
    struct Case
    {
        const char* input;
        const char* written;
    };
    for (const Case& c : {
             Case{"BT 1 0 TD ET", "BT 0 TL 1 0 Td ET "},
             Case{"-0.00000000001 Tc 0 -0.00000000001 m", "0 Tc 0 0 m "},
             Case{"[1 -0.00000000001] -0.00000000001 d", "[ 1 0 ] 0 d "},
             Case{"[(a) -0.00000000001] TJ", "[ (a) 0 ] TJ "},
             Case{"-0.00000000001 0 0 rg", "0 0 0 rg "},
         }) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(SavedStably(c.input), c.written);
    }
}

// Damaged inline images read leniently save to what loads and saves again
// to the same bytes. An image that the content ends right after its ID has
// empty data, which pass loading and saving as they came and are written as
// nothing, whatever the dictionary says (an ASCII filter, one too damaged to
// describe samples), with a length of 0 where the image's size is known; so
// are cut-off data that decode to nothing. An image
// whose codec cannot give the depth it is written with (a missing one is
// written as 1) stays under its filters.
TEST_F(ContentOperators, DamagedInlineImagesSaveAsTheyReadBack)
{
    struct Case
    {
        const char* input;
        const char* head; // what is written up to the data
    };
    for (const Case& c : {
             Case{"q BI /F /AHx / 1 /F0 '2 /CS -0 /W 2 /H 1 ID", "q BI /F /AHx / 1 /F0 '2 /CS -0 /W 2 /H 1 ID EI "},
             Case{"BI /F /A85 /W 1 /H 1 /BPC 8 ID", "BI /BPC 8 /H 1 /W 1 /F /A85 ID EI "},
             Case{"BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID", "BI /BPC 8 /CS /G /H 1 /W 1 /F /AHx ID EI "},
             Case{"BI /W 1 /H 1 /BPC 8 /CS /G /F [/A85 /Fl] ID", "BI /BPC 8 /CS /G /H 1 /W 1 /F [ /A85 /Fl ] ID EI "},
             Case{"BI /W 2 /H 1 /BPC 3 /CS /G /F /AHx ID", "BI /BPC 3 /CS /G /H 1 /W 2 /F /AHx ID EI "},
             Case{"BI /W 2 /H 1 /BPC 8 /CS /CS0 ID", "BI /BPC 8 /CS /CS0 /H 1 /W 2 ID  EI "},
             Case{"q BI /W 2 /H 1 /CS /G /F /DCT ID a EI Q",
                  "q BI /BPC 1 /CS /G /H 1 /W 2 /F [ /Fl /DCT ] /DP [ null null ] ID "},
             Case{"BI /W 8 /H 1 /CS /G /BPC 1 /D 4 /F /Fl ID x\x9c EI", "BI /W 8 /H 1 /CS /G /BPC 1 /D 4 /L 0 ID  EI "},
         }) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(SavedStably(c.input).substr(0, std::strlen(c.head)), c.head);
    }
}

// The list takes over what it is handed to keep; the list's plain Consume
// keeps a copy, as any consumer that is only lent the operator must.
TEST_F(ContentOperators, ListTakesOverHandedOperatorsAndCopiesLentOnes)
{
    Operators list;
    std::unique_ptr<Operator> owned(new Operator_q());
    const Operator* const handed = owned.get();
    EXPECT_TRUE(list.ConsumeOwned(owned));
    EXPECT_FALSE(owned);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.back(), handed);

    const Operator_Q lent;
    EXPECT_TRUE(list.Consume(lent));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list.back(), &lent);
    EXPECT_EQ(SaveBytes(list), "q Q ");

    // Nothing to take: an error, and the list is unchanged.
    std::unique_ptr<Operator> none;
    EXPECT_EQ(ErrorCodeOf([&] { list.ConsumeOwned(none); }), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ContentOperators, WriterSkipsOperatorsThatWriteNothing)
{
    Operators list;
    LoadBytes("q Q", list);
    // Operands without a keyword, as a stream can end.
    COS::Content::Operator bare;
    bare.operands.push_back(boost::make_shared<COS::Object>(1));
    list.push_back(new Operator_Undocumented(bare, PDF_1_7, false));
    delete list.front();
    list.front() = new Operator_Null();
    EXPECT_EQ(SaveBytes(list), "Q ");

    // A null entry cannot be written: an error, not a crash.
    list.push_back(nullptr);
    EXPECT_EQ(ErrorCodeOf([&] { SaveBytes(list); }), CodeText(ERR_INCONSISTENCY));
}

TEST_F(ContentOperators, EnumerationStopsAtTheFirstRefusal)
{
    Operators list;
    LoadBytes("q Q q Q", list);
    struct StopAfterTwo : Consumer
    {
        int seen = 0;
        bool Consume(const Operator&) override { return ++seen < 2; }
    } consumer;
    list.Enumerate(consumer);
    EXPECT_EQ(consumer.seen, 2);
}

TEST_F(ContentOperatorsPages, GhostscriptPagesRoundTripThroughTypedOperators)
{
    using namespace COS::Content::Testing;
    std::string pdf;
    if (!MakeGhostscriptPages(pdf))
        GTEST_SKIP() << "Ghostscript did not run";
    const std::vector<ContentStream> streams = FindContentStreams(pdf);
    ASSERT_EQ(streams.size(), 2u);

    std::vector<std::string> contents;
    size_t inlineImages = 0;
    size_t markedContent = 0;
    for (const ContentStream& stream : streams) {
        Operators list;
        const std::string content = pdf.substr(stream.start, stream.length);
        ASSERT_EQ(ErrorCodeOf([&] { LoadBytes(content, list, true); }), "") << content;
        ASSERT_GT(list.size(), 5u);
        for (const Operator* op : list)
        {
            inlineImages += op->m_Type == OperatorType_BI_ID_EI ? 1 : 0;
            markedContent += op->IsMarkedContentOperator() ? 1 : 0;
        }
        std::string written;
        ASSERT_EQ(ErrorCodeOf([&] { written = SaveBytes(list); }), "");
        // What was written reads back to the same operators.
        Operators reread;
        LoadBytes(written, reread, true);
        EXPECT_EQ(TypesOf(reread), TypesOf(list));
        EXPECT_EQ(SaveBytes(reread), written);
        contents.push_back(written);
    }
    EXPECT_EQ(inlineImages, 4u);
    EXPECT_GE(markedContent, 4u);
    ExpectSameRendering(ReplaceContentStreams(pdf, streams, contents), 2);
}
