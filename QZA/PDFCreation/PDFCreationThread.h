// One print job's conversion on a thread of its own: the spool file through
// the creation engine into the output PDF, progress to the thread's own
// monitor (which the job's popup shows), the spool file removed whatever the
// outcome, and the outcome told by signals.
//
// Every run emits exactly one of PDFCreationSucceeded, PDFCreationAborted or
// PDFCreationFailed, then SessionEnd; QThread emits finished() after that.
// Connect them queued: they are emitted on the conversion's thread.
#pragma once

#include <string>

#include <QString>
#include <QThread>

#include "Bastra/Errors.h"
#include "QZA/PDFCreation/FileNaming.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/PrintingJob.h"

namespace Vantrelle {
namespace QZA {

class ProgressMonitorMintor;

// Whether any record of the list, wherever it stands, carries the code's
// text (its own library's GetErrorCodeString). Made for Mintor::ErrorCode
// and Bastra::ErrorCode.
template <typename ErrorCode>
bool DeepCheckForErrorCode(const Bastra::Errors& errors, ErrorCode code);

class PDFCreationThread : public QThread
{
    Q_OBJECT

public:
    explicit PDFCreationThread(QObject* parent = nullptr);
    // A conversion still running (at shut-down) is aborted, which ends its
    // Ghostscript child, and joined: a running QThread must not be destroyed.
    ~PDFCreationThread() override;

    // GUI thread. Copies the options, keeps the paths and the action and
    // starts the thread, which counts itself into the gate as its first step.
    // An empty path throws QZA::ERR_WRONG_PARAM before anything is kept or
    // started.
    void Start(const MintorOptions& options, const QString& psFilePath, const QString& pdfFilePath,
               PDFCreationOptions::OpenResultAction openResultAction);

    // Before Start: the output path is taken by an existing file that the
    // result is to replace. The new PDF is then written under a temporary
    // name beside it and renamed over it only once complete, so that a
    // failed or aborted conversion leaves the old file as it was.
    void SetReplaceExisting(bool replace) { m_replaceExisting = replace; }
    bool GetReplaceExisting() const { return m_replaceExisting; }

    // Before Start: the claim on the output path, held while the conversion
    // writes it, so that no later job picks the same name meanwhile; given
    // up once the result has the name or the conversion has failed.
    void SetOutputPathClaim(OutputPathClaim claim) { m_outputClaim = std::move(claim); }

    // Before Start: the job's title, so that what is told about the job's end
    // can name it.
    void SetDocName(const QString& docName) { m_docName = docName; }
    // The job: its title and its spool file.
    PrintingJob GetJob() const { return PrintingJob{m_docName, m_psFilePath}; }

    // Any thread: asks the running conversion to stop. The engine ends its
    // Ghostscript child and the run ends in PDFCreationAborted.
    void Abort();

    ProgressMonitorMintor* GetMonitor() const { return m_monitor; }
    // The error list of a failed conversion; read it once PDFCreationFailed
    // has been delivered.
    Bastra::Errors GetErrors() const { return m_errors; }
    QString GetPSFilePath() const { return m_psFilePath; }
    QString GetPDFFilePath() const { return m_pdfFilePath; }
    PDFCreationOptions::OpenResultAction GetOpenResultAction() const { return m_openResultAction; }

    // Removes the spool file when something is there; a failure is logged.
    void RemovePSFile() const;

signals:
    // The password is the permissions password of a secured result (for
    // opening it in the main product), else empty. It is never logged.
    void PDFCreationSucceeded(QString pdfFilePath, QString password, int openResultAction);
    void PDFCreationAborted();
    void PDFCreationFailed();
    void SessionEnd();

protected:
    void run() override;

private:
    // The conversion itself; throws. Returns the password to hand on.
    QString Convert();

    ProgressMonitorMintor* m_monitor = nullptr;
    Bastra::Errors m_errors;
    MintorOptions m_options;
    QString m_docName;
    QString m_psFilePath;
    QString m_pdfFilePath;
    PDFCreationOptions::OpenResultAction m_openResultAction = PDFCreationOptions::OpenNothing;
    bool m_replaceExisting = false;
    OutputPathClaim m_outputClaim;
};

} // namespace QZA
} // namespace Vantrelle
