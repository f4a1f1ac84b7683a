// The backend program run directly, as the print system runs it.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "SpoolfeedTesting.h"

using namespace Vantrelle::Spoolfeed::Testing;

namespace {

const char* const kUser = "nobody";

// The random name the run wrote the job under, from its log; empty when the
// log names none.
std::string TemporaryPathOf(const std::string& log)
{
    std::smatch match;
    if (!std::regex_search(log, match, std::regex("Written under \"(/tmp/\\.spoolfeed-[0-9a-f]{16})\"")))
        return std::string();
    return match[1];
}

bool PathExists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

class SpoolfeedRun : public testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the backend must run as root; these tests need root";
        const struct passwd* entry = getpwnam(kUser);
        if (entry == nullptr)
            GTEST_SKIP() << "no user '" << kUser << "' on this machine";
        m_uid = entry->pw_uid;
        static int counter = 0;
        m_jobId = "7" + std::to_string(getpid()) + std::to_string(++counter);
        m_spoolPath = "/tmp/" + std::string(kUser) + "_" + m_jobId + ".ps";
        m_inputPath = "/tmp/spoolfeed-test-input-" + m_jobId;
        unlink(m_spoolPath.c_str());
    }

    void TearDown() override
    {
        // What a failing planting test may leave: a link, file or folder.
        std::system(("rm -rf " + m_spoolPath).c_str());
        for (const char* suffix : {"", ".victim", ".log"})
            unlink((m_inputPath + suffix).c_str());
    }

    std::vector<std::string> JobArgs(const std::string& title, const std::string& user = kUser)
    {
        return {"spoolfeed:/", m_jobId, user, title, "1", ""};
    }

    std::string WriteInput(const std::string& content)
    {
        FILE* file = std::fopen(m_inputPath.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return m_inputPath;
    }

    // The spool file as the user receives it: its content, mode 0600 and
    // the user as owner.
    void ExpectHandedOver(const std::string& content)
    {
        struct stat status;
        ASSERT_EQ(lstat(m_spoolPath.c_str(), &status), 0) << m_spoolPath;
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(status.st_uid, m_uid);
        EXPECT_EQ(status.st_nlink, 1u);
        EXPECT_EQ(ReadWholeFile(m_spoolPath), content);
    }

    bool SpoolFileExists() const
    {
        struct stat status;
        return lstat(m_spoolPath.c_str(), &status) == 0;
    }

    uid_t m_uid = 0;
    std::string m_jobId;
    std::string m_spoolPath;
    std::string m_inputPath;
};

struct CopyCase
{
    const char* name;
    std::string title;
    std::string input;
    std::string expected;
};

std::string LongHeaderLine()
{
    // A first line of 5000 bytes: the comment follows its first 4095 bytes,
    // and a %%EOF at byte 4095 is inside the line, not at its start.
    std::string line = "%!PS" + std::string(4091, 'a') + "%%EOF" + std::string(899, 'b') + "\n";
    return line;
}

