/*
 * Checks how text-markup annotations keep their quadrilaterals and how Underline, Squiggly and
 * StrikeOut colour, fade and draw their stroked path. A test builds a small PDF, opens it as a
 * core, and makes annotations there or loads them by object number. Results are read back through
 * the annotation's getters, from the typed dictionary, or from a saved copy that qpdf, mutool and
 * poppler examine. What concerns all the stroked kinds runs in a loop over one table, whose order
 * the tests' own arrays and object numbers follow. Checks that need an external tool are skipped
 * when it is missing.
 */
#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "Folvex/DAL/Annotations/LineTesting.h"
#include "Folvex/DAL/Annotations/NewAnnotation.h"
#include "Folvex/DAL/Annotations/Squiggly.h"
#include "Folvex/DAL/Annotations/StrikeOut.h"
#include "Folvex/DAL/Annotations/TextMarkupTesting.h"
#include "Folvex/DAL/Annotations/Underline.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef Annotation::ColorRGB RGB;

// Fixture that lets one loop create any of the stroked kinds and read rectangles and number arrays
// back as plain vectors, so that a single EXPECT_EQ compares values, order and length together.
class TextMarkupAnnotationTest : public Testing::TextMarkupTest
{
protected:
    // Hides the concrete class behind the common base pointer; a test needing a member of the kind
    // itself has to cast back.
    typedef std::function<TextMarkupAnnotation::Ptr(const Core::Ptr&, const QuadPointsUS&)> Maker;

    // Inside this template Kind names the annotation class, not the struct declared further down.
    // The lambda captures nothing, so the returned Maker can outlive the call; it passes no font
    // extents and an empty name.
    template <class Kind>
    static Maker MakerOf()
    {
        return [](const Core::Ptr& core, const QuadPointsUS& quads) -> TextMarkupAnnotation::Ptr {
            return AddNewAnnotation<Kind>(core, PageOf(core), quads, TextMarkupAnnotation::FontExtents(),
                                          std::wstring());
        };
    }

    // The three stroked kinds: subtype name, maker, the colour of a new one.
    struct Kind
    {
        const char* subtype;
        Maker make;
        RGB initial;
    };
    // The order matters: tests index parallel colour arrays by position and derive object numbers
    // from it (4 + i, 7 + i). A new kind goes at the end, and those arrays and page lists have to
    // grow with it.
    static std::vector<Kind> Kinds()
    {
        return {{"Underline", MakerOf<Underline>(), RGB(0, 0, 255)},
                {"Squiggly", MakerOf<Squiggly>(), RGB(255, 0, 0)},
                {"StrikeOut", MakerOf<StrikeOut>(), RGB(0, 0, 0)}};
    }

    static std::vector<double> Numbers(const COS::Testing::Json& array)
    {
        std::vector<double> numbers;
        for (const auto& item : array.items)
            numbers.push_back(item.number);
        return numbers;
    }
    // Walks the whole list and keeps the final entry, so it finds a new annotation as long as that
    // one is listed last. A page without annotations gives an empty handle.
    static ADP::Dictionary_AnnotationPtr LastAnnot(const Core::Ptr& core)
    {
        ADP::Dictionary_AnnotationPtr last;
        for (const auto& item : *PageOf(core)->annotations)
            last = item.second;
        return last;
    }
    // Loads the dictionary again at each call, so a test sees the rectangle as it stands after a
    // change; the order is x0, y0, x1, y1.
    static std::vector<double> RectOf(const ADP::Dictionary_AnnotationPtr& dict)
    {
        const RectAltUS rect = LoadTyped(dict).rect;
        return {rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()};
    }
};

