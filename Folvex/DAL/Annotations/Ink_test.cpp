#include "Folvex/DAL/Annotations/Ink.h"

#include <limits>

#include "Folvex/DAL/Annotations/LineTesting.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

const double NaN = std::numeric_limits<double>::quiet_NaN();

class InkTest : public Testing::AnnotationsTest
{
protected:
    static Ink::Ptr InkOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Ink>(core, number);
    }
    static std::string Ops(const Ink& ink)
    {
        ADP::Content::Operators operators;
        ink.CreateDrawingOps(operators);
        return Testing::OpsText(operators);
    }
};

// New ink takes the box of all its points, with no stream and the base's
// white; refused paths are refused before anything is written.
TEST_F(InkTest, CreatedFromPaths)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const std::vector<Ink::Paths> refusedPaths = {{}, {{{1, 1}}, {}}, {{{0, 0}, {NaN, 2}}}};
    for (const Ink::Paths& bad : refusedPaths) {
        const ADP::Dictionary_AnnotationPtr refused = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] { Ink(core, refused, PageOf(core), bad, L""); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_TRUE(refused->nm.empty());
    }
    Ink two(core, ListedFresh(core), PageOf(core), {{{0, 0}, {10, 5}}, {{-2, 8}}}, L"scribble");
    EXPECT_EQ(two.Annotation::GetRect(), RectAltUS(-2, 0, 10, 8));
    EXPECT_EQ(two.GetPaths(), (Ink::Paths{{{0, 0}, {10, 5}}, {{-2, 8}}}));
    EXPECT_TRUE(two.FindActiveAppearanceStream().IsEmpty());
    EXPECT_EQ(two.GetOpacity(), 1);
    EXPECT_EQ(two.GetColor(), Annotation::ColorRGB(255, 255, 255));
    Ink dot(core, ListedFresh(core), PageOf(core), {{{3, 4}}}, L"");
    EXPECT_EQ(dot.Annotation::GetRect(), RectAltUS(3, 4, 3, 4));
    EXPECT_TRUE(Testing::SameOps(Ops(dot), "1 G S"));
}

