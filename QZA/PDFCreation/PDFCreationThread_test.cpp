/*
 * Runs real conversions in a temporary folder and checks what is left behind: the signals and
 * their order, the files on disk, the count of child processes and the gate's counter. In the
 * fixture's tests a thread's signals are queued into an Outcome on the test's own thread, and the
 * test processes events until finished arrives before it looks at results. The gate's counter is
 * static and shared by the whole process, so it is reset before and after these tests. The code
 * search in error lists is tested at the end without any conversion.
 */
#include "QZA/PDFCreation/PDFCreationThread.h"

#include <memory>
#include <vector>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Mintor/ErrorCodes.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/CreationTesting.h"
#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/PDFCreation/ProgressTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using namespace Testing;

// What one thread told its receiver on the GUI thread, in delivery order.
struct Outcome
{
    QStringList events;
    QString path;
    QString password;
    int action = -1;
    bool finished = false;
};

// The lambdas keep a reference, so the outcome must outlive every delivery. Queued delivery runs
// them on the context's thread, which means only that thread touches the outcome and no lock is
// needed.
void Watch(PDFCreationThread* thread, Outcome& outcome, QObject* context)
{
    QObject::connect(
        thread, &PDFCreationThread::PDFCreationSucceeded, context,
        [&outcome](QString path, QString password, int action) {
            outcome.events << "succeeded";
            outcome.path = path;
            outcome.password = password;
            outcome.action = action;
        },
        Qt::QueuedConnection);
    QObject::connect(
        thread, &PDFCreationThread::PDFCreationAborted, context, [&outcome] { outcome.events << "aborted"; },
        Qt::QueuedConnection);
    QObject::connect(
        thread, &PDFCreationThread::PDFCreationFailed, context, [&outcome] { outcome.events << "failed"; },
        Qt::QueuedConnection);
    QObject::connect(
        thread, &PDFCreationThread::SessionEnd, context, [&outcome] { outcome.events << "end"; },
        Qt::QueuedConnection);
    // QThread emits this after run() has returned. Events queued to one receiver arrive in posting
    // order, so once the flag is set the list already holds everything run() emitted.
    QObject::connect(
        thread, &QThread::finished, context,
        [&outcome] {
            outcome.events << "finished";
            outcome.finished = true;
        },
        Qt::QueuedConnection);
}

class PDFCreationThreadTest : public ::testing::Test
{
protected:
    // A skip returns from here at once and the test body is not run, but TearDown still is, with
    // m_Libraries still null.
    void SetUp() override
    {
        EnsureWidgetApplication();
        for (const char* tool : {"gs", "qpdf", "pdftotext"})
            if (!HaveTool(tool))
                GTEST_SKIP() << "needs " << tool;
        PrintingJobSecurityRequest::Reset();
        m_Libraries = std::make_unique<ConversionLibraries>();
    }
    void TearDown() override
    {
        // Threads go first: the destructor aborts and joins a conversion that is still running,
        // which may need the libraries until then. The counter is reset last, because a thread can
        // count itself in right up to its join.
        m_Threads.clear();
        m_Libraries.reset();
        PrintingJobSecurityRequest::Reset();
    }

    QString Path(const QString& name) const { return m_Dir.path() + "/" + name; }

    // The fixture owns the thread. The returned pointer stays valid when the vector grows, since
    // only the unique_ptr moves.
    PDFCreationThread* NewThread(Outcome& outcome)
    {
        m_Threads.push_back(std::make_unique<PDFCreationThread>());
        Watch(m_Threads.back().get(), outcome, &m_Context);
        return m_Threads.back().get();
    }

    // Queued signals arrive only while this thread processes events; blocking in QThread::wait()
    // would leave the outcome empty.
    static bool WaitFor(const Outcome& outcome)
    {
        return ProcessEventsUntil([&outcome] { return outcome.finished; });
    }

    // Declared first and so destroyed last: the folder is removed only after the threads that
    // write into it are gone.
    QTemporaryDir m_Dir;
    QObject m_Context;
    std::unique_ptr<ConversionLibraries> m_Libraries;
    std::vector<std::unique_ptr<PDFCreationThread>> m_Threads;
};

