/*
 * Checks what a ProgressReporter sends to its ProgressMonitor by comparing a log of the monitor's
 * calls with the expected one. The reporter offers its work range through Show when it is built. A
 * new position is scaled to the monitor's range, put to Abort unless that check is off, and then
 * handed to SetProgress. Hide follows when the reporter is destroyed, so tests that expect it in
 * the log keep the reporter in an inner block and compare afterwards.
 */
#include "Bastra/Progress.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/Errors.h"

namespace B = Vantrelle::Bastra;

namespace {

// Records every call it receives, in order.
class RecordingMonitor : public B::ProgressMonitor
{
public:
    // Both ends are references, so the monitor can swap the offered work range for its own. The
    // entry is logged before the swap and therefore holds the reporter's offer.
    bool Show(long long& from, long long& to) override
    {
        log.push_back("show " + std::to_string(from) + " " + std::to_string(to));
        if (replaceRange) {
            from = newFrom;
            to = newTo;
        }
        return accept;
    }
    void SetProgress(long long position) override { log.push_back("set " + std::to_string(position)); }
    void Hide() override { log.push_back("hide"); }
    bool Abort() override
    {
        log.push_back("abort");
        return abort;
    }

    bool accept = true;
    bool abort = false;
    bool replaceRange = false;
    long long newFrom = 0;
    long long newTo = 0;
    std::vector<std::string> log;
};

typedef std::vector<std::string> Log;

} // namespace

TEST(Progress, NullMonitorIsHarmless)
{
    B::ProgressReporter reporter(nullptr, 0, 10);
    reporter.SetProgress(3);
    reporter.IncProgress();
    ++reporter;
    reporter.SetAbortionEnabled(false);
    EXPECT_FALSE(reporter.Abort());
    EXPECT_EQ(reporter.GetProgressMonitor(), nullptr);
}

// With equal ends there is nothing to scale, and the reporter drops the monitor:
// GetProgressMonitor gives null although one was passed, and neither Show nor Hide is logged.
TEST(Progress, EmptyWorkRangeNeverShows)
{
    RecordingMonitor monitor;
    {
        B::ProgressReporter reporter(&monitor, 5, 5);
        reporter.SetProgress(5);
        ++reporter;
        EXPECT_FALSE(reporter.Abort());
        EXPECT_EQ(reporter.GetProgressMonitor(), nullptr);
    }
    EXPECT_EQ(monitor.log, Log());
}

TEST(Progress, DeclinedShowSilencesReporter)
{
    RecordingMonitor monitor;
    monitor.accept = false;
    // Abort would answer true if the monitor were still asked; the false expected below shows that
    // it is not.
    monitor.abort = true;
    {
        B::ProgressReporter reporter(&monitor, 0, 10);
        reporter.SetProgress(5);
        ++reporter;
        EXPECT_FALSE(reporter.Abort());
        EXPECT_EQ(reporter.GetProgressMonitor(), nullptr);
    }
    // A declined Show is not followed by a Hide.
    EXPECT_EQ(monitor.log, Log({"show 0 10"}));
}

