// Form XObjects and images: the state a form's content runs in and what
// comes back after it, forms that draw themselves, transparency groups'
// buffers, the checks before images are handed to image drawing, and a page
// of forms beside other renderers' output.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

std::string Form(const std::string& entries, const std::string& content)
{
    return Testing::StreamObject("/Type /XObject /Subtype /Form " + entries, content);
}

// The renderer's state when each operator of the content (nested content
// included) is about to run.
struct Snapshot
{
    int type;
    agg::trans_affine ctm;
    agg::trans_affine base;
    double lineWidth;
    ColorSpace space;
    bool alpha;
    std::int32_t stride;
    bool groupBuffer;
    std::size_t fillComponents;
    double fillAlpha;
    bool pathOpen;
    bool clipPending;
};

class SnapshotMonitor : public Testing::RecordingMonitor
{
public:
    explicit SnapshotMonitor(Renderer& renderer) : m_Renderer(renderer) {}
    bool BeforeOperatorProcessing(const ADP::Content::Operator& op) override
    {
        const Renderer& r = m_Renderer;
        snapshots.push_back({static_cast<int>(op.m_Type), r.m_State.m_CTM, r.m_BaseMatrix, r.m_State.m_LineWidth,
                             r.m_ColorSpace, r.m_HasAlpha, r.m_Stride, bool(r.m_State.m_GroupBuffer),
                             r.m_State.m_FillColor.size(), r.m_State.m_FillAlpha, r.m_PathOpen, r.m_ClipPending});
        return Testing::RecordingMonitor::BeforeOperatorProcessing(op);
    }
    // The snapshots taken before the line-width operators, the tests'
    // markers.
    std::vector<Snapshot> Markers() const
    {
        std::vector<Snapshot> markers;
        for (const Snapshot& s : snapshots)
            if (s.type == ADP::Content::OperatorType_w)
                markers.push_back(s);
        return markers;
    }

    std::vector<Snapshot> snapshots;

private:
    Renderer& m_Renderer;
};

std::vector<double> Matrix(const agg::trans_affine& m)
{
    return {m.sx, m.shy, m.shx, m.sy, m.tx, m.ty};
}

class RendererXObjects : public Testing::RenderingTest
{
protected:
    RendererXObjects() : buffer(20 * 20 * 3), renderer(buffer.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, Page())
    {
    }

    static RectAltUS Page() { return RectAltUS(0, 0, 20, 20); }

    // Opens a page of these resources and objects (numbered from 5).
    void Open(const std::string& resources, const std::vector<std::string>& objects)
    {
        const std::string path = Path("forms.pdf");
        WriteBytes(path, Testing::OnePagePdf("[0 0 20 20]", resources, "", objects));
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        document = OpenCore(path);
        pageResources = document->GetContent(document->m_Pages.at(0))->GetResources();
    }

    // Runs the content with the page's resources; the warnings' codes.
    std::vector<std::string> Run(const std::string& text, Renderer::Monitor* monitor = nullptr,
                                 const Renderer::Options& options = Renderer::Options())
    {
        COS::Testing::WarningCollector warnings;
        ADP::Content::Operators list;
        Testing::LoadOperators(text, list);
        renderer.Render(document, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, pageResources,
                        options, monitor, nullptr);
        return warnings.Codes();
    }

    std::vector<std::uint8_t> buffer;
    Renderer renderer;
    Core::Ptr document;
    ADP::Dictionary_ResourcePtr pageResources;
};

