// The application's one controller, on the GUI thread: the tray icon and its
// menu ("Options...", the five most recent results, "Exit"), the job
// listener and the consumer thread of the job queue, the running creation
// threads, what happens when a conversion ends, and quitting.
//
// Quitting ends the event loop; the start-up code then calls Shutdown(),
// which stops and joins the spool watcher, the consumer and every creation
// thread (a running conversion is aborted, which ends its Ghostscript child)
// before the controller and the libraries go.
#pragma once

#include <string>

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QSystemTrayIcon>
#include <QVector>

#include "Bastra/Errors.h"
#include "QZA/PDFCreation/PrintingJob.h"

class QAction;
class QThread;
class QTimer;
class QWidget;

namespace Vantrelle {
namespace QZA {

class ConsumingPrintingJobsThread;
class MintorMessageListener;
class Menu;
class PDFCreationOptionsDialog;
class UnsolicitedPDFCreationProgressManager;

class MainController : public QObject
{
    Q_OBJECT

public:
    // The number of recent results kept in the tray menu.
    static constexpr int RecentCount = 5;
    // An unattended tray menu closes after this long.
    static constexpr int MenuTimeoutMs = 15000;

    // watchDir: the folder the job listener watches for spool files.
    explicit MainController(QWidget* parent = nullptr, const std::string& watchDir = "/tmp/");
    // Shuts down first when that has not happened, so that no running thread
    // object is destroyed.
    ~MainController() override;

    // Stops intake and every thread and waits for them: the job listener
    // (and its spool watcher), the consumer, and the creation threads, each
    // asked to abort first. Idempotent; GUI thread only.
    void Shutdown();

    // What the tests and the start-up code look at.
    Menu* GetTrayMenu() const { return m_trayMenu; }
    QSystemTrayIcon* GetTrayIcon() const { return m_trayIcon; }
    int GetRecentCount() const { return m_recentCount; }
    QList<QString> GetRecentPaths() const { return m_recentPaths; }
    bool IsQuitPending() const { return m_quitPending; }
    MintorMessageListener* GetMessageListener() const { return m_listener; }
    ConsumingPrintingJobsThread* GetConsumerThread() const { return m_consumerThread; }
    QList<QThread*> GetRunningThreads() const { return m_runningThreads; }
    UnsolicitedPDFCreationProgressManager* GetProgressManager() const { return m_progressManager; }

    // Takes a creation thread into the running list before it starts; its
    // finished() signal is then cleaned up by CleanUpCreationThread.
    void AddCreationThread(QThread* thread);

public slots:
    void CreatePDFProcedure(PrintingJob job);
    void CreateMessageListener();
    void EnqueuePrintingRequest(QString docName, QString psFilePath);
    void Quit(bool beSilent = false);

private slots:
    void CleanUpCreationThread();
    void AddSystemTryIcon();
    void CreateSystemTryIconMenuActions();
    void CreateSystemTryIconMenu();
    void ShowOptionDialog();
    void ActivationReason(QSystemTrayIcon::ActivationReason reason = QSystemTrayIcon::Trigger);
    void OpeningActions(int actionId);
    void HideSystemTryIconMenu();
    void MessageClicked();
    void OnPDFCreationSucceeded(QString pdfFilePath, QString password, int openResultAction);
    void OnPDFCreationAborted();
    void OnPDFCreationFailed();
    void TerminateQZAProcess(int exitCode);
    void OnProcessStartError(QProcess::ProcessError error);
    void ValidateTryIconMenuItems();

public:
    bool RecentFileListIndexValidation(int index) const;
    void CheckForClosing();
    void OpenFileInQZA(const QString& path, const QString& password);
    void OpenFileInDefaultPDFReader(const QString& path);
    void OpenFileContainingFolder(const QString& path);

    // The text shown for a failed helper process.
    static QString ProcessErrorText(QProcess::ProcessError error);

private:
    // The job and the error list of a failed creation thread, and asking a
    // running one to abort; they depend on the creation thread's class.
    static PrintingJob CreationThreadJob(QObject* thread);
    static Bastra::Errors CreationThreadErrors(QObject* thread);
    static void AbortCreationThread(QThread* thread);

    // Ends the application: leaves the event loop (the platform's way of
    // quitting here, where no launch agent stops the program). The closing
    // check hides the tray icon first; a quit at once leaves it as it is.
    void EndApplication();
    // Sets slot k's path, password and submenu title.
    void SetRecentSlot(int k, const QString& path, const QString& password);
    void AddRecentResult(const QString& path, const QString& password);

    bool m_quitPending = false;
    int m_recentCount = 0;
    ConsumingPrintingJobsThread* m_consumerThread = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_optionsAction = nullptr;
    QAction* m_closingSeparator = nullptr;
    QAction* m_recentActions[RecentCount * 3] = {};
    QVector<Menu*> m_recentSubmenus;
    Menu* m_trayMenu = nullptr;
    QList<QString> m_recentPaths;
    // Kept in memory only, never logged or written.
    QList<QString> m_recentPasswords;
    QTimer* m_menuTimer = nullptr;
    PDFCreationOptionsDialog* m_optionsDialog = nullptr;
    UnsolicitedPDFCreationProgressManager* m_progressManager = nullptr;
    QList<QThread*> m_runningThreads;
    MintorMessageListener* m_listener = nullptr;
    std::string m_watchDir;
    bool m_shutDown = false;
};

} // namespace QZA
} // namespace Vantrelle
