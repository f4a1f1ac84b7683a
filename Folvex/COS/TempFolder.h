// The PDF library's own temporary folder, in which every temporary file of
// the library is made.
#pragma once

#include <cstdio>
#include <string>

namespace Vantrelle {
namespace Folvex {

// Creates the folder handle (name "Folvex", version 3.0) under root, or under
// the system's temporary folder when root is empty, and removes the files
// there of processes that no longer run (TempDirHandle::RemoveStale). A
// second call without UnInitFileSystem is ERR_INCONSISTENCY.
void InitFileSystem(const std::wstring& root);
// Releases the handle, which removes this process's temporary files.
void UnInitFileSystem();

// ERR_NOT_INITIALIZED outside InitFileSystem/UnInitFileSystem.
std::wstring GetTempDirPath();
// A new unique path in the folder; the file is not created.
std::wstring GetTempFilePath(const std::wstring& prefix, const std::wstring& extension);
// Creates a new temporary file exclusively (mode 0600, never through a link)
// and opens it for reading and writing; path receives its path.
FILE* CreateTempFile(const std::wstring& prefix, const std::wstring& extension, std::wstring& path);

} // namespace Folvex
} // namespace Vantrelle
