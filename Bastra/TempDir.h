// A component's working folder for temporary files. It hands out file names
// that are unique within the folder and carry the process id, and when the
// handle goes away it removes what this process left under its names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

namespace Vantrelle {
namespace Bastra {

class TempDirHandle
{
public:
    virtual ~TempDirHandle() = default;

    // The folder, ending with a slash.
    virtual std::wstring GetDirPath() const = 0;

    // A path in the folder at which nothing (not even a link) exists now:
    // folder/[name_]pid_[prefix_]counter[.extension], the process id and the
    // counter as 8 lower-case hexadecimal digits. The file is not created;
    // create it with CreateTempFile or FileCreateExclusive, never with a
    // plain fopen, so that nothing planted at the name is written through.
    // A prefix or an extension holding a slash, a backslash or U+0000 is
    // wrongParam. Names are never handed out twice by one handle.
    virtual std::wstring GetFilePath(const std::wstring& prefix, const std::wstring& extension) const = 0;

    // Removes what processes that ended without their clean-up (killed,
    // crashed) left in the folder under the names of handles made with the
    // same name: entries of the effective user named [name_]pid_... of
    // other processes. A file goes when no process holds its lock (which
    // CreateTempFile takes), a folder when moreover no process of its id
    // runs; a file a process made otherwise is not kept. Only the folder's
    // own entries are looked at. Answers the paths removed; never throws.
    virtual std::vector<std::wstring> RemoveStale() const = 0;

    // With an empty root: a folder of its own under the system's temporary
    // folder, temp/Vantrelle Inc (login)/name/major.minor/. The per-user
    // level is created private (0700) and an existing one is used only when
    // it is a real folder of the effective user that no one else may write
    // to; otherwise cannotCreateTempDir. With a root: works in that existing
    // folder and puts the name into every file name; major and minor are not
    // used. The caller owns the handle.
    static TempDirHandle* Create(std::wstring root, const std::wstring& name, int major, int minor);

    // Like Create, but the handle works in a fresh folder of its own, made
    // inside the folder Create would use with mode 0700 and a random name
    // ([name_]XXXXXX), so that no one can guess, plant or read it even when
    // the root is shared. Deleting the handle removes that folder with
    // everything in it. For components whose temporary files hold
    // unencrypted documents that outside programs write by path.
    //
    // The handle holds an exclusive lock (flock) on the folder for as long
    // as it lives; the system releases it when the process ends in any way,
    // so the lock tells a folder in use from one left behind.
    static TempDirHandle* CreatePrivate(std::wstring root, const std::wstring& name, int major, int minor);

    // Removes the folders that CreatePrivate made with the same arguments
    // and that no handle holds any more: those of processes that ended
    // without removing them (killed, crashed). Only real folders (not links)
    // of the effective user whose names have the pattern of CreatePrivate
    // are looked at, and only in the folder CreatePrivate uses; a folder
    // still locked by a living handle, of this or another process, stays.
    // Answers the paths removed; never throws.
    static std::vector<std::wstring> RemoveStalePrivate(std::wstring root, const std::wstring& name, int major,
                                                        int minor);
};

class TempDirHandleImpl : public TempDirHandle, private boost::noncopyable
{
public:
    // privateDirPath is the per-user level that must stay private, or empty
    // when the handle works in a caller's folder.
    TempDirHandleImpl(const std::wstring& handleName, const std::wstring& dirPath,
                      const std::wstring& privateDirPath);
    // Removes every entry of the folder tree whose path begins with
    // folder/[name_]pid_ for this process; never throws.
    ~TempDirHandleImpl() override;

    std::wstring GetDirPath() const override;
    std::wstring GetFilePath(const std::wstring& prefix, const std::wstring& extension) const override;
    std::vector<std::wstring> RemoveStale() const override;

protected:
    // Called by GetFilePath under m_Lock once the private folder is checked
    // (or made again); nothing to do here.
    virtual void KeepLocked() const {}

    std::wstring m_HandleName;
    std::wstring m_DirPath;
    std::wstring m_PrivateDirPath;
    mutable std::uint32_t m_Counter = 0;
    mutable std::mutex m_Lock;
};

// The folder of CreatePrivate: GetFilePath checks it as a private folder
// (ours, not writable by others) and makes it again, 0700, if it vanished,
// locked again as well.
class PrivateTempDirHandle : public TempDirHandleImpl
{
public:
    // Takes over lockFd, the open folder holding its lock.
    PrivateTempDirHandle(const std::wstring& dirPath, int lockFd);
    // Removes the folder and all it holds, then gives up the lock; never
    // throws.
    ~PrivateTempDirHandle() override;

protected:
    void KeepLocked() const override;

private:
    mutable int m_LockFd;
};

// Creates a fresh file at a new name of the handle and opens it for reading
// and writing ("w+b"). The file is created exclusively, never through a link,
// with mode 0600, since temporary files may hold decrypted document data,
// and locked (flock) for as long as it stays open, which keeps it from the
// RemoveStale of other processes. Sets path to the file's path; throws on
// failure.
FILE* CreateTempFile(const TempDirHandle& handle, const std::wstring& prefix, const std::wstring& extension,
                     std::wstring& path);

} // namespace Bastra
} // namespace Vantrelle
