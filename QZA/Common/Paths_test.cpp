/*
 * Checks the folder rules, the creation of the per-user folder, the life of the temporary-folder
 * handle and the remembered open/save folder. The rules are tested as pure functions with made-up
 * paths, the rest against a temporary home folder, so the expected paths are built from m_Home.
 * The handle is process-wide, which is why the fixture drops it after each test.
 */
#include "QZA/Common/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

class QZAPaths : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Testing::EnsureApplication(); }
    // Drops a handle that a test left behind; otherwise the next InitFileSystem in this process
    // would throw ERR_INCONSISTENCY. It runs before m_Home is destroyed, and the temporary folder
    // lies under that home. The remembered open/save folder is not reset here.
    void TearDown() override { UnInitFileSystem(); }
    Testing::TempHome m_Home;
};

TEST_F(QZAPaths, FolderRulesOfTheExecutableFolder)
{
    struct Row
    {
        const char* appDir;
        const char* dataDir;
        const char* mainAppDir;
    };
    // The second row shows that a trailing separator changes neither result. In "/bin" the only
    // slash is at index 0, so the parent is empty and the data folder starts at the root.
    const Row rows[] = {
        {"/usr/bin", "/usr/share/vantrelle", "/usr/bin"},
        {"/usr/bin/", "/usr/share/vantrelle", "/usr/bin"},
        {"/opt/app/build/test/bin", "/opt/app/build/test/share/vantrelle", "/opt/app/build/test/bin"},
        {"/bin", "/share/vantrelle", "/bin"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QString::fromUtf8(row.dataDir), DataDirPathFor(QString::fromUtf8(row.appDir))) << row.appDir;
        EXPECT_EQ(QString::fromUtf8(row.mainAppDir), MainAppDirPathFor(QString::fromUtf8(row.appDir))) << row.appDir;
    }
}

TEST_F(QZAPaths, SeparatorFlagGivesExactlyOneSeparator)
{
    // The three getters share one signature, so a single loop over function pointers covers them.
    // The data and executable folders need the application object that SetUpTestSuite makes sure
    // of.
    for (auto function : {&GetUserDataDirPath, &GetDataDirPath, &GetMainAppDirPath}) {
        const QString bare = function(false);
        const QString withSeparator = function(true);
        EXPECT_FALSE(bare.endsWith(QLatin1Char('/'))) << bare.toStdString();
        EXPECT_EQ(bare + QLatin1Char('/'), withSeparator);
        EXPECT_FALSE(withSeparator.endsWith(QStringLiteral("//")));
    }
    EXPECT_EQ(QCoreApplication::applicationDirPath(), GetMainAppDirPath(false));
}

TEST_F(QZAPaths, UserDataFolderUnderXdgDataHome)
{
    // On a fresh account only the last level would be made, so nothing is.
    EXPECT_EQ(m_Home.UserDataDirPath(), GetUserDataDirPath(false));
    // The getter uses mkdir, which cannot make "19.0" while its parents are missing, yet it still
    // returns the path.
    EXPECT_FALSE(QFileInfo::exists(m_Home.UserDataDirPath()));

    // Once the parent exists, the last level is made on demand.
    ASSERT_TRUE(QDir().mkpath(m_Home.Path() + QStringLiteral("/.local/share/Vantrelle Inc/QZAP")));
    // Called for its side effect: with "QZAP" in place, only "19.0" is left to make.
    GetUserDataDirPath(true);
    EXPECT_TRUE(QFileInfo(m_Home.UserDataDirPath()).isDir());

    // An absolute XDG_DATA_HOME is used; a relative one is ignored.
    const QString xdg = m_Home.Path() + QStringLiteral("/data");
    qputenv("XDG_DATA_HOME", xdg.toLocal8Bit());
    EXPECT_EQ(xdg + QStringLiteral("/Vantrelle Inc/QZAP/19.0"), GetUserDataDirPath(false));
    // A relative value would depend on the current folder, so the path falls back to .local/share
    // in the home folder.
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(m_Home.UserDataDirPath(), GetUserDataDirPath(false));
}

TEST_F(QZAPaths, InitFileSystemMakesFoldersOnce)
{
    // Both temporary-path getters need the handle, so they fail before InitFileSystem and, as
    // checked at the end, again after UnInitFileSystem.
    EXPECT_TRUE(Bastra::ExpectErrors([] { GetTempDirPath(); }).Has(GetErrorCodeString(ERR_NOT_INITIALIZED)));
    EXPECT_TRUE(Bastra::ExpectErrors([] { GetTempFilePath(QStringLiteral("a"), QStringLiteral("pdf")); })
                    .Has(GetErrorCodeString(ERR_NOT_INITIALIZED)));
    UnInitFileSystem(); // without a handle: nothing happens

    InitFileSystem();
    EXPECT_TRUE(QFileInfo(m_Home.UserDataDirPath()).isDir());
    const QString tempDir = GetTempDirPath();
    EXPECT_TRUE(tempDir.startsWith(m_Home.Path() + QStringLiteral("/tmp/Vantrelle Inc (")));
    // Unlike the per-user folder without its flag, the temporary folder comes with its trailing
    // separator, so a file name can be appended directly.
    EXPECT_TRUE(tempDir.endsWith(QStringLiteral("/QZAP/19.0/")));
    EXPECT_TRUE(QFileInfo(tempDir).isDir());

    // A second call fails and keeps the first handle.
    EXPECT_TRUE(Bastra::ExpectErrors([] { InitFileSystem(); }).Has(GetErrorCodeString(ERR_INCONSISTENCY)));
    // The error is raised before the handle is replaced, so the folder is still the same one.
    EXPECT_EQ(tempDir, GetTempDirPath());

    // The same name asked for twice must give two paths, and an extension given with or without
    // its dot must end in exactly one.
    const QString first = GetTempFilePath(QStringLiteral("job"), QStringLiteral("pdf"));
    const QString second = GetTempFilePath(QStringLiteral("job"), QStringLiteral(".pdf"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(tempDir));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(second.endsWith(QStringLiteral(".pdf")));
    EXPECT_FALSE(second.endsWith(QStringLiteral("..pdf")));

    // Deleting the handle removes this process's temporary files.
    QFile file(first);
    // Writing the file makes sure there is something for the handle to delete.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UnInitFileSystem();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(Bastra::ExpectErrors([] { GetTempDirPath(); }).Has(GetErrorCodeString(ERR_NOT_INITIALIZED)));
}

TEST_F(QZAPaths, RememberedOpenSaveFolder)
{
    const QString documents = GetUserDocumentsDirPath();
    EXPECT_FALSE(documents.isEmpty());
    const QString folder = m_Home.Path() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/result.pdf");
    // The file has to exist, because SetLastOpenSaveDirPath ignores paths that do not. The
    // temporary QFile closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);

    SetLastOpenSaveDirPath(m_Home.Path() + QStringLiteral("/missing/x.pdf")); // changes nothing
    SetLastOpenSaveDirPath(file); // a file: its folder is remembered
    EXPECT_EQ(folder, GetLastOpenSaveDirPath());

    // Deleted later: the documents folder, until the folder is back.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Existence is tested at each read while the stored text stays, so making the folder again is
    // enough to bring it back without another Set call.
    EXPECT_EQ(documents, GetLastOpenSaveDirPath());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(folder, GetLastOpenSaveDirPath());

    SetLastOpenSaveDirPath(m_Home.Path()); // a folder is remembered itself
    EXPECT_EQ(m_Home.Path(), GetLastOpenSaveDirPath());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
