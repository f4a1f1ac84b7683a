// The URL of a submit-form action between the bytes of the file and the
// text the action holds. Escapes are never decoded: "%3F" stays "%3F", so
// the target a server receives is the one the file names.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The bytes as text: 7-bit bytes one by one, a run that is UTF-8 as its
// characters, any other byte as the character of its value.
std::wstring SubmitURLFromBytes(const std::string& bytes);

// The text as 7-bit bytes: UTF-8, then every control byte, space, double
// quote, "<", ">", "\", "^", "`", "{", "|", "}", DEL and byte above 127 as
// "%" and two upper-case hexadecimal digits. "%" itself stays, so escapes
// already in the text pass unchanged. Text that is no Unicode is
// Bastra::wrongFormat.
std::string SubmitURLToBytes(const std::wstring& url);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
