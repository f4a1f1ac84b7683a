// A page drawn into a caller's buffer with its annotations and form fields,
// beside what another viewer draws of the saved file; kinds the library does
// not know; the area, the progress and the failures of a call.
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/WarningTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/FindString.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Rendering::Renderer;
using Rendering::Testing::RenderedPage;

// A form XObject of the box filled with one colour (r g b) over the box.
std::string Filled(const std::string& rgb, int size)
{
    const std::string content = rgb + " rg 0 0 " + std::to_string(size) + " " + std::to_string(size) + " re f";
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 " + std::to_string(size) + " " + std::to_string(size) +
           "] /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// Records each range a reporter shows with the positions set in it, and
// asks to abort once `abortAfter` positions were set in range number
// `abortIn` (counted from 0; never when negative).
class Progress : public Bastra::ProgressMonitor
{
public:
    bool Show(long long& from, long long& to) override
    {
        ranges.push_back({{from, to}, {}});
        return true;
    }
    void SetProgress(long long position) override { ranges.back().second.push_back(position); }
    void Hide() override {}
    bool Abort() override
    {
        return abortIn >= 0 && ranges.size() == std::size_t(abortIn) + 1 &&
               ranges.back().second.size() >= std::size_t(abortAfter);
    }

    int abortIn = -1;
    std::size_t abortAfter = 0;
    std::vector<std::pair<std::pair<long long, long long>, std::vector<long long>>> ranges;
};

class PageRendering : public Testing::FieldTest
{
protected:
    // Page 3, 200 by 200 with the rotation, its content painting a gray bar
    // and a blue stroke, listing annots; objects from 4 on as given.
    Core::Ptr Build(const std::string& annots, const std::vector<std::pair<COS::ObjNo, std::string>>& objects,
                    int rotate = 0)
    {
        COS::Testing::PdfBuilder pdf;
        AddObjects(pdf, annots, objects, rotate);
        return CoreOf(pdf, "page.pdf");
    }
    static void AddObjects(COS::Testing::PdfBuilder& pdf, const std::string& annots,
                           const std::vector<std::pair<COS::ObjNo, std::string>>& objects, int rotate = 0)
    {
        const std::string content = "0.3 g 10 10 60 30 re f 0 0 1 RG 4 w 100 20 m 190 110 l S";
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate " + std::to_string(rotate) +
                       " /Contents 4 0 R /Resources << >> /Annots [" + annots + "] >>");
        pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        for (const auto& object : objects)
            pdf.Add(object.first, object.second);
    }

    // The whole page at 144 dpi (400 by 400 pixels, top row first) through
    // Page::Render into page, white behind it.
    static void Draw(const Core::Ptr& core, RenderedPage& page, bool annotations = true,
                     const RectAltUS& area = RectAltUS(0, 0, 200, 200), Progress* progress = nullptr)
    {
        page.width = page.height = 400;
        page.depth = 3;
        page.pixels.assign(400 * 400 * 3, 0);
        Page handle(core, core->m_Pages.at(0));
        handle.Render(page.pixels.data(), 400, 400, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 200, 200), area,
                      handle.GetRotation(), Renderer::NoAdjustment, Renderer::Options(), annotations, nullptr,
                      progress);
    }
    static RenderedPage Draw(const Core::Ptr& core, bool annotations = true)
    {
        RenderedPage page;
        Draw(core, page, annotations);
        return page;
    }

    // Whether the pixel is gray and darker than middle gray.
    static bool Dark(const std::vector<int>& pixel)
    {
        return pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[0] < 128;
    }

    // The colour at the user-space point of an unrotated page drawn by Draw.
    static std::vector<int> At(const RenderedPage& page, double x, double y)
    {
        const std::size_t at = (std::size_t(400 - 1 - int(y * 2)) * 400 + std::size_t(x * 2)) * 3;
        return {page.pixels[at], page.pixels[at + 1], page.pixels[at + 2]};
    }
};

// Bytes whose reads of one range fail once armed, as a file's reads fail
// when its disk goes away under an open document.
class FailingReads : public IO::ConstStringBuffer
{
public:
    FailingReads(const std::string& bytes, std::int64_t from, std::int64_t to)
        : IO::ConstStringBuffer(bytes), m_From(from), m_To(to)
    {
    }

