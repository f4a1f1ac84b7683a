// The per-job creation procedure: what the main controller does with each
// job the consumer hands over (on the GUI thread, one job at a time). It
// checks for Ghostscript, works on snapshots of both option sets, proposes
// the output path, lets the user confirm it when the options ask for it,
// applies the rule for an output that exists, and starts one creation thread
// with a progress popup. A job it gives up on starts no thread and counts
// nothing; its spool file is removed, and the failure is reported naming the
// job and the reason (a prompt the user cancelled, and a job dropped for a
// missing Ghostscript after its notice, are only logged).
#pragma once

#include <functional>

#include <QString>

#include "Bastra/Errors.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/PrintingJob.h"

class QObject;

namespace Vantrelle {
namespace QZA {

class PDFCreationThread;
class UnsolicitedPDFCreationProgressManager;

class PDFCreationProcedure
{
public:
    // The questions and boxes of the procedure, without parent: the
    // questions modal, the notices never waiting. The default ones are the
    // application's; tests answer them.
    class Prompts
    {
    public:
        virtual ~Prompts() = default;
        // Ghostscript cannot be found: the notice, shown without waiting.
        virtual void ShowGhostscriptMissing();
        // The save-as prompt: may change the path and, for this job alone,
        // the two snapshots. False: cancelled.
        virtual bool AskOutputPath(QString& path, MintorOptions& options, PDFCreationOptions& pdfOptions);
        // Something exists at the output path: 0 cancel, 1 replace, 2 a
        // numbered new name.
        virtual int AskExistingFile();
        // The job cannot go on: tells which job and why (ReportJobFailure).
        virtual void ReportFailure(const PrintingJob& job, const Bastra::Errors& errors);
    };

    // controller: the new threads' Qt parent and the receiver of their
    // results, by its slots OnPDFCreationSucceeded(QString,QString,int),
    // OnPDFCreationAborted() and OnPDFCreationFailed() (queued).
    // addRunningThread: takes each thread into the controller's running list
    // before it starts, and connects its finished() to the clean-up, which
    // lowers the conversion count. progressManager: shows the job's popup
    // (none when null). prompts: null for the application's own.
    PDFCreationProcedure(QObject* controller, std::function<void(PDFCreationThread*)> addRunningThread,
                         UnsolicitedPDFCreationProgressManager* progressManager, Prompts* prompts = nullptr);

    // The procedure for one job: the started thread, or null when the job
    // was given up on. Never throws: whatever stops the job is reported.
    PDFCreationThread* Run(const PrintingJob& job);

    // The output path proposed for a job from the naming options: the last
    // created PDF's path as it is (mode 1), or a folder (the last PDF's for
    // mode 2, else the output folder when it exists, else the documents
    // folder) with the job's default file name.
    static QString ProposeOutputPath(const QString& docName, const PDFCreationOptions& options);

    // Where the procedure looks for Ghostscript: throws as Mintor::GetGSInfo
    // does, which it is unless a test sets another.
    void SetGhostscriptSearch(std::function<void()> search);

private:
    // Why a job went no further.
    enum class Dropped
    {
        Failed,             // the errors say why
        Cancelled,          // the user chose so at a prompt
        GhostscriptMissing  // the notice has told the user
    };
    // The steps up to the started thread. Null when the job goes no
    // further, with the reason in `dropped` (and `errors`).
    PDFCreationThread* Start(const PrintingJob& job, Bastra::Errors& errors, Dropped& dropped);

    QObject* m_controller;
    std::function<void(PDFCreationThread*)> m_addRunningThread;
    UnsolicitedPDFCreationProgressManager* m_progressManager;
    Prompts m_defaultPrompts;
    Prompts* m_prompts;
    std::function<void()> m_ghostscriptSearch;
};

} // namespace QZA
} // namespace Vantrelle