const CopyCase kCopyCases[] = {
    {"header, title, cut after the end comment", "Q r",
     "%!PS-Adobe-3.0\nshowpage\n%%EOF\nafter the end\n",
     "%!PS-Adobe-3.0\n%%Vorix: Q r\nshowpage\n%%EOF\n"},
    {"control characters of the title become blanks, UTF-8 stays", "a\r\nb\tc \xC3\xBC\xE2\x82\xAC",
     "%!PS\n%%EOF\n", "%!PS\n%%Vorix: a  b c \xC3\xBC\xE2\x82\xAC\n%%EOF\n"},
    {"embedded EPS keeps its own end comment", "eps",
     "%!PS-Adobe-3.0\n%%BeginDocument: a.eps\n%!PS-Adobe-3.0 EPSF-3.0\n%%BeginDocument: b.eps\n"
     "%%EOF\n%%EndDocument\n%%EOF\n%%EndDocument\nshowpage\n%%EOF\ntrailer\n",
     "%!PS-Adobe-3.0\n%%Vorix: eps\n%%BeginDocument: a.eps\n%!PS-Adobe-3.0 EPSF-3.0\n"
     "%%BeginDocument: b.eps\n%%EOF\n%%EndDocument\n%%EOF\n%%EndDocument\nshowpage\n%%EOF\n"},
    {"end comment inside a line does not end the copy", "t", "%!PS\nx %%EOF\ny\n",
     "%!PS\n%%Vorix: t\nx %%EOF\ny\n"},
    {"header after other lines", "t", "junk\n%!PS\nz\n", "junk\n%!PS\n%%Vorix: t\nz\n"},
    {"header inside a line is no header", "t", "junk %!PS\nz\n", "junk %!PS\nz\n"},
    {"header at the start of a long line's second piece", "t", std::string(4095, 'A') + "%!PS-Adobe-3.0\nshowpage\n",
     std::string(4095, 'A') + "%!PS-Adobe-3.0\n%%Vorix: t\nshowpage\n"},
    {"no header, no comment", "t", "plain\ntext", "plain\ntext"},
    {"empty title", "", "%!PS\n", "%!PS\n%%Vorix: \n"},
    {"zero bytes are copied", "t", std::string("%!PS\n\0\0x\n", 9), std::string("%!PS\n%%Vorix: t\n\0\0x\n", 20)},
    {"long first line", "t", LongHeaderLine() + "%%EOF\nrest\n",
     LongHeaderLine().substr(0, 4095) + "%%Vorix: t\n" + LongHeaderLine().substr(4095) + "%%EOF\n"},
};

TEST_F(SpoolfeedRun, CopiesTheJobFromStandardInputAndFromAFile)
{
    // Every case through standard input, the first two through a file too
    // (each run of the program costs the sanitizers' start-up).
    int index = 0;
    for (const CopyCase& c : kCopyCases)
    {
        for (bool fromFile : {false, true})
        {
            if (fromFile && index >= 2)
                continue;
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " (file)" : " (stdin)"));
            const std::string input = WriteInput(c.input);
            std::vector<std::string> args = JobArgs(c.title);
            if (fromFile)
                args.push_back(input);
            const RunResult run = RunProgram(SPOOLFEED_PATH, args, fromFile ? "" : input);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            ExpectHandedOver(c.expected);
            EXPECT_NE(run.err.find("DEBUG: Spooling to \"" + m_spoolPath + "\" started\n"), std::string::npos)
                << run.err;
            const std::string temporary = TemporaryPathOf(run.err);
            EXPECT_FALSE(temporary.empty()) << run.err;
            EXPECT_FALSE(PathExists(temporary));
            unlink(m_spoolPath.c_str());
        }
        ++index;
    }
}