    char GetChar(std::int64_t pos) const override
    {
        Check(pos, 1);
        return IO::ConstStringBuffer::GetChar(pos);
    }
    void GetChars(std::int64_t pos, size_t count, std::string& out) const override
    {
        Check(pos, count);
        IO::ConstStringBuffer::GetChars(pos, count, out);
    }
    void GetChars(std::int64_t pos, size_t count, char* out) const override
    {
        Check(pos, count);
        IO::ConstStringBuffer::GetChars(pos, count, out);
    }
    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override
    {
        return IO::FindString(*this, nullptr, pattern, from, to, direction);
    }

    bool armed = false;

private:
    void Check(std::int64_t pos, size_t count) const
    {
        if (armed && pos < m_To && pos + static_cast<std::int64_t>(count) > m_From)
            BASTRA_THROW_INFO(Bastra::CErrorInfo(EIO));
    }

    std::int64_t m_From, m_To;
};

const std::vector<int> c_White{255, 255, 255};
const std::vector<int> c_Red{255, 0, 0};
const std::vector<int> c_Green{0, 255, 0};

// Root annotations of known and unknown kinds with appearances, and text
// and check-box fields filled through the library, drawn as another viewer
// draws the saved file, upright and turned.
TEST_F(PageRendering, PageWithAnnotationsAndFilledFieldsMatchesAnotherViewer)
{
    if (!COS::Testing::HaveTool("pdftoppm") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "needs pdftoppm and qpdf";
    for (const int rotate : {0, 90}) {
        const Core::Ptr core =
            Build("5 0 R 6 0 R 7 0 R",
                  {{5, "<< /Type /Annot /Subtype /Square /F 4 /Rect [20 120 80 180] /AP << /N 20 0 R >> >>"},
                   // A kind no viewer knows draws its appearance all the same.
                   {6, "<< /Type /Annot /Subtype /Sticker /F 4 /Rect [110 130 170 190] /AP << /N 21 0 R >> >>"},
                   // An edge-to-edge annotation stored with its corners swapped.
                   {7, "<< /Type /Annot /Subtype /Stamp /F 4 /Rect [190 110 150 70] /AP << /N 22 0 R >> >>"},
                   {20, Filled("1 0 0", 60)},
                   {21, Filled("0 1 0", 60)},
                   {22, Filled("1 1 0", 40)}},
                  rotate);
        Text text(core, PageOf(core), u"name", RectAltUS(20, 60, 130, 90));
        text.SetText(u"Filled in");
        CheckBox box(core, PageOf(core), u"agreed", RectAltUS(160, 20, 190, 50));
        box.SetChecked(true);
        const std::string path = Saved(core, "filled.pdf");
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;

        const RenderedPage ours = Draw(OpenCore(path));
        ours.Write(Path("ours.ppm"), false, false);
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 144 -singlefile '" + path + "' '" + Path("viewer") +
                                             "' 2>/dev/null"));
        const RenderedPage theirs = Rendering::Testing::ReadPNM(Path("viewer.ppm"));
        ASSERT_EQ(theirs.width, 400u) << rotate;
        EXPECT_LT(Rendering::Testing::DifferingPixels(ours, theirs, 24), 150u) << rotate;
        // Without them, the annotations' and fields' places stay white.
        const RenderedPage bare = Draw(OpenCore(path), false);
        EXPECT_GT(Rendering::Testing::DifferingPixels(bare, theirs, 24), 10000u) << rotate;
    }
}

