/*
 * Tests polygon and polyline annotations: rectangle margins, creation from vertices, setters and
 * their refusals, drawing without an appearance stream, and saving. The fixture turns rows of
 * dictionary keys into annotations on one page, and KindOf wraps one of them by object number.
 * Results are checked through the getters, as operator text, as rendered pixels, or in the objects
 * qpdf reads from a saved copy. Checks that need pdftoppm or mutool are skipped where those tools
 * are missing.
 */
#include "Folvex/DAL/Annotations/Polygon.h"

#include <limits>

#include "Folvex/DAL/Annotations/LineTesting.h"
#include "Folvex/DAL/Annotations/PolyLine.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef PolygonOrPolyLine::LineEndingStyle Style;

// Ordered comparisons with NaN are false, so it shows that a check does not merely ask whether a
// value is too small or too large.
const double NaN = std::numeric_limits<double>::quiet_NaN();

class PolygonTest : public Testing::AnnotationsTest
{
protected:
    // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value. A mismatch is reported with the object number and a null pointer is returned.
    template <class Kind>
    static boost::shared_ptr<Kind> KindOf(const Core::Ptr& core, COS::ObjNo number)
    {
        const boost::shared_ptr<Kind> found = boost::dynamic_pointer_cast<Kind>(Annot(core, number));
        EXPECT_TRUE(found) << number;
        return found;
    }
    // A core whose page lists one annotation per row of keys, from object 4
    // on, and the extra objects after them.
    Core::Ptr CoreOfAnnots(const std::vector<std::string>& keys, const std::vector<std::string>& extra = {})
    {
        // Row i becomes object 4 + i and the extras continue from there, so references inside the
        // keys depend on the number of rows: with four rows the first extra is object 8.
        return CoreListing(
            keys.size(), [&](std::size_t i) { return "<< /Type /Annot " + keys[i] + " >>"; }, extra);
    }
    static std::string Ops(const PolygonOrPolyLine& annotation)
    {
        ADP::Content::Operators operators;
        annotation.CreateDrawingOps(operators);
        return Testing::OpsText(operators);
    }
};

