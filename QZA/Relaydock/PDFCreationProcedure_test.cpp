#include "QZA/Relaydock/PDFCreationProcedure.h"

#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "Mintor/ErrorCodes.h"
#include "Mintor/PortMon/DirectoryWatcher.h"
#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/Paths.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/GhostScriptDialog.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/CreationTesting.h"
#include "QZA/PDFCreation/JobReport.h"
#include "QZA/PDFCreation/PDFCreationProgressWidget.h"
#include "QZA/PDFCreation/ProgressLabels.h"
#include "QZA/PDFCreation/PDFCreationThread.h"
#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/PDFCreation/UnsolicitedPDFCreationProgressManager.h"
#include "QZA/Relaydock/ConsumingPrintingJobsThread.h"
#include "QZA/Relaydock/ControllerTesting.h"
#include "QZA/Relaydock/MainController.h"
#include "QZA/Relaydock/MintorMessageListener.h"
#include "QZA/Relaydock/RelaydockTesting.h"

namespace Vantrelle {
namespace QZA {

// Receives the creation threads' results the way the main controller does.
class ResultsReceiver : public QObject
{
    Q_OBJECT

public:
    QStringList events;
    QStringList succeeded;
    QList<int> actions;
    int running = 0;
    Bastra::Errors lastErrors;

    void AddRunningThread(PDFCreationThread* thread)
    {
        ++running;
        connect(thread, &QThread::finished, this, &ResultsReceiver::CleanUpCreationThread, Qt::QueuedConnection);
    }

public slots:
    void OnPDFCreationSucceeded(QString pdfFilePath, QString password, int openResultAction)
    {
        (void)password;
        events << "succeeded";
        succeeded << pdfFilePath;
        actions << openResultAction;
    }
    void OnPDFCreationAborted() { events << "aborted"; }
    void OnPDFCreationFailed()
    {
        events << "failed";
        lastErrors = qobject_cast<PDFCreationThread*>(sender())->GetErrors();
    }
    void CleanUpCreationThread()
    {
        events << "cleaned";
        --running;
        PrintingJobSecurityRequest::DecrementNumberOfInProgressConversionsJobs();
        sender()->deleteLater();
    }
};

namespace {

using Queue = PrintingJobSecurityRequest;
using namespace Testing;

// Answers the procedure's questions as a test says, and notes them.
class ScriptedPrompts : public PDFCreationProcedure::Prompts
{
public:
    void ShowGhostscriptMissing() override { asked << "gs"; }
    bool AskOutputPath(QString& path, MintorOptions& options, PDFCreationOptions& pdfOptions) override
    {
        (void)options;
        asked << "save-as " + path;
        if (!acceptSaveAs)
            return false;
        if (!saveAsPath.isNull())
            path = saveAsPath;
        pdfOptions.SetOpenResultAction(saveAsAction);
        return true;
    }
    int AskExistingFile() override
    {
        asked << "existing";
        return existingAnswer;
    }
    void ReportFailure(const PrintingJob& job, const Bastra::Errors& errors) override
    {
        failedJobs << GetJobLabel(job);
        for (const Bastra::Error& error : errors)
            asked << QString::fromStdString(error.code) + " " +
                         (error.data.empty() ? QString() : QString::fromStdWString(error.data.front()));
    }

