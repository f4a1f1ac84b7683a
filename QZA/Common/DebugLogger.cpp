/*
 * Builds the prefix of a log line from a source file, a line number and a function signature, and
 * hands it with the current time to the logger if one exists.
 */
#include "QZA/Common/DebugLogger.h"

#include <QFileInfo>
#include <QStringList>

#include "QZA/Common/MessagesLogger.h"

namespace Vantrelle {
namespace QZA {

QString DebugLogger::GetMessagePrefix(const char* file, int line, const char* function)
{
    const QString filePart = file == nullptr ? QString() : QFileInfo(QString::fromUtf8(file)).fileName();
    QString functionPart;
    if (function != nullptr) {
        const QString separator = QStringLiteral("::");
        const QStringList pieces = QString::fromUtf8(function).split(separator);
        // Fewer than three pieces are kept whole, as qMax stops the start at 0. With four, "void
        // A::B::C::D(int)" leaves "B::C::D(int)", and the cut below makes it "B::C::D".
        functionPart = pieces.mid(qMax(0, pieces.size() - 3)).join(separator);
        const int parenthesis = functionPart.indexOf(QLatin1Char('('));
        if (parenthesis >= 0)
            functionPart.truncate(parenthesis);
    }
    return filePart + QLatin1Char(' ') + QString::number(line) + QLatin1Char(' ') + functionPart + QLatin1Char(':');
}

QString DebugLogger::GetLoggingMessagePrefix(const char* file, int line, const char* function)
{
    const QString prefix = GetMessagePrefix(file, line, function);
    // Without a logger nothing is written, but the caller still gets the prefix.
    if (MessagesLogger* logger = MessagesLogger::GetExistingInstance())
        logger->Write(QLatin1Char('\n') + FormatTime(QTime::currentTime()) + QLatin1Char('\t') + prefix);
    return prefix;
}

QString DebugLogger::FormatTime(const QTime& time)
{
    // 9:05:03 and 7 ms become "09:05:03:007".
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3:%4")
        .arg(time.hour(), 2, 10, zero)
        .arg(time.minute(), 2, 10, zero)
        .arg(time.second(), 2, 10, zero)
        .arg(time.msec(), 3, 10, zero);
}

} // namespace QZA
} // namespace Vantrelle
