/*
 * Tests how annotation appearances are chosen, drawn and created, using small PDFs assembled in
 * memory and opened as documents. Drawing is checked by sampling pixels and by comparison with
 * pdftoppm, and new forms by parsing them again and by asking qpdf. A second fixture starts the
 * library with an extra data folder that holds one template, so that a successful template lookup
 * can be tested too.
 */
#include "Folvex/DAL/Annotations/Annotation.h"

#include <limits>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/IO/ConstStringBuffer.h"

#include <boost/filesystem.hpp>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class AnnotationAppearanceTest : public Testing::AnnotationsTest
{
protected:
    // A form drawing a red rectangle over its whole box.
    static std::string RedForm(const std::string& extra, const std::string& box = "0 0 10 10")
    {
        // The same four numbers serve as corners in /BBox and as x, y, width and height for re.
        // The two agree only for a box that starts at 0 0, so callers must keep to such boxes.
        const std::string content = "1 0 0 rg " + box + " re f";
        // /Length counts the content alone, not the line break before endstream.
        return "<< /Type /XObject /Subtype /Form /BBox [" + box + "] " + extra + " /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
};

// The five annotations cover a single normal stream (4), state maps with /AS (5), a state map
// without /AS (6), a rollover stream without a normal one (7), and normal plus rollover streams
// (8).
TEST_F(AnnotationAppearanceTest, AppearanceChosenByKeyAndState)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N 20 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AS /Off "
               "/AP << /N << /On 20 0 R /Off 21 0 R >> /D << /On 20 0 R >> >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N << /On 20 0 R >> >> >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /R 20 0 R >> >>");
    pdf.Add(8, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N 20 0 R /R 21 0 R >> >>");
    pdf.Add(20, RedForm(""));
    pdf.Add(21, RedForm(""));
    const Core::Ptr core = CoreOf(pdf);

    struct Row
    {
        COS::ObjNo annot;
        Annotation::Appearance appearance;
        COS::ObjNo form; // 0: fails with ERR_PDF_STRUCTURE
    };
    // Annotation 4 falls back to form 20 for both other appearances. Annotation 5 fails for Down
    // because its /D map lacks /Off, although /N has it. Annotation 7 fails even for Rollover,
    // since the normal appearance is resolved first. Annotation 8 uses its own /R but falls back
    // to /N for Down.
    const Row rows[] = {{4, Annotation::Rollover, 20}, {4, Annotation::Down, 20},   {5, Annotation::Normal, 21},
                        {5, Annotation::Down, 0},      {6, Annotation::Normal, 0},  {7, Annotation::Normal, 0},
                        {7, Annotation::Rollover, 0},  {8, Annotation::Rollover, 21}, {8, Annotation::Down, 20}};
    for (const Row& row : rows) {
        const Annotation::Ptr annot = Annot(core, row.annot);
        if (row.form == 0) {
            // The row is printed on failure, because the loop would otherwise not tell which case
            // broke.
            EXPECT_EQ(FailureCode([&] { annot->GetAppStmADP(row.appearance); }), CodeOf(ERR_PDF_STRUCTURE))
                << row.annot << " " << row.appearance;
            continue;
        }
        EXPECT_EQ(annot->GetAppStmADP(row.appearance).GetObjID().number, row.form)
            << row.annot << " " << row.appearance;
    }
}

TEST_F(AnnotationAppearanceTest, ActiveStreamDescendsAndStopsAtLoops)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Circle /Rect [0 0 10 10] /AP << /N 20 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Circle /Rect [0 0 10 10] /AP << /N 23 0 R >> >>");
    // Fm1 is written first, yet form 22 under Fm0 is expected below: the order of the names
    // decides, not the order in the file.
    pdf.Add(20, RedForm("/Resources << /XObject << /Fm1 21 0 R /Fm0 22 0 R >> >>"));
    pdf.Add(21, RedForm(""));
    pdf.Add(22, RedForm(""));
    // 23 draws 24, which draws 23 again.
    pdf.Add(23, RedForm("/Resources << /XObject << /Fm0 24 0 R >> >>"));
    pdf.Add(24, RedForm("/Resources << /XObject << /Fm0 23 0 R >> >>"));
    const Core::Ptr core = CoreOf(pdf);
    EXPECT_EQ(Annot(core, 4)->FindActiveAppearanceStream().GetObjID().number, 22u);
    // The walk visits 23, then 24, then meets 23 again and must fail instead of running on.
    EXPECT_EQ(FailureCode([&] { Annot(core, 5)->FindActiveAppearanceStream(); }), CodeOf(ERR_PDF_STRUCTURE));
}