TEST_F(PDFCreationThreadTest, ConvertsTheSpoolFileAndRemovesIt)
{
    const QString spool = Path("alice_7.ps");
    const QString pdf = Path("Quarterly report.pdf");
    WritePostScriptJob(spool, 3, "Quarterly");
    Outcome outcome;
    PDFCreationThread* thread = NewThread(outcome);
    thread->Start(MintorOptions(), spool, pdf, PDFCreationOptions::OpenInDefaultViewer);
    ASSERT_TRUE(WaitFor(outcome));
    // The thread counted itself in; the controller's clean-up counts it out.
    EXPECT_EQ(PrintingJobSecurityRequest::NumberOfInProgressConversionsJobs(), 1);

    EXPECT_EQ(outcome.events, QStringList({"succeeded", "end", "finished"}));
    EXPECT_EQ(outcome.path, pdf);
    EXPECT_EQ(outcome.password, QString());
    EXPECT_EQ(outcome.action, static_cast<int>(PDFCreationOptions::OpenInDefaultViewer));
    // Safe to read without a lock, because run() has ended by the time finished is delivered.
    EXPECT_TRUE(thread->GetErrors().empty());
    EXPECT_FALSE(QFile::exists(spool));
    EXPECT_TRUE(QpdfChecks(pdf));
    const std::string text = PdfText(pdf);
    for (const char* page : {"Page 1 of Quarterly", "Page 2 of Quarterly", "Page 3 of Quarterly"})
        EXPECT_NE(text.find(page), std::string::npos) << text;
    // Nothing but the result is left in the folder.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Quarterly report.pdf"}));
}

// The permissions password goes with the success signal only when the
// result is secured.
TEST_F(PDFCreationThreadTest, HandsOnThePermissionsPasswordOfASecuredResult)
{
    // The password is set in both rounds, so the second shows that GetSecurePDF alone decides
    // whether it is handed on. The spool name can be used again because the first run removed its
    // file.
    for (const bool secure : {true, false}) {
        SCOPED_TRACE(secure);
        const QString spool = Path("bob_1.ps");
        const QString pdf = Path(secure ? "secured.pdf" : "plain.pdf");
        WritePostScriptJob(spool, 1);
        MintorOptions options;
        options.GetSecurity().SetPasswordChange(QStringLiteral("Perm\u00eds5"));
        options.GetSecurity().SetSecurePDF(secure);
        Outcome outcome;
        NewThread(outcome)->Start(options, spool, pdf, PDFCreationOptions::OpenNothing);
        ASSERT_TRUE(WaitFor(outcome));
        // value(0) gives an empty string for an empty list, so a missing signal fails the check
        // instead of reading out of range.
        ASSERT_EQ(outcome.events.value(0), "succeeded");
        EXPECT_EQ(outcome.password, secure ? QStringLiteral("Perm\u00eds5") : QString());
        // The same password in UTF-8: U+00ED becomes the bytes C3 AD. The escape \xad ends before
        // the s, which is not a hex digit.
        EXPECT_TRUE(QpdfChecks(pdf, secure ? std::string("Perm\xc3\xads5") : std::string()));
    }
}

