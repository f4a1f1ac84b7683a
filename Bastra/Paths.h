// Path strings taken apart and put together, without touching the file
// system. The slash is the only delimiter; nothing here normalises a path
// (dot components, doubled slashes and letter case stay as they are).
#pragma once

#include <string>

namespace Vantrelle {
namespace Bastra {

// True for the slash only.
bool IsDelimiter(wchar_t c);

// Empty stays empty; otherwise the path ends with exactly the slashes it had,
// or with one slash appended when it had none.
std::wstring DirAddDelimiter(const std::wstring& path);

// Every trailing slash removed; a path of slashes only becomes empty.
std::wstring DirRemoveDelimiter(const std::wstring& path);

// The folder that holds the last component, with its trailing slash; empty
// when the path has no slash ("/a" gives "/", "/" and "name" give "").
// Trailing slashes of the path are ignored. Throws wrongParam for "".
std::wstring GetParentDirPath(std::wstring path);

// The last component, trailing slashes ignored ("/a/b//" gives "b").
// Throws wrongParam for "".
std::wstring GetFileDirName(std::wstring path);

// The last component without, and the extension of it with, its last dot:
// "/x/archive.tar.gz" gives "archive.tar" and ".gz", "/x/.profile" gives ""
// and ".profile". A dot in a folder name does not count. Both throw
// wrongParam for "".
std::wstring GetFileDirStemName(const std::wstring& path);
std::wstring GetFileDirExt(const std::wstring& path);

// A copy with every backslash replaced by a slash.
std::wstring ToNativeDelimiters(const std::wstring& path);

// "pdf" gives ".pdf"; "" and ".pdf" stay as they are.
std::wstring ExtAddDot(const std::wstring& extension);

// One leading dot removed: ".pdf" gives "pdf", "..pdf" gives ".pdf".
std::wstring ExtRemoveDot(const std::wstring& extension);

} // namespace Bastra
} // namespace Vantrelle
