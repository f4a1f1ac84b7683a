/*
 * Tests free text annotations on small documents built for each case, covering how the rectangle
 * is stored, how keys are checked and saved, what a new annotation contains and how one without an
 * appearance is drawn. Values set through the annotation are checked twice: through its getters,
 * and in a saved copy parsed by qpdf, so that a getter and setter sharing one mistake cannot hide
 * it. Drawing is compared with fixed pixels and with Poppler's rendering of the same page. Steps
 * that depend on an outside tool skip the rest of their test when it is absent.
 */
#include "Folvex/DAL/Annotations/FreeText.h"

#include <algorithm>
#include <limits>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// NaN compares false with both bounds of a range, so it tells a setter that tests for finite
// values from one that merely compares.
const double NaN = std::numeric_limits<double>::quiet_NaN();

class FreeTextTest : public Testing::AnnotationsTest
{
protected:
    static FreeText::Ptr FreeTextOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<FreeText>(core, number);
    }
};

// The margin is the larger of the line ending's (7 x width) and the
// cloud's (intensity x width x 7), a zero width counting as 1; a rectangle
// too small for it collapses to its centre on that axis.
TEST_F(FreeTextTest, RectangleKeepsRoomForLineEndingAndClouds)
{
    struct Row
    {
        const char* keys;
        // set is handed to SetRect; stored is what the annotation then holds, with the margin
        // taken off on all four sides.
        RectAltUS set, stored;
    };
    // Without /Border the width is 1, so /OpenArrow costs 7 a side. For /Square at width 2 the
    // ending asks for 7 x 2 = 14 and the cloud for 0.5 x 2 x 7 = 7, so 14 wins. At intensity 2 the
    // cloud asks for 2 x 2 x 7 = 28: a width of 100 leaves 28 to 72, but a height of 50 cannot
    // give up 56, so both y values become 25.
    const Row rows[] = {
        {"", RectAltUS(0, 0, 100, 50), RectAltUS(0, 0, 100, 50)},
        {"/LE /OpenArrow", RectAltUS(0, 0, 100, 50), RectAltUS(7, 7, 93, 43)},
        {"/LE /Butt /Border [0 0 0]", RectAltUS(0, 0, 100, 50), RectAltUS(7, 7, 93, 43)},
        {"/LE /Square /Border [0 0 2] /BE << /S /C /I 0.5 >>", RectAltUS(0, 0, 100, 50),
         RectAltUS(14, 14, 86, 36)},
        // Too small for the margin on one axis: only that axis collapses.
        {"/LE /None /Border [0 0 2] /BE << /S /C /I 2 >>", RectAltUS(0, 0, 100, 50), RectAltUS(28, 25, 72, 25)},
        {"/LE /Slash", RectAltUS(300, 400, 310, 500), RectAltUS(305, 407, 305, 493)},
        // Inverted: collapsed to its centre, with a margin or without.
        {"", RectAltUS(100, 100, 0, 0), RectAltUS(50, 50, 50, 50)},
        {"/LE /Butt", RectAltUS(100, 100, 0, 0), RectAltUS(50, 50, 50, 50)},
    };
    const std::size_t count = sizeof rows / sizeof rows[0];
    const Core::Ptr core =
        CoreListing(count, [&](std::size_t i) { return std::string("<< /Type /Annot /Subtype /FreeText /Rect [1 1 2 2] ") + rows[i].keys + " >>"; });
    for (std::size_t i = 0; i < count; ++i) {
        // The listed annotations are numbered from 4 in the order of the rows, so row i is object
        // 4 + i.
        const FreeText::Ptr text = FreeTextOf(core, static_cast<COS::ObjNo>(4 + i));
        text->SetRect(rows[i].set);
        // The qualified call reads the rectangle as stored; the plain GetRect() below adds the
        // margin back, which is why the two are compared with different columns.
        const RectAltUS stored = text->Annotation::GetRect();
        const RectAltUS expected = rows[i].stored;
        EXPECT_EQ(stored, expected) << rows[i].keys;
        // A collapsed axis has lost its original extent, so the way back to the rectangle that was
        // set is checked just for rows that kept a positive width and height.
        if (expected.GetX0() < expected.GetX1() && expected.GetY0() < expected.GetY1())
            EXPECT_EQ(text->GetRect(), rows[i].set) << rows[i].keys;
    }
}

