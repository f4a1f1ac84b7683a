// The whole road through a real print scheduler: a user prints with lp to
// the installed queue, the backend spools the job, the tray program running
// as that user (headless options: no prompt, results into a folder) converts
// it, and the PDF named after the job's title appears while the spool file
// goes.
//
// Needs root (the queue, a user of the test's own) and cupsd, lp, lpadmin,
// useradd and Ghostscript. The scheduler is started only when none runs and
// then stopped again; the queue and the installed backend stay (the install
// script would make the same state again). The user, its home and the
// program started for it go.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>
#include <algorithm>
#include <string>

#include <QColor>
#include <QImage>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Bastra/Errors.h"
#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Bastra/StringKinds.h"
#include "Mintor/FileCredentialStore.h"
#include "Mintor/Options.h"
#include "Mintor/OptionsTesting.h"
#include "QZA/PDFCreation/CreationTesting.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/Relaydock/ControllerTesting.h"
#include "QZA/Relaydock/RelaydockTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

#if defined(RELAYDOCK_PATH) && defined(SPOOLFEED_PATH)

const char* const kQueue = "VantrellePDF";

// Runs a shell command with the system folders on PATH; true when it
// succeeds. Its output (standard output and error) goes to `output`.
bool Shell(const std::string& command, std::string* output = nullptr)
{
    const std::string line = "PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH; " + command + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr)
        return false;
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    const int status = ::pclose(pipe);
    if (output != nullptr)
        *output = text;
    return status == 0;
}

bool SchedulerRunning()
{
    std::string text;
    return Shell("lpstat -r", &text) && text.find("is running") != std::string::npos;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The bounds of the waits on the print road: each waits for an event that
// matters (the program's start, the PDF, the spool file's removal, the end
// of a process) and is a hang only beyond a bound that a loaded two-core
// machine meets under the sanitizers.
// A job's result after lp, the program's start and the scheduler included.
constexpr int kJobSeconds = 600;
// Five jobs at once.
constexpr int kBatchSeconds = 900;
// What follows at once from an event already seen (the spool file's
// removal once the PDF is there, the end of a process told to end).
constexpr int kSettleSeconds = 120;

// Tests the condition every 200 ms while the events run: several conditions
// run shell commands, which a tighter poll would make take the machine from
// the work waited for.
bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    return Testing::ProcessEventsUntil(condition, seconds, 200);
}