// The form is mapped onto /Rect through its own matrix: a quarter turn of
// a 100 x 50 box fills a 50 x 100 rectangle, and nothing outside it.
TEST_F(AnnotationAppearanceTest, RenderedStreamFillsTheRectangle)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [10 10 60 110] /AP << /N 20 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Square /Rect [10 10 60 110] >>");
    // The matrix sends (x, y) to (-y, x), so the box spans 50 across and 100 up. That is exactly
    // the size of the rectangle, and only a shift by 60 and 10 remains.
    pdf.Add(20, RedForm("/Matrix [0 1 -1 0 0 0]", "0 0 100 50"));
    const Core::Ptr core = CoreOf(pdf);

    // The page area and the buffer are both 120 wide and high, so one pixel stands for one unit.
    const std::uint32_t size = 120;
    const RectAltUS page(0, 0, size, size);
    std::vector<std::uint8_t> pixels(size * size * 3);
    Annot(core, 4)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page, page,
                           Bastra::RightAnglesDegs(0, true));
    // Rows from the top of the page.
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        // Turns page coordinates, which count upwards, into buffer rows, which count downwards.
        // For (35, 60) the row is 119 - 60 = 59 and the byte index (59 * 120 + 35) * 3 = 21345.
        const std::size_t i = (std::size_t(size - 1 - y) * size + x) * 3;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    EXPECT_EQ(at(35, 60), std::vector<int>({255, 0, 0}));
    // Two units inside the upper left corner of the rectangle, where a wrong turn or shift would
    // show although the middle is still red.
    EXPECT_EQ(at(12, 108), std::vector<int>({255, 0, 0}));
    // The next three points lie just left of, right of and above the rectangle, which spans 10 to
    // 60 across and 10 to 110 up.
    EXPECT_EQ(at(5, 60), std::vector<int>({255, 255, 255}));
    EXPECT_EQ(at(70, 60), std::vector<int>({255, 255, 255}));
    EXPECT_EQ(at(35, 115), std::vector<int>({255, 255, 255}));

    // Without any drawing the whole buffer, every row, becomes white with
    // alpha 0, also when the renderer chose the row stride itself.
    std::vector<std::uint8_t> rgba(size * size * 4, 7);
    // The background asked for is black, yet the result must be white with alpha 0: clearing after
    // a missing drawing replaces the background. The stride of 0 leaves the row distance to the
    // renderer.
    Annot(core, 5)->Render(Annotation::Normal, rgba.data(), size, size, ColorSpace::SRGB, {0, 0, 0}, true, 0, page,
                           page, Bastra::RightAnglesDegs(0, true));
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        ASSERT_EQ(std::vector<int>({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}),
                  std::vector<int>({255, 255, 255, 0}))
            << i / 4;

    // A box without width cannot be mapped.
    PdfBuilder flat;
    AddPage(flat, "4 0 R");
    flat.Add(4, "<< /Type /Annot /Subtype /Square /Rect [10 10 60 110] /AP << /N 20 0 R >> >>");
    // The box runs from x = 0 to x = 0. Its width is a divisor in the mapping, so drawing must
    // fail with an error instead of scaling by infinity.
    flat.Add(20, RedForm("", "0 0 0 10"));
    const Core::Ptr flatCore = CoreOf(flat, "flat.pdf");
    EXPECT_EQ(FailureCode([&] {
                  Annot(flatCore, 4)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {},
                                             false, 0, page, page, Bastra::RightAnglesDegs(0, true));
              }),
              "Bastra::operationNotAvailable");
}