    QStringList asked;
    // The jobs the failures named.
    QStringList failedJobs;
    bool acceptSaveAs = true;
    QString saveAsPath;
    PDFCreationOptions::OpenResultAction saveAsAction = PDFCreationOptions::OpenContainingFolder;
    int existingAnswer = 0;
};

class PDFCreationProcedurePaths : public WidgetApplicationSuite
{
};

TEST_F(PDFCreationProcedurePaths, ProposedFromTheNamingOptions)
{
    TempHome home;
    QTemporaryDir out;
    const QString documents = GetUserDocumentsDirPath();
    struct Row
    {
        PDFCreationOptions::DefaultFileName mode;
        QString last, outputDir, title, expected;
    };
    const QList<Row> rows = {
        {PDFCreationOptions::LastDirWithDefaultName, "/Users/u/Out/old.pdf", "", "Invoice 12.txt",
         "/Users/u/Out/Invoice 12.pdf"},
        {PDFCreationOptions::LastDirWithDefaultName, "", out.path(), "Invoice 12.txt", out.path() + "/Invoice 12.pdf"},
        {PDFCreationOptions::LastFilePathAsIs, "/Users/u/Out/old.PDF", out.path(), "Anything", "/Users/u/Out/old.PDF"},
        {PDFCreationOptions::OutputDirWithDefaultName, "/x/y.pdf", out.path() + "/missing", "Memo",
         documents + "/Memo.pdf"},
        {PDFCreationOptions::OutputDirWithDefaultName, "", out.path() + "/", "Memo", out.path() + "/Memo.pdf"},
        {PDFCreationOptions::OutputDirWithDefaultName, "", out.path(), "", out.path() + "/Document.pdf"},
        {PDFCreationOptions::OutputDirWithDefaultName, "", out.path(), "a/b:c\x01.doc", out.path() + "/b_c_.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        PDFCreationOptions options;
        options.SetDefaultFileName(row.mode);
        options.SetLastFilePath(row.last);
        options.SetOutputDirPath(row.outputDir);
        EXPECT_EQ(PDFCreationProcedure::ProposeOutputPath(row.title, options), row.expected);
    }
}

// Real conversions of jobs handed to the procedure, with options that save
// into a folder of the test's own.
// The notice that Ghostscript is missing never waits for the user: the
// application's own prompt returns at once with the notice open, not modal,
// and a second missing Ghostscript raises the same notice.
TEST_F(PDFCreationProcedurePaths, TheGhostscriptNoticeNeverHoldsUpTheJobs)
{
    const auto notices = [] {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<GhostScriptDialog*>(widget) != nullptr && widget->isVisible())
                found << widget;
        return found;
    };
    // A modal loop would wait here: the timer ends each one and tells.
    bool modal = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* waiting = QApplication::activeModalWidget()) {
            modal = true;
            waiting->close();
        }
    });
    closer.start(1000);
    PDFCreationProcedure::Prompts prompts;
    prompts.ShowGhostscriptMissing();
    prompts.ShowGhostscriptMissing();
    closer.stop();
    EXPECT_FALSE(modal);
    ASSERT_EQ(notices().size(), 1);
    EXPECT_FALSE(notices().front()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QPointer<QWidget> notice = notices().front();
    notice->findChild<QPushButton*>("close")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}

class PDFCreationProcedureTest : public WidgetApplicationSuite
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<PrintingJob>("PrintingJob");
        for (const char* tool : {"gs", "qpdf", "pdftotext"})
            if (!HaveTool(tool))
                GTEST_SKIP() << "needs " << tool;
        Queue::Reset();
        // The popups size themselves by the interface scale.
        m_savedScale = GetUIScaleFactor();
        SetUIScaleFactor(1);
        m_home = std::make_unique<TempHome>();
        m_libraries = std::make_unique<ConversionLibraries>();
        m_savedOptions = *PDFCreationOptions::GetInstance();
        PDFCreationOptions& options = *PDFCreationOptions::GetInstance();
        options.SetPromptDestination(false);
        options.SetDefaultFileName(PDFCreationOptions::OutputDirWithDefaultName);
        options.SetOutputDirPath(m_out.path());
        options.SetReplaceExistingAction(PDFCreationOptions::AlterFileName);
        options.SetOpenResultAction(PDFCreationOptions::OpenNothing);
        m_procedure = std::make_unique<PDFCreationProcedure>(
            &m_receiver, [this](PDFCreationThread* thread) { m_receiver.AddRunningThread(thread); }, &m_progress,
            &m_prompts);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ProcessEventsUntil([this] { return m_receiver.running == 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_home)
            *PDFCreationOptions::GetInstance() = m_savedOptions;
        m_procedure.reset();
        m_libraries.reset();
        m_home.reset();
        Queue::Reset();
        SetUIScaleFactor(m_savedScale);
    }

    QString Out(const QString& name) const { return m_out.path() + "/" + name; }
    QString Spool(const QString& name, const std::string& title = "job")
    {
        const QString path = m_spool.path() + "/" + name;
        WritePostScriptJob(path, 1, title);
        return path;
    }
    void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool WaitForResults(int count)
    {
        return ProcessEventsUntil([&] { return m_receiver.events.count("cleaned") == count; });
    }

    double m_savedScale = 0;
    QTemporaryDir m_out;
    QTemporaryDir m_spool;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<ConversionLibraries> m_libraries;
    PDFCreationOptions m_savedOptions;
    ResultsReceiver m_receiver;
    UnsolicitedPDFCreationProgressManager m_progress;
    ScriptedPrompts m_prompts;
    std::unique_ptr<PDFCreationProcedure> m_procedure;
};

