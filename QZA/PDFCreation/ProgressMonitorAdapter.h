// The application's progress interface turned into Qt signals for a progress
// dialog on the GUI thread. Reused across pieces of work: each Init starts
// afresh.
#pragma once

#include <pthread.h>

#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

#include "QZA/PDFCreation/ProgressMonitor.h"

namespace Vantrelle {
namespace QZA {

class ProgressMonitorAdapter : public QObject, public ProgressMonitor
{
    Q_OBJECT

public:
    explicit ProgressMonitorAdapter(QObject* parent = nullptr);

    // Before the work starts, while no other thread uses the adapter.
    void Init(Context context, bool allowAbortion, ResultProcessor* processor) override;
    // Hands the processor to the adapter's own thread; returns at once.
    void Done() override;
    // A stage from another thread while one is open is accepted with the
    // range 0 to 1, but that thread's reports are then ignored.
    bool Show(long long& min, long long& max) override;
    void SetProgress(long long value) override;
    void Hide() override;
    bool Abort() override;
    void SetMessage(Message message) override;

    // The current context's default text; "Working" outside the contexts.
    QString GetDefMessage() const;

    // The untranslated texts; null outside the tables (and for the messages
    // that stand for the context's default text).
    static const char* GetMessageSourceText(int message);
    static const char* GetContextSourceText(int context);

public slots:
    void OnProcessAbort();

signals:
    void InitRequested(QString defMsg, bool allowAbortion);
    void ShowRequested();
    void SetProgressRequested(int value);
    void HideRequested();
    void SetMessageRequested(QString text);
    void DoneRequested(Vantrelle::QZA::ProgressMonitor::ResultProcessor* processor);

private:
    bool IsOwner() const;

    QMutex m_mutex;
    pthread_t m_ownerThread{};
    bool m_hasOwner = false;
    Context m_context = ContextFirst;
    ResultProcessor* m_resultProcessor = nullptr;
    bool m_aborted = false;
    int m_showCount = 0;
};

} // namespace QZA
} // namespace Vantrelle

Q_DECLARE_METATYPE(Vantrelle::QZA::ProgressMonitor::ResultProcessor*)
