#include "Mintor/DirectCreation.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <FreeImagePlus.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Mintor/EngineTesting.h"
#include "Mintor/PostProcessingTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;

// Accepts every stage, the document library's too, and asks for an abort
// from the given call to SetProgress on, so that a save is cut off half-way.
class AbortingMonitor : public ProgressMonitor
{
public:
    bool Show(long long&, long long&) override { return true; }
    void SetProgress(long long) override { ++steps; }
    void Hide() override {}
    bool Abort() override { return abortAt >= 0 && steps >= abortAt; }
    void SetMessage(Message message) override { messages.push_back(message); }

    int steps = 0;
    int abortAt = -1;
    std::vector<Message> messages;
};

// pdfimages -list: type, width, height, colour, components, bits and the
// horizontal and vertical resolution of each image.
std::vector<std::string> ListImages(const std::string& path)
{
    std::vector<std::string> rows;
    for (const std::vector<std::string>& c : Folvex::COS::Testing::PdfImagesList(path))
        rows.push_back(c[0] + ": " + c[2] + " " + c[3] + "x" + c[4] + " " + c[5] + " " + c[6] + " " + c[7] + " " +
                       c[12] + "x" + c[13]);
    return rows;
}

// "W x H" of every page, as pdfinfo reads them.
std::vector<std::string> PageSizes(const std::string& path)
{
    std::istringstream lines(CommandOutput("pdfinfo -f 1 -l 99 '" + path + "' 2>/dev/null"));
    std::vector<std::string> sizes;
    std::string line;
    while (std::getline(lines, line)) {
        int page = 0;
        char width[32] = {0}, height[32] = {0};
        if (std::sscanf(line.c_str(), "Page %d size: %31s x %31s", &page, width, height) == 3)
            sizes.push_back(std::string(width) + " x " + height);
    }
    return sizes;
}

// The text of one page, its white space squeezed.
std::string PageText(const std::string& path, int page)
{
    std::istringstream words(CommandOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                           " '" + path + "' - 2>/dev/null"));
    std::string text, word;
    while (words >> word)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

class MintorDirectCreation : public PostProcessingTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {"gs", "qpdf", "pdfinfo", "pdfimages"}; }

    std::wstring Out(const std::string& name) { return Wide(Path(name)); }

    // An RGB picture of width x height pixels written by FreeImage in the
    // format the name's extension gives.
    std::wstring Picture(const std::string& name, unsigned width, unsigned height)
    {
        fipImage picture(FIT_BITMAP, width, height, 24);
        for (unsigned y = 0; y < height; ++y) {
            BYTE* row = picture.getScanLine(y);
            for (unsigned i = 0; i < 3 * width; ++i)
                row[i] = BYTE(i * 7 + y * 3);
        }
        const std::string path = Path(name);
        EXPECT_TRUE(picture.save(path.c_str())) << path;
        return Wide(path);
    }

    // A Ghostscript file of one page of the given size per text.
    std::wstring GhostscriptPDF(const std::string& name, int width, int height, const std::vector<std::string>& texts)
    {
        const std::string ps = Path(name + ".ps");
        const std::string pdf = Path(name);
        {
            std::ofstream out(ps, std::ios::binary);
            out << "%!PS\n<< /PageSize [" << width << " " << height
                << "] >> setpagedevice\n/Helvetica findfont 14 scalefont setfont\n";
            for (const std::string& text : texts)
                out << "20 " << height - 40 << " moveto (" << text << ") show showpage\n";
        }
        EXPECT_TRUE(RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + ps +
                               "' >/dev/null 2>&1"));
        return Wide(pdf);
    }

    // A file of the given bytes.
    std::wstring FileOf(const std::string& name, const std::string& bytes)
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return Wide(path);
    }

    // What the folder holds besides the files the test made: a result's
    // leftovers.
    std::vector<std::string> Leftovers(const std::vector<std::string>& made)
    {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(Path("")))
            if (std::find(made.begin(), made.end(), entry.path().filename().string()) == made.end())
                names.push_back(entry.path().filename().string());
        return names;
    }

    EngineScope m_Engine;
};

