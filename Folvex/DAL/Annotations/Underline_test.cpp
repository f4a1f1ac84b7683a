/*
 * Checks underlines by comparing the operators in their form streams with expected text.
 * Annotations are either created on an empty page or read from a hand-written file, then
 * recoloured, made translucent or given new appearances. Expected coordinates are in form space,
 * which starts at the lower left corner of the annotation rectangle, so the line of a new
 * underline lies at half the border width.
 */
#include "Folvex/DAL/Annotations/Underline.h"

#include <limits>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Annotations/LineTesting.h"
#include "Folvex/DAL/Annotations/NewAnnotation.h"
#include "Folvex/DAL/Annotations/TextMarkupTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef Annotation::ColorRGB RGB;

class UnderlineTest : public Testing::TextMarkupTest
{
protected:
    static Underline::Ptr Make(const Core::Ptr& core, const QuadPointsUS& quads)
    {
        // The extents can stay at their defaults because an underline does not read them.
        return AddNewAnnotation<Underline>(core, PageOf(core), quads, Underline::FontExtents(), std::wstring());
    }
    static ADP::Stream_XObject_FormPtr NormalOf(const Core::Ptr& core, COS::ObjNo number)
    {
        // Goes through the document's dictionaries by object number, so it shows what is stored
        // without relying on an annotation object.
        return LoadTyped(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, number)).ap).N_Stream;
    }
    static ADP::Stream_XObject_FormPtr NormalOf(const Annotation& annotation)
    {
        return annotation.GetAppStmADP(Annotation::Normal);
    }
};

// A new underline: blue line half the border width above the bottom edge,
// in form space; the width argument, dashes and the border width as the
// content sets them; refused arguments in their order.
TEST_F(UnderlineTest, CreatedWithItsAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const Underline::Ptr underline = Make(core, Box(100, 200, 300, 215));
    EXPECT_EQ(underline->GetOpacity(), 0.8);
    EXPECT_EQ(underline->GetColor(), RGB(0, 0, 255));
    const ADP::Stream_XObject_FormPtr form = NormalOf(*underline);
    // The box 100 200 300 215 moved to the origin: 200 wide and 15 high.
    EXPECT_EQ(LoadTyped(form).BBox, (std::array<double, 4>{{0, 0, 200, 15}}));
    // No resources means no graphics state, so the opacity of 0.8 is not set inside the form.
    EXPECT_TRUE(LoadTyped(form).Resources.IsEmpty());
    EXPECT_TRUE(Testing::SameOps(Content(form), "0 0 1 RG 1 w 0 0.5 m 200 0.5 l S")) << Content(form);

    const RGB blue(0, 0, 255);
    const QuadPointsUS box = Box(100, 200, 300, 215);
    underline->SetBorderLineWidth(2);
    const std::string dashed =
        Content(underline->CreateAppStm(box, {}, 2, LineDashPattern{{3, 2}, 0}, blue, 0.8, Annotation::Normal));
    // A border width of 2 over a side of 15 gives t = 1/15, hence the line at height 1.
    EXPECT_TRUE(Testing::SameOps(dashed, "2 w [ 3 2 ] 0 d 0 0 1 RG 2 w 0 1 m 200 1 l S")) << dashed;
    underline->SetBorderLineWidth(0);
    // Width 0 leaves t at 0, so the line lies on the edge itself; black is written with the gray
    // operator. Opacity 0 is within the range.
    EXPECT_TRUE(Testing::SameOps(Content(underline->CreateAppStm(box, {}, 0, {}, RGB(0, 0, 0), 0, Annotation::Down)),
                                 "0 w 0 G 0 w 0 0 m 200 0 l S"));
    underline->SetBorderLineWidth(1);
    // Points 0 and 3 coincide, so the start edge has length 0 and t stays 0, although the end edge
    // is 15 high.
    const QuadPointsUS flat = {{{PointUS(100, 200), PointUS(300, 200), PointUS(300, 215), PointUS(100, 200)}}};
    EXPECT_TRUE(Testing::SameOps(Content(underline->CreateAppStm(flat, {}, 1, {}, blue, 1, Annotation::Normal)),
                                 "0 0 1 RG 1 w 0 0 m 200 0 l S"));

    // NaN is tried apart from the other bad numbers because it compares false with any bound, so a
    // plain range check can let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        QuadPointsUS quads;
        double width;
        LineDashPattern pattern;
        RGB color;
        double opacity;
    } refused[] = {{QuadPointsUS(), -1, {}, RGB(), 2},    {box, -1, {}, RGB(), 2},
                   {box, nan, {}, blue, 1},               {box, 1, {{-1}, 0}, RGB(), 2},
                   {box, 1, {{0, 0}, 0}, blue, 1},        {box, 1, {{3}, 1}, blue, 1},
                   {box, 1, {}, RGB(), 2},                {box, 1, {}, blue, 1.5},
                   {box, 1, {}, blue, nan}};
    // Rows in blue have one bad argument each, such as the dashes of total length 0; rows with
    // RGB() and opacity 2 hold several. RGB() is itself refused as a colour, as SetColor shows in
    // the next test.
    for (const auto& c : refused)
        EXPECT_EQ(FailureCode([&] {
                      underline->CreateAppStm(c.quads, {}, c.width, c.pattern, c.color, c.opacity, Annotation::Normal);
                  }),
                  CodeOf(ERR_WRONG_PARAM));
}

