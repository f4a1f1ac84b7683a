/*
 * Turns values of different types into log text and passes the pieces of a log line to the
 * process's logger. A constructor formats its value at once, so a Message holds only text and does
 * not depend on the original value afterwards. The stream operator then writes the right-hand text
 * through the existing logger, if there is one.
 */
#include "QZA/Common/Message.h"

#include "QZA/Common/MessagesLogger.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The plain %1 marker formats in the C locale whatever the user's settings, so 2.5 keeps its
// decimal point in the log.
QString Number(double value)
{
    return QStringLiteral("%1").arg(value);
}

} // namespace

Message::Message(const char* text)
    : m_Text(text == nullptr ? QString() : QString::fromLatin1(text))
{
}

Message::Message(const QString& text)
    : m_Text(text)
{
}

Message::Message(int value)
    : m_Text(QString::number(value))
{
}

Message::Message(long value)
    : m_Text(QString::number(value))
{
}

Message::Message(unsigned short value)
    : m_Text(QString::number(value))
{
}

Message::Message(unsigned int value)
    : m_Text(QString::number(value))
{
}

Message::Message(unsigned long value)
    : m_Text(QString::number(value))
{
}

Message::Message(unsigned long long value)
    : m_Text(QString::number(value))
{
}

Message::Message(double value)
    : m_Text(Number(value))
{
}

Message::Message(const Bastra::Errors& errors)
    : m_Text(QString::fromStdWString(errors.Print(true)))
{
}

Message::Message(const QVector<double>& values)
{
    // Every value brings its own blank and comma, so {1, 2.5} becomes " 1, 2.5," with the last
    // comma left in place.
    for (double value : values)
        m_Text += QStringLiteral(" %1,").arg(Number(value));
}

Message::Message(RotationAngleEnum angle)
{
    switch (angle) {
    case ROT_ANGLE_90_CW:
        m_Text = QStringLiteral("ROT_ANGLE_90_CW");
        break;
    case ROT_ANGLE_90_CCW:
        m_Text = QStringLiteral("ROT_ANGLE_90_CCW");
        break;
    case ROT_ANGLE_180:
        m_Text = QStringLiteral("ROT_ANGLE_180");
        break;
    case ROT_ANGLE_COUNT:
        m_Text = QStringLiteral("ROT_ANGLE_COUNT");
        break;
    default:
        m_Text = QStringLiteral("Not defined RotatePagesDialog::RotationAngleEnum value");
        break;
    }
}

QString Message::GetMessage() const
{
    return m_Text;
}

// In a << b << c the first call writes b and returns it, and the second writes c; a itself is not
// written here.
Message Message::operator<<(const Message& message) const
{
    if (MessagesLogger* logger = MessagesLogger::GetExistingInstance())
        logger->Write(QLatin1Char(' ') + message.m_Text);
    return message;
}

QDataStream& operator<<(QDataStream& stream, const Bastra::Errors& errors)
{
    return stream << QString::fromStdWString(errors.Print(true));
}

} // namespace QZA
} // namespace Vantrelle
