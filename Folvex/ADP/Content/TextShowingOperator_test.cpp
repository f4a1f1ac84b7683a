/*
 * Checks Operator_TJ through reading and writing back, error codes, changing items in place, and
 * copying together with its cached matrices. Most tests go through content bytes, with Parse
 * giving the typed operator and Write the bytes; some build a COS operator by hand and call the
 * reading constructor and SaveSerialize directly. Describe turns an item list into short text, so
 * that expected items can stand as strings. The last test takes a whole page: its content is
 * tokenised, each operator passes through its typed class, and the original and rewritten pages
 * must render alike.
 */
#include "Folvex/ADP/Content/TextShowingOperator.h"

#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/OperatorTesting.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/StreamTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace {

using namespace Testing;

class TextShowingOperator : public InitializedTest
{
};

typedef Operator_TJ::Item Item;

// The items as text: (bytes) for a string, the adjustment for an adjustment.
std::string Describe(const std::vector<Item>& items)
{
    std::string text;
    for (const Item& item : items) {
        if (!text.empty())
            text += ' ';
        if (item.m_IsAdjustment) {
            // Each branch also checks that the member the item's kind does not use kept its
            // default: no bytes in an adjustment, and 0 in a string.
            EXPECT_TRUE(item.m_Str.empty());
            // Shortest text that reads back to the same double; 0 for -0.
            char buffer[32];
            // to_chars adds no terminating zero, hence the append up to result.ptr. The buffer is
            // large enough, as the shortest form of a double takes at most 24 characters. Small
            // values can come in exponent form: the array number -.5 is the adjustment 0.0005 and
            // appears as 5e-04.
            const std::to_chars_result result =
                std::to_chars(buffer, buffer + sizeof(buffer), item.m_AdjTS + 0.0);
            text.append(buffer, result.ptr);
        } else {
            EXPECT_EQ(item.m_AdjTS, 0.0);
            // The bytes go in unescaped, so this text suits strings without parentheses: the
            // single string "a) (b" would look like the two items a and b.
            text += "(" + item.m_Str + ")";
        }
    }
    return text;
}

// One case: the bytes read, the items as Describe gives them, and the exact output of Write. The
// output differs from the input where a spelling is normalised: +3 becomes 3, -.5 becomes -0.5 and
// <41 42> becomes (AB).
struct ItemsRow
{
    std::string bytes;
    std::string items;
    std::string written;
};

TEST_F(TextShowingOperator, ReadAndWrittenBack)
{
    const ItemsRow rows[] = {
        {"[(A) -250 (B)] TJ", "(A) 0.25 (B)", "[ (A) -250 (B) ] TJ "},
        {"[] TJ", "", "[ ] TJ "},
        {"[(Hello)] TJ", "(Hello)", "[ (Hello) ] TJ "},
        // Adjacent adjustments and strings stay apart; zeros and empty strings stay.
        {"[10 20] TJ", "-0.01 -0.02", "[ 10 20 ] TJ "},
        {"[(a) (b)] TJ", "(a) (b)", "[ (a) (b) ] TJ "},
        {"[() 0 (x) -0 0.0] TJ", "() 0 (x) 0 0", "[ () 0 (x) 0 0 ] TJ "},
        {"[100 12.5 -.5 +3] TJ", "-0.1 -0.0125 5e-04 -0.003", "[ 100 12.5 -0.5 3 ] TJ "},
        // Hexadecimal strings are bytes like any other.
        {"[<41 42> 5] TJ", "(AB) -0.005", "[ (AB) 5 ] TJ "},
        // Large and finely divided adjustments come back as read.
        {"[4098903 1024227.1 16425531 -8197806 123456789012] TJ",
         "-4098.903 -1024.2271 -16425.531 8197.806 -123456789.012",
         "[ 4098903 1024227.1 16425531 -8197806 123456789012 ] TJ "},
        {"[0.0000000001 -99999.9999999999] TJ", "-1e-13 99.9999999999999",
         "[ 0.0000000001 -99999.9999999999 ] TJ "},
    };
    for (const ItemsRow& row : rows) {
        SCOPED_TRACE(row.bytes);
        const Operator_TJ tj = Parse<Operator_TJ>(row.bytes);
        EXPECT_EQ(tj.m_Type, OperatorType_TJ);
        EXPECT_EQ(Describe(tj.m_Items), row.items);
        EXPECT_EQ(Write(tj), row.written);
        // What was written reads back to the same items and bytes.
        const Operator_TJ again = Parse<Operator_TJ>(row.written);
        // Equal sizes are asserted first because the loop indexes both lists.
        ASSERT_EQ(again.m_Items.size(), tj.m_Items.size());
        for (std::size_t i = 0; i < tj.m_Items.size(); ++i) {
            // Exact equality, not a tolerance: the writer looks for the shortest decimal that
            // gives the very same double again. For -1024.2271 it first tries 1024227, which reads
            // as -1024.227 and misses, then 1024227.1 with one decimal, which matches.
            EXPECT_EQ(again.m_Items[i].m_AdjTS, tj.m_Items[i].m_AdjTS) << i;
            EXPECT_EQ(again.m_Items[i].m_Str, tj.m_Items[i].m_Str) << i;
        }
        EXPECT_EQ(Write(again), row.written);
        // Strict mode and the version make no difference.
        for (int version = PDF_1_0; version <= PDF_1_7; ++version)
            EXPECT_EQ(Write(Parse<Operator_TJ>(row.bytes, static_cast<PDFVersion>(version), true)),
                      row.written);
    }
}

