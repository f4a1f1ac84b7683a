// What a vector token covers and draws: the hit test, the box against the
// points the other renderers trace and the box Ghostscript measures, the
// curve sampling, drawing the token alone against another renderer's
// drawing of a page that holds only the token, and deletion.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/Vector/VectorTesting.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

template <class CS>
void GetCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
              std::vector<Bastra::Point<CS>>& points, int level);

namespace {

using Testing::Failure;

class VectorDrawingTest : public Testing::VectorTest
{
protected:
    // The numbers of the trace's point attributes (x=, y=, x1= ... y3=) of
    // its first painting entry, mapped through the entry's transform
    // (which flips y about the page height of 200), as the extent.
    static RectAltUS TracedExtent(const std::string& entry)
    {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        const std::size_t t = entry.find("transform=\"");
        if (t != std::string::npos) {
            std::istringstream m(entry.substr(t + 11));
            m >> a >> b >> c >> d >> e >> f;
        }
        double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
        std::istringstream lines(entry);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("<moveto") == std::string::npos && line.find("<lineto") == std::string::npos &&
                line.find("<curveto") == std::string::npos)
                continue;
            // Only the end point of a curve: its control points need not lie
            // in the box.
            const std::string xKey = line.find("x3=") != std::string::npos ? "x3=\"" : "x=\"";
            const std::string yKey = line.find("y3=") != std::string::npos ? "y3=\"" : "y=\"";
            const double px = std::stod(line.substr(line.find(xKey) + xKey.size()));
            const double py = std::stod(line.substr(line.find(yKey) + yKey.size()));
            // Back from the trace's device space (y down) to user space.
            const double ux = a * px + c * py + e, uy = 200 - (b * px + d * py + f);
            x0 = std::fmin(x0, ux);
            x1 = std::fmax(x1, ux);
            y0 = std::fmin(y0, uy);
            y1 = std::fmax(y1, uy);
        }
        return RectAltUS(x0, y0, x1, y1);
    }
};