// From a spool folder through the listener, the queue and the consumer to
// the procedure and finished PDFs named after the job titles; two jobs with
// one title get two names.
TEST_F(PDFCreationProcedureTest, FromSpoolFolderToFinishedPDFs)
{
    char pattern[] = "/tmp/creation-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    const std::string user = Mintor::PortMon::DirectoryWatcher(nullptr, dir, 1).GetUserName();
    if (user.empty()) {
        QDir(pattern).removeRecursively();
        GTEST_SKIP() << "the test's user has no entry in the user database";
    }
    JobReceiver controller;
    controller.onJob = [this](const PrintingJob& job) { m_procedure->Run(job); };
    ConsumingPrintingJobsThread consumer;
    controller.ConnectBlocking(&consumer, &ConsumingPrintingJobsThread::NewPrintingRequested);
    auto listener = std::make_unique<MintorMessageListener>(nullptr, dir);
    QObject::connect(listener.get(), &MintorMessageListener::MessageReceivedToListener, &controller,
                     [&](const QString& name, const QString& path) {
                         Queue::EnqueuePrintingJob({name, path});
                         if (!consumer.isRunning())
                             consumer.start();
                     });
    QStringList spools;
    for (int id = 1; id <= 3; ++id) {
        const std::string path = dir + user + "_" + std::to_string(id) + ".ps";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0200);
        ASSERT_GE(fd, 0);
        close(fd);
        WritePostScriptJob(QString::fromStdString(path), id, id == 3 ? "Budget 2026.xlsx" : "Minutes");
        chmod(path.c_str(), 0600);
        spools << QString::fromStdString(path);
    }
    ASSERT_TRUE(WaitForResults(3));
    EXPECT_EQ(m_receiver.events.count("succeeded"), 3) << m_receiver.events.join(",").toStdString();
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"Budget 2026.pdf", "Minutes (0).pdf", "Minutes.pdf"}));
    for (const QString& name : {"Budget 2026.pdf", "Minutes (0).pdf", "Minutes.pdf"})
        EXPECT_TRUE(QpdfChecks(Out(name))) << name.toStdString();
    EXPECT_NE(PdfText(Out("Budget 2026.pdf")).find("Page 3 of Budget"), std::string::npos);
    for (const QString& spool : spools)
        EXPECT_FALSE(QFile::exists(spool));
    EXPECT_TRUE(m_prompts.asked.isEmpty()) << m_prompts.asked.join(",").toStdString();

    listener.reset();
    consumer.Stop(&controller);
    QDir(pattern).removeRecursively();
}

// The rules for an output that exists. The old file is never removed before
// the new one is complete, and a job given up on loses its spool file (a
// job the spool watcher has handed on never comes back) and, unless the user
// gave it up, is reported naming the job.
// Without Ghostscript the notice is all the user is told: no failure report
// joins it, no thread starts, and the job's spool file goes.
TEST_F(PDFCreationProcedureTest, AMissingGhostscriptIsToldByItsNoticeAlone)
{
    m_procedure->SetGhostscriptSearch([] { MINTOR_THROW(ERR_GS_NOT_FOUND); });
    const QString spool = Spool("u_4.ps", "Report");
    EXPECT_EQ(m_procedure->Run({"Report", spool}), nullptr);
    EXPECT_EQ(m_prompts.asked, QStringList({"gs"}));
    EXPECT_TRUE(m_prompts.failedJobs.isEmpty());
    EXPECT_FALSE(QFile::exists(spool));
    EXPECT_EQ(m_receiver.running, 0);
    EXPECT_EQ(Queue::NumberOfInProgressConversionsJobs(), 0);

    // Another failure of the search lets the job go on.
    m_procedure->SetGhostscriptSearch([] { throw std::runtime_error("unreadable folder"); });
    const QString next = Spool("u_5.ps", "Report");
    ASSERT_NE(m_procedure->Run({"Report", next}), nullptr);
    ASSERT_TRUE(WaitForResults(1));
    EXPECT_EQ(m_receiver.succeeded, QStringList({Out("Report.pdf")}));
}

