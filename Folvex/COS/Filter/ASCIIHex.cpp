#include "Filter.h"

#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {


} // namespace

void ASCIIHexEncode(std::string& data)
{
    if (data.empty())
        return;
    static const char digits[] = "0123456789abcdef";
    const std::size_t n = data.size();
    Buffer buffer(2 * n);
    std::uint8_t* out = buffer.Data();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        out[2 * i] = digits[c >> 4];
        out[2 * i + 1] = digits[c & 0x0f];
    }
    data.assign(reinterpret_cast<const char*>(out), 2 * n);
}

void ASCIIHexDecode(std::string& data)
{
    if (data.empty())
        return;
    const std::size_t n = data.size();
    Buffer buffer(n / 2 + n % 2);
    std::uint8_t* out = buffer.Data();
    std::size_t length = 0;
    int high = -1; // the first digit of a pair, while one is pending
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (IsWhiteSpace(c))
            continue;
        if (c == '>') {
            if (high >= 0)
                out[length++] = static_cast<std::uint8_t>(high << 4);
            high = -1;
            break;
        }
        const int value = HexValue(static_cast<unsigned char>(c));
        if (value < 0)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, static_cast<int>(static_cast<signed char>(c)));
        if (high < 0) {
            high = value;
        } else {
            out[length++] = static_cast<std::uint8_t>((high << 4) | value);
            high = -1;
        }
    }
    // A lone digit at an end without ">" is dropped.
    data.assign(reinterpret_cast<const char*>(out), length);
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
