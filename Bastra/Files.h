// Files and folders: checked wrappers over Boost.Filesystem and stdio, whole
// file reads and writes, and the executable's and the working folder.
// Every failure is thrown as Bastra::Errors. Paths are wide strings handed to
// the system as UTF-8; a path that is empty or holds U+0000 is wrongParam.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Paths.h"

namespace Vantrelle {
namespace Bastra {

// Whether anything exists at the path, of any kind; links are followed, so a
// dangling link counts as missing.
bool FileDirExists(const std::wstring& path);
// Whether the path, links followed, is a folder / a regular file.
bool IsDir(const std::wstring& path);
bool IsFile(const std::wstring& path);

// Copies one file; an existing target is an error and stays unchanged. A
// source that is no regular file (a folder, a FIFO) fails at once.
void FileCopy(const std::wstring& sourcePath, const std::wstring& targetPath);
// Renames; an existing target file is replaced. Fails across file systems.
void FileMove(const std::wstring& sourcePath, const std::wstring& targetPath);
// Removes one file or one empty folder; nothing at the path is no error.
void FileRemove(const std::wstring& path);

// Creates the folder and every missing parent (mode 0777 less the umask);
// an existing folder is no error.
void DirCreate(const std::wstring& path);
// Removes the folder with all its content when recursive, else like
// FileRemove; nothing at the path is no error.
void DirRemove(const std::wstring& path, bool recursive);

// Size in bytes of a regular file.
std::uint64_t GetFileSize(const std::wstring& path);

// fopen with the path and the mode in UTF-8. Returns null, with errno as
// fopen left it, when the file cannot be opened.
FILE* FileOpen(const std::wstring& path, const std::wstring& mode);

// An existing regular file opened for reading ("rb"). The open never waits,
// so what is no regular file fails at once instead of waiting for a writer
// (a FIFO) or a device: a folder with EISDIR, anything else with ESPIPE, as
// a seek on it would. Returns null with errno set, as FileOpen does.
FILE* FileOpenToRead(const std::wstring& path);
FILE* FileOpenToRead(const std::string& path8); // the path in UTF-8
// The same open and refusal as a descriptor: -1 with errno set on failure.
int FileOpenDescriptorToRead(const std::string& path8);

// Creates a new file and opens it for reading and writing, positioned at 0
// (like mode "w+b"), or for writing only (like "wb") when read is false.
// The creation is exclusive: it fails with EEXIST when anything, a link
// included, exists at the path, so it never writes through a planted link.
// permissions are those of open(2), reduced by the umask; temporary files
// that may hold document data use 0600. Returns null, with errno set, when
// the file cannot be created.
FILE* FileCreateExclusive(const std::wstring& path, unsigned int permissions, bool read = true);

// The whole content of a file, opened with FileOpenToRead (what is no regular
// file fails at once with its errno record and the path). The reference form
// leaves the string empty when the file cannot be opened.
void FileReadContent(const std::wstring& path, std::string& content);
std::string FileReadContent(const std::wstring& path);
// Reads the whole file into the caller's buffer and returns its size; a file
// larger than the buffer is wrongParam (with the two sizes).
std::uint64_t FileReadContent(const std::wstring& path, std::uint8_t* buffer, std::uint64_t bufferSize);

// Creates a new file holding the content. Something existing at the path is
// wrongParam and stays untouched. Every write, the flush and the close are
// checked; on failure the new file is removed and the failure thrown: a short
// write is fileSystem without data items, a failed flush or close (a full
// disk noticed late) the system's errno record with the path.
void FileWriteContent(const std::wstring& path, const std::string& content);
void FileWriteContent(const std::wstring& path, const std::uint8_t* data, std::uint64_t size);
// The same, but a short write too is the system's errno record with the path:
// for writers whose callers are promised the file stream's errors (exports).
void FileWriteContentWithCause(const std::wstring& path, const std::string& content);

// Writes the content to the path whether or not a file exists there, without
// ever losing the old one: the bytes go to a fresh hidden sibling file
// (created exclusively in the same folder), are flushed to disk, and that
// file is renamed over the path. On any failure the sibling is removed and
// the old file is left as it was. An existing file keeps its permission
// bits; a link at the path is replaced by the file, not followed. A system
// failure is the C error with the path (never the sibling's name).
void FileReplaceContent(const std::wstring& path, const std::string& content);
void FileReplaceContent(const std::wstring& path, const std::uint8_t* data, std::uint64_t size);
// The same for a file that must have exactly the given permission bits
// (0600 for one only its owner may read): the sibling is created with them,
// so the content is never readable by others, whatever the old file had.
void FileReplaceContent(const std::wstring& path, const std::string& content, unsigned int permissions);

// Absolute, link-free path of the image that holds this library (normally
// the executable); resolved once and cached.
std::wstring GetModuleFilePath();
// Its folder, with a trailing slash.
std::wstring GetModuleDirPath();
// The process's working folder, with a trailing slash.
std::wstring GetCurrentDirPath();

} // namespace Bastra
} // namespace Vantrelle
