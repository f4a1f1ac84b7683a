#include "Engine.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "Bastra/Files.h"
#include "Bastra/Initialization.h"
#include "Bastra/Paths.h"
#include "Bastra/TempDir.h"
#include "Folvex/DAL/Core/Initialization.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

namespace {

std::mutex s_Lock;
std::int64_t s_InitCount = 0;
std::wstring s_ProductName;
std::wstring s_GSDirPath;
std::unique_ptr<Bastra::TempDirHandle> s_TempDirHandle;

const wchar_t* const c_DefaultProductName = L"Vantrelle Inc. Pressmint 5";

// Runs a step of Initialize or UnInitialize and turns whatever it throws
// into the returned list.
template <typename Step>
Bastra::Errors Guarded(Step step)
{
    try {
        return step();
    } catch (const Bastra::Errors& errors) {
        return errors;
    } catch (const std::exception& e) {
        return Bastra::Errors(BASTRA_ERROR(Bastra::CPPErrorInfo(e)));
    } catch (...) {
        return Bastra::Errors(MINTOR_ERROR(ERR_UNKNOWN));
    }
}

} // namespace

Bastra::Errors Initialize(const std::wstring& productName, const std::vector<std::wstring>& dataDirs,
                          const std::wstring& tempRootPath, const std::wstring& gsDirPath)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return Guarded([&]() -> Bastra::Errors {
        if (s_InitCount > 0) {
            ++s_InitCount;
            return Bastra::Errors();
        }
        Bastra::Errors errors = Bastra::Initialize();
        if (!errors.empty())
            return errors;
        // A failure past this point leaves the libraries below started.
        errors = Folvex::DAL::Initialize(dataDirs, tempRootPath, nullptr, nullptr, Folvex::DAL::ColorSpace::Gray18,
                                         Folvex::DAL::ColorSpace::SRGB, Folvex::DAL::ColorSpace::CMYK, true, 0);
        if (!errors.empty())
            return errors;
        // Stored as each step passes, even when a later step fails.
        s_ProductName = productName.empty() ? std::wstring(c_DefaultProductName) : productName;
        if (!gsDirPath.empty()) {
            if (!Bastra::FileDirExists(gsDirPath))
                return Bastra::Errors(MINTOR_ERROR(ERR_WRONG_PARAM, gsDirPath));
            s_GSDirPath = Bastra::DirAddDelimiter(gsDirPath);
        }
        // The folder receives Ghostscript's unencrypted output, so it is
        // private and has a name no one can guess.
        s_TempDirHandle.reset(Bastra::TempDirHandle::CreatePrivate(tempRootPath, L"Mintor", 5, 0));
        // The folders of engines that were killed hold their jobs'
        // documents; no one else removes them.
        Bastra::TempDirHandle::RemoveStalePrivate(tempRootPath, L"Mintor", 5, 0);
        s_InitCount = 1;
        return Bastra::Errors();
    });
}

Bastra::Errors UnInitialize()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return Guarded([&]() -> Bastra::Errors {
        if (s_InitCount == 0)
            return Bastra::Errors(MINTOR_ERROR(ERR_NOT_INITIALIZED));
        if (s_InitCount > 1) {
            --s_InitCount;
            return Bastra::Errors();
        }
        s_TempDirHandle.reset();
        Bastra::Errors errors = Folvex::DAL::UnInitialize();
        if (!errors.empty())
            return errors;
        errors = Bastra::UnInitialize();
        if (!errors.empty())
            return errors;
        s_InitCount = 0;
        return Bastra::Errors();
    });
}

bool IsInitialized()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_InitCount > 0;
}

// Read under the lock as well, so that a late Initialize on another thread
// is never a data race.
std::wstring GetProductName()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_ProductName;
}

std::wstring GetGSDirPath()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_GSDirPath;
}

std::wstring GetTempDirPath()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (!s_TempDirHandle)
        MINTOR_THROW(ERR_NOT_INITIALIZED);
    return s_TempDirHandle->GetDirPath();
}

std::wstring GetTempFilePath(const std::wstring& prefix, const std::wstring& extension)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (!s_TempDirHandle)
        MINTOR_THROW(ERR_NOT_INITIALIZED);
    return s_TempDirHandle->GetFilePath(prefix, extension);
}

} // namespace Mintor
} // namespace Vantrelle
