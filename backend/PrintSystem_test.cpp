// The backend through a real print scheduler: the install script, jobs sent
// with lp by a user made for the test, and a cancelled job.
//
// The test starts the scheduler only when none runs and then stops it again.
// It leaves the queue VantrellePDF and the backend in the scheduler's backend
// folder installed (the install script would make the same state again) and
// removes its user and spool files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <pwd.h>
#include <regex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SpoolfeedTesting.h"

using namespace Vantrelle::Spoolfeed::Testing;

namespace {

const char* const kQueue = "VantrellePDF";

// Runs a shell command; true when it succeeds. Its output (standard output
// and error) goes to `output` when given.
bool Shell(const std::string& command, std::string* output = nullptr)
{
    // The scheduler's tools live in the system folders, which a test
    // runner's PATH may leave out.
    const std::string line = "PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH; " + command + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        return false;
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        text.append(buffer, got);
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    return status == 0;
}

bool SchedulerRunning()
{
    std::string text;
    return Shell("lpstat -r", &text) && text.find("is running") != std::string::npos;
}

int ReadPidFile(const char* path)
{
    std::ifstream in(path);
    int pid = 0;
    in >> pid;
    return pid;
}

class PrintSystem : public testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "installing the printer and making a user need root";
        // The scheduler is shared with the other print-system tests, which
        // may run at the same time and stop a scheduler they started.
        m_lock = open("/run/vantrelle-print-tests.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        ASSERT_GE(m_lock, 0);
        ASSERT_EQ(flock(m_lock, LOCK_EX), 0);
        if (!Shell("command -v cupsd && command -v lp && command -v lpadmin && command -v useradd"))
            GTEST_SKIP() << "the print scheduler (cupsd, lp, lpadmin) or useradd is missing";
        m_schedulerWasRunning = SchedulerRunning();
        m_user = "vpdf" + std::to_string(getpid());
        ASSERT_TRUE(Shell("useradd -M -s /usr/sbin/nologin " + m_user)) << "useradd failed";
        m_userMade = true;
        const struct passwd* entry = getpwnam(m_user.c_str());
        ASSERT_NE(entry, nullptr);
        m_uid = entry->pw_uid;
        m_dir = "/tmp/spoolfeed-print-" + std::to_string(getpid());
        ASSERT_TRUE(Shell("mkdir -p " + m_dir + " && chmod 755 " + m_dir));
    }

    ~PrintSystem() override
    {
        if (m_lock >= 0)
            close(m_lock);
    }

    void TearDown() override
    {
        for (const std::string& path : m_spoolFiles)
            unlink(path.c_str());
        if (!m_dir.empty())
            Shell("rm -rf " + m_dir);
        if (m_userMade)
        {
            Shell("cancel -u " + m_user + " " + kQueue);
            Shell("userdel " + m_user);
        }
        // Stop the scheduler the install script started for this test, by
        // the process id it recorded.
        if (!m_schedulerWasRunning && SchedulerRunning())
        {
            const int pid = ReadPidFile("/run/cups/cupsd.pid");
            if (pid > 1 && kill(pid, SIGTERM) == 0)
                WaitFor([] { return !SchedulerRunning(); }, 20);
        }
    }

    // Sends a file as the test's user; the job id, 0 on failure.
    int Print(const std::string& path, const std::string& title, const std::string& extra = "")
    {
        std::string output;
        const bool sent = Shell("runuser -u " + m_user + " -- lp -d " + kQueue + " -t '" + title +
                                    "' " + extra + " " + path,
                                &output);
        std::smatch match;
        if (!sent || !std::regex_search(output, match, std::regex(std::string(kQueue) + "-([0-9]+)")))
        {
            ADD_FAILURE() << "lp failed: " << output;
            return 0;
        }
        return std::stoi(match[1]);
    }

