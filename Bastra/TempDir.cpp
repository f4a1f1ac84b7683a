#include "TempDir.h"

#include <cerrno>
#include <iomanip>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "EntryLocks.h"
#include "Errors.h"
#include "Files.h"
#include "Initialization.h"
#include "StringKinds.h"

namespace fs = boost::filesystem;

namespace Vantrelle {
namespace Bastra {

namespace {

const std::uint32_t c_CounterEnd = 0xFFFFFFFF;

// Deeper folders than this are not walked by the clean-up.
const int c_CleanUpDepth = 64;

bool HoldsDelimiterOrZero(const std::wstring& text)
{
    return text.find_first_of(std::wstring(L"/\\\0", 3)) != std::wstring::npos;
}

// The login name of the effective user in the C library's locale.
std::string GetLoginName()
{
    const uid_t uid = geteuid();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 1024);
    for (;;) {
        passwd entry;
        passwd* found = nullptr;
        const int error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (found == nullptr)
            BASTRA_THROW(system, static_cast<unsigned int>(uid));
        return found->pw_name;
    }
}

std::wstring GetSystemTempDirPath()
{
    std::string path;
    try {
        path = fs::temp_directory_path().string();
    } catch (const std::bad_alloc&) {
        BASTRA_THROW(notEnoughMemory);
    } catch (const std::exception& e) {
        BASTRA_THROW_INFO(CPPErrorInfo(e), "Cannot retrieve default temporary directory path");
    }
    std::wstring wide;
    U8SysToWStr(path, wide);
    return DirAddDelimiter(wide);
}

// A failure to create the folder: the cause, then what it meant.
[[noreturn]] void ThrowCannotCreate(const Error& cause, const std::wstring& dirPath)
{
    Errors errors(cause);
    errors.push_back(BASTRA_ERROR(ErrorInfo(GetErrorCodeString(cannotCreateTempDir)), dirPath));
    throw errors;
}

// Makes sure that the per-user folder in the shared temporary folder exists
// and belongs to us alone: others may create folders there too, and a
// folder or link planted under our name would let them read or replace our
// temporary files. Then creates the levels below it.
void CreatePrivateDir(const std::wstring& privateDirPath, const std::wstring& dirPath)
{
    const U8StringSys private8 = ToU8Sys(DirRemoveDelimiter(privateDirPath));
    const bool created = mkdir(private8.c_str(), 0700) == 0;
    if (!created && errno != EEXIST)
        ThrowCannotCreate(BASTRA_ERROR(CErrorInfo(errno), privateDirPath), dirPath);

    // Checked through a descriptor, so that what is checked is what is used.
    const int fd = open(private8.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        if (error == ENOTDIR || error == ELOOP)
            BASTRA_THROW(cannotCreateTempDir, dirPath, L"Not a folder: " + privateDirPath);
        ThrowCannotCreate(BASTRA_ERROR(CErrorInfo(error), privateDirPath), dirPath);
    }
    // The umask may have taken the owner's own rights away.
    if (created && (st.st_mode & 07777) != 0700 && fchmod(fd, 0700) == 0)
        st.st_mode = (st.st_mode & ~07777) | 0700;
    close(fd);
    if (st.st_uid != geteuid())
        BASTRA_THROW(cannotCreateTempDir, dirPath, L"Folder of another user: " + privateDirPath);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        BASTRA_THROW(cannotCreateTempDir, dirPath, L"Folder writable by others: " + privateDirPath);

    try {
        fs::create_directories(fs::path(ToU8Sys(dirPath)));
    } catch (const Errors&) {
        throw;
    } catch (const std::exception& e) {
        ThrowCannotCreate(BASTRA_ERROR(CPPErrorInfo(e)), dirPath);
    }
}

// Whether anything exists at the path, as FileDirExists tells it (its
// failures pass on as they are), or a link whose target is missing, so that
// nothing is ever created through one. A path the second look cannot tell
// about counts as taken.
bool EntryExists(const std::wstring& path)
{
    if (FileDirExists(path))
        return true;
    struct stat st;
    return lstat(ToU8Sys(path).c_str(), &st) == 0 || errno != ENOENT;
}

std::wstring FormatHex8(std::uint32_t value)
{
    std::wostringstream text;
    InitStreamStdLocale(text);
    text << std::hex << std::setfill(L'0') << std::setw(8) << value;
    return text.str();
}

// Removes the entries below folder8 (ending with a slash) whose paths begin
// with prefix8; other folders are searched, links are not followed. A
// matching folder is tried before its content: an empty one goes, one that
// holds something stays behind, emptied.
void RemoveMatching(const std::string& folder8, const std::string& prefix8, int depth)
{
    boost::system::error_code error;
    fs::directory_iterator it(fs::path(folder8), error);
    if (error)
        return;
    std::vector<std::string> matching, folders;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const std::string entry = folder8 + it->path().filename().string();
        const bool folder = it->symlink_status(error).type() == fs::directory_file && !error;
        if (entry.compare(0, prefix8.size(), prefix8) == 0)
            matching.push_back(entry);
        else if (folder)
            folders.push_back(entry + "/");
    }
    for (const std::string& entry : matching) {
        if (!fs::remove(fs::path(entry), error) && error &&
            fs::symlink_status(fs::path(entry), error).type() == fs::directory_file && !error)
            folders.push_back(entry + "/");
    }
    if (depth < c_CleanUpDepth) {
        for (const std::string& folder : folders)
            RemoveMatching(folder, prefix8, depth + 1);
    }
}

} // namespace