// Quadrilaterals are stored top edge first and come back in the callers'
// order; the rectangle is their bounding box, empty for coincident points.
TEST_F(TextMarkupAnnotationTest, QuadrilateralsStoredInFileOrderAndBoxed)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const QuadPointsUS one = Box(0, 0, 10, 5);
    QuadPointsUS two = one;
    // The second box lies apart from the first, so the expected rectangle has to span both: 0..10
    // by 0..5 joined with 20..30 by 10..20 gives 0 0 30 20.
    two.push_back(Box(20, 10, 30, 20)[0]);
    const QuadPointsUS point = {{{PointUS(7, 7), PointUS(7, 7), PointUS(7, 7), PointUS(7, 7)}}};
    const struct
    {
        QuadPointsUS quads;
        std::vector<double> rect;
    } cases[] = {{one, {0, 0, 10, 5}}, {two, {0, 0, 30, 20}}, {point, {7, 7, 7, 7}}};
    for (const auto& c : cases) {
        const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
        TextMarkupAnnotation markup(core, dict, PageOf(core), Annotation::Type::Underline, c.quads, 0.5, L"");
        EXPECT_EQ(markup.GetQuadPoints(), c.quads);
        EXPECT_EQ(RectOf(dict), c.rect);
    }
    const std::string path = SaveCopy(core, "quads.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const std::vector<COS::ObjNo> annots = AnnotsOf(core);
    // One annotation per case, in the order of the cases, so annots[0] below is the single box.
    // Nothing else may be added to the page before this point.
    ASSERT_EQ(annots.size(), 3u);
    // Box(0, 0, 10, 5) hands over (0,0) (10,0) (10,5) (0,5); the file has the top edge first,
    // (0,5) (10,5), then the bottom edge, (0,0) (10,0).
    EXPECT_EQ(Numbers(*objects.at(COS::ObjID(annots[0], 0)).Get("/QuadPoints")),
              std::vector<double>({0, 5, 10, 5, 0, 0, 10, 0}));

    // Refused before anything is written: no quadrilaterals, a point that
    // is not a number, an opacity outside 0..1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The two arrays are read in step. The last pair joins valid quadrilaterals with opacity 1.5,
    // so there the opacity alone can cause the refusal.
    const QuadPointsUS refused[] = {QuadPointsUS(), Box(0, 0, nan, 1), one};
    const double opacities[] = {0.5, 0.5, 1.5};
    for (std::size_t i = 0; i < 3; ++i) {
        const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] {
                      TextMarkupAnnotation(core, dict, PageOf(core), Annotation::Type::Squiggly, refused[i],
                                           opacities[i], L"");
                  }),
                  CodeOf(ERR_WRONG_PARAM))
            << i;
    }
}