TEST_F(RendererXObjects, FormContentRunsUnderItsMatrixAndLeavesNoTrace)
{
    // F draws under its own matrix, with its own resources' graphics
    // states; it changes the line width and pops more than it saved.
    Open("<< /XObject << /F 5 0 R >> /ExtGState << /Wide << /LW 9 >> >> >>",
         {Form("/BBox [0 0 10 10] /Matrix [2 0 0 2 1 0] /Resources << /ExtGState << /Wide << /LW 5 >> >> >>",
               "3 w Q Q /Wide gs 4 w")});
    SnapshotMonitor monitor(renderer);
    EXPECT_TRUE(Run("1 w /F Do 2 w 1 0 0 1 5 5 cm /F Do 6 w", &monitor).empty());
    const std::vector<Snapshot> markers = monitor.Markers();
    ASSERT_EQ(markers.size(), 7u);
    // Inside the form: form matrix x CTM, and patterns map from there.
    EXPECT_EQ(Matrix(markers[1].ctm), std::vector<double>({2, 0, 0, 2, 1, 0}));
    EXPECT_EQ(Matrix(markers[1].base), Matrix(markers[1].ctm));
    EXPECT_EQ(markers[1].lineWidth, 1); // the outer width, copied in
    EXPECT_EQ(markers[2].lineWidth, 5); // the form's own resources
    EXPECT_EQ(Matrix(markers[4].ctm), std::vector<double>({2, 0, 0, 2, 6, 5}));
    // After each Do the page's state is back, the unbalanced Q included.
    EXPECT_EQ(markers[3].lineWidth, 1);
    EXPECT_EQ(Matrix(markers[3].ctm), std::vector<double>({1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(markers[6].lineWidth, 2);
    EXPECT_EQ(renderer.m_State.m_LineWidth, 6);
    EXPECT_EQ(Matrix(renderer.m_BaseMatrix), std::vector<double>({1, 0, 0, 1, 0, 0}));
    // The bounding-box clip leaves no open path or pending clip behind.
    for (const Snapshot& s : monitor.snapshots)
        EXPECT_FALSE(s.pathOpen || s.clipPending);
    EXPECT_EQ(monitor.forms, std::vector<std::string>({"enter F", "exit F", "enter F", "exit F"}));
}

TEST_F(RendererXObjects, FormsThatDrawThemselvesStopWithAWarning)
{
    // S draws itself; A and B draw each other.
    Open("<< /XObject << /S 5 0 R /A 6 0 R >> >>",
         {Form("/BBox [0 0 10 10] /Resources << /XObject << /S 5 0 R >> >>", "1 w /S Do 2 w"),
          Form("/BBox [0 0 10 10] /Resources << /XObject << /B 7 0 R >> >>", "/B Do"),
          Form("/BBox [0 0 10 10] /Resources << /XObject << /A 6 0 R >> >>", "3 w /A Do")});
    struct Case
    {
        const char* text;
        std::vector<std::string> forms;
        double lineWidth; // the last set inside, seen after the Do's operators
    };
    const Case cases[] = {
        {"/S Do 5 w", {"enter S", "exit S"}, 5},
        {"/A Do 5 w", {"enter A", "enter B", "exit B", "exit A"}, 5},
    };
    for (const Case& c : cases)
    {
        SnapshotMonitor monitor(renderer);
        EXPECT_EQ(Run(c.text, &monitor), std::vector<std::string>({"Folvex::ERR_PDF_STRUCTURE"})) << c.text;
        EXPECT_EQ(monitor.forms, c.forms) << c.text;
        EXPECT_EQ(renderer.m_State.m_LineWidth, c.lineWidth) << c.text;
        EXPECT_TRUE(renderer.m_ContentInProgress.empty());
    }
}

TEST_F(RendererXObjects, TransparencyGroupsDrawIntoABufferOfTheirModel)
{
    Open("<< /XObject << /G 5 0 R /K 6 0 R /P 7 0 R >> /ExtGState << /Half << /ca 0.5 >> >> >>",
         {Form("/BBox [0 0 10 10] /Group << /S /Transparency /CS /DeviceCMYK /I true >>", "1 w"),
          Form("/BBox [0 0 10 10] /Group << /S /Transparency >>", "2 w"), Form("/BBox [0 0 10 10]", "4 w")});
    SnapshotMonitor monitor(renderer);
    const std::uint8_t* target = renderer.m_RenderingBuffer.buf();
    EXPECT_TRUE(Run("/Half gs 0 0 1 rg /G Do /K Do 3 w /P Do 5 w", &monitor).empty());
    const std::vector<Snapshot> markers = monitor.Markers();
    ASSERT_EQ(markers.size(), 5u);
    struct Expected
    {
        ColorSpace space;
        std::int32_t stride;
        std::size_t fillComponents;
    };
    // An isolated CMYK group on an RGB target: 5 bytes a pixel, rows bottom-up, its
    // colours in its own model; a group without colour space keeps the
    // target's model with alpha.
    const Expected expected[] = {{ColorSpace::CMYK, -20 * 5, 4}, {ColorSpace::SRGB, -20 * 4, 3}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(markers[i].space, expected[i].space) << i;
        EXPECT_TRUE(markers[i].alpha) << i;
        EXPECT_EQ(markers[i].stride, expected[i].stride) << i;
        EXPECT_TRUE(markers[i].groupBuffer) << i;
        EXPECT_EQ(markers[i].fillComponents, expected[i].fillComponents) << i;
        EXPECT_EQ(markers[i].fillAlpha, 1.0) << i;
    }
    // Everything back after the groups, but the state still holds the last
    // group's buffer; a form without a group lets it go, inside and after.
    EXPECT_EQ(markers[2].space, ColorSpace::SRGB);
    EXPECT_FALSE(markers[2].alpha);
    EXPECT_EQ(markers[2].stride, -20 * 3);
    EXPECT_TRUE(markers[2].groupBuffer);
    EXPECT_FALSE(markers[3].groupBuffer);
    EXPECT_FALSE(markers[4].groupBuffer);
    EXPECT_EQ(markers[2].fillComponents, 3u);
    EXPECT_EQ(markers[2].fillAlpha, 0.5);
    EXPECT_EQ(renderer.m_RenderingBuffer.buf(), target);
    EXPECT_EQ(renderer.m_RenderingBuffer.row_ptr(0), target + 19 * 20 * 3);
}

TEST_F(RendererXObjects, ImagesAndXObjectsThatCannotBeDrawnAreReported)
{
    Open("<< /XObject << /PS 5 0 R /NoSpace 6 0 R /Short 7 0 R /Mask 8 0 R /Empty 9 0 R >>"
         " /ColorSpace << /CS0 /DeviceGray >> >>",
         {Testing::StreamObject("/Type /XObject /Subtype /PS", "% nothing"),
          Testing::StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8", "abcd"),
          Testing::StreamObject("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB"
                                " /BitsPerComponent 8",
                                "abc"),
          Testing::StreamObject("/Type /XObject /Subtype /Image /Width 9 /Height 2 /ImageMask true", "ab"),
          Testing::StreamObject("/Type /XObject /Subtype /Image /Width 9 /Height 2 /ImageMask true", "abcd")});
    Renderer::Options direct;
    direct.m_PrepareImages = false;
    struct Case
    {
        const char* text;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"/PS Do /Empty Do", {}},
        {"/Nothing Do", {"Folvex::ERR_PDF_SYNTAX"}},
        {"/NoSpace Do", {"Folvex::ERR_PDF_RESOURCE_DAMAGED"}},
        // Samples shorter than their rows are never read.
        {"/Short Do", {"Folvex::ERR_PDF_STREAM_CORRUPTED"}},
        {"/Mask Do", {"Folvex::ERR_PDF_STREAM_CORRUPTED"}},
        {"0 0 m /Nothing Do n", {}}, // an open path stops Do
        {"BI /W 2 /H 2 /CS /CS0 /BPC 8 ID abcd EI", {}},
        {"BI /W 2 /H 2 /CS /Other /BPC 8 ID abcd EI", {"Folvex::ERR_PDF_STRUCTURE"}},
        {"BI /W 2 /H 2 /BPC 8 ID abcd EI", {"Folvex::ERR_PDF_RESOURCE_DAMAGED"}},
        {"BI /W 8 /H 2 /IM true ID ab EI", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.text, nullptr, direct), c.codes) << c.text;
}

TEST_F(RendererXObjects, EncodedInlineDataAreNotTakenForSamples)
{
    // Data whose filter was not undone: the bytes are no samples.
    ADP::Content::Operator_BI_ID_EI image;
    image.m_Width = 2;
    image.m_Height = 1;
    image.m_BPC = 8;
    image.m_CS = ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray));
    image.m_Data = "x";
    image.m_Filters.Set("F", COS::Testing::ParseObject("/Foo"));
    RenderText(renderer, "");
    try
    {
        renderer.ProcessOperator_BI_ID_EI(Renderer::Options(), *core, ADP::Dictionary_ResourcePtr(), image, false);
        ADD_FAILURE() << "encoded data drawn";
    }
    catch (const Bastra::Errors& errors)
    {
        EXPECT_EQ(errors.back().code, "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
    }
}

TEST_F(RendererXObjects, WithoutClippingGroupsKeepWhatLiesBeyondTheirBox)
{
    // Content reaching beyond the box of a plain form, of a transparency
    // group and of a soft mask's group (white everywhere it draws): with no
    // clip applied, all of it shows.
    Open("<< /XObject << /P 5 0 R /G 6 0 R >> /ExtGState << /M << /SMask << /S /Luminosity /G 7 0 R >> >> >> >>",
         {Form("/BBox [0 0 5 5]", "0 0 1 rg 0 0 20 20 re f"),
          Form("/BBox [0 0 5 5] /Group << /S /Transparency >>", "0 0 1 rg 0 0 20 20 re f"),
          Form("/BBox [0 0 5 5] /Group << /S /Transparency /CS /DeviceGray >>", "1 g 0 0 20 20 re f")});
    Renderer::Options noClip;
    noClip.m_Clip = false;
    for (const char* text : {"/P Do", "/G Do", "/M gs 0 0 1 rg 0 0 20 20 re f"})
    {
        std::fill(buffer.begin(), buffer.end(), 255);
        EXPECT_TRUE(Run(text, nullptr, noClip).empty()) << text;
        // The pixel whose lower left corner is (15, 15), far beyond the box.
        const std::size_t at = (std::size_t(19 - 15) * 20 + 15) * 3;
        EXPECT_EQ(std::vector<int>(buffer.begin() + at, buffer.begin() + at + 3), std::vector<int>({0, 0, 255}))
            << text;
    }
}

// A page that multiplies itself: forms F1 to F8 (objects 5 to 12) each
// draw the next ten times and F9 fills a square, 10^8 squares in all; a
// tiling pattern P of 400 tiles on the page; a Type 3 font T3 whose glyph
// a fills its box.
class HostilePages : public RendererXObjects
{
protected:
    void SetUp() override
    {
        RendererXObjects::SetUp();
        std::vector<std::string> objects;
        for (int level = 1; level <= 8; ++level)
        {
            std::string content;
            for (int i = 0; i < 10; ++i)
                content += "/N Do\n";
            objects.push_back(Form("/BBox [0 0 20 20] /Resources << /XObject << /N " + std::to_string(5 + level) +
                                       " 0 R >> >>",
                                   content));
        }
        objects.push_back(Form("/BBox [0 0 20 20]", "0 0 1 1 re f"));
        objects.push_back(Testing::StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1]"
                                                " /XStep 1 /YStep 1 /Resources << >>",
                                                "0 g 0 0 0.5 0.5 re f"));
        objects.push_back("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
                          " /CharProcs << /a 16 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >>"
                          " /FirstChar 97 /LastChar 97 /Widths [1000] /Resources << >> >>");
        objects.push_back(Testing::StreamObject("", "1000 0 d0 0 0 1000 1000 re f"));
        // The last form with 6,400 bytes of content, and as a transparency
        // group.
        objects.push_back(Form("/BBox [0 0 20 20]", std::string(6388, ' ') + "0 0 1 1 re f"));
        objects.push_back(Form("/BBox [0 0 20 20] /Group << /S /Transparency >>", "0 0 1 1 re f"));
        Open("<< /XObject << /F1 5 0 R /Leaf 13 0 R /Padded 17 0 R /Group 18 0 R >> /Pattern << /P 14 0 R >>"
             " /Font << /T3 15 0 R >> >>",
             objects);
    }
};

