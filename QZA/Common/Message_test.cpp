/*
 * Checks the text that values of different types turn into, the prefix built from a source place,
 * the time format, chains of pieces and the data stream form of an error list. The tests make no
 * logger, so the logging calls write nothing and only their returned values are compared.
 */
#include "QZA/Common/Message.h"

#include <cmath>

#include <QBuffer>

#include <gtest/gtest.h>

#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

TEST(QZAMessage, TextsOfValues)
{
    Bastra::Errors one;
    // The list is filled by a real throw and copied out of the handler, because the caught
    // reference ends with the catch block.
    try {
        QZA_THROW(ERR_FILE_SAVE, "/x/y.xml");
    } catch (const Bastra::Errors& errors) {
        one = errors;
    }
    struct Row
    {
        Message message;
        QString text;
    };
    // The "\xe9" row holds a single Latin-1 byte and would fail if the text were read as UTF-8.
    // The large unsigned rows sit at the top of their ranges, so a detour through a signed or
    // narrower type would show as a different number.
    const Row rows[] = {
        {Message("abc"), QStringLiteral("abc")},
        {Message(static_cast<const char*>(nullptr)), QString()},
        {Message("caf\xe9"), QStringLiteral("caf\u00e9")},
        {Message(QStringLiteral("\u00fc")), QStringLiteral("\u00fc")},
        {Message(-42), QStringLiteral("-42")},
        {Message(static_cast<unsigned short>(65535)), QStringLiteral("65535")},
        {Message(4294967295u), QStringLiteral("4294967295")},
        {Message(18446744073709551615ull), QStringLiteral("18446744073709551615")},
        {Message(0.1), QStringLiteral("0.1")},
        {Message(1.0 / 3), QStringLiteral("0.333333")},
        {Message(1e20), QStringLiteral("1e+20")},
        {Message(QVector<double>{1, 2.5}), QStringLiteral(" 1, 2.5,")},
        {Message(QVector<double>{}), QString()},
        {Message(Bastra::Errors()), QString()},
        {Message(one), QString::fromStdWString(one.Print(true))},
        {Message(ROT_ANGLE_90_CW), QStringLiteral("ROT_ANGLE_90_CW")},
        {Message(ROT_ANGLE_90_CCW), QStringLiteral("ROT_ANGLE_90_CCW")},
        {Message(ROT_ANGLE_180), QStringLiteral("ROT_ANGLE_180")},
        {Message(ROT_ANGLE_COUNT), QStringLiteral("ROT_ANGLE_COUNT")},
        {Message(static_cast<RotationAngleEnum>(7)),
         QStringLiteral("Not defined RotatePagesDialog::RotationAngleEnum value")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text.toStdString(), row.message.GetMessage().toStdString());
    // The row for this list compares Print(true) with itself and would pass even if both were
    // empty; this check makes sure that the print names the error.
    EXPECT_NE(std::string::npos, QString::fromStdWString(one.Print(true)).toStdString().find("QZA::ERR_FILE_SAVE"));
}

TEST(QZAMessage, PlacePrefix)
{
    struct Row
    {
        const char* file;
        int line;
        const char* function;
        const char* prefix;
    };
    // A plain function keeps its return type ("int main"), while the second row loses its
    // outermost scope. Null file and function names count as empty, and the line number is printed
    // as given, even -2.
    const Row rows[] = {
        {"../../QZA/Relaydock/main.cpp", 97, "int main(int, char **)", "main.cpp 97 int main:"},
        {"a/b.cpp", 3, "Vantrelle::QZA::MainController::MainController(QWidget *)",
         "b.cpp 3 QZA::MainController::MainController:"},
        {"b.cpp", 5, "virtual void main(int, char **)::WarningHandler::ProcessWarning(const Bastra::Errors &)",
         "b.cpp 5 WarningHandler::ProcessWarning:"},
        {"b.cpp", 1, "plain", "b.cpp 1 plain:"},
        {"b.cpp", 1, "A::f", "b.cpp 1 A::f:"},
        {nullptr, -2, nullptr, " -2 :"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.prefix, DebugLogger::GetMessagePrefix(row.file, row.line, row.function).toStdString());
        // Without a logger nothing is written, and the prefix is the same.
        EXPECT_EQ(row.prefix, DebugLogger::GetLoggingMessagePrefix(row.file, row.line, row.function).toStdString());
    }
}

TEST(QZAMessage, TimeAndChains)
{
    // Fields are padded with zeros to a fixed width: 3 seconds give "03" and 7 milliseconds "007".
    EXPECT_EQ("09:05:03:007", DebugLogger::FormatTime(QTime(9, 5, 3, 7)).toStdString());
    EXPECT_EQ("23:59:59:999", DebugLogger::FormatTime(QTime(23, 59, 59, 999)).toStdString());

    // A chain returns its last piece; with no logger nothing is written.
    const Message last = Message("a") << Message("b") << Message(3);
    EXPECT_EQ("3", last.GetMessage().toStdString());
    const Message logged = QZA_LOG << "x" << 2.5;
    EXPECT_EQ("2.5", logged.GetMessage().toStdString());
}

TEST(QZAMessage, ErrorsInADataStream)
{
    Bastra::Errors errors;
    try {
        QZA_THROW(ERR_WRONG_PARAM, 7);
    } catch (const Bastra::Errors& caught) {
        errors = caught;
    }
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << errors;
    }
    // Reading a plain QString shows that the list is stored as an ordinary string, with no framing
    // of its own before it.
    QDataStream in(bytes);
    QString text;
    in >> text;
    EXPECT_EQ(QString::fromStdWString(errors.Print(true)), text);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