// Replacing the quadrilaterals: the same list changes nothing; new ones
// drop the appearance and keep the rectangle only while they lie inside
// it; refused lists and annotations without quadrilaterals change nothing.
TEST_F(TextMarkupAnnotationTest, SetQuadPoints)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /StrikeOut /Rect [0 0 50 50] /M (D:20200101000000Z) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] >>");
    const Core::Ptr core = CoreOf(pdf);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Against the original 100 100 200 120: the same box, one wholly inside, and one reaching past
    // the right and top edges. The last replaces the rectangle with its own bounds, 150 110 250
    // 130, not with the union of old and new.
    const struct
    {
        QuadPointsUS quads;
        std::vector<double> rect; // empty: unchanged
        bool changed;
    } cases[] = {{Box(100, 100, 200, 120), {}, false},
                 {Box(110, 105, 150, 115), {}, true},
                 {Box(150, 110, 250, 130), {150, 110, 250, 130}, true}};
    for (const auto& c : cases) {
        const Underline::Ptr underline = AddNewAnnotation<Underline>(core, PageOf(core), Box(100, 100, 200, 120),
                                                                     Underline::FontExtents(), std::wstring());
        const ADP::Dictionary_AnnotationPtr dict = LastAnnot(core);
        // Has to come before the direct write to the dictionary on the next line.
        dict.PrepareChange();
        dict->mDate = ADP::DatePtr(); // no date now: a change stamps one
        underline->SetQuadPoints(c.quads);
        EXPECT_EQ(underline->GetQuadPoints(), c.quads);
        EXPECT_EQ(LoadTyped(dict).ap.IsEmpty(), c.changed);
        EXPECT_EQ(RectOf(dict), c.rect.empty() ? std::vector<double>({100, 100, 200, 120}) : c.rect);
        Date date;
        std::wstring text;
        // An empty failure code means the date could be read. As /M was just removed, that happens
        // only if SetQuadPoints stamped a new one.
        EXPECT_EQ(FailureCode([&] { underline->GetModificationDate(date, text); }).empty(), c.changed);
        // Tried after the change, so the check below shows that a refused list leaves the
        // quadrilaterals last accepted in place.
        for (const QuadPointsUS& refused : {QuadPointsUS(), Box(0, 0, 1, nan)})
            EXPECT_EQ(FailureCode([&] { underline->SetQuadPoints(refused); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(underline->GetQuadPoints(), c.quads);
    }
    // Object 4 is a StrikeOut without /QuadPoints: it loads as its kind, and both reading and
    // replacing the quadrilaterals fail.
    const Annotation::Ptr bare = Annot(core, 4);
    TextMarkupAnnotation& markup = dynamic_cast<TextMarkupAnnotation&>(*bare);
    EXPECT_EQ(FailureCode([&] { markup.GetQuadPoints(); }), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(FailureCode([&] { markup.SetQuadPoints(Box(1, 1, 2, 2)); }), CodeOf(ERR_PDF_STRUCTURE));
    // Still the rectangle the file was built with, not the 1 1 2 2 box of the refused call.
    EXPECT_EQ(RectOf(Handle<ADP::Dictionary_Annotation>(core, 4)), std::vector<double>({0, 0, 50, 50}));
    // Object 5 is a Square, a subtype the loading constructor turns down.
    EXPECT_EQ(FailureCode([&] {
                  TextMarkupAnnotation(Handle<ADP::Dictionary_Annotation>(core, 5), PageOf(core), core);
              }),
              CodeOf(ERR_WRONG_PARAM));
}

// Each stroked kind created, recoloured and made half transparent, then
// saved: qpdf finds the file clean and the keys as written (defaults left
// out), mutool strokes each path in its new colour at alpha 0.5, and
// poppler draws it there.
TEST_F(TextMarkupAnnotationTest, StrokedKindsCreatedRecolouredAndTranslucent)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    // Each colour differs from the initial one of the kind at the same index (blue to red, red to
    // blue, black to green). Setting an equal colour changes nothing, so a match would leave the
    // recolouring untested.
    const RGB colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};
    const std::vector<Kind> kinds = Kinds();
    std::vector<COS::ObjNo> numbers;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Baselines 600, 500 and 400 with boxes 20 high: the marks stay apart, and each can be
        // looked for in its own strip of the picture.
        const double y = 600 - 100.0 * i;
        const TextMarkupAnnotation::Ptr made = kinds[i].make(core, Box(100, y, 300, y + 20));
        EXPECT_EQ(made->GetColor(), kinds[i].initial) << kinds[i].subtype;
        EXPECT_EQ(made->GetOpacity(), 0.8) << kinds[i].subtype;
        made->SetColor(colours[i]);
        made->SetOpacity(0.5);
        EXPECT_EQ(made->GetColor(), colours[i]) << kinds[i].subtype;
        numbers.push_back(LastAnnot(core).GetObjID().number);
    }

    const std::string path = SaveCopy(core, "stroked.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].subtype);
        const COS::Testing::Json& saved = objects.at(COS::ObjID(numbers[i], 0));
        EXPECT_EQ(saved.Get("/Subtype")->text, std::string("/") + kinds[i].subtype);
        EXPECT_EQ(saved.Get("/CA")->number, 0.5);
        // Components on a 0..1 scale, as /C and the RG operator hold them; the choice of operator
        // further down compares them with 1.
        const std::vector<double> c = colours[i].ToArray();
        EXPECT_EQ(Numbers(*saved.Get("/C")), c);
        EXPECT_EQ(Numbers(*saved.Get("/QuadPoints")).size(), 8u);
        for (const char* absent : {"/Popup", "/IRT", "/RC"})
            EXPECT_EQ(saved.Get(absent), nullptr) << absent;
        // /N is an indirect reference, object number first; stoul stops at the space after it.
        const COS::ObjNo form = static_cast<COS::ObjNo>(std::stoul(saved.Get("/AP")->Get("/N")->text));
        const std::string content = Content(path, form);
        // rfind from position 0 tests for a prefix: the graphics state carrying the opacity has to
        // be set before anything is drawn.
        EXPECT_EQ(content.rfind("/GS0 gs ", 0), 0u) << content;
        EXPECT_NE(content.find(c[0] == 1 ? "1 0 0 RG" : c[1] == 1 ? "0 1 0 RG" : "0 0 1 RG"), std::string::npos)
            << content;
        const COS::Testing::Json* dictionary = objects.at(COS::ObjID(form, 0)).Get("stream")->Get("dict");
        const COS::Testing::Json* state = dictionary->Get("/Resources")->Get("/ExtGState")->Get("/GS0");
        EXPECT_EQ(state->Get("/CA")->number, 0.5);
        EXPECT_EQ(state->Get("/ca")->number, 0.5);
        if (COS::Testing::HaveTool("mutool"))
            ExpectNewMarkupKeys(path, numbers[i]);
    }
    // The checks of keys and content above have already run by now, so a missing tool skips just
    // the rendering part.
    if (!COS::Testing::HaveTool("mutool") || !COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "mutool or pdftoppm is missing";
    const std::string trace = Trace(path);
    for (const char* colour : {"color=\"1 0 0\" alpha=\".5\"", "color=\"0 0 1\" alpha=\".5\"",
                               "color=\"0 1 0\" alpha=\".5\""}) {
        const std::size_t at = trace.find(colour);
        ASSERT_NE(at, std::string::npos) << colour << "\n" << trace;
        // The nearest '<' before the colour has to open a stroke_path element. This ties the
        // colour to that element, so the same colour on a fill would not pass.
        EXPECT_EQ(trace.rfind("<stroke_path", at), trace.rfind('<', at)) << colour;
    }
    const Testing::Picture picture = Testing::Poppler(path, Path("stroked"));
    // At 612 pixels across, one pixel is one user-space unit; the rows and columns computed below
    // depend on that.
    ASSERT_EQ(picture.width, 612);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Half of the colour over white: its own channel stays 255, the
        // others fall to about 128.
        const int top = 792 - int(600 - 100.0 * i) - 22, channel = i == 0 ? 0 : i == 1 ? 2 : 1;
        long tinted = 0;
        // Picture rows count from the top, PDF units from the bottom. For i = 0 the box 600..620
        // covers rows 172 to 192 and top is 170, so the 24 rows scanned leave a small margin on
        // both sides.
        for (int y = top; y < top + 24; ++y)
            for (int x = 100; x < 300; ++x) {
                const unsigned char* p = &picture.rgb[(std::size_t(y) * picture.width + x) * 3];
                // The remainder wraps to the other two channels: for blue, channel 2, they are 0
                // and 1. White paper fails because those two are 255 there.
                if (p[channel] > 240 && p[(channel + 1) % 3] < 180 && p[(channel + 2) % 3] < 180)
                    ++tinted;
            }
        EXPECT_GT(tinted, 150) << kinds[i].subtype;
    }
}