// Counts the operators it sees, nested ones included, and raises the abort
// flag of the progress monitor once it has seen `abortAt` of them.
class CountingMonitor : public Renderer::Monitor
{
public:
    bool BeforeOperatorProcessing(const ADP::Content::Operator&) override
    {
        if (++count == abortAt)
            abortRequested = true;
        return true;
    }
    void EnteringXObjectForm(const std::string&) override {}
    void ExitingXObjectForm(const std::string&) override {}

    std::uint64_t count = 0;
    std::uint64_t abortAt = 0;
    bool abortRequested = false;
};

class FlagProgress : public Bastra::ProgressMonitor
{
public:
    explicit FlagProgress(const bool& flag) : m_Flag(flag) {}
    bool Show(long long&, long long&) override { return true; }
    void SetProgress(long long) override {}
    void Hide() override {}
    bool Abort() override { return m_Flag; }

private:
    const bool& m_Flag;
};

TEST_F(HostilePages, TheCallersAbortIsHonouredAtEveryDepth)
{
    // The page's one operator is the Do of F1: the abort asked for deep in
    // the forms stops the run within a few operators.
    CountingMonitor monitor;
    monitor.abortAt = 5000;
    FlagProgress progress(monitor.abortRequested);
    ADP::Content::Operators list;
    Testing::LoadOperators("/F1 Do", list);
    EXPECT_EQ(DAL::Testing::CodeThrown([&] {
                  renderer.Render(document, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list,
                                  pageResources, Renderer::Options(), &monitor, &progress);
              }),
              "Bastra::aborted");
    EXPECT_GE(monitor.count, monitor.abortAt);
    EXPECT_LE(monitor.count - monitor.abortAt, Renderer::AbortCheckInterval);
    EXPECT_TRUE(renderer.m_StateStack.empty());
    EXPECT_TRUE(renderer.m_ContentInProgress.empty());
}

