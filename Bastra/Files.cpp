#include "Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "Errors.h"
#include "Initialization.h"
#include "RandomHex.h"
#include "StringKinds.h"

namespace fs = boost::filesystem;

namespace Vantrelle {
namespace Bastra {

namespace {

std::wstring l_ModuleFilePath;
std::mutex l_Mutex;

// A zero character would cut the path short at the system boundary, so that
// the call would act on another file than the one named.
bool HoldsZero(const std::wstring& path)
{
    return path.find(L'\0') != std::wstring::npos;
}

// The data item of a refused path; the zero characters are shown as "\0"
// because a record's text would end at them.
std::wstring ZeroItem(const std::wstring& path)
{
    std::wstring shown;
    for (wchar_t c : path) {
        if (c == L'\0')
            shown += L"\\0";
        else
            shown += c;
    }
    return L"Path holds U+0000: " + shown;
}

fs::path ToFsPath(const std::wstring& path)
{
    return fs::path(ToU8Sys(path));
}

// Closes a stream on every way out of a read.
class StreamCloser
{
public:
    explicit StreamCloser(FILE* stream) : m_Stream(stream) {}
    ~StreamCloser() { std::fclose(m_Stream); }
    StreamCloser(const StreamCloser&) = delete;
    StreamCloser& operator=(const StreamCloser&) = delete;

private:
    FILE* m_Stream;
};

// Removal after a failure, whose own failure must not hide the first one.
void RemoveQuietly(const std::wstring& path)
{
    boost::system::error_code ignored;
    try {
        fs::remove(ToFsPath(path), ignored);
    } catch (...) {
    }
}

// The file that the dynamic loader reports for the image holding this code;
// empty when it reports none or when that image is the main program, for
// which glibc reports argv[0], a name that may be relative or a bare command.
std::string GetModulePathWithDLADDR()
{
    Dl_info info;
    struct link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&GetModulePathWithDLADDR), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0)
        return std::string();
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0' || info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
}

// The executable as the kernel knows it.
std::string GetExecutablePathFromProc()
{
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", &buffer[0], buffer.size());
        if (length < 0)
            BASTRA_THROW_INFO(CErrorInfo(errno));
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
}

} // namespace

#define BASTRA_REFUSE_ZERO(path) \
    if (HoldsZero(path))         \
    BASTRA_THROW(wrongParam, ZeroItem(path))

bool FileDirExists(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    try {
        const fs::file_type type = fs::status(ToFsPath(path)).type();
        return type != fs::file_not_found && type != fs::status_error;
    }
    BASTRA_CATCH_STD()
}

bool IsDir(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    try {
        return fs::status(ToFsPath(path)).type() == fs::directory_file;
    }
    BASTRA_CATCH_STD()
}

bool IsFile(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    try {
        return fs::status(ToFsPath(path)).type() == fs::regular_file;
    }
    BASTRA_CATCH_STD()
}

void FileCopy(const std::wstring& sourcePath, const std::wstring& targetPath)
{
    if (sourcePath.empty() || targetPath.empty())
        BASTRA_THROW(wrongParam, sourcePath.empty(), targetPath.empty());
    BASTRA_REFUSE_ZERO(sourcePath);
    BASTRA_REFUSE_ZERO(targetPath);
    try {
        // The copy's own open would wait on a FIFO for a writer: what is no
        // regular file fails at once, as a failed copy does.
        const int fd = FileOpenDescriptorToRead(ToU8Sys(sourcePath));
        const int error = errno;
        if (fd >= 0)
            close(fd);
        else if (error == EISDIR || error == ESPIPE)
            throw fs::filesystem_error("boost::filesystem::copy_file", ToFsPath(sourcePath), ToFsPath(targetPath),
                                       boost::system::error_code(error, boost::system::system_category()));
        fs::copy_file(ToFsPath(sourcePath), ToFsPath(targetPath));
    }
    BASTRA_CATCH_STD()
}

void FileMove(const std::wstring& sourcePath, const std::wstring& targetPath)
{
    if (sourcePath.empty() || targetPath.empty())
        BASTRA_THROW(wrongParam, sourcePath.empty(), targetPath.empty());
    BASTRA_REFUSE_ZERO(sourcePath);
    BASTRA_REFUSE_ZERO(targetPath);
    try {
        fs::rename(ToFsPath(sourcePath), ToFsPath(targetPath));
    }
    BASTRA_CATCH_STD()
}

void FileRemove(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    try {
        fs::remove(ToFsPath(path));
    }
    BASTRA_CATCH_STD()
}

void DirCreate(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    try {
        fs::create_directories(ToFsPath(path));
    }
    BASTRA_CATCH_STD()
}

void DirRemove(const std::wstring& path, bool recursive)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    try {
        if (recursive)
            fs::remove_all(ToFsPath(path));
        else
            fs::remove(ToFsPath(path));
    }
    BASTRA_CATCH_STD()
}

