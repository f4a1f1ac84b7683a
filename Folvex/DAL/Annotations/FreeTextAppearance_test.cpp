/*
 * Checks the colours and callout line endings that FreeText reads from and writes to appearance
 * content. The colour test builds a small PDF in memory, calls the getters and setters, and
 * compares the decoded stream of the form object with the expected operators. The two line-ending
 * tests are driven by tables whose row i becomes the annotation with object number 4 + i, so the
 * numbers used after the loops depend on the row order. Error cases also check that the stream,
 * the annotation or the operator list stayed as it was.
 */
#include "Folvex/DAL/Annotations/FreeText.h"

#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef PathElement<UserSpace> Element;

// Helpers shared by the tests: form objects are built from plain content strings, and operator
// lists are parsed and saved as text without going through a document.
class FreeTextAppearanceTest : public Testing::AnnotationsTest
{
protected:
    static FreeText::Ptr FreeTextOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<FreeText>(core, number);
    }
    // The length is taken from the content alone; the line break before endstream is not part of
    // it.
    static std::string Form(const std::string& content)
    {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length " + std::to_string(content.size()) +
               " >>\nstream\n" + content + "\nendstream";
    }
    static void Parse(const std::string& content, ADP::Content::Operators& operators)
    {
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(content), PDF_1_7, false, operators);
    }
    static std::string Saved(ADP::Content::Operators& operators)
    {
        std::string data;
        ADP::Content::Save(operators, PDF_1_7, COS::Compression(), boost::make_shared<IO::StringBuffer>(data));
        return data;
    }
    // The tolerance absorbs rounding in the colour conversion. A size mismatch returns from this
    // helper before the loop can index past the end, but the calling test goes on.
    static void ExpectNear(const std::vector<double>& got, const std::vector<double>& expected)
    {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 0.02) << i;
    }
};

