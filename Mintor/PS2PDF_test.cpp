#include "Mintor/PS2PDF.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Mintor/EngineTesting.h"
#include "Mintor/OptionsTesting.h"
#include "Mintor/PostProcessingTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;
using Folvex::DAL::Testing::JsonText;

class MintorPS2PDF : public PostProcessingTest
{
protected:
    // A print job of count Letter pages with a line of text each.
    std::wstring Job(int count, const std::string& name = "job.ps")
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary)
            << "%!PS-Adobe-3.0\n<< /PageSize [612 792] >> setpagedevice\n/Helvetica findfont 12 scalefont setfont\n"
            << "1 1 " << count << " { /n exch def 72 700 moveto (Page ) show n 8 string cvs show showpage } for\n";
        return Wide(path);
    }
    std::wstring Out(const std::string& name) { return Wide(Path(name)); }

    // What the engine's temporary folder holds.
    static std::vector<std::string> TempFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(Bastra::ToU8Sys(GetTempDirPath())))
            names.push_back(entry.path().filename().string());
        return names;
    }

    EngineScope m_Engine;
};

TEST_F(MintorPS2PDF, PathsAreCheckedBeforeAnythingIsMade)
{
    const std::wstring job = Job(1);
    const std::wstring existing = Out("existing.pdf");
    std::ofstream(Bastra::ToU8Sys(existing)) << "old output";
    // What is no regular file is refused as the readers refuse it, also where
    // Ghostscript reads the input itself: it would wait on a FIFO for ever.
    const std::wstring fifo = Out("fifo.ps");
    ASSERT_EQ(::mkfifo(Bastra::ToU8Sys(fifo).c_str(), 0600), 0);
    const std::wstring folder = Out("folder.ps");
    Bastra::DirCreate(folder);
    struct Row
    {
        std::wstring input, output, extra;
        ErrorCode code;
        std::vector<std::wstring> data;
        bool replacing; // a row for the replacing conversion too
    };
    const std::vector<Row> rows = {
        {L"", Out("a.pdf"), L"", ERR_WRONG_PARAM, {}, true},
        {Out("missing.ps"), Out("a.pdf"), L"", ERR_FILE_OPEN, {}, true},
        {fifo, Out("a.pdf"), L"", ERR_FILE_OPEN, {std::to_wstring(ESPIPE), fifo}, true},
        {folder, Out("a.pdf"), L"", ERR_FILE_OPEN, {std::to_wstring(EISDIR), folder}, true},
        {job, L"", L"", ERR_WRONG_PARAM, {}, true},
        {job, existing, L"", ERR_FILE_CREATE, {}, false},
        {job, Out("a.pdf"), Out("missing.txt"), ERR_FILE_OPEN, {}, false},
    };
    const struct
    {
        const char* name;
        std::function<void(const Row&)> call;
        bool replacing;
    } entries[] = {
        {"copied input", [](const Row& r) { PS2PDF(Options(), r.input, r.output, r.extra, nullptr); }, false},
        {"input in place",
         [](const Row& r) { PS2PDFInternal(Options(), r.input, r.output, r.extra, true, nullptr); }, false},
        {"replacing", [](const Row& r) { PS2PDFReplacing(Options(), r.input, r.output, nullptr); }, true},
    };
    for (const auto& entry : entries) {
        for (const Row& row : rows) {
            if (entry.replacing && !row.replacing)
                continue;
            SCOPED_TRACE(std::string(entry.name) + ": " + Bastra::ToU8Sys(row.input));
            const Bastra::Errors errors = Bastra::ExpectErrors([&] { entry.call(row); });
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors.front().code, Code(row.code));
            EXPECT_EQ(std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end()), row.data);
        }
    }
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(boost::filesystem::exists(Path("a.pdf")));
    // Ghostscript's unencrypted output passes through this folder only.
    struct stat st;
    ASSERT_EQ(lstat(Bastra::ToU8Sys(GetTempDirPath()).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadBytes(Bastra::ToU8Sys(existing)), "old output");
}

