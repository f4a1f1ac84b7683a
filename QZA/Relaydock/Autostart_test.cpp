/*
 * Runs the autostart functions against a temporary home folder and checks the entry's place, text,
 * replacement and removal. The quoting and refusal tests only build the text, so they need no home
 * folder.
 */
#include "QZA/Relaydock/Autostart.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Bastra/Errors.h"
#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

// EXPECT is used because the ASSERT macros need a function returning void; if the file does not
// open, the test is marked failed and the text comes back empty.
QString ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

TEST(Autostart, EntryIsWrittenInTheUsersAutostartFolderAndRemoved)
{
    Testing::TempHome home;
    const QString path = GetAutostartEntryPath();
    EXPECT_EQ(path, home.Path() + QStringLiteral("/.config/autostart/vantrelle-relaydock.desktop"));
    EXPECT_FALSE(IsAutostartEntryInstalled());

    InstallAutostartEntry(QStringLiteral("/opt/vantrelle/bin/Relaydock"));
    EXPECT_TRUE(IsAutostartEntryInstalled());
    const QString text = ReadAll(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    // The line breaks on both sides prove that the quoted path is the whole Exec line, with
    // nothing before or after it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/vantrelle/bin/Relaydock\"\n")));

    // A second install replaces the entry, for a moved program.
    InstallAutostartEntry(QStringLiteral("/usr/local/bin/Relaydock"));
    EXPECT_TRUE(ReadAll(path).contains(QStringLiteral("\nExec=\"/usr/local/bin/Relaydock\"\n")));

    RemoveAutostartEntry();
    EXPECT_FALSE(QFileInfo::exists(path));
    // Nothing to remove is no failure.
    EXPECT_NO_THROW(RemoveAutostartEntry());
}

TEST(Autostart, ConfigHomeFromTheEnvironment)
{
    Testing::TempHome home;
    // Set after the temporary home exists, since the value is built from its path.
    qputenv("XDG_CONFIG_HOME", (home.Path() + QStringLiteral("/cfg")).toLocal8Bit());
    EXPECT_EQ(GetAutostartEntryPath(), home.Path() + QStringLiteral("/cfg/autostart/vantrelle-relaydock.desktop"));
    // A relative setting is not a place.
    qputenv("XDG_CONFIG_HOME", "cfg");
    // With "cfg" the result is the same path as with no setting at all.
    EXPECT_EQ(GetAutostartEntryPath(), home.Path() + QStringLiteral("/.config/autostart/vantrelle-relaydock.desktop"));
}

TEST(Autostart, ExecLineQuotesThePath)
{
    // Blanks stay inside the quotes; ", `, $ and \ are escaped, and the
    // backslashes doubled once more for the entry's own escapes.
    const QString text = BuildAutostartEntry(QStringLiteral("/home/a b/$x`y\"z\\w/Relaydock"));
    // The C++ literal doubles each backslash once more: the four written before $ are two in the
    // entry, and the eight before w are four, which stand for the path's single backslash.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/home/a b/\\\\$x\\\\`y\\\\\"z\\\\\\\\w/Relaydock\"\n")))
        << text.toStdString();
}

// The first and last paths fail the absolute path test, the last by being empty; the two in
// between are absolute and fail on their control character.
TEST(Autostart, UnsafePathsAreRefused)
{
    for (const QString& path : {QStringLiteral("Relaydock"), QStringLiteral("/bin/Relay\ndock"),
                                QStringLiteral("/bin/Relay\rdock"), QString()}) {
        try {
            BuildAutostartEntry(path);
            // Reached only when nothing was thrown, and names the path that was wrongly accepted.
            ADD_FAILURE() << path.toStdString();
        } catch (const Bastra::Errors& errors) {
            // The code is checked too, so an error raised for another reason does not pass as a
            // refusal.
            EXPECT_TRUE(errors.Has(GetErrorCodeString(ERR_WRONG_PARAM)));
        }
    }
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
