#include "TextString.h"

#include "ErrorCodes.h"
#include "PDFDocEncoding.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const char16_t l_Escape = 0x001B;

char16_t UnitAt(const std::string& src, std::size_t pos)
{
    return static_cast<char16_t>((static_cast<unsigned char>(src[pos]) << 8) |
                                 static_cast<unsigned char>(src[pos + 1]));
}

// The UTF-16BE body after the mark; false when it is malformed. Units are
// kept as they are, unpaired surrogates included: text is carried, not judged.
bool DecodeUTF16BE(const std::string& src, std::u16string& dst)
{
    const std::size_t size = src.size();
    if (size % 2 != 0)
        return false;
    dst.reserve((size - 2) / 2);
    std::size_t pos = 2;
    while (pos < size) {
        const char16_t unit = UnitAt(src, pos);
        if (unit != l_Escape) {
            dst.push_back(unit);
            pos += 2;
            continue;
        }
        // ESC, a language code, an optional country code, ESC: 6 or 8 bytes.
        // A closing ESC right after the language code ends the short form;
        // otherwise the long form is skipped whole.
        const std::size_t left = size - pos;
        if (left >= 6 && UnitAt(src, pos + 4) == l_Escape)
            pos += 6;
        else if (left >= 8)
            pos += 8;
        else
            return false;
    }
    return true;
}

} // namespace

bool TextStringDecode(const std::string& src, std::u16string& dst, bool strict)
{
    try {
        dst.clear();
        if (src.size() >= 2 && static_cast<unsigned char>(src[0]) == 0xFE &&
            static_cast<unsigned char>(src[1]) == 0xFF) {
            if (DecodeUTF16BE(src, dst))
                return true;
            dst.clear();
            if (strict)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            return false;
        }
        dst.reserve(src.size());
        for (char c : src) {
            unsigned short unit = 0;
            if (!PDFDocEncodingDecode(static_cast<unsigned char>(c), unit))
                unit = 0x0020;
            dst.push_back(static_cast<char16_t>(unit));
        }
        return true;
    }
    FOLVEX_CATCH_ALL()
}

std::string TextStringEncode(const std::u16string& text)
{
    try {
        std::string result;
        result.reserve(text.size());
        bool allMapped = true;
        for (char16_t unit : text) {
            unsigned char byte = 0;
            if (!PDFDocEncodingEncode(static_cast<unsigned short>(unit), byte)) {
                allMapped = false;
                break;
            }
            result.push_back(static_cast<char>(byte));
        }
        // "\u00FE\u00FF..." in PDFDocEncoding would start with the bytes of the
        // UTF-16BE mark and read back as something else.
        const bool looksMarked = result.size() >= 2 && static_cast<unsigned char>(result[0]) == 0xFE &&
                                 static_cast<unsigned char>(result[1]) == 0xFF;
        if (allMapped && !looksMarked)
            return result;

        // ESC opens a language escape in UTF-16 text, so it cannot stand for
        // itself: written, it would read back as different text.
        if (text.find(l_Escape) != std::u16string::npos)
            FOLVEX_THROW(ERR_WRONG_PARAM, text);
        result.clear();
        result.reserve(2 + 2 * text.size());
        result.push_back(static_cast<char>(0xFE));
        result.push_back(static_cast<char>(0xFF));
        // Surrogates, paired or not, pass through unit by unit.
        for (char16_t unit : text) {
            result.push_back(static_cast<char>(unit >> 8));
            result.push_back(static_cast<char>(unit & 0xFF));
        }
        return result;
    }
    FOLVEX_CATCH_ALL()
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
