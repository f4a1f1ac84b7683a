// The optional configuration file "Config.xml" of the data folder. It
// supplies the two suffixes that complete the maker's purchase and
// volume-purchase links: the first child node of the root element holds
// "URLCompaignBuy" and "URLCompaignVolume" elements whose texts are the
// suffixes (the element names are the file format's and keep its spelling).
#pragma once

#include <QString>

namespace Vantrelle {
namespace QZA {

// Reads the data folder's configuration file into the two suffixes. A
// missing file is silence; a damaged file or an empty entry is shown in the
// application's error box (ShowErrorDialog, no parent window) and leaves the suffixes as described at
// ReadConfigFile. Never throws.
void InitConfig();

// The same for a given file (InitConfig passes the data folder's).
// Only the root's first child node is read; in it the last non-empty
// "URLCompaignBuy" wins, then the same for "URLCompaignVolume". An empty
// entry stops the reading: the purchase suffix is then kept only when its
// own walk had completed. A file that is not well-formed XML, holds a
// document type declaration, nests deeper than 64 levels or is larger than
// MaxConfigFileSize counts as one that cannot be parsed.
void ReadConfigFile(const QString& path);

// True when the value is not empty; otherwise reports
// "\"name\" entry is empty..." and returns false.
bool ValidateConfigEntry(const QString& name, const QString& value, const QString& file);

// The suffixes read so far (empty until a file supplies them).
QString GetURLCompaignBuy();
QString GetURLCompaignVolume();
// Forgets both suffixes, as at start-up.
void ClearConfig();

// A configuration file holds two short entries; anything larger is refused
// before it is read into memory.
constexpr qint64 MaxConfigFileSize = 64 * 1024;

} // namespace QZA
} // namespace Vantrelle