// The margin is the larger of the ending room and the cloud; it comes off
// on the way in, and an axis too small for it keeps its centre.
TEST_F(PolygonTest, RectangleKeepsTheLargerMargin)
{
    struct Row
    {
        std::string keys;
        RectAltUS shown;
    };
    // Without /Border the width is 1, so the first row grows by 7 x 2 = 14. In the second the
    // ending's 7 beats the cloud's 3.5. The third has a plain border effect, whose intensity adds
    // no room. The fourth has width 0, which counts as 1 for its ending, so it grows by 7.
    const std::vector<Row> rows = {
        {"/Subtype /Polygon /Rect [0 0 100 50] /BE << /S /C /I 2 >>", RectAltUS(-14, -14, 114, 64)},
        {"/Subtype /Polygon /Rect [0 0 100 50] /BE << /S /C /I 0.5 >> /LE [/Square /None]",
         RectAltUS(-7, -7, 107, 57)},
        {"/Subtype /PolyLine /Rect [0 0 10 10] /BE << /S /S /I 2 >>", RectAltUS(0, 0, 10, 10)},
        {"/Subtype /PolyLine /Rect [0 0 10 10] /LE [/None /Slash] /Border [0 0 0]", RectAltUS(-7, -7, 17, 17)},
    };
    std::vector<std::string> keys;
    for (const Row& row : rows)
        keys.push_back(row.keys);
    const Core::Ptr core = CoreOfAnnots(keys);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Annotation::Ptr annotation = Annot(core, static_cast<COS::ObjNo>(4 + i));
        ASSERT_TRUE(boost::dynamic_pointer_cast<PolygonOrPolyLine>(annotation)) << rows[i].keys;
        EXPECT_EQ(annotation->GetRect(), rows[i].shown) << rows[i].keys;
        const RectAltUS stored = annotation->Annotation::GetRect();
        // Setting the rectangle that was just shown must give back the stored one exactly, which
        // proves that growing and shrinking undo each other.
        annotation->SetRect(rows[i].shown);
        EXPECT_EQ(annotation->Annotation::GetRect(), stored) << rows[i].keys;
    }
    const Annotation::Ptr flat = Annot(core, 5);
    // Object 5 is the second row, with a margin of 7. The width of 100 shrinks to 7..93, but the
    // height of 10 is less than twice the margin, so both edges meet at 5.
    flat->SetRect(RectAltUS(0, 0, 100, 10));
    EXPECT_EQ(flat->Annotation::GetRect(), RectAltUS(7, 5, 93, 5));
    EXPECT_EQ(FailureCode([&] { flat->SetRect(RectAltUS(NaN, 0, 1, 1)); }), CodeOf(ERR_WRONG_PARAM));
    // Object 6 is a polyline, so wrapping it as a polygon must fail on its subtype.
    EXPECT_EQ(FailureCode([&] { Polygon(Handle<ADP::Dictionary_Annotation>(core, 6), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
}

// New ones take the box of their vertices (checked before anything is
// written); page scaling carries the vertices with the rectangle.
TEST_F(PolygonTest, CreatedFromVerticesAndScaled)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    // One list has no vertices and the other has a valid point before the bad one, so a check of
    // the first point alone would not pass.
    for (const std::vector<PointUS>& bad : {std::vector<PointUS>(), std::vector<PointUS>{{0, 0}, {NaN, 1}}}) {
        const ADP::Dictionary_AnnotationPtr refused = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] { PolyLine(core, refused, PageOf(core), bad, L""); }), CodeOf(ERR_WRONG_PARAM));
        // The name entry still being unset is the sign that the refused constructor wrote nothing.
        EXPECT_TRUE(refused->nm.empty());
    }
    // One vertex is enough to create a polygon, and its box has no width or height.
    Polygon one(core, ListedFresh(core), PageOf(core), std::vector<PointUS>{{3, 4}}, L"");
    EXPECT_EQ(one.Annotation::GetRect(), RectAltUS(3, 4, 3, 4));
    PolyLine three(core, ListedFresh(core), PageOf(core), std::vector<PointUS>{{10, 20}, {30, 5}, {25, 40}}, L"");
    EXPECT_EQ(three.Annotation::GetRect(), RectAltUS(10, 5, 30, 40));
    // There are no endings and no cloud, so the margin is 0 and the old rectangle is the stored
    // box. Width goes from 20 to 40 and height from 35 to 70, which doubles distances from the
    // lower left corner: (25, 40) becomes (20 + 15 x 2, 10 + 35 x 2) = (50, 80).
    three.SetRect(RectAltUS(20, 10, 60, 80));
    EXPECT_EQ(three.GetPoints(), (std::vector<PointUS>{{20, 40}, {60, 10}, {50, 80}}));
    // A point moves with the rectangle's centre.
    one.SetRect(RectAltUS(10, 10, 10, 10));
    EXPECT_EQ(one.GetPoints(), std::vector<PointUS>{PointUS(10, 10)});
}