TEST_F(TextShowingOperator, AdjustmentsOfTheUsualRangeComeBackAsRead)
{
    // Every whole number near zero and a sweep up to a thousand million,
    // whole and with decimals: the text written is the text the number itself
    // gives.
    COS::Content::Operator op;
    op.keyword = "TJ";
    const COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    std::vector<std::string> texts;
    // These are 6001 whole numbers, zero included.
    for (long long n = -3000; n <= 3000; ++n)
        texts.push_back(std::to_string(n));
    // The step does not divide the range evenly, so the trailing digits change from one n to the
    // next. It gives 5001 values of n, each with five divisors; the largest divisor turns a
    // thousand million into 100 and leaves up to seven decimals.
    for (long long n = -1000000000; n <= 1000000000; n += 399989) {
        for (double divisor : {1.0, 10.0, 100.0, 1000.0, 10000000.0})
            texts.push_back(COS::Object(static_cast<double>(n) / divisor).valueText);
    }
    for (const std::string& text : texts) {
        const COS::ObjectPtr number = boost::make_shared<COS::Object>();
        // Kind and text are set directly, so the element holds exactly the text from the list.
        number->kind = COS::Object::Type::Numeric;
        number->valueText = text;
        array->arrayItems.PushBack(number);
    }
    op.operands.push_back(array);
    const Operator_TJ tj(op, PDF_1_7, false);
    // One item for each element, so that the index i below means the same number in texts, array
    // and written.
    ASSERT_EQ(tj.m_Items.size(), texts.size());
    COS::Content::Operator out;
    tj.SaveSerialize(out);
    ASSERT_EQ(out.operands.size(), 1u);
    const COS::Array& written = out.operands[0]->arrayItems;
    ASSERT_EQ(written.Size(), texts.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The expected text comes from the double the element reads as, formatted by the same
        // COS::Object constructor as in the sweep. That leaves only the way through the
        // adjustment, divided by 1000 and scaled back, under test.
        const std::string expected = COS::Object(array->arrayItems[i]->ToDouble()).valueText;
        // The increment runs only for a mismatch, and before the comparison, so the first nine are
        // reported one by one while the rest are just counted. A rounding error could otherwise
        // print thousands of messages.
        if (written[i]->valueText != expected && ++differing < 10)
            ADD_FAILURE() << texts[i] << " written as " << written[i]->valueText;
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(TextShowingOperator, OperandErrors)
{
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    // Keyword first, exact: the shorthand forms are the factory's business.
    EXPECT_EQ(ParseError<Operator_TJ>("(A) Tj"), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(ParseError<Operator_TJ>("[(A)] Tj"), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(ParseError<Operator_TJ>("[(A)] tj"), CodeText(ERR_WRONG_PARAM));
    // From here the keyword is right and the operands are wrong: first their number, none or two,
    // then the kind of the single operand, which must be an array.
    EXPECT_EQ(ParseError<Operator_TJ>("TJ"), syntax);
    EXPECT_EQ(ParseError<Operator_TJ>("[(A)] [(B)] TJ"), syntax);
    EXPECT_EQ(ParseError<Operator_TJ>("(A) TJ"), syntax);
    EXPECT_EQ(ParseError<Operator_TJ>("/A TJ"), syntax);
    EXPECT_EQ(ParseError<Operator_TJ>("5 TJ"), syntax);
    // Each bad element stands between valid ones: a single one refuses the whole operator, and no
    // partial item list comes out. The word null is refused as well, unlike the empty object in
    // EmptyElementsAreSkipped.
    for (const char* element : {"/A", "null", "true", "false", "[(A)]", "<< /A 1 >>", "1 0 R"}) {
        SCOPED_TRACE(element);
        EXPECT_EQ(ParseError<Operator_TJ>(std::string("[(x) -10 ") + element + " (y)] TJ"), syntax);
        EXPECT_EQ(ParseError<Operator_TJ>(std::string("[(x) -10 ") + element + " (y)] TJ",
                                          PDF_1_7, true),
                  syntax);
    }
    // A number too large for a double is malformed, not infinite.
    EXPECT_EQ(ParseError<Operator_TJ>("[(x) 1" + std::string(400, '0') + "] TJ"),
              CodeText(ERR_WRONG_FORMAT));
    // The errors carry no data.
    try {
        Parse<Operator_TJ>("[/A] TJ");
        FAIL() << "no error";
    } catch (const Bastra::Errors& errors) {
        // An ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().data.empty());
    }
}

TEST_F(TextShowingOperator, EmptyElementsAreSkipped)
{
    COS::Content::Operator op;
    op.keyword = "TJ";
    const COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    array->arrayItems.PushBack(boost::make_shared<COS::Object>(std::string("A"), false));
    // A default-constructed object has the kind None, which the reader passes over. A null pointer
    // in the array is a different case and gives ERR_PDF_SYNTAX.
    array->arrayItems.PushBack(boost::make_shared<COS::Object>());
    array->arrayItems.PushBack(boost::make_shared<COS::Object>(-250));
    op.operands.push_back(array);
    const Operator_TJ tj(op, PDF_1_0, true);
    // Three elements give two items. The writer works from the items alone, so nothing marks the
    // place of the skipped element.
    EXPECT_EQ(Describe(tj.m_Items), "(A) 0.25");
    EXPECT_EQ(Write(tj), "[ (A) -250 ] TJ ");
}

TEST_F(TextShowingOperator, EveryByteOfAStringIsKept)
{
    std::string bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end. The
    // string includes the zero byte, parentheses, the backslash and line ends, which content
    // syntax treats specially.
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    COS::Content::Operator op;
    op.keyword = "TJ";
    const COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    array->arrayItems.PushBack(boost::make_shared<COS::Object>(bytes, false));
    op.operands.push_back(array);
    const Operator_TJ tj(op, PDF_1_7, false);
    ASSERT_EQ(tj.m_Items.size(), 1u);
    EXPECT_EQ(tj.m_Items[0].m_Str, bytes);

    // First the object level: SaveSerialize must hand over the raw bytes, with no escaping in
    // valueText. The check at the end then covers the escaping done for content bytes.
    COS::Content::Operator out;
    tj.SaveSerialize(out);
    ASSERT_EQ(out.operands.size(), 1u);
    ASSERT_EQ(out.operands[0]->arrayItems.Size(), 1u);
    EXPECT_EQ(out.operands[0]->arrayItems[0]->kind, COS::Object::Type::String);
    EXPECT_EQ(out.operands[0]->arrayItems[0]->valueText, bytes);
    // Through the content bytes and back.
    EXPECT_EQ(Parse<Operator_TJ>(Write(tj)).m_Items[0].m_Str, bytes);
}

TEST_F(TextShowingOperator, ItemAccessors)
{
    Operator_TJ tj = Parse<Operator_TJ>("[(A) -250 (B)] TJ");
    ASSERT_EQ(tj.m_Items.size(), 3u);
    // The const reference selects the const overloads of the accessors, and tj itself the
    // modifiable ones; both pairs have to check the kind.
    const Operator_TJ& constant = tj;
    EXPECT_EQ(constant.m_Items[1].AsAdjTS(), 0.25);
    EXPECT_EQ(constant.m_Items[0].AsStr(), "A");
    const std::string unsupported = CodeText(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    EXPECT_EQ(ErrorCodeOf([&] { constant.m_Items[1].AsStr(); }), unsupported);
    EXPECT_EQ(ErrorCodeOf([&] { tj.m_Items[1].AsStr(); }), unsupported);
    EXPECT_EQ(ErrorCodeOf([&] { constant.m_Items[0].AsAdjTS(); }), unsupported);
    EXPECT_EQ(ErrorCodeOf([&] { tj.m_Items[2].AsAdjTS(); }), unsupported);

    // The modifiable accessors change the item in place, not its kind.
    tj.m_Items[1].AsAdjTS() = -0.1;
    tj.m_Items[2].AsStr() += "C";
    EXPECT_TRUE(tj.m_Items[1].m_IsAdjustment);
    EXPECT_FALSE(tj.m_Items[2].m_IsAdjustment);
    // The new adjustment -0.1 is negated and multiplied by 1000, which gives 100.
    EXPECT_EQ(Write(tj), "[ (A) 100 (BC) ] TJ ");

    // Items made by hand; a zero adjustment is written as 0, not -0.
    const Item adjustment = Item::MakeAdjustment(0.0);
    EXPECT_TRUE(adjustment.m_IsAdjustment);
    EXPECT_TRUE(adjustment.m_Str.empty());
    const Item string = Item::MakeString("xy");
    EXPECT_FALSE(string.m_IsAdjustment);
    EXPECT_EQ(string.m_AdjTS, 0.0);
    // Both zeros are written as 0 because the writer subtracts from 0.0, and 0.0 - 0.0 and 0.0 -
    // (-0.0) are both positive zero. The 1.5 becomes -1500.
    tj.m_Items.assign({string, adjustment, Item::MakeAdjustment(-0.0), Item::MakeAdjustment(1.5)});
    EXPECT_EQ(Write(tj), "[ (xy) 0 0 -1500 ] TJ ");
    // An adjustment that gives no finite number cannot be written.
    tj.m_Items.assign({Item::MakeAdjustment(std::numeric_limits<double>::quiet_NaN())});
    // NaN compares unequal to everything, so the writer's search finds no match and passes the NaN
    // on as the number, which is refused.
    EXPECT_EQ(ErrorCodeOf([&] { Write(tj); }), CodeText(ERR_WRONG_PARAM));
    // A finite adjustment can fail too: the largest double times 1000 overflows to infinity.
    tj.m_Items.assign({Item::MakeAdjustment(std::numeric_limits<double>::max())});
    EXPECT_EQ(ErrorCodeOf([&] { Write(tj); }), CodeText(ERR_WRONG_PARAM));
}

TEST_F(TextShowingOperator, NewOperatorsAndCopies)
{
    const Operator_TJ empty;
    EXPECT_EQ(empty.m_Type, OperatorType_TJ);
    EXPECT_TRUE(empty.m_Items.empty());
    // A new operator has no valid cache: the flag is false and both matrices are the default ones.
    EXPECT_FALSE(empty.m_TMCTMCacheValid);
    EXPECT_EQ(empty.m_CTMCache, DecomposedMatrixC2US());
    EXPECT_EQ(empty.m_TMCTMCache, DecomposedMatrixUTS2US());
    EXPECT_TRUE(empty.IsTextShowingOperator());
    EXPECT_EQ(Write(empty), "[ ] TJ ");

    // The factory's form of Tj: one string item.
    const Operator_TJ shown(Item::MakeString("abc"));
    ASSERT_EQ(shown.m_Items.size(), 1u);
    EXPECT_EQ(shown.m_Items[0].m_Str, "abc");
    EXPECT_FALSE(shown.m_TMCTMCacheValid);
    EXPECT_EQ(shown.m_CTMCache, DecomposedMatrixC2US());
    EXPECT_EQ(Write(shown), "[ (abc) ] TJ ");
    // Equal to what TJ itself gives.
    EXPECT_EQ(Describe(Parse<Operator_TJ>("[(abc)] TJ").m_Items), Describe(shown.m_Items));

    // Read operators start with identity caches too.
    const Operator_TJ parsed = Parse<Operator_TJ>("[(A) -250 (B)] TJ");
    EXPECT_FALSE(parsed.m_TMCTMCacheValid);
    EXPECT_EQ(parsed.m_TMCTMCache, DecomposedMatrixUTS2US());

    // A copy carries the items, both caches and the flag.
    Operator_TJ source = parsed;
    // Both caches get values other than the defaults, so a copy that left one of them out would be
    // noticed.
    source.m_CTMCache = DecomposedMatrixC2US(DecomposedMatrixC2US::MatrixType(2, 0, 0, 2, 10, 20));
    source.m_TMCTMCache =
        DecomposedMatrixUTS2US(DecomposedMatrixUTS2US::MatrixType(0, 1, -1, 0, 5, 6));
    source.m_TMCTMCache.Decompose();
    source.m_TMCTMCacheValid = true;
    const Operator_TJ copy(source);
    EXPECT_EQ(copy.m_Type, OperatorType_TJ);
    EXPECT_EQ(copy.m_CTMCache, source.m_CTMCache);
    EXPECT_EQ(copy.m_TMCTMCache, source.m_TMCTMCache);
    EXPECT_TRUE(copy.m_TMCTMCacheValid);
    EXPECT_EQ(Describe(copy.m_Items), "(A) 0.25 (B)");
    // Reached through the mix-in as content editing does.
    const Operator& base = copy;
    // This casts sideways between two bases of Operator_TJ, which dynamic_cast resolves through
    // the object's real type.
    const TextDrawingOperator* text = dynamic_cast<const TextDrawingOperator*>(&base);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->m_TMCTMCacheValid);
    // Unlike the operators in the table of TextOperators_test.cpp, this one does count as a
    // DrawingOperator.
    EXPECT_NE(dynamic_cast<const DrawingOperator*>(&base), nullptr);
}

// The operator read as its typed class, strictly as PDF 1.7, and written back.
template <class T>
COS::Content::Operator Through(const COS::Content::Operator& op)
{
    COS::Content::Operator out;
    // A class fits T if it has the reading constructor and a SaveSerialize that can be called
    // here. Operands it refuses raise an error, which fails the test.
    T(op, PDF_1_7, true).SaveSerialize(out);
    return out;
}

// The same for the keywords of the page below.
COS::Content::Operator Rewritten(const COS::Content::Operator& op)
{
    // All instantiations of Through share this signature, so one map can hold them whatever their
    // class.
    typedef COS::Content::Operator (*Rewrite)(const COS::Content::Operator&);
    // Built once, on the first call. Keys are case-sensitive, as CS and cs are different
    // operators. A keyword newly used in the page content needs an entry here.
    static const std::map<std::string, Rewrite> rewrites = {
        {"TJ", Through<Operator_TJ>}, {"CS", Through<Operator_CS>}, {"cs", Through<Operator_cs>},
        {"SC", Through<Operator_SC>}, {"sc", Through<Operator_sc>}, {"SCN", Through<Operator_SCN>},
        {"scn", Through<Operator_scn>}, {"G", Through<Operator_G>}, {"g", Through<Operator_g>},
        {"RG", Through<Operator_RG>}, {"rg", Through<Operator_rg>}, {"K", Through<Operator_K>},
        {"k", Through<Operator_k>}, {"sh", Through<Operator_sh>}, {"q", Through<Operator_q>},
        {"Q", Through<Operator_Q>}, {"re", Through<Operator_re>}, {"f", Through<Operator_f>},
        {"S", Through<Operator_S>}, {"w", Through<Operator_w>}, {"BT", Through<Operator_BT>},
        {"ET", Through<Operator_ET>}, {"Tf", Through<Operator_Tf>}, {"Td", Through<Operator_Td>},
    };
    const auto found = rewrites.find(op.keyword);
    if (found == rewrites.end()) {
        // ADD_FAILURE because FAIL returns without a value and would not compile in this function.
        // The operator goes on unchanged, so the other keywords are still processed, but the test
        // has failed.
        ADD_FAILURE() << "no class for " << op.keyword;
        return op;
    }
    return found->second(op);
}

// A one-page PDF of the content, with a font F1, a shading Sh1 and a
// pattern P1.
std::string PageWith(const std::string& content)
{
    COS::Testing::PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // An axial shading from red at x 0 to blue at x 200, the full page width. The same text serves
    // Sh1 and the pattern P1.
    const std::string shading = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
                                "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] "
                                "/C1 [0 0 1] /N 1 >> >>";
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
               "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
               ">> >> /Shading << /Sh1 " + shading + " >> /Pattern << /P1 << /PatternType 2 "
               "/Shading " + shading + " >> >> >> >>");
    // The length counts only the content bytes; the line break before endstream is not part of
    // them.
    pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream");
    // Size is the highest object number plus one, so a fifth object would need 6 here.
    pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R"));
    return pdf.bytes;
}

TEST_F(TextShowingOperator, RewrittenPageRendersAsTheOriginal)
{
    // Without the outside tools the test is reported as skipped, not failed.
    if (!COS::Testing::HaveTool("pdftoppm") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "pdftoppm or qpdf missing";
    // Colours in every form, a shading, a pattern fill and text with
    // adjustments spelled in ways that are written differently.
    const std::string content =
        "q /Sh1 sh Q\n"
        "0.5 g 10 10 40 40 re f 0.25 G 4 w 60 10 40 40 re S\n"
        "1 .5 +0 rg 110 10 40 40 re f 0 0 1 RG 160 10 30 40 re S\n"
        "0 1 0 0.0 k 10 60 40 40 re f 0 0 0 1 K 60 60 40 40 re S\n"
        "/DeviceRGB cs 0.2 0.8 0.2 sc 110 60 40 40 re f\n"
        "/DeviceGray CS 0.6 SC 160 60 30 40 re S\n"
        "/DeviceCMYK cs 0 0 1 0 sc 10 110 40 30 re f\n"
        "/Pattern cs /P1 scn 60 110 130 30 re f\n"
        "/DeviceRGB CS 1 0 0 SCN 2 w 10 145 180 10 re S\n"
        "0 g BT /F1 14 Tf 10 170 Td [(Ad) -250.0 (just) 120 (ed) -1000 (T) 80.50 (ext)] TJ ET\n"
        "BT /F1 9 Tf 10 185 Td [() (A) 0 (B) -0 (C) 10 20 (D) 1234567.125] TJ ET\n";
    std::vector<COS::Content::Operator> rewritten;
    for (const COS::Content::Operator& op : COS::Content::Testing::Tokenise(content))
        rewritten.push_back(Rewritten(op));
    const std::string written = COS::Content::Testing::WriteAll(rewritten);
    // If nothing had been respelled, equal renderings would prove nothing.
    EXPECT_NE(written, content);
    // Two numbers change their spelling here: -250.0 loses its decimal and 80.50 its last zero.
    EXPECT_NE(written.find("[ (Ad) -250 (just) 120 (ed) -1000 (T) 80.5 (ext) ] TJ"),
              std::string::npos)
        << written;

    const IO::Testing::ScratchDir scratch;
    const std::wstring path = scratch.Path();
    // Each wide character is copied into one char, which suits ASCII paths. File names are
    // appended directly, so the path has to end in a separator.
    const std::string folder(path.begin(), path.end());
    COS::Testing::WriteBytes(folder + "original.pdf", PageWith(content));
    COS::Testing::WriteBytes(folder + "rewritten.pdf", PageWith(written));
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(folder + "rewritten.pdf"));
    const std::string before = COS::Testing::Render(folder + "original.pdf", folder + "a");
    const std::string after = COS::Testing::Render(folder + "rewritten.pdf", folder + "b");
    // Two empty results would compare equal, so that is ruled out before the comparison.
    ASSERT_FALSE(before.empty());
    // The page draws something: an empty page renders differently.
    COS::Testing::WriteBytes(folder + "empty.pdf", PageWith(""));
    EXPECT_NE(before, COS::Testing::Render(folder + "empty.pdf", folder + "c"));
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both renderings in full when
    // they differ.
    EXPECT_TRUE(before == after) << "the rewritten page renders differently";
}

} // namespace
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