std::uint64_t GetFileSize(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    try {
        return fs::file_size(ToFsPath(path));
    }
    BASTRA_CATCH_STD()
}

FILE* FileOpen(const std::wstring& path, const std::wstring& mode)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    const U8StringSys path8 = ToU8Sys(path);
    const U8StringSys mode8 = ToU8Sys(mode);
    return std::fopen(path8.c_str(), mode8.c_str());
}

FILE* FileOpenToRead(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    return FileOpenToRead(ToU8Sys(path));
}

int FileOpenDescriptorToRead(const std::string& path8)
{
    const int fd = open(path8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    int error = 0;
    if (fstat(fd, &status) != 0)
        error = errno != 0 ? errno : EIO;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode))
        error = ESPIPE;
    else {
        // Reads of a regular file never wait anyway; the flag goes so the
        // descriptor behaves as one opened the ordinary way.
        const int flags = fcntl(fd, F_GETFL);
        if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
            error = errno != 0 ? errno : EIO;
    }
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

FILE* FileOpenToRead(const std::string& path8)
{
    const int fd = FileOpenDescriptorToRead(path8);
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        const int error = errno != 0 ? errno : EIO;
        close(fd);
        errno = error;
    }
    return stream;
}

FILE* FileCreateExclusive(const std::wstring& path, unsigned int permissions, bool read)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    BASTRA_REFUSE_ZERO(path);
    const U8StringSys path8 = ToU8Sys(path);
    const int fd = open(path8.c_str(), (read ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(permissions));
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, read ? "w+b" : "wb");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        unlink(path8.c_str());
        errno = error;
    }
    return stream;
}

void FileReadContent(const std::wstring& path, std::string& content)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    content.clear();
    FILE* stream = FileOpenToRead(path);
    if (stream == nullptr)
        BASTRA_THROW_INFO(CErrorInfo(errno), path);
    StreamCloser closer(stream);
    const std::uint64_t size = GetFileSize(path);
    if (size == 0)
        return;
    try {
        content.resize(static_cast<std::size_t>(size));
    }
    BASTRA_CATCH_STD()
    if (std::fread(&content[0], 1, content.size(), stream) != size)
        BASTRA_THROW(fileSystem);
}

std::string FileReadContent(const std::wstring& path)
{
    std::string content;
    FileReadContent(path, content);
    return content;
}

std::uint64_t FileReadContent(const std::wstring& path, std::uint8_t* buffer, std::uint64_t bufferSize)
{
    if (path.empty() || buffer == nullptr)
        BASTRA_THROW(wrongParam, path.empty(), buffer == nullptr);
    const std::uint64_t size = GetFileSize(path);
    if (size == 0)
        return 0;
    if (size > bufferSize)
        BASTRA_THROW(wrongParam, size, bufferSize);
    FILE* stream = FileOpenToRead(path);
    if (stream == nullptr)
        BASTRA_THROW_INFO(CErrorInfo(errno), path);
    StreamCloser closer(stream);
    if (std::fread(buffer, 1, static_cast<std::size_t>(size), stream) != size)
        BASTRA_THROW(fileSystem);
    return size;
}

namespace {

void WriteNewFile(const std::wstring& path, const std::uint8_t* data, std::uint64_t size, bool shortWriteWithCause)
{
    if (path.empty() || FileDirExists(path))
        BASTRA_THROW(wrongParam, path, path.empty());
    // "x": created exclusively, so a file or a link that appears after the
    // test above is never written through.
    FILE* stream = FileOpen(path, L"wbxe");
    if (stream == nullptr)
        BASTRA_THROW_INFO(CErrorInfo(errno), path);
    errno = 0;
    if (size != 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), stream) != size) {
        const int error = errno != 0 ? errno : EIO;
        std::fclose(stream);
        FileRemove(path);
        if (!shortWriteWithCause)
            BASTRA_THROW(fileSystem);
        // The system's reason (a full disk, a file size limit) with the path.
        BASTRA_THROW_INFO(CErrorInfo(error), path);
    }
    // Buffered bytes reach the disk only here; a full disk shows up now.
    if (std::fflush(stream) != 0) {
        const int error = errno;
        std::fclose(stream);
        FileRemove(path);
        BASTRA_THROW_INFO(CErrorInfo(error), path);
    }
    if (std::fclose(stream) != 0) {
        const int error = errno;
        FileRemove(path);
        BASTRA_THROW_INFO(CErrorInfo(error), path);
    }
}

} // namespace

