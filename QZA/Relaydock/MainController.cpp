/*
 * Runs the tray icon and takes print jobs from the spool listener to finished PDF files. A
 * reported job is queued for the consumer thread, which hands it back to the GUI thread through a
 * blocking signal; the creation thread started for it stays in m_runningThreads until its
 * finished() signal arrives. Successful results enter the recent list, whose paths, passwords and
 * submenus are kept in step by slot number. Quitting sets m_quitPending, after which the result
 * and clean-up slots check whether the application can end; Shutdown() then stops whatever still
 * runs.
 */
#include "QZA/Relaydock/MainController.h"

#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalMapper>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/Dialogs/PDFCreationOptionsDialog.h"
#include "QZA/PDFCreation/JobReport.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/PDFCreation/UnsolicitedPDFCreationProgressManager.h"
#include "QZA/Relaydock/ConsumingPrintingJobsThread.h"
#include "QZA/Relaydock/InfoDialog.h"
#include "QZA/Relaydock/MintorMessageListener.h"
#include "QZA/Widgets/Menu.h"

namespace Vantrelle {
namespace QZA {
namespace {

const char* const MainProductName = "Quiverleaf Professional";

// The text of recent action j: operation j mod 3.
QString RecentActionText(int j)
{
    // The order of the cases must match the switch in OpeningActions, which carries out what these
    // texts promise.
    switch (j % 3) {
    case 0:
        return QObject::tr("Open in %1").arg(QLatin1String(MainProductName));
    case 1:
        return QObject::tr("Open in default PDF reader");
    default:
        return QObject::tr("Open containing folder");
    }
}

} // namespace

MainController::MainController(QWidget* parent, const std::string& watchDir)
    : QObject(parent), m_watchDir(watchDir)
{
    // The job travels between threads as a signal argument, and Qt can only queue types it knows.
    qRegisterMetaType<PrintingJob>("PrintingJob");
    m_consumerThread = new ConsumingPrintingJobsThread(this);
    m_recentCount = 0;
    m_quitPending = false;
    m_menuTimer = new QTimer(this);
    // Blocking: the consumer sleeps until CreatePDFProcedure has returned, so jobs are handed over
    // one at a time. The signal must come from another thread than the controller's, or it would
    // deadlock.
    connect(m_consumerThread, &ConsumingPrintingJobsThread::NewPrintingRequested, this,
            &MainController::CreatePDFProcedure, Qt::BlockingQueuedConnection);
    connect(m_menuTimer, &QTimer::timeout, this, &MainController::HideSystemTryIconMenu);

    // One options dialog for the controller's life, over the sets every new
    // job starts from.
    m_optionsDialog = new PDFCreationOptionsDialog(PDFCreationOptionsDialog::Appearance::Full,
                                                   *MintorOptions::GetInstance(),
                                                   *PDFCreationOptions::GetInstance(), nullptr);

    // Both lists have RecentCount entries from the start, so a slot can be assigned by index at
    // any time; m_recentCount tells how many are filled.
    for (int i = 0; i < RecentCount; ++i) {
        m_recentPaths.append(QString());
        m_recentPasswords.append(QString());
    }
    // The order counts: the menu is built from the actions, and the icon is given the menu.
    CreateSystemTryIconMenuActions();
    CreateSystemTryIconMenu();
    AddSystemTryIcon();
    m_progressManager = new UnsolicitedPDFCreationProgressManager(this);

    if (QSystemTrayIcon::supportsMessages())
        QZA_LOG << "MESSAGES ARE SUPPORTED";
    else
        QZA_LOG << "MESSAGES AREN'T SUPPORTED";
}

MainController::~MainController()
{
    // The threads must be at rest before the members they report to go. The dialog and the menus
    // deleted below have no parent that would do it.
    Shutdown();
    delete m_optionsDialog;
    qDeleteAll(m_recentSubmenus);
    delete m_trayMenu;
}

void MainController::Shutdown()
{
    // The destructor calls this again after an earlier explicit call, which must then do nothing.
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_quitPending = true;
    // The listener's destructor stops and joins the spool watcher.
    delete m_listener;
    m_listener = nullptr;
    // The consumer may wait for a job, at the gate, or for a hand-over to
    // this (GUI) thread, which cannot be delivered while we wait here.
    m_consumerThread->Stop(this);
    // All threads are told to stop before the first wait, so they wind down side by side and the
    // wait is that of the slowest, not the sum.
    for (QThread* thread : m_runningThreads)
        AbortCreationThread(thread);
    for (QThread* thread : m_runningThreads)
        thread->wait();
    // Their finished() deliveries will not come any more: the event loop is
    // over. The thread objects go with the controller as its children.
    m_runningThreads.clear();
}

void MainController::AddCreationThread(QThread* thread)
{
    m_runningThreads.append(thread);
    // finished() is emitted in the ending thread; the queued delivery moves the clean-up, and with
    // it the change to m_runningThreads, to the controller's thread.
    connect(thread, &QThread::finished, this, &MainController::CleanUpCreationThread, Qt::QueuedConnection);
}

void MainController::CreateMessageListener()
{
    // The listener has no parent: Quit() or Shutdown() deletes it, whichever comes first, and sets
    // the pointer to null so that the other deletes nothing.
    m_listener = new MintorMessageListener(nullptr, m_watchDir, false);
    connect(m_listener, &MintorMessageListener::MessageReceivedToListener, this,
            &MainController::EnqueuePrintingRequest, Qt::AutoConnection);
    // Started only once connected: the first scan may hand on a waiting job at once.
    m_listener->Start();
}

void MainController::EnqueuePrintingRequest(QString docName, QString psFilePath)
{
    // Quitting: the job is dropped without a word; its spool file stays for
    // the next start to convert.
    if (m_quitPending)
        return;
    QZA_LOG << docName;
    QZA_LOG << psFilePath;
    PrintingJobSecurityRequest::EnqueuePrintingJob(PrintingJob{docName, psFilePath});
    // The consumer is started by the first job rather than by the constructor; later jobs find it
    // running and only join the queue.
    if (!m_consumerThread->isRunning())
        m_consumerThread->start();
}

void MainController::CreateSystemTryIconMenuActions()
{
    auto* mapper = new QSignalMapper(this);
    // Three actions for each slot, numbered 3 * slot + operation. They are made once and stay
    // bound to their slot; when results move, only the stored paths, passwords and titles change.
    for (int j = 0; j < RecentCount * 3; ++j) {
        m_recentActions[j] = new QAction(RecentActionText(j), this);
        connect(m_recentActions[j], &QAction::triggered, mapper, QOverload<>::of(&QSignalMapper::map));
        mapper->setMapping(m_recentActions[j], j);
    }
    // mappedInt is mapped(int) under the name this Qt gives it.
    connect(mapper, &QSignalMapper::mappedInt, this, &MainController::OpeningActions);
    m_exitAction = new QAction(tr("Exit"), this);
    connect(m_exitAction, &QAction::triggered, this, [this]() { Quit(); });
    m_optionsAction = new QAction(tr("Options..."), this);
    connect(m_optionsAction, &QAction::triggered, this, &MainController::ShowOptionDialog);
}

void MainController::CreateSystemTryIconMenu()
{
    m_trayMenu = new Menu(nullptr);
    m_trayMenu->addAction(m_optionsAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_exitAction);
    // Null means that no recent results are shown; the separator added above is a permanent one.
    m_closingSeparator = nullptr;
}

void MainController::AddSystemTryIcon()
{
    m_trayIcon = new QSystemTrayIcon(this);
    std::unique_ptr<QIcon> icon = GetSystemAreaIcon(QStringLiteral(":/Icons/M/Relaydock"));
    if (icon)
        m_trayIcon->setIcon(*icon);
    m_trayIcon->setToolTip(tr("Relaydock"));
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->setVisible(true);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainController::ActivationReason);
    connect(m_trayIcon, &QSystemTrayIcon::messageClicked, this, &MainController::MessageClicked);
}

void MainController::ActivationReason(QSystemTrayIcon::ActivationReason reason)
{
    // Done on every kind of activation, so files deleted meanwhile are gone from the menu before
    // it opens.
    ValidateTryIconMenuItems();
    if (reason != QSystemTrayIcon::Context)
        return;
    // exec() runs its own event loop until the menu closes. The timer fires within that loop and
    // hides a menu left open for MenuTimeoutMs, which makes exec() return.
    m_menuTimer->start(MenuTimeoutMs);
    m_trayMenu->exec(m_trayMenu->pos());
    m_menuTimer->stop();
}

void MainController::HideSystemTryIconMenu()
{
    // The timer repeats by default, so it is stopped here as well as after exec().
    m_menuTimer->stop();
    m_trayMenu->hide();
}

void MainController::MessageClicked()
{
    ValidateTryIconMenuItems();
}

void MainController::ShowOptionDialog()
{
    // A hidden dialog is shown, a visible one behind other windows is brought forward, and an
    // active one is left alone.
    if (!m_optionsDialog->isVisible())
        m_optionsDialog->Show();
    else if (!m_optionsDialog->isActiveWindow())
        m_optionsDialog->activateWindow();
}

void MainController::OpeningActions(int actionId)
{
    if (actionId < 0 || actionId >= RecentCount * 3)
        return;
    // Undoes the numbering of the actions: id 4 gives slot 4 / 3 = 1 and operation 4 % 3 = 1, the
    // default PDF reader.
    const int slot = actionId / 3;
    switch (actionId % 3) {
    case 0:
        OpenFileInQZA(m_recentPaths[slot], m_recentPasswords[slot]);
        break;
    case 1:
        OpenFileInDefaultPDFReader(m_recentPaths[slot]);
        break;
    default:
        OpenFileContainingFolder(m_recentPaths[slot]);
        break;
    }
}

bool MainController::RecentFileListIndexValidation(int index) const
{
    return index >= 0 && index < m_recentPaths.size();
}

void MainController::SetRecentSlot(int k, const QString& path, const QString& password)
{
    m_recentPaths[k] = path;
    m_recentPasswords[k] = password;
    // Submenus exist for filled slots only, while the path and password lists have their full
    // length.
    if (k < m_recentSubmenus.size())
        m_recentSubmenus[k]->setTitle(QFileInfo(path).fileName());
}

void MainController::ValidateTryIconMenuItems()
{
    int i = 0;
    while (i < m_recentCount) {
        if (QFile::exists(m_recentPaths[i])) {
            ++i;
            continue;
        }
        // Closes the gap by moving the later results down one slot. With A, B, C and B gone, C
        // moves to slot 1, the last submenu is deleted and the count drops to 2; i stays at 1, so
        // that C is checked next.
        for (int k = i; k < m_recentCount - 1; ++k)
            SetRecentSlot(k, m_recentPaths[k + 1], m_recentPasswords[k + 1]);
        // Deleting the submenu takes it out of the tray menu; its actions
        // stay with the controller.
        delete m_recentSubmenus.takeLast();
        m_recentPaths[m_recentCount - 1].clear();
        m_recentPasswords[m_recentCount - 1].clear();
        --m_recentCount;
    }
    // With the last result gone, its separator goes too, which leaves the menu as it was first
    // built.
    if (m_recentCount == 0 && m_closingSeparator != nullptr) {
        m_trayMenu->removeAction(m_closingSeparator);
        delete m_closingSeparator;
        m_closingSeparator = nullptr;
    }
}

// Keeps the results oldest first and each path once. A known path moves to the end with its new
// password, a full list loses its oldest entry, and otherwise the menu grows by one submenu.
void MainController::AddRecentResult(const QString& path, const QString& password)
{
    const int n = m_recentCount;
    // Only the filled slots are searched. If A, B, C are listed and A is made again, B and C move
    // down and A takes slot 2, with no change in the number of submenus.
    const int found = m_recentPaths.mid(0, n).indexOf(path);
    if (found >= 0) {
        for (int k = found; k < n - 1; ++k)
            SetRecentSlot(k, m_recentPaths[k + 1], m_recentPasswords[k + 1]);
        SetRecentSlot(n - 1, path, password);
        return;
    }
    if (n == RecentCount) {
        for (int k = 1; k < RecentCount; ++k)
            SetRecentSlot(k - 1, m_recentPaths[k], m_recentPasswords[k]);
        SetRecentSlot(RecentCount - 1, path, password);
        return;
    }
    if (m_closingSeparator != nullptr) {
        m_trayMenu->removeAction(m_closingSeparator);
        delete m_closingSeparator;
        m_closingSeparator = nullptr;
    }
    // New entries go to the end of the menu, so the separator and the exit action are taken out
    // first and put back after the submenu.
    m_trayMenu->removeAction(m_exitAction);
    m_recentPaths[n] = path;
    m_recentPasswords[n] = password;
    Menu* submenu = new Menu(QFileInfo(path).fileName(), nullptr);
    m_trayMenu->addMenu(submenu);
    // The submenu takes the three actions of its slot; for n = 2 these are 6, 7 and 8.
    for (int j = 3 * n; j < 3 * n + 3; ++j)
        submenu->addAction(m_recentActions[j]);
    m_recentSubmenus.append(submenu);
    m_recentCount = n + 1;
    m_closingSeparator = m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_exitAction);
}