// Setters check their values and leave everything as it was when they
// refuse; the values round-trip through a saved file.
TEST_F(FreeTextTest, KeysCheckedWrittenAndReadBack)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // Six numbers in /CL make three points. Both annotations refer to the same /BE object, which
    // sets up the later check that changing one leaves the other alone.
    pdf.Add(4, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 40 20] /CL [1 2 3 4 5 6] /BE 9 0 R >>");
    // Eight numbers are no valid callout, so its points read as (-1, -1), the mark for a missing
    // point. The indents 30 and 20 add up to 50 in a box 40 wide, which makes reading them an
    // inconsistency.
    pdf.Add(5, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 40 20] /CL [1 2 3 4 5 6 7 8] /BE 9 0 R "
               "/RD [30 1 20 1] >>");
    pdf.Add(9, "<< /S /C /I 1 >>");
    const Core::Ptr core = CoreOf(pdf);
    const FreeText::Ptr text = FreeTextOf(core, 4);

    EXPECT_EQ(text->GetCalloutCoordinates().p3, PointUS(5, 6));
    EXPECT_EQ(FreeTextOf(core, 5)->GetCalloutCoordinates().p1, PointUS(-1, -1));
    EXPECT_EQ(FailureCode([&] { FreeTextOf(core, 5)->GetInnerIndent(); }), CodeOf(ERR_INCONSISTENCY));

    struct Refusal
    {
        const char* what;
        std::function<void()> call;
        std::string code;
    };
    CalloutCoordinates badPoint;
    // The first point is good and the second is not, so a setter that stored points as it went
    // would leave a trace in /CL.
    badPoint.p1 = PointUS(1, 1);
    badPoint.p2 = PointUS(2, NaN);
    InnerIndent tooHigh;
    // 11 + 11 = 22 is more than the box height of 20, while left and right fit.
    tooHigh.bottom = tooHigh.top = 11;
    tooHigh.left = tooHigh.right = 0;
    const Refusal refusals[] = {
        {"intent", [&] { text->SetIntent(COS::NameConvert("LineArrow")); },
         CodeOf(ERR_WRONG_PARAM)},
        {"intensity", [&] { text->SetBorderEffectIntensity(NaN); }, CodeOf(ERR_WRONG_PARAM)},
        {"callout", [&] { text->SetCalloutCoordinates(badPoint); }, CodeOf(ERR_WRONG_PARAM)},
        {"indent", [&] { text->SetInnerIndent(tooHigh); }, CodeOf(ERR_INCONSISTENCY)},
        {"style", [&] { text->SetLineEndingStyle(static_cast<FreeText::LineEndingStyle>(10)); },
         CodeOf(ERR_WRONG_PARAM)},
        {"effect", [&] { text->SetBorderEffect(static_cast<FreeText::BorderEffect>(2)); }, CodeOf(ERR_WRONG_PARAM)},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(FailureCode(refusal.call), refusal.code) << refusal.what;
    // The callout read from the file is still there, so the refused one replaced nothing.
    EXPECT_EQ(text->GetCalloutCoordinates().p3, PointUS(5, 6));

    text->SetIntent(ADP::Dictionary_Annotation::FreeText::IT::freeTextCallout);
    text->SetLineEndingStyle(FreeText::LineEndingStyle::ClosedArrow);
    text->SetTextJustification(ADP::Dictionary_Annotation::FreeText::Q::Right);
    text->SetDefaultAppearance("0 0 1 rg /Helv 12 Tf");
    text->SetDefaultStyle(u"font: 12pt Helvetica");
    text->SetBorderEffectIntensity(2);
    // The third point is left as constructed, which stands for no knee: four numbers are written
    // instead of six, and it reads back as (-1, -1).
    CalloutCoordinates two;
    two.p1 = PointUS(10, 10);
    two.p2 = PointUS(20, 20);
    text->SetCalloutCoordinates(two);
    // Four different values, so that any mix-up of the sides shows; /RD is written left, top,
    // right, bottom, here [3 2 4 1].
    InnerIndent indent;
    indent.bottom = 1;
    indent.top = 2;
    indent.left = 3;
    indent.right = 4;
    text->SetInnerIndent(indent);

    const std::string path = SaveCopy(core, "keys.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(4, 0));
    EXPECT_EQ(saved.Get("/IT")->text, "/FreeTextCallout");
    EXPECT_EQ(saved.Get("/LE")->text, "/ClosedArrow");
    // 2 is the PDF value of /Q for right-justified text.
    EXPECT_EQ(saved.Get("/Q")->number, 2);
    EXPECT_EQ(saved.Get("/CL")->items.size(), 4u);
    EXPECT_EQ(saved.Get("/RD")->items[0].number, 3);
    EXPECT_EQ(saved.Get("/RD")->items[3].number, 1);
    // The intensity is found inside the annotation's own /BE; object 9 must still hold 1, since
    // the second annotation refers to it.
    EXPECT_EQ(saved.Get("/BE")->Get("/I")->number, 2);
    // The effect the other annotation shares keeps its intensity.
    EXPECT_EQ(objects.at(COS::ObjID(9, 0)).Get("/I")->number, 1);

    // Opening the saved copy makes the getters work from the file and not from values kept in
    // memory by the setters.
    const Core::Ptr reopened = OpenCore(path);
    const FreeText::Ptr again = FreeTextOf(reopened, 4);
    EXPECT_EQ(again->GetDefaultAppearance(), "0 0 1 rg /Helv 12 Tf");
    EXPECT_EQ(again->GetDefaultStyle(), u"font: 12pt Helvetica");
    EXPECT_EQ(again->GetCalloutCoordinates().p3, PointUS(-1, -1));
    EXPECT_EQ(again->GetInnerIndent().right, 4);
    // Just the intensity was set above, so the cloudy style has to be carried over from the /BE
    // that was shared.
    EXPECT_EQ(again->GetBorderEffect(), FreeText::BorderEffect::Cloudy);
}

// A new free text carries the red default appearance and nothing of its
// own besides; Ghostscript's free text with a line ending is listed as a
// free text and saved unchanged.
TEST_F(FreeTextTest, CreatedAndGhostscriptsKept)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    FreeText text(core, dict, PageOf(core), RectAltUS(10, 20, 110, 80), L"");
    EXPECT_EQ(text.GetRect(), RectAltUS(10, 20, 110, 80));
    text.SetOpacity(0.25);
    text.SetColor(Annotation::ColorRGB(0, 0, 255));
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "new.pdf"));
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/FreeText");
    // The "u:" prefix is how qpdf's JSON marks a text string; it is not part of /DA.
    EXPECT_EQ(saved.Get("/DA")->text, "u:1 0 0 rg /Helv 7.92 Tf");
    EXPECT_EQ(saved.Get("/CA")->number, 0.25);
    // These keys have defaults or are optional, and a new annotation must not spell them out.
    for (const char* absent : {"/Q", "/LE", "/DS", "/CL", "/IT", "/BE", "/RD"})
        EXPECT_EQ(saved.Get(absent), nullptr) << absent;

    // GTEST_SKIP leaves the test body at once, so the checks that need no Ghostscript come before
    // it.
    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs or qpdf is missing";
    ExpectGhostscriptMarkRead<FreeText>(
        "callout",
        "/Rect [200 50 300 120] /Subtype /FreeText /DA (0 0 1 rg /Helv 12 Tf) /LE /OpenArrow "
        "/CL [210 60 250 90 260 100] /Contents (ft)",
        [](const FreeText::Ptr& listed) {
            EXPECT_EQ(listed->GetLineEndingStyle(), FreeText::LineEndingStyle::OpenArrow);
            // The ending's margin at width 1 is added back to the stored rectangle: 200 - 7 = 193,
            // 50 - 7 = 43, 300 + 7 = 307 and 120 + 7 = 127.
            EXPECT_EQ(listed->GetRect(), RectAltUS(193, 43, 307, 127));
            EXPECT_EQ(listed->GetCalloutCoordinates().p3, PointUS(260, 100));
            EXPECT_EQ(listed->GetDefaultAppearance(), "0 0 1 rg /Helv 12 Tf");
        });
}

