#include "Folvex/DAL/Annotations/Line.h"

#include <cmath>
#include <limits>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/DAL/Annotations/LineTesting.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef Line::LineEndingStyle Style;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

class LineTest : public Testing::AnnotationsTest
{
protected:
    static Line::Ptr LineOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Line>(core, number);
    }
    // A core whose page lists one line annotation per row of keys, from
    // object 4 on.
    Core::Ptr CoreOfLines(const std::vector<std::string>& keys, const std::string& extra = std::string())
    {
        return CoreListing(
            keys.size(), [&](std::size_t i) { return "<< /Type /Annot /Subtype /Line " + keys[i] + " >>"; },
            extra.empty() ? std::vector<std::string>() : std::vector<std::string>{extra});
    }
    static std::string Ops(const Line& line)
    {
        ADP::Content::Operators operators;
        line.CreateDrawingOps(operators);
        return Testing::OpsText(operators);
    }
};

// The rectangle keeps room for the endings (7 x width, 0 counting as 1)
// or, without endings, for the line width; the room comes off again on the
// way in, and a rectangle too small for it keeps its centre on that axis.
TEST_F(LineTest, RectangleKeepsRoomForWidthAndEndings)
{
    struct Row
    {
        std::string keys;
        RectAltUS shown;
    };
    const std::vector<Row> rows = {
        {"/Rect [10 10 20 20] /LE [/Square /None] /Border [0 0 2]", RectAltUS(-4, -4, 34, 34)},
        {"/Rect [10 10 20 20] /LE [/None /Circle] /Border [0 0 0]", RectAltUS(3, 3, 27, 27)},
        {"/Rect [5 0 5 40] /Border [0 0 3]", RectAltUS(3.5, 0, 6.5, 40)},
        {"/Rect [0 10 40 10] /Border [0 0 3]", RectAltUS(0, 8.5, 40, 11.5)},
        {"/Rect [0 0 2 1] /Border [0 0 3]", RectAltUS(-0.5, 0, 2.5, 1)},
        {"/Rect [0 0 10 10]", RectAltUS(0, 0, 10, 10)},
    };
    std::vector<std::string> keys;
    for (const Row& row : rows)
        keys.push_back(row.keys);
    const Core::Ptr core = CoreOfLines(keys);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Line::Ptr line = LineOf(core, static_cast<COS::ObjNo>(4 + i));
        EXPECT_EQ(line->GetRect(), rows[i].shown) << rows[i].keys;
        const RectAltUS stored = line->Annotation::GetRect();
        line->SetRect(rows[i].shown);
        EXPECT_EQ(line->Annotation::GetRect(), stored) << rows[i].keys;
    }
    // Width 1 with endings: a rectangle narrower than 14 keeps its centre
    // across, its extent along (not the origin).
    const Line::Ptr line = LineOf(core, 5);
    line->SetRect(RectAltUS(0, 0, 10, 100));
    EXPECT_EQ(line->Annotation::GetRect(), RectAltUS(5, 7, 5, 93));
    EXPECT_EQ(line->GetRect(), RectAltUS(-2, 0, 12, 100));
    for (const double bad : {NaN, Inf})
        EXPECT_EQ(FailureCode([&] { line->SetRect(RectAltUS(0, 0, bad, 1)); }), CodeOf(ERR_WRONG_PARAM)) << bad;
    EXPECT_EQ(FailureCode([&] { Line(Handle<ADP::Dictionary_Annotation>(core, 4), PageOf(core), Core::Ptr()); }),
              CodeOf(ERR_INCONSISTENCY));
}