void MainController::OnPDFCreationSucceeded(QString pdfFilePath, QString password, int openResultAction)
{
    switch (openResultAction) {
    case PDFCreationOptions::OpenInMainApp:
        OpenFileInQZA(pdfFilePath, password);
        break;
    case PDFCreationOptions::OpenInDefaultViewer:
        OpenFileInDefaultPDFReader(pdfFilePath);
        break;
    case PDFCreationOptions::OpenContainingFolder:
        OpenFileContainingFolder(pdfFilePath);
        break;
    default:
        break;
    }

    // The stored file takes the new path without the process-wide set's
    // unsaved changes.
    {
        PDFCreationOptions stored;
        stored.LoadDefault();
        stored.SetLastFilePath(pdfFilePath);
        stored.SaveDefault();
    }
    // The process-wide set needs the path as well, or its next save would put the former one back
    // into the file.
    PDFCreationOptions::GetInstance()->SetLastFilePath(pdfFilePath);

    AddRecentResult(pdfFilePath, password);

    if (QSystemTrayIcon::supportsMessages())
        m_trayIcon->showMessage(tr("Printing completed"), tr("Check your new created pdf documents"),
                                QSystemTrayIcon::Information, 10000);
    CheckForClosing();
}

void MainController::OnPDFCreationAborted()
{
    // Asked for by the user (or by quitting): nothing to show; the thread
    // has removed the spool file.
    QZA_LOG << QStringLiteral("The print job %1 was stopped before it was finished.")
                   .arg(GetJobLabel(CreationThreadJob(sender())));
    CheckForClosing();
}

