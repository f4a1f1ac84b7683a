// The backend through a real print scheduler: the install script, jobs sent
// with lp by a user made for the test, a cancelled job, jobs without a title
// or without PostScript, a job the scheduler's filter rejects, entries
// another user plants at a job's spool name, and the queue's paper size.
//
// The test starts the scheduler only when none runs and then stops it again.
// It leaves the queue VantrellePDF and the backend in the scheduler's backend
// folder installed (the install script would make the same state again) and
// removes its user and spool files.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <pwd.h>
#include <regex>
#include <sstream>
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

// Adds or removes a user. Other tests on this machine do the same at the
// same time, and the tools give up at once while another holds the lock on
// the user database: try again for a while.
bool ChangeUsers(const std::string& command, std::string* output = nullptr)
{
    std::string text;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        if (Shell(command, &text))
            return true;
        if (text.find("lock") == std::string::npos)
            break;
        usleep(100000);
    }
    if (output != nullptr)
        *output = text;
    return false;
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
        std::string output;
        ASSERT_TRUE(ChangeUsers("useradd -M -s /usr/sbin/nologin " + m_user, &output)) << output;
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
            ChangeUsers("userdel " + m_user);
        }
        for (const std::string& user : m_otherUsers)
        {
            Shell("find /tmp -maxdepth 1 -user " + user + " -exec rm -rf {} +");
            ChangeUsers("userdel " + user);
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

    // The install script as the tests run it.
    bool Install(std::string* output = nullptr)
    {
        return Shell(std::string(VANTRELLE_SOURCE_DIR) + "/scripts/install-printer " + SPOOLFEED_PATH, output);
    }

    // A further user for the test; removed with what it left in /tmp.
    std::string MakeUser(const std::string& prefix)
    {
        const std::string user = prefix + std::to_string(getpid());
        std::string output;
        if (!ChangeUsers("useradd -M -s /usr/sbin/nologin " + user, &output))
        {
            ADD_FAILURE() << output;
            return std::string();
        }
        m_otherUsers.push_back(user);
        return user;
    }

    // A file of the test's folder that every user may read.
    std::string WriteReadable(const std::string& name, const std::string& content)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        chmod(path.c_str(), 0644);
        return path;
    }

    // Still waiting or printing: listed among the jobs not completed.
    bool JobPending(int job)
    {
        std::string output;
        Shell(std::string("lpstat -o ") + kQueue, &output);
        return std::regex_search(output, std::regex(std::string(kQueue) + "-" + std::to_string(job) + "\\s"));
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

    // The job arrives as a file the user's watcher takes: a regular file of
    // the user's with one link and mode 0600 at the job's spool name; and
    // the scheduler counts the job completed. Returns the file's content.
    std::string ExpectHandedOver(int job)
    {
        const std::string path = SpoolPath(job);
        struct stat status;
        const bool handedOver = WaitFor(
            [&] { return lstat(path.c_str(), &status) == 0 && status.st_uid == m_uid; }, 90);
        EXPECT_TRUE(handedOver) << "no spool file " << path;
        if (!handedOver)
            return std::string();
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_nlink, 1u);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_TRUE(WaitFor([&] { return JobCompleted(job); }, 60)) << "job " << job << " not completed";
        return ReadWholeFile(path);
    }

    // As above, with PostScript whose title is on line 2, complete to its
    // end-of-file comment.
    void ExpectSpooled(int job, const std::string& title)
    {
        const std::string content = ExpectHandedOver(job);
        std::istringstream in(content);
        std::string first, second;
        std::getline(in, first);
        std::getline(in, second);
        EXPECT_EQ(first.compare(0, 4, "%!PS"), 0) << first;
        EXPECT_EQ(second, "%%Vorix: " + title);
        const std::string end = "\n%%EOF\n";
        EXPECT_TRUE(content.size() > end.size() && content.compare(content.size() - end.size(), end.size(), end) == 0)
            << "job " << job << " incomplete";
    }

    // Held from SetUp until the fixture goes, after TearDown.
    int m_lock = -1;
    bool m_schedulerWasRunning = true;
    bool m_userMade = false;
    std::string m_user;
    uid_t m_uid = 0;
    std::string m_dir;
    std::vector<std::string> m_spoolFiles;
    std::vector<std::string> m_otherUsers;
};