class PrintToPDF : public Testing::WidgetApplicationSuite
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "installing the printer and making a user need root";
        // The scheduler is shared with the other print-system tests, which
        // may run at the same time and stop a scheduler they started.
        m_lock = ::open("/run/vantrelle-print-tests.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        ASSERT_GE(m_lock, 0);
        ASSERT_EQ(::flock(m_lock, LOCK_EX), 0);
        if (!Shell("command -v cupsd && command -v lp && command -v lpadmin && command -v useradd && "
                   "command -v runuser && command -v gs && command -v qpdf && command -v pdftotext"))
            GTEST_SKIP() << "the print scheduler, useradd, Ghostscript, qpdf or pdftotext is missing";
        m_schedulerWasRunning = SchedulerRunning();
        m_user = "vrdk" + std::to_string(::getpid());
        m_home = "/tmp/" + m_user + "-home";
        ASSERT_TRUE(Shell("useradd -m -d " + m_home + " -s /bin/sh " + m_user)) << "useradd failed";
        m_userMade = true;
        ASSERT_TRUE(Shell("chmod 700 " + m_home));
        std::string output;
        ASSERT_TRUE(Shell(std::string("'" VANTRELLE_SOURCE_DIR "/scripts/install-printer' '" SPOOLFEED_PATH "'"),
                          &output))
            << output;
        if (!AsUser("test -x '" RELAYDOCK_PATH "'"))
            GTEST_SKIP() << "the test's user cannot run the program where it was built";
    }

    ~PrintToPDF() override
    {
        if (m_lock >= 0)
            ::close(m_lock);
    }

    void TearDown() override
    {
        if (m_programGroup > 1) {
            ::kill(-m_programGroup, SIGTERM);
            if (!WaitFor([this] { return ::kill(-m_programGroup, 0) != 0; }, kSettleSeconds))
                ::kill(-m_programGroup, SIGKILL);
        }
        for (const std::string& path : m_spoolFiles)
            ::unlink(path.c_str());
        if (m_userMade) {
            Shell("cancel -u " + m_user + " " + kQueue);
            Shell("userdel -r " + m_user);
            Shell("rm -rf '" + m_home + "'");
        }
        if (!m_schedulerWasRunning && SchedulerRunning()) {
            std::ifstream in("/run/cups/cupsd.pid");
            int pid = 0;
            in >> pid;
            if (pid > 1 && ::kill(pid, SIGTERM) == 0)
                WaitFor([] { return !SchedulerRunning(); }, kSettleSeconds);
        }
    }

    std::string UserEnvironment() const
    {
        return "env HOME='" + m_home + "' USER=" + m_user + " LOGNAME=" + m_user +
               " LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + m_home + "/run' TMPDIR='" + m_home +
               "/tmp'";
    }

    bool AsUser(const std::string& command, std::string* output = nullptr)
    {
        return Shell("runuser -u " + m_user + " -- " + UserEnvironment() + " sh -c \"" + command + "\"", output);
    }

    // Starts the program for the user in a process group of its own, which
    // the test ends by its id: with the arguments, and in a session bus of
    // its own unless the further environment settings name one.
    void StartProgram(const std::string& arguments = "", const std::string& environment = "")
    {
        const std::string bus = environment.find("DBUS_SESSION_BUS_ADDRESS=") == std::string::npos &&
                                        Shell("command -v dbus-run-session")
                                    ? "dbus-run-session -- "
                                    : "";
        std::string output;
        ASSERT_TRUE(Shell("setsid runuser -u " + m_user + " -- " + UserEnvironment() + " " + environment + " " +
                              bus + "'" RELAYDOCK_PATH "' " + arguments + " >'" + m_home +
                              "/program.log' 2>&1 </dev/null & echo $!",
                          &output))
            << output;
        m_programGroup = std::atoi(output.c_str());
        ASSERT_GT(m_programGroup, 1) << output;
    }

    // Writes the option file that saves every result into `out` without a
    // prompt and starts the program; its temporary folders go inside the
    // user's home, which the test removes.
    void StartWithResultsIn(const std::string& out)
    {
        WriteResultsOptions(out);
        StartProgram();
    }

    void WriteResultsOptions(const std::string& out)
    {
        std::string output;
        ASSERT_TRUE(AsUser("mkdir -p '" + m_home + "/run' '" + m_home + "/tmp' && chmod 700 '" + m_home +
                               "/run' && '" RELAYDOCK_PATH "' --write-default-options '" + out + "'",
                           &output))
            << output;
    }

    // Ends the program started last (as the TearDown does) and waits until
    // it is gone.
    void StopProgram()
    {
        ASSERT_GT(m_programGroup, 1);
        ::kill(-m_programGroup, SIGTERM);
        ASSERT_TRUE(WaitFor([this] { return ::kill(-m_programGroup, 0) != 0; }, kSettleSeconds));
        m_programGroup = 0;
    }

    // The user's data folder, where the option files and the program's log
    // are.
    std::string DataDir() const { return m_home + "/.local/share/Vantrelle Inc/QZAP/19.0/"; }

    // Prints the file as the user under the title; answers the spool file
    // the backend writes for the job.
    std::string Print(const std::string& file, const std::string& title)
    {
        std::string output;
        EXPECT_TRUE(Shell("chown " + m_user + " '" + file + "'"));
        EXPECT_TRUE(Shell("runuser -u " + m_user + " -- lp -d " + kQueue + " -t '" + title + "' '" + file + "'", &output))
            << output;
        std::smatch match;
        EXPECT_TRUE(std::regex_search(output, match, std::regex(std::string(kQueue) + "-([0-9]+)"))) << output;
        const std::string spool = "/tmp/" + m_user + "_" + match[1].str() + ".ps";
        m_spoolFiles.push_back(spool);
        return spool;
    }

    // The program's own log, where every job that gives no PDF is reported.
    std::string ProgramLog()
    {
        std::string log;
        Shell("cat '" + DataDir() + "Relaydock.log'", &log);
        return log;
    }

    // What the program and the folders hold, for failure messages.
    std::string Diagnostics(const std::string& out)
    {
        std::string log;
        Shell("cat '" + m_home + "/program.log'; ls -la '" + out + "' /tmp", &log);
        return log + ProgramLog();
    }

    // Held from SetUp until the fixture goes, after TearDown.
    int m_lock = -1;
    bool m_schedulerWasRunning = true;
    bool m_userMade = false;
    std::string m_user;
    std::string m_home;
    pid_t m_programGroup = 0;
    std::vector<std::string> m_spoolFiles;
};

