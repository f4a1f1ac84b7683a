/*
 * Keeps one log file behind the process's standard output, so that the logger's own text and
 * anything printed by libraries end up in the same place. Opening the log puts the file onto the
 * standard output descriptor; while that fails, text collects in a buffer, and the next write
 * tries the open again before adding to it. One lock guards the making and deleting of the single
 * instance, and the logger's own mutex guards its handle and buffer. Methods whose names end in
 * Locked expect that mutex to be held already: it is not recursive, so taking it again would
 * deadlock.
 */
#include "QZA/Common/MessagesLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include <QDate>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QTime>

#include "QZA/Common/Paths.h"

namespace Vantrelle {
namespace QZA {
namespace {

const char* const LogFileName = "Relaydock";
const char* const ClosingBannerFileName = "QZAP";
const char* const LogExtension = ".log";
const char* const BannerRule = "========================================";

std::mutex s_InstanceLock;

// The platform's macOS version code as Qt numbers it: 10.x counts from 2
// for 10.0, a newer macOS has 0, and any other system the code for none.
int CurrentMacOSVersionCode()
{
    constexpr int NoMacOSVersion = 0xffff;
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    if (current.type() != QOperatingSystemVersion::MacOS)
        return NoMacOSVersion;
    // The offset of 2 makes 10.0 code 2 and 10.6 code 8, which matches the name table in
    // GetMacOSVersion.
    if (current.majorVersion() == 10 && current.minorVersion() >= 0)
        return current.minorVersion() + 2;
    return 0;
}

// Points standard output at the file open on fd and closes fd. The stream
// object stays valid throughout: unlike a failed freopen, nothing here can
// leave standard output closed.
void RedirectStandardOutput(int fd)
{
    // Text still waiting in the stream belongs to the old target, so it must go out before the
    // descriptor changes; otherwise it would land in the new file.
    std::fflush(stdout);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    // Drops an error mark left by writes to the previous target.
    std::clearerr(stdout);
}

} // namespace

// Atomic because GetExistingInstance reads it without taking s_InstanceLock.
std::atomic<MessagesLogger*> MessagesLogger::s_instance{nullptr};

MessagesLogger::MessagesLogger(QObject* parent)
    : QObject(parent),
      m_Mutex(new QMutex)
{
}

MessagesLogger::~MessagesLogger()
{
    QMutexLocker locker(m_Mutex.get());
    // A log that was not opened gets no closing banner, and its buffered text is dropped with the
    // object.
    if (m_Handle == nullptr)
        return;
    const QString time = QTime::currentTime().toString(Qt::TextDate);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0)
        RedirectStandardOutput(devNull);
    else
        std::fflush(stdout);
    m_Handle = nullptr;

    // Append mode keeps the closing banners of earlier runs; this file is separate from the log.
    FILE* banner = std::fopen(GetClosingBannerFilePath().toUtf8().constData(), "a");
    if (banner == nullptr)
        return;
    const QByteArray text = (QStringLiteral("\n") + QLatin1String(BannerRule) +
                             QStringLiteral(" Logging finished on --- at ") + time)
                                .toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), banner);
    std::fclose(banner);
}

MessagesLogger* MessagesLogger::GetInstance()
{
    // The lock covers both the test and the creation, so two threads calling at once cannot make
    // two loggers.
    std::lock_guard<std::mutex> lock(s_InstanceLock);
    if (s_instance.load() == nullptr)
        s_instance.store(new MessagesLogger(nullptr));
    return s_instance.load();
}

MessagesLogger* MessagesLogger::GetExistingInstance()
{
    return s_instance.load();
}

void MessagesLogger::Destroy()
{
    std::lock_guard<std::mutex> lock(s_InstanceLock);
    // The pointer is emptied before the destructor runs, so later calls of GetExistingInstance get
    // null. A pointer fetched earlier is not protected by this, which is why logging threads must
    // have stopped.
    delete s_instance.exchange(nullptr);
}

QString MessagesLogger::GetLogFilePath()
{
    // The file name is joined on without a separator, so the folder path has to end in one.
    return GetUserDataDirPath(true) + QLatin1String(LogFileName) + QLatin1String(LogExtension);
}

QString MessagesLogger::GetClosingBannerFilePath()
{
    return GetUserDataDirPath(true) + QLatin1String(ClosingBannerFileName) + QLatin1String(LogExtension);
}

void MessagesLogger::Initialization()
{
    QMutexLocker locker(m_Mutex.get());
    InitializationLocked();
}

