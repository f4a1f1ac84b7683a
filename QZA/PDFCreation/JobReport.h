// How the end of a print job that gives no PDF is told: the name a job goes
// by in messages, the reason of a failure in words, the report of a failure
// (a log line and the job-failure box) or of a job the user gave up, and the
// removal of the job's spool file, which every job's end brings.
#pragma once

#include <QString>

#include "Bastra/Errors.h"
#include "QZA/PDFCreation/PrintingJob.h"

namespace Vantrelle {
namespace QZA {

// The job's number from its spool file's name "<user>_<number>.ps"; empty
// when the name holds none.
QString GetJobNumber(const QString& spoolPath);

// The job as messages name it: its document name (the title, or "Document"
// for a title that cannot name it) in double quotes, then which job it was,
// for example "Quarterly" (job 12). Without a job number the spool file's
// name stands in for it.
QString GetJobLabel(const PrintingJob& job);

// Why a job failed, as one sentence: the list's last record (the outermost
// context a failure was reported with) in words where its code is one a job
// meets, followed by its code text and data items; other codes give their
// code text and data items alone.
QString GetFailureReason(const Bastra::Errors& errors);

// What the job-failure box shows for one failed job.
struct JobFailureReport
{
    // 'The print job "Quarterly" (job 12) could not be converted.', a line
    // break and the reason.
    QString text;
    // The job's label and the list's full print, for whoever looks closer.
    QString details;
};

JobFailureReport MakeJobFailureReport(const PrintingJob& job, const Bastra::Errors& errors);

// Writes the report's text to the log as one line, then the list's one-line
// print, and shows the report (ShowJobFailure), which never waits.
void ReportJobFailure(const PrintingJob& job, const Bastra::Errors& errors);

// A job the user gave up on (a prompt cancelled): one log line, no box.
void ReportJobCancelled(const PrintingJob& job);

// Removes the spool file when something is there. A file that stays is
// logged; the result tells whether nothing is left.
bool RemoveSpoolFile(const QString& path);

} // namespace QZA
} // namespace Vantrelle