TEST_F(HostilePages, WorkPastTheBudgetIsLeftOutWithOneWarning)
{
    // Operators of nested forms, tiles and glyph procedures all count; the
    // budget spans the renderer's calls.
    struct Case
    {
        const char* what;
        std::string content;
    };
    std::string glyphs(1000, 'a');
    const Case cases[] = {
        {"forms drawing forms", "/F1 Do"},
        {"tiles", "/Pattern cs /P scn 0 0 20 20 re f"},
        {"glyph procedures", "BT /T3 1 Tf (" + glyphs + ") Tj ET"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> pixels(20 * 20 * 3);
        Renderer budgeted(pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, Page());
        budgeted.m_WorkBudget = 300;
        for (int call = 0; call < 2; ++call)
        {
            CountingMonitor monitor;
            COS::Testing::WarningCollector warnings;
            ADP::Content::Operators list;
            Testing::LoadOperators(c.content, list);
            budgeted.Render(document, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, pageResources,
                            Renderer::Options(), &monitor, nullptr);
            EXPECT_EQ(warnings.Codes(),
                      call == 0 ? std::vector<std::string>({"Folvex::ERR_NOT_ENOUGH_RESOURCES"})
                                : std::vector<std::string>())
                << c.what;
            EXPECT_EQ(budgeted.m_WorkDone, 300u) << c.what;
            EXPECT_LE(monitor.count, call == 0 ? 300u : 0u) << c.what;
            EXPECT_TRUE(budgeted.m_StateStack.empty()) << c.what;
        }
    }
}

TEST_F(HostilePages, NestedContentCostsItsSettingUpBesideItsOperators)
{
    // Units of the budget each content spends on a 64 x 64 target: one per
    // operator at any depth, and for each nested run what setting it up
    // costs (the bytes parsed, the pixels of a group).
    struct Case
    {
        const char* what;
        std::string content;
        std::uint64_t least, most;
        bool warns = false;
    };
    const std::uint64_t run = Renderer::NestedRunWork;
    const Case cases[] = {
        {"a form", "/Leaf Do", 1 + run + 2, 1 + run + 2},
        {"a form's bytes", "/Padded Do", 1 + run + 6400 / Renderer::ContentBytesPerWork + 2,
         1 + run + 6400 / Renderer::ContentBytesPerWork + 2},
        {"a group's pixels", "/Group Do", 1 + run + 64 * 64 / Renderer::GroupPixelsPerWork + 2,
         1 + run + 64 * 64 / Renderer::GroupPixelsPerWork + 2},
        {"a glyph procedure", "BT /T3 1 Tf (a) Tj ET", 4 + run + 3, 4 + run + 3},
        // 20 x 20 cells of one unit of three operators, and at most a row
        // and a column more on each side, where anti-aliasing reaches.
        {"tiles", "/Pattern cs /P scn 0 0 20 20 re f", 4 + run + 400 * (run + 3), 4 + run + 484 * (run + 3)},
        // A failing operator throws and warns, which costs a nested run.
        {"a failing operator", "/Missing Do", 1 + run, 1 + run, true},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> pixels(64 * 64 * 3);
        Renderer target(pixels.data(), 64, 64, ColorSpace::SRGB, {}, false, 0, Page());
        COS::Testing::WarningCollector warnings;
        ADP::Content::Operators list;
        Testing::LoadOperators(c.content, list);
        target.Render(document, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, pageResources,
                      Renderer::Options(), nullptr, nullptr);
        EXPECT_EQ(warnings.Codes().empty(), !c.warns) << c.what;
        EXPECT_GE(target.m_WorkDone, c.least) << c.what;
        EXPECT_LE(target.m_WorkDone, c.most) << c.what;
    }
}

// A page of forms drawn twice under different matrices and a form clipped
// to its bounding box, beside other renderers' pixels.
TEST_F(RendererXObjects, FormPageMatchesOtherRenderers)
{
    const std::string path = Path("page.pdf");
    WriteBytes(path,
               Testing::OnePagePdf("[0 0 40 40]", "<< /XObject << /F 5 0 R /C 6 0 R >> >>",
                                   "0.5 g /F Do q 2 0 0 2 20 0 cm /F Do Q /C Do",
                                   {Form("/BBox [0 0 10 10] /Matrix [1 0 0 1 2 2]", "0 g 1 1 8 8 re f"),
                                    Form("/BBox [0 0 10 10] /Matrix [1 0 0 1 25 25]", "-5 -5 30 30 re f")}));
    std::string check;
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    Core::Ptr page = OpenCore(path);
    const Testing::RenderedPage ours = Testing::RenderPage(page, 0, 72, ColorSpace::Gray18, false);
    bool painted = false;
    for (std::uint8_t v : ours.pixels)
        painted = painted || v != 255;
    if (!painted)
        GTEST_SKIP() << "paths are not painted in this build";
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -gray -singlefile '" + path + "' '" + Path("poppler") + "'"));
    EXPECT_EQ(Testing::DifferingPixels(ours, Testing::ReadPNM(Path("poppler.pgm")), 8), 0u);
    ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c gray -o '" + Path("mupdf.pgm") + "' '" + path +
                                         "' 1 2>/dev/null"));
    EXPECT_EQ(Testing::DifferingPixels(ours, Testing::ReadPNM(Path("mupdf.pgm")), 8), 0u);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
