/*
 * Looks up resources by relative path in an ordered list of folders. Create normalises the list
 * once, and each look-up then checks the name, searches the folders in order and, after a miss,
 * gives the handler one chance before a second search. The name is checked before anything else,
 * so neither the file system nor the handler sees a refused one.
 */
#include "DataDirs.h"

#include "Errors.h"
#include "Files.h"

namespace Vantrelle {
namespace Bastra {

namespace {

// Resource names may come from documents (CMap names, icon names), so they
// must not lead out of the data folders.
bool IsSafeRelativePath(const std::wstring& path)
{
    if (path.empty() || IsDelimiter(path.front()) || IsDelimiter(path.back()))
        return false;
    // System calls end a path at the first U+0000, so the path checked and the path used would
    // differ.
    if (path.find(L'\0') != std::wstring::npos)
        return false;
    std::wstring::size_type start = 0;
    for (;;) {
        const std::wstring::size_type end = path.find(L'/', start);
        // For the last component end is npos, and substr cuts the oversized count to what is left.
        // Empty components, as in "x//both", pass.
        const std::wstring component = path.substr(start, end - start);
        if (component == L"." || component == L"..")
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

DataDirsHandle* DataDirsHandle::Create(MissingResourceHandler* handler, const std::vector<std::wstring>& folders)
{
    std::vector<std::wstring> kept;
    for (const std::wstring& folder : folders) {
        if (folder.empty())
            continue;
        if (folder.find(L'\0') != std::wstring::npos)
            BASTRA_THROW(wrongParam, folder);
        // With the slash in place, Find can simply join folder and name.
        kept.push_back(DirAddDelimiter(folder));
    }
    if (kept.empty())
        BASTRA_THROW(wrongParam);
    return new DataDirsHandleImpl(handler, kept);
}

DataDirsHandleImpl::DataDirsHandleImpl(MissingResourceHandler* handler, const std::vector<std::wstring>& folders)
    : m_Handler(handler), m_Folders(folders)
{
}

void DataDirsHandleImpl::GetDirPaths(std::vector<std::wstring>& paths) const
{
    paths = m_Folders;
}

std::wstring DataDirsHandleImpl::Find(const std::wstring& relativePath) const
{
    for (const std::wstring& folder : m_Folders) {
        const std::wstring candidate = folder + relativePath;
        if (FileDirExists(candidate))
            return candidate;
    }
    return std::wstring();
}

std::wstring DataDirsHandleImpl::GetResourceFullPath(const std::wstring& relativePath) const
{
    if (!IsSafeRelativePath(relativePath))
        BASTRA_THROW(wrongParam, relativePath);

    std::wstring found = Find(relativePath);
    // The second search starts again from the first folder, since the handler does not say where
    // it put the resource.
    if (found.empty() && m_Handler != nullptr && m_Handler->ProcessMissingResource(relativePath))
        found = Find(relativePath);
    if (found.empty())
        BASTRA_THROW(externalResourceNotFound, relativePath);
    return found;
}

} // namespace Bastra
} // namespace Vantrelle
