/*
 * Turns progress calls from a working thread into Qt signals, with nested stages counted so that
 * only the outermost one shows, moves and hides the display. Init must come first and resets the
 * state; the first Show then makes its thread the owner, and stage and message reports from other
 * threads are dropped. The mutex guards the owner, the depth and the abort flag once work has
 * started. An abort request is only a flag that the worker has to poll, and Done passes the result
 * processor on to the adapter's thread.
 */
#include "ProgressMonitorAdapter.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {

namespace {

// In unscaled pixels. Show scales it into the upper end of the range, 300 at factor 1.
constexpr double ProgressBarWidth = 300;

// The macro only marks the text for the translation tools and leaves it unchanged; its context
// must match the one Translate looks up.
const char* const WorkingText = QT_TRANSLATE_NOOP("QObject", "Working");
const char* const CancellingText = QT_TRANSLATE_NOOP("QObject", "Cancelling...");

QString Translate(const char* source)
{
    return QCoreApplication::translate("QObject", source);
}

} // namespace

// The included table is expanded inside the switch, where the macro turns each of its step entries
// into a case.
const char* ProgressMonitorAdapter::GetMessageSourceText(int message)
{
    switch (message) {
#define QZA_STEP_TEXT(value, text)                                                                                 \
    case value:                                                                                                    \
        return QT_TRANSLATE_NOOP("QObject", text);
#include "ProgressTexts.inc"
#undef QZA_STEP_TEXT
    default:
        return nullptr;
    }
}

const char* ProgressMonitorAdapter::GetContextSourceText(int context)
{
    switch (context) {
#define QZA_CONTEXT_TEXT(value, text)                                                                              \
    case value:                                                                                                    \
        return QT_TRANSLATE_NOOP("QObject", text);
#include "ProgressTexts.inc"
#undef QZA_CONTEXT_TEXT
    default:
        return nullptr;
    }
}

ProgressMonitorAdapter::ProgressMonitorAdapter(QObject* parent) : QObject(parent)
{
    // A queued call stores its argument in an event, which requires the pointer type to be known
    // to Qt's meta-type system.
    qRegisterMetaType<ProgressMonitor::ResultProcessor*>();
    // Queued, so that the processor runs on the adapter's thread after Done()
    // has returned on the worker.
    connect(
        this, &ProgressMonitorAdapter::DoneRequested, this,
        [](ProgressMonitor::ResultProcessor* processor) {
            if (processor != nullptr)
                processor->ProcessResult();
        },
        Qt::QueuedConnection);
}

// Callers hold the mutex. The flag comes first because a pthread_t has no value that means "no
// thread".
bool ProgressMonitorAdapter::IsOwner() const
{
    return m_hasOwner && pthread_equal(m_ownerThread, pthread_self()) != 0;
}

QString ProgressMonitorAdapter::GetDefMessage() const
{
    const char* source = GetContextSourceText(m_context);
    return Translate(source != nullptr ? source : WorkingText);
}

void ProgressMonitorAdapter::Init(Context context, bool allowAbortion, ResultProcessor* processor)
{
    // Messages are ignored from here until the next outermost Show names an owner, even from the
    // previous owner.
    m_hasOwner = false;
    m_context = context;
    m_resultProcessor = processor;
    m_aborted = false;
    m_showCount = 0;
    emit InitRequested(GetDefMessage(), allowAbortion);
}

void ProgressMonitorAdapter::Done()
{
    QMutexLocker lock(&m_mutex);
    emit DoneRequested(m_resultProcessor);
}

bool ProgressMonitorAdapter::Show(long long& min, long long& max)
{
    QMutexLocker lock(&m_mutex);
    // The depth is left alone, which matches the Hide of that thread being ignored later.
    if (m_showCount > 0 && !IsOwner()) {
        min = 0;
        max = 1;
        return true;
    }
    if (m_showCount == 0) {
        m_ownerThread = pthread_self();
        m_hasOwner = true;
    }
    if (m_showCount++ == 0)
        emit ShowRequested();
    min = 0;
    max = GetUIScaledSize(ProgressBarWidth);
    return true;
}

void ProgressMonitorAdapter::SetProgress(long long value)
{
    QMutexLocker lock(&m_mutex);
    // Inner stages are given the same range from 0, so their values would throw the bar back.
    if (IsOwner() && m_showCount == 1)
        emit SetProgressRequested(static_cast<int>(value));
}

void ProgressMonitorAdapter::Hide()
{
    QMutexLocker lock(&m_mutex);
    // A hide without an open stage would leave the depth negative, and the
    // next show would then show nothing.
    if (!IsOwner() || m_showCount == 0)
        return;
    // Going from 2 to 1 is silent; only 1 to 0 hides. The owner is kept.
    if (m_showCount-- == 1)
        emit HideRequested();
}

bool ProgressMonitorAdapter::Abort()
{
    QMutexLocker lock(&m_mutex);
    return m_aborted;
}

void ProgressMonitorAdapter::SetMessage(Message message)
{
    QMutexLocker lock(&m_mutex);
    if (!IsOwner())
        return;
    QString text;
    if (message == MessageContextDefault || message == MessageContextDefaultAlso) {
        // GetDefMessage takes no lock itself; the mutex is already held here and is not recursive.
        text = GetDefMessage();
    } else {
        const char* source = GetMessageSourceText(message);
        text = Translate(source != nullptr ? source : WorkingText);
    }
    emit SetMessageRequested(text);
}

// Needs neither an owner nor an open stage. The flag stays set until the next Init, while a later
// message from the owner replaces this text.
void ProgressMonitorAdapter::OnProcessAbort()
{
    QMutexLocker lock(&m_mutex);
    m_aborted = true;
    emit SetMessageRequested(Translate(CancellingText));
}

} // namespace QZA
} // namespace Vantrelle
