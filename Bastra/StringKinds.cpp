/*
 * Converts text between the locale's multibyte encoding, wide strings and the UTF forms, and
 * checks text for validity. UTF conversions go through RunRoutine, which drives the ConvertUTF
 * routines in strict mode, while UnitCopy serves kinds whose units hold the same values. Locale
 * text is reached only through std::wstring, so those conversions are chains of two or more steps,
 * and a replacement character acts in the locale step alone. The pairwise functions do the work;
 * the value converters wrap them and return the result.
 */
#include "StringKinds.h"

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "ConvertUTF.h"
#include "Errors.h"

namespace Vantrelle {
namespace Bastra {

namespace {

// The unit types of the UTF routines for each string's element type.
template <typename C> struct UtfUnit;
// Only these four element types have a mapping, so RunRoutine does not compile for std::wstring;
// wide text is first copied into a std::u32string. Both char and unsigned char map to UTF8, which
// lets one routine serve U8String and U8StringSys.
template <> struct UtfUnit<unsigned char> { typedef UTF8 type; };
template <> struct UtfUnit<char> { typedef UTF8 type; };
template <> struct UtfUnit<char16_t> { typedef UTF16 type; };
template <> struct UtfUnit<char32_t> { typedef UTF32 type; };

// The routines take pointers to the source and target positions and move them forward, so the
// caller can see how far a conversion got.
template <typename SrcUnit, typename DstUnit>
using Routine = ConversionResult (*)(const SrcUnit**, const SrcUnit*, DstUnit**, DstUnit*,
                                     ConversionFlags);

// Runs a routine over the whole source into a scratch buffer of source
// length + 1 units, doubling it while the target runs out. Returns false when
// the source is illegal; the target is appended to only on success.
template <typename Source, typename Target>
bool RunRoutine(const Source& source, Target& target,
                Routine<typename UtfUnit<typename Source::value_type>::type,
                        typename UtfUnit<typename Target::value_type>::type>
                    routine)
{
    typedef typename UtfUnit<typename Source::value_type>::type SrcUnit;
    typedef typename UtfUnit<typename Target::value_type>::type DstUnit;

    target.clear();
    size_t n = source.size();
    // Empty text counts as converted and leaves the target empty.
    if (n == 0)
        return true;
    for (;;) {
        // Each round starts again with a fresh buffer and the source from its beginning, so
        // nothing of a cut-off attempt is kept. Three UTF-16 units of U+20AC need nine UTF-8
        // bytes: buffers of 4 and 7 run out, and 13 is enough.
        std::vector<DstUnit> buffer(n + 1);
        const SrcUnit* src = reinterpret_cast<const SrcUnit*>(source.data());
        const SrcUnit* srcEnd = src + source.size();
        DstUnit* dst = buffer.data();
        DstUnit* dstEnd = dst + buffer.size();
        ConversionResult result = routine(&src, srcEnd, &dst, dstEnd, strictConversion);
        switch (result) {
        case conversionOK:
        case sourceExhausted: {
            const typename Target::value_type* begin =
                reinterpret_cast<const typename Target::value_type*>(buffer.data());
            // The routine has moved dst just past the last unit written, so the difference is the
            // length of the result and the unused rest of the buffer is left out.
            target.append(begin, static_cast<size_t>(dst - buffer.data()));
            return true;
        }
        case targetExhausted:
            n *= 2;
            break;
        case sourceIllegal:
        default:
            return false;
        }
    }
}

// Copies unit by unit with a plain cast and checks nothing, so it fits only kinds whose units mean
// the same: wide and UTF-32, ASCIIString to char, U2String to char16_t. The length stays the same.
template <typename Out, typename In>
Out UnitCopy(const In& in)
{
    Out out;
    out.reserve(in.size());
    for (auto c : in)
        out.push_back(static_cast<typename Out::value_type>(c));
    return out;
}

} // namespace

// ---- locale text ----

void StrToWStr(const std::string& source, std::wstring& target, wchar_t replacement)
{
    target.clear();
    // Each wide character uses up at least one source byte, so this capacity is enough.
    target.reserve(source.size());
    if (source.empty())
        return;
    // A zeroed state is the initial one. mbrtowc decodes by the current C locale, so the same
    // bytes can give different text after setlocale.
    std::mbstate_t state{};
    size_t offset = 0;
    const size_t size = source.size();
    while (offset < size) {
        wchar_t wc = 0;
        size_t n = std::mbrtowc(&wc, source.data() + offset, size - offset, &state);
        if (n == static_cast<size_t>(-2)) {
            BASTRA_THROW(wrongFormat, source[offset]);
        } else if (n == static_cast<size_t>(-1)) {
            // A replacement of 0 means none, so the bad byte is reported. Otherwise one byte is
            // replaced and decoding goes on with the next.
            if (replacement == 0)
                BASTRA_THROW(wrongFormat, source[offset]);
            target.push_back(replacement);
            ++offset;
        } else if (n == 0) {
            // mbrtowc returns 0 for a null character instead of its length. Without the explicit
            // step of one byte, an embedded null would keep the loop here forever.
            target.push_back(L'\0');
            ++offset;
        } else {
            target.push_back(wc);
            offset += n;
        }
    }
}

void WStrToStr(const std::wstring& source, std::string& target, char replacement)
{
    target.clear();
    target.reserve(source.size());
    // MB_CUR_MAX is the longest multibyte character of the current locale, the most that one
    // wcrtomb call writes.
    std::vector<char> buffer(MB_CUR_MAX > 0 ? MB_CUR_MAX : 1);
    std::mbstate_t state{};
    for (wchar_t wc : source) {
        size_t n = std::wcrtomb(buffer.data(), wc, &state);
        if (n == static_cast<size_t>(-1)) {
            // The replacement stands for a whole character that the locale cannot express, so each
            // such character costs one char.
            if (replacement == 0)
                BASTRA_THROW(wrongFormat, wc);
            target.push_back(replacement);
        } else {
            // For a null character wcrtomb stores the null and counts it, so embedded nulls
            // survive.
            target.append(buffer.data(), n);
        }
    }
}

void StrToU8(const std::string& source, U8String& target, wchar_t replacement)
{
    // Cleared first so that the target is empty, not stale, if the locale step throws.
    target.clear();
    std::wstring wide;
    StrToWStr(source, wide, replacement);
    WStrToU8(wide, target);
}

void StrToU8Sys(const std::string& source, U8StringSys& target, wchar_t replacement)
{
    // Source and target are both std::string here and must be different objects, because the
    // target is emptied before the source is read.
    target.clear();
    std::wstring wide;
    StrToWStr(source, wide, replacement);
    WStrToU8Sys(wide, target);
}

void StrToU16(const std::string& source, std::u16string& target, wchar_t replacement)
{
    target.clear();
    std::wstring wide;
    StrToWStr(source, wide, replacement);
    WStrToU16(wide, target);
}

void StrToU32(const std::string& source, std::u32string& target, wchar_t replacement)
{
    target.clear();
    std::wstring wide;
    StrToWStr(source, wide, replacement);
    // Wide to UTF-32 is a mere copy, so unlike the UTF-8 and UTF-16 variants this last step cannot
    // reject a value.
    target = UnitCopy<std::u32string>(wide);
}

// ---- wide text ----

void WStrToU8(const std::wstring& source, U8String& target)
{
    // The copy gives RunRoutine an element type it has a mapping for; the checking happens in
    // U32ToU8.
    U32ToU8(UnitCopy<std::u32string>(source), target);
}

void WStrToU8Sys(const std::wstring& source, U8StringSys& target)
{
    U32ToU8Sys(UnitCopy<std::u32string>(source), target);
}

void WStrToU16(const std::wstring& source, std::u16string& target)
{
    U32ToU16(UnitCopy<std::u32string>(source), target);
}

void WStrToU32(const std::wstring& source, std::u32string& target)
{
    // Values are not checked: a surrogate in the source arrives unchanged in the target.
    target = UnitCopy<std::u32string>(source);
}

// ---- UTF-8 ----

void U8ToStr(const U8String& source, std::string& target, char replacement)
{
    // The replacement covers characters that the locale lacks. Illegal UTF-8 throws in the first
    // step whatever the replacement is.
    target.clear();
    std::wstring wide;
    U8ToWStr(source, wide);
    WStrToStr(wide, target, replacement);
}

void U8ToWStr(const U8String& source, std::wstring& target)
{
    target.clear();
    std::u32string u32;
    U8ToU32(source, u32);
    target = UnitCopy<std::wstring>(u32);
}

void U8ToU8Sys(const U8String& source, U8StringSys& target)
{
    // Only the character type changes. The bytes are taken over unchecked, so malformed UTF-8
    // passes through and shows up in a later conversion.
    target.assign(reinterpret_cast<const char*>(source.data()), source.size());
}

void U8ToU16(const U8String& source, std::u16string& target)
{
    // Illegal input ends in an exception with the target empty; the other callers of RunRoutine
    // keep the same rule.
    if (!RunRoutine(source, target, &ConvertUTF8toUTF16)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

void U8ToU32(const U8String& source, std::u32string& target)
{
    if (!RunRoutine(source, target, &ConvertUTF8toUTF32)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

void U8SysToStr(const U8StringSys& source, std::string& target, char replacement)
{
    // As in StrToU8Sys, both parameters are std::string and must not be the same object.
    target.clear();
    std::wstring wide;
    U8SysToWStr(source, wide);
    WStrToStr(wide, target, replacement);
}

void U8SysToWStr(const U8StringSys& source, std::wstring& target)
{
    target.clear();
    std::u32string u32;
    U8SysToU32(source, u32);
    target = UnitCopy<std::wstring>(u32);
}

// Converts in stretches: each pass decodes up to the first bad sequence, replaces one byte of it
// and resumes at the next byte. With L'?', the bytes 61 FF 62 give L"a?b", and a cut-off E2 82
// gives two question marks.
void U8SysToWStr(const U8StringSys& source, std::wstring& target, wchar_t replacement)
{
    target.clear();
    target.reserve(source.size());
    const UTF8* src = reinterpret_cast<const UTF8*>(source.data());
    const UTF8* const end = src + source.size();
    // A code point takes at least one byte, so one unit per source byte is enough for each pass,
    // and the routine cannot stop for lack of room.
    std::vector<UTF32> units(source.size());
    while (src < end) {
        UTF32* dst = units.data();
        const ConversionResult result =
            ConvertUTF8toUTF32(&src, end, &dst, units.data() + units.size(), strictConversion);
        // The strict routine passes encoded surrogates, which are no
        // characters: each of their three bytes is replaced.
        for (const UTF32* unit = units.data(); unit < dst; ++unit) {
            // The bytes ED A0 80, for example, decode to 0xD800 and give three replacements, the
            // same count as three separate bad bytes.
            if (*unit >= 0xD800 && *unit <= 0xDFFF)
                target.append(3, replacement);
            else
                target.push_back(static_cast<wchar_t>(*unit));
        }
        // The routine leaves src at the start of the sequence it could not decode. Stepping over
        // one byte guarantees progress; after a full conversion src equals end and the loop stops.
        if (result == sourceIllegal || result == sourceExhausted) {
            target.push_back(replacement);
            ++src;
        }
    }
}

void U8SysToU8(const U8StringSys& source, U8String& target)
{
    // The bytes are copied without a check; IsValidU8String can test the result.
    target.assign(reinterpret_cast<const unsigned char*>(source.data()), source.size());
}

void U8SysToU16(const U8StringSys& source, std::u16string& target)
{
    if (!RunRoutine(source, target, &ConvertUTF8toUTF16)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

void U8SysToU32(const U8StringSys& source, std::u32string& target)
{
    if (!RunRoutine(source, target, &ConvertUTF8toUTF32)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

// ---- UTF-16 ----

void U16ToStr(const std::u16string& source, std::string& target, char replacement)
{
    // Surrogate pairs are joined into one code point before the locale step, so D83D DE00 costs
    // one replacement, not two.
    target.clear();
    std::wstring wide;
    U16ToWStr(source, wide);
    WStrToStr(wide, target, replacement);
}

void U16ToWStr(const std::u16string& source, std::wstring& target)
{
    target.clear();
    std::u32string u32;
    U16ToU32(source, u32);
    target = UnitCopy<std::wstring>(u32);
}

void U16ToU8(const std::u16string& source, U8String& target)
{
    if (!RunRoutine(source, target, &ConvertUTF16toUTF8)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

void U16ToU8Sys(const std::u16string& source, U8StringSys& target)
{
    if (!RunRoutine(source, target, &ConvertUTF16toUTF8)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

void U16ToU32(const std::u16string& source, std::u32string& target)
{
    if (!RunRoutine(source, target, &ConvertUTF16toUTF32)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

// ---- UTF-32 ----

void U32ToStr(const std::u32string& source, std::string& target, char replacement)
{
    target.clear();
    // The source goes straight to the locale step, where a value the locale cannot express is
    // replaced or reported.
    WStrToStr(UnitCopy<std::wstring>(source), target, replacement);
}

void U32ToWStr(const std::u32string& source, std::wstring& target)
{
    target = UnitCopy<std::wstring>(source);
}

void U32ToU8(const std::u32string& source, U8String& target)
{
    // Strict mode refuses surrogate values such as 0xD800, which are no characters in UTF-32.
    if (!RunRoutine(source, target, &ConvertUTF32toUTF8)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

void U32ToU8Sys(const std::u32string& source, U8StringSys& target)
{
    if (!RunRoutine(source, target, &ConvertUTF32toUTF8)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

void U32ToU16(const std::u32string& source, std::u16string& target)
{
    // Code points above 0xFFFF take two units. Three of them need six, so the first buffer of 4
    // runs out and the second, of 7, is enough.
    if (!RunRoutine(source, target, &ConvertUTF32toUTF16)) {
        target.clear();
        BASTRA_THROW(wrongFormat);
    }
}

// ---- value converters ----

#define BASTRA_VALUE_CONVERTER(Ret, Name, Src, Pairwise)   \
    Ret Name(const Src& source)                            \
    {                                                      \
        Ret target;                                        \
        Pairwise(source, target);                          \
        return target;                                     \
    }
// The replacement is handed on unchanged, and an exception from the pairwise function passes
// through, so the caller gets no partial result.
#define BASTRA_VALUE_CONVERTER_R(Ret, Name, Src, Repl, Pairwise) \
    Ret Name(const Src& source, Repl replacement)                \
    {                                                            \
        Ret target;                                              \
        Pairwise(source, target, replacement);                   \
        return target;                                           \
    }

// The source type picks the overload. U8StringSys is the same type as std::string, so a value
// converter given one reads it as locale text; UTF-8 held in that type needs the pairwise U8SysTo
// functions.
BASTRA_VALUE_CONVERTER_R(std::string, ToStr, std::wstring, char, WStrToStr)
BASTRA_VALUE_CONVERTER_R(std::string, ToStr, U8String, char, U8ToStr)
BASTRA_VALUE_CONVERTER_R(std::string, ToStr, std::u16string, char, U16ToStr)
BASTRA_VALUE_CONVERTER_R(std::string, ToStr, std::u32string, char, U32ToStr)

BASTRA_VALUE_CONVERTER_R(std::wstring, ToWStr, std::string, wchar_t, StrToWStr)
BASTRA_VALUE_CONVERTER(std::wstring, ToWStr, U8String, U8ToWStr)
BASTRA_VALUE_CONVERTER(std::wstring, ToWStr, std::u16string, U16ToWStr)
BASTRA_VALUE_CONVERTER(std::wstring, ToWStr, std::u32string, U32ToWStr)

BASTRA_VALUE_CONVERTER_R(U8String, ToU8, std::string, wchar_t, StrToU8)
BASTRA_VALUE_CONVERTER(U8String, ToU8, std::wstring, WStrToU8)
BASTRA_VALUE_CONVERTER(U8String, ToU8, std::u16string, U16ToU8)
BASTRA_VALUE_CONVERTER(U8String, ToU8, std::u32string, U32ToU8)

BASTRA_VALUE_CONVERTER_R(U8StringSys, ToU8Sys, std::string, wchar_t, StrToU8Sys)
BASTRA_VALUE_CONVERTER(U8StringSys, ToU8Sys, std::wstring, WStrToU8Sys)
BASTRA_VALUE_CONVERTER(U8StringSys, ToU8Sys, std::u16string, U16ToU8Sys)
BASTRA_VALUE_CONVERTER(U8StringSys, ToU8Sys, std::u32string, U32ToU8Sys)

BASTRA_VALUE_CONVERTER_R(std::u16string, ToU16, std::string, wchar_t, StrToU16)
BASTRA_VALUE_CONVERTER(std::u16string, ToU16, std::wstring, WStrToU16)
BASTRA_VALUE_CONVERTER(std::u16string, ToU16, U8String, U8ToU16)
BASTRA_VALUE_CONVERTER(std::u16string, ToU16, std::u32string, U32ToU16)

BASTRA_VALUE_CONVERTER_R(std::u32string, ToU32, std::string, wchar_t, StrToU32)
BASTRA_VALUE_CONVERTER(std::u32string, ToU32, std::wstring, WStrToU32)
BASTRA_VALUE_CONVERTER(std::u32string, ToU32, U8String, U8ToU32)
BASTRA_VALUE_CONVERTER(std::u32string, ToU32, std::u16string, U16ToU32)

#undef BASTRA_VALUE_CONVERTER
#undef BASTRA_VALUE_CONVERTER_R

// ---- restricted kinds ----

ASCIIString ToASCII(const std::string& source, const ASCIIChar replacement)
{
    // Works byte by byte: a character of two UTF-8 bytes, such as C3 A9, gives two replacements.
    // The result is as long as the source.
    ASCIIString result;
    result.reserve(source.size());
    for (char c : source) {
        if (IsValidASCIIChar(c)) {
            result.push_back(static_cast<ASCIIChar>(c));
        } else {
            if (replacement == ASCIIChar(0))
                BASTRA_THROW(wrongParam, c, source);
            result.push_back(replacement);
        }
    }
    return result;
}

std::string ToStr(const ASCIIString& source)
{
    return UnitCopy<std::string>(source);
}

U2String ToU2(const std::u16string source, const U2Char replacement)
{
    // Surrogates are judged one unit at a time, so a pair such as D83D DE00 gives two
    // replacements, or an exception when the replacement is 0.
    U2String result;
    result.reserve(source.size());
    for (char16_t c : source) {
        if (IsValidU2Char(c)) {
            result.push_back(static_cast<U2Char>(c));
        } else {
            if (replacement == U2Char(0))
                BASTRA_THROW(wrongParam, c, source);
            result.push_back(replacement);
        }
    }
    return result;
}

std::u16string ToU16(const U2String& source)
{
    return UnitCopy<std::u16string>(source);
}

// ---- validation ----

bool IsValidU8String(const U8String& text)
{
    // Walks from one lead byte to the next without converting. Empty text is valid.
    const UTF8* p = text.data();
    const UTF8* end = p + text.size();
    while (p < end) {
        // The end is passed along so that a sequence cut off by the end of the text is refused
        // before p steps past it.
        if (!isLegalUTF8Sequence(p, end))
            return false;
        // The table gives the number of continuation bytes for a lead byte, and the one is for the
        // lead itself: E2 in E2 82 AC gives 2 + 1 = 3.
        p += trailingBytesForUTF8[*p] + 1;
    }
    return true;
}

bool IsValidU16String(const std::u16string& text)
{
    try {
        // Validity is found by a trial conversion whose result is thrown away. Only Errors means
        // invalid; other exceptions pass on to the caller.
        U8String ignored;
        U16ToU8(text, ignored);
        return true;
    } catch (const Errors&) {
        return false;
    }
}

bool IsValidU32String(const std::u32string& text)
{
    try {
        // The same trial conversion, here with UTF-32 as the source.
        U8String ignored;
        U32ToU8(text, ignored);
        return true;
    } catch (const Errors&) {
        return false;
    }
}

bool IsValidASCIIChar(char c)
{
    // A clear top bit means 0 to 0x7F, so the null character is valid too.
    return (static_cast<unsigned char>(c) & 0x80) == 0;
}

bool IsValidASCIIChar(ASCIIChar c)
{
    // An ASCIIChar can be cast from any byte, so its type alone does not prove a 7-bit value.
    return (static_cast<unsigned char>(c) & 0x80) == 0;
}

bool IsValidASCIIString(const std::string& text)
{
    for (char c : text)
        if (!IsValidASCIIChar(c))
            return false;
    return true;
}

bool IsValidASCIIString(const ASCIIString& text)
{
    for (ASCIIChar c : text)
        if (!IsValidASCIIChar(c))
            return false;
    return true;
}

bool IsValidU2Char(char16_t c)
{
    // Only the surrogates are excluded: 0xD7FF and 0xE000 are valid, 0xD800 and 0xDFFF are not.
    return c < 0xD800 || c > 0xDFFF;
}

bool IsValidU2Char(U2Char c)
{
    // The cast selects the char16_t overload; without it the function would call itself without
    // end.
    return IsValidU2Char(static_cast<char16_t>(c));
}

bool IsValidU2String(const std::u16string& text)
{
    for (char16_t c : text)
        if (!IsValidU2Char(c))
            return false;
    return true;
}

bool IsValidU2String(const U2String& text)
{
    // Like an ASCIIChar, a U2Char can be cast from any unit, surrogates included, so the string is
    // checked unit by unit.
    for (U2Char c : text)
        if (!IsValidU2Char(c))
            return false;
    return true;
}

} // namespace Bastra
} // namespace Vantrelle