TEST_F(MintorDirectCreation, AnImageBecomesAPageOfItsOwnSize)
{
    Options options;
    options.GetDocument().SetTitle(L"Holiday \u00e9t\u00e9");
    options.GetView().SetHideToolbar(true);
    AbortingMonitor monitor;
    const std::wstring out = Out("photo.pdf");
    ASSERT_TRUE(CreateDirect(options, Picture("photo.png", 64, 48), out, &monitor));
    const std::string path = Bastra::ToU8Sys(out);
    Folvex::DAL::Testing::ExpectQpdfClean(path);
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "1");
    EXPECT_EQ(PdfinfoValue(path, "Page size"), "64 x 48 pts");
    EXPECT_EQ(PdfinfoValue(path, "Title"), "Holiday \u00e9t\u00e9");
    const auto boxes = Folvex::DAL::Testing::PdfinfoBoxes(path, 1);
    ASSERT_EQ(boxes.count(1), 1u);
    EXPECT_EQ(boxes.at(1).boxes[0], (std::array<double, 4>{0, 0, 64, 48}));
    EXPECT_EQ(boxes.at(1).boxes[1], (std::array<double, 4>{0, 0, 64, 48}));
    // The image fills the page: one pixel a point.
    EXPECT_EQ(ListImages(path), std::vector<std::string>{"1: image 64x48 rgb 3 8 72x72"});
    const std::vector<ProgressMonitor::Message> steps = {
        ProgressMonitor::MSG_ADDING_IMAGE,        ProgressMonitor::MSG_DRAWING_IMAGE,
        ProgressMonitor::MSG_RESIZING_PAGES,      ProgressMonitor::MSG_ADDING_DOC_INFO,
        ProgressMonitor::MSG_APPLYING_VIEW_OPTIONS, ProgressMonitor::MSG_ENCRYPTING,
        ProgressMonitor::MSG_SAVING_RESULT};
    EXPECT_EQ(monitor.messages, steps);

    // One input of any kind goes through the same road.
    const std::wstring tiff = Out("scan.pdf");
    Create(Options(), Picture("scan.tif", 5, 7), tiff, nullptr);
    EXPECT_EQ(PdfinfoValue(Bastra::ToU8Sys(tiff), "Page size"), "5 x 7 pts");
}

// Inputs are judged by their names; the output is checked before anything
// is made, and a refused call writes nothing.
TEST_F(MintorDirectCreation, InputsAndOutputsAreCheckedFirst)
{
    const std::wstring png = Picture("a.png", 4, 4);
    const std::wstring existing = FileOf("existing.pdf", "old output");
    const std::wstring empty = FileOf("empty.png", "");
    // JPEG bytes under a PNG name are an image input all the same.
    const std::wstring jpegAsPng = FileOf("photo.png", ReadBytes(Bastra::ToU8Sys(Picture("photo.jpg", 6, 2))));
    struct Row
    {
        const char* name;
        std::wstring input, output;
        std::string code;           // of both forms; empty: CreateDirect returns false, Create: ERR_DOC_PRINT
        std::vector<std::wstring> data;
    };
    const std::vector<Row> rows = {
        {"empty input path", L"", Out("x.pdf"), Code(ERR_WRONG_PARAM), {}},
        {"missing input", Out("missing.png"), Out("x.pdf"), Code(ERR_FILE_OPEN), {}},
        {"empty input", empty, Out("x.pdf"), Code(ERR_FILE_WRONG_FORMAT), {L"Empty file"}},
        {"empty output path", png, L"", Code(ERR_WRONG_PARAM), {}},
        {"existing output", png, existing, Code(ERR_FILE_EXISTS), {}},
        {"a PDF", FileOf("in.pdf", "%PDF-1.4\n"), Out("x.pdf"), "", {}},
        {"PostScript", FileOf("in.ps", "%!PS\nshowpage\n"), Out("x.pdf"), "", {}},
        {"a metafile", FileOf("in.wmf", "wmf"), Out("x.pdf"), "", {}},
        {"no extension", FileOf("noext", "data"), Out("x.pdf"), "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.code.empty()) {
            EXPECT_FALSE(CreateDirect(Options(), row.input, row.output, nullptr));
            EXPECT_EQ(ThrownCode([&] { Create(Options(), row.input, row.output, nullptr); }), Code(ERR_DOC_PRINT));
        } else {
            for (int form = 0; form < 2; ++form) {
                const Bastra::Errors errors = Bastra::ExpectErrors([&] {
                    if (form == 0)
                        CreateDirect(Options(), row.input, row.output, nullptr);
                    else
                        Create(Options(), row.input, row.output, nullptr);
                });
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors.front().code, row.code);
                EXPECT_EQ(std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end()),
                          row.data);
            }
        }
        EXPECT_FALSE(boost::filesystem::exists(Path("x.pdf")));
    }
    EXPECT_EQ(ReadBytes(Bastra::ToU8Sys(existing)), "old output");
    ASSERT_TRUE(CreateDirect(Options(), jpegAsPng, Out("x.pdf"), nullptr));
    EXPECT_EQ(PdfinfoValue(Path("x.pdf"), "Page size"), "6 x 2 pts");
}