// The caller must hold the logging mutex. Calling this on an open log starts it anew: the size cap
// is applied again, and a new start banner is written if the file opens.
void MessagesLogger::InitializationLocked()
{
    const QString path = GetLogFilePath();
    {
        QFile existing(path);
        // A log of 9999999 bytes is kept and one of 10000000 is deleted. On a repeated start,
        // standard output still points at the deleted file until the redirect below.
        if (existing.open(QIODevice::ReadOnly) && existing.size() >= SizeCap) {
            existing.close();
            QFile::remove(path);
        }
    }
    // Appended to as "a" would, but a new log is its owner's alone: it
    // names every job's document and where its PDF went.
    const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        RedirectStandardOutput(fd);
        m_Handle = stdout;
        // After a failed open the buffer already holds the start banner, so writing it out takes
        // the place of a new one.
        if (!m_Buffer.isEmpty()) {
            const QByteArray bytes = m_Buffer.toUtf8();
            m_Buffer.clear();
            WriteLocked(bytes);
        } else {
            WriteLocked(StartBanner().toUtf8());
        }
        // The banner is in the log now, directly or through the buffer.
        m_Buffered = true;
    } else if (m_Handle == nullptr && !m_Buffered) {
        // (A reopen that fails leaves a log already open in use, so that
        // nothing written later is lost.)
        m_Buffer += StartBanner();
        m_Buffered = true;
    }
}

QString MessagesLogger::StartBanner() const
{
    // Each line is put after a line break, so the banner begins with one and ends without one;
    // whatever is written next must bring its own.
    const QString lines[] = {
        QLatin1String(BannerRule) + QStringLiteral(" Logging started on ") +
            QDate::currentDate().toString(Qt::TextDate) + QStringLiteral(" at ") +
            QTime::currentTime().toString(Qt::TextDate),
        QStringLiteral("Vantrelle Inc. Quiverleaf Professional 19.0.6"),
        QStringLiteral("OS Version: ") + GetOperatingSystemInfo(),
        QStringLiteral("Byte order: ") + GetByteOrder(),
        QStringLiteral("Word size: %1").arg(int(sizeof(void*) * 8)),
    };
    QString text;
    for (const QString& line : lines)
        text += QLatin1Char('\n') + line;
    return text;
}

void MessagesLogger::WriteLocked(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_Handle);
    // Flushing after each piece hands it to the system at once, so a later crash of the process
    // does not lose it.
    std::fflush(m_Handle);
}

FILE* MessagesLogger::GetMessagesLogger()
{
    QMutexLocker locker(m_Mutex.get());
    if (m_Handle == nullptr)
        InitializationLocked();
    return m_Handle;
}

QMutex* MessagesLogger::GetLoggingMutex()
{
    return m_Mutex.get();
}

// Takes no lock itself; Write calls it with the logging mutex held, and other callers need to hold
// it too.
void MessagesLogger::SendMessagesToBuffer(const QString& text, bool newLine)
{
    // The size is tested before appending, so one long text can carry the buffer past the cap;
    // after that, new text is dropped and the oldest is kept. The cap counts UTF-16 units: 4194304
    // of them take about 8 MiB.
    if (m_Buffer.size() >= BufferCap)
        return;
    if (newLine)
        m_Buffer += QLatin1Char('\n');
    m_Buffer += text;
}

void MessagesLogger::Write(const QString& text)
{
    QMutexLocker locker(m_Mutex.get());
    if (m_Handle == nullptr)
        InitializationLocked();
    // If the open has just succeeded, the buffered text is already in the file, so this piece
    // follows it in order.
    if (m_Handle != nullptr)
        WriteLocked(text.toUtf8());
    else
        SendMessagesToBuffer(text, false);
}

QString MessagesLogger::GetOperatingSystemInfo() const
{
#ifdef Q_OS_MACOS
    return QStringLiteral("Mac OS X ") + GetMacOSVersion();
#else
    return QSysInfo::prettyProductName();
#endif
}

QString MessagesLogger::GetMacOSVersion()
{
    return GetMacOSVersion(CurrentMacOSVersionCode());
}

QString MessagesLogger::GetMacOSVersion(int code)
{
    static const char* const Names[] = {"10.0 Cheetah", "10.1 Puma",         "10.2 Jaguar",
                                        "10.3 Panther", "10.4 Tiger",        "10.5 Leopard",
                                        "10.6 Snow Leopard", "10.7 Lion",    "10.8 Mountain Lion",
                                        "10.9 Mavericks"};
    const int first = 2;
    const int count = int(sizeof(Names) / sizeof(Names[0]));
    // Ten names cover the codes 2 to 11: code 8 picks Names[6], "10.6 Snow Leopard", while 12
    // falls through to "UNKNOWN: 12".
    if (code >= first && code < first + count)
        return QLatin1String(Names[code - first]);
    return QStringLiteral("UNKNOWN: %1").arg(code);
}

QString MessagesLogger::GetByteOrder()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QStringLiteral("LittleEndian")
                                                         : QStringLiteral("BigEndian");
}

} // namespace QZA
} // namespace Vantrelle
