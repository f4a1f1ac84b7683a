// Where the application's folders are: the per-user data folder (option
// files, the log, the help redirect page), the read-only data folder with the
// resources, the main product's executable folder, the application's
// temporary folder, the user's documents folder and the folder last used in
// an open or save dialog; and opening a file with the desktop's default
// handler.
//
// On this platform the per-user data folder is the XDG one
// ($XDG_DATA_HOME, else ~/.local/share, then "Vantrelle Inc/QZAP/19.0") and
// the data folder is install-relative: share/vantrelle beside bin/.
#pragma once

#include <QString>

namespace Vantrelle {
namespace QZA {

// Creates the temporary-folder handle and the whole per-user data folder.
// A second call without UnInitFileSystem is ERR_INCONSISTENCY.
void InitFileSystem();
// Deletes the temporary-folder handle (and this process's temporary files).
void UnInitFileSystem();

// The per-user data folder. Creates its last level when missing (only that
// level: on a fresh account nothing is made until InitFileSystem). With the
// flag, exactly one separator is appended.
QString GetUserDataDirPath(bool withSeparator);
// The read-only data folder (ERR_NOT_INITIALIZED before the application
// object exists).
QString GetDataDirPath(bool withSeparator);
// The main product's executable folder (ERR_NOT_INITIALIZED as above).
QString GetMainAppDirPath(bool withSeparator);

// The temporary folder and a new unique path in it; ERR_NOT_INITIALIZED
// outside InitFileSystem .. UnInitFileSystem.
QString GetTempDirPath();
QString GetTempFilePath(const QString& name, const QString& extension);

// The platform's first documents location; the home folder when the
// platform reports none.
QString GetUserDocumentsDirPath();

// The remembered folder while it exists, else the documents folder.
QString GetLastOpenSaveDirPath();
// Remembers a folder, or a file's folder; a path that does not exist
// changes nothing.
void SetLastOpenSaveDirPath(const QString& path);

// Opens the file with the desktop's default handler (through the opener of
// WebLinks.h); whether it accepted.
bool ShellOpenFile(const QString& path);

// The folder rules as pure functions of the executable folder, so that they
// can be checked without moving the executable. Both give an empty text for
// an empty executable folder.
QString DataDirPathFor(const QString& applicationDirPath);
QString MainAppDirPathFor(const QString& applicationDirPath);

} // namespace QZA
} // namespace Vantrelle
