// The engine before Qt: its headers use names that Qt defines as macros.
#include "Mintor/GSInfo.h"

#include "QZA/Relaydock/PDFCreationProcedure.h"

#include <exception>
#include <memory>
#include <utility>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include "Mintor/ErrorCodes.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/Paths.h"
#include "QZA/Dialogs/ExistingPDFDialog.h"
#include "QZA/Dialogs/GhostScriptDialog.h"
#include "QZA/Dialogs/MainDialog.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/FileNaming.h"
#include "QZA/PDFCreation/JobReport.h"
#include "QZA/PDFCreation/PDFCreationProgressWidget.h"
#include "QZA/PDFCreation/PDFCreationThread.h"
#include "QZA/PDFCreation/UnsolicitedPDFCreationProgressManager.h"

namespace Vantrelle {
namespace QZA {

namespace {

// Whether the file at the path can be replaced: the result takes its place
// by a rename in its folder, which needs a writable folder and no folder at
// the path itself. Nothing is removed here; the old file stays until the new
// one is complete.
bool CanReplace(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return false;
    return ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK) == 0;
}

} // namespace

void PDFCreationProcedure::Prompts::ShowGhostscriptMissing()
{
    GhostScriptDialog::Show();
}

bool PDFCreationProcedure::Prompts::AskOutputPath(QString& path, MintorOptions& options,
                                                  PDFCreationOptions& pdfOptions)
{
    // A top-level prompt of its own, gone once the answer is read.
    const std::unique_ptr<MainDialog> dialog(new MainDialog(path, options, pdfOptions, nullptr));
    if (!dialog->Exec())
        return false;
    path = dialog->GetFileName();
    return true;
}

int PDFCreationProcedure::Prompts::AskExistingFile()
{
    ExistingPDFDialog dialog(nullptr);
    return dialog.Exec();
}

void PDFCreationProcedure::Prompts::ReportFailure(const PrintingJob& job, const Bastra::Errors& errors)
{
    ReportJobFailure(job, errors);
}

PDFCreationProcedure::PDFCreationProcedure(QObject* controller,
                                           std::function<void(PDFCreationThread*)> addRunningThread,
                                           UnsolicitedPDFCreationProgressManager* progressManager, Prompts* prompts)
    : m_controller(controller)
    , m_addRunningThread(std::move(addRunningThread))
    , m_progressManager(progressManager)
    , m_prompts(prompts != nullptr ? prompts : &m_defaultPrompts)
    , m_ghostscriptSearch([] { (void)Mintor::GetGSInfo(); })
{
}

void PDFCreationProcedure::SetGhostscriptSearch(std::function<void()> search)
{
    m_ghostscriptSearch = std::move(search);
}

QString PDFCreationProcedure::ProposeOutputPath(const QString& docName, const PDFCreationOptions& options)
{
    const QString last = options.GetLastFilePath();
    QString folder;
    if (options.GetDefaultFileName() == PDFCreationOptions::LastFilePathAsIs && !last.isEmpty())
        return last;
    if (options.GetDefaultFileName() == PDFCreationOptions::LastDirWithDefaultName && !last.isEmpty()) {
        folder = QDir::toNativeSeparators(QFileInfo(last).path());
    } else {
        const QString output = options.GetOutputDirPath();
        folder = !output.isEmpty() && QDir(output).exists() ? output : GetUserDocumentsDirPath();
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QString::fromStdWString(GetDefaultOutputFileName(docName.toStdWString()));
}

PDFCreationThread* PDFCreationProcedure::Run(const PrintingJob& job)
{
    Bastra::Errors errors;
    Dropped dropped = Dropped::Failed;
    try {
        if (PDFCreationThread* thread = Start(job, errors, dropped))
            return thread;
    } catch (const Bastra::Errors& thrown) {
        errors = thrown;
    } catch (const std::exception& e) {
        errors = Bastra::Errors(BASTRA_ERROR(Bastra::CPPErrorInfo(e)));
    } catch (...) {
        errors = Bastra::Errors(QZA_ERROR(ERR_UNKNOWN));
    }
    // A job given up on never comes back (the spool watcher hands each job
    // on once), so its spool file goes now and its end is told.
    RemoveSpoolFile(job.psFilePath);
    switch (dropped) {
    case Dropped::Cancelled:
        ReportJobCancelled(job);
        break;
    case Dropped::GhostscriptMissing:
        // The notice is the one report of a missing Ghostscript.
        QZA_LOG << QStringLiteral("The print job %1 is dropped: Ghostscript cannot be found; its spool file is "
                                  "removed.")
                       .arg(GetJobLabel(job))
                << errors;
        break;
    case Dropped::Failed:
        m_prompts->ReportFailure(job, errors);
        break;
    }
    return nullptr;
}

PDFCreationThread* PDFCreationProcedure::Start(const PrintingJob& job, Bastra::Errors& errors, Dropped& dropped)
{
    // 1. Ghostscript. Only "not found" stops the job; another failure of the
    // search shows up later as the conversion's own error.
    try {
        m_ghostscriptSearch();
    } catch (const Bastra::Errors& found) {
        if (!found.empty() && found.back().code == Mintor::GetErrorCodeString(Mintor::ERR_GS_NOT_FOUND)) {
            m_prompts->ShowGhostscriptMissing();
            errors = found;
            dropped = Dropped::GhostscriptMissing;
            return nullptr;
        }
    } catch (const std::exception& e) {
        // A folder the search cannot read; the conversion reports it if
        // Ghostscript really is missing.
        QZA_LOG << "Searching for Ghostscript failed:" << QString::fromLocal8Bit(e.what());
    }

    if (job.psFilePath.isEmpty()) {
        errors.push_back(QZA_ERROR(ERR_WRONG_PARAM, "Spool file path is empty"));
        return nullptr;
    }

    // 2. Snapshots: the save-as prompt changes them for this job alone.
    MintorOptions options(*MintorOptions::GetInstance());
    PDFCreationOptions pdfOptions(*PDFCreationOptions::GetInstance());

    // 3. and 4. The output path, confirmed by the user when asked for.
    QString path = ProposeOutputPath(job.docName, pdfOptions);
    if (pdfOptions.GetPromptDestination()) {
        QString chosen = QDir::toNativeSeparators(path);
        if (!m_prompts->AskOutputPath(chosen, options, pdfOptions)) {
            dropped = Dropped::Cancelled;
            return nullptr;
        }
        path = QDir::toNativeSeparators(chosen);
    }

    // 5. An empty path.
    if (path.isEmpty()) {
        errors.push_back(QZA_ERROR(ERR_INCONSISTENCY, "Output file name is empty"));
        return nullptr;
    }

    // 6. An output that exists. A path that a running conversion has
    // claimed gets a numbered name whatever the rule: its file does not exist
    // yet, and two jobs must never write one name.
    std::wstring target = path.toStdWString();
    bool replace = false;
    const auto alterName = [&]() -> bool { return GetAutoFileName(target, errors); };
    const auto replaceExisting = [&]() -> bool {
        if (!CanReplace(path)) {
            errors.push_back(QZA_ERROR(ERR_FILE_CREATE, "File removal failed"));
            return false;
        }
        replace = true;
        return true;
    };
    if (OutputPathClaims::IsClaimed(target)) {
        if (!alterName())
            return nullptr;
    } else if (IsOutputPathTaken(target)) {
        switch (pdfOptions.GetReplaceExistingAction()) {
        case PDFCreationOptions::ReplaceExisting:
            if (!replaceExisting())
                return nullptr;
            break;
        case PDFCreationOptions::AskUser:
            switch (m_prompts->AskExistingFile()) {
            case 1:
                if (!replaceExisting())
                    return nullptr;
                break;
            case 2:
                if (!alterName())
                    return nullptr;
                break;
            default:
                dropped = Dropped::Cancelled;
                return nullptr;
            }
            break;
        case PDFCreationOptions::AlterFileName:
            if (!alterName())
                return nullptr;
            break;
        default:
            errors.push_back(QZA_ERROR(ERR_INCONSISTENCY));
            return nullptr;
        }
    }
    path = QString::fromStdWString(target);
    OutputPathClaim claim(target);
    if (!claim.IsHeld()) {
        errors.push_back(QZA_ERROR(ERR_FILE_CREATE, target));
        return nullptr;
    }

    // A job whose title cannot name its document goes by the default name
    // in its file, its popup and, unless the options give one, its title.
    const QString name = QString::fromStdWString(GetJobDocumentName(job.docName.toStdWString()));
    if (!IsUsableTitle(job.docName.toStdWString()) && options.GetDocument().GetTitle().isEmpty())
        options.GetDocument().SetTitle(name);

    // 7. The conversion, which counts itself into the gate once it runs.
    auto* thread = new PDFCreationThread(m_controller);
    QObject::connect(thread, SIGNAL(PDFCreationSucceeded(QString, QString, int)), m_controller,
                     SLOT(OnPDFCreationSucceeded(QString, QString, int)), Qt::QueuedConnection);
    QObject::connect(thread, SIGNAL(PDFCreationAborted()), m_controller, SLOT(OnPDFCreationAborted()),
                     Qt::QueuedConnection);
    QObject::connect(thread, SIGNAL(PDFCreationFailed()), m_controller, SLOT(OnPDFCreationFailed()),
                     Qt::QueuedConnection);
    if (m_progressManager != nullptr) {
        PDFCreationProgressWidget* widget = m_progressManager->AddProgressWidget(name, path);
        widget->Connect2Monitor(thread->GetMonitor());
        QObject::connect(thread, &PDFCreationThread::SessionEnd, widget, &PDFCreationProgressWidget::OnPDFCreationFinished,
                         Qt::QueuedConnection);
    }
    if (m_addRunningThread)
        m_addRunningThread(thread);
    thread->SetDocName(job.docName);
    thread->SetReplaceExisting(replace);
    thread->SetOutputPathClaim(std::move(claim));
    thread->Start(options, job.psFilePath, path, pdfOptions.GetOpenResultAction());
    return thread;
}

} // namespace QZA
} // namespace Vantrelle