// A finished job: the document information, the view and the encryption of
// the options, as pdfinfo and qpdf read them.
TEST_F(MintorPS2PDF, FinishedFileCarriesInfoViewAndEncryption)
{
    Options options;
    options.GetDocument().SetTitle(L"Rapport d'\u00e9t\u00e9 \u2014 \u5831\u544a");
    options.GetDocument().SetAuthor(L"Zo\u00eb \u00c5ngstr\u00f6m");
    options.GetDocument().SetSubject(L"Quarterly figures");
    options.GetDocument().SetKeywords(L"print, report");
    options.GetView().SetHideMenubar(true);
    options.GetView().SetCenterWindow(true);
    options.GetView().SetPageLayout(Options::View::LayoutTwoColumnRight);
    options.GetView().SetPageMode(Options::View::PageModeUseOutlines);
    options.GetView().SetPageNumber(3);
    options.GetView().SetZoomMode(Options::View::ZoomFitPage);
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("open sesame");
    options.GetSecurity().SetPasswordChange("change me");
    options.GetSecurity().SetAllowCopyContent(false);
    options.GetSecurity().SetAllowFillForms(false);

    const std::wstring out = Out("r\u00e9sultat.pdf");
    PS2PDF(options, Job(3), out, L"", nullptr);
    const std::string path = Bastra::ToU8Sys(out);

    EXPECT_TRUE(QpdfChecks(path, "open sesame"));
    EXPECT_FALSE(QpdfChecks(path, ""));
    std::map<std::string, std::string> shown = QpdfEncryption(path, "change me");
    EXPECT_EQ(shown["Supplied password is owner password"], "");
    EXPECT_EQ(shown["extract for any purpose"], "not allowed");
    EXPECT_EQ(shown["modify forms"], "not allowed");
    EXPECT_EQ(shown["print high resolution"], "allowed");
    EXPECT_EQ(shown["modify other"], "allowed");
    const std::string json = CommandOutput("qpdf --json=2 --json-key=encrypt --password='change me' '" + path + "'");
    EXPECT_NE(json.find("\"bits\": 128"), std::string::npos) << json;

    const std::string pw = "-upw 'open sesame'";
    EXPECT_EQ(PdfinfoValue(path, "Title", pw), "Rapport d'\u00e9t\u00e9 \u2014 \u5831\u544a");
    EXPECT_EQ(PdfinfoValue(path, "Author", pw), "Zo\u00eb \u00c5ngstr\u00f6m");
    EXPECT_EQ(PdfinfoValue(path, "Subject", pw), "Quarterly figures");
    EXPECT_EQ(PdfinfoValue(path, "Keywords", pw), "print, report");
    EXPECT_EQ(PdfinfoValue(path, "Pages", pw), "3");
    EXPECT_EQ(PdfinfoValue(path, "Encrypted", pw).substr(0, 3), "yes");

    // The view, through qpdf's decrypted copy.
    const std::string plain = Path("plain.pdf");
    ASSERT_TRUE(RunCommand("qpdf --decrypt --password='open sesame' '" + path + "' '" + plain + "'"));
    const QpdfCatalog qpdf(plain);
    const std::map<std::string, std::string> preferences{
        {"/HideMenubar", "true"}, {"/CenterWindow", "true"}, {"/DisplayDocTitle", "true"}};
    EXPECT_EQ(qpdf.Entries("/ViewerPreferences"), preferences);
    EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageLayout")), "/TwoColumnRight");
    EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageMode")), "/UseOutlines");
    const Folvex::COS::Testing::Json open = qpdf.Get(qpdf.catalog, "/OpenAction");
    ASSERT_EQ(open.kind, Folvex::COS::Testing::Json::Array);
    EXPECT_EQ(open.items[0].text, qpdf.PageReference(3));
    EXPECT_TRUE(Folvex::DAL::Testing::Renders(plain, Path("render")));

    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(MintorPS2PDF, StepsReachTheMonitorInOrder)
{
    StepMonitor monitor;
    PS2PDF(Options(), Job(1), Out("steps.pdf"), L"", &monitor);
    const std::vector<std::string> expected = {
        "show 0..11", "msg 0",  "msg 5",  "step 2",  "msg 6",  "step 3",  "msg 7", "step 4",
        "msg 8",      "step 8", "msg 9",  "step 9", "msg 10",  "step 10", "msg 13", "step 11", "hide"};
    EXPECT_EQ(monitor.calls, expected);
    Folvex::DAL::Testing::ExpectQpdfClean(Path("steps.pdf"));
    EXPECT_EQ(QpdfEncryption(Path("steps.pdf"), "")["File is not encrypted"], "");
}

// Options that ask for encryption whose password could not be read from
// the credential store never give a PDF: not an unencrypted one, and not one
// encrypted with the other password alone. Ghostscript does not even run.
TEST_F(MintorPS2PDF, UnreadablePasswordsGiveNoPDF)
{
    const std::wstring job = Job(1);
    StepMonitor monitor;
    const std::wstring refused = Out("refused.pdf");
    const Bastra::Errors errors = Bastra::ExpectErrors(
        [&] { PS2PDF(UnreadablePasswords(false, true), job, refused, L"", &monitor); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, Code(ERR_ENCRYPT));
    EXPECT_NE(std::find(errors.front().data.begin(), errors.front().data.end(), L"PasswordChange"),
              errors.front().data.end());
    EXPECT_TRUE(monitor.calls.empty()) << "refused before the conversion starts";
    EXPECT_FALSE(QpdfChecks(Bastra::ToU8Sys(refused), "user"));
    EXPECT_FALSE(boost::filesystem::exists(Bastra::ToU8Sys(refused)));
    EXPECT_TRUE(TempFiles().empty());

    // The same file read with both passwords given encrypts as asked.
    const std::wstring made = Out("made.pdf");
    PS2PDF(UnreadablePasswords(false, false), job, made, L"", nullptr);
    EXPECT_TRUE(QpdfChecks(Bastra::ToU8Sys(made), "user"));
    EXPECT_FALSE(QpdfChecks(Bastra::ToU8Sys(made), ""));
}

// A job that fails or is aborted at any point leaves no output, no temporary
// file, and an existing file of another name as it was.
TEST_F(MintorPS2PDF, FailedJobsLeaveNothingBehind)
{
    const std::wstring job = Job(2);

    Options equal;
    equal.GetSecurity().SetSecurePDF(true);
    equal.GetSecurity().SetPasswordOpen("same");
    equal.GetSecurity().SetPasswordChange("same");
    struct Row
    {
        const char* name;
        Options options;
        std::string code;
    };
    const std::vector<Row> rows = {
        {"equal passwords", equal, Code(ERR_ENCRYPT)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring out = Out(std::string(row.name) + ".pdf");
        EXPECT_EQ(ThrownCode([&] { PS2PDF(row.options, job, out, L"", nullptr); }), row.code);
        EXPECT_FALSE(Bastra::FileDirExists(out));
        EXPECT_TRUE(TempFiles().empty());
    }

    // A job that asks for another paper size gets it.
    Options resize;
    resize.GetPage().SetResizePages(true);
    resize.GetPage().SetPaperSize(Options::Page::PaperCustom, 210, 297);
    const std::wstring resized = Out("resized.pdf");
    PS2PDF(resize, job, resized, L"", nullptr);
    EXPECT_EQ(PdfinfoValue(Bastra::ToU8Sys(resized), "Page size").find("595.276 x 841.89 pts"), 0u);
    EXPECT_TRUE(TempFiles().empty());

    // A PostScript error is no success, even though Ghostscript wrote pages.
    const std::string broken = Path("broken.ps");
    std::ofstream(broken) << "%!PS\n72 700 moveto /Helvetica findfont 12 scalefont setfont (One) show showpage\n"
                             "undefinedoperator\n";
    EXPECT_NE(ThrownCode([&] { PS2PDF(Options(), Wide(broken), Out("broken.pdf"), L"", nullptr); }), "");
    EXPECT_FALSE(boost::filesystem::exists(Path("broken.pdf")));
    EXPECT_TRUE(TempFiles().empty());

    // Aborts at every step of the conversion.
    for (int at = 1; at < 16; ++at) {
        SCOPED_TRACE(at);
        StepMonitor monitor;
        monitor.abortAt = at;
        const std::string code = ThrownCode([&] { PS2PDF(Options(), job, Out("aborted.pdf"), L"", &monitor); });
        EXPECT_TRUE(code == Code(ERR_ABORTED) || code == "Bastra::aborted") << code;
        EXPECT_FALSE(boost::filesystem::exists(Path("aborted.pdf")));
        EXPECT_TRUE(TempFiles().empty());
    }
}

// What happens to the names of a folder while it is watched: the names
// made, the names moved away and to, and how often each name was closed
// after writing.
class FolderEvents
{
public:
    explicit FolderEvents(const std::string& folder) : m_Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_Fd, 0);
        // Opens are watched too, though not recorded: two closes of a file
        // one after the other would otherwise be told as one.
        EXPECT_GE(inotify_add_watch(m_Fd, folder.c_str(),
                                    IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_OPEN),
                  0)
            << folder;
    }
    ~FolderEvents() { close(m_Fd); }

    void Take()
    {
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        ssize_t got;
        while ((got = read(m_Fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                if (event->mask & IN_CREATE)
                    made.push_back(name);
                if (event->mask & IN_MOVED_FROM)
                    movedFrom.push_back(name);
                if (event->mask & IN_MOVED_TO)
                    movedTo.push_back(name);
                if (event->mask & IN_CLOSE_WRITE)
                    ++closedAfterWriting[name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::vector<std::string> made, movedFrom, movedTo;
    std::map<std::string, int> closedAfterWriting;

private:
    int m_Fd;
};

// The result is written once, straight into a new file beside the output
// that then takes the output's name: no copy of a finished file, no sibling
// of Ghostscript's output in the engine's folder, and Ghostscript's output is
// only read. An old file at the name is replaced only by the complete new
// one, and a failed job leaves it as it was. The result is a new file of the
// user's, as any other.
TEST_F(MintorPS2PDF, TheResultIsWrittenOnceBesideItsName)
{
    const std::wstring job = Job(2);
    Options encrypted;
    encrypted.GetSecurity().SetSecurePDF(true);
    encrypted.GetSecurity().SetPasswordOpen("user");
    encrypted.GetSecurity().SetPasswordChange("owner");
    const mode_t mask = umask(0);
    umask(mask);
    struct Row
    {
        const char* name;
        bool encrypt;
        bool replace;
    };
    for (const Row& row : {Row{"plain.pdf", false, false}, Row{"secured.pdf", true, false},
                           Row{"replaced plain.pdf", false, true}, Row{"replaced secured.pdf", true, true}}) {
        SCOPED_TRACE(row.name);
        const std::string out = Path(row.name);
        if (row.replace) {
            std::ofstream(out) << "the old file";
            ASSERT_EQ(chmod(out.c_str(), 0600), 0);
            // A job that fails leaves the old file as it was.
            const std::string broken = Path("broken.ps");
            std::ofstream(broken) << "%!PS\nundefinedoperator\n";
            EXPECT_NE(ThrownCode([&] { PS2PDFReplacing(Options(), Wide(broken), Wide(out), nullptr); }), "");
            EXPECT_EQ(ReadBytes(out), "the old file");
        }
        FolderEvents beside(Path(""));
        FolderEvents temporary(Bastra::ToU8Sys(GetTempDirPath()));
        const Options& options = row.encrypt ? encrypted : Options();
        if (row.replace)
            PS2PDFReplacing(options, job, Wide(out), nullptr);
        else
            PS2PDF(options, job, Wide(out), L"", nullptr);
        beside.Take();
        temporary.Take();

        ASSERT_EQ(beside.made.size(), 1u);
        const std::string sibling = beside.made.front();
        EXPECT_EQ(sibling.compare(0, std::string(row.name).size() + 1, std::string(".") + row.name), 0) << sibling;
        EXPECT_EQ(beside.movedFrom, std::vector<std::string>{sibling});
        EXPECT_EQ(beside.movedTo, std::vector<std::string>{row.name});
        // In the engine's folder: the input's copy, Ghostscript's own folder
        // and its output, which only Ghostscript wrote.
        EXPECT_EQ(temporary.made.size(), 3u);
        EXPECT_TRUE(temporary.movedTo.empty());
        for (const std::string& name : temporary.made)
            if (name.find("copy") != std::string::npos)
                EXPECT_EQ(temporary.closedAfterWriting[name], 1) << name;

        EXPECT_TRUE(QpdfChecks(out, row.encrypt ? "user" : ""));
        EXPECT_EQ(PdfinfoValue(out, "Pages", row.encrypt ? "-upw user" : ""), "2");
        struct stat st;
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_TRUE(TempFiles().empty());
    }
    std::vector<std::string> names;
    for (const auto& entry : boost::filesystem::directory_iterator(Path("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"broken.ps", "job.ps", "plain.pdf", "replaced plain.pdf",
                                               "replaced secured.pdf", "secured.pdf"}));
}

TEST_F(MintorPS2PDF, InputIsNeverChanged)
{
    const std::wstring job = Job(1);
    const std::string job8 = Bastra::ToU8Sys(job);
    ASSERT_EQ(chmod(job8.c_str(), 0444), 0);
    const std::string before = ReadBytes(job8);
    const std::wstring extra = Out("extra.txt");
    std::ofstream(Bastra::ToU8Sys(extra)) << "unused";

    PS2PDF(Options(), job, Out("copy.pdf"), extra, nullptr);
    PS2PDFInternal(Options(), job, Out("inplace.pdf"), L"", true, nullptr);
    for (const char* name : {"copy.pdf", "inplace.pdf"}) {
        Folvex::DAL::Testing::ExpectQpdfClean(Path(name));
        EXPECT_EQ(PdfinfoValue(Path(name), "Pages"), "1");
    }
    struct stat st;
    ASSERT_EQ(stat(job8.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(ReadBytes(job8), before);
    EXPECT_TRUE(TempFiles().empty());
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
