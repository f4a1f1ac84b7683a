/*
 * Passes the engine's progress reports on as Qt signals, with one mutex around the state shared by
 * the working thread and the thread that cancels. The first Show makes its thread the owner;
 * reports from other threads change nothing, and nested stages only change the depth. Cancelling
 * sets a flag that the worker reads through Abort, and Reset clears it for another run.
 */
#include "ProgressMonitorMintor.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {

namespace {

// The width in unscaled pixels of the popup's progress bar, which is the
// monitor's range.
constexpr double ProgressBarWidth = 300;

} // namespace

ProgressMonitorMintor::ProgressMonitorMintor(QObject* parent) : QObject(parent) {}

const char* ProgressMonitorMintor::GetMessageSourceText(int message)
{
    switch (message) {
#define QZA_MINTOR_STEP_TEXT(value, text)                                                                          \
    case value:                                                                                                    \
        return QT_TRANSLATE_NOOP("QObject", text);
#include "ProgressTexts.inc"
#undef QZA_MINTOR_STEP_TEXT
    default:
        return nullptr;
    }
}

// Callers hold the mutex. Without the flag, the zeroed thread handle would be compared before a
// Show has set it.
bool ProgressMonitorMintor::IsOwner() const
{
    return m_hasOwner && pthread_equal(m_ownerThread, pthread_self()) != 0;
}

bool ProgressMonitorMintor::Show(long long& min, long long& max)
{
    QMutexLocker lock(&m_mutex);
    // Declined before anything is written: the caller's range and the depth stay as they were.
    if (m_showCount > 0 && !IsOwner())
        return false;
    if (m_showCount == 0) {
        m_ownerThread = pthread_self();
        m_hasOwner = true;
    }
    if (m_showCount++ == 0)
        emit ProgressShow();
    min = 0;
    max = GetUIScaledSize(ProgressBarWidth);
    return true;
}

void ProgressMonitorMintor::SetProgress(long long value)
{
    QMutexLocker lock(&m_mutex);
    // An inner stage gets the same range from 0, so its values would throw the bar back.
    if (IsOwner() && m_showCount == 1)
        emit ProgressSetProgress(static_cast<int>(value));
}

void ProgressMonitorMintor::Hide()
{
    QMutexLocker lock(&m_mutex);
    // A hide without an open stage would leave the depth negative.
    if (!IsOwner() || m_showCount == 0)
        return;
    if (m_showCount-- == 1)
        emit ProgressHide();
}

bool ProgressMonitorMintor::Abort()
{
    QMutexLocker lock(&m_mutex);
    return m_aborted;
}

void ProgressMonitorMintor::SetMessage(Mintor::ProgressMonitor::Message message)
{
    QMutexLocker lock(&m_mutex);
    if (!IsOwner())
        return;
    const char* source = GetMessageSourceText(message);
    // A step outside the table clears the text on show instead of leaving the previous step's.
    emit ProgressSetMessage(source != nullptr ? QCoreApplication::translate("QObject", source) : QString());
}

// The owner needs no clearing: at depth 0 the next Show replaces it.
void ProgressMonitorMintor::Reset()
{
    QMutexLocker lock(&m_mutex);
    m_aborted = false;
    m_showCount = 0;
}

// Emits nothing; the work goes on until its thread asks Abort.
void ProgressMonitorMintor::OnProcessAbort()
{
    QMutexLocker lock(&m_mutex);
    m_aborted = true;
}

} // namespace QZA
} // namespace Vantrelle