const char kOnePage[] = "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
                        "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Hello) show showpage\n%%EOF\n";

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

    const std::string ps = WriteReadable("page.ps", kOnePage);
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

TEST_F(PrintSystem, UntitledAndNonPostScriptJobsReachTheUserAndEmptyOnesFailVisibly)
{
    std::string output;
    ASSERT_TRUE(Install(&output)) << output;
    const std::string ps = WriteReadable("page.ps", kOnePage);
    // Bytes without any "%": the backend finds no header and no end comment
    // in them, and the scheduler hands them over as they are.
    std::string noise;
    unsigned int state = 12345;
    while (noise.size() < 3000)
    {
        state = state * 1103515245u + 12345u;
        const char byte = static_cast<char>(state >> 23);
        if (byte != '%')
            noise += byte;
    }
    const std::string raw = WriteReadable("noise.bin", noise);
    const std::string pdf = m_dir + "/page.pdf";
    ASSERT_TRUE(Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " + ps, &output))
        << output;
    const std::string truncated = WriteReadable("truncated.pdf", ReadWholeFile(pdf).substr(0, 500));

    const int untitled = Print(ps, "");
    const int random = Print(raw, "Noise");
    const int damaged = Print(truncated, "Truncated");
    ASSERT_GT(untitled, 0);
    ASSERT_GT(random, 0);
    ASSERT_GT(damaged, 0);

    // Both reach the user as files the watcher takes: the untitled job with
    // an empty title, the other unchanged, without a title line.
    ExpectSpooled(untitled, "");
    EXPECT_EQ(ExpectHandedOver(random), noise);

    // The scheduler's filter rejects the damaged PDF and hands the backend
    // nothing: the job is cancelled, not left waiting, with a message, and
    // nothing reaches the user.
    EXPECT_TRUE(WaitFor([&] { return JobCompleted(damaged); }, 60)) << "job " << damaged << " not completed";
    EXPECT_FALSE(JobPending(damaged));
    struct stat status;
    EXPECT_NE(lstat(SpoolPath(damaged).c_str(), &status), 0);
    ASSERT_TRUE(Shell(std::string("lpstat -l -W completed -o ") + kQueue, &output));
    const std::regex withStatus(std::string(kQueue) + "-" + std::to_string(damaged) + "\\s[^\\n]*\\n\\s*Status: \\S");
    EXPECT_TRUE(std::regex_search(output, withStatus)) << output;
    // The scheduler shows the first error of a job, here the filter's; the
    // backend's, which names the job and its title, is in its log.
    const std::string log = ReadWholeFile("/var/log/cups/error_log");
    if (!log.empty())
        EXPECT_NE(log.find("Job " + std::to_string(damaged) + " \\\"Truncated\\\" was not printed: the print system "
                           "handed over no data"),
                  std::string::npos);
}

TEST_F(PrintSystem, WhatAnotherUserPlantsAtTheSpoolNameNeverCancelsAJob)
{
    std::string output;
    ASSERT_TRUE(Install(&output)) << output;
    const std::string other = MakeUser("vpdo");
    ASSERT_FALSE(other.empty());
    const std::string ps = WriteReadable("page.ps", kOnePage);
    // A file of the user's that a planted link points at.
    const std::string notes = WriteReadable("notes", "the user's notes");
    ASSERT_EQ(chown(notes.c_str(), m_uid, 0), 0);

    // The jobs wait while the other user plants at their spool names.
    const time_t planted = time(nullptr) - 1;
    struct Plant
    {
        const char* title;
        std::string command;
        int job;
    };
    std::vector<Plant> plants = {
        {"Link", "ln -s " + notes + " %s", 0},
        {"File", "sh -c 'echo planted > %s'", 0},
        {"Folder", "mkdir %s", 0},
    };
    for (Plant& plant : plants)
    {
        plant.job = Print(ps, plant.title, "-H hold");
        ASSERT_GT(plant.job, 0);
        std::string command = plant.command;
        const std::string path = SpoolPath(plant.job);
        command.replace(command.find("%s"), 2, path);
        ASSERT_TRUE(Shell("runuser -u " + other + " -- " + command, &output)) << output;
        struct stat status;
        ASSERT_EQ(lstat(path.c_str(), &status), 0);
        ASSERT_NE(status.st_uid, m_uid);
    }
    for (const Plant& plant : plants)
        ASSERT_TRUE(Shell(std::string("lp -i ") + kQueue + "-" + std::to_string(plant.job) + " -H resume", &output))
            << output;

    for (const Plant& plant : plants)
    {
        SCOPED_TRACE(plant.title);
        ExpectSpooled(plant.job, plant.title);
    }
    EXPECT_EQ(ReadWholeFile(notes), "the user's notes");
    // Nothing of the other user's is left in /tmp. (Other programs' files
    // come and go there meanwhile; one that is gone is no one's. What another
    // test's deleted user left there before belongs to whoever gets its user
    // number next, so only entries changed since the planting count.)
    const struct passwd* entry = getpwnam(other.c_str());
    ASSERT_NE(entry, nullptr);
    std::vector<std::string> left;
    DIR* dir = opendir("/tmp");
    ASSERT_NE(dir, nullptr);
    while (const dirent* item = readdir(dir))
    {
        struct stat status;
        if (fstatat(dirfd(dir), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_uid == entry->pw_uid &&
            status.st_ctime >= planted)
            left.push_back(item->d_name);
    }
    closedir(dir);
    EXPECT_TRUE(left.empty()) << left.front();
}

// Sets /etc/papersize for a test and puts back what was there.
class SystemPaper
{
public:
    SystemPaper() : m_existed(access(kPath, F_OK) == 0), m_saved(ReadWholeFile(kPath)) {}
    ~SystemPaper()
    {
        if (m_existed)
            Set(m_saved);
        else
            unlink(kPath);
    }
    static void Set(const std::string& content) { std::ofstream(kPath, std::ios::binary) << content; }

private:
    static constexpr const char* kPath = "/etc/papersize";
    bool m_existed;
    std::string m_saved;
};

// The machine's paper setting is also Ghostscript's default page size in every
// other test that runs it, so the tests that change it run alone.
class PrintSystemPaper : public PrintSystem
{
};

TEST_F(PrintSystemPaper, TheQueuesDefaultPaperIsTheSystems)
{
    std::string output;
    {
        SystemPaper paper;
        for (const auto& size : {std::make_pair("letter", "Letter"), std::make_pair("a4", "A4")})
        {
            SCOPED_TRACE(size.first);
            SystemPaper::Set(std::string(size.first) + "\n");
            ASSERT_TRUE(Install(&output)) << output;
            ASSERT_TRUE(Shell(std::string("lpoptions -p ") + kQueue + " -l", &output)) << output;
            EXPECT_TRUE(std::regex_search(output, std::regex(std::string("PageSize/[^:]*:[^\\n]* \\*") + size.second +
                                                             "( |\\n)")))
                << output;
        }

        // A US Letter PDF printed on an A4 system asks for A4 pages.
        const std::string ps = WriteReadable("page.ps", kOnePage);
        const std::string pdf = m_dir + "/letter.pdf";
        ASSERT_TRUE(Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sPAPERSIZE=letter -dFIXEDMEDIA "
                          "-sOutputFile=" + pdf + " " + ps + " && chmod 644 " + pdf,
                          &output))
            << output;
        ASSERT_TRUE(Shell("pdfinfo " + pdf, &output));
        ASSERT_TRUE(std::regex_search(output, std::regex("Page size: +612 x 792"))) << output;
        const int job = Print(pdf, "Letter page");
        ASSERT_GT(job, 0);
        ExpectHandedOver(job);
        const std::string converted = m_dir + "/converted.pdf";
        ASSERT_TRUE(Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + converted + " " +
                              SpoolPath(job),
                          &output))
            << output;
        ASSERT_TRUE(Shell("pdfinfo " + converted, &output));
        EXPECT_TRUE(std::regex_search(output, std::regex("Page size: +595(\\.[0-9]+)? x 842(\\.[0-9]+)?"))) << output;
    }
    // The queue again as the system's paper says.
    ASSERT_TRUE(Install(&output)) << output;
}

} // namespace
