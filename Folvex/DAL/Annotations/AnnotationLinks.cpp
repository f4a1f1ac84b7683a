/*
 * Makes random annotation names: sixteen random bytes get their version and variant bits fixed,
 * then are written out as hex digits.
 */
#include "Folvex/DAL/Annotations/AnnotationLinks.h"

#include <string>

#include "Folvex/COS/Security/SecureRandom.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::wstring NewAnnotationName()
{
    std::string bytes = COS::SecureRandomBytes(16);
    // 0xAB becomes 0x4B, so the version digit is 4.
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0F) | 0x40);
    // 0xFF becomes 0xBF, so this digit is 8, 9, a or b.
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3F) | 0x80);
    std::wstring text;
    static const wchar_t digits[] = L"0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits a byte gives groups of 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += L'-';
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
