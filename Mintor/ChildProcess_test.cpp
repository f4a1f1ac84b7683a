#include "Mintor/ChildProcess.h"

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Mintor/ChildProcessTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Testing::ChildCount;
using Testing::ProcessState;
using Watch = ChildProcess::EndWatch;

const Watch c_Watches[] = {Watch::Automatic, Watch::ProcessDescriptor, Watch::WaiterThread};

const char* WatchName(Watch watch)
{
    return watch == Watch::Automatic ? "automatic" : watch == Watch::ProcessDescriptor ? "pidfd" : "thread";
}

// A shell running `script`, started the way the engine starts Ghostscript.
std::unique_ptr<ChildProcess> StartShell(const std::string& script, Watch watch)
{
    std::vector<std::string> texts{"/bin/sh", "-c", script};
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);
    char* envp[] = {nullptr};
    return std::make_unique<ChildProcess>("/bin/sh", argv.data(), envp, watch);
}

// A wait allowed ten minutes must end when the child does: the test gives it
// a minute, so a wait that slept its time out instead fails here.
bool EndsWithinAMinute(ChildProcess& child, int& status)
{
    std::future<bool> ended = std::async(std::launch::async, [&] { return child.WaitForEnd(seconds(600), status); });
    return ended.wait_for(seconds(60)) == std::future_status::ready && ended.get();
}

// Whether the process turns into "sleep" (its shell has set everything up
// and gone) within a minute.
bool BecomesSleep(pid_t pid)
{
    for (int step = 0; step < 1200; ++step) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "sleep")
            return true;
        usleep(50000);
    }
    return false;
}

TEST(MintorChildProcess, AWaitEndsWhenTheChildEnds)
{
    for (const Watch watch : c_Watches) {
        SCOPED_TRACE(WatchName(watch));
        int status = -1;
        std::unique_ptr<ChildProcess> quick = StartShell("exit 7", watch);
        ASSERT_TRUE(EndsWithinAMinute(*quick, status));
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 7);
        // Waited for once; asking again changes nothing.
        EXPECT_TRUE(quick->WaitForEnd(milliseconds(0), status));

        // Still running: a wait with a limit says so; killed from outside,
        // the waiting ends with the signal.
        std::unique_ptr<ChildProcess> slow = StartShell("exec sleep 600", watch);
        EXPECT_FALSE(slow->WaitForEnd(milliseconds(0), status));
        EXPECT_FALSE(slow->WaitForEnd(milliseconds(50), status));
        std::future<bool> ended =
            std::async(std::launch::async, [&] { return slow->WaitForEnd(seconds(600), status); });
        ASSERT_EQ(kill(slow->Pid(), SIGKILL), 0);
        ASSERT_EQ(ended.wait_for(seconds(60)), std::future_status::ready);
        EXPECT_TRUE(ended.get());
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        quick.reset();
        slow.reset();
        EXPECT_EQ(ChildCount(), 0);
    }
}

// An ended child stays a zombie until its owner's wait reaps it, whichever
// way its end is seen: until then its process id is not free for another
// process, so a signal sent to it can reach no stranger.
TEST(MintorChildProcess, OnlyTheOwnersWaitReapsTheChild)
{
    for (const Watch watch : c_Watches) {
        SCOPED_TRACE(WatchName(watch));
        std::unique_ptr<ChildProcess> child = StartShell("exit 3", watch);
        const pid_t pid = child->Pid();
        bool zombie = false;
        for (int step = 0; step < 1200 && !zombie; ++step) {
            zombie = ProcessState(pid) == 'Z';
            if (!zombie)
                usleep(50000);
        }
        ASSERT_TRUE(zombie) << "the ended child was reaped behind its owner's back";
        int status = -1;
        ASSERT_TRUE(EndsWithinAMinute(*child, status));
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(ProcessState(pid), 0);
        child.reset();
        EXPECT_EQ(ChildCount(), 0);
    }
}

// Terminate and the destructor end a child that runs, one that ignores
// SIGTERM included, and leave no process and no zombie.
TEST(MintorChildProcess, RunningChildrenAreEndedAndReaped)
{
    for (const Watch watch : c_Watches) {
        SCOPED_TRACE(WatchName(watch));
        std::unique_ptr<ChildProcess> polite = StartShell("exec sleep 600", watch);
        EXPECT_EQ(polite->Terminate(), 0);
        int status = 0;
        EXPECT_TRUE(polite->WaitForEnd(milliseconds(0), status));
        polite.reset();

        // Destroyed while it runs; one that ignores SIGTERM (kept across
        // the exec) is killed after the grace period (with a process
        // descriptor, the abort tests of Ghostscript's run show it).
        StartShell("exec sleep 600", watch).reset();
        if (watch == Watch::WaiterThread) {
            std::unique_ptr<ChildProcess> stubborn = StartShell("trap '' TERM; exec sleep 600", watch);
            ASSERT_TRUE(BecomesSleep(stubborn->Pid()));
            stubborn.reset();
        }
        EXPECT_EQ(ChildCount(), 0);
    }
}

TEST(MintorChildProcess, AnExecutableThatCannotStartIsAnError)
{
    for (const Watch watch : c_Watches) {
        SCOPED_TRACE(WatchName(watch));
        char* argv[] = {const_cast<char*>("/nonexistent/gs"), nullptr};
        char* envp[] = {nullptr};
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { ChildProcess child("/nonexistent/gs", argv, envp, watch); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().code, GetErrorCodeString(ERR_PROC_CREATE));
        EXPECT_EQ(ChildCount(), 0);
    }
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