TEST(Progress, RoundingTable)
{
    struct Case
    {
        long long from, to;                // work range
        bool replace;                      // the monitor asks for its own range
        long long monitorFrom, monitorTo;
        std::vector<long long> positions;
        std::vector<long long> received;   // what reaches the monitor, in order
    };
    // Where replace is false the monitor keeps the work range and the two zeros after it are
    // unused. In the row from 0..3 to 0..100, position 1 gives 33.3 and arrives as 33, and 2 gives
    // 66.7 and arrives as 67.
    const Case cases[] = {
        // The first position always reaches the monitor, even 0.
        {0, 6, false, 0, 0, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},
        {0, 3, true, 0, 100, {0, 1, 2, 3}, {0, 33, 67, 100}},
        {10, 0, true, 0, 100, {10, 5, 0}, {0, 50, 100}},
        // Repeated rounded positions are passed on (and checked) once;
        // halves round away from zero.
        {0, 1000, true, 0, 10, {0, 1, 4, 49, 50, 51, 149, 150}, {0, 1, 2}},
        {0, 20, true, -10, 0, {0, 1, 2, 3}, {-10, -9}},
        {0, 20, true, 0, -10, {0, 1, 2, 3}, {0, -1, -2}},
        // Outside the work range: clamped.
        {0, 10, false, 0, 0, {15, 20, -5}, {10, 0}},
        // Ranges at the ends of the type neither overflow nor wrap.
        {LLONG_MIN, LLONG_MAX, false, 0, 0, {LLONG_MIN, 0, LLONG_MAX}, {LLONG_MIN, 0, LLONG_MAX}},
        {0, 1, true, 0, LLONG_MAX, {0, 1}, {0, LLONG_MAX}},
        {0, 1, true, LLONG_MAX, LLONG_MIN, {0, 1}, {LLONG_MAX, LLONG_MIN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("work " + std::to_string(c.from) + ".." + std::to_string(c.to));
        RecordingMonitor monitor;
        monitor.replaceRange = c.replace;
        monitor.newFrom = c.monitorFrom;
        monitor.newTo = c.monitorTo;
        {
            B::ProgressReporter reporter(&monitor, c.from, c.to);
            for (long long position : c.positions)
                reporter.SetProgress(position);
        }
        // One abort question precedes each position that arrives. In the row from 0..1000 to
        // 0..10, 49 gives 0.49 and stays at 0, 50 gives 0.5 and moves to 1, and 150 gives 1.5 and
        // moves to 2.
        Log expected = {"show " + std::to_string(c.from) + " " + std::to_string(c.to)};
        for (long long position : c.received) {
            expected.push_back("abort");
            expected.push_back("set " + std::to_string(position));
        }
        expected.push_back("hide");
        EXPECT_EQ(monitor.log, expected);
    }
}

// The reporter keeps the raw position and clamps only what it sends. Six increments from -5 reach
// 1; counted from a stored 0 they would reach 6 and log five more positions.
TEST(Progress, IncrementContinuesFromUnclampedPosition)
{
    RecordingMonitor monitor;
    {
        B::ProgressReporter reporter(&monitor, 0, 10);
        reporter.SetProgress(-5);
        ++reporter; // -4: still clamped to 0, nothing new
        for (int i = 0; i < 5; ++i)
            reporter.IncProgress(); // -3 .. 1
    }
    EXPECT_EQ(monitor.log, Log({"show 0 10", "abort", "set 0", "abort", "set 1", "hide"}));
}

TEST(Progress, AbortThrowsAndStillHidesOnce)
{
    RecordingMonitor monitor;
    monitor.abort = true;
    bool thrown = false;
    try {
        // The exception leaves this block, so the reporter is already destroyed when the log is
        // compared. The question comes before the position is sent, hence no "set 5" in the log.
        B::ProgressReporter reporter(&monitor, 0, 10);
        EXPECT_EQ(reporter.GetProgressMonitor(), &monitor);
        reporter.SetProgress(5);
    } catch (const B::Errors& errors) {
        thrown = true;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, "Bastra::aborted");
        EXPECT_TRUE(errors[0].data.empty());
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(monitor.log, Log({"show 0 10", "abort", "hide"}));
}

TEST(Progress, RefusedPositionIsAskedAgain)
{
    RecordingMonitor monitor;
    monitor.abort = true;
    // No inner block: the reporter is still alive at the comparison, so the log has no hide.
    B::ProgressReporter reporter(&monitor, 0, 10);
    EXPECT_THROW(reporter.SetProgress(5), B::Errors);
    monitor.abort = false;
    reporter.SetProgress(5); // the refused position was not taken as handled
    EXPECT_EQ(monitor.log, Log({"show 0 10", "abort", "abort", "set 5"}));
}

TEST(Progress, AbortCheckOff)
{
    RecordingMonitor monitor;
    monitor.abort = true;
    {
        B::ProgressReporter reporter(&monitor, 0, 2);
        reporter.SetAbortionEnabled(false);
        reporter.SetProgress(0);
        ++reporter;
        ++reporter;
        EXPECT_TRUE(reporter.Abort()); // asking directly still reaches the monitor
    }
    EXPECT_EQ(monitor.log, Log({"show 0 2", "set 0", "set 1", "set 2", "abort", "hide"}));
}

TEST(Progress, BoundsFollowEitherOrderOfEnds)
{
    RecordingMonitor monitor;
    monitor.replaceRange = true;
    monitor.newFrom = 100;
    monitor.newTo = 0;
    // Both ranges run downwards, 10..0 for the work and 100..0 for the monitor, yet the bounds
    // clamp to the smaller and the larger end.
    B::ProgressReporter reporter(&monitor, 10, 0);
    EXPECT_EQ(reporter.Bound4Reporter(-3), 0);
    EXPECT_EQ(reporter.Bound4Reporter(11), 10);
    EXPECT_EQ(reporter.Bound4Reporter(4), 4);
    EXPECT_EQ(reporter.Bound4Monitor(-1), 0);
    EXPECT_EQ(reporter.Bound4Monitor(101), 100);
    EXPECT_EQ(reporter.Bound4Monitor(50), 50);
}
