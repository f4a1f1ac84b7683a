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

// Copies the file at source to a new file at target, which must not exist:
// the bytes go to a hidden sibling of target, created exclusively, and that
// sibling takes the target's name only when nothing has appeared there in the
// meantime. So target never holds a partial copy, and a file that exists
// there is never replaced. Nothing at source, or no regular file (a folder:
// EISDIR; a FIFO or device: ESPIPE, at once, without waiting for a writer):
// ERR_FILE_OPEN with errno and the path; something at target: ERR_FILE_CREATE with the path; a failing
// read, write or close: ERR_FILE_IO with errno and the path; the sibling is
// removed on every failure.
void FileCopyToNew(const std::wstring& source, const std::wstring& target);

// Copies the file at source to a new private file at target: created
// exclusively, never through a link, mode 0600. The copy is not forced to
// disk, as a temporary file need not outlive a crash. Nothing at source, or
// no regular file (as for FileCopyToNew): ERR_FILE_OPEN with errno and the
// path; something at target, or a target
// that cannot be made: ERR_FILE_CREATE with errno and the path; a failing
// read, write or close: ERR_FILE_IO with errno and the path, and the target
// is removed again.
void FileCopyToTemp(const std::wstring& source, const std::wstring& target);

} // namespace Mintor
} // namespace Vantrelle