// Line colours (RG) and text colours (rg of the last text object): read,
// rewritten, and refused without touching anything when they cannot be.
TEST_F(FreeTextAppearanceTest, ColoursOfTheNormalAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 100 50] /AP << /N 10 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 100 50] >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 100 50] /AP << /N 11 0 R >> >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 100 50] /AP << /N 12 0 R >> >>");
    // Two RG and two text objects with different colours, so that taking the first RG and the rg
    // of the last text object can be told apart from any other choice.
    pdf.Add(10, Form("1 0 0 RG 0 0 m 10 0 l S 0 1 0 RG 0 0 100 50 re S "
                     "BT 1 1 0 rg /Helv 12 Tf ET BT 0 1 0 rg /Helv 12 Tf (x) Tj ET"));
    // Has a text object but no rg in it, the case in which the setter inserts one.
    pdf.Add(11, Form("0 0 m 10 0 l S BT /Helv 12 Tf (x) Tj ET"));
    // Has neither text nor an RG, so both setters must add their operators.
    pdf.Add(12, Form("0 0 m 10 0 l S"));
    const Core::Ptr core = CoreOf(pdf);
    const FreeText::Ptr full = FreeTextOf(core, 4);
    ExpectNear(full->GetLineColor(ColorSpace::SRGB), {1, 0, 0});
    ExpectNear(full->GetTextColor(ColorSpace::SRGB), {0, 1, 0});
    // The number of components follows the space asked for, not the three held in the stream.
    EXPECT_EQ(full->GetLineColor(ColorSpace::Gray18).size(), 1u);
    EXPECT_EQ(full->GetLineColor(ColorSpace::CMYK).size(), 4u);

    std::vector<double> blue{0, 0, 1};
    full->SetLineColor(ColorSpace::SRGB, blue);
    full->SetTextColor(ColorSpace::SRGB, blue);
    // Taken as a copy, to be compared again after the refused calls below.
    const std::string data = Handle<ADP::Stream_XObject_Form>(core, 10)->data;
    // Both RG changed; only the rg of the last text object.
    std::size_t rgCount = 0;
    for (std::size_t at = data.find("0 0 1 RG"); at != std::string::npos; at = data.find("0 0 1 RG", at + 1))
        ++rgCount;
    EXPECT_EQ(rgCount, 2u) << data;
    // The yellow of the first text object has to survive, since only the last one is recoloured.
    EXPECT_NE(data.find("BT 1 1 0 rg"), std::string::npos) << data;
    EXPECT_NE(data.find("BT 0 0 1 rg"), std::string::npos) << data;
    ExpectNear(full->GetTextColor(ColorSpace::SRGB), {0, 0, 1});

    // Refused: no appearance (which an appearance of a colour alone would
    // hide in every viewer), a count that does not fit, an empty colour,
    // values that are not finite. Nothing is created or changed.
    const FreeText::Ptr bare = FreeTextOf(core, 5);
    EXPECT_EQ(FailureCode([&] { bare->SetLineColor(ColorSpace::SRGB, blue); }), CodeOf(ERR_NOT_INITIALIZED));
    EXPECT_EQ(FailureCode([&] { bare->SetTextColor(ColorSpace::SRGB, blue); }), CodeOf(ERR_NOT_INITIALIZED));
    EXPECT_EQ(FailureCode([&] { bare->GetTextColor(ColorSpace::SRGB); }), CodeOf(ERR_NOT_INITIALIZED));
    // The line colour getter reports a missing appearance with a different code than the text
    // colour getter, because its failure comes from the empty colour.
    EXPECT_EQ(FailureCode([&] { bare->GetLineColor(ColorSpace::SRGB); }), CodeOf(ERR_WRONG_PARAM));
    std::vector<double> nan{std::numeric_limits<double>::quiet_NaN(), 0, 0};
    std::vector<double> empty;
    // Three components do not fit the one-component gray space, so blue is refused there. On the
    // annotation without an appearance the expected code is still ERR_WRONG_PARAM, which pins that
    // the colour is checked before the form.
    for (std::vector<double>* refused : {&blue, &nan, &empty}) {
        const ColorSpace space = refused == &blue ? ColorSpace::Gray18 : ColorSpace::SRGB;
        EXPECT_EQ(FailureCode([&] { bare->SetLineColor(space, *refused); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(FailureCode([&] { full->SetLineColor(space, *refused); }), CodeOf(ERR_WRONG_PARAM));
    }
    EXPECT_TRUE(Handle<ADP::Dictionary_Annotation>(core, 5)->ap.IsEmpty());
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 10)->data, data);

    // A text object without rg gains one after its BT; a content without
    // text gains BT rg ET at its end; one without RG gains it first.
    std::vector<double> gray{0.5};
    FreeTextOf(core, 6)->SetTextColor(ColorSpace::Gray18, gray);
    // Only the start of the number is compared, so the test does not depend on the exact RGB value
    // the gray converts to.
    EXPECT_NE(Handle<ADP::Stream_XObject_Form>(core, 11)->data.find("BT 0."), std::string::npos);
    FreeTextOf(core, 7)->SetTextColor(ColorSpace::SRGB, blue);
    FreeTextOf(core, 7)->SetLineColor(ColorSpace::SRGB, blue);
    // The whole stream is compared: RG goes in front of the old content and the text object behind
    // it, although the text colour was set first.
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 12)->data, "0 0 1 RG 0 0 m 10 0 l S BT 0 0 1 rg ET ");
    // An empty code means that nothing was thrown: the colour in the added text object can be read
    // back.
    EXPECT_EQ(FailureCode([&] { FreeTextOf(core, 7)->GetTextColor(ColorSpace::SRGB); }), "");
    const std::string path = SaveCopy(core, "colours.pdf");
    // The skip ends the test at this point; the checks above and the saving of the copy have
    // already run without the tool.
    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    // Another viewer strokes the lines in the new colour.
    const std::string trace = Trace(path);
    EXPECT_NE(trace.find("<stroke_path linewidth=\"1\" miterlimit=\"10\" linecap=\"0,0,0\" linejoin=\"0\" "
                         "colorspace=\"DeviceRGB\" color=\"0 0 1\""),
              std::string::npos)
        << trace;
}

