// The spool file's temporary name and its move to the spool name, in a
// folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "SpoolPlacement.h"
#include "SpoolfeedTesting.h"

using namespace Vantrelle::Spoolfeed;
using Vantrelle::Spoolfeed::Testing::ReadWholeFile;

namespace {

// O_EXCL makes the call fail when the path exists, so a leftover of an earlier case shows up
// instead of being overwritten. An ASSERT that fails ends only this helper; the caller runs on.
void WriteFile(const std::string& path, const std::string& content)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
}

// lstat looks at the entry itself, so a dangling link counts as existing, where stat would report
// it missing.
bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

TEST(SpoolTemporaryName, IsHiddenRandomAndNeverASpoolName)
{
    // The digits are padded to 16, so 1 becomes fifteen zeros and a 1. The sweep of stale files
    // relies on that fixed length to recognise a temporary name.
    EXPECT_EQ(TemporarySpoolPath("/tmp/", 0x0123456789abcdefULL), "/tmp/.spoolfeed-0123456789abcdef");
    EXPECT_EQ(TemporarySpoolPath("/tmp/", 1), "/tmp/.spoolfeed-0000000000000001");

    char pattern[] = "/tmp/spoolplace-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    std::string first, second;
    int error = 0;
    const int a = CreateTemporarySpoolFile(folder, first, error);
    const int b = CreateTemporarySpoolFile(folder, second, error);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second})
    {
        EXPECT_TRUE(std::regex_match(path, std::regex(folder + "\\.spoolfeed-[0-9a-f]{16}"))) << path;
        struct stat status;
        ASSERT_EQ(lstat(path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the
        // comparison proves that no mode bit beyond the owner's write bit is set.
        EXPECT_EQ(status.st_mode & 07777, 0200u);
    }
    close(a);
    close(b);
    std::system(("rm -rf " + folder).c_str());
}

// Each test gets a fresh folder. m_dir ends with a slash because the other paths, and those in the
// shell commands, are built by plain concatenation.
class SpoolPlacementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/spoolplace-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        // This has the shape TemporarySpoolPath gives for 0xaa, so one pattern can match both this
        // name and the random one that a user's file is moved to.
        m_temporary = m_dir + ".spoolfeed-00000000000000aa";
        m_final = m_dir + "user_7.ps";
        m_elsewhere = m_dir + "elsewhere";
    }
    // This runs even when SetUp failed; m_dir is then empty and rm gets no operand.
    void TearDown() override { std::system(("rm -rf " + m_dir).c_str()); }

    std::string m_dir;
    std::string m_temporary;
    std::string m_final;
    std::string m_elsewhere;
};

// One kind of entry at the spool name and what the move should make of it. The two statuses differ
// only for a folder with content: the exchange can move it away whole, while the plain rename
// needs rmdir first, which fails on it.
struct PlacementCase
{
    const char* name;
    // Makes what holds the spool name before the move (nothing for none).
    std::function<void(const std::string& final, const std::string& elsewhere)> plant;
    Placement::Status withExchange;
    Placement::Status plainRename;
    const char* displaced;
};

