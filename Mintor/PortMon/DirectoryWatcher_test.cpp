// The spool watcher on a folder of its own, with files made by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Mintor/PortMon/MessageTransport.h"

using namespace Vantrelle::Mintor;

namespace {

// Records the jobs it receives; the thread runs only while it is whole.
class RecordingTransport : public PortMon::MessageTransport
{
public:
    explicit RecordingTransport(const std::string& dir, unsigned int interval = 1)
        : PortMon::MessageTransport(dir, interval)
    {
        Start();
    }
    ~RecordingTransport() override { Finish(); }

    void OnNewJob(const std::wstring& title, const std::wstring& path) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.emplace_back(title, path);
        m_changed.notify_all();
    }

    // Waits until `count` jobs have arrived; false after the time limit.
    bool WaitForJobs(std::size_t count, int seconds = 20)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(seconds),
                                  [&] { return m_jobs.size() >= count; });
    }

    std::vector<std::pair<std::wstring, std::wstring>> Jobs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_jobs;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<std::wstring, std::wstring>> m_jobs;
};

class DirectoryWatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/portmon-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        m_user = PortMon::DirectoryWatcher(nullptr, m_dir, 1).GetUserName();
        if (m_user.empty())
            GTEST_SKIP() << "the test's user has no entry in the user database";
    }
    void TearDown() override { std::system(("rm -rf " + m_dir).c_str()); }

    std::string Spool(const std::string& name, const std::string& title, mode_t mode = 0600)
    {
        return SpoolContent(name, "%!PS-Adobe-3.0\n%%Vorix: " + title + "\nshowpage\n%%EOF\n", mode);
    }

    std::string SpoolContent(const std::string& name, const std::string& content, mode_t mode = 0600)
    {
        const std::string path = m_dir + name;
        // Written at 0200 and opened up at the end, as the backend does, so
        // that a scan never sees a half-written file of mode 0600.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0200);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        fchmod(fd, mode);
        close(fd);
        return path;
    }

    std::string Job(int id) const { return m_user + "_" + std::to_string(id) + ".ps"; }

    std::string m_dir;
    std::string m_user;
};

TEST_F(DirectoryWatcherTest, HandsOnOnlyReadyFilesOfItsUserInAscendingOrderEachOnce)
{
    Spool(Job(3), "three");
    Spool(Job(1), "one \xC3\xBC \xFF");
    Spool(Job(2), "two");
    Spool(Job(2147483647), "highest");
    Spool(Job(0), "zero is no job");
    Spool(m_user + "_99999999999.ps", "beyond the job counter");
    Spool(m_user + "_07.ps", "seven");
    Spool(m_user + "_7.ps", "seven again"); // the same number: taken once
    Spool(Job(4), "being written", 0200);
    Spool(Job(5), "readable by others", 0644);
    // Without a title, or without a title line at all, a job is still handed
    // on, untitled.
    Spool(Job(6), "");
    SpoolContent(Job(13), std::string("\x89\x01\xFE\nzz\x00\x07\n\xFF", 10)); // random bytes
    SpoolContent(Job(14), "%!PS\n");                                          // one line
    SpoolContent(Job(15), "");                                                // nothing
    ASSERT_EQ(symlink((m_dir + Job(3)).c_str(), (m_dir + Job(8)).c_str()), 0);
    ASSERT_EQ(mkfifo((m_dir + Job(9)).c_str(), 0600), 0);
    if (geteuid() == 0)
    {
        // Planted by another user, at mode 0600.
        const std::string planted = Spool(Job(10), "planted");
        ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
    }

    RecordingTransport transport(m_dir, 1);
    ASSERT_TRUE(transport.WaitForJobs(9));
    // A file finished later, and a lower number turning up after higher
    // ones (a held job released), are taken on a later pass. Each is awaited
    // before the next appears: a scan running while the folder changes may
    // list a new file yet have read another's mode a moment before.
    chmod((m_dir + Job(4)).c_str(), 0600);
    ASSERT_TRUE(transport.WaitForJobs(10));
    Spool(Job(11), "later, lower than the highest");
    ASSERT_TRUE(transport.WaitForJobs(11));
    // One more file proves at least one further pass saw all the others.
    Spool(Job(12), "last");
    ASSERT_TRUE(transport.WaitForJobs(12));

    const auto jobs = transport.Jobs();
    ASSERT_EQ(jobs.size(), 12u);
    auto widePath = [&](const std::string& name) {
        const std::string path = m_dir + name;
        return std::wstring(path.begin(), path.end());
    };
    EXPECT_EQ(jobs[0], std::make_pair(std::wstring(L"one \u00FC \uFFFD"), widePath(Job(1))));
    EXPECT_EQ(jobs[1], std::make_pair(std::wstring(L"two"), widePath(Job(2))));
    EXPECT_EQ(jobs[2], std::make_pair(std::wstring(L"three"), widePath(Job(3))));
    EXPECT_EQ(jobs[3], std::make_pair(std::wstring(), widePath(Job(6))));
    EXPECT_EQ(jobs[4].first.substr(0, 5), L"seven");
    EXPECT_EQ(jobs[5], std::make_pair(std::wstring(), widePath(Job(13))));
    EXPECT_EQ(jobs[6], std::make_pair(std::wstring(), widePath(Job(14))));
    EXPECT_EQ(jobs[7], std::make_pair(std::wstring(), widePath(Job(15))));
    EXPECT_EQ(jobs[8], std::make_pair(std::wstring(L"highest"), widePath(Job(2147483647))));
    // 4 and 11 arrive on later passes.
    EXPECT_EQ(jobs[9], std::make_pair(std::wstring(L"being written"), widePath(Job(4))));
    EXPECT_EQ(jobs[10], std::make_pair(std::wstring(L"later, lower than the highest"), widePath(Job(11))));
    EXPECT_EQ(jobs[11], std::make_pair(std::wstring(L"last"), widePath(Job(12))));
}

