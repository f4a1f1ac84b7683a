/*
 * Checks how the monitor carries reports from a working thread to the main thread and the cancel
 * request back. Signals are written down as short strings and compared as a whole list, so a
 * report that should be ignored shows up as an extra entry. Each worker is finished before the
 * comparison, and the signals it queued are delivered only when the list is taken, which makes the
 * results independent of timing.
 */
#include "QZA/PDFCreation/ProgressMonitorMintor.h"

#include <future>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include "Bastra/Errors.h"

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Collects the monitor's signals on the main thread, as the popup does, and
// notes any that arrive on another thread.
class Receiver : public QObject
{
public:
    explicit Receiver(ProgressMonitorMintor& monitor)
    {
        // With the receiver as context, the automatic connection queues a worker's signal for the
        // main thread and calls straight through when the main thread emits it.
        connect(&monitor, &ProgressMonitorMintor::ProgressShow, this, [this] { Add("show"); });
        connect(&monitor, &ProgressMonitorMintor::ProgressSetProgress, this,
                [this](int value) { Add("set " + QString::number(value)); });
        connect(&monitor, &ProgressMonitorMintor::ProgressSetMessage, this,
                [this](const QString& text) { Add("msg " + text); });
        connect(&monitor, &ProgressMonitorMintor::ProgressHide, this, [this] { Add("hide"); });
    }

    // Delivers what has been queued so far.
    QStringList Take()
    {
        QCoreApplication::sendPostedEvents(this);
        QStringList result = calls;
        calls.clear();
        return result;
    }

    QStringList calls;
    // Stays false as long as every signal arrives on the application's thread; set once and never
    // cleared.
    bool offThread = false;

private:
    void Add(const QString& call)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
        calls << call;
    }
};

class ProgressMonitorMintorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Testing::EnsureWidgetApplication();
        SetUIScaleFactor(1.0);
    }
    // The factor outlives a test, and one test sets 1.5, so it is put back for whatever runs next.
    void TearDown() override { SetUIScaleFactor(1.0); }

    // Runs the work on a thread of its own, as a creation thread would.
    template <typename Work>
    static void OnWorker(Work work)
    {
        std::thread worker(work);
        // Waiting here keeps the locals that the work captures by reference alive, and ensures
        // that all its signals are queued before Take.
        worker.join();
    }
};

TEST_F(ProgressMonitorMintorTest, OutermostStageDrivesTheDisplay)
{
    ProgressMonitorMintor monitor;
    Receiver receiver(monitor);
    // -1 is never a bound that Show hands out, so a range left unwritten would be noticed.
    long long min = -1, max = -1, innerMin = -1, innerMax = -1;
    OnWorker([&] {
        ASSERT_TRUE(monitor.Show(min, max));
        monitor.SetMessage(Mintor::ProgressMonitor::MSG_SAVING_RESULT);
        monitor.SetProgress(10);
        ASSERT_TRUE(monitor.Show(innerMin, innerMax));
        monitor.SetProgress(20);                                       // depth 2: nothing
        monitor.SetMessage(Mintor::ProgressMonitor::MSG_ENCRYPTING);   // any depth
        monitor.Hide();                                                // depth 2 -> 1: nothing
        monitor.SetProgress(30);
        monitor.Hide();
        monitor.Hide(); // no stage open: ignored
    });
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 300);
    // The inner stage gets the full width too, not a share of the outer range.
    EXPECT_EQ(innerMax, 300);
    // 20 is missing because it was reported at depth 2, while the message from that depth is
    // there. There is one "hide", from the step 1 to 0; the surplus third call adds none.
    EXPECT_EQ(receiver.Take(), QStringList({"show", "msg Saving result PDF", "set 10", "msg Encrypting", "set 30",
                                            "hide"}));
    EXPECT_FALSE(receiver.offThread);
}

