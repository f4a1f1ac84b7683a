// The controller's side of the per-job procedure and of its creation
// threads: each job the consumer hands over goes through the procedure,
// which starts one creation thread as the controller's child.
#include <QThread>

#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/PDFCreationThread.h"
#include "QZA/Relaydock/MainController.h"
#include "QZA/Relaydock/PDFCreationProcedure.h"

namespace Vantrelle {
namespace QZA {

void MainController::CreatePDFProcedure(PrintingJob job)
{
    PDFCreationProcedure procedure(
        this, [this](PDFCreationThread* thread) { AddCreationThread(thread); }, m_progressManager);
    procedure.Run(job);
}

PrintingJob MainController::CreationThreadJob(QObject* thread)
{
    if (auto* creation = qobject_cast<PDFCreationThread*>(thread))
        return creation->GetJob();
    return PrintingJob();
}

Bastra::Errors MainController::CreationThreadErrors(QObject* thread)
{
    if (auto* creation = qobject_cast<PDFCreationThread*>(thread))
        return creation->GetErrors();
    return Bastra::Errors(QZA_ERROR(ERR_UNKNOWN));
}

void MainController::AbortCreationThread(QThread* thread)
{
    if (auto* creation = qobject_cast<PDFCreationThread*>(thread))
        creation->Abort();
    else
        thread->requestInterruption();
}

} // namespace QZA
} // namespace Vantrelle
