/*
 * Drives a real controller through its tray menu, recent results, quitting and shutdown, with
 * recorders in place of the desktop: questions, error texts and opened URLs land in lists, and
 * answers come from a queue that the test fills. Private slots are invoked by name on the test's
 * own thread, so their effects are there when the call returns. Where a quit must end the event
 * loop, the test runs that loop itself under a watchdog. Spool files and results live in temporary
 * folders, and the shared job queue is reset before and after each test.
 */
#include "QZA/Relaydock/MainController.h"

#include <deque>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "Mintor/PortMon/DirectoryWatcher.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/Theme.h"
#include "QZA/Dialogs/PDFCreationOptionsDialog.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/Relaydock/ConsumingPrintingJobsThread.h"
#include "QZA/Relaydock/InfoDialog.h"
#include "QZA/Relaydock/ControllerTesting.h"
#include "QZA/Relaydock/RelaydockTesting.h"
#include "QZA/Widgets/Menu.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Catches what the desktop would be asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of the requests, which the tests compare as well as the targets.
    QList<QUrl> urls;

public slots:
    // Found by its name through the meta-object, so it must stay a slot that takes one QUrl.
    void Open(const QUrl& url) { urls.append(url); }
};

// A conversion that runs until it is asked to abort.
class FakeCreationThread : public QThread
{
protected:
    // Stands in for a conversion without Ghostscript. Returning from here is what makes QThread
    // emit finished(), the signal the controller's cleanup depends on.
    void run() override
    {
        // Polls every 2 ms, so an abort request ends the thread almost at once, and without a
        // request it would run forever.
        while (!isInterruptionRequested())
            msleep(2);
    }
};

// The menu top to bottom: action texts, "-" for a separator, "[title]" for
// a submenu.
QStringList MenuLayout(const QMenu* menu)
{
    // Visibility is not looked at: an entry that is merely hidden would still be listed, so the
    // layouts below require unused entries to be taken out of the menu.
    QStringList layout;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            layout << QStringLiteral("-");
        else if (action->menu() != nullptr)
            layout << QStringLiteral("[%1]").arg(action->menu()->title());
        else
            layout << action->text();
    }
    return layout;
}

