// Starts a log line: the time and the place (source file, line and the last
// pieces of the function's signature). The pieces of the line follow as
// Message values (Message.h).
#pragma once

#include <QString>
#include <QTime>

namespace Vantrelle {
namespace QZA {

class DebugLogger
{
public:
    // "file line A::B::C:": the source file's last component, the line, and
    // the last three "::" pieces of the signature cut before its first "(".
    static QString GetMessagePrefix(const char* file, int line, const char* function);
    // Writes a line break, the time, a tab and the prefix to the log (or its
    // buffer), and returns the prefix. Never fails.
    static QString GetLoggingMessagePrefix(const char* file, int line, const char* function);
    // "hh:mm:ss:zzz", each field padded with "0".
    static QString FormatTime(const QTime& time);
};

} // namespace QZA
} // namespace Vantrelle