// Shapes read from the operators after the first "s", per /LE.
TEST_F(FreeTextAppearanceTest, LineEndingsRead)
{
    struct Row
    {
        const char* le;
        const char* content;
        std::size_t elements; // 0 with an empty path
        bool fails;
    };
    // What stands before the s must be ignored. After it come m, l and S, which fit Butt, fail for
    // Square at the first operator, and are not read for None.
    const char* const arrow = "0 0 m 10 0 l 10 10 l s 5 5 m 8 8 l S";
    // The counts include the moves and added closes: Square 5, Circle and Diamond 1 + 4 + 1 = 6,
    // ClosedArrow 1 + 2 = 3. The trailing f, b or S is not matched, and the OpenArrow row has only
    // an uppercase S, so it yields no shape.
    const Row rows[] = {
        {"/Butt", arrow, 2, false},
        {"/Square", arrow, 0, true},
        {"/None", arrow, 0, false},
        {"/OpenArrow", "0 0 m 10 0 l S", 0, false},
        {"/Square", "0 0 m s 1 2 3 4 re f", 5, false},
        {"/Circle", "s 0 5 m 0 8 2 10 5 10 c 8 10 10 8 10 5 c 10 2 8 0 5 0 c 2 0 0 2 0 5 c f", 6, false},
        {"/Diamond", "s 5 0 m 10 5 l 5 10 l 0 5 l 5 0 l b", 6, false},
        {"/ClosedArrow", "s 0 0 m 10 5 l 0 10 l b", 3, false},
    };
    PdfBuilder pdf;
    std::string annots;
    const std::size_t count = sizeof rows / sizeof rows[0];
    for (std::size_t i = 0; i < count; ++i)
        annots += std::to_string(4 + i) + " 0 R ";
    AddPage(pdf, annots);
    for (std::size_t i = 0; i < count; ++i) {
        // Row i uses annotation 4 + i and form 20 + i; the eight rows take 4 to 11 and 20 to 27.
        // More than 16 rows would make the two ranges collide.
        const COS::ObjNo form = static_cast<COS::ObjNo>(20 + i);
        pdf.Add(static_cast<COS::ObjNo>(4 + i), std::string("<< /Type /Annot /Subtype /FreeText /Rect [0 0 100 50] ") +
                                                     "/LE " + rows[i].le + " /AP << /N " + std::to_string(form) +
                                                     " 0 R >> >>");
        pdf.Add(form, Form(rows[i].content));
    }
    const Core::Ptr core = CoreOf(pdf);
    for (std::size_t i = 0; i < count; ++i) {
        const FreeText::Ptr text = FreeTextOf(core, static_cast<COS::ObjNo>(4 + i));
        ADP::Content::Operators operators;
        Parse(rows[i].content, operators);
        // Starts with an element already in it, so the rows that expect 0 also prove that the path
        // is emptied, on failure too.
        PathUS path{Element(Element::Move, PointUS(1, 1))};
        const std::string code = FailureCode([&] { text->LoadLineEnding(operators, path); });
        EXPECT_EQ(code, rows[i].fails ? CodeOf(ERR_PDF_SYNTAX) : "") << rows[i].le << " " << rows[i].content;
        EXPECT_EQ(path.size(), rows[i].elements) << rows[i].le << " " << rows[i].content;
        // The same content is read once more through the appearance stream. The failing row is
        // left out because the call would throw.
        if (!rows[i].fails)
            EXPECT_EQ(text->GetLineEnding().size(), rows[i].elements) << rows[i].le;
    }
    PathUS butt;
    ADP::Content::Operators operators;
    Parse(arrow, operators);
    // Object 4 is row 0, /Butt. The points must be those after the s, not the 0 0 and 10 0 before
    // it.
    FreeTextOf(core, 4)->LoadLineEnding(operators, butt);
    EXPECT_EQ(butt, (PathUS{Element(Element::Move, PointUS(5, 5)), Element(Element::Line, PointUS(8, 8))}));
    PathUS square;
    ADP::Content::Operators squareOps;
    Parse("s 10 20 20 30 re", squareOps);
    // Object 8 is row 4, /Square. The third corner is 10 + 20 = 30 and 20 + 30 = 50.
    FreeTextOf(core, 8)->LoadLineEnding(squareOps, square);
    EXPECT_EQ(square[2], Element(Element::Line, PointUS(30, 50)));
    EXPECT_EQ(square[4].m_Type, Element::Close);
}

