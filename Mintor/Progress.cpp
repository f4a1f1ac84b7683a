// The engine's progress reporter: step texts to the monitor, and an abort
// asked for there ends the work at the next step.
#include "Progress.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

ProgressReporter::ProgressReporter(ProgressMonitor* monitor, long long from, long long to,
                                   ProgressMonitor::Message message)
    : Bastra::ProgressReporter(monitor, from, to),
      m_progressMonitorMintor(GetProgressMonitor() != nullptr ? monitor : nullptr)
{
    // The first step is announced even when an abort is already pending: the
    // next check comes with the next step or position.
    if (m_progressMonitorMintor != nullptr)
        m_progressMonitorMintor->SetMessage(message);
}

void ProgressReporter::SetMessage(const ProgressMonitor::Message message)
{
    if (m_progressMonitorMintor == nullptr)
        return;
    // The record names this line as its source, wherever it stands here.
    if (abortionEnabled && m_progressMonitorMintor->Abort())
        MINTOR_THROW(ERR_ABORTED);
    m_progressMonitorMintor->SetMessage(message);
}

ProgressMonitor* ProgressReporter::GetProgressMonitorMintor() const
{
    return m_progressMonitorMintor;
}

} // namespace Mintor
} // namespace Vantrelle
