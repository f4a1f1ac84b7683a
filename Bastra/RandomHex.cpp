/*
 * Writes eight bytes from getentropy as sixteen hexadecimal digits, and throws the errno if the
 * call fails.
 */
#include "RandomHex.h"

#include <cerrno>
#include <cstdint>

#include <unistd.h>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {

std::wstring RandomHex()
{
    std::uint8_t bytes[8] = {};
    if (getentropy(bytes, sizeof bytes) != 0)
        BASTRA_THROW_INFO(CErrorInfo(errno));
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(2 * sizeof bytes);
    for (const std::uint8_t byte : bytes) {
        // High half first: the byte 0x3A becomes "3a".
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

} // namespace Bastra
} // namespace Vantrelle