// Kinds the library has no object for never fail the page: an unknown
// subtype, the kinds without appearance of their own, and a widget
// whose field kind cannot be told; the annotations after them still draw.
TEST_F(PageRendering, UnknownKindsNeverFailARender)
{
    const Core::Ptr core =
        Build("5 0 R 7 0 R 8 0 R 9 0 R 11 0 R 13 0 R",
              {{5, "<< /Type /Annot /Subtype /Sticker /Rect [0 0 200 200] >>"},
               {7, "<< /Type /Annot /Subtype /3D /Rect [0 0 200 200] >>"},
               {8, "<< /Type /Annot /Subtype /PrinterMark /Rect [0 0 200 200] >>"},
               {9, "<< /Type /Annot /Subtype /TrapNet /Rect [0 0 200 200] >>"},
               {11, "<< /Type /Annot /Subtype /Widget /FT /Sketch /T (odd) /Rect [0 0 100 100] /AP << /N 20 0 R >> >>"},
               {13, "<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] /AP << /N 21 0 R >> >>"},
               {20, Filled("1 0 0", 100)},
               {21, Filled("0 1 0", 100)}});
    // The form lists the odd field, so that the page's fields are asked.
    core->AddFieldToAcroForm(Handle<ADP::Dictionary_InteractiveForm_Field>(core, 11));
    ASSERT_EQ(core->EnumTerminalFormFields(PageOf(core)).size(), 1u);
    RenderedPage page;
    EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page); }), "");
    EXPECT_EQ(At(page, 150, 150), c_Green);
    // The odd widget has no drawing here.
    EXPECT_EQ(At(page, 90, 90), c_White);
}

// An appearance that runs into itself (drawing itself as a form, or through
// another form) is drawn once and the page's other annotations after it,
// as other viewers draw them.
TEST_F(PageRendering, AppearancesRunningIntoThemselvesDrawOnce)
{
    const std::string self = "0 1 0 rg 0 0 50 50 re f 0.5 0 0 0.5 50 50 cm /Me Do";
    const std::string other = "0 1 0 rg 0 0 50 50 re f /In Do";
    const std::string inner = "/Out Do";
    const auto form = [](const std::string& content, const std::string& resources) {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << " + resources +
               " >> >> /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    };
    const Core::Ptr core =
        Build("5 0 R 6 0 R 7 0 R",
              {{5, "<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] /AP << /N 20 0 R >> >>"},
               {6, "<< /Type /Annot /Subtype /Square /Rect [0 100 100 200] /AP << /N 21 0 R >> >>"},
               {7, "<< /Type /Annot /Subtype /Square /Rect [100 0 200 100] /AP << /N 23 0 R >> >>"},
               {20, form(self, "/Me 20 0 R")},
               {21, form(other, "/In 22 0 R")},
               {22, form(inner, "/Out 21 0 R")},
               {23, Filled("1 0 0", 100)}});
    RenderedPage page;
    EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page); }), "");
    EXPECT_EQ(At(page, 120, 120), c_Green);
    EXPECT_EQ(At(page, 20, 120), c_Green);
    EXPECT_EQ(At(page, 150, 50), c_Red);
}

// A damaged form never fails the page: a field with neither kids nor
// widget, a widget no field of the form owns (not drawn) and a field two
// roots of the form share (drawn once) are each reported, and the whole
// fields drawn.
TEST_F(PageRendering, ADamagedFormIsReportedAndItsWholeFieldsDrawn)
{
    const Core::Ptr core =
        Build("11 0 R 13 0 R 17 0 R",
              {{11, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (whole) /Rect [0 0 100 100] /AP << /N 20 0 R >> >>"},
               {12, "<< /FT /Tx /T (empty) >>"},
               {13, "<< /Type /Annot /Subtype /Widget /Parent 14 0 R /Rect [100 0 200 100] /AP << /N 21 0 R >> >>"},
               {14, "<< /FT /Tx /T (lost) >>"},
               {16, "<< /FT /Tx /T (shared) /Kids [17 0 R] >>"},
               {17, "<< /Type /Annot /Subtype /Widget /Parent 16 0 R /Rect [0 100 100 200] /AP << /N 21 0 R >> >>"},
               {20, Filled("0 1 0", 100)},
               {21, Filled("1 0 0", 100)}});
    for (const COS::ObjNo root : {11, 12, 16, 16})
        core->AddFieldToAcroForm(Handle<ADP::Dictionary_InteractiveForm_Field>(core, root));
    RenderedPage page;
    COS::Testing::WarningCollector warnings;
    EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page); }), "");
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>(3, Testing::CodeOf(ERR_PDF_STRUCTURE)));
    EXPECT_EQ(At(page, 50, 50), c_Green);
    EXPECT_EQ(At(page, 150, 50), c_White);
    EXPECT_EQ(At(page, 50, 150), c_Red);
}