    bool JobCompleted(int job)
    {
        std::string output;
        Shell(std::string("lpstat -W completed -o ") + kQueue, &output);
        return std::regex_search(output, std::regex(std::string(kQueue) + "-" + std::to_string(job) + "\\s"));
    }

    std::string SpoolPath(int job)
    {
        const std::string path = "/tmp/" + m_user + "_" + std::to_string(job) + ".ps";
        m_spoolFiles.push_back(path);
        return path;
    }

    // The job arrives as the user's 0600 file with its title on line 2, and
    // the scheduler counts it completed.
    void ExpectSpooled(int job, const std::string& title)
    {
        const std::string path = SpoolPath(job);
        struct stat status;
        const bool handedOver = WaitFor(
            [&] { return lstat(path.c_str(), &status) == 0 && status.st_uid == m_uid; }, 90);
        ASSERT_TRUE(handedOver) << "no spool file " << path;
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        std::ifstream in(path);
        std::string first, second;
        std::getline(in, first);
        std::getline(in, second);
        EXPECT_EQ(first.compare(0, 4, "%!PS"), 0) << first;
        EXPECT_EQ(second, "%%Vorix: " + title);
        EXPECT_TRUE(WaitFor([&] { return JobCompleted(job); }, 60)) << "job " << job << " not completed";
    }

    // Held from SetUp until the fixture goes, after TearDown.
    int m_lock = -1;
    bool m_schedulerWasRunning = true;
    bool m_userMade = false;
    std::string m_user;
    uid_t m_uid = 0;
    std::string m_dir;
    std::vector<std::string> m_spoolFiles;
};

TEST_F(PrintSystem, JobsOfAUserBecomeItsSpoolFiles)
{
    const std::string install =
        std::string(VANTRELLE_SOURCE_DIR) + "/scripts/install-printer " + SPOOLFEED_PATH;
    std::string output;
    ASSERT_TRUE(Shell(install, &output)) << output;
    ASSERT_TRUE(Shell(install, &output)) << "a second install must succeed too: " << output;
    struct stat status;
    ASSERT_TRUE(Shell("cups-config --serverbin", &output));
    const std::string backend = output.substr(0, output.find('\n')) + "/backend/spoolfeed";
    ASSERT_EQ(stat(backend.c_str(), &status), 0) << backend;
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, 0u);

    // Discovery names the queue now installed.
    const RunResult discovery = RunProgram(SPOOLFEED_PATH, {"spoolfeed"});
    EXPECT_EQ(discovery.exitCode, 0) << discovery.err;
    EXPECT_EQ(discovery.out.compare(0, 15, "file spoolfeed "), 0) << discovery.out;
    EXPECT_NE(discovery.out.find("MFG:Vantrelle Inc.;"), std::string::npos) << discovery.out;

    const std::string ps = m_dir + "/page.ps";
    {
        std::ofstream out(ps);
        out << "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
               "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Hello) show showpage\n%%EOF\n";
    }
    const std::string pdf = m_dir + "/page.pdf";
    ASSERT_TRUE(Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " + ps, &output))
        << output;
    ASSERT_TRUE(Shell("chmod 644 " + ps + " " + pdf));

    const int psJob = Print(ps, "Quarterly report");
    ASSERT_GT(psJob, 0);
    ExpectSpooled(psJob, "Quarterly report");
    const int pdfJob = Print(pdf, "From a PDF");
    ASSERT_GT(pdfJob, 0);
    ExpectSpooled(pdfJob, "From a PDF");

    // A job cancelled before it is printed leaves no file behind.
    const int held = Print(ps, "cancelled", "-H hold");
    ASSERT_GT(held, 0);
    ASSERT_TRUE(Shell("cancel " + std::string(kQueue) + "-" + std::to_string(held), &output)) << output;
    EXPECT_TRUE(WaitFor([&] { return JobCompleted(held); }, 30));
    EXPECT_NE(lstat(SpoolPath(held).c_str(), &status), 0);
}

} // namespace
