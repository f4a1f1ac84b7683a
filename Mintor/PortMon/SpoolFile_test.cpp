/*
 * Checks the rules for spool files at two levels: names as plain strings, and real files in a
 * temporary folder made afresh for each test. A table of names pins both the parsed number and the
 * first test that a name fails. The disk tests write files of exact content and mode, then read
 * their titles or try to open them as ready.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Mintor/PortMon/SpoolFile.h"

using namespace Vantrelle::Mintor::PortMon;

namespace {

// Each name fails the first test it does not pass, in the order the tests
// run (the watcher's trace names that test).
TEST(SpoolFileName, OnlyTheUsersNameWithDigitsIsAJob)
{
    using F = JobFileName;
    struct Case
    {
        const char* name;
        const char* user;
        int expected;
        JobFileName::Fault fault;
    };
    // The shortest name for "alice" has 5 + 2 + 3 = 10 characters, so "alice1.ps" with 9 already
    // fails on length, while "alice12.ps" gets as far as the underscore test. In "alice_1_2.ps"
    // the number text runs to the first dot, "1_2", and is no number; "alice_1.x.ps" yields 1 but
    // leaves ".x.ps".
    const Case cases[] = {
        {"alice_1.ps", "alice", 1, F::None},
        {"alice_07.ps", "alice", 7, F::None},
        {"alice_2147483647.ps", "alice", 2147483647, F::None},
        {"alice_2147483648.ps", "alice", 0, F::Number},
        {"alice_99999999999999999999.ps", "alice", 0, F::Number},
        {"alice_0.ps", "alice", 0, F::Number},
        {"alice_x1.ps", "alice", 0, F::Number},
        {"alice_.ps", "alice", 0, F::Length},
        {"alice_1.ps.bak", "alice", 0, F::Suffix},
        {"alice_1.PS", "alice", 0, F::Suffix},
        {"alice1.ps", "alice", 0, F::Length},
        {"alice12.ps", "alice", 0, F::Underscore},
        {"bob_1.ps", "alice", 0, F::Length},
        {"bobby_1.ps", "alice", 0, F::Prefix},
        {"alice_1_2.ps", "alice", 0, F::Number},
        {"alice_1.x.ps", "alice", 0, F::Format},
        {"alicex_1.ps", "alice", 0, F::Underscore},
        {"_12.ps", "", 12, F::None},
        {"j.doe_3.ps", "j.doe", 3, F::None},
        {"alice_-1.ps", "alice", 0, F::Number},
        {"alice_+1.ps", "alice", 0, F::Number},
        // The backend's temporary names, for any user.
        {".spoolfeed-0123456789abcdef", "alice", 0, F::Prefix},
        {".spoolfeed-0123456789abcdef", "", 0, F::Suffix},
    };
    for (const Case& c : cases)
    {
        // Both calls are needed: a Format fault leaves the examined jobId set, and only
        // ParseJobFileName turns it into 0.
        EXPECT_EQ(ParseJobFileName(c.name, c.user), c.expected) << c.name;
        EXPECT_EQ(ExamineJobFileName(c.name, c.user).fault, c.fault) << c.name;
    }
}

class SpoolFileOnDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/spoolfile-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf " + m_dir).c_str()); }

    std::string Write(const std::string& name, const std::string& content, mode_t mode = 0600)
    {
        const std::string path = m_dir + "/" + name;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        // The umask can trim the mode given to open, and an existing file keeps its old one, so
        // the mode is set again here.
        fchmod(fd, mode);
        close(fd);
        return path;
    }

    std::string m_dir;
};

TEST_F(SpoolFileOnDisk, TitleIsTheRestOfLineTwo)
{
    struct Case
    {
        const char* name;
        std::string content;
        bool found;
        std::string title;
    };
    // The prefix includes its blank, so "%%Vorix:t" has no title while "%%Vorix: " has an empty
    // one. The endless line holds 200000 characters without a newline; reading gives up at 64 KiB.
    const Case cases[] = {
        {"title", "%!PS\n%%Vorix: Quarterly report\nrest\n", true, "Quarterly report"},
        {"empty title", "%!PS\n%%Vorix: \n", true, ""},
        {"carriage return kept", "%!PS\n%%Vorix: t\r\n", true, "t\r"},
        {"last line without newline", "%!PS\n%%Vorix: t", true, "t"},
        {"one line", "%!PS\n", false, ""},
        {"no prefix", "%!PS\n%%Other: t\n", false, ""},
        {"prefix without blank", "%!PS\n%%Vorix:t\n", false, ""},
        {"endless first line", std::string(200000, 'x'), false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write("f.ps", c.content);
        const int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        std::string title;
        EXPECT_EQ(ReadSpoolTitle(fd, title), c.found);
        // A failed read leaves the title untouched, so it is compared only on success.
        if (c.found)
            EXPECT_EQ(title, c.title);
        close(fd);
    }
}

TEST_F(SpoolFileOnDisk, OnlyTheOwnersRegularPrivateFilesAreReady)
{
    const uid_t me = geteuid();
    const std::string ready = Write("ready.ps", "x");
    int fd = OpenReadySpoolFile(ready, me);
    EXPECT_GE(fd, 0);
    close(fd);

    EXPECT_LT(OpenReadySpoolFile(Write("writing.ps", "x", 0200), me), 0);
    EXPECT_LT(OpenReadySpoolFile(Write("shared.ps", "x", 0644), me), 0);
    EXPECT_LT(OpenReadySpoolFile(ready, me + 1), 0);
    const std::string link = m_dir + "/link.ps";
    ASSERT_EQ(symlink(ready.c_str(), link.c_str()), 0);
    EXPECT_LT(OpenReadySpoolFile(link, me), 0);
    const std::string hard = m_dir + "/hard.ps";
    // The second name raises the link count of ready.ps to 2, so the file accepted above is now
    // refused. This has to follow the checks that rely on ready.ps being acceptable otherwise.
    ASSERT_EQ(::link(ready.c_str(), hard.c_str()), 0);
    EXPECT_LT(OpenReadySpoolFile(ready, me), 0);
    const std::string fifo = m_dir + "/fifo.ps";
    // No writer ever opens this pipe, so a blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_LT(OpenReadySpoolFile(fifo, me), 0);
    EXPECT_LT(OpenReadySpoolFile(m_dir + "/missing.ps", me), 0);
}

} // namespace