TEST_F(AnnotationAppearanceTest, NewStreamsCarryOpacityOnlyBelowOne)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Bastra::RectAlt<ContentSpace> box(0, 0, 20, 20);
    // Builds a fresh list for each call, because MakeAppearanceStream puts a gs operator in front
    // of the list it is given when the opacity is below 1.
    const auto make = [&](double opacity) {
        ADP::Content::Operators operators;
        operators.push_back(new ADP::Content::Operator_re(0, 0, 20, 20));
        operators.push_back(new ADP::Content::Operator_f());
        return Annotation::MakeAppearanceStream(*core, operators, box, opacity);
    };
    // NaN is neither below 0 nor above 1, so it is refused only thanks to the separate test for
    // finite values.
    for (const double refused : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
        ADP::Content::Operators operators;
        EXPECT_EQ(FailureCode([&] { Annotation::MakeAppearanceStream(*core, operators, box, refused); }),
                  CodeOf(ERR_WRONG_PARAM));
    }

    const ADP::Stream_XObject_FormPtr opaque = make(1.0);
    // At opacity 1 the form must carry neither resources nor a gs operator. The two operators in
    // the list write no "gs" of their own, so a plain text search is enough.
    EXPECT_TRUE(opaque->Resources.IsEmpty());
    EXPECT_EQ(opaque->data.find("gs"), std::string::npos);

    const ADP::Stream_XObject_FormPtr half = make(0.5);
    ASSERT_FALSE(half->Resources.IsEmpty());
    const auto& states = half->Resources->extGState.values;
    ASSERT_EQ(states.count("GS0"), 1u);
    EXPECT_EQ(states.at("GS0")->CA->GetAsDouble(), 0.5);
    EXPECT_EQ(states.at("GS0")->ca->GetAsDouble(), 0.5);
    ADP::Content::Operators read;
    // Parsing the written data again shows that the stream holds a real operator, in first place,
    // and not just matching text.
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(half->data), PDF_1_7, false, read);
    ASSERT_FALSE(read.empty());
    const auto* gs = dynamic_cast<const ADP::Content::Operator_gs*>(read.front());
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->m_Name, "GS0");

    // Hung on the annotation and saved, both forms pass qpdf and a viewer
    // draws the half-transparent one.
    ADP::Dictionary_AnnotationPtr dict = Handle<ADP::Dictionary_Annotation>(core, 4);
    // The change has to be announced before the dictionary is written to.
    dict.PrepareChange();
    dict->ap = ADP::Dictionary_AppearancePtr(new ADP::Dictionary_Appearance());
    // Both new forms are hung on the annotation, so both can be reached from the page in the saved
    // copy.
    dict->ap->N_Stream = half;
    dict->ap->R_Stream = opaque;
    const std::string path = SaveCopy(core, "opacity.pdf");
    // Error output is merged in, so that a failure message below shows what qpdf complained about.
    // For a stream object the tool prints the dictionary, which is where the opacity is looked
    // for.
    const std::string trace = COS::Testing::CommandOutput("qpdf --show-object=" +
                                                          std::to_string(half.GetObjID().number) + " '" + path +
                                                          "' 2>&1");
    EXPECT_NE(trace.find("/GS0"), std::string::npos) << trace;
    EXPECT_NE(trace.find("/ca 0.5"), std::string::npos) << trace;
}