// The controller is a local of each test and is gone before TearDown, so even its destructor runs
// with the recorders installed.
class MainControllerTest : public Testing::WidgetApplicationSuite
{
protected:
    void SetUp() override
    {
        // The queue and its conversion count are static and outlive a test; a leftover count could
        // shut the gate for the next one.
        PrintingJobSecurityRequest::Reset();
        // Made by the start-up (InitFileSystem) in the program.
        ASSERT_TRUE(QDir().mkpath(m_home.UserDataDirPath()));
        ASSERT_TRUE(m_spool.isValid());
        ASSERT_TRUE(m_results.isValid());
        // Each question is noted before it is answered, so a test can check both how many were
        // asked and their texts. The lambda holds this fixture, which is why TearDown must put the
        // old presenter back.
        m_previousInfo = SetInfoDialogPresenter([this](const QString& text, unsigned int, unsigned int) {
            m_questions << text;
            // An unscripted question gets "No" instead of blocking the run or quitting
            // unexpectedly.
            if (m_answers.empty())
                return static_cast<unsigned int>(InfoDialogNo);
            const unsigned int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
        m_previousError = SetErrorDialogPresenter([this](const QString& text, QWidget*) { m_errors << text; });
        // Takes over the "file" scheme for the whole process, so opening a result or folder starts
        // no viewer on the machine that runs the tests.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "Open");
    }
    void TearDown() override
    {
        // The handler refers to m_catcher, a member of this fixture, so it must be unset before
        // the fixture goes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        SetInfoDialogPresenter(m_previousInfo);
        SetErrorDialogPresenter(m_previousError);
        PrintingJobSecurityRequest::Reset();
    }

    std::unique_ptr<MainController> MakeController()
    {
        // The slash at the end matches the form of the controller's default, "/tmp/". A folder of
        // its own keeps print jobs of the machine out of the test.
        return std::make_unique<MainController>(nullptr, (m_spool.path() + QStringLiteral("/")).toStdString());
    }
    QString Result(const QString& name)
    {
        // The file really has to exist, because entries whose file has vanished are dropped from
        // the menu. An empty one will do, since nothing reads it. EXPECT is used because ASSERT
        // cannot return from a function with a result.
        const QString path = m_results.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    static void Succeeded(MainController& controller, const QString& path, const QString& password = QString(),
                          int action = PDFCreationOptions::OpenNothing)
    {
        // The slot is private, so it is reached by name; the argument types must match its
        // declaration exactly or the call returns false. An ASSERT here leaves only this helper,
        // not the calling test.
        ASSERT_TRUE(QMetaObject::invokeMethod(&controller, "OnPDFCreationSucceeded", Q_ARG(QString, path),
                                              Q_ARG(QString, password), Q_ARG(int, action)));
    }
    // Runs the application's event loop until the controller leaves it;
    // a stuck quit fails the test instead of hanging the run.
    static int RunUntilQuit()
    {
        // The loop returns 0 after a normal quit and 99 when the watchdog fires after 120000 ms,
        // two minutes, so comparing with 0 tells the two apart. A quit issued before exec() has no
        // effect, so it must come from inside the loop.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(120000);
        return QCoreApplication::exec();
    }

    Testing::TempHome m_home;
    QTemporaryDir m_spool;
    QTemporaryDir m_results;
    UrlCatcher m_catcher;
    QStringList m_questions;
    // Taken from the front, one for each question, so the answers stand in the order in which
    // Quit() asks.
    std::deque<unsigned int> m_answers;
    QStringList m_errors;
    InfoDialogPresenter m_previousInfo;
    ErrorDialogPresenter m_previousError;
};

// The order counts: it is compared with the submenu from top to bottom.
const QStringList ResultActionTexts = {QStringLiteral("Open in Quiverleaf Professional"),
                                       QStringLiteral("Open in default PDF reader"),
                                       QStringLiteral("Open containing folder")};

TEST_F(MainControllerTest, TrayMenuOffersOptionsAndExit)
{
    auto controller = MakeController();
    ASSERT_NE(controller->GetTrayIcon(), nullptr);
    EXPECT_TRUE(controller->GetTrayIcon()->isVisible());
    EXPECT_EQ(controller->GetTrayIcon()->toolTip(), QStringLiteral("Relaydock"));
    EXPECT_FALSE(controller->GetTrayIcon()->icon().isNull());
    EXPECT_EQ(controller->GetTrayIcon()->contextMenu(), controller->GetTrayMenu());
    EXPECT_EQ(MenuLayout(controller->GetTrayMenu()),
              (QStringList{QStringLiteral("Options..."), QStringLiteral("-"), QStringLiteral("Exit")}));
    // The themed menu: the theme's panel colour behind the entries.
    EXPECT_TRUE(controller->GetTrayMenu()->styleSheet().contains(
        QStringLiteral("background-color: ") + PrintForStylesheet(GetThemeColor(GetCurrentUITheme(), ColorType(7)))))
        << controller->GetTrayMenu()->styleSheet().toStdString();

    // "Options..." shows the options window, once.
    controller->GetTrayMenu()->actions().first()->trigger();
    // Counts only visible windows with this title, so a second dialog would give 2 and a dialog
    // that is never shown would give 0.
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("PDF Creation Options")) {
            ++shown;
            // The full dialog, with the output options of the application.
            auto* dialog = qobject_cast<PDFCreationOptionsDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetAppearance(), PDFCreationOptionsDialog::Appearance::Full);
            EXPECT_EQ(dialog->GetTabWidget()->count(), 6);
        }
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(MainControllerTest, SixResultsKeepTheNewestFiveOldestOnTop)
{
    auto controller = MakeController();
    QStringList paths;
    for (const char* name : {"A.pdf", "B.pdf", "C.pdf", "D.pdf", "E.pdf", "F.pdf"})
        paths << Result(QLatin1String(name));
    for (const QString& path : paths)
        Succeeded(*controller, path);

    // Six results meet five slots: A.pdf, the oldest, falls out and B.pdf to F.pdf move up, which
    // leaves nine menu entries including the two separators.
    EXPECT_EQ(controller->GetRecentCount(), 5);
    EXPECT_EQ(MenuLayout(controller->GetTrayMenu()),
              (QStringList{QStringLiteral("Options..."), QStringLiteral("-"), QStringLiteral("[B.pdf]"),
                           QStringLiteral("[C.pdf]"), QStringLiteral("[D.pdf]"), QStringLiteral("[E.pdf]"),
                           QStringLiteral("[F.pdf]"), QStringLiteral("-"), QStringLiteral("Exit")}));
    EXPECT_EQ(controller->GetRecentPaths(), paths.mid(1));
    for (const QAction* action : controller->GetTrayMenu()->actions()) {
        if (action->menu() != nullptr) {
            EXPECT_EQ(MenuLayout(action->menu()), ResultActionTexts);
            // Each result's submenu is themed like the menu it sits in.
            EXPECT_NE(qobject_cast<Menu*>(action->menu()), nullptr);
        }
    }

    // The last result is remembered in the option file and in the process.
    PDFCreationOptions stored;
    // A fresh object loaded from storage shows that the path was saved, which the shared instance
    // alone could not prove.
    stored.LoadDefault();
    EXPECT_EQ(stored.GetLastFilePath(), paths.last());
    EXPECT_EQ(PDFCreationOptions::GetInstance()->GetLastFilePath(), paths.last());
}

TEST_F(MainControllerTest, RepeatedResultMovesToTheBottom)
{
    auto controller = MakeController();
    const QString a = Result(QStringLiteral("A.pdf")), b = Result(QStringLiteral("B.pdf")),
                  c = Result(QStringLiteral("C.pdf")), d = Result(QStringLiteral("D.pdf"));
    for (const QString& path : {a, b, c, d})
        Succeeded(*controller, path);
    // The password differs from the first time, yet no second entry may appear: the path alone
    // decides whether a result is a repeat.
    Succeeded(*controller, b, QStringLiteral("secret"));
    EXPECT_EQ(controller->GetRecentCount(), 4);
    // The list has five places whatever the count: b leaves the second place, c and d move up, b
    // goes behind them, and the unused fifth place is an empty string.
    EXPECT_EQ(controller->GetRecentPaths(), (QList<QString>{a, c, d, b, QString()}));
    // Skips "Options..." and the first separator, then takes the four submenus.
    EXPECT_EQ(MenuLayout(controller->GetTrayMenu()).mid(2, 4),
              (QStringList{QStringLiteral("[A.pdf]"), QStringLiteral("[C.pdf]"), QStringLiteral("[D.pdf]"),
                           QStringLiteral("[B.pdf]")}));
}

TEST_F(MainControllerTest, VanishedResultsAreDroppedBeforeTheMenuShows)
{
    auto controller = MakeController();
    const QString a = Result(QStringLiteral("A.pdf")), b = Result(QStringLiteral("B.pdf")),
                  c = Result(QStringLiteral("C.pdf"));
    for (const QString& path : {a, b, c})
        Succeeded(*controller, path);

    ASSERT_TRUE(QFile::remove(b));
    // Stands for a click on the tray icon, which has to check the files before the menu is seen.
    // Removing the middle entry also shows that the gap is closed: C.pdf moves up behind A.pdf.
    ASSERT_TRUE(QMetaObject::invokeMethod(controller.get(), "ActivationReason",
                                          Q_ARG(QSystemTrayIcon::ActivationReason, QSystemTrayIcon::Trigger)));
    EXPECT_EQ(MenuLayout(controller->GetTrayMenu()),
              (QStringList{QStringLiteral("Options..."), QStringLiteral("-"), QStringLiteral("[A.pdf]"),
                           QStringLiteral("[C.pdf]"), QStringLiteral("-"), QStringLiteral("Exit")}));

    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::remove(c));
    // A click on the tray message must do the same check. With no result left, the second
    // separator has to go too, or two would stand side by side.
    ASSERT_TRUE(QMetaObject::invokeMethod(controller.get(), "MessageClicked"));
    EXPECT_EQ(controller->GetRecentCount(), 0);
    EXPECT_EQ(MenuLayout(controller->GetTrayMenu()),
              (QStringList{QStringLiteral("Options..."), QStringLiteral("-"), QStringLiteral("Exit")}));

    // The freed slots serve again.
    Succeeded(*controller, Result(QStringLiteral("G.pdf")));
    // Starting again from zero must bring back both the submenu and the separator below it.
    EXPECT_EQ(MenuLayout(controller->GetTrayMenu()),
              (QStringList{QStringLiteral("Options..."), QStringLiteral("-"), QStringLiteral("[G.pdf]"),
                           QStringLiteral("-"), QStringLiteral("Exit")}));
}

TEST_F(MainControllerTest, ResultsOpenAsAsked)
{
    auto controller = MakeController();
    const QString a = Result(QStringLiteral("A.pdf"));
    const QUrl file = QUrl::fromLocalFile(a);
    const QUrl folder = QUrl::fromLocalFile(m_results.path());

    // Pairs the action number passed with a result with the URLs that must then be requested; 3
    // must open nothing.
    struct Case
    {
        int action;
        QList<QUrl> opened;
    };
    // The main product is not installed here: its action opens the default
    // viewer too.
    const Case cases[] = {{0, {file}}, {1, {file}}, {2, {folder}}, {3, {}}};
    for (const Case& c : cases) {
        // Without this, the URLs of the case before would count towards this one.
        m_catcher.urls.clear();
        Succeeded(*controller, a, QStringLiteral("pw"), c.action);
        EXPECT_EQ(m_catcher.urls, c.opened) << c.action;
    }
    // The same path came in four times, so it still fills one slot.
    EXPECT_EQ(controller->GetRecentCount(), 1);

    // The recent entry's three operations.
    for (const QAction* action : controller->GetTrayMenu()->actions()) {
        if (action->menu() == nullptr)
            continue;
        m_catcher.urls.clear();
        for (QAction* operation : action->menu()->actions())
            operation->trigger();
        // Triggering from top to bottom gives one URL for each operation, in the order of the
        // submenu texts.
        EXPECT_EQ(m_catcher.urls, (QList<QUrl>{file, file, folder}));
    }
}

TEST_F(MainControllerTest, FailedHelperProcessShowsItsText)
{
    auto controller = MakeController();
    // The error is handed straight to the slot, so no process has to fail for real; the text then
    // arrives through the error recorder.
    ASSERT_TRUE(QMetaObject::invokeMethod(controller.get(), "OnProcessStartError",
                                          Q_ARG(QProcess::ProcessError, QProcess::FailedToStart)));
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("The process failed to start")});
    EXPECT_EQ(MainController::ProcessErrorText(QProcess::Crashed),
              QStringLiteral("The process crashed some time after starting successfully"));
    EXPECT_EQ(MainController::ProcessErrorText(QProcess::UnknownError), QStringLiteral("An unknown error occurred"));
}