// Setters check first: values without a name, intents of the other kind
// and cloud paths nothing can draw are refused and leave the stream; the
// same endings keep it; a shared border effect stays as the other has it.
TEST_F(PolygonTest, SettersAndCloudPath)
{
    // The stream mixes operators on purpose. The expected path holds the m and the first c; the l
    // between them and the c after the h do not appear in it.
    const std::string cloud = Testing::FormObject("1 2 m 3 4 l 5 6 7 8 9 10 c h 11 12 13 14 15 16 c S",
                                                  RectAltUS(0, 0, 20, 20));
    // The annotations are objects 4 to 7 and the extras 8 to 10: two appearance streams, then one
    // border effect that objects 4 and 7 share.
    const Core::Ptr core = CoreOfAnnots(
        {"/Subtype /Polygon /Rect [0 0 20 20] /AP << /N 8 0 R >> /BE 10 0 R /LE [/Circle /None]",
         "/Subtype /Polygon /Rect [0 0 20 20] /AP << /N 9 0 R >>", "/Subtype /Polygon /Rect [0 0 20 20]",
         "/Subtype /PolyLine /Rect [0 0 20 20] /BE 10 0 R"},
        {cloud, Testing::FormObject("0 0 20 20 re f", RectAltUS(0, 0, 20, 20)), "<< /S /C /I 1 >>"});
    const Polygon::Ptr polygon = KindOf<Polygon>(core, 4);
    const PolyLine::Ptr polyline = KindOf<PolyLine>(core, 7);
    EXPECT_EQ(polygon->GetCloudPath(),
              (std::vector<Polygon::ArrayOfDoubles>{{1, 2}, {5, 6, 7, 8, 9, 10}}));
    // A stream without m or c operators gives an empty path, while an annotation with no stream at
    // all, as object 6 below, is an error.
    EXPECT_TRUE(KindOf<Polygon>(core, 5)->GetCloudPath().empty());
    EXPECT_EQ(FailureCode([&] { KindOf<Polygon>(core, 6)->GetCloudPath(); }), CodeOf(ERR_OBJECT_NOT_FOUND));

    // The calls are stored as functions so that each runs inside FailureCode, and what names the
    // failing row in the test output.
    struct Refusal
    {
        const char* what;
        std::function<void()> call;
        std::string code;
    };
    // The intensities sit just outside the range from 0 to 2. The nameless line ending is paired
    // with a valid start, so it shows that the end style is checked too. Each intent is one that
    // belongs to the other kind.
    const std::vector<Refusal> refusals = {
        {"cloud path", [&] { polygon->SetCloudPath({{1, 2}}); }, CodeOf(ERR_NOT_IMPLEMENTED)},
        {"effect without name", [&] { polygon->SetBorderEffect(static_cast<Polygon::BorderEffect>(5)); },
         CodeOf(ERR_WRONG_PARAM)},
        {"intensity above 2", [&] { polygon->SetBorderEffectIntensity(2.0001); }, CodeOf(ERR_WRONG_PARAM)},
        {"intensity below 0", [&] { polygon->SetBorderEffectIntensity(-0.1); }, CodeOf(ERR_WRONG_PARAM)},
        {"intensity NaN", [&] { polygon->SetBorderEffectIntensity(NaN); }, CodeOf(ERR_WRONG_PARAM)},
        {"style without name", [&] { polygon->SetLineEnding(Style::None, static_cast<Style>(-1)); },
         CodeOf(ERR_WRONG_PARAM)},
        {"polyline intent", [&] { polygon->SetIntent(COS::NameConvert("PolyLineDimension")); },
         CodeOf(ERR_WRONG_PARAM)},
        {"polygon intent", [&] { polyline->SetIntent(COS::NameConvert("PolygonCloud")); },
         CodeOf(ERR_WRONG_PARAM)},
        {"NaN vertex", [&] { polygon->SetPoints({{NaN, 0}}); }, CodeOf(ERR_WRONG_PARAM)},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(FailureCode(refusal.call), refusal.code) << refusal.what;
    // These are the endings object 4 already has, so its stream must survive. The path still
    // having two entries also shows that none of the refused calls above removed the stream.
    polygon->SetLineEnding(Style::Circle, Style::None);
    EXPECT_EQ(polygon->GetCloudPath().size(), 2u);

    polygon->SetIntent(COS::NameConvert("PolygonCloud"));
    polyline->SetIntent(COS::NameString());
    // The upper limit itself is accepted. The polyline must still read 1, since the polygon
    // changes a copy of the shared effect.
    polygon->SetBorderEffectIntensity(2);
    EXPECT_EQ(polygon->GetBorderEffectIntensity(), 2);
    EXPECT_EQ(polyline->GetBorderEffectIntensity(), 1);
    // An empty list is valid here and removes the stream, so the cloud path is now missing in the
    // same way as on object 6.
    polygon->SetPoints({});
    EXPECT_EQ(FailureCode([&] { polygon->GetCloudPath(); }), CodeOf(ERR_OBJECT_NOT_FOUND));

    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "setters.pdf"));
    // The saved file must show the same separation: the shared object keeps intensity 1 and the
    // polygon has an effect of its own with 2.
    EXPECT_EQ(objects.at(COS::ObjID(10, 0)).Get("/I")->number, 1);
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/BE")->Get("/I")->number, 2);
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/IT")->text, "/PolygonCloud");
}

