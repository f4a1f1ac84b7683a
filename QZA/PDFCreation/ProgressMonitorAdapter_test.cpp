/*
 * Checks the adapter by writing down its signals as short strings and comparing the whole list,
 * which proves order and absence as well as content. Work on other threads is joined before
 * anything is compared, so the results don't depend on timing. Signals sent from the main thread
 * are recorded at once; those from a worker, and the processor call from Done, wait until posted
 * events are delivered.
 */
#include "QZA/PDFCreation/ProgressMonitorAdapter.h"

#include <thread>

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Connections are automatic: a signal emitted on the receiver's own thread is recorded directly,
// one from another thread is queued for it. Its slots therefore run on the main thread, and the
// list needs no lock.
class Receiver : public QObject
{
public:
    explicit Receiver(ProgressMonitorAdapter& monitor)
    {
        connect(&monitor, &ProgressMonitorAdapter::InitRequested, this,
                [this](const QString& text, bool allow) { calls << "init " + text + (allow ? " +" : " -"); });
        connect(&monitor, &ProgressMonitorAdapter::ShowRequested, this, [this] { calls << "show"; });
        connect(&monitor, &ProgressMonitorAdapter::SetProgressRequested, this,
                [this](int value) { calls << "set " + QString::number(value); });
        connect(&monitor, &ProgressMonitorAdapter::SetMessageRequested, this,
                [this](const QString& text) { calls << "msg " + text; });
        connect(&monitor, &ProgressMonitorAdapter::HideRequested, this, [this] { calls << "hide"; });
    }
    // Delivers what is queued for the receiver, then hands over the list and empties it, so the
    // next check starts from nothing.
    QStringList Take()
    {
        QCoreApplication::sendPostedEvents(this);
        QStringList result = calls;
        calls.clear();
        return result;
    }
    QStringList calls;
};

// Counts its calls and notes whether the last one ran on the application's thread.
class Processor : public ProgressMonitor::ResultProcessor
{
public:
    void ProcessResult() override
    {
        ++calls;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    int calls = 0;
    bool onMainThread = false;
};

class ProgressMonitorAdapterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Testing::EnsureWidgetApplication();
        // Fixes the range that Show reports at 300.
        SetUIScaleFactor(1.0);
    }
};

TEST_F(ProgressMonitorAdapterTest, ContextTexts)
{
    ProgressMonitorAdapter monitor;
    Receiver receiver(monitor);
    // The receiver is already connected, so the list begins with the init entry; the tests below
    // connect after Init and don't see it.
    monitor.Init(static_cast<ProgressMonitor::Context>(7), true, nullptr);
    EXPECT_EQ(monitor.GetDefMessage(), "Loading");
    long long min = 0, max = 0;
    ASSERT_TRUE(monitor.Show(min, max));
    EXPECT_EQ(max, 300);
    // 0 and 3 give the context's own text, 99 is outside the table and falls back to "Working",
    // and the rest are table entries.
    for (int message : {0, 3, 99, 1, 29, 14})
        monitor.SetMessage(static_cast<ProgressMonitor::Message>(message));
    EXPECT_EQ(receiver.Take(), QStringList({"init Loading +", "show", "msg Loading", "msg Loading", "msg Working",
                                            "msg Submitting", "msg Saving result PDF",
                                            "msg Probing template's matcher"}));

    // One past the contexts would do as well: 60 lies above the last one, 55, and gets the
    // fallback text.
    monitor.Init(static_cast<ProgressMonitor::Context>(60), false, nullptr);
    EXPECT_EQ(monitor.GetDefMessage(), "Working");
    monitor.Init(static_cast<ProgressMonitor::Context>(55), false, nullptr);
    EXPECT_EQ(monitor.GetDefMessage(), "Saving document");
    monitor.Init(static_cast<ProgressMonitor::Context>(20), false, nullptr);
    EXPECT_EQ(monitor.GetDefMessage(), "Merging/splitting tables");
}

TEST_F(ProgressMonitorAdapterTest, OtherThreadIsAcceptedButIgnored)
{
    ProgressMonitorAdapter monitor;
    monitor.Init(static_cast<ProgressMonitor::Context>(0), true, nullptr);
    Receiver receiver(monitor);
    long long min = 0, max = 0;
    ASSERT_TRUE(monitor.Show(min, max));
    std::thread([&] {
        // Start values unlike the expected 0 and 1 prove that Show writes both.
        long long otherMin = 9, otherMax = 9;
        EXPECT_TRUE(monitor.Show(otherMin, otherMax));
        EXPECT_EQ(otherMin, 0);
        EXPECT_EQ(otherMax, 1);
        monitor.SetProgress(1);
        monitor.SetMessage(static_cast<ProgressMonitor::Message>(8));
        // Must not lower the depth. If it did, the owner's "set 2" would be missing and "hide"
        // would come too early.
        monitor.Hide();
    }).join();
    monitor.SetProgress(2);
    monitor.Hide();
    EXPECT_EQ(receiver.Take(), QStringList({"show", "set 2", "hide"}));
}

TEST_F(ProgressMonitorAdapterTest, AbortAndDone)
{
    ProgressMonitorAdapter monitor;
    Processor processor;
    monitor.Init(static_cast<ProgressMonitor::Context>(3), true, &processor);
    Receiver receiver(monitor);
    // Shown at once, before any worker has looked at the flag.
    monitor.OnProcessAbort();
    // No stage has been opened, so this also shows that the cancel text needs no owner.
    EXPECT_EQ(receiver.Take(), QStringList({"msg Cancelling..."}));
    bool seen = false;
    std::thread([&] {
        seen = monitor.Abort();
        monitor.Done();
    }).join();
    EXPECT_TRUE(seen);
    // Done() returns before the processor runs; it runs on the GUI thread.
    EXPECT_EQ(processor.calls, 0);
    // The processor call is queued for the adapter, not for the receiver, so it is the adapter's
    // events that have to be delivered.
    QCoreApplication::sendPostedEvents(&monitor);
    EXPECT_EQ(processor.calls, 1);
    EXPECT_TRUE(processor.onMainThread);

    // A fresh piece of work starts without the abort; no processor is fine.
    monitor.Init(static_cast<ProgressMonitor::Context>(3), true, nullptr);
    EXPECT_FALSE(monitor.Abort());
    monitor.Done();
    QCoreApplication::sendPostedEvents(&monitor);
    // Still 1: the null processor was delivered and skipped.
    EXPECT_EQ(processor.calls, 1);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