TEST_F(PrintToPDF, APrintedJobBecomesAPDFNamedAfterItsTitle)
{
    const std::string out = m_home + "/Out";
    StartWithResultsIn(out);

    const std::string job = m_home + "/job.ps";
    Testing::WritePostScriptJob(QString::fromStdString(job), 2, "Quarterly");
    const std::string title = "Quarterly Summary";
    const std::string spool = Print(job, title);

    const std::string pdf = out + "/" + title + ".pdf";
    const bool made = WaitFor([&] { return Exists(pdf); }, kJobSeconds);
    ASSERT_TRUE(made) << "no " << pdf << "\n" << Diagnostics(out);
    EXPECT_TRUE(WaitFor([&] { return !Exists(spool); }, kSettleSeconds)) << spool << " is still there";
    EXPECT_TRUE(Testing::QpdfChecks(QString::fromStdString(pdf)));
    const std::string text = Testing::PdfText(QString::fromStdString(pdf));
    EXPECT_NE(text.find("Page 2 of Quarterly"), std::string::npos) << text;
    // The job's title and user are the document's title and author, as the
    // viewer shows them.
    std::string info;
    ASSERT_TRUE(Shell("pdfinfo '" + pdf + "'", &info));
    EXPECT_TRUE(std::regex_search(info, std::regex("(^|\n)Title: +" + title + "\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("\nAuthor: +" + m_user + "\n"))) << info;
    // The result belongs to the user who printed.
    struct stat st;
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    EXPECT_NE(st.st_uid, 0u);

    // A title beyond ASCII names the file and the document alike.
    const std::string wide = "\u00c5ngstr\u00f6m \u2013 \u6771\u4eac report";
    Print(job, wide);
    const std::string widePdf = out + "/" + wide + ".pdf";
    ASSERT_TRUE(WaitFor([&] { return Exists(widePdf); }, kJobSeconds)) << Diagnostics(out);
    ASSERT_TRUE(Shell("pdfinfo '" + widePdf + "'", &info));
    EXPECT_TRUE(std::regex_search(info, std::regex("(^|\n)Title: +" + wide + "\n"))) << info;
}

// A PDF printed through the scheduler, five jobs of one title at once, a job
// with a PostScript error, and quitting from outside while Ghostscript runs.
TEST_F(PrintToPDF, PDFFilesBatchesErrorsAndQuitting)
{
    const std::string out = m_home + "/Out";
    StartWithResultsIn(out);

    // A PDF file: the scheduler turns it into PostScript for the queue.
    const std::string source = m_home + "/source.ps";
    const std::string pdfJob = m_home + "/printed.pdf";
    Testing::WritePostScriptJob(QString::fromStdString(source), 3, "Ledger");
    ASSERT_TRUE(Shell("gs -q -sDEVICE=pdfwrite -dNOPAUSE -dBATCH -sOutputFile='" + pdfJob + "' '" + source + "'"));
    const std::string fromPdfSpool = Print(pdfJob, "From PDF");
    const std::string fromPdf = out + "/From PDF.pdf";
    ASSERT_TRUE(WaitFor([&] { return Exists(fromPdf); }, kJobSeconds)) << Diagnostics(out);
    EXPECT_TRUE(Testing::QpdfChecks(QString::fromStdString(fromPdf)));
    EXPECT_NE(Testing::PdfText(QString::fromStdString(fromPdf)).find("Page 3 of Ledger"), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return !Exists(fromPdfSpool); }, kSettleSeconds));

    // Five jobs of one title at once: five results, none lost or mixed.
    std::vector<std::string> batchSpools;
    for (int n = 1; n <= 5; ++n) {
        const std::string job = m_home + "/batch" + std::to_string(n) + ".ps";
        Testing::WritePostScriptJob(QString::fromStdString(job), n, "Batch " + std::to_string(n));
        batchSpools.push_back(Print(job, "Batch"));
    }
    const auto batchResults = [&] {
        std::vector<std::string> found;
        std::string listing;
        Shell("ls -1 '" + out + "'", &listing);
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, 5, "Batch") == 0 && line.size() > 4 && line.compare(line.size() - 4, 4, ".pdf") == 0)
                found.push_back(out + "/" + line);
        return found;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            return batchResults().size() == 5 &&
                   std::none_of(batchSpools.begin(), batchSpools.end(), [](const std::string& p) { return Exists(p); });
        },
        kBatchSeconds))
        << Diagnostics(out);
    std::set<std::string> texts;
    for (const std::string& pdf : batchResults()) {
        EXPECT_TRUE(Testing::QpdfChecks(QString::fromStdString(pdf))) << pdf;
        const std::string text = Testing::PdfText(QString::fromStdString(pdf));
        for (int n = 1; n <= 5; ++n)
            if (text.find("of Batch " + std::to_string(n)) != std::string::npos)
                texts.insert(std::to_string(n));
    }
    EXPECT_EQ(texts.size(), 5u) << "every job's own pages in one of the results";

    // A PostScript error: no output, and the spool file goes.
    const std::string broken = m_home + "/broken.ps";
    Testing::WriteBrokenPostScriptJob(QString::fromStdString(broken));
    const std::string brokenSpool = Print(broken, "Broken");
    // The spool file goes once the job has ended, after any result.
    ASSERT_TRUE(WaitFor([&] { return !Exists(brokenSpool); }, kJobSeconds)) << Diagnostics(out);
    EXPECT_FALSE(Exists(out + "/Broken.pdf")) << Diagnostics(out);

    // Quitting from outside while Ghostscript works: the program ends, its
    // Ghostscript child with it, and its temporary folder goes.
    const std::string endless = m_home + "/endless.ps";
    Testing::WriteEndlessPostScriptJob(QString::fromStdString(endless));
    Print(endless, "Endless");
    const std::string gsRunning = "pgrep -u " + m_user + " -x gs";
    ASSERT_TRUE(WaitFor([&] { return Shell(gsRunning); }, kJobSeconds)) << Diagnostics(out);
    ASSERT_TRUE(Shell("pkill -TERM -u " + m_user + " -x Relaydock"));
    EXPECT_TRUE(WaitFor([&] { return !Shell("pgrep -u " + m_user + " -x Relaydock"); }, kSettleSeconds))
        << Diagnostics(out);
    EXPECT_TRUE(WaitFor([&] { return !Shell(gsRunning); }, kSettleSeconds)) << "Ghostscript outlived the program";
    // The per-user folders ("Vantrelle Inc (user)/name/version") stay for
    // the next start; the conversion's private folder and files go.
    std::string leftovers;
    Shell("find '" + m_home + "/tmp' -mindepth 4 -o -not -type d", &leftovers);
    EXPECT_EQ(leftovers, "") << "temporary files left behind";
    EXPECT_FALSE(Exists(out + "/Endless.pdf"));
}

