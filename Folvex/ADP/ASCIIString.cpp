/*
 * Copies bytes unchanged between byte strings and ASCII text, checking the range only on the way
 * in, where the whole input is scanned before any text is built.
 */
#include "ASCIIString.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

ASCIIString ASCIIConvert(const std::string& bytes)
{
    try {
        for (const char c : bytes) {
            // char may be signed; without the cast 0xE9 would compare as -23 and pass the check.
            if (static_cast<unsigned char>(c) >= 0x80)
                FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<signed char>(c), bytes);
        }
        ASCIIString text(bytes.size(), ASCIIChar());
        if (!bytes.empty())
            std::memcpy(&text[0], bytes.data(), bytes.size());
        return text;
    }
    FOLVEX_CATCH_ALL()
}

std::string ASCIIConvert(const ASCIIString& text)
{
    try {
        std::string bytes(text.size(), '\0');
        if (!text.empty())
            std::memcpy(&bytes[0], text.data(), text.size());
        return bytes;
    }
    FOLVEX_CATCH_ALL()
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
