/*
 * Wraps Qt's static file dialogs so that they share a starting folder and the choice between
 * native and Qt dialogs. Each function finds its starting folder, builds the filter text if it
 * takes filters, and runs the dialog modally. A choice is converted to native separators and its
 * folder stored through Paths, while a cancelled dialog leaves the stored folder alone. The only
 * state kept here is the query for the native option.
 */
#include "QZA/Common/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "QZA/Common/Paths.h"

namespace Vantrelle {
namespace QZA {
namespace {

std::function<bool()> l_UseNativeFileDialogs;

bool UseNativeFileDialogs()
{
    // Calling an empty std::function would throw, so the default is returned instead.
    return l_UseNativeFileDialogs ? l_UseNativeFileDialogs() : true;
}

QFileDialog::Options CommonOptions()
{
    return UseNativeFileDialogs() ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontUseNativeDialog);
}

// The chosen path in native separators, its folder remembered for the next
// dialog.
QString Chosen(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // For a file "/x/a.pdf" this stores "/x".
    SetLastOpenSaveDirPath(QDir::toNativeSeparators(QFileInfo(native).path()));
    return native;
}

} // namespace

void SetUseNativeFileDialogsQuery(std::function<bool()> query)
{
    l_UseNativeFileDialogs = std::move(query);
}

QString ShowSaveAsDialog(QWidget* parent, const QString& fileName, const Filters& filters, const bool allFiles,
                         const bool noOverwritePrompt)
{
    const QString start = QDir(GetLastOpenSaveDirPath()).filePath(fileName);
    // An unknown filter throws here, before a dialog opens.
    const QString filter = GetFilterStr(filters, allFiles, false);
    QFileDialog::Options options = CommonOptions();
    if (noOverwritePrompt)
        options |= QFileDialog::DontConfirmOverwrite;
    const QString path = QFileDialog::getSaveFileName(parent, QString(), start, filter, nullptr, options);
    // An empty path means the user cancelled; going on to Chosen would overwrite the remembered
    // folder.
    if (path.isEmpty())
        return QString();
    return Chosen(path);
}

QString ShowOpenFileDialog(QWidget* parent, const Filters& filters, const bool allFiles)
{
    const QString start = GetLastOpenSaveDirPath();
    const QString filter = GetFilterStr(filters, allFiles, true);
    const QString path = QFileDialog::getOpenFileName(parent, QString(), start, filter, nullptr, CommonOptions());
    if (path.isEmpty())
        return QString();
    return Chosen(path);
}

QList<QString> ShowOpenFilesDialog(QWidget* parent, const Filters& filters, const bool allFiles)
{
    const QString start = GetLastOpenSaveDirPath();
    const QString filter = GetFilterStr(filters, allFiles, true);
    QList<QString> paths = QFileDialog::getOpenFileNames(parent, QString(), start, filter, nullptr, CommonOptions());
    // The isEmpty test has to come first, as first() needs a non-empty list.
    if (paths.isEmpty() || paths.first().isEmpty())
        return paths;
    for (QString& path : paths)
        path = QDir::toNativeSeparators(path);
    // Only the first file decides the remembered folder.
    SetLastOpenSaveDirPath(QDir::toNativeSeparators(QFileInfo(paths.first()).path()));
    return paths;
}

QString ShowOpenDirDialog(QWidget* parent, QString dir)
{
    if (dir.isNull())
        dir = GetLastOpenSaveDirPath();
    // A native folder chooser gets no option at all.
    const bool native = UseNativeFileDialogs();
    const QFileDialog::Options options = native ? QFileDialog::Options()
                                                : QFileDialog::Options(QFileDialog::DontUseNativeDialog |
                                                                       QFileDialog::ShowDirsOnly);
    const QString path = QFileDialog::getExistingDirectory(parent, QString(), dir, options);
    if (path.isEmpty())
        return QString();
    const QString chosen = QDir::toNativeSeparators(path);
    // The chosen folder itself is stored, not its parent, which is why Chosen does not fit here.
    SetLastOpenSaveDirPath(chosen);
    return chosen;
}

} // namespace QZA
} // namespace Vantrelle
