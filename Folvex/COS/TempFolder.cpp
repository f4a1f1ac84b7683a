/*
 * Keeps one process-wide handle to the temporary folder and makes paths and files from it on
 * request. Initialization fills the handle, release empties it, and the other functions need it
 * filled. One mutex guards them all.
 */
#include "TempFolder.h"

#include <memory>
#include <mutex>

#include "Bastra/Paths.h"
#include "Bastra/TempDir.h"
#include "ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {

namespace {

std::mutex l_Lock;
std::shared_ptr<Bastra::TempDirHandle> l_TempDirHandle;

} // namespace

void InitFileSystem(const std::wstring& root)
{
    std::lock_guard<std::mutex> guard(l_Lock);
    if (l_TempDirHandle)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    std::shared_ptr<Bastra::TempDirHandle> handle(
        Bastra::TempDirHandle::Create(Bastra::DirAddDelimiter(root), L"Folvex", 3, 0));
    // The folder is shared by every process of the user: what killed ones
    // left there goes now.
    handle->RemoveStale();
    // Stored only after the cleanup returns: if that throws, the pointer stays empty and
    // initialization can be tried again.
    l_TempDirHandle = handle;
}

void UnInitFileSystem()
{
    // Declared before the guard, so destroyed after it: the handle's destructor runs with the
    // mutex already free.
    std::shared_ptr<Bastra::TempDirHandle> released;
    std::lock_guard<std::mutex> guard(l_Lock);
    released.swap(l_TempDirHandle);
}

std::wstring GetTempDirPath()
{
    std::lock_guard<std::mutex> guard(l_Lock);
    if (!l_TempDirHandle)
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    return l_TempDirHandle->GetDirPath();
}

std::wstring GetTempFilePath(const std::wstring& prefix, const std::wstring& extension)
{
    std::lock_guard<std::mutex> guard(l_Lock);
    if (!l_TempDirHandle)
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    return l_TempDirHandle->GetFilePath(prefix, extension);
}

FILE* CreateTempFile(const std::wstring& prefix, const std::wstring& extension, std::wstring& path)
{
    std::lock_guard<std::mutex> guard(l_Lock);
    if (!l_TempDirHandle)
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    // The handle goes by reference, so the lock must last until the call returns.
    return Bastra::CreateTempFile(*l_TempDirHandle, prefix, extension, path);
}

} // namespace Folvex
} // namespace Vantrelle