TEST_F(VectorDrawingTest, HitTest)
{
    struct Case
    {
        const char* content;
        double x, y;
        bool inside;
    };
    const char* const square = "0 0 m 10 0 l 10 10 l 0 10 l h f";
    const Case cases[] = {
        {square, 5, 5, true},
        {square, 15, 5, false},
        {square, 5, 0, false},
        {square, 0, 5, true},
        {square, 10, 5, false},
        {"0 0 m 10 0 l 10 10 l S", 7, 3, true},
        {"0 0 m 0 10 10 10 10 0 c h f", 5, 5, false},
        {"0 0 m 10 0 l 10 10 l 0 10 l h 2 2 m 8 2 l 8 8 l 2 8 l h f*", 5, 5, true},
        // The test segment reaches every edge, however far right the path
        // lies: coordinates in the thousands are common.
        {"900 0 200 100 re f", 950, 50, true},
        {"1100 0 100 100 re f", 1150, 50, true},
        {"0.1 0 0 0.1 0 0 cm 1500 1500 400 400 re f", 170, 170, true},
        {"0.1 0 0 0.1 0 0 cm 1500 1500 400 400 re f", 195, 170, false},
        {"2 0 0 2 0 0 cm 0 0 m 10 0 l 10 10 l 0 10 l h f", 10, 10, true},
        {"n", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Open(c.content);
        EXPECT_EQ(VectorAt(0)->IsInside(PointUS(c.x, c.y)), c.inside);
    }
    Open("0 0 1 0 0 0 cm 0 0 5 5 re f");
    EXPECT_EQ(Failure([&] { VectorAt(0)->IsInside(PointUS(1, 1)); }), "Bastra::operationNotAvailable");
}

TEST_F(VectorDrawingTest, BoxesOfThePoints)
{
    const std::pair<const char*, RectAltOC> cases[] = {
        {"10 20 30 40 re f", RectAltOC(10, 20, 40, 60)},
        {"-10 -10 m -5 -20 l S", RectAltOC(-10, -20, -5, -10)},
        {"0 0 m 0 10 10 10 10 0 c S", RectAltOC(0, 0, 10, 7.5)},
        {"5 5 m S", RectAltOC(5, 5, 5, 5)},
        {"0 0 m 4 0 l 4 4 l h 1 1 m 9 2 l W n", RectAltOC(0, 0, 9, 4)},
        // No subpath at all: an empty box at the origin, and finite boxes
        // made from it.
        {"n", RectAltOC(0, 0, 0, 0)},
        {"5 5 l S", RectAltOC(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Open(std::string("3 0 0 3 1 1 cm ") + c.first);
        auto token = VectorAt(0);
        const RectAltOC box = token->GetBoundingRectO();
        EXPECT_EQ(box.GetX0(), c.second.GetX0());
        EXPECT_EQ(box.GetY0(), c.second.GetY0());
        EXPECT_EQ(box.GetX1(), c.second.GetX1());
        EXPECT_EQ(box.GetY1(), c.second.GetY1());
        const RectAltUS user = token->GetBoundingRectF();
        EXPECT_TRUE(std::isfinite(user.GetX0()) && std::isfinite(user.GetY0()) && std::isfinite(user.GetX1()) &&
                    std::isfinite(user.GetY1()));
        EXPECT_EQ(user.GetX0(), 3 * c.second.GetX0() + 1);
    }
}

TEST_F(VectorDrawingTest, CurveSampling)
{
    std::vector<PointC> points;
    GetCurve<ContentSpace>(0, 0, 0, 10, 10, 10, 10, 0, points, 3);
    ASSERT_EQ(points.size(), 1u);
    points.clear();
    GetCurve<ContentSpace>(0, 0, 0, 10, 10, 10, 10, 0, points, 0);
    // The start and the end, and the middle of the curve.
    EXPECT_EQ(points.front(), PointC(0, 0));
    EXPECT_EQ(points.back(), PointC(10, 0));
    EXPECT_NE(std::find(points.begin(), points.end(), PointC(5, 7.5)), points.end());
}

// The boxes against what the other renderers say of a page holding each
// path alone: the end points mutool traces (the box holds them, and curves
// bulge past them by no more than the control points), and the box
// Ghostscript's bbox device measures of a zero-width stroke.
TEST_F(VectorDrawingTest, BoxesAgreeWithTheOtherRenderers)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    struct Case
    {
        const char* path;
        bool curved;
    };
    const Case cases[] = {
        {"20 30 m 150 40 l 90 170 l h 30 120 m 60 100 l", false},
        {"0.1 0 0 0.1 0 0 cm 100 200 m 1500 300 l 1200 1900 1900 1000 y 1800 100 m 300 1700 l", false},
        {"1 0 0 1 100 100 cm 0.7071 0.7071 -0.7071 0.7071 0 0 cm -40 -40 80 80 re", false},
        {"20 20 m 20 180 180 180 180 20 c", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Open(std::string("0 w ") + c.path + " S");
        const std::string pdf = Saved("box" + std::to_string(n++) + ".pdf");
        const RectAltUS ours = VectorAt(0)->GetBoundingRectF();
        const std::vector<std::string> entries = Testing::TraceEntries(pdf);
        ASSERT_EQ(entries.size(), 1u);
        const RectAltUS traced = TracedExtent(entries[0]);
        const double slack = c.curved ? 0.0 : 1e-3;
        EXPECT_LE(ours.GetX0(), traced.GetX0() + slack);
        EXPECT_LE(ours.GetY0(), traced.GetY0() + slack);
        EXPECT_GE(ours.GetX1(), traced.GetX1() - slack);
        EXPECT_GE(ours.GetY1(), traced.GetY1() - slack);
        if (!c.curved) {
            EXPECT_NEAR(ours.GetX0(), traced.GetX0(), 1e-3);
            EXPECT_NEAR(ours.GetY1(), traced.GetY1(), 1e-3);
        }
        std::istringstream gs(COS::Testing::CommandOutput("gs -q -dBATCH -dNOPAUSE -sDEVICE=bbox '" + pdf +
                                                          "' 2>&1 | grep HiResBoundingBox"));
        std::string key;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(static_cast<bool>(gs >> key >> x0 >> y0 >> x1 >> y1));
        // Ghostscript gives every zero-width line a device pixel of its own.
        EXPECT_NEAR(ours.GetX0(), x0, 0.5);
        EXPECT_NEAR(ours.GetY0(), y0, 0.5);
        EXPECT_NEAR(ours.GetX1(), x1, 0.5);
        EXPECT_NEAR(ours.GetY1(), y1, 0.5);
    }
}

// The token drawn alone, in the graphics state the page gives it, matches
// another renderer's drawing of a page that holds just the token's state
// and path; the shapes around it on the page draw nothing.
TEST_F(VectorDrawingTest, RendersAloneLikeAPageHoldingOnlyTheToken)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    const std::string state = "1 0 0 RG 0 0 1 rg 6 w 1 J 1 j q 1 0 0 1 10 0 cm ";
    const std::string path = "20 150 m 100 60 l 170 170 l h B";
    Open("0 1 0 rg 10 10 60 60 re f " + state + path + " Q 0.5 g 120 20 50 50 re f");
    auto token = VectorAt(1);
    std::vector<std::uint8_t> pixels(200 * 200 * 3);
    const RectAltUS page(0, 0, 200, 200);
    EXPECT_EQ(Failure([&] {
                  token->Render(pixels.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page,
                                Bastra::RightAnglesDegs(), {boost::shared_ptr<ContentEditor>()});
              }),
              "ERR_WRONG_PARAM");
    const std::string before = Ops();
    token->Render(pixels.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page, Bastra::RightAnglesDegs(),
                  {});
    EXPECT_EQ(Ops(), before);
    Rendering::Testing::RenderedPage ours;
    ours.width = ours.height = 200;
    ours.depth = 3;
    ours.pixels.assign(pixels.begin(), pixels.end());

    COS::Testing::WriteBytes(Path("alone.pdf"), Testing::OnePagePdf(state + path + " Q", ""));
    ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -A 0 -r 72 -c rgb -o '" + Path("alone.pnm") + "' '" +
                                         Path("alone.pdf") + "' 1 2>/dev/null"));
    const Rendering::Testing::RenderedPage reference = Rendering::Testing::ReadPNM(Path("alone.pnm"));
    EXPECT_EQ(Rendering::Testing::GradientDifferences(ours, reference, 48), 0u);
    // The shapes around the token stay white.
    EXPECT_EQ(pixels[(static_cast<std::size_t>(200 - 40) * 200 + 40) * 3], 255);
    EXPECT_EQ(pixels[(static_cast<std::size_t>(200 - 40) * 200 + 140) * 3], 255);
}

