// Where the Ghostscript executable is.
#pragma once

#include <string>
#include <vector>

namespace Vantrelle {
namespace Mintor {

struct GSInfo
{
    std::wstring filePath;
    // For a Ghostscript found in the configured folder: the folder two levels
    // above the executable, with a trailing slash (the base of its lib,
    // fonts and Resource folders); empty for one found in the system.
    std::wstring baseDirPath;
};

// Searches afresh, depth first and without following links to folders, for
// a regular file (links to one count) named exactly "gs": in the configured
// folder, then below /bin and /usr/bin. Folders that cannot be read are
// skipped. None found: ERR_GS_NOT_FOUND.
GSInfo GetGSInfo();

// The same search over given places: the configured folder (empty: none)
// first, then the system folders.
GSInfo FindGSInfo(const std::wstring& configuredDirPath, const std::vector<std::wstring>& systemDirPaths);

} // namespace Mintor
} // namespace Vantrelle