TEST_F(MainControllerTest, QuitAnsweredNoChangesNothing)
{
    auto controller = MakeController();
    // Created so that the last check can tell that "No" left job intake in place.
    controller->CreateMessageListener();
    m_answers = {InfoDialogNo};
    controller->Quit();
    // Must stop the test on failure, since the next line reads the first question.
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions[0].startsWith(QStringLiteral("Are you sure you want to terminate Relaydock?")));
    EXPECT_FALSE(controller->IsQuitPending());
    EXPECT_NE(controller->GetMessageListener(), nullptr);
}

TEST_F(MainControllerTest, QuitWithoutConversionsLeavesAtOnceAndShutdownStopsEveryThread)
{
    // Taken before the controller exists, so that the final comparison covers the watcher and the
    // consumer as well.
    const int threadsBefore = Testing::ThreadCount();
    auto controller = MakeController();
    controller->CreateMessageListener();
    // A queued job starts the consumer, which then waits for its hand-over.
    controller->EnqueuePrintingRequest(QStringLiteral("Title"), m_spool.path() + QStringLiteral("/u_1.ps"));
    controller->EnqueuePrintingRequest(QStringLiteral("Title 2"), m_spool.path() + QStringLiteral("/u_2.ps"));
    EXPECT_TRUE(controller->GetConsumerThread()->isRunning());

    m_answers = {InfoDialogYes};
    // Runs once the loop is going. Called directly here, Quit() would leave a loop that has not
    // started, and the later exec() would run until the watchdog ends it.
    QTimer::singleShot(0, controller.get(), [&controller] { controller->Quit(); });
    EXPECT_EQ(RunUntilQuit(), 0);
    // With no conversion running, the second question, about waiting, must not come.
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(controller->IsQuitPending());
    EXPECT_EQ(controller->GetMessageListener(), nullptr);
    EXPECT_TRUE(controller->GetTrayIcon()->isVisible()) << "a quit at once does not hide the icon first";

    // Called after the loop has ended, as the start-up code does. The consumer object remains and
    // can still be queried; only its thread has stopped.
    controller->Shutdown();
    EXPECT_FALSE(controller->GetConsumerThread()->isRunning());
    // The destructor shuts down again, which must do no harm the second time.
    controller.reset();
    EXPECT_EQ(Testing::ThreadCountSettledAt(threadsBefore), threadsBefore);
}

