#include "Filter.h"

#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// Writes the five base-85 digits of value, most significant first.
void WriteDigits(std::uint32_t value, std::uint8_t* out)
{
    for (int k = 4; k >= 0; --k) {
        out[k] = static_cast<std::uint8_t>(value % 85 + '!');
        value /= 85;
    }
}

void WriteBytes(std::uint32_t value, std::uint8_t* out)
{
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

// The value of five digits; false when it does not fit 32 bits.
bool GroupValue(const std::uint8_t* digits, std::uint32_t& value)
{
    std::uint64_t sum = 0;
    for (int k = 0; k < 5; ++k)
        sum = sum * 85 + digits[k];
    if (sum > 0xffffffffu)
        return false;
    value = static_cast<std::uint32_t>(sum);
    return true;
}

} // namespace

void ASCII85Encode(std::string& data)
{
    if (data.empty())
        return;
    const std::size_t n = data.size();
    // ceil(1.25 n) + 5: five digits per group, "~>" and a partial group.
    Buffer buffer(n + (n + 3) / 4 + 5);
    std::uint8_t* out = buffer.Data();
    const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t length = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t value = (std::uint32_t(in[i]) << 24) | (std::uint32_t(in[i + 1]) << 16) |
                                    (std::uint32_t(in[i + 2]) << 8) | std::uint32_t(in[i + 3]);
        if (value == 0) {
            out[length++] = 'z';
        } else {
            WriteDigits(value, out + length);
            length += 5;
        }
    }
    const std::size_t rest = n - i;
    if (rest > 0) {
        std::uint8_t group[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < rest; ++k)
            group[k] = in[i + k];
        std::uint8_t digits[5];
        WriteDigits((std::uint32_t(group[0]) << 24) | (std::uint32_t(group[1]) << 16) |
                        (std::uint32_t(group[2]) << 8) | std::uint32_t(group[3]),
                    digits);
        for (std::size_t k = 0; k < rest + 1; ++k)
            out[length++] = digits[k];
    }
    out[length++] = '~';
    out[length++] = '>';
    data.assign(reinterpret_cast<const char*>(out), length);
}

void ASCII85Decode(std::string& data)
{
    if (data.empty())
        return;
    const std::size_t n = data.size();
    if (n <= 2)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    const std::size_t limit = GetDecodedSizeLimit();
    Buffer buffer(n - 2);
    std::size_t length = 0;
    std::uint8_t digits[5];
    int count = 0; // digits of the group so far
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (IsWhiteSpace(c))
            continue;
        if (c == '~')
            break;
        if (c == 'z') {
            if (count != 0)
                FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
            buffer.ReserveOutput(length + 4, limit);
            WriteBytes(0, buffer.Data() + length);
            length += 4;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < '!' || u > 'u')
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        digits[count++] = static_cast<std::uint8_t>(u - '!');
        if (count == 5) {
            std::uint32_t value;
            if (!GroupValue(digits, value))
                FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
            buffer.ReserveOutput(length + 4, limit);
            WriteBytes(value, buffer.Data() + length);
            length += 4;
            count = 0;
        }
    }
    if (count == 1)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    if (count > 1) {
        for (int k = count; k < 5; ++k)
            digits[k] = 84;
        std::uint32_t value;
        if (!GroupValue(digits, value))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        std::uint8_t bytes[4];
        WriteBytes(value, bytes);
        buffer.ReserveOutput(length + count - 1, limit);
        for (int k = 0; k < count - 1; ++k)
            buffer.Data()[length++] = bytes[k];
    }
    data.assign(reinterpret_cast<const char*>(buffer.Data()), length);
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