// A call that fails at any step, the save included, leaves nothing at the
// output path nor beside it.
TEST_F(MintorDirectCreation, AFailedCallLeavesNoOutput)
{
    const std::wstring png = Picture("big.png", 300, 200);
    const std::vector<std::string> made = {"big.png"};
    Options equal;
    equal.GetSecurity().SetSecurePDF(true);
    equal.GetSecurity().SetPasswordOpen("same");
    equal.GetSecurity().SetPasswordChange("same");
    EXPECT_EQ(ThrownCode([&] { CreateDirect(equal, png, Out("out.pdf"), nullptr); }), Code(ERR_ENCRYPT));
    EXPECT_EQ(Leftovers(made), std::vector<std::string>{});

    // Counts the steps of a whole call, then aborts at each of them.
    AbortingMonitor counting;
    ASSERT_TRUE(CreateDirect(Options(), png, Out("whole.pdf"), &counting));
    ASSERT_TRUE(boost::filesystem::remove(Path("whole.pdf")));
    bool abortedWhileSaving = false;
    for (int at = 0; at < counting.steps; ++at) {
        SCOPED_TRACE(at);
        AbortingMonitor monitor;
        monitor.abortAt = at;
        const std::string code = ThrownCode([&] { CreateDirect(Options(), png, Out("out.pdf"), &monitor); });
        if (code.empty()) // the last steps come after the result is in place
            break;
        abortedWhileSaving = abortedWhileSaving || monitor.messages.back() == ProgressMonitor::MSG_SAVING_RESULT;
        EXPECT_TRUE(code == Code(ERR_ABORTED) || code == "Bastra::aborted") << code;
        EXPECT_EQ(Leftovers(made), std::vector<std::string>{});
    }
    EXPECT_TRUE(abortedWhileSaving);
}

// Two Ghostscript files (the second protected by an owner password only)
// and three pictures merge in list order: every page of each file, one page
// of its own size per picture, and not the new document's own page.
TEST_F(MintorDirectCreation, AListMergesPDFsAndImagesInOrder)
{
    const std::wstring first = GhostscriptPDF("first.pdf", 612, 792, {"Alpha one", "Alpha two"});
    const std::wstring plain = GhostscriptPDF("second.pdf", 300, 400, {"Beta one"});
    const std::string locked = Path("locked.pdf");
    ASSERT_TRUE(RunCommand("qpdf --encrypt '' owner 128 --use-aes=y -- '" + Bastra::ToU8Sys(plain) + "' '" +
                           locked + "' 2>/dev/null"));
    Options options;
    options.GetDocument().SetTitle(L"Merged");
    const std::wstring out = Out("merged.pdf");
    Create(options,
           {first, Picture("a.png", 40, 30), Wide(locked), Picture("b.jpg", 20, 10), Picture("c.tif", 15, 25)},
           out, nullptr);
    const std::string path = Bastra::ToU8Sys(out);
    Folvex::DAL::Testing::ExpectQpdfClean(path);
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "6");
    EXPECT_EQ(PdfinfoValue(path, "Title"), "Merged");
    EXPECT_EQ(PageSizes(path),
              (std::vector<std::string>{"612 x 792", "612 x 792", "40 x 30", "300 x 400", "20 x 10", "15 x 25"}));
    EXPECT_EQ(ListImages(path), (std::vector<std::string>{"3: image 40x30 rgb 3 8 72x72",
                                                          "5: image 20x10 rgb 3 8 72x72",
                                                          "6: image 15x25 rgb 3 8 72x72"}));
    const std::vector<std::string> texts = {"Alpha one", "Alpha two", "", "Beta one", "", ""};
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(PageText(path, page), texts[page - 1]) << "page " << page;
    EXPECT_EQ(QpdfEncryption(path, "")["File is not encrypted"], "");
}

