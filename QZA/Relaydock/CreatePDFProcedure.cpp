// The per-job procedure and what the controller needs to know of a creation
// thread. Until the creation thread and its procedure exist, a job is
// logged and left where it is: its spool file stays and comes back at the
// next start.
#include <QThread>

#include "QZA/Common/Message.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/Relaydock/MainController.h"

namespace Vantrelle {
namespace QZA {

void MainController::CreatePDFProcedure(PrintingJob job)
{
    QZA_LOG << "No creation procedure in this build; the job stays queued in its spool file:" << job.psFilePath;
}

Bastra::Errors MainController::CreationThreadErrors(QObject* thread)
{
    (void)thread;
    return Bastra::Errors(QZA_ERROR(ERR_UNKNOWN));
}

void MainController::AbortCreationThread(QThread* thread)
{
    thread->requestInterruption();
}

} // namespace QZA
} // namespace Vantrelle
