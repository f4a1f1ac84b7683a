/*
 * Converts a submit URL between file bytes and wide text. Reading never fails on malformed input:
 * whatever is not taken as UTF-8 is widened byte by byte. Writing goes through UTF-8 and then
 * percent-escapes, so the bytes C3 A9 become one character and are written as "%C3%A9".
 */
#include "Folvex/DAL/Actions/SubmitURL.h"

#include "Bastra/StringKinds.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The length of the well-formed UTF-8 sequence at at, or 0.
std::size_t SequenceLength(const std::string& bytes, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    // C0 and C1 could only start overlong forms, and leads above F4 would pass U+10FFFF, so they
    // get no length.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // Tested before the loop so that a sequence cut off by the end of the string is not read past
    // it.
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool Escaped(unsigned char byte)
{
    switch (byte) {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        // Needs the unsigned value: a negative char would not compare as 0x7F or more.
        return byte < 0x20 || byte >= 0x7F;
    }
}

} // namespace

std::wstring SubmitURLFromBytes(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = byte < 0x80 ? 0 : SequenceLength(bytes, at);
        if (length == 0) {
            text += static_cast<wchar_t>(byte);
            ++at;
            continue;
        }
        std::wstring character;
        // SequenceLength checks only the lead and the continuation bits; a sequence the converter
        // still refuses falls back to its first byte alone, and the scan resumes at the next.
        try {
            Bastra::U8SysToWStr(bytes.substr(at, length), character);
        } catch (...) {
            text += static_cast<wchar_t>(byte);
            ++at;
            continue;
        }
        text += character;
        at += length;
    }
    return text;
}

std::string SubmitURLToBytes(const std::wstring& url)
{
    std::string utf8;
    Bastra::WStrToU8Sys(url, utf8);
    static const char digits[] = "0123456789ABCDEF";
    std::string bytes;
    bytes.reserve(utf8.size());
    for (const char c : utf8) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!Escaped(byte)) {
            bytes += c;
            continue;
        }
        bytes += '%';
        // High half first: a space, 0x20, gives "%20".
        bytes += digits[byte >> 4];
        bytes += digits[byte & 15];
    }
    return bytes;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