// Shapes written as operators: the elements each style needs, exactly.
TEST_F(FreeTextAppearanceTest, LineEndingsWritten)
{
    const Element M(Element::Move, PointUS(10, 20));
    const Element L1(Element::Line, PointUS(30, 20));
    const Element L2(Element::Line, PointUS(30, 50));
    const Element L3(Element::Line, PointUS(10, 50));
    // A default-constructed element is a Close.
    const Element H;
    const Element C(PointUS(1, 2), PointUS(3, 4), PointUS(5, 6));
    struct Row
    {
        const char* le;
        PathUS path;
        bool fill;
        const char* out; // null: ERR_WRONG_FORMAT
    };
    // Types and count matter, not geometry: the Diamond row passes L1 again as its fourth line and
    // is accepted. The refused rows are one element short (3 for 4) or one over (6 for 5).
    // OpenArrow and Slash are asked to fill and still end in S.
    const Row rows[] = {
        {"/Square", {M, L1, L2, L3, H}, false, "10 20 20 30 re S "},
        {"/Square", {M, L1, L2, L3, H}, true, "10 20 20 30 re B "},
        {"/ClosedArrow", {M, L1, L2}, false, nullptr},
        {"/ClosedArrow", {M, L1, L2, H}, false, "10 20 m 30 20 l 30 50 l s "},
        {"/RClosedArrow", {M, L1, L2, H}, true, "10 20 m 30 20 l 30 50 l b "},
        {"/Circle", {M, C, C, C, C, H}, false, nullptr},
        {"/Circle", {M, C, C, C, C}, true, "10 20 m 1 2 3 4 5 6 c 1 2 3 4 5 6 c 1 2 3 4 5 6 c 1 2 3 4 5 6 c h B "},
        {"/OpenArrow", {M, L1, L2}, true, "10 20 m 30 20 l 30 50 l S "},
        {"/Slash", {M, L1}, true, "10 20 m 30 20 l S "},
        {"/Diamond", {M, L1, L2, L3, L1, H}, false, "10 20 m 30 20 l 30 50 l 10 50 l 30 20 l s "},
        {"/None", {M}, true, ""},
    };
    const std::size_t count = sizeof rows / sizeof rows[0];
    const Core::Ptr core =
        CoreListing(count, [&](std::size_t i) { return std::string("<< /Type /Annot /Subtype /FreeText /Rect [0 0 100 50] /LE ") + rows[i].le + " >>"; });
    for (std::size_t i = 0; i < count; ++i) {
        ADP::Content::Operators operators;
        // The list starts with a q, which shows that operators are appended behind existing ones
        // and that a refusal leaves the list alone.
        Parse("q", operators);
        // SaveLineEnding takes a non-const reference, so the constant row has to be copied.
        PathUS path = rows[i].path;
        const std::string code =
            FailureCode([&] { FreeTextOf(core, static_cast<COS::ObjNo>(4 + i))->SaveLineEnding(operators, path, rows[i].fill); });
        if (rows[i].out == nullptr) {
            EXPECT_EQ(code, CodeOf(ERR_WRONG_FORMAT)) << i;
            EXPECT_EQ(Saved(operators), "q ") << i;
        } else {
            EXPECT_EQ(code, "") << i;
            EXPECT_EQ(Saved(operators), std::string("q ") + rows[i].out) << i;
        }
    }
    ADP::Content::Operators operators;
    // Object 12 is row 8, /Slash, which needs a Move and a Line. Count and types therefore pass
    // and the infinite coordinate is what gets refused; the valid Move before it must not be
    // appended either.
    PathUS infinite{M, Element(Element::Line, PointUS(std::numeric_limits<double>::infinity(), 0))};
    EXPECT_EQ(FailureCode([&] { FreeTextOf(core, 12)->SaveLineEnding(operators, infinite, false); }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(operators.empty());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
