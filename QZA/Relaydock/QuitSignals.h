// Ending the program from outside: SIGTERM (a session ending, `kill`),
// SIGINT and SIGHUP quit the event loop the way the tray menu's "Exit" does,
// so running conversions are stopped, Ghostscript children ended and the
// temporary folder removed instead of left behind.
#pragma once

#include <memory>

#include <QObject>

class QSocketNotifier;

namespace Vantrelle {
namespace QZA {

class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; one instance at a time, on the GUI thread,
    // after the application object exists.
    explicit QuitSignals(QObject* parent = nullptr);
    // Restores the default handling of the three signals.
    ~QuitSignals() override;

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that asked to quit, 0 while none did.
    int ReceivedSignal() const { return m_Received; }

private:
    void OnSignal();

    int m_Fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_Notifier;
    int m_Received = 0;
};

} // namespace QZA
} // namespace Vantrelle
