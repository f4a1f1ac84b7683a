// Contents of real files edited through the core and saved: the outside
// tools check the result (qpdf finds it clean, pdftoppm renders the edit,
// or the start again after an undo, pdftotext misses erased text).
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/COS/Content/ContentPageTesting.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/ContentTesting.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::Render;
using COS::Testing::RunCommand;
using Testing::ParseOps;
using Testing::WriteOps;

// The colour of one pixel of a binary PPM, counted from the top left; all
// -1 when the image is not one.
std::vector<int> Pixel(const std::string& ppm, int x, int y)
{
    int width = 0, height = 0, depth = 0, used = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &used) != 3 || x >= width || y >= height)
        return {-1, -1, -1};
    const std::size_t at = static_cast<std::size_t>(used + 1) + 3 * (static_cast<std::size_t>(y) * width + x);
    if (at + 3 > ppm.size())
        return {-1, -1, -1};
    return {static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
            static_cast<unsigned char>(ppm[at + 2])};
}

// The text of a stream object of the data, with no other entries.
std::string StreamOf(const std::string& data)
{
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

class ContentFileTest : public Testing::CoreTest
{
protected:
    // The two Ghostscript pages of the content tests; empty without gs.
    std::string MakePages()
    {
        WriteBytes(Path("page.ps"), COS::Content::Testing::kPage);
        const std::string pdf = Path("original.pdf");
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + Path("page.ps") +
                        "' >/dev/null 2>&1"))
            return std::string();
        return pdf;
    }

    // The edits of the tests: a red square at the bottom left appended,
    // the first text shown erased, every grey fill made black.
    static void Edit(Content& content)
    {
        Content::Operators& ops = content.GetOperators();
        for (std::unique_ptr<ADP::Content::Operator>& op : ParseOps("q 1 0 0 rg 0 0 200 200 re f Q"))
            content.InsertOperator(ops.end(), std::move(op));
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
            if ((*it)->m_Type == ADP::Content::OperatorType_TJ) {
                content.EraseOperator(it);
                break;
            }
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
            if ((*it)->m_Type == ADP::Content::OperatorType_g)
                content.ReplaceOperator(it, Testing::ParseOp("0 g"));
    }
};