void MainController::OnPDFCreationFailed()
{
    // The failure joins the job-failure box, which never waits, so that
    // neither this slot nor the jobs behind it wait for the user.
    ReportJobFailure(CreationThreadJob(sender()), CreationThreadErrors(sender()));
    CheckForClosing();
}

void MainController::CleanUpCreationThread()
{
    QThread* thread = qobject_cast<QThread*>(sender());
    if (thread != nullptr) {
        m_runningThreads.removeOne(thread);
        // Gives back the place this conversion held in the count, which lets a consumer waiting at
        // the limit take the next job.
        PrintingJobSecurityRequest::DecrementNumberOfInProgressConversionsJobs();
        // Deferred, because the slot is still handling a signal of this very object.
        thread->deleteLater();
    }
    QZA_LOG << "CleanUpCreationThread has happened";
    CheckForClosing();
}

void MainController::OpenFileInQZA(const QString& path, const QString& password)
{
    // The main product is not part of this platform's installation: the
    // result opens in the desktop's default viewer instead. The password is
    // not handed on (nor ever logged).
    (void)password;
    QZA_LOG << "The main product is not installed here; opening in the default viewer:" << path;
    OpenFileInDefaultPDFReader(path);
}

void MainController::OpenFileInDefaultPDFReader(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MainController::OpenFileContainingFolder(const QString& path)
{
    // Opens the folder itself; the file is not selected in it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).dir().absolutePath()));
}

void MainController::TerminateQZAProcess(int exitCode)
{
    (void)exitCode;
    // Works on the process whose signal is being handled, hence the deferred deletion; without a
    // sender nothing happens.
    if (QObject* process = sender())
        process->deleteLater();
}

QString MainController::ProcessErrorText(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return tr("The process failed to start");
    case QProcess::Crashed:
        return tr("The process crashed some time after starting successfully");
    case QProcess::Timedout:
        return tr("The last waitFor...() function timed out");
    case QProcess::ReadError:
        return tr("An error occurred when attempting to read from the process");
    case QProcess::WriteError:
        return tr("An error occurred when attempting to write to the process");
    default:
        return tr("An unknown error occurred");
    }
}