// Without an appearance a free text is drawn as other viewers draw it: its
// box filled with /C and outlined in the text colour of /DA (black without
// one) at the border width and dash. With neither fill nor border nothing
// is drawn. Poppler draws the same pixels.
TEST_F(FreeTextTest, DrawnWithoutAppearanceAsOtherViewersDrawIt)
{
    struct Row
    {
        const char* keys;
        std::vector<int> inside, border;
    };
    // A white triple means that nothing was painted there. The second row names its colour after
    // the font in /DA, the third uses CMYK black, and the fourth has no /DA and so gets a black
    // outline.
    const Row rows[] = {
        {"/C [0 0 1] /DA (1 0 0 rg /Helv 12 Tf) /Border [0 0 4]", {0, 0, 255}, {255, 0, 0}},
        {"/DA (/Helv 12 Tf 0 1 0 rg) /BS << /W 2 /S /D /D [4 2] >>", {255, 255, 255}, {0, 255, 0}},
        {"/C [1 1 0] /DA (0 0 0 1 k)", {255, 255, 0}, {0, 0, 0}},
        {"/C [0 1 1] /CL [20 20 40 40] /LE /OpenArrow /Border [0 0 2]", {0, 255, 255}, {0, 0, 0}},
        {"/DA (1 0 0 rg) /Border [0 0 0]", {255, 255, 255}, {255, 255, 255}},
    };
    const std::size_t count = sizeof rows / sizeof rows[0];
    // Box i spans 20 + 100i to 100 + 100i across and 20 to 100 up, so the boxes stand side by side
    // on one page without touching.
    const Core::Ptr core = CoreListing(count, [&](std::size_t i) {
        return "<< /Type /Annot /Subtype /FreeText /Rect [" + std::to_string(20 + 100 * i) + " 20 " +
               std::to_string(100 + 100 * i) + " 100] " + rows[i].keys + " >>";
    });
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is missing";
    const std::string prefix = Path("poppler");
    // At 72 dpi one pixel is one unit of user space, so Poppler's page can be compared pixel for
    // pixel without scaling; its height is then the 792 units of the page.
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + Path("built.pdf") + "' '" + prefix +
                                         "' 2>/dev/null"));
    const Rendering::Testing::RenderedPage theirs = Rendering::Testing::ReadPNM(prefix + ".ppm");
    ASSERT_EQ(theirs.height, 792u);
    const std::uint32_t side = 120;
    for (std::size_t i = 0; i < count; ++i) {
        const double left = 100.0 * i;
        // The area leaves 20 units around the box and ends where the next box starts: for i = 0 it
        // covers 0 to 120, and the next box begins at 120.
        const RectAltUS area(left, 0, left + side, side);
        // Filled with 7, which no expected colour contains, so a pixel that Render leaves
        // untouched fails the checks.
        std::vector<std::uint8_t> ours(side * side * 3, 7);
        Annot(core, static_cast<COS::ObjNo>(4 + i))
            ->Render(Annotation::Normal, ours.data(), side, side, ColorSpace::SRGB, {}, false, 0, area, area,
                     Bastra::RightAnglesDegs(0, true));
        const auto at = [&](std::uint32_t x, std::uint32_t y) {
            // Rows run from the top down while y counts from the bottom as in user space: y = 60
            // is row 120 - 1 - 60 = 59.
            const std::size_t p = (std::size_t(side - 1 - y) * side + x) * 3;
            return std::vector<int>{ours[p], ours[p + 1], ours[p + 2]};
        };
        EXPECT_EQ(at(60, 60), rows[i].inside) << rows[i].keys;
        // x = 20 is the left edge of the box, so this pixel lies on the outline; (10, 10) below
        // lies outside the box and must stay white.
        EXPECT_EQ(at(20, 60), rows[i].border) << rows[i].keys;
        EXPECT_EQ(at(10, 10), std::vector<int>({255, 255, 255})) << rows[i].keys;
        std::size_t differing = 0;
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x)
                for (std::uint32_t c = 0; c < 3; ++c) {
                    const std::size_t mine = (std::size_t(side - 1 - y) * side + x) * 3 + c;
                    // The same point in the whole page: y = 0 is row 791 here but row 119 in ours,
                    // and left moves to the column where this area starts.
                    const std::size_t other =
                        (std::size_t(theirs.height - 1 - y) * theirs.width + x + std::size_t(left)) * 3 + c;
                    // Antialiasing differs between renderers, so a component counts when it is off
                    // by more than 64, and fewer than 432 of the 43200 may be.
                    if (std::abs(int(ours[mine]) - int(theirs.pixels[other])) > 64)
                        ++differing;
                }
        EXPECT_LT(differing, ours.size() / 100) << rows[i].keys;
    }
    // Nothing to draw still counts as drawn: a caller's background stays.
    std::vector<std::uint8_t> dark(side * side * 3, 7);
    const RectAltUS last(100.0 * (count - 1), 0, 100.0 * (count - 1) + side, side);
    // The last row has neither fill nor border. With a black background every byte must turn from
    // 7 to 0, so the background is laid even though no operator paints.
    Annot(core, static_cast<COS::ObjNo>(4 + count - 1))
        ->Render(Annotation::Normal, dark.data(), side, side, ColorSpace::SRGB, {0, 0, 0}, false, 0, last, last,
                 Bastra::RightAnglesDegs(0, true));
    EXPECT_EQ(std::count(dark.begin(), dark.end(), 0), std::ptrdiff_t(dark.size()));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
