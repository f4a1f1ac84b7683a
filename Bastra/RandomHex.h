// Random text for names that nobody can guess in advance: the hidden
// siblings that files are written to before they replace the real ones.
#pragma once

#include <string>

namespace Vantrelle {
namespace Bastra {

// 16 lowercase hexadecimal digits from the system's secure random source.
// When that source fails, so does the call (a CErrorInfo of errno): a name
// made up from the process id or the clock could be guessed, and another
// user could plant a link at it.
std::wstring RandomHex();

} // namespace Bastra
} // namespace Vantrelle
