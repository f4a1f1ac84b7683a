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
#include <regex>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QZA/PDFCreation/CreationTesting.h"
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
            if (!Testing::ProcessEventsUntil([this] { return ::kill(-m_programGroup, 0) != 0; }, 20))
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
                Testing::ProcessEventsUntil([] { return !SchedulerRunning(); }, 20);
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
    // the test ends by its id.
    void StartProgram()
    {
        const std::string bus = Shell("command -v dbus-run-session") ? "dbus-run-session -- " : "";
        std::string output;
        ASSERT_TRUE(Shell("setsid runuser -u " + m_user + " -- " + UserEnvironment() + " " + bus +
                              "'" RELAYDOCK_PATH "' >'" + m_home + "/program.log' 2>&1 </dev/null & echo $!",
                          &output))
            << output;
        m_programGroup = std::atoi(output.c_str());
        ASSERT_GT(m_programGroup, 1) << output;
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
    std::string output;
    // Its temporary folders go inside its home, which the test removes.
    ASSERT_TRUE(AsUser("mkdir -p '" + m_home + "/run' '" + m_home + "/tmp' && chmod 700 '" + m_home + "/run' && '" RELAYDOCK_PATH
                       "' --write-default-options '" + out + "'",
                       &output))
        << output;
    StartProgram();

    const std::string job = m_home + "/job.ps";
    Testing::WritePostScriptJob(QString::fromStdString(job), 2, "Quarterly");
    ASSERT_TRUE(Shell("chown " + m_user + " '" + job + "'"));
    const std::string title = "Quarterly Summary";
    ASSERT_TRUE(Shell("runuser -u " + m_user + " -- lp -d " + kQueue + " -t '" + title + "' '" + job + "'", &output))
        << output;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(output, match, std::regex(std::string(kQueue) + "-([0-9]+)"))) << output;
    const std::string spool = "/tmp/" + m_user + "_" + match[1].str() + ".ps";
    m_spoolFiles.push_back(spool);

    const std::string pdf = out + "/" + title + ".pdf";
    const bool made = Testing::ProcessEventsUntil([&] { return Exists(pdf); }, 180);
    std::string log;
    Shell("cat '" + m_home + "/program.log'; ls -la '" + out + "' /tmp", &log);
    ASSERT_TRUE(made) << "no " << pdf << "\n" << log;
    EXPECT_TRUE(Testing::ProcessEventsUntil([&] { return !Exists(spool); }, 30)) << spool << " is still there";
    EXPECT_TRUE(Testing::QpdfChecks(QString::fromStdString(pdf)));
    const std::string text = Testing::PdfText(QString::fromStdString(pdf));
    EXPECT_NE(text.find("Page 2 of Quarterly"), std::string::npos) << text;
    // The result belongs to the user who printed.
    struct stat st;
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    EXPECT_NE(st.st_uid, 0u);
}

#endif

} // namespace
} // namespace QZA
} // namespace Vantrelle
