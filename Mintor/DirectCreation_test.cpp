#include "Mintor/DirectCreation.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <FreeImagePlus.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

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
    std::istringstream lines(CommandOutput("pdfimages -list '" + path + "' 2>&1"));
    std::vector<std::string> rows;
    std::string line;
    for (int skip = 2; std::getline(lines, line);) {
        if (skip-- > 0)
            continue;
        std::istringstream fields(line);
        std::string page, number, type, width, height, color, comp, bpc, enc, interp, object, id, xppi, yppi;
        fields >> page >> number >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object >>
            id >> xppi >> yppi;
        rows.push_back(page + ": " + type + " " + width + "x" + height + " " + color + " " + comp + " " + bpc +
                       " " + xppi + "x" + yppi);
    }
    return rows;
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

} // namespace
} // namespace Mintor
} // namespace Vantrelle