// Killed outright while Ghostscript works: Ghostscript dies with the
// program, and the private folder the killed program could not remove goes
// at the next start.
TEST_F(PrintToPDF, AKilledProgramTakesGhostscriptAlongAndItsFolderGoesAtTheNextStart)
{
    const std::string out = m_home + "/Out";
    StartWithResultsIn(out);
    const std::string endless = m_home + "/endless.ps";
    Testing::WriteEndlessPostScriptJob(QString::fromStdString(endless));
    const std::string spool = Print(endless, "Endless");
    const std::string gsRunning = "pgrep -u " + m_user + " -x gs";
    ASSERT_TRUE(WaitFor([&] { return Shell(gsRunning); }, kJobSeconds)) << Diagnostics(out);
    // The conversion's private folder: <TMPDIR>/Vantrelle Inc (user)/Mintor/5.0/<random>.
    std::string folder;
    ASSERT_TRUE(Shell("find '" + m_home + "/tmp' -mindepth 4 -maxdepth 4 -type d", &folder));
    folder = folder.substr(0, folder.find('\n'));
    ASSERT_FALSE(folder.empty()) << Diagnostics(out);

    ASSERT_TRUE(Shell("pkill -KILL -u " + m_user + " -x Relaydock"));
    EXPECT_TRUE(WaitFor([&] { return !Shell("pgrep -u " + m_user + " -x Relaydock"); }, kSettleSeconds));
    const bool gsEnded = WaitFor([&] { return !Shell(gsRunning); }, kSettleSeconds);
    // What is left of the killed program's group goes, Ghostscript included.
    ::kill(-m_programGroup, SIGKILL);
    EXPECT_TRUE(gsEnded) << "Ghostscript outlived the killed program";
    EXPECT_TRUE(Exists(folder)) << "the killed program cannot remove its folder";

    // The job is not converted again (it would run on without end).
    ::unlink(spool.c_str());
    StartProgram();
    EXPECT_TRUE(WaitFor([&] { return !Exists(folder); }, kJobSeconds))
        << folder << " is still there\n" << Diagnostics(out);
    EXPECT_TRUE(WaitFor([&] { return Shell("pgrep -u " + m_user + " -x Relaydock"); }, kJobSeconds));
}