TEST_F(PDFCreationProcedureTest, ExistingOutputFollowsTheRule)
{
    PDFCreationOptions& options = *PDFCreationOptions::GetInstance();
    WriteFile(Out("Report.pdf"), "old");

    // Ask, cancelled: no message, but the spool file goes.
    options.SetReplaceExistingAction(PDFCreationOptions::AskUser);
    m_prompts.existingAnswer = 0;
    const QString cancelled = Spool("u_1.ps", "Report");
    EXPECT_EQ(m_procedure->Run({"Report", cancelled}), nullptr);
    EXPECT_EQ(m_prompts.asked, QStringList({"existing"}));
    EXPECT_TRUE(m_prompts.failedJobs.isEmpty());
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_EQ(Queue::NumberOfInProgressConversionsJobs(), 0);

    // An unknown rule.
    m_prompts.asked.clear();
    options.SetReplaceExistingAction(static_cast<PDFCreationOptions::ReplaceExistingAction>(7));
    const QString unknown = Spool("u_2.ps", "Report");
    EXPECT_EQ(m_procedure->Run({"Report", unknown}), nullptr);
    EXPECT_EQ(m_prompts.asked, QStringList({"QZA::ERR_INCONSISTENCY "}));
    EXPECT_EQ(m_prompts.failedJobs, QStringList({"\"Report\" (job 2)"}));
    EXPECT_FALSE(QFile::exists(unknown));

    // Replace, asked: the new PDF takes the old one's place.
    m_prompts.asked.clear();
    options.SetReplaceExistingAction(PDFCreationOptions::AskUser);
    m_prompts.existingAnswer = 1;
    const QString spool = Spool("u_3.ps", "Report");
    ASSERT_NE(m_procedure->Run({"Report", spool}), nullptr);
    ASSERT_TRUE(WaitForResults(1));
    EXPECT_EQ(m_receiver.succeeded, QStringList({Out("Report.pdf")}));
    EXPECT_TRUE(QpdfChecks(Out("Report.pdf")));
    EXPECT_FALSE(QFile::exists(spool));

    // Replace, without a question, a folder that cannot be replaced.
    m_prompts.asked.clear();
    m_prompts.failedJobs.clear();
    ASSERT_TRUE(QDir(m_out.path()).mkdir("Folder.pdf"));
    options.SetReplaceExistingAction(PDFCreationOptions::ReplaceExisting);
    const QString folder = Spool("u_4.ps", "Folder");
    EXPECT_EQ(m_procedure->Run({"Folder", folder}), nullptr);
    EXPECT_EQ(m_prompts.asked, QStringList({"QZA::ERR_FILE_CREATE File removal failed"}));
    EXPECT_EQ(m_prompts.failedJobs, QStringList({"\"Folder\" (job 4)"}));
    EXPECT_FALSE(QFile::exists(folder));

    // Replace without a question.
    m_prompts.asked.clear();
    const QString second = Spool("u_5.ps", "Report");
    EXPECT_NE(m_procedure->Run({"Report", second}), nullptr);
    ASSERT_TRUE(WaitForResults(2));
    EXPECT_TRUE(m_prompts.asked.isEmpty());
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Report.pdf"}));
}

