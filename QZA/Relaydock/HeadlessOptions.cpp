/*
 * Lays the settings for unattended work over a fresh option set and stores it at the set's default
 * path. The parameter and the existing file are checked before a folder is made, so a refused path
 * or an existing file leaves the disk as it was.
 */
#include "QZA/Relaydock/HeadlessOptions.h"

#include <QDir>
#include <QFileInfo>

#include "QZA/Common/Paths.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"

namespace Vantrelle {
namespace QZA {

bool WriteHeadlessCreationOptions(const QString& outputDirPath)
{
    // A relative path would depend on the directory the program was started from, so it is refused
    // like an empty one.
    if (outputDirPath.isEmpty() || !QDir::isAbsolutePath(outputDirPath))
        QZA_THROW(ERR_WRONG_PARAM, outputDirPath.toStdWString());
    PDFCreationOptions options;
    const QString path = options.GetDefaultFilePath();
    const QFileInfo existing(path);
    // exists() follows links and is false for a dangling one; isSymLink() makes such a link count
    // as the user's file too.
    if (existing.exists() || existing.isSymLink())
        return false;
    if (!QDir().mkpath(outputDirPath))
        QZA_THROW(ERR_FILE_CREATE, outputDirPath.toStdWString());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        QZA_THROW(ERR_FILE_CREATE, QFileInfo(path).absolutePath().toStdWString());

    options.Init();
    options.SetPromptDestination(false);
    options.SetDefaultFileName(PDFCreationOptions::OutputDirWithDefaultName);
    options.SetOutputDirPath(QDir::cleanPath(outputDirPath));
    options.SetReplaceExistingAction(PDFCreationOptions::AlterFileName);
    options.SetOpenResultAction(PDFCreationOptions::OpenNothing);
    // The option set logs and swallows its own failures; whether the file
    // is there tells.
    options.SaveDefault();
    if (!QFileInfo(path).isFile())
        QZA_THROW(ERR_FILE_SAVE, path.toStdWString());
    return true;
}

} // namespace QZA
} // namespace Vantrelle
