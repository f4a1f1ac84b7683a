// The application's single log writer. It owns the per-user log file
// "Relaydock.log" and points the process's standard output at it, so that
// every trace line of every library lands in the log beside the
// application's own lines. Until the log can be opened (on a fresh account
// the user data folder is made later in start-up) everything collects in a
// memory buffer, written out first once the file opens.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>

#include <QMutex>
#include <QObject>
#include <QString>

namespace Vantrelle {
namespace QZA {

class MessagesLogger : public QObject
{
    Q_OBJECT

public:
    // A log of this size or more is deleted when logging starts.
    static constexpr qint64 SizeCap = 10000000;
    // Text kept while the log is closed beyond this is dropped, so that a
    // log that never opens cannot take unbounded memory.
    static constexpr int BufferCap = 4 * 1024 * 1024;

    explicit MessagesLogger(QObject* parent = nullptr);
    // Writes the closing banner when the log is open, and points standard
    // output at /dev/null (not closed: libraries may still print).
    ~MessagesLogger() override;

    // The process's logger, made on the first call.
    static MessagesLogger* GetInstance();
    // The logger if one exists; null before GetInstance and after Destroy.
    // Writers use this, so that logging never makes a logger (nor reopens
    // standard output) before start-up or after shut-down.
    static MessagesLogger* GetExistingInstance();
    // Deletes the logger. The last step of shut-down, after every thread
    // that may log has stopped.
    static void Destroy();

    // Opens the log: deletes it first when it reached the size cap, points
    // standard output at it, and writes the buffer, or the start banner when
    // nothing was buffered. While it cannot be opened the banner goes into
    // the buffer, once.
    void Initialization();

    // The log handle (standard output once redirected), retrying the open
    // while it is closed; null while the log cannot be opened.
    FILE* GetMessagesLogger();
    // The logging mutex; made with the logger and kept for its life.
    QMutex* GetLoggingMutex();

    // Appends to the buffer, after a line break when the flag is set.
    void SendMessagesToBuffer(const QString& text, bool newLine);

    // Writes text to the log, or to the buffer while the log is closed,
    // under the logging mutex, retrying the open first. Never fails.
    void Write(const QString& text);

    // The log file and the file that receives the closing banner.
    static QString GetLogFilePath();
    static QString GetClosingBannerFilePath();

    // "OS Version: " line's text: "Mac OS X " and the version's name on
    // macOS; elsewhere the platform's product name, which says more than a
    // macOS version name could.
    QString GetOperatingSystemInfo() const;
    // The name of the running system's macOS version code; other systems
    // have the code 0xffff ("UNKNOWN: 65535").
    static QString GetMacOSVersion();
    // The name of a macOS version code; "UNKNOWN: " and the code for any
    // code without a name.
    static QString GetMacOSVersion(int code);
    static QString GetByteOrder();

private:
    void InitializationLocked();
    void WriteLocked(const QByteArray& bytes);
    QString StartBanner() const;

    bool m_Buffered = false;
    FILE* m_Handle = nullptr;
    std::unique_ptr<QMutex> m_Mutex;
    QString m_Buffer;

    static std::atomic<MessagesLogger*> s_instance;
};

} // namespace QZA
} // namespace Vantrelle