void FileWriteContent(const std::wstring& path, const std::string& content)
{
    FileWriteContent(path, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
}

void FileWriteContent(const std::wstring& path, const std::uint8_t* data, std::uint64_t size)
{
    WriteNewFile(path, data, size, false);
}

void FileWriteContentWithCause(const std::wstring& path, const std::string& content)
{
    WriteNewFile(path, reinterpret_cast<const std::uint8_t*>(content.data()), content.size(), true);
}

namespace {

// Writes through a fresh sibling renamed over the path. The sibling gets the
// fixed permissions when given, else those of an old file at the path, else
// those of a new file.
void ReplaceContent(const std::wstring& path, const std::uint8_t* data, std::uint64_t size, const mode_t* fixed)
{
    if (path.empty() || IsDelimiter(path.back()) || (data == nullptr && size != 0))
        BASTRA_THROW(wrongParam, path, path.empty(), data == nullptr);
    BASTRA_REFUSE_ZERO(path);
    const std::wstring folder = GetParentDirPath(path);
    // Only the start of the name, so that the sibling's name stays within
    // the file system's limit.
    const std::wstring name = GetFileDirName(path).substr(0, 32);

    const U8StringSys path8 = ToU8Sys(path);
    struct stat old;
    const bool keepPermissions = fixed == nullptr && lstat(path8.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const bool setPermissions = fixed != nullptr || keepPermissions;
    const mode_t permissions = fixed != nullptr ? *fixed : keepPermissions ? (old.st_mode & 07777) : 0;

    // Failures name the caller's path: the sibling's name would say nothing
    // to the caller, and it is gone once the call returns.
    std::wstring tempPath;
    FILE* stream = nullptr;
    for (int attempt = 0; attempt < 16 && stream == nullptr; ++attempt) {
        tempPath = folder + L"." + name + L"." + RandomHex() + L".tmp";
        // A new file gets the permissions that "wb" would give it; fixed or
        // old ones are set below, once the sibling is private.
        stream = FileCreateExclusive(tempPath, setPermissions ? 0600 : 0666);
        if (stream == nullptr && errno != EEXIST)
            BASTRA_THROW_INFO(CErrorInfo(errno), path);
    }
    if (stream == nullptr)
        BASTRA_THROW_INFO(CErrorInfo(EEXIST), path);

    try {
        errno = 0;
        if (size != 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), stream) != size)
            BASTRA_THROW_INFO(CErrorInfo(errno != 0 ? errno : EIO), path);
        if (std::fflush(stream) != 0)
            BASTRA_THROW_INFO(CErrorInfo(errno), path);
        if (setPermissions && fchmod(fileno(stream), permissions) != 0)
            BASTRA_THROW_INFO(CErrorInfo(errno), path);
        // The bytes must be on disk before the name points at them, or a
        // crash right after the rename could leave an empty file.
        if (fsync(fileno(stream)) != 0)
            BASTRA_THROW_INFO(CErrorInfo(errno), path);
        FILE* closing = stream;
        stream = nullptr;
        if (std::fclose(closing) != 0)
            BASTRA_THROW_INFO(CErrorInfo(errno), path);
        // The rename's failure (a file of another user in a shared folder)
        // is the C error with the caller's path as well.
        if (std::rename(ToU8Sys(tempPath).c_str(), path8.c_str()) != 0)
            BASTRA_THROW_INFO(CErrorInfo(errno), path);
    } catch (...) {
        if (stream != nullptr)
            std::fclose(stream);
        RemoveQuietly(tempPath);
        throw;
    }

    // Make the rename itself durable; the new content is in place already,
    // so a failure here is not reported.
    const U8StringSys folder8 = ToU8Sys(folder.empty() ? std::wstring(L".") : folder);
    const int folderFd = open(folder8.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
}

} // namespace

void FileReplaceContent(const std::wstring& path, const std::string& content)
{
    FileReplaceContent(path, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
}

void FileReplaceContent(const std::wstring& path, const std::uint8_t* data, std::uint64_t size)
{
    ReplaceContent(path, data, size, nullptr);
}

void FileReplaceContent(const std::wstring& path, const std::string& content, unsigned int permissions)
{
    const mode_t fixed = static_cast<mode_t>(permissions & 07777);
    ReplaceContent(path, reinterpret_cast<const std::uint8_t*>(content.data()), content.size(), &fixed);
}

std::wstring GetModuleFilePath()
{
    std::lock_guard<std::mutex> lock(l_Mutex);
    if (!l_ModuleFilePath.empty())
        return l_ModuleFilePath;

    std::string candidate = GetModulePathWithDLADDR();
    if (candidate.empty())
        candidate = GetExecutablePathFromProc();

    char* resolved = realpath(candidate.c_str(), nullptr);
    if (resolved == nullptr)
        BASTRA_THROW_INFO(CErrorInfo(errno));
    const U8StringSys resolved8(resolved);
    std::free(resolved);

    std::wstring path;
    U8SysToWStr(resolved8, path);
    l_ModuleFilePath = path;
    return path;
}

std::wstring GetModuleDirPath()
{
    return GetParentDirPath(GetModuleFilePath());
}

std::wstring GetCurrentDirPath()
{
    std::string current;
    try {
        current = fs::current_path().string();
    }
    BASTRA_CATCH_STD()
    std::wstring path;
    U8SysToWStr(current, path);
    return DirAddDelimiter(path);
}

} // namespace Bastra
} // namespace Vantrelle