TEST_F(ProgressMonitorMintorTest, RangeFollowsTheScale)
{
    // Set before Show, which reads the factor when it is called: 300 * 1.5 = 450.
    SetUIScaleFactor(1.5);
    ProgressMonitorMintor monitor;
    long long min = -1, max = -1;
    ASSERT_TRUE(monitor.Show(min, max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 450);
}

TEST_F(ProgressMonitorMintorTest, OtherThreadsAreIgnored)
{
    ProgressMonitorMintor monitor;
    Receiver receiver(monitor);
    long long min = 0, max = 0;
    ASSERT_TRUE(monitor.Show(min, max)); // owner: the main thread
    OnWorker([&] {
        // Values that Show would not hand out: finding 5 and 7 afterwards proves that a declined
        // call leaves the range alone.
        long long otherMin = 5, otherMax = 7;
        EXPECT_FALSE(monitor.Show(otherMin, otherMax));
        EXPECT_EQ(otherMin, 5);
        EXPECT_EQ(otherMax, 7);
        monitor.SetProgress(1);
        monitor.SetMessage(Mintor::ProgressMonitor::MSG_PRINTING);
        monitor.Hide();
    });
    // The owner's stage must still be open here. Had the other thread's Hide counted, the depth
    // would be 0 and this value would be dropped.
    monitor.SetProgress(2);
    monitor.Hide();
    EXPECT_EQ(receiver.Take(), QStringList({"show", "set 2", "hide"}));
}

TEST_F(ProgressMonitorMintorTest, MessagesOutsideTheTableAreEmpty)
{
    ProgressMonitorMintor monitor;
    Receiver receiver(monitor);
    long long min = 0, max = 0;
    ASSERT_TRUE(monitor.Show(min, max));
    // Neither 20 nor -1 has a table entry. Both still send a signal, with an empty text, and the
    // known step after them shows that the monitor carries on normally.
    monitor.SetMessage(static_cast<Mintor::ProgressMonitor::Message>(20));
    monitor.SetMessage(static_cast<Mintor::ProgressMonitor::Message>(-1));
    monitor.SetMessage(Mintor::ProgressMonitor::MSG_PREPARING_FILES);
    EXPECT_EQ(receiver.Take(), QStringList({"show", "msg ", "msg ", "msg Preparing files"}));
}

// The step texts go through the shipped translations.
TEST_F(ProgressMonitorMintorTest, TranslatedStepText)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(VANTRELLE_DATA_DIR "/Relaydock.de_de.qm")));
    // Has to be in place before SetMessage, because the text is translated when the signal is
    // emitted. Removing it before the list is taken therefore changes nothing.
    QCoreApplication::installTranslator(&translator);
    ProgressMonitorMintor monitor;
    Receiver receiver(monitor);
    long long min = 0, max = 0;
    ASSERT_TRUE(monitor.Show(min, max));
    monitor.SetMessage(Mintor::ProgressMonitor::MSG_SAVING_RESULT);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(receiver.Take(), QStringList({"show", QString::fromUtf8("msg Ergebnis-PDF wird gespeichert")}));
}

// The popup's cancel reaches the engine on the creation thread, which then
// stops with an abort error at its next step.
TEST_F(ProgressMonitorMintorTest, AbortReachesTheWorker)
{
    ProgressMonitorMintor monitor;
    EXPECT_FALSE(monitor.Abort());
    monitor.OnProcessAbort();
    // Carries the answer out of the worker, so the flag is read on a thread other than the one
    // that set it.
    std::promise<bool> seen;
    OnWorker([&] { seen.set_value(monitor.Abort()); });
    EXPECT_TRUE(seen.get_future().get());

    std::promise<bool> threw;
    OnWorker([&] {
        // An exception that leaves a thread's function ends the process, so it is caught here and
        // reported as a value. Creating the reporter is inside the try as well, so the test passes
        // whether the abort is noticed there or at the message.
        try {
            Mintor::ProgressReporter reporter(&monitor, 0, 10, Mintor::ProgressMonitor::MSG_GENERATING_PDF);
            reporter.SetMessage(Mintor::ProgressMonitor::MSG_SAVING_RESULT);
            threw.set_value(false);
        } catch (const Bastra::Errors&) {
            threw.set_value(true);
        }
    });
    EXPECT_TRUE(threw.get_future().get());

    monitor.Reset();
    EXPECT_FALSE(monitor.Abort());

    // Only the flag answers: a thread asked to stop the plain QThread way
    // still sees no abort until OnProcessAbort.
    bool abortSeen = true;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        while (!QThread::currentThread()->isInterruptionRequested())
            QThread::msleep(1);
        abortSeen = monitor.Abort();
    }));
    thread->start();
    // Only after start: Qt ignores an interruption request for a thread that is not running.
    thread->requestInterruption();
    // Returns once the thread has ended, which makes abortSeen fit to read; the limit of 30
    // seconds turns a hang into a failure.
    ASSERT_TRUE(thread->wait(30000));
    EXPECT_FALSE(abortSeen);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