TEST_F(MainControllerTest, QuitWaitsForRunningConversionsWhenAsked)
{
    auto controller = MakeController();
    controller->CreateMessageListener();
    // The controller becomes the parent and so the owner; the thread must be in the running list
    // before it starts, or its end could be missed.
    auto* thread = new FakeCreationThread;
    thread->setParent(controller.get());
    controller->AddCreationThread(thread);
    // Counted by hand, because the fake does not count itself in as a real conversion does. It
    // does not count itself out either, so the 0 at the end shows that the controller's cleanup
    // did.
    PrintingJobSecurityRequest::IncrementNumberOfInProgressConversionsJobs();
    thread->start();

    // The first "Yes" confirms the quit, the second chooses to wait for the conversion.
    m_answers = {InfoDialogYes, InfoDialogYes};
    // Can be called outside the loop here, because with a conversion to wait for it only marks the
    // quit as pending.
    controller->Quit();
    ASSERT_EQ(m_questions.size(), 2);
    EXPECT_TRUE(m_questions[1].startsWith(QStringLiteral("Currently there are conversions that are still in progress.")));
    EXPECT_TRUE(controller->IsQuitPending());
    EXPECT_EQ(controller->GetMessageListener(), nullptr);
    EXPECT_TRUE(controller->GetTrayIcon()->isVisible());

    // New jobs are dropped while the quit waits.
    controller->EnqueuePrintingRequest(QStringLiteral("Late"), m_spool.path() + QStringLiteral("/u_3.ps"));
    EXPECT_EQ(PrintingJobSecurityRequest::NumberOfUnprocessedPrintingJobs(), 0);
    EXPECT_FALSE(controller->GetConsumerThread()->isRunning());

    // The application leaves once the conversion has been cleaned up.
    thread->requestInterruption();
    // The thread's finished() signal is delivered by this loop, so cleanup and the closing check
    // run inside it and can end it.
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_FALSE(controller->GetTrayIcon()->isVisible()) << "the closing check hides the icon";
    EXPECT_TRUE(controller->GetRunningThreads().isEmpty());
    EXPECT_EQ(PrintingJobSecurityRequest::NumberOfInProgressConversionsJobs(), 0);
}

