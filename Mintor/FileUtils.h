// Small file helpers of the engine.
#pragma once

#include <string>
#include <vector>

namespace Vantrelle {
namespace Mintor {

// Gives the owner write permission, leaving the other bits as they are: a
// copy keeps the permissions of its source, which may be read-only. Empty
// path: ERR_WRONG_PARAM; refused: ERR_FILE_IO with errno and its message.
void FileClearReadOnlyFlag(const std::wstring& path);

// The paths between pairs of double quotes, in order; what stands between
// the pairs is ignored, an empty pair adds nothing and an unmatched quote
// ends the list.
std::vector<std::wstring> PopulateMergeFileArray(std::wstring list);

} // namespace Mintor
} // namespace Vantrelle