TEST_F(ContentFileTest, EditsSavedThroughTheCoreRenderAndUndoGivesTheStartBack)
{
    if (!HaveTool("gs") || !HaveTool("qpdf") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "needs gs, qpdf, pdftoppm and pdftotext";
    const std::string original = MakePages();
    ASSERT_FALSE(original.empty());
    const std::string before = Render(original, Path("before"));
    ASSERT_FALSE(before.empty());

    // Edited, undone and redone, then saved.
    {
        const Core::Ptr core = OpenCore(original, 5);
        EXPECT_FALSE(core->IsModified());
        core->TakeSnapshot();
        const Content::Ptr content = core->GetContent(core->m_Pages[0]);
        Edit(*content);
        EXPECT_TRUE(core->IsModified());
        const std::string edited = WriteOps(content->GetOperators());
        core->Undo(true);
        core->Redo();
        EXPECT_TRUE(WriteOps(content->GetOperators()) == edited);
        const std::string path = SaveCopy(core, "edited.pdf");
        const std::string after = Render(path, Path("after"));
        // 36 dpi: the square covers the bottom left 100 pixels.
        const int height = 792 / 2;
        EXPECT_EQ(Pixel(after, 5, height - 5), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(Pixel(before, 5, height - 5), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(CommandOutput("pdftotext -f 1 -l 1 '" + original + "' - 2>/dev/null").find("Hello, content"),
                  0u);
        EXPECT_EQ(CommandOutput("pdftotext -f 1 -l 1 '" + path + "' - 2>/dev/null").find("Hello"),
                  std::string::npos);
        // The page now has one content stream and its date of change.
        const Core::Ptr reopened = OpenCore(path);
        const ADP::Dictionary_PagePtr page = reopened->m_Pages[0];
        EXPECT_FALSE(page->contentsStream.IsEmpty());
        EXPECT_TRUE(page->contentsArray.IsEmpty());
        EXPECT_FALSE(page->lastModified.IsEmpty());
        EXPECT_TRUE(WriteOps(reopened->GetContent(page)->GetOperators()) == edited);
    }

    // Changed in a later step and undone: written back as it started.
    {
        const Core::Ptr core = OpenCore(original, 5);
        core->TakeSnapshot();
        const Content::Ptr content = core->GetContent(core->m_Pages[0]);
        const std::string start = WriteOps(content->GetOperators());
        // A change of nothing, so that the content is written.
        content->BackupOperator(content->GetOperators().begin(), Content::Modify);
        core->TakeSnapshot();
        Edit(*content);
        core->Undo(true);
        EXPECT_TRUE(content->IsModified());
        EXPECT_TRUE(WriteOps(content->GetOperators()) == start);
        const std::string path = SaveCopy(core, "undone.pdf");
        EXPECT_TRUE(Render(path, Path("undone")) == before);
        EXPECT_FALSE(OpenCore(path)->m_Pages[0]->lastModified.IsEmpty());
    }
}

TEST_F(ContentFileTest, AFormXObjectIsEditedForEveryUse)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and pdftoppm";
    // A page that draws form 5 twice; the form fills a square in a colour.
    auto make = [&](const std::string& name, const std::string& colour) {
        const std::string page = "q 2 0 0 2 10 10 cm /Fm0 Do Q q 1 0 0 1 200 200 cm /Fm0 Do Q";
        const std::string form = colour + " rg 0 0 50 50 re f";
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R"
                   " /Resources << /XObject << /Fm0 5 0 R >> >> >>");
        pdf.Add(4, "<< /Length " + std::to_string(page.size()) + " >>\nstream\n" + page + "\nendstream");
        pdf.Add(5, "<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Length " + std::to_string(form.size()) +
                       " >>\nstream\n" + form + "\nendstream");
        pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
        WriteBytes(Path(name), pdf.bytes);
        return Path(name);
    };
    const std::string blue = make("blue.pdf", "0 0 1");
    const std::string red = make("red.pdf", "1 0 0");

    const Core::Ptr core = OpenCore(blue);
    const ADP::Stream_XObject_FormPtr form = core->m_Pages[0]->resources->xObject.third["Fm0"];
    ASSERT_FALSE(form.IsEmpty());
    const Content::Ptr content = core->GetContent(form);
    EXPECT_EQ(core->GetContent(form), content);
    content->ReplaceOperator(content->GetOperators().begin(), Testing::ParseOp("1 0 0 rg"));
    const std::string path = SaveCopy(core, "edited.pdf");
    const std::string rendered = Render(path, Path("edited"));
    EXPECT_FALSE(rendered.empty());
    EXPECT_TRUE(rendered == Render(red, Path("red")));
}

// Pages 1 and 2 show stream 5, which page 3 also draws twice as a form;
// page 4 has a stream of its own. Pages 1 and 4 are moved down by their
// content editors: page 1 gets a stream of its own and stream 5 stays as it
// was for pages 2 and 3, while page 4's stream, which nothing else uses, is
// rewritten where it is.
TEST_F(ContentFileTest, AnEditedPageGetsItsOwnCopyOfASharedStream)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and pdftoppm";
    const std::string square = "0 0 1 rg 50 50 100 100 re f";
    const auto stream = [](const std::string& entries, const std::string& data) {
        return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R 8 0 R] /Count 4 /MediaBox [0 0 200 200] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << >> >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << >> >>");
    pdf.Add(5, stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200]", square));
    pdf.Add(6, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R /Resources << /XObject << /Fm0 5 0 R >> >> >>");
    pdf.Add(7, stream("", "q 0.5 0 0 0.5 0 0 cm /Fm0 Do Q q 0.5 0 0 0.5 100 100 cm /Fm0 Do Q"));
    pdf.Add(8, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R /Resources << >> >>");
    pdf.Add(9, stream("", square));
    pdf.StartXRef(pdf.Table("/Size 10 /Root 1 0 R"));
    WriteBytes(Path("shared.pdf"), pdf.bytes);

    std::string path;
    {
        const Core::Ptr core = OpenCore(Path("shared.pdf"));
        for (const std::size_t index : {0u, 3u})
            ContentEditor(core, core->GetContent(core->m_Pages[index])).Transform(MatrixUS2US(1, 0, 0, 1, 0, -50));
        path = SaveCopy(core, "edited.pdf");
    }
    EXPECT_EQ(CommandOutput("qpdf --show-object=5 --filtered-stream-data '" + path + "'"), square);
    const Core::Ptr reopened = OpenCore(path);
    EXPECT_NE(reopened->m_Pages[0]->contentsStream.GetObjID().number, 5u);
    EXPECT_EQ(reopened->m_Pages[1]->contentsStream.GetObjID().number, 5u);
    EXPECT_EQ(reopened->m_Pages[3]->contentsStream.GetObjID().number, 9u);

    // At 36 dpi a page is 100 pixels square; (x, y) from the top left, and
    // whether the pixel is blue.
    const struct
    {
        int page, x, y;
        bool blue;
    } probes[] = {
        {1, 50, 90, true}, {1, 50, 30, false}, {4, 50, 90, true}, {4, 50, 30, false},
        {2, 50, 30, true}, {2, 50, 90, false}, {3, 25, 75, true}, {3, 75, 25, true}, {3, 50, 50, false},
    };
    for (const auto& probe : probes) {
        const std::string page = std::to_string(probe.page), stem = Path("page" + page);
        ASSERT_TRUE(RunCommand("pdftoppm -r 36 -f " + page + " -l " + page + " -singlefile '" + path + "' '" +
                               stem + "' 2>/dev/null"));
        const std::vector<int> pixel = Pixel(CommandOutput("cat '" + stem + ".ppm'"), probe.x, probe.y);
        const bool blue = pixel[0] < 64 && pixel[1] < 64 && pixel[2] > 192;
        EXPECT_EQ(blue, probe.blue) << "page " << probe.page << " at " << probe.x << "," << probe.y;
    }
}

// A stream the document comes to share after the first page was saved (page
// 6 is given page 3's stream through the typed objects) is still copied
// when page 3 is saved: the references follow the document's changes.
TEST_F(ContentFileTest, AStreamSharedLaterIsCopiedToo)
{
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << >> >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R /Resources << >> >>");
    pdf.Add(5, StreamOf("0 0 1 rg 50 50 100 100 re f"));
    pdf.Add(6, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources << >> >>");
    pdf.Add(7, StreamOf("0 g 0 0 10 10 re f"));
    pdf.Add(8, StreamOf("1 g 0 0 10 10 re f"));
    pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R"));
    WriteBytes(Path("later.pdf"), pdf.bytes);

    const Core::Ptr core = OpenCore(Path("later.pdf"));
    const auto shift = [&](std::size_t index) {
        const Content::Ptr content = core->GetContent(core->m_Pages[index]);
        ContentEditor(core, content).Transform(MatrixUS2US(1, 0, 0, 1, 0, -50));
        content->Save();
    };
    shift(1);
    const ADP::Dictionary_PagePtr page3 = core->m_Pages[0], page6 = core->m_Pages[2];
    LoadTyped(page6);
    page6.PrepareChange();
    page6->contentsStream = page3->contentsStream;
    shift(0);
    EXPECT_NE(page3->contentsStream.GetObjID().number, 5u);
    ASSERT_EQ(page6->contentsStream.GetObjID().number, 5u);
    EXPECT_EQ(LoadTyped(page6->contentsStream).data, "0 0 1 rg 50 50 100 100 re f");
}

// Page 1 shows stream 6, page 2 the streams 7 and 8, page 3 stream 9, which
// the test reads before the page's content. The contents keep their
// operators, not the decoded streams they read them from: those go again,
// except the one that was in memory already, and every stream still reads,
// edits and saves as it should.
TEST_F(ContentFileTest, AContentLetsGoOfTheStreamsItLoadedToReadThem)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << >> >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Contents [7 0 R 8 0 R] /Resources << >> >>");
    pdf.Add(5, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R /Resources << >> >>");
    pdf.Add(6, StreamOf("0 0 1 rg 50 50 100 100 re f"));
    pdf.Add(7, StreamOf("q 1 0 0 rg"));
    pdf.Add(8, StreamOf("0 0 10 10 re f Q"));
    pdf.Add(9, StreamOf("0 g 0 0 20 20 re f"));
    pdf.StartXRef(pdf.Table("/Size 10 /Root 1 0 R"));
    WriteBytes(Path("streams.pdf"), pdf.bytes);

    // The operators of a text as the content writer writes them.
    const auto written = [](const std::string& text) {
        ADP::Content::Operators list;
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(text), PDF_1_7, false, list);
        return WriteOps(list);
    };
    const Core::Ptr core = OpenCore(Path("streams.pdf"), 5);
    const ADP::StreamPtr held = core->m_Pages[2]->contentsStream;
    EXPECT_EQ(LoadTyped(held).data, "0 g 0 0 20 20 re f");
    const struct
    {
        std::size_t page;
        std::vector<std::uint32_t> streams;
        bool kept;
        std::string operators;
    } cases[] = {
        {0, {6}, false, "0 0 1 rg 50 50 100 100 re f"},
        {1, {7, 8}, false, "q 1 0 0 rg 0 0 10 10 re f Q"},
        {2, {9}, true, "0 g 0 0 20 20 re f"},
    };
    for (const auto& c : cases) {
        const Content::Ptr content = core->GetContent(core->m_Pages[c.page]);
        EXPECT_EQ(WriteOps(content->GetOperators()), written(c.operators)) << "page " << c.page + 1;
        for (const std::uint32_t number : c.streams) {
            const ADP::StreamPtr handle = core->m_Document.GetObjectPtr(COS::ObjID(number, 0));
            EXPECT_EQ(handle.IsLoaded(), c.kept) << "stream " << number;
            EXPECT_FALSE(handle.IsModified()) << "stream " << number;
        }
    }
    EXPECT_EQ(held->data, "0 g 0 0 20 20 re f");

    // Page 1 edited in an undo step, undone and redone, then saved; page 2
    // left alone. Saving the edit reads its stream anew and writes it in
    // place; the other streams are written as the file has them.
    core->TakeSnapshot();
    const Content::Ptr first = core->GetContent(core->m_Pages[0]);
    first->ReplaceOperator(first->GetOperators().begin(), Testing::ParseOp("0 1 0 rg"));
    core->Undo(true);
    EXPECT_EQ(WriteOps(first->GetOperators()), written("0 0 1 rg 50 50 100 100 re f"));
    core->Redo();
    EXPECT_EQ(WriteOps(first->GetOperators()), written("0 1 0 rg 50 50 100 100 re f"));
    const std::string path = SaveCopy(core, "edited.pdf");
    EXPECT_EQ(CommandOutput("qpdf --show-object=7 --filtered-stream-data '" + path + "'"), "q 1 0 0 rg");
    EXPECT_EQ(CommandOutput("qpdf --show-object=8 --filtered-stream-data '" + path + "'"), "0 0 10 10 re f Q");
    EXPECT_EQ(CommandOutput("qpdf --show-object=9 --filtered-stream-data '" + path + "'"), "0 g 0 0 20 20 re f");
    const Core::Ptr reopened = OpenCore(path);
    EXPECT_EQ(reopened->m_Pages[0]->contentsStream.GetObjID().number, 6u);
    EXPECT_EQ(WriteOps(reopened->GetContent(reopened->m_Pages[0])->GetOperators()),
              written("0 1 0 rg 50 50 100 100 re f"));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