// Page scaling hands the shown rectangle, scaled, back to SetRect: the end
// points follow it, so the line is drawn where the rectangle now is.
TEST_F(LineTest, ScalingCarriesTheEndPoints)
{
    const Core::Ptr core =
        CoreOfLines({"/Rect [10 10 20 20] /L [10 10 20 20] /LE [/OpenArrow /None]",
                     "/Rect [0 50 100 50] /L [0 50 100 50] /LE [/Circle /Circle]", "/Rect [0 0 5 5] /L [0 0 5 5]"});
    const auto scaled = [](const RectAltUS& r, double f) {
        return RectAltUS(r.GetX0() * f, r.GetY0() * f, r.GetX1() * f, r.GetY1() * f);
    };
    const Line::Ptr up = LineOf(core, 4);
    up->SetRect(scaled(up->GetRect(), 2));
    EXPECT_EQ(up->Annotation::GetRect(), RectAltUS(13, 13, 47, 47));
    EXPECT_EQ(up->GetCoordinates(), Folvex::SegmentUS(20, 20, 40, 40));

    // Flat and scaled down: it keeps its place and its length.
    const Line::Ptr flat = LineOf(core, 5);
    flat->SetRect(scaled(flat->GetRect(), 0.5));
    EXPECT_EQ(flat->Annotation::GetRect(), RectAltUS(3.5, 25, 46.5, 25));
    EXPECT_EQ(flat->GetCoordinates(), Line::SegmentUS(0, 25, 50, 25));

    // An unchanged rectangle changes nothing.
    const Line::Ptr same = LineOf(core, 6);
    Date date;
    std::wstring text;
    same->SetRect(RectAltUS(0, 0, 5, 5));
    EXPECT_EQ(same->GetCoordinates(), Line::SegmentUS(0, 0, 5, 5));
    EXPECT_EQ(FailureCode([&] { same->GetModificationDate(date, text); }), CodeOf(ERR_OBJECT_NOT_FOUND));
}

