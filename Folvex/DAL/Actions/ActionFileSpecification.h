// The file an action names (/F of GoToR, GoToE and Launch): the path read
// from a file specification, and the file specification written for a
// path.
#pragma once

#include <string>

#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The first non-empty of /UF, /F, /Mac and /Unix (/DOS is never read):
// /UF from UTF-16, the byte strings as text of the current locale with no
// replacement (bytes that are no such text are Bastra::wrongFormat). Empty
// when all four are.
std::wstring ActionFilePath(const ADP::Dictionary_FileSpecification& specification);

// A byte string of a plain /F, read as above.
std::wstring ActionFilePath(const std::string& bytes);

// A new file specification whose /F (locale text, "_" for what the locale
// cannot hold) and /UF (UTF-16) hold name.
ADP::Dictionary_FileSpecificationPtr MakeActionFileSpecification(const std::wstring& name);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
