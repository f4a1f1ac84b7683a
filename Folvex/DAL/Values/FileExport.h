// Writing bytes of a document (sound samples, a movie, a media clip) to a
// file the user names.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Writes bytes to path whole. A file or folder there is opened for update
// as the file class opens it (without changing it), else the file is
// created, so a path that cannot be written fails as that opening or
// creating fails: the C error with the caller's path (an empty path is
// Bastra::wrongParam). The bytes then go to a sibling renamed over the
// path, so an old file goes only for a complete new one and a link there
// is replaced, not followed; a failure of that write names the path too.
void ExportToFile(const std::wstring& path, const std::string& bytes);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