// Without the annotations nothing of them is read; with them, a damaged one
// is reported as a warning and the others drawn; an area off the page fails
// before any annotation is looked at, an area on it draws only there, and
// an annotation that only touches the area is not drawn.
TEST_F(PageRendering, AreaAndFlagDecideWhatIsRead)
{
    const std::string damaged = "<< /Type /Annot /Subtype /Square /Rect [100 50 150 150] /AP << /D 20 0 R >> >>";
    const Core::Ptr core = Build("5 0 R 6 0 R", {{5, damaged},
                                                 {6, "<< /Type /Annot /Subtype /Square /Rect [20 120 80 180] "
                                                     "/AP << /N 21 0 R >> >>"},
                                                 {20, Filled("1 0 0", 50)},
                                                 {21, Filled("0 1 0", 60)}});
    RenderedPage page;
    {
        COS::Testing::WarningCollector warnings;
        EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page); }), "");
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{Testing::CodeOf(ERR_PDF_STRUCTURE)});
    }
    EXPECT_TRUE(Dark(At(page, 30, 25)));
    EXPECT_EQ(At(page, 50, 150), c_Green);
    EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page, false); }), "");
    EXPECT_TRUE(Dark(At(page, 30, 25)));
    EXPECT_EQ(At(page, 50, 150), c_White);
    EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page, true, RectAltUS(300, 300, 400, 400)); }),
              Testing::CodeOf(ERR_WRONG_PARAM));

    // The area's right edge lies on the damaged one's left edge (x 100).
    EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page, true, RectAltUS(20, 20, 100, 160)); }), "");
    EXPECT_TRUE(Dark(At(page, 30, 25)));
    EXPECT_EQ(At(page, 15, 15), c_White);
    EXPECT_EQ(At(page, 50, 150), c_Green);
    EXPECT_EQ(At(page, 50, 170), c_White);
}