TEST_F(MainControllerTest, ShutdownAbortsRunningConversions)
{
    auto controller = MakeController();
    auto* thread = new FakeCreationThread;
    thread->setParent(controller.get());
    controller->AddCreationThread(thread);
    thread->start();
    // Quitting without waiting: the conversion is aborted and joined.
    m_answers = {InfoDialogYes, InfoDialogNo};
    // The "No" to the second question means not waiting, so the loop ends although the conversion
    // still runs; stopping it is left to Shutdown().
    QTimer::singleShot(0, controller.get(), [&controller] { controller->Quit(); });
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_TRUE(thread->isRunning() || thread->isFinished());
    controller->Shutdown();
    // The pointer is read after Shutdown(), so the thread must be joined and taken off the list
    // there but not deleted at once.
    EXPECT_TRUE(thread->isFinished());
    EXPECT_TRUE(controller->GetRunningThreads().isEmpty());
}

// A job printed while the program was not running waits in the spool folder;
// the first scan finds it at once, and it must reach the queue, not go out
// before anyone listens.
TEST_F(MainControllerTest, JobWaitingAtStartReachesTheQueue)
{
    const std::string dir = (m_spool.path() + QStringLiteral("/")).toStdString();
    // This watcher is never started; it only supplies the user name that spool file names begin
    // with.
    const std::string user = Mintor::PortMon::DirectoryWatcher(nullptr, dir, 1).GetUserName();
    if (user.empty())
        GTEST_SKIP() << "the test's user has no entry in the user database";
    const std::string path = dir + user + "_1.ps";
    // Created as write-only and made readable after the last byte, so a scan cannot pick up a
    // half-written job. O_EXCL makes a leftover file of that name an error.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0200);
    ASSERT_GE(fd, 0) << path;
    const std::string content = "%!PS-Adobe-3.0\n%%Vorix: Waiting\nshowpage\n%%EOF\n";
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    fchmod(fd, 0600);
    close(fd);
    // The gate is shut, so the job stays in the queue where the test sees it.
    for (int i = 0; i < PrintingJobSecurityRequest::MaxInProgressConversionsJobs; ++i)
        PrintingJobSecurityRequest::IncrementNumberOfInProgressConversionsJobs();

    auto controller = MakeController();
    controller->CreateMessageListener();
    // The watcher finds the file on its own thread and the job crosses to this one as a queued
    // signal, so events must be processed for it to reach the queue.
    EXPECT_TRUE(Testing::ProcessEventsUntil(
        [] { return PrintingJobSecurityRequest::NumberOfUnprocessedPrintingJobs() == 1; }));
    EXPECT_TRUE(controller->GetConsumerThread()->isRunning());
    // The consumer has a job it may not hand over while the gate is shut, and Shutdown() must
    // still be able to stop and join it.
    controller->Shutdown();
    EXPECT_FALSE(controller->GetConsumerThread()->isRunning());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

#include "MainController_test.moc"
