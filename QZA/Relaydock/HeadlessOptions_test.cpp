/*
 * Checks the unattended options at two levels: by calling WriteHeadlessCreationOptions directly,
 * and by running the built program when RELAYDOCK_PATH is defined. Each test works in its own
 * temporary home, writes once, reads the result back through a new option set, then writes again
 * with another folder to show that the first file stands.
 */
#include "QZA/Relaydock/HeadlessOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

// A file that cannot be opened fails the test but still yields an empty array, so the caller goes
// on.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(HeadlessOptions, ResultsGoIntoTheFolderWithoutAPrompt)
{
    Testing::TempHome home;
    const QString documents = home.Path() + QStringLiteral("/Documents");
    ASSERT_TRUE(WriteHeadlessCreationOptions(documents));
    EXPECT_TRUE(QFileInfo(documents).isDir());

    PDFCreationOptions options;
    EXPECT_FALSE(options.LoadDefault());
    EXPECT_FALSE(options.GetPromptDestination());
    EXPECT_EQ(options.GetDefaultFileName(), PDFCreationOptions::OutputDirWithDefaultName);
    EXPECT_EQ(options.GetOutputDirPath(), documents);
    EXPECT_EQ(options.GetReplaceExistingAction(), PDFCreationOptions::AlterFileName);

    // An existing option file is never changed.
    const QString path = options.GetDefaultFilePath();
    const QByteArray before = ReadAll(path);
    // The folder differs from the first call, so a rewrite would show in the bytes. It must not
    // appear either, because the existing file is found before any folder is made.
    EXPECT_FALSE(WriteHeadlessCreationOptions(home.Path() + QStringLiteral("/Elsewhere")));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral("/Elsewhere")));
}

#ifdef RELAYDOCK_PATH
TEST(HeadlessOptions, TheProgramWritesThemOnce)
{
    Testing::TempHome home;
    const QString documents = home.Path() + QStringLiteral("/Documents");
    QProcess program;
    program.start(QStringLiteral(RELAYDOCK_PATH), {QStringLiteral("--write-default-options"), documents});
    // Without a time limit; false here means that the program did not start, and then there is no
    // exit code to look at.
    ASSERT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().contains(documents.toLocal8Bit()));
    PDFCreationOptions options;
    EXPECT_FALSE(options.LoadDefault());
    EXPECT_EQ(options.GetOutputDirPath(), documents);

    program.start(QStringLiteral(RELAYDOCK_PATH), {QStringLiteral("--write-default-options"), home.Path()});
    ASSERT_TRUE(program.waitForFinished(-1));
    // Finding an option file already there counts as success for the program; the folder read back
    // below is still the first one.
    EXPECT_EQ(program.exitCode(), 0);
    options.LoadDefault();
    EXPECT_EQ(options.GetOutputDirPath(), documents);

    // Autostart entry through the program.
    program.start(QStringLiteral(RELAYDOCK_PATH), {QStringLiteral("--install-autostart")});
    ASSERT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitCode(), 0);
    const QString entry = home.Path() + QStringLiteral("/.config/autostart/vantrelle-relaydock.desktop");
    // The path is expected within quotes, which keep a path with spaces together in the desktop
    // entry.
    EXPECT_TRUE(ReadAll(entry).contains("Exec=\"" RELAYDOCK_PATH "\""));
    program.start(QStringLiteral(RELAYDOCK_PATH), {QStringLiteral("--remove-autostart")});
    ASSERT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(entry));
}
#endif

} // namespace
} // namespace QZA
} // namespace Vantrelle