void MainController::OnProcessStartError(QProcess::ProcessError error)
{
    ShowErrorDialog(ProcessErrorText(error), nullptr);
}

void MainController::CheckForClosing()
{
    // All three must hold: quitting was asked for, no creation thread is left, and no queued job
    // is unprocessed. Result slots may call this while their thread is still listed, so the call
    // from CleanUpCreationThread is the one that can find the list empty.
    if (!m_quitPending || !m_runningThreads.isEmpty() || PrintingJobSecurityRequest::NumberOfUnprocessedPrintingJobs() != 0)
        return;
    m_trayIcon->setVisible(false);
    EndApplication();
}

void MainController::EndApplication()
{
    QZA_LOG << "Leaving the event loop";
    // Only asks the event loop to end; threads still running are aborted and joined by Shutdown().
    QCoreApplication::quit();
}

// Ends at once or leaves the end to CheckForClosing(). A silent quit asks nothing and does not
// wait for running conversions.
void MainController::Quit(bool beSilent)
{
    if (!beSilent) {
        const unsigned int answer = ShowInfoDialog(
            tr("Are you sure you want to terminate Relaydock?\n(Notice, this will disable PDF creation until you "
               "restart the session)"),
            InfoDialogYes | InfoDialogNo, InfoDialogNo, nullptr);
        // Anything but a clear Yes keeps the program running, and nothing has been changed up to
        // here.
        if (answer != InfoDialogYes)
            return;
    }
    // Set before the listener goes, so that a report already on its way is dropped by
    // EnqueuePrintingRequest.
    m_quitPending = true;
    delete m_listener;
    m_listener = nullptr;
    if (!m_runningThreads.isEmpty()) {
        if (!beSilent) {
            const unsigned int answer = ShowInfoDialog(
                tr("Currently there are conversions that are still in progress. \nDo you want application to wait "
                   "until conversions get done?\n(Notice, If you click \"Yes\" application will quit after all "
                   "in-progress conversions get done,\notherwise application will quit immediatelly withouth "
                   "waithing for conversions to complete"),
                InfoDialogYes | InfoDialogNo, InfoDialogYes, nullptr);
            // Yes returns with m_quitPending set, and the last conversion to finish ends the
            // program. Any other answer falls through and ends it now.
            if (answer == InfoDialogYes)
                return;
        }
    }
    EndApplication();
}

} // namespace QZA
} // namespace Vantrelle