TempDirHandle* TempDirHandle::Create(std::wstring root, const std::wstring& name, int major, int minor)
{
    if (!root.empty()) {
        if (!FileDirExists(root))
            BASTRA_THROW(wrongParam, L"Temporary directoy does not exist at: " + root);
        return new TempDirHandleImpl(name, DirAddDelimiter(root), std::wstring());
    }

    const std::wstring tempDirPath = GetSystemTempDirPath();
    const std::wstring login = ToWStr(GetLoginName(), 0);

    std::wostringstream privateDir;
    InitStreamStdLocale(privateDir);
    privateDir << tempDirPath << L"Vantrelle Inc" << L" (" << login << L")" << L"/";
    std::wostringstream dir;
    InitStreamStdLocale(dir);
    dir << privateDir.str() << name << L"/" << major << L"." << minor << L"/";

    CreatePrivateDir(privateDir.str(), dir.str());
    return new TempDirHandleImpl(std::wstring(), dir.str(), privateDir.str());
}

namespace {

// Where CreatePrivate makes its folders: the folder, ending with a slash,
// followed by the start of every such folder's name.
std::wstring PrivateDirBase(const std::wstring& root, const std::wstring& name, int major, int minor)
{
    if (HoldsDelimiterOrZero(name))
        BASTRA_THROW(wrongParam, name);
    if (root.empty()) {
        // Only the folder path is wanted: nothing of this process is in it
        // yet, so the handle's clean-up has nothing to remove.
        std::unique_ptr<TempDirHandle> shared(TempDirHandle::Create(root, name, major, minor));
        return shared->GetDirPath();
    }
    if (!FileDirExists(root))
        BASTRA_THROW(wrongParam, L"Temporary directoy does not exist at: " + root);
    std::wstring base = DirAddDelimiter(root);
    if (!name.empty())
        base += name + L"_";
    return base;
}

// The part of a folder name that mkdtemp chooses.
const std::size_t c_RandomPartSize = 6;

bool IsRandomPart(const std::string& text)
{
    if (text.size() != c_RandomPartSize)
        return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Opens the folder and takes its lock, waiting while a sweep of another
// process holds it. -1 with errno ENOENT when the folder is gone, also when
// such a sweep removed it before the lock came free; -1 with another errno
// on other failures.
int OpenLocked(const std::string& path8)
{
    const int fd = open(path8.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!LockUnlessRemoved(fd)) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

TempDirHandle* TempDirHandle::CreatePrivate(std::wstring root, const std::wstring& name, int major, int minor)
{
    const std::wstring base = PrivateDirBase(root, name, major, minor);
    // mkdtemp draws the name from a random source and creates the folder
    // exclusively with mode 0700. A sweep of another process may remove the
    // new folder before its lock is taken; another one is then made.
    const U8StringSys pattern = ToU8Sys(base) + "XXXXXX";
    std::vector<char> buffer;
    int lockFd = -1;
    for (int attempt = 0; lockFd < 0; ++attempt) {
        buffer.assign(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            const int error = errno;
            ThrowCannotCreate(BASTRA_ERROR(CErrorInfo(error), base), base);
        }
        lockFd = OpenLocked(buffer.data());
        if (lockFd < 0 && (errno != ENOENT || attempt == 9)) {
            const int error = errno;
            rmdir(buffer.data());
            ThrowCannotCreate(BASTRA_ERROR(CErrorInfo(error), base), base);
        }
    }
    std::wstring dirPath;
    try {
        U8SysToWStr(std::string(buffer.data()), dirPath);
        return new PrivateTempDirHandle(DirAddDelimiter(dirPath), lockFd);
    } catch (...) {
        rmdir(buffer.data());
        close(lockFd);
        throw;
    }
}

std::vector<std::wstring> TempDirHandle::RemoveStalePrivate(std::wstring root, const std::wstring& name, int major,
                                                            int minor)
{
    std::vector<std::wstring> removed;
    try {
        const U8StringSys base = ToU8Sys(PrivateDirBase(root, name, major, minor));
        const std::size_t slash = base.rfind('/');
        const std::string folder = base.substr(0, slash + 1);
        const std::string stem = base.substr(slash + 1);
        boost::system::error_code error;
        fs::directory_iterator it(fs::path(folder), error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string entry = it->path().filename().string();
            if (entry.size() != stem.size() + c_RandomPartSize || entry.compare(0, stem.size(), stem) != 0 ||
                !IsRandomPart(entry.substr(stem.size())))
                continue;
            if (RemoveIfUnlocked(folder + entry, true)) {
                std::wstring path;
                U8SysToWStr(folder + entry, path);
                removed.push_back(path);
            }
        }
    } catch (...) {
    }
    return removed;
}

PrivateTempDirHandle::PrivateTempDirHandle(const std::wstring& dirPath, int lockFd)
    : TempDirHandleImpl(std::wstring(), dirPath, dirPath), m_LockFd(lockFd)
{
}

PrivateTempDirHandle::~PrivateTempDirHandle()
{
    try {
        boost::system::error_code error;
        fs::remove_all(fs::path(ToU8Sys(DirRemoveDelimiter(m_DirPath))), error);
    } catch (...) {
    }
    if (m_LockFd >= 0)
        close(m_LockFd);
}

void PrivateTempDirHandle::KeepLocked() const
{
    // A folder made again after it vanished is a new folder: its lock is
    // taken anew, else a sweep would take it for one left behind.
    const U8StringSys path8 = ToU8Sys(DirRemoveDelimiter(m_DirPath));
    struct stat held, named;
    if (m_LockFd >= 0 && fstat(m_LockFd, &held) == 0 && lstat(path8.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return;
    const int fd = OpenLocked(path8);
    if (fd < 0)
        ThrowCannotCreate(BASTRA_ERROR(CErrorInfo(errno), m_DirPath), m_DirPath);
    if (m_LockFd >= 0)
        close(m_LockFd);
    m_LockFd = fd;
}

TempDirHandleImpl::TempDirHandleImpl(const std::wstring& handleName, const std::wstring& dirPath,
                                     const std::wstring& privateDirPath)
    : m_HandleName(handleName), m_DirPath(dirPath), m_PrivateDirPath(privateDirPath)
{
}

TempDirHandleImpl::~TempDirHandleImpl()
{
    try {
        std::wstring prefix = m_DirPath;
        if (!m_HandleName.empty())
            prefix += m_HandleName + L"_";
        prefix += FormatHex8(static_cast<std::uint32_t>(GetProcessID())) + L"_";
        // Compared as bytes: a name that is not UTF-8 cannot be one of ours,
        // and must not stop the clean-up.
        RemoveMatching(ToU8Sys(m_DirPath), ToU8Sys(prefix), 0);
    } catch (...) {
    }
}

std::wstring TempDirHandleImpl::GetDirPath() const
{
    return m_DirPath;
}

std::wstring TempDirHandleImpl::GetFilePath(const std::wstring& prefix, const std::wstring& extension) const
{
    if (HoldsDelimiterOrZero(prefix) || HoldsDelimiterOrZero(extension))
        BASTRA_THROW(wrongParam, prefix, extension);

    std::lock_guard<std::mutex> lock(m_Lock);
    // A folder removed from outside comes back; the private one only after
    // the same checks as at creation, and those are repeated on every call
    // because the folder may have been replaced meanwhile.
    if (!m_PrivateDirPath.empty()) {
        CreatePrivateDir(m_PrivateDirPath, m_DirPath);
        KeepLocked();
    } else if (!FileDirExists(m_DirPath))
        DirCreate(m_DirPath);

    const std::wstring pid = FormatHex8(static_cast<std::uint32_t>(GetProcessID()));
    while (m_Counter != c_CounterEnd) {
        std::wstring candidate = m_DirPath;
        if (!m_HandleName.empty())
            candidate += m_HandleName + L"_";
        candidate += pid + L"_";
        if (!prefix.empty())
            candidate += prefix + L"_";
        candidate += FormatHex8(m_Counter++);
        candidate += ExtAddDot(extension);
        if (!EntryExists(candidate))
            return candidate;
    }
    BASTRA_THROW(notEnoughResources, "Cannot generate unique temp file name");
}

std::vector<std::wstring> TempDirHandleImpl::RemoveStale() const
{
    std::vector<std::wstring> removed;
    try {
        const std::string folder = ToU8Sys(m_DirPath);
        const std::string stem = m_HandleName.empty() ? std::string() : ToU8Sys(m_HandleName) + "_";
        const std::size_t digits = 8;
        const unsigned long self = static_cast<unsigned long>(GetProcessID());
        std::map<unsigned long, bool> running;
        boost::system::error_code error;
        fs::directory_iterator it(fs::path(folder), error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string entry = it->path().filename().string();
            if (entry.size() <= stem.size() + digits || entry.compare(0, stem.size(), stem) != 0 ||
                entry[stem.size() + digits] != '_')
                continue;
            const std::string hex = entry.substr(stem.size(), digits);
            if (hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                continue;
            const unsigned long pid = std::stoul(hex, nullptr, 16);
            if (pid == self || pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max()))
                continue;
            struct stat st;
            if (lstat((folder + entry).c_str(), &st) != 0 || st.st_uid != geteuid())
                continue;
            // A file is judged by the lock its maker holds while it lives
            // (CreateTempFile takes it): a process number says nothing
            // across PID namespaces that share the folder. A folder, which
            // nobody locks, goes only when no process of its number runs
            // here either.
            bool taken = false;
            if (S_ISREG(st.st_mode)) {
                taken = RemoveIfUnlocked(folder + entry, false);
            } else if (S_ISDIR(st.st_mode)) {
                // A process of another user answers EPERM: it runs.
                auto known = running.find(pid);
                if (known == running.end())
                    known = running.emplace(pid, kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH).first;
                taken = !known->second && RemoveIfUnlocked(folder + entry, true);
            }
            if (taken) {
                std::wstring path;
                U8SysToWStr(folder + entry, path);
                removed.push_back(path);
            }
        }
    } catch (...) {
    }
    return removed;
}

FILE* CreateTempFile(const TempDirHandle& handle, const std::wstring& prefix, const std::wstring& extension,
                     std::wstring& path)
{
    // Something may appear at a name between the search and the creation;
    // the next name is then taken.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = handle.GetFilePath(prefix, extension);
        FILE* stream = FileCreateExclusive(path, 0600);
        if (stream == nullptr) {
            if (errno != EEXIST)
                BASTRA_THROW_INFO(CErrorInfo(errno), path);
            continue;
        }
        // Locked for as long as it is open, so that another process's sweep
        // keeps it; one that removed it before the lock came is made anew.
        if (LockUnlessRemoved(fileno(stream)))
            return stream;
        const int error = errno;
        std::fclose(stream);
        if (error != ENOENT) {
            ::unlink(ToU8Sys(path).c_str());
            BASTRA_THROW_INFO(CErrorInfo(error), path);
        }
    }
    BASTRA_THROW(notEnoughResources, "Cannot generate unique temp file name");
}

} // namespace Bastra
} // namespace Vantrelle