// The rewriters of the stroked kinds take a handle the caller keeps as it
// is, as well as one they may point at a copy.
TEST_F(TextMarkupAnnotationTest, RewritersTakeAKeptHandle)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    // Generic because UpdateAppStm is called on the concrete class. The handle is const, so the
    // call cannot point it at a copy; the colour is tried only once the opacity rewrite has
    // succeeded.
    const auto rewrite = [](auto& kind, const ADP::Stream_XObject_FormPtr& kept) {
        return kind.UpdateAppStm(kept, 0.25) && kind.UpdateAppStm(kept, Annotation::ColorRGB(0, 128, 0));
    };
    for (const Kind& kind : Kinds()) {
        const TextMarkupAnnotation::Ptr made = kind.make(core, Box(100, 300, 400, 320));
        const ADP::Stream_XObject_FormPtr form = made->FindActiveAppearanceStream();
        ASSERT_FALSE(form.IsEmpty()) << kind.subtype;
        bool rewritten = false;
        // Recovers the concrete class the Maker hid. A kind missing from this chain leaves
        // rewritten false and fails the check, so it cannot go unnoticed.
        if (Underline* underline = dynamic_cast<Underline*>(made.get()))
            rewritten = rewrite(*underline, form);
        else if (Squiggly* squiggly = dynamic_cast<Squiggly*>(made.get()))
            rewritten = rewrite(*squiggly, form);
        else if (StrikeOut* strikeOut = dynamic_cast<StrikeOut*>(made.get()))
            rewritten = rewrite(*strikeOut, form);
        EXPECT_TRUE(rewritten) << kind.subtype;
    }
}