// Without a stream: the path through the vertices, closed (s) for a
// polygon, and filled as well (b) when it has an interior colour, open (S)
// for a polyline, with the endings at the first and the
// last vertex turned away from their neighbours.
TEST_F(PolygonTest, DrawingWithoutAppearance)
{
    // Both kinds get the same vertices, endings and colour, so the expected texts differ only in
    // the fill colour and the painting operators.
    const std::string keys = "/Rect [0 0 10 10] /Vertices [0 0 10 0 10 10] /LE [/OpenArrow /ClosedArrow] /C [0 0 1]";
    const Core::Ptr core = CoreOfAnnots({"/Subtype /PolyLine " + keys, "/Subtype /Polygon " + keys + " /IC [1 0 0]",
                                         "/Subtype /Polygon /Rect [0 0 10 10] /Vertices [5 5] /Border [0 0 2]"});
    // Each matrix puts the arrow's tip, at (3.5, 3.5) in its own space, on a vertex: the first
    // turns it by 180 degrees onto (0, 0), the second by 90 degrees onto (10, 10). The text stops
    // before the last painting operator because that depends on the interior colour.
    const std::string arrows = "q -1 0 0 -1 3.5 3.5 cm -3.5 0 m 3.5 3.5 l -3.5 7 l S Q "
                               "q 0 1 -1 0 13.5 6.5 cm -3.5 0 m 3.5 3.5 l -3.5 7 l -3.5 0 l ";
    EXPECT_TRUE(Testing::SameOps(Ops(*KindOf<PolyLine>(core, 4)), "0 0 1 RG 0 0 m 10 0 l 10 10 l S " + arrows + "S Q"))
        << Ops(*KindOf<PolyLine>(core, 4));
    // The interior colour turns the closing operator into b for the path and for the closed arrow,
    // while the open arrow is still only stroked.
    EXPECT_TRUE(Testing::SameOps(Ops(*KindOf<Polygon>(core, 5)),
                                 "0 0 1 RG 1 0 0 rg 0 0 m 10 0 l 10 10 l b " + arrows + "b Q"))
        << Ops(*KindOf<Polygon>(core, 5));
    // A single vertex leaves just the border width, with no path or endings, and so the rendered
    // page below stays white.
    EXPECT_TRUE(Testing::SameOps(Ops(*KindOf<Polygon>(core, 6)), "2 w"));
    const Testing::Picture drawn = Testing::Ours(*KindOf<Polygon>(core, 6), 20, 20);
    EXPECT_EQ(drawn.NotWhite(), 0);
}

// A polygon without a stream, with an interior colour and an opacity, is
// filled with its interior colour and drawn at its opacity, stroke and
// fill alike, as pdftoppm and mutool draw it.
TEST_F(PolygonTest, DrawnWithoutAppearanceAsOtherReadersDrawIt)
{
    // Checked before any work, as the test compares all three renderers and means little with one
    // of them missing.
    if (!COS::Testing::HaveTool("pdftoppm") || !COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "pdftoppm or mutool is missing";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 120 120] /Annots [4 0 R] >>");
    // The path lies 10 units inside /Rect, which leaves a strip where filling the rectangle
    // instead of the path would show.
    pdf.Add(4, "<< /Type /Annot /Subtype /Polygon /Rect [10 10 110 110] /Vertices [20 20 100 20 100 100 20 100] "
               "/C [0 0 1] /IC [0 1 0] /CA 0.5 /Border [0 0 1] >>");
    // The document is given a file name because the two external tools read it from disk.
    const Core::Ptr core = CoreOf(pdf, "polygon.pdf");
    const Testing::Picture ours = Testing::Ours(*KindOf<Polygon>(core, 4), 120, 120);
    const Testing::Picture poppler = Testing::Poppler(Path("polygon.pdf"), Path("poppler"));
    const Testing::Picture mupdf = Testing::MuPDF(Path("polygon.pdf"), Path("mupdf"));
    // At 120 pixels for a page 120 units wide, one pixel is one unit, so page coordinates can be
    // used directly below.
    ASSERT_EQ(poppler.width, 120);
    ASSERT_EQ(mupdf.width, 120);
    const auto at = [](const Testing::Picture& picture, int x, int y) {
        // Picture rows run from the top and page coordinates from the bottom, so y is flipped: y =
        // 5 in a height of 120 is row 114. Each pixel takes three values.
        const std::size_t p = (std::size_t(picture.height - 1 - y) * picture.width + x) * 3;
        return std::vector<int>{picture.rgb[p], picture.rgb[p + 1], picture.rgb[p + 2]};
    };
    // Green at half opacity over white everywhere inside, the border bluer
    // than the inside (the two renderers differ in how they antialias its
    // thin line), white outside.
    for (const Testing::Picture* picture : {&ours, &poppler, &mupdf}) {
        // Sampling from 23 to 97 stays clear of the outline at 20 and 100, so antialiased border
        // pixels cannot disturb the tight tolerance. Green (0, 255, 0) at half opacity over white
        // gives about (128, 255, 128).
        for (int y = 23; y <= 97; y += 2)
            for (int x = 23; x <= 97; x += 2) {
                const std::vector<int> inside = at(*picture, x, y);
                ASSERT_NEAR(inside[0], 128, 4) << x << " " << y;
                ASSERT_NEAR(inside[1], 255, 4) << x << " " << y;
                ASSERT_NEAR(inside[2], 128, 4) << x << " " << y;
            }
        // The middle of the bottom edge. Blue must rise clearly above the 128 of the inside, and
        // green must drop below its 255.
        const std::vector<int> border = at(*picture, 60, 20);
        EXPECT_GT(border[2], 128 + 30);
        EXPECT_LT(border[1], 240);
        EXPECT_EQ(at(*picture, 5, 5), std::vector<int>({255, 255, 255}));
        // This point is inside /Rect but outside the path, so white here shows that the fill
        // follows the vertices.
        EXPECT_EQ(at(*picture, 60, 10), std::vector<int>({255, 255, 255}));
    }
}

