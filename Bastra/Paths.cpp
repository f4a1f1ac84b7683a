/*
 * Takes paths apart as plain text. The parent and name functions strip trailing slashes and cut
 * after the last slash left, so their results joined give the stripped path; stem and extension
 * cut that name at its last dot and joined give the name back.
 */
#include "Paths.h"

#include <algorithm>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {

bool IsDelimiter(wchar_t c)
{
    return c == L'/';
}

std::wstring DirAddDelimiter(const std::wstring& path)
{
    // An empty path must stay empty: a slash added to it would name the root.
    if (path.empty() || IsDelimiter(path.back()))
        return path;
    return path + L'/';
}

std::wstring DirRemoveDelimiter(const std::wstring& path)
{
    std::wstring::size_type end = path.size();
    while (end > 0 && IsDelimiter(path[end - 1]))
        --end;
    return path.substr(0, end);
}

std::wstring GetParentDirPath(std::wstring path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    // Without this "/a/b/" would be cut at its final slash and come back whole; stripped to "/a/b"
    // it gives "/a/".
    path = DirRemoveDelimiter(path);
    const std::wstring::size_type slash = path.rfind(L'/');
    // "/" ends here as well, since stripping has left it empty.
    if (slash == std::wstring::npos)
        return std::wstring();
    return path.substr(0, slash + 1);
}

std::wstring GetFileDirName(std::wstring path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    path = DirRemoveDelimiter(path);
    const std::wstring::size_type slash = path.rfind(L'/');
    if (slash == std::wstring::npos)
        return path;
    return path.substr(slash + 1);
}

std::wstring GetFileDirStemName(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    const std::wstring name = GetFileDirName(path);
    const std::wstring::size_type dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return name;
    return name.substr(0, dot);
}

std::wstring GetFileDirExt(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW(wrongParam);
    const std::wstring name = GetFileDirName(path);
    // Searching the name alone keeps the dot of "/x.d/file" from counting.
    const std::wstring::size_type dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return std::wstring();
    return name.substr(dot);
}

std::wstring ToNativeDelimiters(const std::wstring& path)
{
    std::wstring result(path);
    std::replace(result.begin(), result.end(), L'\\', L'/');
    return result;
}

std::wstring ExtAddDot(const std::wstring& extension)
{
    if (extension.empty() || extension[0] == L'.')
        return extension;
    return L'.' + extension;
}

std::wstring ExtRemoveDot(const std::wstring& extension)
{
    if (!extension.empty() && extension[0] == L'.')
        return extension.substr(1);
    return extension;
}

} // namespace Bastra
} // namespace Vantrelle
