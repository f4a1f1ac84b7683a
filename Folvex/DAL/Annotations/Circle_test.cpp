#include "Folvex/DAL/Annotations/Circle.h"

#include <algorithm>
#include <limits>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

class CircleTest : public Testing::AnnotationsTest
{
protected:
    static Circle::Ptr CircleOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Circle>(core, number);
    }
    static std::string Form(const std::string& content, const std::string& extra = std::string())
    {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] " + extra + " /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
};

// The cloud margin (intensity x width x 7, a zero width counting as 1)
// comes off the rectangle on the way in and back on the way out; a
// rectangle too small for it collapses to its own centre, each axis on its
// own.
TEST_F(CircleTest, RectangleKeepsTheCloudMargin)
{
    struct Row
    {
        const char* keys;
        RectAltUS set, stored;
    };
    const Row rows[] = {
        {"", RectAltUS(0, 0, 100, 50), RectAltUS(0, 0, 100, 50)},
        {"/BE << /S /S /I 2 >>", RectAltUS(0, 0, 100, 50), RectAltUS(0, 0, 100, 50)},
        {"/BE << /S /C /I 1 >> /Border [0 0 2]", RectAltUS(0, 0, 100, 50), RectAltUS(14, 14, 86, 36)},
        {"/BE << /S /C /I 2 >> /Border [0 0 0]", RectAltUS(0, 0, 100, 50), RectAltUS(14, 14, 86, 36)},
        {"/BE << /S /C /I 1 >> /BS << /W 2 >>", RectAltUS(100, 200, 120, 220), RectAltUS(110, 210, 110, 210)},
        // Too thin for the margin on one axis only: that axis collapses, the
        // width stays.
        {"/BE << /S /C /I 1 >> /BS << /W 1 >>", RectAltUS(0, 0, 200, 4), RectAltUS(7, 2, 193, 2)},
    };
    const Core::Ptr core = CoreListing(sizeof rows / sizeof rows[0], [&](std::size_t i) {
        return std::string("<< /Type /Annot /Subtype /Circle /Rect [1 1 2 2] ") + rows[i].keys + " >>";
    });
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Circle::Ptr circle = CircleOf(core, static_cast<COS::ObjNo>(4 + i));
        circle->SetRect(rows[i].set);
        EXPECT_EQ(circle->Annotation::GetRect(), rows[i].stored) << rows[i].keys;
        if (rows[i].stored.GetX0() < rows[i].stored.GetX1() && rows[i].stored.GetY0() < rows[i].stored.GetY1())
            EXPECT_EQ(circle->GetRect(), rows[i].set) << rows[i].keys;
    }
    EXPECT_EQ(FailureCode([&] { CircleOf(core, 4)->SetRect(RectAltUS(0, 0, NaN, 1)); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { Circle(Handle<ADP::Dictionary_Annotation>(core, 4), ADP::Dictionary_PagePtr(), core); }),
              CodeOf(ERR_WRONG_PARAM));
}