// Only what the file holds damaged is passed over: a failure of another
// kind while one annotation or widget is drawn (here the file's reads
// failing under its appearance) ends the call with that failure, the
// content and the annotation before it drawn, where it once was a warning
// and a page missing that item.
TEST_F(PageRendering, AFailureThatIsNoDamageEndsTheCall)
{
    for (const bool widget : {false, true}) {
        const std::string second =
            widget ? "<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) " : "<< /Type /Annot /Subtype /Square ";
        // The failing appearance first, far from what is read before it;
        // the reads of the end of its long data fail.
        const std::string content = "1 0 0 rg 0 0 100 100 re f\n%" + std::string(1 << 16, 'x') + "\n";
        COS::Testing::PdfBuilder pdf;
        pdf.Add(21, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length " +
                        std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        const std::int64_t to = static_cast<std::int64_t>(pdf.bytes.find("\nendstream"));
        const std::int64_t from = to - (1 << 15);
        pdf.bytes += "%" + std::string(1 << 16, 'x') + "\n";
        AddObjects(pdf, "5 0 R 6 0 R",
                   {{5, "<< /Type /Annot /Subtype /Square /Rect [0 100 100 200] /AP << /N 20 0 R >> >>"},
                    {6, second + "/Rect [100 100 200 200] /AP << /N 21 0 R >> >>"},
                    {20, Filled("0 1 0", 100)}});
        pdf.StartXRef(pdf.Table("/Size 22 /Root 1 0 R"));
        const auto bytes = boost::make_shared<FailingReads>(pdf.bytes, from, to);
        const Core::Ptr core =
            boost::make_shared<Core>(bytes, COS::SecurityHandler::Ptr(), Testing::StandardOptions(), nullptr);
        if (widget)
            core->AddFieldToAcroForm(Handle<ADP::Dictionary_InteractiveForm_Field>(core, 6));
        bytes->armed = true;
        RenderedPage page;
        EXPECT_EQ(Testing::FailureCode([&] { Draw(core, page); }), Bastra::CErrorInfo(EIO).code) << widget;
        EXPECT_TRUE(Dark(At(page, 30, 25))) << widget;
        EXPECT_EQ(At(page, 50, 150), c_Green) << widget;
        EXPECT_EQ(At(page, 150, 150), c_White) << widget;
    }
}

// Progress: the content's, then one step per annotation (drawn or not),
// then one per field; an abort after an annotation stops before the next.
TEST_F(PageRendering, ReportsEachAnnotationAndFieldAndStopsOnAbort)
{
    const std::string square = "<< /Type /Annot /Subtype /Square ";
    const Core::Ptr core = Build("5 0 R 6 0 R 7 0 R", {{5, square + "/Rect [20 120 80 180] /AP << /N 20 0 R >> >>"},
                                                       {6, square + "/Rect [300 300 320 320] >>"},
                                                       {7, square + "/Rect [110 120 170 180] /AP << /N 21 0 R >> >>"},
                                                       {20, Filled("1 0 0", 60)},
                                                       {21, Filled("0 1 0", 60)}});
    CheckBox box(core, PageOf(core), u"agreed", RectAltUS(160, 20, 190, 50));
    box.SetChecked(true);

    Progress progress;
    RenderedPage page;
    Draw(core, page, true, RectAltUS(0, 0, 200, 200), &progress);
    ASSERT_GE(progress.ranges.size(), 2u);
    const auto& fields = progress.ranges.back();
    const auto& annots = progress.ranges[progress.ranges.size() - 2];
    EXPECT_EQ(annots.first, (std::pair<long long, long long>(0, 3)));
    EXPECT_EQ(annots.second, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(fields.first, (std::pair<long long, long long>(0, 1)));
    EXPECT_EQ(fields.second, (std::vector<long long>{1}));
    EXPECT_EQ(At(page, 50, 150), c_Red);
    EXPECT_EQ(At(page, 140, 150), c_Green);

    Progress stopping;
    stopping.abortIn = int(progress.ranges.size()) - 2;
    stopping.abortAfter = 1;
    RenderedPage stopped;
    EXPECT_EQ(Testing::FailureCode([&] { Draw(core, stopped, true, RectAltUS(0, 0, 200, 200), &stopping); }),
              "Bastra::aborted");
    EXPECT_EQ(At(stopped, 50, 150), c_Red);
    EXPECT_EQ(At(stopped, 140, 150), c_White);
}

// A failing render still leaves the background and the content drawn so
// far; a renderer that cannot be built fails before anything is read.
TEST_F(PageRendering, RendererArgumentsAreChecked)
{
    const Core::Ptr core = Build("", {});
    Page page(core, core->m_Pages.at(0));
    std::vector<std::uint8_t> pixels(10 * 10 * 3, 0);
    const RectAltUS rect(0, 0, 200, 200);
    const auto render = [&](unsigned char* buffer, const std::vector<double>& background, int stride) {
        page.Render(buffer, 10, 10, ColorSpace::SRGB, background, false, stride, rect, rect,
                    Bastra::RightAnglesDegs(), Renderer::NoAdjustment, Renderer::Options(), true, nullptr, nullptr);
    };
    EXPECT_EQ(Testing::FailureCode([&] { render(nullptr, {}, 0); }), Testing::CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Testing::FailureCode([&] { render(pixels.data(), {1, 2, 0}, 0); }), Testing::CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Testing::FailureCode([&] { render(pixels.data(), {}, 29); }), Testing::CodeOf(ERR_WRONG_PARAM));
    // One pixel high: the background only.
    std::vector<std::uint8_t> row(10 * 3, 7);
    page.Render(row.data(), 10, 1, ColorSpace::SRGB, {0, 0, 1}, false, 0, rect, rect, Bastra::RightAnglesDegs(),
                Renderer::NoAdjustment, Renderer::Options(), true, nullptr, nullptr);
    for (std::size_t i = 0; i < row.size(); i += 3)
        EXPECT_EQ((std::vector<int>{row[i], row[i + 1], row[i + 2]}), (std::vector<int>{0, 0, 255})) << i;
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
