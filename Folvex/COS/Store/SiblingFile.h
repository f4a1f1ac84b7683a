// Files completed beside the file they replace, then renamed over it.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// A new, empty, hidden file in the folder of path, created exclusively with
// the permission bits of the file at path (0600 when there is none).
// Failure: ERR_FILE_TEMP_CREATE.
std::wstring CreateSiblingFile(const std::wstring& path);

// Makes the written bytes of the file durable, before a rename makes them
// the file. Failure: ERR_FILE_OPEN.
void SyncFileToDisk(const std::wstring& path);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