// Writes the creation options as the options dialog saves them: encryption
// with both passwords, kept in the given credential store; the files then
// belong to the user.
void SaveEncryptionOptions(const std::string& dataDir, Mintor::CredentialStore& store, const std::string& user)
{
    ASSERT_TRUE(Bastra::Initialize().empty());
    Mintor::SetCredentialStore(&store);
    Mintor::Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("open-pw");
    options.GetSecurity().SetPasswordChange("owner-pw");
    const Bastra::Errors errors =
        Bastra::CaughtErrors([&] { options.Save(Bastra::ToWStr(dataDir + MintorOptions::FileName, L'?')); });
    Mintor::SetCredentialStore(nullptr);
    Bastra::UnInitialize();
    ASSERT_TRUE(errors.empty()) << Bastra::ToStr(errors.Print(true), '?');
    ASSERT_TRUE(Shell("chown -R " + user + " '" + dataDir + "'"));
}

// The checkerboard of a PDF page rendered at 144 dpi: the box of its black
// pixels, and the black runs along the middle of its top row of squares
// (5 pixels below the top edge).
struct Checkerboard
{
    int left = -1, top = -1, right = -1, bottom = -1;
    int runs = 0;
};

Checkerboard FindCheckerboard(const QImage& image)
{
    Checkerboard found;
    const auto black = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (black(x, y)) {
                found.left = found.left < 0 ? x : std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = found.top < 0 ? y : found.top;
                found.bottom = y;
            }
    if (found.top < 0)
        return found;
    bool inside = false;
    for (int x = found.left; x <= found.right; ++x) {
        const bool now = black(x, found.top + 5);
        found.runs += now && !inside ? 1 : 0;
        inside = now;
    }
    return found;
}

