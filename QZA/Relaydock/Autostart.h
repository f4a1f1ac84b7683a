// The per-user autostart entry that starts the tray program with the
// desktop session: an XDG desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart).
#pragma once

#include <QString>

namespace Vantrelle {
namespace QZA {

// The entry's file name, which also names the program to the session.
extern const char* const AutostartEntryFileName;

// Where the entry lives for the current user.
QString GetAutostartEntryPath();

// The entry's text for the program at the path: its Exec line quotes the
// path the way desktop entries require. A path that is not absolute or holds
// a control character is ERR_WRONG_PARAM.
QString BuildAutostartEntry(const QString& executablePath);

// Writes the entry for the program, replacing an earlier one only once the
// new one is complete; creates the autostart folder when missing. Failures
// throw ERR_FILE_SAVE with the path.
void InstallAutostartEntry(const QString& executablePath);

// Removes the entry; nothing there is no failure. A failed removal throws
// ERR_FILE_IO with the path.
void RemoveAutostartEntry();

bool IsAutostartEntryInstalled();

} // namespace QZA
} // namespace Vantrelle