TEST_F(SpoolPlacementTest, TakesTheNameFromWhateverHoldsIt)
{
    // The job's user is someone else than the test, so that what the test
    // makes is another user's; only the last cases make the user's own.
    const uid_t other = geteuid() + 1;
    // What the test creates carries its effective user id as owner. With id 1000 the rows for
    // another user pass 1001, so the owner check cannot match and the planted entry is up for
    // removal.
    const uid_t me = geteuid();
    auto nothing = [](const std::string&, const std::string&) {};
    auto file = [](const std::string& final, const std::string&) { WriteFile(final, "planted"); };
    auto link = [](const std::string& final, const std::string& elsewhere) {
        WriteFile(elsewhere, "victim");
        ASSERT_EQ(symlink(elsewhere.c_str(), final.c_str()), 0);
    };
    // The target is not created, so the check of the victim's content at the end of the loop is
    // skipped for this case.
    auto dangling = [](const std::string& final, const std::string& elsewhere) {
        ASSERT_EQ(symlink(elsewhere.c_str(), final.c_str()), 0);
    };
    auto folder = [](const std::string& final, const std::string&) { ASSERT_EQ(mkdir(final.c_str(), 0755), 0); };
    auto fullFolder = [](const std::string& final, const std::string&) {
        ASSERT_EQ(mkdir(final.c_str(), 0755), 0);
        WriteFile(final + "/inside", "x");
    };
    auto pipe = [](const std::string& final, const std::string&) { ASSERT_EQ(mkfifo(final.c_str(), 0600), 0); };
    // The second name raises the link count to 2, so the file is not kept although its owner
    // matches: removing one name loses no data. The leading :: is needed because the lambda named
    // link hides the system call.
    auto hardLink = [](const std::string& final, const std::string& elsewhere) {
        WriteFile(elsewhere, "victim");
        ASSERT_EQ(::link(elsewhere.c_str(), final.c_str()), 0);
    };
    struct Row
    {
        PlacementCase c;
        uid_t owner;
    };
    const Row rows[] = {
        {{"free name", nothing, Placement::Placed, Placement::Placed, ""}, other},
        {{"another's file", file, Placement::Replaced, Placement::Replaced, "file"}, other},
        {{"link to a victim file", link, Placement::Replaced, Placement::Replaced, "link"}, other},
        {{"dangling link", dangling, Placement::Replaced, Placement::Replaced, "link"}, other},
        {{"empty folder", folder, Placement::Replaced, Placement::Replaced, "folder"}, other},
        {{"folder with content", fullFolder, Placement::Replaced, Placement::Failed, "folder"}, other},
        {{"pipe", pipe, Placement::Replaced, Placement::Replaced, "pipe"}, other},
        {{"second link to the user's file", hardLink, Placement::Replaced, Placement::Replaced, "file"}, me},
        {{"the user's own file", file, Placement::Replaced, Placement::Replaced, "file"}, me},
    };
    for (const Row& row : rows)
    {
        for (bool exchange : {true, false})
        {
            const PlacementCase& c = row.c;
            SCOPED_TRACE(std::string(c.name) + (exchange ? " (exchange)" : " (plain rename)"));
            // The shell's * does not match names that start with a dot, so the temporary names
            // need a pattern of their own. Without this clearing, the exclusive creation in
            // WriteFile would fail from the second pass on.
            std::system(("rm -rf " + m_dir + "* " + m_dir + ".spoolfeed-*").c_str());
            WriteFile(m_temporary, "the job");
            c.plant(m_final, m_elsewhere);

            // The expected values for the exchange need a file system that supports it. On one
            // that lacks it the placement falls back to the plain rename, and the folder with
            // content would end as Failed.
            const Placement placement = PlaceSpoolFile(m_temporary, m_final, row.owner, exchange);
            const Placement::Status expected = exchange ? c.withExchange : c.plainRename;
            EXPECT_EQ(placement.status, expected) << placement.errorNumber;
            if (expected == Placement::Placed || expected == Placement::Replaced)
            {
                struct stat status;
                ASSERT_EQ(lstat(m_final.c_str(), &status), 0);
                // As lstat follows nothing, this shows that the name is now the job's file and not
                // a link to it. The link count of 1 shows that the file was moved, with no second
                // name left behind.
                EXPECT_TRUE(S_ISREG(status.st_mode));
                EXPECT_EQ(status.st_nlink, 1u);
                EXPECT_EQ(ReadWholeFile(m_final), "the job");
                EXPECT_EQ(placement.displaced, c.displaced);
                // What held the name is gone, except a folder with content,
                // which the exchange leaves under the temporary name, and
                // the user's own file, which stays under a random name.
                const std::string name = c.name;
                // The special cases are recognised by their text, so a row that is renamed must be
                // renamed here too.
                const bool kept = name == "the user's own file";
                // The folder with content gets here only with the exchange; its plain rename is
                // expected to fail and takes the outer else branch.
                const bool left = kept || name == "folder with content";
                EXPECT_EQ(placement.keptUsersFile, kept);
                if (!kept)
                {
                    EXPECT_EQ(placement.leftover, left ? m_temporary : "");
                    EXPECT_EQ(Exists(m_temporary), left);
                }
                else
                {
                    // The exchange leaves the user's file at the known temporary name. The plain
                    // rename picks a random one, so only its form can be checked.
                    if (exchange)
                        EXPECT_EQ(placement.leftover, m_temporary);
                    EXPECT_TRUE(std::regex_match(placement.leftover,
                                                 std::regex(m_dir + "\\.spoolfeed-[0-9a-f]{16}")))
                        << placement.leftover;
                    EXPECT_EQ(ReadWholeFile(placement.leftover), "planted");
                }
            }
            else
            {
                // Ours stays where it was for the caller to remove.
                EXPECT_EQ(ReadWholeFile(m_temporary), "the job");
            }
            // A file a link pointed at is never written.
            if (Exists(m_elsewhere))
                EXPECT_EQ(ReadWholeFile(m_elsewhere), "victim");
        }
    }
}

} // namespace
