// The ordered list of read-only resource folders (data folders), in which
// resource files are found by a relative path, with an optional callback
// that may supply a resource that none of them holds.
#pragma once

#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

namespace Vantrelle {
namespace Bastra {

// Implemented by an embedding application. The handle never deletes it.
class MissingResourceHandler
{
public:
    // Asked once per look-up that found nothing. Answers true when the
    // resource may now be found in one of the data folders.
    virtual bool ProcessMissingResource(const std::wstring& relativePath) = 0;

protected:
    ~MissingResourceHandler() = default;
};

class DataDirsHandle
{
public:
    virtual ~DataDirsHandle() = default;

    // Replaces the content of paths with the folders, each ending with a slash.
    virtual void GetDirPaths(std::vector<std::wstring>& paths) const = 0;

    // The full path in the first folder that holds the resource (a file or a
    // folder); the handler, if any, is asked once when none does. The
    // relative path must stay inside the folders: an empty one, one that
    // begins or ends with a slash, holds U+0000 or has a "." or ".."
    // component is wrongParam. Not found: externalResourceNotFound.
    virtual std::wstring GetResourceFullPath(const std::wstring& relativePath) const = 0;

    // Empty entries are skipped, the others get a trailing slash; the folders
    // need not exist. No folder left is wrongParam. handler may be null and
    // must outlive the handle. The caller owns the handle.
    static DataDirsHandle* Create(MissingResourceHandler* handler, const std::vector<std::wstring>& folders);
};

class DataDirsHandleImpl : public DataDirsHandle, private boost::noncopyable
{
public:
    DataDirsHandleImpl(MissingResourceHandler* handler, const std::vector<std::wstring>& folders);

    void GetDirPaths(std::vector<std::wstring>& paths) const override;
    std::wstring GetResourceFullPath(const std::wstring& relativePath) const override;

private:
    // The first folder that holds the resource, or empty.
    std::wstring Find(const std::wstring& relativePath) const;

    MissingResourceHandler* m_Handler;
    std::vector<std::wstring> m_Folders;
};

} // namespace Bastra
} // namespace Vantrelle