// Altering the name, by the rule and by the prompt's answer "new name": the
// result takes the first free numbered name and the existing file stays as
// it was. A name that has no free variant ends the job with a report.
TEST_F(PDFCreationProcedureTest, ExistingOutputGetsANewName)
{
    PDFCreationOptions& options = *PDFCreationOptions::GetInstance();
    WriteFile(Out("Report.pdf"), "old");

    options.SetReplaceExistingAction(PDFCreationOptions::AlterFileName);
    const QString byRule = Spool("u_1.ps", "By rule");
    ASSERT_NE(m_procedure->Run({"Report", byRule}), nullptr);
    ASSERT_TRUE(WaitForResults(1));

    options.SetReplaceExistingAction(PDFCreationOptions::AskUser);
    m_prompts.existingAnswer = 2;
    const QString byAnswer = Spool("u_2.ps", "By answer");
    ASSERT_NE(m_procedure->Run({"Report", byAnswer}), nullptr);
    ASSERT_TRUE(WaitForResults(2));

    EXPECT_EQ(m_prompts.asked, QStringList({"existing"}));
    EXPECT_EQ(m_receiver.succeeded, QStringList({Out("Report (0).pdf"), Out("Report (1).pdf")}));
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"Report (0).pdf", "Report (1).pdf", "Report.pdf"}));
    QFile old(Out("Report.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_NE(PdfText(Out("Report (0).pdf")).find("of By rule"), std::string::npos);
    EXPECT_NE(PdfText(Out("Report (1).pdf")).find("of By answer"), std::string::npos);
    EXPECT_FALSE(QFile::exists(byRule));
    EXPECT_FALSE(QFile::exists(byAnswer));

    // A confirmed name without an extension has no numbered variant.
    m_prompts.asked.clear();
    PDFCreationOptions::GetInstance()->SetPromptDestination(true);
    m_prompts.saveAsPath = Out("Plain");
    WriteFile(Out("Plain"), "taken");
    const QString plain = Spool("u_3.ps");
    EXPECT_EQ(m_procedure->Run({"Plain", plain}), nullptr);
    EXPECT_EQ(m_prompts.asked.mid(1), QStringList({"existing", "QZA::ERR_WRONG_PARAM : no file name extension"}));
    EXPECT_EQ(m_prompts.failedJobs, QStringList({"\"Plain\" (job 3)"}));
    EXPECT_FALSE(QFile::exists(plain));
}

// A title that cannot name the document (empty, blanks, nothing but
// characters no file name may hold): the file, the popup and the document
// title all say "Document", and the messages say which job it was.
TEST_F(PDFCreationProcedureTest, UnusableTitlesGoByTheDefaultName)
{
    const auto title = [](const QString& pdf) {
        const QString info = QString::fromStdString(CommandOutput("pdfinfo '" + pdf.toStdString() + "' 2>/dev/null"));
        for (const QString& line : info.split('\n'))
            if (line.startsWith("Title:"))
                return line.mid(6).trimmed();
        return QString();
    };
    int id = 10;
    int ended = 0;
    for (const QString& unusable : {QString(), QStringLiteral("   "), QStringLiteral("<?*:>")}) {
        SCOPED_TRACE(unusable.toStdString());
        for (const QString& file : QDir(m_out.path()).entryList(QDir::Files))
            QFile::remove(Out(file));
        const QString spool = Spool(QStringLiteral("u_%1.ps").arg(++id));
        ASSERT_NE(m_procedure->Run({unusable, spool}), nullptr);
        ASSERT_FALSE(m_progress.GetWidgets().isEmpty());
        EXPECT_EQ(m_progress.GetWidgets().last()->GetNameLabel()->text(), "Document");
        ASSERT_TRUE(WaitForResults(++ended));
        // The finished thread lets go of its claim on the name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_receiver.succeeded.last(), Out("Document.pdf"));
        EXPECT_EQ(title(Out("Document.pdf")), "Document");
        EXPECT_EQ(GetJobLabel({unusable, spool}), QStringLiteral("\"Document\" (job %1)").arg(id));
    }

    // A title the options give wins over the default name.
    MintorOptions::GetInstance()->GetDocument().SetTitle("From the options");
    const QString spool = Spool("u_20.ps");
    ASSERT_NE(m_procedure->Run({"", spool}), nullptr);
    MintorOptions::GetInstance()->GetDocument().SetTitle("");
    ASSERT_TRUE(WaitForResults(++ended));
    EXPECT_EQ(title(Out("Document (0).pdf")), "From the options");
}

// The save-as prompt: cancelling gives the job up without a message (its
// spool file goes); what it changes holds for this job only.
TEST_F(PDFCreationProcedureTest, SaveAsPromptWorksOnThisJobAlone)
{
    PDFCreationOptions::GetInstance()->SetPromptDestination(true);
    const QString cancelled = Spool("u_4.ps", "Letter");
    m_prompts.acceptSaveAs = false;
    EXPECT_EQ(m_procedure->Run({"Letter.odt", cancelled}), nullptr);
    EXPECT_EQ(m_prompts.asked, QStringList({"save-as " + Out("Letter.pdf")}));
    EXPECT_TRUE(m_prompts.failedJobs.isEmpty());
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(m_progress.GetWidgets().isEmpty());

    m_prompts.acceptSaveAs = true;
    const QString spool = Spool("u_5.ps", "Letter");
    m_prompts.saveAsPath = Out("Chosen name.pdf");
    ASSERT_NE(m_procedure->Run({"Letter.odt", spool}), nullptr);
    ASSERT_TRUE(WaitForResults(1));
    EXPECT_EQ(m_receiver.succeeded, QStringList({Out("Chosen name.pdf")}));
    EXPECT_EQ(m_receiver.actions, QList<int>({PDFCreationOptions::OpenContainingFolder}));
    EXPECT_EQ(PDFCreationOptions::GetInstance()->GetOpenResultAction(), PDFCreationOptions::OpenNothing);
    EXPECT_TRUE(QpdfChecks(Out("Chosen name.pdf")));

    // An empty confirmed path is an error box, not a conversion.
    m_prompts.asked.clear();
    m_prompts.saveAsPath = "";
    const QString other = Spool("u_6.ps");
    EXPECT_EQ(m_procedure->Run({"", other}), nullptr);
    EXPECT_EQ(m_prompts.asked.value(1), "QZA::ERR_INCONSISTENCY Output file name is empty");
    EXPECT_EQ(m_prompts.failedJobs, QStringList({"\"Document\" (job 6)"}));
    EXPECT_FALSE(QFile::exists(other));
}

// A job that fails: an error list, no output, the spool file gone.
TEST_F(PDFCreationProcedureTest, AFailedJobReportsItsErrors)
{
    const QString spool = m_spool.path() + "/u_9.ps";
    WriteBrokenPostScriptJob(spool);
    ASSERT_NE(m_procedure->Run({"Broken", spool}), nullptr);
    ASSERT_TRUE(WaitForResults(1));
    EXPECT_EQ(m_receiver.events, QStringList({"failed", "cleaned"}));
    EXPECT_FALSE(m_receiver.lastErrors.empty());
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFile::exists(spool));
}

