/*
 * Tests highlights from creation through recolouring to drawing without an appearance. The
 * generated content stream is compared operator by operator, and mutool's trace shows what another
 * program makes of the saved file. Refusals are checked together with the state they must leave
 * untouched. Highlights come from two sources, made by the constructor and read from a handwritten
 * dictionary, because the second kind starts without /AP and has its form generated by the first
 * setter that succeeds.
 */
#include "Folvex/DAL/Annotations/Highlight.h"

#include <algorithm>
#include <limits>

#include "Folvex/DAL/Annotations/TextMarkupTesting.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// TEST_F takes the suite name from this word, so the alias gives these tests a name of their own
// on the shared fixture.
typedef Testing::TextMarkupTest HighlightTest;

// A new highlight: opacity 0.2, /C the yellow it shows, and the fill of
// its quadrilaterals under "GS0" in form space.
TEST_F(HighlightTest, CreatedWithItsAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr empty = ListedFresh(core);
    EXPECT_EQ(FailureCode([&] { Highlight(core, empty, PageOf(core), QuadPointsUS(), {}, L""); }),
              CodeOf(ERR_WRONG_PARAM));
    // The name is still empty, so the refused constructor wrote none into the dictionary.
    EXPECT_TRUE(empty->nm.empty());

    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Highlight highlight(core, dict, PageOf(core), Box(100, 700, 300, 720), {}, L"marked");
    EXPECT_EQ(highlight.GetColor(), Annotation::ColorRGB(255, 255, 0));
    EXPECT_EQ(highlight.GetQuadPoints(), Box(100, 700, 300, 720));
    EXPECT_EQ(FailureCode([&] {
                  highlight.CreateAppStm(Box(0, 0, 1, 1), {}, Annotation::ColorRGB(1, 2, 3), 1.5, Annotation::Normal);
              }),
              CodeOf(ERR_WRONG_PARAM));
    // A default-constructed colour is the absent one, which cannot fill anything.
    EXPECT_EQ(FailureCode([&] {
                  highlight.CreateAppStm(Box(0, 0, 1, 1), {}, Annotation::ColorRGB(), 1, Annotation::Normal);
              }),
              CodeOf(ERR_WRONG_PARAM));
    // This form is never attached to the annotation. CreateAppStm registers it in the document, so
    // it is saved all the same and can be looked up by its number below.
    const ADP::Stream_XObject_FormPtr gray =
        highlight.CreateAppStm(Box(100, 700, 300, 720), {}, Annotation::ColorRGB(128, 128, 128), 1, Annotation::Normal);
    // A rectangle stored inside out gives no form with a negative box.
    {
        const ADP::Dictionary_AnnotationPtr turned = ListedFresh(core);
        Highlight inverted(core, turned, PageOf(core), Box(100, 700, 300, 720), {}, L"inverted");
        // The width becomes 100 - 300 = -200. The size type refuses that, hence a Bastra error in
        // place of one of the ERR_ codes.
        inverted.SetRect(RectAltUS(300, 720, 100, 700));
        EXPECT_EQ(FailureCode([&] {
                      inverted.CreateAppStm(inverted.GetQuadPoints(), {}, Annotation::ColorRGB(255, 255, 0), 0.2,
                                            Annotation::Normal);
                  }),
                  "Bastra::wrongParam");
    }

    const std::string path = SaveCopy(core, "new.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/CA")->number, 0.2);
    EXPECT_EQ(saved.Get("/C")->items.size(), 3u);
    EXPECT_EQ(saved.Get("/C")->items[2].number, 0);
    EXPECT_EQ(saved.Get("/QuadPoints")->items.size(), 8u);
    EXPECT_EQ(saved.Get("/QuadPoints")->items[1].number, 720); // top-left first
    const std::string n = saved.Get("/AP")->Get("/N")->text;
    // /N is a reference such as "12 0 R"; stoul stops at the first space and yields the object
    // number.
    const COS::ObjNo form = static_cast<COS::ObjNo>(std::stoul(n));
    // The box from (100, 700) to (300, 720) moved to the origin is 200 by 20, yellow 255, 255, 0
    // is written as 1 1 0, and the corners run counterclockwise from the lower left.
    EXPECT_EQ(Content(path, form), "/GS0 gs 1 1 0 rg 0 0 m 200 0 l 200 20 l 0 20 l h f");
    const COS::Testing::Json& stream = objects.at(COS::ObjID(form, 0));
    // Has to be an ASSERT, since the next line follows the pointer.
    ASSERT_NE(stream.Get("stream"), nullptr);
    const COS::Testing::Json* dictionary = stream.Get("stream")->Get("dict");
    const COS::Testing::Json* state = dictionary->Get("/Resources")->Get("/ExtGState")->Get("/GS0");
    EXPECT_EQ(state->Get("/CA")->number, 0.2);
    EXPECT_EQ(state->Get("/BM")->text, "/Normal");
    EXPECT_FALSE(state->Get("/AIS")->boolean);
    // 128 / 255 = 0.50196, the start of the gray fill.
    EXPECT_NE(Content(path, gray.GetObjID().number).find("/GS0 gs 0.50196"), std::string::npos);
    if (COS::Testing::HaveTool("mutool"))
        ExpectNewMarkupKeys(path, dict.GetObjID().number);
}