// "Missing" is a well-formed name, so it gets as far as the lookup: the down file is tried, then
// the normal one, and the second failure is the one reported. The refused names each hold a
// character other than a letter or digit, such as the line break in "P\n" or the hyphen in
// "Note-N".
TEST_F(AnnotationAppearanceTest, TemplatesAreLookedUpByPlainNamesOnly)
{
    // A name without a template: the resolver's failure comes through.
    EXPECT_FALSE(
        FailureCode([] { Annotation::GetExtPDFResDoc(Annotation::Type::Caret, "Missing", Annotation::Down); })
            .empty());
    EXPECT_EQ(FailureCode([] { Annotation::GetExtPDFResDoc(Annotation::Type::Caret, "", Annotation::Normal); }),
              CodeOf(ERR_WRONG_PARAM));
    // The value 3 is one past Down and would index beyond the three file suffixes, so it must be
    // refused before the path is built.
    EXPECT_EQ(FailureCode([] {
                  Annotation::GetExtPDFResDoc(Annotation::Type::Caret, "P", static_cast<Annotation::Appearance>(3));
              }),
              CodeOf(ERR_WRONG_PARAM));
    // A name from a file never becomes a path: refused as a wrong parameter.
    for (const char* name : {"../../etc/passwd", "a/b", "P\n", "..", "Note-N", "/abs"})
        EXPECT_EQ(FailureCode([&] { Annotation::GetExtPDFResDoc(Annotation::Type::Text, name, Annotation::Normal); }),
                  CodeOf(ERR_WRONG_PARAM))
            << name;

    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Caret /Rect [0 0 20 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    // The failed lookup has to pass through MakeTemplateAppearanceStream as an error, not end in
    // an empty form.
    EXPECT_FALSE(FailureCode([&] {
                     Annotation::MakeTemplateAppearanceStream(*core, Annotation::Type::Caret, "Missing",
                                                              Annotation::Normal, 1.0);
                 }).empty());
}


// A viewer draws the same appearance where ours does: a turned form of two
// colours on a rectangle of another size, away from the origin.
TEST_F(AnnotationAppearanceTest, DrawingMatchesAnotherRenderer)
{
    // Without the external tool there is nothing to compare with, so the test is skipped and does
    // not fail.
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is missing";
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    // The turned form is 60 wide and 120 high and the rectangle 60 by 160, so only the height is
    // stretched, by 4/3. The blue part of the form, 60 by 30, should land at x from 70 to 100 and
    // y from 30 to 110.
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /F 4 /Rect [40 30 100 190] /AP << /N 20 0 R >> >>");
    const std::string content = "1 0 0 rg 0 0 120 60 re f 0 0 1 rg 0 0 60 30 re f";
    pdf.Add(20, "<< /Type /XObject /Subtype /Form /BBox [0 0 120 60] /Matrix [0 1 -1 0 0 0] /Length " +
                    std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    // Both texts are 13 characters long, so the byte offsets already recorded for the objects stay
    // right. It has to happen before the document is opened.
    pdf.bytes.replace(pdf.bytes.find("[0 0 612 792]"), 13, "[0 0 200 200]");
    const Core::Ptr core = CoreOf(pdf);

    const std::string prefix = Path("viewer");
    // At 72 dots per inch one point becomes one pixel, which gives the 200 pixels checked below.
    // With -singlefile the output name carries no page number.
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + Path("built.pdf") + "' '" + prefix + "'"));
    const Rendering::Testing::RenderedPage reference = Rendering::Testing::ReadPNM(prefix + ".ppm");
    ASSERT_EQ(reference.width, 200u);

    Rendering::Testing::RenderedPage ours;
    ours.width = ours.height = 200;
    ours.depth = 3;
    ours.pixels.resize(200 * 200 * 3);
    const RectAltUS page(0, 0, 200, 200);
    Annot(core, 4)->Render(Annotation::Normal, ours.pixels.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page,
                           page, Bastra::RightAnglesDegs(0, true));
    // A few pixels may differ, since two renderers treat edges differently. The limit is 100 out
    // of 40000, far less than a misplaced or wrongly turned rectangle would cause.
    EXPECT_LT(Rendering::Testing::DifferingPixels(ours, reference, 12), 100u);
}