// The endings: nothing for None or equal points; the square of side 7w is
// turned along the line, its centre on the end point; the paint follows
// the colours and the shape.
TEST_F(LineTest, EndingShapesAnglesAndPaint)
{
    const Annotation::ColorRGB red(255, 0, 0), blue(0, 0, 255), none;
    struct Row
    {
        Line::PointC from, end;
        Style style;
        Annotation::ColorRGB stroke, interior;
        double width;
        std::string ops;
    };
    const std::vector<Row> rows = {
        {{0, 0}, {10, 0}, Style::None, red, blue, 1, ""},
        {{5, 5}, {5, 5}, Style::Square, red, blue, 1, ""},
        {{0, 0}, {10, 0}, Style::Square, red, blue, 1, "q\n1 0 -0 1 6.5 -3.5 cm\n0 0 7 7 re\nb\nQ\n"},
        {{0, 0}, {0, 10}, Style::Butt, red, blue, 2, "q\n0 1 -1 0 7 3 cm\n7 0 m\n7 14 l\nS\nQ\n"},
        {{0, 10}, {0, 0}, Style::OpenArrow, none, blue, 2, "q\n-0 -1 1 -0 -7 7 cm\n-7 0 m\n7 7 l\n-7 14 l\nf\nQ\n"},
        {{10, 0}, {0, 0}, Style::Diamond, red, none, 2, "q\n-1 0 -0 -1 7 7 cm\n0 7 m\n7 0 l\n14 7 l\n7 14 l\n0 7 l\nS\nQ\n"},
    };
    for (const Row& row : rows) {
        ADP::Content::Operators operators;
        Line::CreateLEOps(row.from, row.end, row.style, row.stroke, row.interior, row.width, operators);
        EXPECT_TRUE(Testing::SameOps(Testing::OpsText(operators), row.ops))
            << static_cast<int>(row.style) << '\n'
            << Testing::OpsText(operators);
    }
    ADP::Content::Operators operators;
    for (const double width : {0.0, -1.0, NaN, Inf})
        EXPECT_EQ(FailureCode([&] {
                      Line::CreateLEOps({0, 0}, {1, 1}, Style::Circle, red, blue, width, operators);
                  }),
                  CodeOf(ERR_WRONG_PARAM))
            << width;
    EXPECT_EQ(FailureCode([&] {
                  Line::CreateLEOps({0, 0}, {1, 1}, static_cast<Style>(12), red, blue, 1, operators);
              }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(operators.empty());
    // A circle: S with a stroke colour alone, b with both colours.
    Line::CreateLEOps({0, 0}, {1, 1}, Style::Circle, red, none, 1, operators);
    Line::CreateLEOps({0, 0}, {1, 1}, Style::Circle, red, blue, 1, operators);
    const std::string circles = Testing::OpsText(operators);
    EXPECT_NE(circles.find(" c S Q q "), std::string::npos) << circles;
    EXPECT_NE(circles.find(" c b Q"), std::string::npos) << circles;
}

// Without a stream the line is drawn from its keys: colours, width (w 0
// kept, endings sized for 1), dash, the segment, then both endings.
TEST_F(LineTest, DrawingWithoutAppearance)
{
    const Core::Ptr core = CoreOfLines({
        "/Rect [0 0 10 10] /L [0 0 10 0] /C [1 0 0] /IC [0.5] /Border [0 0 0 [3 1]] /LE [/Square /None]",
        "/Rect [0 0 10 10] /L [0 0 10 0]",
    });
    EXPECT_TRUE(Testing::SameOps(Ops(*LineOf(core, 4)), "1 0 0 RG 0.5019607843 g 0 w [ 3 1 ] 0 d 0 0 m 10 0 l S "
                                                        "q -1 0 0 -1 3.5 3.5 cm 0 0 7 7 re b Q"))
        << Ops(*LineOf(core, 4));
    EXPECT_TRUE(Testing::SameOps(Ops(*LineOf(core, 5)), "0 0 m 10 0 l S"));
}

// Setters: refused values change nothing; the same endings keep the
// stream, new ones or new points drop it; a shared measure stays as the
// other annotation has it.
TEST_F(LineTest, SettersCheckFirstAndKeepWhatOthersShare)
{
    const std::string form = Testing::FormObject("0 0 m 10 10 l S", RectAltUS(0, 0, 10, 10));
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 8 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Line /Rect [0 0 10 10] /L [0 0 10 10] /LE [/Circle /None] "
               "/AP << /N 6 0 R >> /Measure 7 0 R /CO [1 2 3] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Line /Rect [0 0 10 10] /L [0 0 10 10] /Measure 7 0 R >>");
    pdf.Add(6, form);
    pdf.Add(7, "<< /Type /Measure /Subtype /GEO /Keep 42 >>");
    pdf.Add(8, "<< /Type /Annot /Subtype /Line /Rect [0 0 10 10] /L [0 0 10 10] /Measure << /Type /Measure "
               "/Subtype /RL /R (1 in = 1 in) /X [<< /U (in) /C 1 >>] >> >>");
    const Core::Ptr core = CoreOf(pdf);
    const Line::Ptr line = LineOf(core, 4);

    line->SetLineEnding(Style::Circle, Style::None);
    EXPECT_FALSE(line->FindActiveAppearanceStream().IsEmpty());
    EXPECT_EQ(FailureCode([&] { line->SetLineEnding(Style::Circle, static_cast<Style>(10)); }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(line->FindActiveAppearanceStream().IsEmpty());
    struct Refusal
    {
        const char* what;
        std::function<void()> call;
        std::string code;
    };
    const std::vector<Refusal> refusals = {
        {"extension below 0", [&] { line->SetLeaderLineExtensionLength(-1); }, CodeOf(ERR_WRONG_PARAM)},
        {"extension NaN", [&] { line->SetLeaderLineExtensionLength(NaN); }, CodeOf(ERR_WRONG_PARAM)},
        {"offset below 0", [&] { line->SetLeaderLineOffsetLength(-0.5); }, CodeOf(ERR_WRONG_PARAM)},
        {"length infinite", [&] { line->SetLeaderLineLength(Inf); }, CodeOf(ERR_WRONG_PARAM)},
        {"caption offset of three", [&] { line->SetCaptionOffset(5, false); }, CodeOf(ERR_INCONSISTENCY)},
        {"read offset of three", [&] { line->GetCaptionOffset(true); }, CodeOf(ERR_INCONSISTENCY)},
        {"position without name", [&] { line->SetCaptionPositioning(static_cast<Line::CaptionPositioning>(7)); },
         CodeOf(ERR_WRONG_PARAM)},
        {"intent", [&] { line->SetIntent(COS::NameConvert("PolygonCloud")); }, CodeOf(ERR_WRONG_PARAM)},
        {"empty measure", [&] { line->SetMeasure(COS::NameString()); }, CodeOf(ERR_OBJECT_NOT_FOUND)},
        {"NaN point", [&] { line->SetCoordinates(Line::SegmentUS(0, NaN, 1, 1)); }, CodeOf(ERR_WRONG_PARAM)},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(FailureCode(refusal.call), refusal.code) << refusal.what;
    EXPECT_FALSE(line->FindActiveAppearanceStream().IsEmpty());

    line->SetLeaderLineLength(-10);
    EXPECT_EQ(line->GetLeaderLineLength(), -10);
    line->SetIntent(COS::NameConvert("LineDimension"));
    line->SetMeasure(COS::NameConvert("RL"));
    EXPECT_EQ(COS::NameConvert(line->GetMeasure()), "RL");
    EXPECT_EQ(COS::NameConvert(LineOf(core, 5)->GetMeasure()), "GEO");
    LineOf(core, 5)->SetMeasure(COS::NameConvert("XY"));
    LineOf(core, 8)->SetMeasure(COS::NameConvert("GEO"));
    line->SetLineEnding(Style::Circle, Style::Slash);
    EXPECT_TRUE(line->FindActiveAppearanceStream().IsEmpty());

    const std::string path = SaveCopy(core, "setters.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& first = objects.at(COS::ObjID(4, 0));
    EXPECT_EQ(first.Get("/Measure"), nullptr);
    EXPECT_EQ(first.Get("/IT")->text, "/LineDimension");
    EXPECT_EQ(first.Get("/LL")->number, -10);
    // The shared measure is as it was; the other line has its own copy.
    EXPECT_EQ(objects.at(COS::ObjID(7, 0)).Get("/Subtype")->text, "/GEO");
    const COS::Testing::Json* own = objects.at(COS::ObjID(5, 0)).Get("/Measure");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->Get("/Subtype"), nullptr);
    EXPECT_EQ(own->Get("/Subtype")->text, "/XY");
    EXPECT_EQ(own->Get("/Keep")->number, 42);
    // A direct measure of another kind gives way to a new one: its scale
    // and formats went with its kind.
    const COS::Testing::Json* replaced = objects.at(COS::ObjID(8, 0)).Get("/Measure");
    ASSERT_NE(replaced, nullptr);
    ASSERT_NE(replaced->Get("/Subtype"), nullptr);
    EXPECT_EQ(replaced->Get("/Subtype")->text, "/GEO");
    EXPECT_EQ(replaced->Get("/R"), nullptr);
    EXPECT_EQ(replaced->Get("/X"), nullptr);
}

// A new line, changed and saved: qpdf finds it clean, its keys come in
// order with the defaults left out; a refused segment writes nothing.
TEST_F(LineTest, CreatedChangedAndSaved)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    for (const Line::SegmentUS& bad : {Line::SegmentUS(3, 3, 3, 3), Line::SegmentUS(0, 0, Inf, 1)}) {
        const ADP::Dictionary_AnnotationPtr refused = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] { Line(core, refused, PageOf(core), bad, L""); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_TRUE(refused->nm.empty());
        EXPECT_TRUE(refused->c.empty());
    }
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Line line(core, dict, PageOf(core), Line::SegmentUS(100, 50, 20, 10), L"ruler");
    EXPECT_EQ(line.Annotation::GetRect(), RectAltUS(20, 10, 100, 50));
    line.SetColor(Annotation::ColorRGB(0, 0, 255));
    line.SetOpacity(0.5);
    line.SetInteriorColor(Annotation::ColorRGB(128, 128, 128));
    line.SetLineEnding(Style::ClosedArrow, Style::None);
    line.SetCaptionOffset(5, false);
    line.SetRect(RectAltUS(13, 3, 107, 57));
    line.SetCoordinates(Line::SegmentUS(30, 20, 90, 40));

    const std::string path = SaveCopy(core, "line.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Line");
    EXPECT_EQ(saved.Get("/CA")->number, 0.5);
    EXPECT_EQ(saved.Get("/IC")->items.size(), 1u);
    EXPECT_NEAR(saved.Get("/IC")->items[0].number, 128.0 / 255, 1e-6);
    EXPECT_EQ(saved.Get("/LE")->items[0].text, "/ClosedArrow");
    EXPECT_EQ(saved.Get("/CO")->items[1].number, 5);
    EXPECT_EQ(saved.Get("/L")->items[0].number, 30);
    EXPECT_EQ(saved.Get("/Rect")->items[0].number, 20);
    for (const char* absent : {"/LL", "/LLE", "/LLO", "/Cap", "/CP", "/Measure", "/IT", "/AP"})
        EXPECT_EQ(saved.Get(absent), nullptr) << absent;

    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    // The keys as the file holds them: the line's own in their order.
    const std::string shown =
        COS::Testing::CommandOutput("mutool show '" + path + "' " + std::to_string(dict.GetObjID().number));
    std::size_t previous = 0;
    for (const char* key : {"/L ", "/LE ", "/IC ", "/CO "}) {
        const std::size_t at = shown.find(key);
        ASSERT_NE(at, std::string::npos) << key << shown;
        EXPECT_GT(at, previous) << key << shown;
        previous = at;
    }
}

// A line with endings drawn by poppler from our operators as its stream,
// and drawn by our renderer without one, come out alike; mutool traces the
// endings turned along the line.
TEST_F(LineTest, AppearanceAgreesWithPopplerAndMutool)
{
    if (!COS::Testing::HaveTool("pdftoppm") || !COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "pdftoppm or mutool is missing";
    const std::string keys = "/L [20 30 100 80] /LE [/ClosedArrow /Circle] /C [1 0 0] /IC [0 0 1] /Border [0 0 2]";
    std::string ops;
    RectAltUS shown;
    {
        const Core::Ptr core = CoreOfLines({"/Rect [20 30 100 80] " + keys});
        ADP::Content::Operators operators;
        LineOf(core, 4)->CreateDrawingOps(operators);
        ops = Testing::OpsText(operators);
        shown = LineOf(core, 4)->GetRect();
    }
    std::ostringstream rect;
    rect << "/Rect [" << shown.GetX0() << ' ' << shown.GetY0() << ' ' << shown.GetX1() << ' ' << shown.GetY1() << "] ";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 120 120] /Annots [4 0 R] >>");
    pdf.Add(4, "<< /Type /Annot /Subtype /Line " + rect.str() + keys + " /AP << /N 6 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Line " + rect.str() + keys + " >>");
    pdf.Add(6, Testing::FormObject(ops, shown));
    const Core::Ptr core = CoreOf(pdf, "drawn.pdf");

    const Testing::Picture theirs = Testing::Poppler(Path("drawn.pdf"), Path("poppler"));
    const Testing::Picture ours = Testing::Ours(*LineOf(core, 5), 120, 120);
    ASSERT_EQ(theirs.width, 120);
    EXPECT_GT(ours.NotWhite(), 300);
    EXPECT_LT(ours.DifferentFrom(theirs), ours.NotWhite() / 10);

    // The arrow at (20, 30) points away from (100, 80); the circle at
    // (100, 80) away from (20, 30). mutool adds the page's flip.
    const double angle = std::atan2(-50.0, -80.0);
    bool arrow = false, circle = false;
    for (const auto& m : Testing::TracedTransforms(Trace(Path("drawn.pdf")))) {
        if (std::fabs(m[0] - std::cos(angle)) < 1e-3 && std::fabs(m[1] + std::sin(angle)) < 1e-3)
            arrow = true;
        if (std::fabs(m[0] + std::cos(angle)) < 1e-3 && std::fabs(m[1] - std::sin(angle)) < 1e-3)
            circle = true;
    }
    EXPECT_TRUE(arrow);
    EXPECT_TRUE(circle);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