// The border effect and the inner indent: refused values change nothing;
// a /BE shared with another annotation stays as it was for that one.
TEST_F(CircleTest, BorderEffectAndIndentChecks)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Circle /Rect [0 0 20 10] /BE 9 0 R /AP << /N 10 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Circle /Rect [0 0 20 10] /BE 9 0 R /RD [10 5 10 5] /IC [1 0] >>");
    pdf.Add(9, "<< /S /C /I 1 >>");
    pdf.Add(10, Form("0 0 m 1 1 2 2 3 3 c h S"));
    const Core::Ptr core = CoreOf(pdf);
    const Circle::Ptr circle = CircleOf(core, 4);
    for (const double refused : {-0.1, 2.5, NaN, Inf})
        EXPECT_EQ(FailureCode([&] { circle->SetBorderEffectIntensity(refused); }), CodeOf(ERR_WRONG_PARAM))
            << refused;
    circle->SetBorderEffectIntensity(2);
    circle->SetBorderEffect(Circle::BorderEffect::None);
    EXPECT_EQ(circle->GetBorderEffectIntensity(), 2);
    EXPECT_EQ(CircleOf(core, 5)->GetBorderEffect(), Circle::BorderEffect::Cloudy);
    EXPECT_EQ(CircleOf(core, 5)->GetBorderEffectIntensity(), 1);

    // Indents: equal to the size is accepted, wider or not finite refused.
    const InnerIndent read = CircleOf(core, 5)->GetInnerIndent();
    EXPECT_EQ(std::vector<double>({read.bottom, read.top, read.left, read.right}),
              std::vector<double>({5, 5, 10, 10}));
    EXPECT_EQ(circle->GetInnerIndent().left, -1);
    InnerIndent wide;
    wide.bottom = wide.top = 1;
    wide.left = 15;
    wide.right = 6;
    EXPECT_EQ(FailureCode([&] { circle->SetInnerIndent(wide); }), CodeOf(ERR_INCONSISTENCY));
    wide.left = NaN;
    EXPECT_EQ(FailureCode([&] { circle->SetInnerIndent(wide); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(circle->GetBezierPoints().empty());
    wide.left = 2;
    circle->SetInnerIndent(wide);
    EXPECT_EQ(FailureCode([&] { circle->GetBezierPoints(); }), CodeOf(ERR_OBJECT_NOT_FOUND));

    // Two components are no colour; storing the same colour leaves /M.
    EXPECT_TRUE(CircleOf(core, 5)->GetInteriorColor().IsAbsent());
    circle->SetInteriorColor(Annotation::ColorRGB(255, 0, 0));
    const std::string path = SaveCopy(core, "effects.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& first = objects.at(COS::ObjID(4, 0));
    EXPECT_EQ(first.Get("/AP"), nullptr);
    ASSERT_NE(first.Get("/BE"), nullptr);
    EXPECT_EQ(first.Get("/BE")->Get("/I")->number, 2);
    EXPECT_EQ(first.Get("/BE")->Get("/S"), nullptr); // no effect is the default
    EXPECT_EQ(first.Get("/RD")->items.size(), 4u);
    EXPECT_EQ(first.Get("/IC")->items.size(), 3u);
    EXPECT_EQ(objects.at(COS::ObjID(9, 0)).Get("/S")->text, "/C");

    const Core::Ptr reopened = OpenCore(path);
    Date before, after;
    std::wstring text;
    CircleOf(reopened, 4)->GetModificationDate(before, text);
    CircleOf(reopened, 4)->SetInteriorColor(Annotation::ColorRGB(255, 0, 0));
    CircleOf(reopened, 4)->GetModificationDate(after, text);
    EXPECT_TRUE(before == after);
}

// An interior colour the file spoiled goes back as read while untouched;
// one a caller clears stays cleared in the saved file.
TEST_F(CircleTest, AClearedInteriorColourStaysClearedAfterTheSave)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Circle /Rect [0 0 20 10] /IC [1 0 0 /x] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Circle /Rect [0 0 20 10] /IC [1 0 0 /x] /T (untouched) >>");
    const Core::Ptr core = CoreOf(pdf);
    EXPECT_FALSE(CircleOf(core, 4)->GetInteriorColor().IsAbsent());
    CircleOf(core, 4)->SetInteriorColor(Annotation::ColorRGB());
    CircleOf(core, 5)->SetTitle(L"changed");
    const std::string path = SaveCopy(core, "cleared.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/IC"), nullptr);
    ASSERT_NE(objects.at(COS::ObjID(5, 0)).Get("/IC"), nullptr);
    EXPECT_EQ(objects.at(COS::ObjID(5, 0)).Get("/IC")->items.size(), 4u);
    const Core::Ptr reopened = OpenCore(path);
    EXPECT_TRUE(CircleOf(reopened, 4)->GetInteriorColor().IsAbsent());
    EXPECT_FALSE(CircleOf(reopened, 5)->GetInteriorColor().IsAbsent());
}

// The ellipse path of the active stream, read and rewritten in place.
TEST_F(CircleTest, BezierPointsOfTheActiveStream)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Circle /Rect [0 0 100 100] /AP << /N 10 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Circle /Rect [0 0 100 100] /AP << /N 11 0 R >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Circle /Rect [0 0 100 100] /AP << /N 12 0 R >> >>");
    pdf.Add(10, Form("q 1 0 0 RG 0 50 m 0 70 30 100 50 100 c 70 100 100 70 100 50 c h S Q"));
    pdf.Add(11, Form("q 1 0 0 RG 0 50 m 0 70 30 100 50 100 c S Q"));
    pdf.Add(12, Form("1 0 0 RG 0 0 100 100 re S"));
    const Core::Ptr core = CoreOf(pdf);
    EXPECT_EQ(CircleOf(core, 4)->GetBezierPoints().size(), 7u);
    EXPECT_EQ(CircleOf(core, 4)->GetBezierPoints()[6], PointUS(100, 50));
    EXPECT_EQ(FailureCode([&] { CircleOf(core, 5)->GetBezierPoints(); }), CodeOf(ERR_PDF_STRUCTURE));

    for (const std::size_t count : {0, 2, 5})
        EXPECT_EQ(FailureCode([&] { CircleOf(core, 4)->SetBezierPoints(std::vector<PointUS>(count)); }),
                  CodeOf(ERR_WRONG_PARAM))
            << count;
    std::vector<PointUS> points;
    for (int i = 0; i < 13; ++i)
        points.emplace_back(i, 2 * i);
    CircleOf(core, 4)->SetBezierPoints(points);
    EXPECT_EQ(CircleOf(core, 4)->GetBezierPoints(), points);
    // Without a path the new one goes before everything, so the old
    // operators now follow its curve.
    CircleOf(core, 6)->SetBezierPoints(std::vector<PointUS>(points.begin(), points.begin() + 4));
    EXPECT_EQ(FailureCode([&] { CircleOf(core, 6)->GetBezierPoints(); }), CodeOf(ERR_PDF_STRUCTURE));

    const std::string path = SaveCopy(core, "bezier.pdf");
    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    const std::string trace = Trace(path);
    // Four curves before the closing h and the stroke; the rectangle of
    // the other stream now follows a path of its own.
    EXPECT_NE(trace.find("<curveto x1=\"1\" y1=\"2\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("<curveto x1=\"10\" y1=\"20\" x2=\"11\" y2=\"22\" x3=\"12\" y3=\"24\""), std::string::npos)
        << trace;
}