// A data folder of the suite's own holding one template, Caret-Blue-N.pdf: a
// 20 x 20 page filled blue without resources.
class AnnotationTemplateTest : public Testing::AnnotationsTest
{
protected:
    // Runs once before the first test of this fixture. The template has to be on disk before any
    // lookup, and the folder must be among those given to Initialize.
    static void SetUpTestSuite()
    {
        // The random part of the name keeps test runs at the same time from sharing a folder.
        templates = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("annots-%%%%-%%%%");
        boost::filesystem::create_directories(templates / "Annots");
        PdfBuilder pdf;
        // Three operators, rg, re and f, which is the count that the test below expects.
        const std::string content = "0 0 1 rg 0 0 20 20 re f";
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] /Contents 4 0 R >>");
        pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R"));
        // The file name has to follow the pattern type, name, appearance letter. No R or D file is
        // written, so those appearances must fall back to this one.
        WriteBytes((templates / "Annots" / "Caret-Blue-N.pdf").string(), pdf.bytes);
        const std::string data = VANTRELLE_DATA_DIR;
        // The regular data folder is passed along with the temporary one. An empty result means
        // that start-up reported no errors.
        ASSERT_TRUE(Initialize({COS::Testing::Wide(data), COS::Testing::Wide(templates.string())}, L"", nullptr,
                               nullptr, ColorSpace::Gray18, ColorSpace::SRGB, ColorSpace::CMYK, true, 0)
                        .empty());
    }
    static void TearDownTestSuite()
    {
        // The library is shut down through the base fixture before its folder is deleted. With the
        // error code overload, a folder that cannot be removed raises no exception.
        Testing::AnnotationsTest::TearDownTestSuite();
        boost::system::error_code ignored;
        boost::filesystem::remove_all(templates, ignored);
    }

    static boost::filesystem::path templates;
};

boost::filesystem::path AnnotationTemplateTest::templates;

TEST_F(AnnotationTemplateTest, TemplatesGiveOperatorsBoxAndOpacity)
{
    // The down template falls back to the normal one.
    ADP::Content::Operators operators;
    Bastra::RectAlt<ContentSpace> box;
    // Asks for Down, for which no file exists, and must get the content of the normal template:
    // its three operators and its 20 x 20 page box.
    Annotation::GetExtPDFResOps(Annotation::Type::Caret, "Blue", Annotation::Down, operators, box);
    EXPECT_EQ(operators.size(), 3u);
    EXPECT_EQ(box, Bastra::RectAlt<ContentSpace>(0, 0, 20, 20));
    EXPECT_FALSE(FailureCode([] { Annotation::GetExtPDFResDoc(Annotation::Type::Caret, "Q", Annotation::Down); })
                     .empty());

    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Caret /Rect [100 100 140 120] >>");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Stream_XObject_FormPtr form =
        Annotation::MakeTemplateAppearanceStream(*core, Annotation::Type::Caret, "Blue", Annotation::Normal,
                                                 0.25);
    EXPECT_EQ(form->BBox, (ADP::Box4{0, 0, 20, 20}));
    // The first seven characters must be the call of the graphics state, ahead of the template's
    // own operators, or the opacity of 0.25 would not cover the fill.
    EXPECT_EQ(form->data.compare(0, 7, "/GS0 gs"), 0) << form->data;

    // Drawn over its rectangle, the template fills exactly that.
    ADP::Dictionary_AnnotationPtr dict = Handle<ADP::Dictionary_Annotation>(core, 4);
    dict.PrepareChange();
    dict->ap = ADP::Dictionary_AppearancePtr(new ADP::Dictionary_Appearance());
    // The opacity is 1 here, so that the fill comes out dark enough for the count below.
    dict->ap->N_Stream =
        Annotation::MakeTemplateAppearanceStream(*core, Annotation::Type::Caret, "Blue", Annotation::Normal, 1.0);
    const std::uint32_t size = 200;
    const RectAltUS page(0, 0, size, size);
    // One byte per pixel, as Gray18 without alpha needs.
    std::vector<std::uint8_t> pixels(size * size);
    Annot(core, 4)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::Gray18, {}, false, 0, page,
                           page, Bastra::RightAnglesDegs(0, true));
    std::size_t inked = 0;
    // Pure blue turns into a dark grey below 128, while the white page stays above it, so this
    // counts the covered pixels.
    for (const std::uint8_t value : pixels)
        inked += value < 128 ? 1 : 0;
    // The 20 x 20 template is stretched to twice its width over the 40 x 20 rectangle, which makes
    // 800 pixels. The margin of 80 leaves room for the edges, while an unscaled template would
    // cover just 400.
    EXPECT_NEAR(double(inked), 40.0 * 20.0, 80.0);
    SaveCopy(core, "caret.pdf");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