// The controller's own hand-over: a job converted and remembered, and a
// conversion still running at shut-down aborted with its Ghostscript child.
TEST_F(PDFCreationProcedureTest, ControllerConvertsJobsAndStopsThemAtShutdown)
{
    ASSERT_TRUE(QDir().mkpath(m_home->UserDataDirPath()));
    QStringList errors;
    const ErrorDialogPresenter saved =
        SetErrorDialogPresenter([&errors](const QString& text, QWidget*) { errors << text; });
    QStringList failures;
    const JobFailurePresenter savedFailures =
        SetJobFailurePresenter([&failures](const QString& text, const QString&) { failures << text; });
    QTemporaryDir watched;
    auto controller = std::make_unique<MainController>(nullptr, (watched.path() + "/").toStdString());

    const QString memo = Spool("u_20.ps", "Memo");
    controller->CreatePDFProcedure({"Memo", memo});
    ASSERT_TRUE(ProcessEventsUntil([&] { return controller->GetRecentPaths().contains(Out("Memo.pdf")); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return controller->GetRunningThreads().isEmpty(); }));
    EXPECT_EQ(Queue::NumberOfInProgressConversionsJobs(), 0);
    EXPECT_TRUE(QpdfChecks(Out("Memo.pdf")));
    EXPECT_FALSE(QFile::exists(memo));

    // A failed job joins the job-failure box by its title and number, and
    // nothing waits for the user: no modal error box.
    const QString broken = m_spool.path() + "/u_22.ps";
    WriteBrokenPostScriptJob(broken);
    controller->CreatePDFProcedure({"Broken", broken});
    ASSERT_TRUE(ProcessEventsUntil([&] { return controller->GetRunningThreads().isEmpty() && !failures.isEmpty(); }));
    EXPECT_EQ(failures, QStringList({"The print job \"Broken\" (job 22) could not be converted.\nGhostscript could "
                                     "not convert the job's data and stopped with an error (Mintor::ERR_PROC_FAILED: "
                                     "1)."}));
    EXPECT_FALSE(QFile::exists(broken));

    const int childrenBefore = ChildProcessCount();
    const QString endless = m_spool.path() + "/u_21.ps";
    WriteEndlessPostScriptJob(endless);
    controller->CreatePDFProcedure({"Endless", endless});
    ASSERT_EQ(controller->GetRunningThreads().size(), 1);
    // Counted once its thread runs.
    EXPECT_TRUE(ProcessEventsUntil([] { return Queue::NumberOfInProgressConversionsJobs() == 1; }));
    controller->Shutdown();
    EXPECT_TRUE(controller->GetRunningThreads().isEmpty());
    EXPECT_EQ(ChildProcessCount(), childrenBefore);
    EXPECT_FALSE(QFile::exists(endless));
    EXPECT_FALSE(QFile::exists(Out("Endless.pdf")));
    controller.reset();
    SetJobFailurePresenter(savedFailures);
    SetErrorDialogPresenter(saved);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

#include "PDFCreationProcedure_test.moc"
