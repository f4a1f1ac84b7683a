#include "Folvex/DAL/Annotations/Squiggly.h"

#include <algorithm>
#include <sstream>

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

class SquigglyTest : public Testing::TextMarkupTest
{
protected:
    static QuadPointsUS Quad(PointUS a, PointUS b, PointUS c, PointUS d) { return {{{a, b, c, d}}}; }
    static std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

// The wave: peaks two units and troughs one unit above the bottom edge,
// a step of four units, the first trough half a step before the start
// edge; it follows the quadrilateral's edges, and flat ones add nothing.
TEST_F(SquigglyTest, Waves)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const Squiggly::Ptr squiggly = AddNewAnnotation<Squiggly>(core, PageOf(core), Box(0, 0, 10, 10),
                                                              Squiggly::FontExtents(), std::wstring());
    EXPECT_EQ(squiggly->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(squiggly->GetOpacity(), 0.8);
    const ADP::Stream_XObject_FormPtr form = squiggly->GetAppStmADP(Annotation::Normal);
    EXPECT_TRUE(LoadTyped(form).Resources.IsEmpty());
    EXPECT_TRUE(Testing::SameOps(Content(form), "1 0 0 RG 1 w 0 2 m -2 1 l 0 2 l 2 1 l 4 2 l 6 1 l 8 2 l S"))
        << Content(form);

    const RGB red(255, 0, 0);
    const struct
    {
        QuadPointsUS quads;
        double width;
        const char* ops;
    } cases[] = {
        {Box(0, 0, 8, 10), 1, "1 0 0 RG 1 w 0 2 m -2 1 l 0 2 l 2 1 l 4 2 l S"},
        {Box(0, 0, 8.5, 10), 1, "1 0 0 RG 1 w 0 2 m -2 1 l 0 2 l 2 1 l 4 2 l 6 1 l 8 2 l S"},
        {Box(0, 0, 10, 0), 1, "1 0 0 RG 1 w S"},
        {Quad(PointUS(0, 0), PointUS(0, 10), PointUS(-10, 10), PointUS(-10, 0)), 1,
         "1 0 0 RG 1 w -2 0 m -1 -2 l -2 0 l -1 2 l -2 4 l -1 6 l -2 8 l S"},
        {Box(0, 0, 10, 10), 2, "2 w 1 0 0 RG 2 w 0 4 m -4 2 l 0 4 l 4 2 l 8 4 l S"},
        {Box(0, 0, 10, 10), 0, "0 w 1 0 0 RG 0 w 0 2 m -2 1 l 0 2 l 2 1 l 4 2 l 6 1 l 8 2 l S"},
    };
    for (const auto& c : cases) {
        squiggly->SetBorderLineWidth(c.width);
        const std::string content =
            Content(squiggly->CreateAppStm(c.quads, {{1, 2}, {3, 4}, {5, 6}}, c.width, {}, red, 1, Annotation::Normal));
        EXPECT_TRUE(Testing::SameOps(content, c.ops)) << content;
    }
}

// A hair-thin border from a file, or a very long edge drawn without an
// appearance, widens the teeth rather than writing or drawing without end;
// the rebuilt wave still spans the edge.
TEST_F(SquigglyTest, TeethAreBounded)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Squiggly /Rect [0 0 400 10] /QuadPoints [0 10 400 10 0 0 400 0] "
               "/C [0 0 1] /BS << /W 0.0000001 >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Squiggly /Rect [0 0 100 10] "
               "/QuadPoints [0 10 100000000000 10 0 0 100000000000 0] /C [0 0 1] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Annotation::Ptr thin = Annot(core, 4);
    ASSERT_TRUE(boost::dynamic_pointer_cast<Squiggly>(thin));
    thin->SetColor(RGB(255, 0, 0)); // no appearance: one is built
    const std::string content = Content(thin->GetAppStmADP(Annotation::Normal));
    EXPECT_EQ(Count(content, " l"), 2 * Squiggly::MaxWavePasses);
    // The last peak lies within one (widened) step of the end edge.
    const std::size_t end = content.rfind(" l");
    std::istringstream last(content.substr(content.rfind(' ', content.rfind(' ', end - 1) - 1)));
    double x = 0;
    last >> x;
    EXPECT_GT(x, 399.9) << content.substr(content.size() - 80);
    EXPECT_LE(x, 400);

    const Testing::Picture drawn = Testing::Ours(*Annot(core, 5), 100, 20);
    EXPECT_GT(drawn.NotWhite(), 50);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