TEST_F(SpoolfeedRun, CutsALongTitleAtACharacterBoundary)
{
    const std::string title = std::string(4084, 'x') + "\xC3\xBC" + "tail";
    const std::string input = WriteInput("%!PS\n");
    const RunResult run = RunProgram(SPOOLFEED_PATH, JobArgs(title), input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectHandedOver("%!PS\n%%Vorix: " + std::string(4084, 'x') + "\n");
}

TEST_F(SpoolfeedRun, RefusesWithoutLeavingAFile)
{
    const std::string input = WriteInput("%!PS\nshowpage\n");
    struct Refusal
    {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<Refusal> refusals = {
        {"unknown user", {"spoolfeed:/", m_jobId, "no-such-user-x9", "t", "1", ""}},
        {"slash in the user name", {"spoolfeed:/", m_jobId, "../etc/x", "t", "1", ""}},
        {"slash in the job id", {"spoolfeed:/", "1/2", kUser, "t", "1", ""}},
        {"empty job id", {"spoolfeed:/", "", kUser, "t", "1", ""}},
        {"input file missing", {"spoolfeed:/", m_jobId, kUser, "t", "1", "", "/nonexistent/job.ps"}},
        {"user name too long for the path", {"spoolfeed:/", m_jobId, std::string(300, 'u'), "t", "1", ""}},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        const RunResult run = RunProgram(SPOOLFEED_PATH, refusal.args, input);
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_FALSE(SpoolFileExists());
    }
    const RunResult unknown = RunProgram(SPOOLFEED_PATH, refusals[0].args, input);
    EXPECT_NE(unknown.err.find("DEBUG: getpwnam() errno:"), std::string::npos) << unknown.err;
}

TEST_F(SpoolfeedRun, AJobWithoutDataFailsWithAMessageAndLeavesNothing)
{
    // What the print system hands over when its filter rejects a damaged
    // PDF: nothing, on standard input, or an empty file.
    const std::string input = WriteInput("");
    for (bool fromFile : {false, true})
    {
        SCOPED_TRACE(fromFile ? "file" : "stdin");
        std::vector<std::string> args = JobArgs("Annual\nreport");
        if (fromFile)
            args.push_back(input);
        const RunResult run = RunProgram(SPOOLFEED_PATH, args, fromFile ? "" : input);
        EXPECT_EQ(run.exitCode, 5) << run.err;
        // The print system keeps the last "ERROR: " line as the job's state
        // message: it names the job, its title and the reason.
        EXPECT_NE(run.err.find("ERROR: Job " + m_jobId + " \"Annual report\" was not printed: the print "
                               "system handed over no data"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(SpoolFileExists());
        const std::string temporary = TemporaryPathOf(run.err);
        EXPECT_FALSE(temporary.empty()) << run.err;
        EXPECT_FALSE(PathExists(temporary));
    }
}

TEST_F(SpoolfeedRun, WhatAnotherUserPlantsAtTheSpoolNameNeverStopsTheJob)
{
    // Another user's entries in the shared, sticky /tmp at the name the job
    // will take: the job still arrives whole and the user's, a file a link
    // points at is never written, and what was planted is gone, except a
    // folder with content, which stays under the run's random name.
    const struct passwd* otherEntry = getpwnam("daemon");
    if (otherEntry == nullptr || otherEntry->pw_uid == m_uid)
        GTEST_SKIP() << "needs the user daemon besides " << kUser;
    const uid_t other = otherEntry->pw_uid;
    const std::string input = WriteInput("%!PS\nshowpage\n");
    const std::string victim = m_inputPath + ".victim";
    struct Plant
    {
        const char* name;
        std::function<void()> make;
        bool left;
    };
    const std::string spool = m_spoolPath;
    const std::vector<Plant> plants = {
        {"file", [&] {
             FILE* file = std::fopen(spool.c_str(), "wb");
             std::fputs("planted", file);
             std::fclose(file);
         }, false},
        {"link to a file of root's", [&] { ASSERT_EQ(symlink(victim.c_str(), spool.c_str()), 0); }, false},
        {"empty folder", [&] { ASSERT_EQ(mkdir(spool.c_str(), 0777), 0); }, false},
        {"folder with content", [&] {
             ASSERT_EQ(mkdir(spool.c_str(), 0777), 0);
             FILE* file = std::fopen((spool + "/inside").c_str(), "wb");
             std::fclose(file);
             ASSERT_EQ(chown((spool + "/inside").c_str(), other, other), 0);
         }, true},
        {"pipe", [&] { ASSERT_EQ(mkfifo(spool.c_str(), 0666), 0); }, false},
    };
    for (const Plant& plant : plants)
    {
        SCOPED_TRACE(plant.name);
        {
            FILE* file = std::fopen(victim.c_str(), "wb");
            std::fputs("victim", file);
            std::fclose(file);
        }
        plant.make();
        ASSERT_EQ(lchown(spool.c_str(), other, other), 0);
        const RunResult run = RunProgram(SPOOLFEED_PATH, JobArgs("t"), input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ExpectHandedOver("%!PS\n%%Vorix: t\nshowpage\n");
        EXPECT_EQ(ReadWholeFile(victim), "victim");
        const std::string temporary = TemporaryPathOf(run.err);
        ASSERT_FALSE(temporary.empty()) << run.err;
        EXPECT_EQ(PathExists(temporary), plant.left);
        if (plant.left)
        {
            EXPECT_NE(run.err.find("stays as \"" + temporary + "\""), std::string::npos) << run.err;
            std::system(("rm -rf " + temporary).c_str());
        }
        unlink(spool.c_str());
        unlink(victim.c_str());
    }
}

TEST_F(SpoolfeedRun, TheUsersOwnFileAtTheSpoolNameIsMovedAside)
{
    // A file of the user's with this job's name may be a job not converted
    // yet: the new job takes the name, and the old file is kept under the
    // run's random name, which the user is told.
    {
        FILE* file = std::fopen(m_spoolPath.c_str(), "wb");
        std::fputs("%!PS\n%%Vorix: earlier\n", file);
        std::fclose(file);
    }
    ASSERT_EQ(chown(m_spoolPath.c_str(), m_uid, 0), 0);
    ASSERT_EQ(chmod(m_spoolPath.c_str(), 0600), 0);
    const std::string input = WriteInput("%!PS\nshowpage\n");
    const RunResult run = RunProgram(SPOOLFEED_PATH, JobArgs("later"), input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectHandedOver("%!PS\n%%Vorix: later\nshowpage\n");
    const std::string temporary = TemporaryPathOf(run.err);
    ASSERT_FALSE(temporary.empty()) << run.err;
    EXPECT_NE(run.err.find("WARNING: Job " + m_jobId + " \"later\": a file of yours named \"" + m_spoolPath +
                           "\" was moved aside to \"" + temporary + "\""),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadWholeFile(temporary), "%!PS\n%%Vorix: earlier\n");
    unlink(temporary.c_str());
}

TEST_F(SpoolfeedRun, AReadErrorRemovesThePartialFile)
{
    // A folder opens for reading but fails on the first read.
    const RunResult run =
        RunProgram(SPOOLFEED_PATH, {"spoolfeed:/", m_jobId, kUser, "t", "1", "", "/tmp"});
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.err.find("CRIT: read() errno:"), std::string::npos) << run.err;
    EXPECT_FALSE(SpoolFileExists());
    const std::string temporary = TemporaryPathOf(run.err);
    ASSERT_FALSE(temporary.empty()) << run.err;
    EXPECT_FALSE(PathExists(temporary));
}

TEST_F(SpoolfeedRun, TerminationMidJobRemovesThePartialFile)
{
    const std::string log = m_inputPath + ".log";
    int input = -1;
    const pid_t pid = StartWithPipe(SPOOLFEED_PATH, JobArgs("t"), input, log);
    ASSERT_GT(pid, 0);
    const std::string part = "%!PS\nfirst page\n";
    ASSERT_EQ(write(input, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    // The job streams into its random name, root's and write-only, and the
    // spool name stays free meanwhile.
    std::string temporary;
    ASSERT_TRUE(WaitFor(
        [&] {
            temporary = TemporaryPathOf(ReadWholeFile(log));
            return !temporary.empty();
        },
        20));
    struct stat status;
    ASSERT_EQ(lstat(temporary.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0200u);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_FALSE(SpoolFileExists());
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExitCode(pid), 5);
    close(input);
    EXPECT_FALSE(PathExists(temporary));
    EXPECT_FALSE(SpoolFileExists());
    unlink(log.c_str());
}

// Every run sweeps the shared folder, so a run of another test could remove
// the killed run's file before the run this test watches: its own suite, run
// alone.
class SpoolfeedSweep : public SpoolfeedRun
{
};

// A run killed outright while it writes leaves its partial file: the next
// run removes it, but not the file of a run still writing, nor a file of the
// user's own at a temporary name.
TEST_F(SpoolfeedSweep, WhatAKilledRunLeftGoesWithTheNextRun)
{
    struct Writing
    {
        pid_t pid = -1;
        int input = -1;
        std::string log, temporary;
    } runs[2];
    for (int k = 0; k < 2; ++k) {
        Writing& run = runs[k];
        run.log = m_inputPath + ".log" + std::to_string(k);
        std::vector<std::string> args = JobArgs("t");
        args[1] += std::to_string(k);
        run.pid = StartWithPipe(SPOOLFEED_PATH, args, run.input, run.log);
        ASSERT_GT(run.pid, 0);
        ASSERT_EQ(write(run.input, "%!PS\n", 5), 5);
        ASSERT_TRUE(WaitFor(
            [&] {
                run.temporary = TemporaryPathOf(ReadWholeFile(run.log));
                return !run.temporary.empty();
            },
            20));
    }
    ASSERT_EQ(kill(runs[0].pid, SIGKILL), 0);
    EXPECT_EQ(WaitExitCode(runs[0].pid), -1);
    close(runs[0].input);
    EXPECT_TRUE(PathExists(runs[0].temporary));
    const std::string usersOwn = "/tmp/.spoolfeed-" + ("0000000000000000" + m_jobId).substr(m_jobId.size());
    WriteInput("the user's own");
    ASSERT_EQ(rename(m_inputPath.c_str(), usersOwn.c_str()), 0);
    ASSERT_EQ(chown(usersOwn.c_str(), m_uid, 0), 0);
    ASSERT_EQ(chmod(usersOwn.c_str(), 0200), 0);

    const RunResult next = RunProgram(SPOOLFEED_PATH, JobArgs("t"), WriteInput("%!PS\n%%EOF\n"));
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.err.find(runs[0].temporary), std::string::npos) << next.err;
    EXPECT_FALSE(PathExists(runs[0].temporary));
    EXPECT_TRUE(PathExists(runs[1].temporary));
    EXPECT_TRUE(PathExists(usersOwn));
    unlink(usersOwn.c_str());

    // The run still writing finishes its job as if nothing happened.
    close(runs[1].input);
    EXPECT_EQ(WaitExitCode(runs[1].pid), 0);
    EXPECT_FALSE(PathExists(runs[1].temporary));
    const std::string secondSpool = "/tmp/" + std::string(kUser) + "_" + m_jobId + "1.ps";
    EXPECT_TRUE(PathExists(secondSpool));
    for (const Writing& run : runs)
        unlink(run.log.c_str());
    unlink(secondSpool.c_str());
    unlink(("/tmp/" + std::string(kUser) + "_" + m_jobId + "0.ps").c_str());
}

TEST_F(SpoolfeedRun, WrongArgumentCountsLogTheUsage)
{
    for (std::size_t count : {2u, 3u, 4u, 5u, 8u, 9u})
    {
        std::vector<std::string> args = {"spoolfeed"};
        while (args.size() < count)
            args.push_back("x");
        const RunResult run = RunProgram(SPOOLFEED_PATH, args);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find("DEBUG: Usage: spoolfeed job-id user title copies options [file]\n"),
                  std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(SpoolfeedRun, DiscoveryWithoutAMatchingPrinterPrintsNothing)
{
    const RunResult run = RunProgram(SPOOLFEED_PATH, {"no-printer-uses-this-name"});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_TRUE(run.out.empty()) << run.out;
}

} // namespace

namespace {

TEST(SpoolfeedWithoutRoot, RefusesToRun)
{
    if (geteuid() != 0 || access("/usr/sbin/runuser", X_OK) != 0)
        GTEST_SKIP() << "needs root and runuser to run the program as another user";
    // Discovery and a job alike: nothing happens without root rights.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"runuser", "-u", "nobody", "--", SPOOLFEED_PATH},
          std::vector<std::string>{"runuser", "-u", "nobody", "--", SPOOLFEED_PATH, "1", "nobody", "t", "1", ""}})
    {
        const RunResult run = RunProgram("/usr/sbin/runuser", args);
        if (run.exitCode == 126 || run.exitCode == 127)
            GTEST_SKIP() << "the user nobody cannot run the built program here: " << run.err;
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find("CRIT: Must be root"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

} // namespace
