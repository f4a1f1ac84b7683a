// The application's monitor of one conversion: the engine reports to it on
// the creation thread, and it turns each report into a Qt signal for the
// progress popup on the GUI thread. Only the thread that opened the
// outermost stage drives the display.
#pragma once

#include <pthread.h>

#include <QMutex>
#include <QObject>
#include <QString>

#include "Mintor/Progress.h"

namespace Vantrelle {
namespace QZA {

class ProgressMonitorMintor : public QObject, public Mintor::ProgressMonitor
{
    Q_OBJECT

public:
    explicit ProgressMonitorMintor(QObject* parent = nullptr);

    // The outermost stage makes the calling thread the owner and shows the
    // popup; the range becomes 0 to the popup's bar width. A stage from
    // another thread while one is open is declined.
    bool Show(long long& min, long long& max) override;
    // Only the owner's outermost stage moves the bar.
    void SetProgress(long long value) override;
    void Hide() override;
    // True after OnProcessAbort.
    bool Abort() override;
    // The step's text, at any depth, from the owner only.
    void SetMessage(Mintor::ProgressMonitor::Message message) override;

    // Clears the abort request and the nesting.
    void Reset();

    // The untranslated text of an engine step; null outside the table.
    static const char* GetMessageSourceText(int message);

public slots:
    void OnProcessAbort();

signals:
    void ProgressShow();
    void ProgressSetProgress(int value);
    void ProgressSetMessage(QString text);
    void ProgressHide();

private:
    bool IsOwner() const;

    // Every signal is emitted with the mutex held: receivers on the calling
    // thread must not call back.
    QMutex m_mutex;
    pthread_t m_ownerThread{};
    bool m_hasOwner = false;
    bool m_aborted = false;
    int m_showCount = 0;
};

} // namespace QZA
} // namespace Vantrelle