// A PostScript error: an error list, no output at all, the spool file gone.
TEST_F(PDFCreationThreadTest, AFailedConversionLeavesNoOutput)
{
    const QString spool = Path("carol_3.ps");
    const QString pdf = Path("broken.pdf");
    WriteBrokenPostScriptJob(spool);
    Outcome outcome;
    PDFCreationThread* thread = NewThread(outcome);
    thread->Start(MintorOptions(), spool, pdf, PDFCreationOptions::OpenNothing);
    ASSERT_TRUE(WaitFor(outcome));
    EXPECT_EQ(outcome.events, QStringList({"failed", "end", "finished"}));
    EXPECT_FALSE(thread->GetErrors().empty());
    EXPECT_FALSE(QFile::exists(spool));
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also be found.
    EXPECT_TRUE(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Replacing an existing file: the old one stays until the new one is
// complete, and a failure leaves it untouched.
TEST_F(PDFCreationThreadTest, ReplacesAnExistingFileOnlyOnSuccess)
{
    const QString pdf = Path("Report.pdf");
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    const QString spool = Path("dave_1.ps");
    WriteBrokenPostScriptJob(spool);
    Outcome failed;
    PDFCreationThread* first = NewThread(failed);
    // Must come before Start, since Convert reads the flag on the other thread to choose between
    // the two engine calls.
    first->SetReplaceExisting(true);
    first->Start(MintorOptions(), spool, pdf, PDFCreationOptions::OpenNothing);
    ASSERT_TRUE(WaitFor(failed));
    EXPECT_EQ(failed.events.value(0), "failed");
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the old report"));
    // Closed before the second run, because on Windows an open handle can keep a file from being
    // replaced.
    kept.close();

    WritePostScriptJob(spool, 2, "New");
    Outcome succeeded;
    PDFCreationThread* second = NewThread(succeeded);
    second->SetReplaceExisting(true);
    second->Start(MintorOptions(), spool, pdf, PDFCreationOptions::OpenNothing);
    ASSERT_TRUE(WaitFor(succeeded));
    EXPECT_EQ(succeeded.events.value(0), "succeeded");
    EXPECT_TRUE(QpdfChecks(pdf));
    EXPECT_NE(PdfText(pdf).find("Page 2 of New"), std::string::npos);
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Report.pdf"}));
}

// An abort while Ghostscript runs: no error, no output, the spool file and
// the Ghostscript child gone.
TEST_F(PDFCreationThreadTest, AbortEndsGhostscriptAndReportsNoError)
{
    const int childrenBefore = ChildProcessCount();
    const QString spool = Path("erin_2.ps");
    const QString pdf = Path("endless.pdf");
    WriteEndlessPostScriptJob(spool);
    Outcome outcome;
    PDFCreationThread* thread = NewThread(outcome);
    thread->Start(MintorOptions(), spool, pdf, PDFCreationOptions::OpenNothing);
    // Start returns without waiting for run() to get anywhere, so the abort may land at an early
    // stage of the conversion. The outcome has to be the same wherever it lands.
    thread->Abort();
    ASSERT_TRUE(WaitFor(outcome));
    EXPECT_EQ(outcome.events, QStringList({"aborted", "end", "finished"}));
    // The abort branch of run() does not store the caught list, so an aborted job has no errors to
    // show.
    EXPECT_TRUE(thread->GetErrors().empty());
    EXPECT_FALSE(QFile::exists(spool));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(ChildProcessCount(), childrenBefore);
}

// Destroying a running thread (at shut-down) aborts and joins it.
TEST_F(PDFCreationThreadTest, DestroyingARunningThreadStopsGhostscript)
{
    const int childrenBefore = ChildProcessCount();
    const QString spool = Path("frank_2.ps");
    WriteEndlessPostScriptJob(spool);
    // Held outside m_Threads so that the test picks the moment of destruction. Nothing is
    // connected, so the checks rest on files and processes alone.
    auto thread = std::make_unique<PDFCreationThread>();
    thread->Start(MintorOptions(), spool, Path("never.pdf"), PDFCreationOptions::OpenNothing);
    ASSERT_TRUE(thread->isRunning());
    // Returns only after run() has ended, and run() removes the spool file before it emits its
    // outcome, so the checks below need no event processing.
    thread.reset();
    EXPECT_EQ(ChildProcessCount(), childrenBefore);
    EXPECT_FALSE(QFile::exists(spool));
    EXPECT_FALSE(QFile::exists(Path("never.pdf")));
}

// Five jobs at once, none lost.
TEST_F(PDFCreationThreadTest, FiveJobsAtOnceAllArrive)
{
    constexpr int count = 5;
    Outcome outcomes[count];
    // Each job gets its own page count and title, so mixed-up results would show: i = 2 writes
    // gina_2.ps with 3 pages titled Job2 and converts it to "Job 2.pdf".
    for (int i = 0; i < count; ++i) {
        const QString spool = Path(QStringLiteral("gina_%1.ps").arg(i));
        WritePostScriptJob(spool, i + 1, "Job" + std::to_string(i));
        NewThread(outcomes[i])->Start(MintorOptions(), spool, Path(QStringLiteral("Job %1.pdf").arg(i)),
                                      PDFCreationOptions::OpenNothing);
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Waiting for one job delivers the signals of the others as well, so later rounds may find
        // their outcome already finished.
        ASSERT_TRUE(WaitFor(outcomes[i]));
        EXPECT_EQ(outcomes[i].events.value(0), "succeeded");
        const QString pdf = Path(QStringLiteral("Job %1.pdf").arg(i));
        EXPECT_TRUE(QpdfChecks(pdf));
        // The last page proves the whole job arrived: for i = 4 the text is "Page 5 of Job4".
        const std::string last = "Page " + std::to_string(i + 1) + " of Job" + std::to_string(i);
        EXPECT_NE(PdfText(pdf).find(last), std::string::npos);
    }
    EXPECT_EQ(QDir(m_Dir.path()).entryList({"*.ps"}, QDir::Files).size(), 0);
    // run() counts up and never down, so all five are still counted after they have ended.
    EXPECT_EQ(PrintingJobSecurityRequest::NumberOfInProgressConversionsJobs(), count);
}

TEST_F(PDFCreationThreadTest, StartWithAnEmptyPathThrowsAndCountsNothing)
{
    PDFCreationThread thread;
    for (const auto& paths : {std::make_pair(QString(), Path("a.pdf")), std::make_pair(Path("a.ps"), QString())}) {
        try {
            thread.Start(MintorOptions(), paths.first, paths.second, PDFCreationOptions::OpenNothing);
            // Records a failure without leaving the loop, so the second pair is still tried.
            ADD_FAILURE() << "no throw";
        } catch (const Bastra::Errors& errors) {
            // An assertion that stops the test, because front() on an empty list is undefined.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors.front().code, GetErrorCodeString(ERR_WRONG_PARAM));
            EXPECT_TRUE(errors.front().data.empty());
        }
    }
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(PrintingJobSecurityRequest::NumberOfInProgressConversionsJobs(), 0);
    // The second pair had a valid spool path, "a.ps". That it was not kept shows both paths are
    // checked before either is stored.
    EXPECT_TRUE(thread.GetPSFilePath().isEmpty());
    EXPECT_EQ(thread.GetOpenResultAction(), PDFCreationOptions::OpenNothing);
}

TEST(DeepCheckForErrorCode, FindsTheCodeInAnyRecord)
{
    // The file name and line are fillers; the search compares only the code's text.
    const auto record = [](const char* code) {
        return Bastra::Error(Bastra::ErrorInfo(code), "f", 1);
    };
    Bastra::Errors errors;
    EXPECT_FALSE(DeepCheckForErrorCode(errors, Mintor::ERR_ABORTED));
    errors.push_back(record("Mintor::ERR_ABORTED"));
    errors.push_back(record("Mintor::ERR_PROC_FAILED"));
    EXPECT_TRUE(DeepCheckForErrorCode(errors, Mintor::ERR_ABORTED));
    // The library's prefix is part of the text, so one library's abort code does not stand for the
    // other's.
    EXPECT_FALSE(DeepCheckForErrorCode(errors, Bastra::aborted));
    errors.push_back(record("Bastra::aborted"));
    EXPECT_TRUE(DeepCheckForErrorCode(errors, Bastra::aborted));
    // Compared exactly.
    Bastra::Errors near;
    // A trailing space here and another prefix in the next record: neither equals
    // "Mintor::ERR_ABORTED", so a search by substring or by ending would wrongly match.
    near.push_back(record("Mintor::ERR_ABORTED "));
    near.push_back(record("QZA::ERR_ABORTED"));
    EXPECT_FALSE(DeepCheckForErrorCode(near, Mintor::ERR_ABORTED));
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