// Recoloured and made half transparent, the highlight keeps /C in step,
// passes qpdf, and other tools draw it red at alpha 0.5; a refused
// opacity changes nothing, an annotation without /AP included.
TEST_F(HighlightTest, RecolouredMadeTranslucentAndDrawnElsewhere)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    // Green, opaque and without /AP, so any appearance found later was made by the setters.
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [10 10 60 30] /QuadPoints [10 30 60 30 10 10 60 10] "
               "/C [0 1 0] /CA 1 >>");
    const Core::Ptr core = CoreOf(pdf);
    const Highlight::Ptr read = boost::dynamic_pointer_cast<Highlight>(Annot(core, 4));
    ASSERT_TRUE(read);
    // One value above the range, one below it, and NaN, which a plain comparison would let
    // through.
    for (const double refused : {1.5, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(FailureCode([&] { read->SetOpacity(refused); }), CodeOf(ERR_WRONG_PARAM)) << refused;
    // Still no appearance: the opacity is refused before a form is generated.
    EXPECT_TRUE(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 4)).ap.IsEmpty());
    EXPECT_EQ(read->GetOpacity(), 1);
    read->SetOpacity(0.5); // regenerates N in green
    // Recolours the form that the line above generated, so its green fill has to turn red.
    read->SetColor(Annotation::ColorRGB(255, 0, 0));

    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Highlight made(core, dict, PageOf(core), Box(100, 100, 200, 120), {}, L"");
    // The opposite order to the annotation above: colour first, then opacity, on a form that
    // exists from the start.
    made.SetColor(Annotation::ColorRGB(255, 0, 0));
    made.SetOpacity(0.5);
    // Going to 1 and back shows that an opacity replaces the one before it. Were the values
    // multiplied, three calls would still give 0.25, and the trace below would show it.
    made.SetOpacity(1);
    made.SetOpacity(0.5);
    EXPECT_EQ(made.GetColor(), Annotation::ColorRGB(255, 0, 0));

    const std::string path = SaveCopy(core, "changed.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    for (const COS::ObjNo number : {COS::ObjNo(4), dict.GetObjID().number}) {
        const COS::Testing::Json& saved = objects.at(COS::ObjID(number, 0));
        EXPECT_EQ(saved.Get("/CA")->number, 0.5) << number;
        EXPECT_EQ(saved.Get("/C")->items[0].number, 1) << number;
        EXPECT_EQ(saved.Get("/C")->items[1].number, 0) << number;
    }
    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    const std::string trace = Trace(path);
    std::size_t fills = 0;
    // Takes each opening fill_path tag up to its closing bracket; searching on from at + 1 keeps
    // the loop from finding the same tag again.
    for (std::size_t at = trace.find("<fill_path"); at != std::string::npos; at = trace.find("<fill_path", at + 1)) {
        const std::string line = trace.substr(at, trace.find('>', at) - at);
        EXPECT_NE(line.find("color=\"1 0 0\""), std::string::npos) << line;
        EXPECT_NE(line.find("alpha=\".5\""), std::string::npos) << line;
        ++fills;
    }
    // One fill for each of the two highlights, so neither was drawn twice nor left out.
    EXPECT_EQ(fills, 2u) << trace;
}

// Without /AP the quadrilaterals are filled opaque in /C; without /C
// nothing can be drawn; another subtype is not a highlight.
TEST_F(HighlightTest, DrawnWithoutAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [20 20 100 60] /QuadPoints [20 60 100 60 20 20 100 20] "
               "/C [0 0 1] /CA 0.2 >>");
    // An empty /C array is the PDF way of saying that there is no colour.
    pdf.Add(5, "<< /Type /Annot /Subtype /Highlight /Rect [20 20 100 60] /QuadPoints [20 60 100 60 20 20 100 20] "
               "/C [] >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Squiggly /Rect [20 20 100 60] /QuadPoints [20 60 100 60 20 20 100 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    const std::uint32_t size = 120;
    const RectAltUS page(0, 0, size, size);
    std::vector<std::uint8_t> pixels(size * size * 3, 7);
    // Asks for the Down appearance; with no /AP the choice makes no difference to the drawing.
    Annot(core, 4)->Render(Annotation::Down, pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page, page,
                           Bastra::RightAnglesDegs(0, true));
    // The pixel at x = 60, y = 40, inside the box; rows start at the top, so y = 40 is row 120 - 1
    // - 40 = 79.
    const std::size_t i = (std::size_t(size - 1 - 40) * size + 60) * 3;
    // Pure blue shows that /CA 0.2 is not applied here: blended over white it would give about
    // (204, 204, 255).
    EXPECT_EQ(std::vector<int>({pixels[i], pixels[i + 1], pixels[i + 2]}), std::vector<int>({0, 0, 255}));
    // Without a colour the marking is transparent: nothing drawn, the
    // buffer white.
    EXPECT_EQ(FailureCode([&] {
                  Annot(core, 5)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {}, false,
                                         0, page, page, Bastra::RightAnglesDegs(0, true));
              }),
              "");
    // The buffer still held the blue page, so white here proves that it was cleared and not merely
    // left alone.
    EXPECT_EQ(std::vector<int>({pixels[i], pixels[i + 1], pixels[i + 2]}), std::vector<int>({255, 255, 255}));
    // The Squiggly annotation is valid in itself, but its subtype makes the Highlight constructor
    // refuse it.
    EXPECT_EQ(FailureCode([&] { Highlight(Handle<ADP::Dictionary_Annotation>(core, 6), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
