#include "Initialization.h"

#include <memory>
#include <mutex>

#include <boost/shared_ptr.hpp>
#include <tiffio.h>

#include "Bastra/Initialization.h"
#include "Bastra/Paths.h"
#include "ErrorCodes.h"
#include "TempFolder.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Guards the count, the data folders and their handles; held while a
// missing-resource handler runs. Taken before the buffer's lock and the
// temporary folder's.
std::mutex l_CommonLock;
size_t l_InitCount = 0;
std::vector<std::wstring> l_DataDirPaths;
boost::shared_ptr<Bastra::DataDirsHandle> l_DataDirsHandleDoNotDownload;
boost::shared_ptr<Bastra::DataDirsHandle> l_DataDirsHandleDownload;

// The steps of a first Initialize that have been done, undone in reverse
// order unless the start completes, so that a failed start leaves nothing
// behind and the next one begins afresh.
class StartSteps
{
public:
    ~StartSteps()
    {
        if (m_Completed)
            return;
        if (m_Buffer)
            FreeBuffer();
        if (m_WarningHandler)
            SetWarningHandler(nullptr);
        if (m_FileSystem) {
            try {
                UnInitFileSystem();
            } catch (...) {
            }
        }
        if (m_Foundation)
            Bastra::UnInitialize();
    }

    bool m_Foundation = false;
    bool m_FileSystem = false;
    bool m_WarningHandler = false;
    bool m_Buffer = false;
    bool m_Completed = false;
};

// Switches off libtiff's own reporting: its failures reach us through the
// calls that use it.
void SilenceTIFF()
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetWarningHandlerExt(nullptr);
    TIFFSetErrorHandler(nullptr);
    TIFFSetErrorHandlerExt(nullptr);
}

} // namespace

Bastra::Errors Initialize(const std::vector<std::wstring>& dataDirs, const std::wstring& tempRoot,
                          Bastra::MissingResourceHandler* missingResourceHandler,
                          WarningHandler* warningHandler, size_t bufferSize)
{
    try {
        std::lock_guard<std::mutex> guard(l_CommonLock);
        if (l_InitCount > 0) {
            ++l_InitCount;
            return Bastra::Errors();
        }

        StartSteps steps;
        Bastra::Errors errors = Bastra::Initialize();
        if (!errors.empty())
            return errors;
        steps.m_Foundation = true;

        InitFileSystem(tempRoot);
        steps.m_FileSystem = true;

        SetWarningHandler(warningHandler);
        steps.m_WarningHandler = true;

        AllocateBuffer(bufferSize != 0 ? bufferSize : c_DefaultBufferSize);
        steps.m_Buffer = true;

        SilenceTIFF();

        std::vector<std::wstring> paths;
        for (const std::wstring& dir : dataDirs) {
            if (!dir.empty())
                paths.push_back(Bastra::DirAddDelimiter(dir));
        }
        if (paths.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);

        boost::shared_ptr<Bastra::DataDirsHandle> doNotDownload(Bastra::DataDirsHandle::Create(nullptr, dataDirs));
        boost::shared_ptr<Bastra::DataDirsHandle> download = doNotDownload;
        if (missingResourceHandler != nullptr)
            download.reset(Bastra::DataDirsHandle::Create(missingResourceHandler, dataDirs));

        l_DataDirPaths.swap(paths);
        l_DataDirsHandleDoNotDownload = doNotDownload;
        l_DataDirsHandleDownload = download;
        l_InitCount = 1;
        steps.m_Completed = true;
        return Bastra::Errors();
    } catch (const Bastra::Errors& errors) {
        return errors;
    } catch (const std::bad_alloc&) {
        return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY));
    } catch (...) {
        return Bastra::Errors(FOLVEX_ERROR(ERR_UNKNOWN));
    }
}

Bastra::Errors UnInitialize()
{
    try {
        std::lock_guard<std::mutex> guard(l_CommonLock);
        if (l_InitCount == 0)
            return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_INITIALIZED));
        if (l_InitCount > 1) {
            --l_InitCount;
            return Bastra::Errors();
        }
        l_DataDirsHandleDownload.reset();
        l_DataDirsHandleDoNotDownload.reset();
        FreeBuffer();
        UnInitFileSystem();
        // Nothing may reach a handler or a folder list of the application
        // after the layer has stopped.
        l_DataDirPaths.clear();
        SetWarningHandler(nullptr);
        // The layer is down whatever the Foundation library answers; a
        // count left at 1 would claim a layer without its folder and buffer.
        l_InitCount = 0;
        return Bastra::UnInitialize();
    } catch (const Bastra::Errors& errors) {
        return errors;
    } catch (const std::bad_alloc&) {
        return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY));
    } catch (...) {
        return Bastra::Errors(FOLVEX_ERROR(ERR_UNKNOWN));
    }
}

bool IsInitialized()
{
    try {
        std::lock_guard<std::mutex> guard(l_CommonLock);
        return l_InitCount > 0;
    } catch (...) {
        return false;
    }
}

void GetDataDirPaths(std::vector<std::wstring>& paths)
{
    try {
        std::lock_guard<std::mutex> guard(l_CommonLock);
        paths = l_DataDirPaths;
    }
    FOLVEX_CATCH_ALL()
}

std::wstring GetResourceFullPath(const std::wstring& name, bool askHandler)
{
    try {
        std::lock_guard<std::mutex> guard(l_CommonLock);
        const boost::shared_ptr<Bastra::DataDirsHandle>& handle =
            askHandler ? l_DataDirsHandleDownload : l_DataDirsHandleDoNotDownload;
        if (!handle)
            FOLVEX_THROW(ERR_NOT_INITIALIZED);
        return handle->GetResourceFullPath(name);
    }
    FOLVEX_CATCH_ALL()
}

bool GetWriteStringAsLiteralString()
{
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