// New ones, changed and saved: clean for qpdf, keys in order, defaults
// left out.
TEST_F(PolygonTest, CreatedChangedAndSaved)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr first = ListedFresh(core);
    const ADP::Dictionary_AnnotationPtr second = ListedFresh(core);
    Polygon polygon(core, first, PageOf(core), std::vector<PointUS>{{10, 10}, {90, 20}, {50, 80}}, L"shape");
    PolyLine polyline(core, second, PageOf(core), RectAltUS(0, 0, 50, 50), L"");
    polygon.SetColor(Annotation::ColorRGB(0, 128, 0));
    polygon.SetOpacity(0.25);
    polygon.SetInteriorColor(Annotation::ColorRGB(255, 255, 0));
    // The effect and its intensity are set before the rectangle because SetRect takes off the
    // margin that holds at that moment.
    polygon.SetBorderEffect(Polygon::BorderEffect::Cloudy);
    polygon.SetBorderEffectIntensity(1);
    polygon.SetRect(RectAltUS(0, 0, 120, 100));
    polyline.SetPoints({{5, 5}, {45, 45}});
    polyline.SetLineEnding(Style::None, Style::RClosedArrow);
    // Setting None still writes a /BE, which lets the saved file show below that the default style
    // is left out of it.
    polyline.SetBorderEffect(Polygon::BorderEffect::None);

    const std::string path = SaveCopy(core, "polygons.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(first.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Polygon");
    EXPECT_EQ(saved.Get("/CA")->number, 0.25);
    // Three vertices are saved as six numbers, x and y in turn.
    EXPECT_EQ(saved.Get("/Vertices")->items.size(), 6u);
    EXPECT_EQ(saved.Get("/BE")->Get("/S")->text, "/C");
    // The right edge: the 120 that was set less the cloud margin of 7 x 1 x 1 = 113.
    EXPECT_EQ(saved.Get("/Rect")->items[2].number, 113);
    for (const char* absent : {"/LE", "/IT", "/AP", "/Measure"})
        EXPECT_EQ(saved.Get(absent), nullptr) << absent;
    const COS::Testing::Json& line = objects.at(COS::ObjID(second.GetObjID().number, 0));
    EXPECT_EQ(line.Get("/LE")->items[1].text, "/RClosedArrow");
    EXPECT_EQ(line.Get("/BE")->Get("/S"), nullptr);
    EXPECT_EQ(line.Get("/IC"), nullptr);

    // The checks above have already run by now; the order of the keys is the one part that needs
    // this tool.
    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    // The printed text keeps the order in which the keys were written, which looking them up by
    // name in qpdf's objects cannot show.
    const std::string shown =
        COS::Testing::CommandOutput("mutool show '" + path + "' " + std::to_string(first.GetObjID().number));
    std::size_t previous = 0;
    // The space after each key keeps the search from matching a longer name that starts the same
    // way. Each key must be found further on than the one before it.
    for (const char* key : {"/Vertices ", "/IC ", "/BE "}) {
        const std::size_t at = shown.find(key);
        ASSERT_NE(at, std::string::npos) << key << shown;
        EXPECT_GT(at, previous) << key << shown;
        previous = at;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