// A stop ends the pause between scans: with scans an hour apart, a stop that
// waited for the next scan would never come back within the test.
TEST_F(DirectoryWatcherTest, StopEndsThePauseBetweenScans)
{
    // Let the watcher reach its pause between scans, then stop it.
    Spool(Job(1), "one");
    RecordingTransport transport(m_dir, 3600);
    ASSERT_TRUE(transport.WaitForJobs(1));
    const auto start = std::chrono::steady_clock::now();
    transport.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(10));
}

// A transport that goes, stopped in its own destructor as the application's
// listener is, says so before the watcher shuts down.
TEST_F(DirectoryWatcherTest, ATransportThatGoesSaysSoBeforeTheWatcherShutsDown)
{
    testing::internal::CaptureStdout();
    { RecordingTransport transport(m_dir, 3600); }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string gone = "MS.TR> MessageTransport::~MessageTransport()\n";
    const std::string shutdown = "MS.TR> DirectoryWatcher::Shutdown()\n";
    ASSERT_NE(out.find(gone), std::string::npos) << out;
    EXPECT_LT(out.find(gone), out.find(shutdown)) << out;
    EXPECT_EQ(out.find(gone, out.find(gone) + 1), std::string::npos) << out;
    EXPECT_EQ(out.find(shutdown, out.find(shutdown) + 1), std::string::npos) << out;
}

// The scan's own steps: which names count, which job comes next, and the
// title of a ready file.
TEST_F(DirectoryWatcherTest, ScanFindsTheLowestJobNotHandedOn)
{
    PortMon::DirectoryWatcher watcher(nullptr, m_dir, 1);
    std::string path;
    int jobId = -1;
    EXPECT_FALSE(watcher.CheckForPrintJob(path, jobId));
    Spool(Job(7), "seven");
    Spool(Job(3), "Quarterly report");
    Spool(m_user + "_x1.ps", "not a job");
    EXPECT_TRUE(watcher.CheckForPrintJob(path, jobId));
    EXPECT_EQ(jobId, 3);
    EXPECT_EQ(path, m_dir + Job(3));
    EXPECT_EQ(PortMon::DirectoryWatcher::GetPrintJobOrigin(path), "Quarterly report");

    std::string name = Job(3);
    EXPECT_TRUE(watcher.IsPrintJobFile(name, jobId));
    name = m_user + "_0.ps";
    jobId = -1;
    EXPECT_FALSE(watcher.IsPrintJobFile(name, jobId));
    EXPECT_EQ(jobId, -1);

    // A file that is not ready, or has no title line, has no title.
    std::string unready = Spool(Job(8), "unready", 0200);
    EXPECT_EQ(PortMon::DirectoryWatcher::GetPrintJobOrigin(unready), "");
    std::string untitled = SpoolContent(Job(9), "%!PS\n");
    EXPECT_EQ(PortMon::DirectoryWatcher::GetPrintJobOrigin(untitled), "");
    std::string missing = m_dir + Job(10);
    EXPECT_EQ(PortMon::DirectoryWatcher::GetPrintJobOrigin(missing), "");
}

} // namespace