// Without /C the kinds draw black, without /QuadPoints nothing: neither
// fails the drawing of the page.
TEST_F(TextMarkupAnnotationTest, DrawnWithoutColourOrQuadrilaterals)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R");
    const std::vector<Kind> kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string subtype = std::string("/Subtype /") + kinds[i].subtype;
        // Objects 4 to 6 have quadrilaterals but no /C; objects 7 to 9 have /C but no
        // quadrilaterals. None has an /AP, so the kinds must draw themselves.
        pdf.Add(COS::ObjNo(4 + i), "<< /Type /Annot " + subtype +
                                       " /Rect [10 10 50 20] /QuadPoints [10 20 50 20 10 10 50 10] >>");
        pdf.Add(COS::ObjNo(7 + i), "<< /Type /Annot " + subtype + " /Rect [10 10 50 20] /C [1 0 0] >>");
    }
    const Core::Ptr core = CoreOf(pdf);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].subtype);
        const Annotation::Ptr uncoloured = Annot(core, COS::ObjNo(4 + i));
        ASSERT_TRUE(dynamic_cast<TextMarkupAnnotation*>(uncoloured.get()));
        Testing::Picture drawn;
        EXPECT_EQ(FailureCode([&] { drawn = Testing::Ours(*uncoloured, 60, 30); }), "");
        // Grays only, the darkest near black.
        long gray = 0;
        int darkest = 255;
        for (std::size_t p = 0; p + 2 < drawn.rgb.size(); p += 3)
            if (drawn.rgb[p] < 200 && drawn.rgb[p] == drawn.rgb[p + 1] && drawn.rgb[p] == drawn.rgb[p + 2]) {
                ++gray;
                // The explicit int is needed: darkest is an int and the pixel an unsigned char,
                // from which std::min could not deduce one type.
                darkest = std::min<int>(darkest, drawn.rgb[p]);
            }
        EXPECT_GT(gray, 20);
        // A tinted pixel would be counted by NotWhite but not as gray, and the two numbers would
        // part.
        EXPECT_EQ(drawn.NotWhite(), gray);
        // A black line falling half on each of two pixel rows shows as about 128 in both, which
        // still passes.
        EXPECT_LT(darkest, 130);

        const Annotation::Ptr unplaced = Annot(core, COS::ObjNo(7 + i));
        EXPECT_EQ(FailureCode([&] { drawn = Testing::Ours(*unplaced, 60, 30); }), "");
        // The red /C alone must leave no mark on the picture.
        EXPECT_EQ(drawn.NotWhite(), 0);
    }
}

// Our appearance as poppler draws it and our own drawing without it agree.
TEST_F(TextMarkupAnnotationTest, AppearanceAgreesWithDrawingWithout)
{
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is missing";
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const Underline::Ptr underline = AddNewAnnotation<Underline>(core, PageOf(core), Box(100, 300, 400, 320),
                                                                 Underline::FontExtents(), std::wstring());
    // A new underline has opacity 0.8; at 1 both pictures show an opaque line.
    underline->SetOpacity(1);
    // The copy has to be saved while the annotation still has its appearance, which is removed
    // below.
    const std::string path = SaveCopy(core, "underline.pdf");
    const Testing::Picture theirs = Testing::Poppler(path, Path("poppler"));
    ASSERT_EQ(theirs.width, 612);

    const ADP::Dictionary_AnnotationPtr dict = LastAnnot(core);
    dict.PrepareChange();
    // Without /AP the annotation has to be drawn from its quadrilaterals and colour.
    dict->ap = ADP::Dictionary_AppearancePtr();
    const Testing::Picture ours = Testing::Ours(*underline, 612, 792);
    // The line is 300 units long at one pixel per unit. This bound also rules out a blank picture,
    // for which the comparison below would mean nothing.
    EXPECT_GT(ours.NotWhite(), 250);
    // Leaves room for differing edge pixels: with 300 marked pixels, fewer than 30 may differ.
    EXPECT_LT(ours.DifferentFrom(theirs), ours.NotWhite() / 10);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