// Only the token's colours and line style come along: a clip the page sets
// before it does not cut it, and a pattern colour, which the colour getters
// cannot give, is refused.
TEST_F(VectorDrawingTest, RendersFromTheInitialStateWithItsOwnStateOnly)
{
    const RectAltUS page(0, 0, 200, 200);
    std::vector<std::uint8_t> pixels(200 * 200 * 3);
    const auto render = [&](const VectorToken::Ptr& token) {
        token->Render(pixels.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page, Bastra::RightAnglesDegs(),
                      {});
    };
    const auto at = [&](std::size_t x, std::size_t y) {
        const std::size_t i = ((200 - 1 - y) * 200 + x) * 3;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    Open("0 0 50 50 re W n 1 0 0 rg 0 0 m 100 0 l 100 100 l h f");
    render(VectorAt(1));
    EXPECT_EQ(at(90, 10), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(20, 10), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(10, 90), (std::vector<int>{255, 255, 255}));

    Open("/Pattern cs /P0 scn 0 0 10 10 re f");
    EXPECT_EQ(Failure([&] { render(VectorAt(0)); }), "ERR_PDF_UNSUPPORTED_FEATURE");
}

TEST_F(VectorDrawingTest, DeleteErasesTheRunOnly)
{
    Open("q 1 0 0 rg 0 0 m 10 0 l 10 10 l f Q 0 0 m 10 10 l W n");
    auto first = VectorAt(0), second = VectorAt(1);
    m_Content->TakeSnapshot();
    first->Delete();
    EXPECT_EQ(Ops(), "q 1 0 0 rg Q 0 0 m 10 10 l W n");
    EXPECT_TRUE(first->IsNull());
    EXPECT_EQ(Failure([&] { first->Delete(); }), "ERR_OBJECT_NOT_FOUND");
    EXPECT_EQ(Failure([&] { first->IsInside(PointUS()); }), "ERR_OBJECT_NOT_FOUND");
    second->Delete();
    EXPECT_EQ(Ops(), "q 1 0 0 rg Q");
    m_Content->Undo(true);
    EXPECT_FALSE(first->IsNull());
    EXPECT_EQ(Ops(), "q 1 0 0 rg 0 0 m 10 0 l 10 10 l f Q 0 0 m 10 10 l W n");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