// Colour and opacity change the stream in place: the stroke colour
// operator, then the graphics state "GS0" added once and changed after;
// at opacity 1 a stream without graphics states is simply opaque.
TEST_F(UnderlineTest, RecolouredAndMadeTranslucentInPlace)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const Underline::Ptr underline = Make(core, Box(100, 200, 300, 215));
    const ADP::Stream_XObject_FormPtr form = NormalOf(*underline);
    underline->SetColor(RGB(0, 0, 255)); // its own colour: nothing to do
    EXPECT_TRUE(Testing::SameOps(Content(form), "0 0 1 RG 1 w 0 0.5 m 200 0.5 l S"));
    underline->SetColor(RGB(128, 128, 128));
    // The same object still being in place shows that the stream was rewritten and not replaced by
    // a new form.
    EXPECT_TRUE(NormalOf(*underline).IsSameObject(form));
    const std::string gray = Content(form);
    // Three equal components are written as one gray value, so RG gives way to G. The number, 128
    // / 255, is left out of the comparison below.
    EXPECT_EQ(gray.find("RG"), std::string::npos) << gray;
    EXPECT_NE(gray.find(" G 1 w 0 0.5 m 200 0.5 l S"), std::string::npos) << gray;
    EXPECT_EQ(underline->GetColor(), RGB(128, 128, 128));

    underline->SetOpacity(1);
    EXPECT_EQ(underline->GetOpacity(), 1);
    EXPECT_TRUE(LoadTyped(form).Resources.IsEmpty());
    underline->SetOpacity(0.5);
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix.
    EXPECT_EQ(Content(form).rfind("/GS0 gs ", 0), 0u) << Content(form);
    // The prefix "/GS0 gs " is 8 characters long; what follows it must be the earlier content
    // untouched.
    EXPECT_EQ(Content(form).substr(8), gray);
    underline->SetOpacity(0.3);
    const std::string content = Content(form);
    const auto state = LoadTyped(LoadTyped(form).Resources).extGState.values.at("GS0");
    EXPECT_EQ(LoadTyped(LoadTyped(state).CA).GetAsDouble(), 0.3);
    underline->SetOpacity(1);
    // Going back to opacity 1 empties the entries of the graphics state and leaves the operator in
    // the stream, so the content does not change.
    EXPECT_EQ(Content(form), content);
    EXPECT_TRUE(LoadTyped(state).CA.IsEmpty());
    EXPECT_TRUE(LoadTyped(state).ca.IsEmpty());
    EXPECT_EQ(FailureCode([&] { underline->SetOpacity(1.5); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { underline->SetColor(RGB()); }), CodeOf(ERR_WRONG_PARAM));
    // The refused value 1.5 must not have replaced the opacity set before it.
    EXPECT_EQ(underline->GetOpacity(), 1);
}

// Appearances from a file: a form that draws itself is recoloured once
// and the walk ends; an appearance painted only with fill colours is
// rebuilt, its rollover dropped; another subtype is no underline.
TEST_F(UnderlineTest, AppearancesFromAFile)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 6 0 R 9 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Underline /Rect [0 0 100 10] /QuadPoints [0 10 100 10 0 0 100 0] "
               "/C [0 0 1] /AP << /N 5 0 R >> >>");
    pdf.Add(5, Testing::FormObject("/Me Do 0 0 1 RG 0 0 m 100 0 l S", RectAltUS(0, 0, 100, 10)));
    pdf.Add(6, "<< /Type /Annot /Subtype /Underline /Rect [0 0 100 10] /QuadPoints [0 10 100 10 0 0 100 0] "
               "/C [0 0 1] /AP << /N 7 0 R /R 8 0 R >> >>");
    pdf.Add(7, Testing::FormObject("0 0 1 rg 0 0 100 1 re f", RectAltUS(0, 0, 100, 10)));
    pdf.Add(8, Testing::FormObject("0 0 1 rg 0 0 100 1 re f", RectAltUS(0, 0, 100, 10)));
    pdf.Add(9, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 100 10] /QuadPoints [0 10 100 10 0 0 100 0] >>");
    const Core::Ptr core = CoreOf(pdf);
    {
        const ADP::Stream_XObject_FormPtr form = Handle<ADP::Stream_XObject_Form>(core, 5);
        form.PrepareChange();
        ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
        // The form's own resources now name the form, so "/Me Do" draws itself; a walk that did
        // not remember the forms it had visited would never end.
        resources->xObject.third["Me"] = form;
        form->Resources = resources;
    }
    const Annotation::Ptr cyclic = Annot(core, 4);
    ASSERT_TRUE(boost::dynamic_pointer_cast<Underline>(cyclic));
    // An empty code means that the call returned without an error.
    EXPECT_EQ(FailureCode([&] { cyclic->SetColor(RGB(255, 0, 0)); }), "");
    EXPECT_TRUE(Testing::SameOps(Content(NormalOf(core, 4)), "/Me Do 1 0 0 RG 0 0 m 100 0 l S"))
        << Content(NormalOf(core, 4));

    const Annotation::Ptr filled = Annot(core, 6);
    // The form has no stroke colour to replace, which is why it is drawn anew as a stroked line
    // and no longer as a filled bar.
    filled->SetColor(RGB(255, 0, 0));
    const ADP::Dictionary_Appearance& ap = LoadTyped(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 6)).ap);
    EXPECT_TRUE(ap.R_Stream.IsEmpty());
    // The file lists the upper points first, yet the line comes out at 0.5, so on reading the
    // lower pair becomes points 0 and 1.
    EXPECT_TRUE(Testing::SameOps(Content(ap.N_Stream), "1 0 0 RG 1 w 0 0.5 m 100 0.5 l S"));

    // Object 9 has the same rectangle and quadrilateral as the underlines, which leaves its
    // subtype as the ground for refusal.
    EXPECT_EQ(FailureCode([&] { Underline(Handle<ADP::Dictionary_Annotation>(core, 9), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
    // Saving must also cope with the form that refers to itself.
    SaveCopy(core, "walked.pdf");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