// Without a stream the ellipse is drawn from /C, /IC and the border; with
// neither colour, or no room inside the border, nothing is drawn.
TEST_F(CircleTest, DrawnWithoutAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Circle /Rect [20 20 100 100] /C [0 0 1] /IC [1 0 0] /Border [0 0 4] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Circle /Rect [20 20 100 100] >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Circle /Rect [20 20 22 100] /C [0 0 1] /Border [0 0 4] >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Circle /Rect [20 20 100 100] /IC [0 1 0] >>");
    const Core::Ptr core = CoreOf(pdf);
    const std::uint32_t size = 120;
    const RectAltUS page(0, 0, size, size);
    const auto render = [&](COS::ObjNo number) {
        std::vector<std::uint8_t> pixels(size * size * 3, 7);
        Annot(core, number)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0,
                                    page, page, Bastra::RightAnglesDegs(0, true));
        return pixels;
    };
    const auto at = [&](const std::vector<std::uint8_t>& pixels, std::uint32_t x, std::uint32_t y) {
        const std::size_t i = (std::size_t(size - 1 - y) * size + x) * 3;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    const std::vector<std::uint8_t> both = render(4);
    EXPECT_EQ(at(both, 60, 60), std::vector<int>({255, 0, 0}));
    EXPECT_EQ(at(both, 60, 21), std::vector<int>({0, 0, 255}));
    EXPECT_EQ(at(both, 22, 22), std::vector<int>({255, 255, 255}));
    EXPECT_EQ(at(render(7), 60, 60), std::vector<int>({0, 255, 0}));
    for (const COS::ObjNo blank : {5, 6}) {
        const std::vector<std::uint8_t> pixels = render(blank);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), static_cast<long>(pixels.size())) << blank;
    }
}

// A new circle, changed and saved, passes qpdf; Ghostscript's cloudy
// circle is listed as a circle and saved unchanged.
TEST_F(CircleTest, CreatedChangedSavedAndGhostscriptsKept)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Circle circle(core, dict, PageOf(core), RectAltUS(10, 20, 110, 80), L"ring");
    circle.SetOpacity(0.5);
    circle.SetColor(Annotation::ColorRGB(255, 0, 0));
    circle.SetBorderEffect(Circle::BorderEffect::Cloudy);
    circle.SetBorderEffectIntensity(1);
    circle.SetRect(RectAltUS(0, 0, 200, 100));
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "new.pdf"));
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Circle");
    EXPECT_EQ(saved.Get("/CA")->number, 0.5);
    EXPECT_EQ(saved.Get("/Rect")->items[0].number, 7);
    EXPECT_EQ(saved.Get("/BE")->Get("/S")->text, "/C");
    for (const char* absent : {"/IC", "/RD", "/AP"})
        EXPECT_EQ(saved.Get(absent), nullptr) << absent;

    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs or qpdf is missing";
    ExpectGhostscriptMarkRead<Circle>(
        "cloud", "/Rect [50 50 150 120] /Subtype /Circle /BE << /S /C /I 1 >> /C [1 0 0] /IC [0 0 1]",
        [](const Circle::Ptr& found) {
            EXPECT_EQ(found->GetRect(), RectAltUS(43, 43, 157, 127));
            EXPECT_EQ(found->GetInteriorColor(), Annotation::ColorRGB(0, 0, 255));
        });
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
