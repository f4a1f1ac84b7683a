/*
 * Checks how a ProgressReporter drives a ProgressMonitor by comparing the exact sequence of calls
 * that a recording monitor receives. Constructing a reporter shows the monitor and sends the first
 * message, later messages and positions are passed on, and destroying it hides the monitor. For
 * that reason the reporters live in inner blocks, and the recorded calls are compared after the
 * block has ended. The cases cover stages that report nothing, nested stages, abortion and a
 * monitor that throws.
 */
#include "Mintor/Progress.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

// Records every call as a short text: "show 0 11", "msg 5", "set 3", "hide".
class RecordingMonitor : public ProgressMonitor
{
public:
    bool Show(long long& from, long long& to) override
    {
        calls.push_back("show " + std::to_string(from) + " " + std::to_string(to));
        // An accepting monitor replaces the stage's range with its own 0 to 100, and later
        // positions arrive scaled to it: step 1 of a stage from 0 to 10 is recorded as "set 10".
        if (accept) {
            from = 0;
            to = 100;
        }
        return accept;
    }
    void SetProgress(long long position) override { calls.push_back("set " + std::to_string(position)); }
    void Hide() override { calls.push_back("hide"); }
    bool Abort() override { return abort; }
    void SetMessage(Message message) override { calls.push_back("msg " + std::to_string(message)); }

    bool accept = true;
    bool abort = false;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST(MintorProgressReporter, StagesThatReportNothing)
{
    {
        ProgressReporter reporter(nullptr, 0, 11, ProgressMonitor::MSG_PREPARING_FILES);
        EXPECT_EQ(reporter.GetProgressMonitorMintor(), nullptr);
        EXPECT_NO_THROW(reporter.SetMessage(ProgressMonitor::MSG_SAVING_RESULT));
        EXPECT_NO_THROW(reporter.SetProgress(5));
    }
    struct Case
    {
        const char* name;
        long long from, to;
        bool accept;
        Calls expected;
    };
    const Case cases[] = {
        {"empty range", 4, 4, true, {}},
        {"declined", 0, 11, false, {"show 0 11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMonitor monitor;
        monitor.accept = c.accept;
        // Abortion is requested here too, so the EXPECT_NO_THROW checks below also prove that a
        // stage without a shown monitor ignores it.
        monitor.abort = true;
        {
            ProgressReporter reporter(&monitor, c.from, c.to, ProgressMonitor::MSG_PREPARING_FILES);
            EXPECT_EQ(reporter.GetProgressMonitorMintor(), nullptr);
            EXPECT_NO_THROW(reporter.SetMessage(ProgressMonitor::MSG_ENCRYPTING));
            EXPECT_NO_THROW(reporter.SetProgress(3));
        }
        EXPECT_EQ(monitor.calls, c.expected);
    }
}

TEST(MintorProgressReporter, NestedStagesAnnounceTheirSteps)
{
    RecordingMonitor monitor;
    {
        ProgressReporter outer(&monitor, 0, 10, ProgressMonitor::MSG_PREPARING_FILES);
        EXPECT_EQ(outer.GetProgressMonitorMintor(), &monitor);
        outer.SetProgress(1);
        outer.SetMessage(ProgressMonitor::MSG_GENERATING_PDF);
        {
            ProgressReporter inner(&monitor, 0, 2, ProgressMonitor::MSG_DRAWING_IMAGE);
            ++inner;
        }
        outer.SetMessage(static_cast<ProgressMonitor::Message>(42));
    }
    // Position 1 of 0 to 10 becomes 10, and position 1 of 0 to 2 becomes 50. The inner "hide"
    // comes before "msg 42", so the outer stage goes on using the monitor after the inner one has
    // hidden it.
    const Calls expected = {"show 0 10", "msg 0", "set 10", "msg 5", "show 0 2", "msg 12",
                            "set 50",    "hide",  "msg 42", "hide"};
    EXPECT_EQ(monitor.calls, expected);
}

TEST(MintorProgressReporter, AbortStopsTheNextStepButNotTheFirst)
{
    RecordingMonitor monitor;
    monitor.abort = true;
    {
        // The first message goes out during construction without throwing, although abort is
        // already set.
        ProgressReporter reporter(&monitor, 0, 11, ProgressMonitor::MSG_PREPARING_FILES);
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { reporter.SetMessage(ProgressMonitor::MSG_ENCRYPTING); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(ERR_ABORTED));
        EXPECT_TRUE(errors[0].data.empty());

        reporter.SetAbortionEnabled(false);
        EXPECT_NO_THROW(reporter.SetMessage(ProgressMonitor::MSG_SAVING_RESULT));
    }
    EXPECT_EQ(monitor.calls, (Calls{"show 0 11", "msg 0", "msg 13", "hide"}));
}

// A monitor that fails on the first step still gets its Hide.
TEST(MintorProgressReporter, FailingFirstStepHidesTheMonitor)
{
    struct Throwing : RecordingMonitor
    {
        void SetMessage(Message message) override
        {
            RecordingMonitor::SetMessage(message);
            throw std::runtime_error("monitor failed");
        }
    } monitor;
    // A constructor that throws leaves no object to destroy, so the expected "hide" has to come
    // from the construction itself.
    EXPECT_THROW(ProgressReporter(&monitor, 0, 3, ProgressMonitor::MSG_LOADING_DOCUMENT), std::runtime_error);
    EXPECT_EQ(monitor.calls, (Calls{"show 0 3", "msg 6", "hide"}));
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
