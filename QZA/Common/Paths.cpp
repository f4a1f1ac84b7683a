/*
 * Works out the application's folders from the environment, the executable's folder and a
 * temporary-folder handle. Paths are computed afresh on each call; only the handle and the
 * remembered open/save folder are kept between calls. Those two are process-wide and guarded by
 * l_Lock, which is not recursive, so code that holds it must not call a function here that takes
 * it. The temporary paths exist only between InitFileSystem and UnInitFileSystem, while the other
 * getters work without that pair.
 */
#include "QZA/Common/Paths.h"

#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "Bastra/Files.h"
#include "Bastra/TempDir.h"
#include "QZA/Common/WebLinks.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The maker, the edition and the version form the tail of the per-user path, "Vantrelle
// Inc/QZAP/19.0". Changing one of them points the program at a different folder, and nothing here
// moves the files of the old one.
const char* const MakerFolder = "Vantrelle Inc";
const char* const EditionCode = "QZAP";
const int VersionMajor = 19;
const int VersionMinor = 0;
const char* const DataFolder = "/share/vantrelle";

std::mutex l_Lock;
// Null means not initialised, which is what the temporary-path getters test before use.
std::unique_ptr<Bastra::TempDirHandle> l_TempDirHandle;
// May name a folder that has been deleted since, so it is checked when read and not only when set.
QString l_LastOpenSaveDirPath;

std::wstring ToWide(const QString& text)
{
    return text.toStdWString();
}

QString FromWide(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

QString WithSeparator(const QString& path, bool withSeparator)
{
    return withSeparator ? path + QLatin1Char('/') : path;
}

// The folder without its trailing separators ("/" stays "/").
QString WithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// The XDG data home: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share. The per-user data folder lives there, where this
// platform's desktops keep each program's data and the user looks for it,
// rather than in a hidden folder of its own in the home folder.
QString DataHomePath()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return WithoutTrailingSeparator(xdg);
    return WithoutTrailingSeparator(QDir::homePath()) + QStringLiteral("/.local/share");
}

QString ApplicationDirPath()
{
    // The empty text travels through the two folder rules and makes GetDataDirPath and
    // GetMainAppDirPath throw.
    if (QCoreApplication::instance() == nullptr)
        return QString();
    return QCoreApplication::applicationDirPath();
}

} // namespace

QString DataDirPathFor(const QString& applicationDirPath)
{
    if (applicationDirPath.isEmpty())
        return QString();
    const QString dir = WithoutTrailingSeparator(applicationDirPath);
    // The trailing separator has to be gone by now: "/usr/bin" cuts at 4 and gives
    // "/usr/share/vantrelle", whereas "/usr/bin/" would cut at 8 and put share inside bin.
    const int cut = dir.lastIndexOf(QLatin1Char('/'));
    // bin/ sits beside share/; a folder at the root counts as being in "/".
    const QString parent = cut <= 0 ? QString() : dir.left(cut);
    return parent + QLatin1String(DataFolder);
}

QString MainAppDirPathFor(const QString& applicationDirPath)
{
    if (applicationDirPath.isEmpty())
        return QString();
    return WithoutTrailingSeparator(applicationDirPath);
}

void InitFileSystem()
{
    std::lock_guard<std::mutex> lock(l_Lock);
    // Tested before anything is replaced, so a failing second call leaves the first handle
    // working.
    if (l_TempDirHandle)
        QZA_THROW(ERR_INCONSISTENCY, "the file system is initialised already");
    l_TempDirHandle.reset(Bastra::TempDirHandle::Create(std::wstring(), ToWide(EditionCode), VersionMajor,
                                                        VersionMinor));
    // GetUserDataDirPath takes no lock, so it can be called while l_Lock is held.
    Bastra::DirCreate(ToWide(QDir::toNativeSeparators(GetUserDataDirPath(true))));
}

void UnInitFileSystem()
{
    std::lock_guard<std::mutex> lock(l_Lock);
    // Resetting a null handle does nothing, so this may be called twice or without InitFileSystem.
    l_TempDirHandle.reset();
}

QString GetUserDataDirPath(bool withSeparator)
{
    const QString path = QDir::toNativeSeparators(DataHomePath() + QLatin1Char('/') + QLatin1String(MakerFolder) +
                                                  QLatin1Char('/') + QLatin1String(EditionCode) + QLatin1Char('/') +
                                                  QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor));
    // Only the last level: the whole chain is made by InitFileSystem.
    QDir dir(path);
    // mkdir makes one level and fails when the parent is missing; the path is returned all the
    // same.
    if (!dir.exists())
        dir.mkdir(path);
    return WithSeparator(path, withSeparator);
}

QString GetDataDirPath(bool withSeparator)
{
    const QString path = DataDirPathFor(ApplicationDirPath());
    if (path.isEmpty())
        QZA_THROW(ERR_NOT_INITIALIZED, "no application object");
    return WithSeparator(path, withSeparator);
}

QString GetMainAppDirPath(bool withSeparator)
{
    const QString path = MainAppDirPathFor(ApplicationDirPath());
    if (path.isEmpty())
        QZA_THROW(ERR_NOT_INITIALIZED, "no application object");
    return WithSeparator(path, withSeparator);
}

QString GetTempDirPath()
{
    std::lock_guard<std::mutex> lock(l_Lock);
    if (!l_TempDirHandle)
        QZA_THROW(ERR_NOT_INITIALIZED, "the file system is not initialised");
    return FromWide(l_TempDirHandle->GetDirPath());
}

QString GetTempFilePath(const QString& name, const QString& extension)
{
    // Held until the path is built, so another thread cannot delete the handle between the test
    // and its use.
    std::lock_guard<std::mutex> lock(l_Lock);
    if (!l_TempDirHandle)
        QZA_THROW(ERR_NOT_INITIALIZED, "the file system is not initialised");
    return FromWide(l_TempDirHandle->GetFilePath(ToWide(name), ToWide(extension)));
}

QString GetUserDocumentsDirPath()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (locations.isEmpty() || locations.first().isEmpty())
        return QDir::homePath();
    return locations.first();
}

QString GetLastOpenSaveDirPath()
{
    {
        // The lock covers only the remembered value and is released before the fallback. A
        // vanished folder is not forgotten: it counts again once it is back.
        std::lock_guard<std::mutex> lock(l_Lock);
        if (!l_LastOpenSaveDirPath.isEmpty() && QFileInfo::exists(l_LastOpenSaveDirPath))
            return l_LastOpenSaveDirPath;
    }
    return GetUserDocumentsDirPath();
}

void SetLastOpenSaveDirPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return;
    // For a file "/a/b.pdf" this keeps "/a".
    const QString folder = info.isDir() ? path : info.path();
    std::lock_guard<std::mutex> lock(l_Lock);
    l_LastOpenSaveDirPath = folder;
}

bool ShellOpenFile(const QString& path)
{
    // fromLocalFile keeps characters such as '#' as part of the file name instead of reading them
    // as URL syntax.
    return OpenURL(QUrl::fromLocalFile(path));
}

} // namespace QZA
} // namespace Vantrelle