// New paths are checked first (a refused call keeps paths, stream and
// date); accepted ones drop the stream, date the change and leave /Rect.
TEST_F(InkTest, SetPathsChecksFirst)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Ink /Rect [0 0 20 20] /InkList [[1 1 5 5]] /M (D:20200101000000Z) "
               "/AP << /N 5 0 R >> /AS /On >>");
    pdf.Add(5, Testing::FormObject("1 1 m 5 5 l S", RectAltUS(0, 0, 20, 20)));
    const Core::Ptr core = CoreOf(pdf);
    const Ink::Ptr ink = InkOf(core, 4);
    Date before, after;
    std::wstring text;
    ink->GetModificationDate(before, text);
    EXPECT_EQ(FailureCode([&] { ink->SetPaths({{{1, 1}}, {}}); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { ink->SetPaths({}); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(ink->GetPaths(), (Ink::Paths{{{1, 1}, {5, 5}}}));
    EXPECT_FALSE(ink->FindActiveAppearanceStream().IsEmpty());
    ink->GetModificationDate(after, text);
    EXPECT_TRUE(before == after);

    ink->SetPaths({{{50, 50}, {60, 70}}, {{-5, 0}}});
    EXPECT_TRUE(ink->FindActiveAppearanceStream().IsEmpty());
    // Only the appearance dictionary goes with new paths.
    EXPECT_FALSE(Handle<ADP::Dictionary_Annotation>(core, 4)->as.IsEmpty());
    EXPECT_EQ(ink->GetPaths(), (Ink::Paths{{{50, 50}, {60, 70}}, {{-5, 0}}}));
    EXPECT_EQ(ink->Annotation::GetRect(), RectAltUS(0, 0, 20, 20));
    ink->GetModificationDate(after, text);
    EXPECT_FALSE(before == after);
}

// Drawn from the paths: colour, width when not 1 (before the dash), then
// every path of two points or more, stroked together; without a colour the
// strokes are transparent and nothing is drawn.
TEST_F(InkTest, DrawingWithoutAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Ink /Rect [0 0 40 40] /InkList [[10 10 20 20 30 10] [5 5]] /C [0 0 1] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Ink /Rect [0 0 40 40] /InkList [[10 10 20 20]] /C [0.5] "
               "/Border [0 0 2.5 [2 1]] >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Ink /Rect [0 0 40 40] /InkList [[10 10 20 20]] >>");
    const Core::Ptr core = CoreOf(pdf);
    EXPECT_TRUE(Testing::SameOps(Ops(*InkOf(core, 4)), "0 0 1 RG 10 10 m 20 20 l 30 10 l S")) << Ops(*InkOf(core, 4));
    EXPECT_TRUE(Testing::SameOps(Ops(*InkOf(core, 5)), "0.5019607843 G 2.5 w [ 2 1 ] 0 d 10 10 m 20 20 l S"))
        << Ops(*InkOf(core, 5));
    EXPECT_EQ(Testing::Ours(*InkOf(core, 6), 40, 40).NotWhite(), 0);
    const Testing::Picture drawn = Testing::Ours(*InkOf(core, 4), 40, 40);
    EXPECT_GT(drawn.NotWhite(), 20);
    // Blue on the first stroke, between (10, 10) and (20, 20).
    const std::size_t at = (std::size_t(40 - 1 - 15) * 40 + 15) * 3;
    EXPECT_LT(drawn.rgb[at], 128);
    EXPECT_GT(drawn.rgb[at + 2], 128);
}

// Page scaling carries the paths with the rectangle: without a stream to
// scale, the drawing would otherwise stay where it was.
TEST_F(InkTest, ScalingCarriesThePaths)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Ink /Rect [10 10 30 20] /InkList [[10 10 30 20] [20 15]] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Ink::Ptr ink = InkOf(core, 4);
    ink->SetRect(RectAltUS(5, 5, 15, 10));
    EXPECT_EQ(ink->GetPaths(), (Ink::Paths{{{5, 5}, {15, 10}}, {{10, 7.5}}}));
    EXPECT_EQ(ink->Annotation::GetRect(), RectAltUS(5, 5, 15, 10));
    EXPECT_EQ(FailureCode([&] { ink->SetRect(RectAltUS(0, 0, NaN, 1)); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(ink->GetPaths()[1], std::vector<PointUS>{PointUS(10, 7.5)});
}

// Ours saved after changes passes qpdf; Ghostscript's ink is listed as ink
// and saved unchanged.
TEST_F(InkTest, SavedAndGhostscriptsKept)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Ink ink(core, dict, PageOf(core), {{{10, 10}, {50, 60}, {90, 10}}}, L"");
    ink.SetColor(Annotation::ColorRGB(255, 0, 0));
    ink.SetOpacity(0.75);
    ink.SetRect(RectAltUS(10, 10, 130, 60));
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "ink.pdf"));
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Ink");
    EXPECT_EQ(saved.Get("/CA")->number, 0.75);
    ASSERT_EQ(saved.Get("/InkList")->items.size(), 1u);
    EXPECT_EQ(saved.Get("/InkList")->items[0].items[4].number, 130);
    EXPECT_EQ(saved.Get("/AP"), nullptr);

    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs or qpdf is missing";
    ExpectGhostscriptMarkRead<Ink>(
        "gs-ink",
        "/Rect [50 50 150 150] /Subtype /Ink /InkList [[60 60 100 140 140 60] [70 70 130 70]] /C [0 0 1] "
        "/Contents (signed)",
        [](const Ink::Ptr& found) {
            ASSERT_EQ(found->GetPaths().size(), 2u);
            EXPECT_EQ(found->GetPaths()[0][1], PointUS(100, 140));
        });
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
