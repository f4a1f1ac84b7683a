// One piece of a log line. A line is started by
// DebugLogger::GetLoggingMessagePrefix; each piece is then appended with
// operator<<, which writes a blank and the piece's text:
//
//     QZA_LOG << "Saved" << path;
#pragma once

#include <QDataStream>
#include <QString>
#include <QVector>

#include "Bastra/Errors.h"
#include "QZA/Common/DebugLogger.h"

namespace Vantrelle {
namespace QZA {

// Page-rotation codes, logged by their names.
enum RotationAngleEnum : int
{
    ROT_ANGLE_90_CW = 0,
    ROT_ANGLE_90_CCW = 1,
    ROT_ANGLE_180 = 2,
    ROT_ANGLE_COUNT = 3,
};

class Message
{
public:
    // Latin-1; a null pointer gives an empty text.
    Message(const char* text);
    Message(const QString& text);
    Message(int value);
    Message(long value);
    Message(unsigned short value);
    Message(unsigned int value);
    Message(unsigned long value);
    Message(unsigned long long value);
    // General format, 6 significant digits.
    Message(double value);
    // The list's one-line print.
    Message(const Bastra::Errors& errors);
    // " v1, v2," and so on; empty for no values.
    Message(const QVector<double>& values);
    Message(RotationAngleEnum angle);

    QString GetMessage() const;

    // Writes a blank and the right-hand text to the current log line and
    // returns the right-hand message, so that a chain writes every piece
    // after the first. Never fails.
    Message operator<<(const Message& message) const;

private:
    QString m_Text;
};

// The list's one-line print, in Qt's own string serialisation.
QDataStream& operator<<(QDataStream& stream, const Bastra::Errors& errors);

} // namespace QZA
} // namespace Vantrelle

// Starts a log line at the calling place; append pieces with <<.
#define QZA_LOG                                                                                                    \
    ::Vantrelle::QZA::Message(                                                                                     \
        ::Vantrelle::QZA::DebugLogger::GetLoggingMessagePrefix(__FILE__, __LINE__, __PRETTY_FUNCTION__))
