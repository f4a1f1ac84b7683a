#include "Folvex/DAL/Annotations/StrikeOut.h"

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
typedef StrikeOut::FontExtents Extents;

typedef Testing::TextMarkupTest StrikeOutTest;

// The line runs through the middle, or at half the font's top read as a
// fraction of the height, from the start edge to the end edge, skewed
// with them; a rebuilt appearance has no font extents.
TEST_F(StrikeOutTest, LinesPlacedByFontExtents)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const StrikeOut::Ptr strike =
        AddNewAnnotation<StrikeOut>(core, PageOf(core), Box(0, 0, 10, 10), Extents{{-0.2, 0.9}}, std::wstring());
    EXPECT_EQ(strike->GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(strike->GetOpacity(), 0.8);
    const ADP::Stream_XObject_FormPtr form = strike->GetAppStmADP(Annotation::Normal);
    EXPECT_TRUE(Testing::SameOps(Content(form), "0 G 1 w 0 4.5 m 10 4.5 l S")) << Content(form);

    const QuadPointsUS skewed = {{{PointUS(0, 0), PointUS(10, 2), PointUS(10, 12), PointUS(0, 10)}}};
    const struct
    {
        QuadPointsUS quads;
        Extents extents;
        const char* line;
    } cases[] = {{Box(0, 0, 10, 10), {}, "0 5 m 10 5 l"},
                 {Box(0, 0, 10, 10), {{0.5, 0.5}}, "0 5 m 10 5 l"},
                 {Box(0, 0, 10, 10), {{-0.25, 1.0}}, "0 5 m 10 5 l"},
                 {Box(0, 0, 10, 10), {{-0.25, 0.6}}, "0 3 m 10 3 l"},
                 {Box(0, 0, 10, 0), {{-0.25, 0.6}}, "0 0 m 10 0 l"},
                 {skewed, {{-0.25, 0.6}}, "0 3 m 10 5 l"}};
    for (const auto& c : cases) {
        const std::string content =
            Content(strike->CreateAppStm(c.quads, c.extents, 1, {}, RGB(0, 0, 0), 1, Annotation::Normal));
        EXPECT_TRUE(Testing::SameOps(content, std::string("0 G 1 w ") + c.line + " S")) << content;
    }
    QuadPointsUS three = Box(0, 0, 1, 1);
    three.push_back(three[0]);
    three.push_back(three[0]);
    EXPECT_EQ(FailureCode([&] {
                  strike->CreateAppStm(three, {{0, 1}, {0, 1}}, 1, {}, RGB(0, 0, 0), 1, Annotation::Normal);
              }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] {
                  AddNewAnnotation<StrikeOut>(core, PageOf(core), three, Extents{{0, 1}}, std::wstring());
              }),
              CodeOf(ERR_WRONG_PARAM));

    strike->SetColor(RGB(255, 0, 0)); // rewritten in place: the line stays
    EXPECT_TRUE(Testing::SameOps(Content(form), "1 0 0 RG 1 w 0 4.5 m 10 4.5 l S")) << Content(form);
    strike->SetQuadPoints(Box(0, 0, 10, 8));
    strike->SetOpacity(0.5); // rebuilt through the middle, /CA alone fades it
    const std::string rebuilt = Content(strike->GetAppStmADP(Annotation::Normal));
    EXPECT_TRUE(Testing::SameOps(rebuilt, "1 0 0 RG 1 w 0 4 m 10 4 l S")) << rebuilt;
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