// Jobs laid out on A4 whose options ask for Letter (as custom millimetres
// and as the named size, which viewers must know as Letter), and for A5
// with the content reduced to 71 %: every page of each PDF has the paper
// size asked for, with its text. A page filled with a checkerboard and a
// shading pattern, brought to Letter at 50 %, keeps both in step with the
// halved content.
TEST_F(PrintToPDF, AJobComesOutInThePaperSizeItsOptionsAskFor)
{
    const std::string out = m_home + "/Out";
    WriteResultsOptions(out);
    const std::string job = m_home + "/a4.ps", patterns = m_home + "/patterns.ps";
    std::ofstream(job, std::ios::binary)
        << "%!PS-Adobe-3.0\n<< /PageSize [595 842] >> setpagedevice\n/Helvetica findfont 12 scalefont setfont\n"
        << "1 1 2 { /n exch def 72 780 moveto (A4 page ) show n 8 string cvs show showpage } for\n%%EOF\n";
    // A 400 x 200 rectangle of 20-unit checker periods, and below it one
    // of a shading from red at its left edge to blue at its right.
    std::ofstream(patterns, std::ios::binary)
        << "%!PS-Adobe-3.0\n<< /PageSize [595 842] >> setpagedevice\n"
        << "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20\n"
        << "   /PaintProc { pop 0 0 0 setrgbcolor 0 0 10 10 rectfill 10 10 10 10 rectfill } >>\n"
        << "matrix makepattern /checker exch def /Pattern setcolorspace checker setcolor 100 500 400 200 rectfill\n"
        << "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 500 0]\n"
        << "   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >> >>\n"
        << "matrix makepattern /ramp exch def /Pattern setcolorspace ramp setcolor 100 100 400 200 rectfill\n"
        << "showpage\n%%EOF\n";
    struct Case
    {
        Mintor::Options::Page::PaperSize paper;
        double widthMM, heightMM;
        int scale;
        const char* title;
        const char* size; // pdfinfo's page size, as a pattern
        const std::string& file;
        int pages;
    };
    const char* const letter = "612 x 792 pts \\(letter\\)";
    const Case cases[] = {
        {Mintor::Options::Page::PaperCustom, 215.9, 279.4, 100, "Letter Pages", letter, job, 2},
        {Mintor::Options::Page::PaperLetter, 1, 1, 100, "Named Letter Pages", letter, job, 2},
        {Mintor::Options::Page::PaperA5, 148, 210, 71, "A5 Pages", "419\\.5[0-9]* x 595\\.2[0-9]* pts", job, 2},
        {Mintor::Options::Page::PaperLetter, 1, 1, 50, "Patterns", letter, patterns, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(Bastra::Initialize().empty());
        // No password is kept; the store stands in for the desktop's.
        Mintor::FileCredentialStore store(Bastra::ToWStr(m_home + "/unused-passwords", L'?'));
        Mintor::SetCredentialStore(&store);
        Mintor::Options options;
        options.GetPage().SetResizePages(true);
        options.GetPage().SetPaperSize(c.paper, c.widthMM, c.heightMM);
        options.GetPage().SetScale(c.scale);
        // Saving never overwrites: the options of the case before go first.
        ::unlink((DataDir() + MintorOptions::FileName).c_str());
        const Bastra::Errors errors =
            Bastra::CaughtErrors([&] { options.Save(Bastra::ToWStr(DataDir() + MintorOptions::FileName, L'?')); });
        Mintor::SetCredentialStore(nullptr);
        Bastra::UnInitialize();
        ASSERT_TRUE(errors.empty()) << Bastra::ToStr(errors.Print(true), '?');
        ASSERT_TRUE(Shell("chown -R " + m_user + " '" + DataDir() + "'"));
        StartProgram();

        Print(c.file, c.title);
        const std::string pdf = out + "/" + c.title + ".pdf";
        ASSERT_TRUE(WaitFor([&] { return Exists(pdf); }, kJobSeconds)) << Diagnostics(out);
        EXPECT_TRUE(Testing::QpdfChecks(QString::fromStdString(pdf)));
        std::string info;
        ASSERT_TRUE(Shell("pdfinfo -f 1 -l " + std::to_string(c.pages) + " '" + pdf + "'", &info));
        for (int page = 1; page <= c.pages; ++page)
            EXPECT_TRUE(std::regex_search(
                info, std::regex("Page +" + std::to_string(page) + " size: +" + c.size + "\n")))
                << info;
        StopProgram();
        if (&c.file == &job) {
            const std::string text = Testing::PdfText(QString::fromStdString(pdf));
            EXPECT_NE(text.find("A4 page 1"), std::string::npos) << text;
            EXPECT_NE(text.find("A4 page 2"), std::string::npos) << text;
            continue;
        }
        // At 144 dpi the halved rectangle is 400 x 200 pixels with 20
        // periods across; the shading rectangle lies 400 pixels below its
        // top, red at its left end and blue at its right.
        ASSERT_TRUE(Shell("pdftoppm -r 144 -png -singlefile '" + pdf + "' '" + m_home + "/patterns'"));
        const QImage image(QString::fromStdString(m_home + "/patterns.png"));
        ASSERT_FALSE(image.isNull());
        const Checkerboard board = FindCheckerboard(image);
        EXPECT_NEAR(board.right - board.left, 400, 3);
        EXPECT_NEAR(board.bottom - board.top, 200, 3);
        EXPECT_EQ(board.runs, 20);
        const QColor left = image.pixelColor(board.left + 4, board.top + 500);
        const QColor right = image.pixelColor(board.right - 4, board.top + 500);
        EXPECT_GT(left.red(), 230);
        EXPECT_LT(left.blue(), 25);
        EXPECT_GT(right.blue(), 230);
        EXPECT_LT(right.red(), 25);
    }
}

// Without a desktop the passwords are kept in the user's own file: a job
// printed after a restart of the program is still encrypted with them.
TEST_F(PrintToPDF, PasswordsKeptInAFileSurviveARestart)
{
    const std::string out = m_home + "/Out";
    WriteResultsOptions(out);
    Mintor::FileCredentialStore file(Bastra::ToWStr(DataDir() + MintorOptions::PasswordFileName, L'?'));
    SaveEncryptionOptions(DataDir(), file, m_user);

    for (const std::string title : {"Sealed Before", "Sealed After"}) {
        SCOPED_TRACE(title);
        StartProgram("--keep-passwords-in-file");
        const std::string job = m_home + "/job.ps";
        Testing::WritePostScriptJob(QString::fromStdString(job), 1, title);
        const std::string spool = Print(job, title);
        const QString pdf = QString::fromStdString(out + "/" + title + ".pdf");
        ASSERT_TRUE(WaitFor([&] { return Exists(pdf.toStdString()); }, kJobSeconds))
            << Diagnostics(out);
        EXPECT_TRUE(WaitFor([&] { return !Exists(spool); }, kSettleSeconds));
        EXPECT_TRUE(Testing::QpdfChecks(pdf, "open-pw"));
        EXPECT_TRUE(Testing::QpdfChecks(pdf, "owner-pw"));
        EXPECT_FALSE(Testing::QpdfChecks(pdf)) << "opens without a password";
        StopProgram();
    }
    struct stat st;
    ASSERT_EQ(::stat((DataDir() + MintorOptions::PasswordFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(st.st_uid, 0u);
    std::string found;
    EXPECT_FALSE(Shell("grep -r -l -e open-pw -e owner-pw '" + DataDir() + "' '" + m_home + "/program.log'", &found))
        << found;
}

// On a desktop whose secret service cannot be reached, a job that asks for
// encryption fails where everyone sees it: no PDF, the failure and the job's
// title in the program's log, and its spool file gone.
TEST_F(PrintToPDF, EncryptionWithoutItsPasswordsFailsVisibly)
{
    const std::string out = m_home + "/Out";
    WriteResultsOptions(out);
    // The passwords went to a keyring this start cannot reach.
    Mintor::MemoryCredentialStore elsewhere;
    SaveEncryptionOptions(DataDir(), elsewhere, m_user);
    StartProgram("", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vantrelle-test-bus");

    const std::string job = m_home + "/job.ps";
    Testing::WritePostScriptJob(QString::fromStdString(job), 1, "Secret");
    const std::string spool = Print(job, "Secret Plans");
    const std::string log = DataDir() + "Relaydock.log";
    ASSERT_TRUE(WaitFor(
        [&] { return Shell("grep -q 'Mintor::ERR_ENCRYPT' '" + log + "'"); }, kJobSeconds))
        << Diagnostics(out);
    EXPECT_TRUE(WaitFor([&] { return !Exists(spool); }, kSettleSeconds)) << spool << " is still there";
    std::string text;
    ASSERT_TRUE(Shell("cat '" + log + "'", &text));
    EXPECT_NE(text.find("Secret Plans"), std::string::npos) << text;
    EXPECT_NE(text.find("could not be read from the credential store"), std::string::npos) << text;
    EXPECT_NE(text.find("PasswordOpen"), std::string::npos) << text;
    std::string listing;
    Shell("ls -A '" + out + "'", &listing);
    EXPECT_EQ(listing, "") << "no PDF, not even a part of one";
}

// Jobs that cannot name or make a document: an untitled job becomes
// "Document.pdf", and data that is no document ends as a reported failure
// naming the job; neither leaves its spool file behind.
TEST_F(PrintToPDF, UntitledAndUnusableJobsEndAsAPDFOrAReportNamingThem)
{
    const std::string out = m_home + "/Out";
    StartWithResultsIn(out);

    const std::string untitled = m_home + "/untitled.ps";
    Testing::WritePostScriptJob(QString::fromStdString(untitled), 1, "Untitled");
    const std::string untitledSpool = Print(untitled, "");
    ASSERT_TRUE(WaitFor([&] { return Exists(out + "/Document.pdf"); }, kJobSeconds)) << Diagnostics(out);
    EXPECT_TRUE(Testing::QpdfChecks(QString::fromStdString(out + "/Document.pdf")));
    EXPECT_TRUE(WaitFor([&] { return !Exists(untitledSpool); }, kSettleSeconds)) << Diagnostics(out);

    // Binary bytes of no known kind (controls among them, so that they are
    // not taken for text) reach the queue unfiltered, and the spool file has
    // no title line.
    const std::string noise = m_home + "/noise.bin";
    {
        std::ofstream file(noise, std::ios::binary);
        unsigned state = 12345;
        for (int i = 0; i < 4096; ++i) {
            state = state * 1103515245u + 12345u;
            const char byte = static_cast<char>(state >> 23);
            if (byte != '%')
                file.put(byte);
        }
    }
    const std::string noiseSpool = Print(noise, "Noise");
    const std::size_t underscore = noiseSpool.rfind('_');
    const std::string job = noiseSpool.substr(underscore + 1, noiseSpool.size() - underscore - 4);
    const std::string report = "The print job \"Document\" (job " + job + ") could not be converted.";
    ASSERT_TRUE(WaitFor([&] { return ProgramLog().find(report) != std::string::npos; }, kJobSeconds))
        << report << "\n" << Diagnostics(out);
    EXPECT_TRUE(WaitFor([&] { return !Exists(noiseSpool); }, kSettleSeconds)) << Diagnostics(out);
    EXPECT_FALSE(Exists(out + "/Document (0).pdf")) << Diagnostics(out);
}

#endif

} // namespace
} // namespace QZA
} // namespace Vantrelle