// The outer stage of each entry point reports its steps in order: the
// image stages nested in it and the document library's are declined. Over a
// list, the reporter moves on only after each finishing step.
TEST_F(MintorDirectCreation, StepsReachTheMonitorInOrder)
{
    const std::wstring png = Picture("a.png", 8, 6);
    struct Row
    {
        const char* name;
        std::function<void(StepMonitor&, const std::wstring&)> create;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"one image",
         [&](StepMonitor& monitor, const std::wstring& out) { EXPECT_TRUE(CreateDirect(Options(), png, out, &monitor)); },
         {"show 0..9", "msg 11", "step 1", "step 2", "step 3", "msg 7", "step 4", "msg 8", "step 6", "msg 9",
          "step 7", "msg 10", "step 8", "msg 13", "step 9", "hide"}},
        {"a list",
         [&](StepMonitor& monitor, const std::wstring& out) { Create(Options(), {png, png}, out, &monitor); },
         {"show 0..5", "msg 0", "msg 7", "step 1", "msg 8", "step 2", "msg 9", "step 3", "msg 10", "step 4",
          "msg 13", "step 5", "hide"}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StepMonitor monitor;
        const std::wstring out = Out("steps" + std::to_string(++n) + ".pdf");
        row.create(monitor, out);
        EXPECT_EQ(monitor.calls, row.calls);
        Folvex::DAL::Testing::ExpectQpdfClean(Bastra::ToU8Sys(out));
    }
}

// The checks of a list run in passes over the whole list; a refused or
// failed merge, its save included, leaves nothing at the output nor beside it.
TEST_F(MintorDirectCreation, AFailedMergeLeavesNoOutput)
{
    const std::wstring empty = FileOf("empty.png", "");
    const std::wstring png = Picture("a.png", 8, 8);
    const std::wstring pdf = GhostscriptPDF("one.pdf", 200, 200, {"One"});
    const std::string secret = Path("secret.pdf");
    ASSERT_TRUE(RunCommand("qpdf --encrypt user owner 128 --use-aes=y -- '" + Bastra::ToU8Sys(pdf) + "' '" +
                           secret + "' 2>/dev/null"));
    const std::vector<std::string> made = {"empty.png", "a.png", "one.pdf", "one.pdf.ps", "secret.pdf"};
    const std::wstring out = Out("out.pdf");
    struct Row
    {
        const char* name;
        std::vector<std::wstring> inputs;
        std::string code;
    };
    const std::vector<Row> rows = {
        {"empty list", {}, Code(ERR_WRONG_PARAM)},
        {"an empty path after a missing file", {Out("missing.png"), L""}, Code(ERR_WRONG_PARAM)},
        {"a missing file after an empty one", {empty, png, Out("missing.png")}, Code(ERR_FILE_OPEN)},
        {"an empty file", {png, empty}, Code(ERR_FILE_WRONG_FORMAT)},
        {"PostScript", {png, FileOf("job.ps", "%!PS\nshowpage\n")}, Code(ERR_DOC_PRINT)},
        {"a PDF that needs its password", {png, Wide(secret)}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string code = ThrownCode([&] { Create(Options(), row.inputs, out, nullptr); });
        if (row.code.empty())
            EXPECT_EQ(code.compare(0, 8, "Folvex::"), 0) << code;
        else
            EXPECT_EQ(code, row.code);
        EXPECT_FALSE(boost::filesystem::exists(Path("out.pdf")));
    }

    const std::vector<std::wstring> inputs = {pdf, png};
    AbortingMonitor counting;
    Create(Options(), inputs, Out("whole.pdf"), &counting);
    ASSERT_TRUE(boost::filesystem::remove(Path("whole.pdf")));
    std::vector<std::string> expected = made;
    expected.push_back("job.ps");
    bool abortedWhileSaving = false;
    for (int at = 0; at < counting.steps; ++at) {
        SCOPED_TRACE(at);
        AbortingMonitor monitor;
        monitor.abortAt = at;
        const std::string code = ThrownCode([&] { Create(Options(), inputs, out, &monitor); });
        if (code.empty())
            break;
        abortedWhileSaving = abortedWhileSaving || monitor.messages.back() == ProgressMonitor::MSG_SAVING_RESULT;
        EXPECT_TRUE(code == Code(ERR_ABORTED) || code == "Bastra::aborted") << code;
        EXPECT_EQ(Leftovers(expected), std::vector<std::string>{});
    }
    EXPECT_TRUE(abortedWhileSaving);
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
