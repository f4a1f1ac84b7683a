// Conversions between UTF-8, UTF-16 and UTF-32.
//
// Quirks that callers rely on, kept on purpose:
// - a UTF-8 sequence whose lead byte announces more bytes than remain stops
//   the routine with sourceExhausted before any legality test;
// - the three-byte forms of surrogate code points are legal UTF-8 sequences
//   (they decode to the surrogate value);
// - a high surrogate that is the last UTF-16 unit stands for its own value;
// - towards UTF-8, UTF-32 values above 0x10FFFF are not rejected: below
//   0x200000 they take four bytes, from there on they become U+FFFD.
#include "ConvertUTF.h"

namespace {

// U+FFFD takes the place of what a routine replaces rather than refuses. It lies in the BMP, so it
// costs one UTF-16 unit or three UTF-8 bytes.
const UTF32 kReplacementChar = 0x0000FFFD;
const UTF32 kMaxBmp = 0x0000FFFF;
const UTF32 kMaxLegalUtf32 = 0x0010FFFF;
const UTF32 kSurHighStart = 0xD800;
const UTF32 kSurHighEnd = 0xDBFF;
const UTF32 kSurLowStart = 0xDC00;
const UTF32 kSurLowEnd = 0xDFFF;
// A code point above 0xFFFF, less kHalfBase, has 20 bits: the upper ten go into the high surrogate
// and the lower ten, cut out with kHalfMask, into the low one.
const int kHalfShift = 10;
const UTF32 kHalfBase = 0x0010000;
const UTF32 kHalfMask = 0x3FF;

bool IsSurrogate(UTF32 ch)
{
    // One range test covers both halves, because the low surrogates start right after the last
    // high one (0xDBFF, 0xDC00).
    return ch >= kSurHighStart && ch <= kSurLowEnd;
}

// Tests the bytes from the last to the second by falling through the cases, then the lead byte.
// All length bytes must be readable, so callers compare the length with what remains first.
Boolean IsLegalUTF8(const UTF8* source, int length)
{
    // Lead bytes from 0xF8 on announce five or six bytes in trailingBytesForUTF8 and are refused
    // here.
    if (length > 4 || length < 1)
        return 0;
    const UTF8* srcptr = source + length;
    UTF8 a;
    switch (length) {
    case 4:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return 0;
        [[fallthrough]];
    case 3:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return 0;
        [[fallthrough]];
    case 2:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return 0;
        // Whichever case was entered, a now holds the second byte. Its lower limit after 0xE0 and
        // 0xF0 shuts out overlong forms: E0 A0 80 is 0x800 and F0 90 80 80 is 0x10000, the first
        // values that need that length. After 0xF4 the upper limit ends the range at F4 8F BF BF,
        // which is 0x10FFFF.
        switch (*source) {
        case 0xE0:
            if (a < 0xA0)
                return 0;
            break;
        case 0xF0:
            if (a < 0x90)
                return 0;
            break;
        case 0xF4:
            if (a > 0x8F)
                return 0;
            break;
        default:
            break;
        }
        [[fallthrough]];
    case 1:
        // 0x80 to 0xBF are continuation bytes and cannot lead. 0xC0 and 0xC1 could only begin
        // overlong forms of ASCII, as C1 BF would be 0x7F.
        if (*source >= 0x80 && *source < 0xC2)
            return 0;
    }
    // 0xF5 to 0xF7 pass the length test as four-byte leads, but their values would lie above
    // 0x10FFFF.
    if (*source > 0xF4)
        return 0;
    return 1;
}

// Number of UTF-8 bytes for a code point that is written as such.
int Utf8Length(UTF32 ch)
{
    if (ch < 0x80)
        return 1;
    if (ch < 0x800)
        return 2;
    if (ch < 0x10000)
        return 3;
    // There is no upper limit here. Four bytes carry 21 bits, which is why ConvertUTF32toUTF8
    // replaces values from 0x200000 on before it asks for the length.
    return 4;
}

// Fills the target from the last byte to the first, taking six bits a step. bytes must be the
// result of Utf8Length for ch, and the caller has checked the room. U+20AC with three bytes gives
// AC, then 82, then 0x2 | 0xE0 = E2, so the target holds E2 82 AC.
void WriteUtf8(UTF32 ch, int bytes, UTF8* target)
{
    // ORing 0x80 sets the top bit and the mask 0xBF clears the one below it, which leaves the low
    // six bits under the continuation prefix.
    const UTF32 byteMask = 0xBF;
    const UTF32 byteMark = 0x80;
    target += bytes;
    switch (bytes) {
    case 4:
        *--target = static_cast<UTF8>((ch | byteMark) & byteMask);
        ch >>= 6;
        [[fallthrough]];
    case 3:
        *--target = static_cast<UTF8>((ch | byteMark) & byteMask);
        ch >>= 6;
        [[fallthrough]];
    case 2:
        *--target = static_cast<UTF8>((ch | byteMark) & byteMask);
        ch >>= 6;
        [[fallthrough]];
    // What is left of ch fits beside the length mark. For a single byte the mark is 0, so ASCII is
    // stored unchanged.
    case 1:
        *--target = static_cast<UTF8>(ch | firstByteMark[bytes]);
    }
}

// Decodes one complete, legal sequence of extraBytes + 1 bytes.
UTF32 DecodeUtf8(const UTF8*& source, int extraBytes)
{
    UTF32 ch = 0;
    // The marker bits of the bytes are summed along with the payload and taken off in one
    // subtraction at the end. E2 82 AC adds up to 0xE412C, and less 0xE2080 that is 0x20AC.
    for (int i = extraBytes; i > 0; --i) {
        ch += *source++;
        ch <<= 6;
    }
    ch += *source++;
    return ch - offsetsFromUTF8[extraBytes];
}

// Reads one code point of UTF-16; returns false for an illegal unit.
bool ReadUtf16(const UTF16*& source, const UTF16* sourceEnd, ConversionFlags flags, UTF32& ch)
{
    // The cursor moves even when the result is false, so callers keep the old position and go back
    // to it.
    ch = *source++;
    if (ch >= kSurHighStart && ch <= kSurHighEnd) {
        if (source < sourceEnd) {
            UTF32 ch2 = *source;
            if (ch2 >= kSurLowStart && ch2 <= kSurLowEnd) {
                // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
                ch = ((ch - kSurHighStart) << kHalfShift) + (ch2 - kSurLowStart) + kHalfBase;
                ++source;
            } else if (flags == strictConversion) {
                // In lenient mode the high surrogate keeps its own value instead, and the unit
                // after it is not consumed, so the next call reads it by itself.
                return false;
            }
        }
        // A high surrogate as the last unit stands for its own value.
    } else if (flags == strictConversion && ch >= kSurLowStart && ch <= kSurLowEnd) {
        return false;
    }
    // A lone low surrogate also gets here in lenient mode and is returned as its own value.
    return true;
}

} // namespace

extern "C" {

// Each row covers 32 lead bytes. Continuation bytes (0x80 to 0xBF) have the entry 0 as ASCII does,
// so the table does not tell whether a byte may lead; IsLegalUTF8 decides that.
const char trailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Each entry is the sum that the marker bits alone produce in DecodeUtf8. For two bytes that is
// (0xC0 << 6) + 0x80 = 0x3080.
const UTF32 offsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                  0x03C82080UL, 0xFA082080UL, 0x82082080UL};

const UTF8 firstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// Both cursors are written back however the loop ends, so after targetExhausted a caller can go on
// from them with a new target. Room is tested before the source is read, so a full target is
// reported ahead of an illegal value.
ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF32* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd) {
        if (target >= targetEnd) {
            result = targetExhausted;
            break;
        }
        UTF32 ch = *source++;
        if (ch <= kMaxBmp) {
            if (IsSurrogate(ch)) {
                if (flags == strictConversion) {
                    // Steps back so that the cursor handed to the caller points at the surrogate
                    // itself.
                    --source;
                    result = sourceIllegal;
                    break;
                }
                *target++ = static_cast<UTF16>(kReplacementChar);
            } else {
                *target++ = static_cast<UTF16>(ch);
            }
        } else if (ch > kMaxLegalUtf32) {
            // Skipped; the rest is still converted.
            if (flags == strictConversion)
                result = sourceIllegal;
            else
                *target++ = static_cast<UTF16>(kReplacementChar);
        } else {
            // A pair is written whole or not at all: with one unit of room left, the code point
            // stays in the source.
            if (target + 1 >= targetEnd) {
                --source;
                result = targetExhausted;
                break;
            }
            // 0x1F600 becomes 0xF600, whose upper bits 0x3D give D83D and whose lower bits 0x200
            // give DE00.
            ch -= kHalfBase;
            *target++ = static_cast<UTF16>((ch >> kHalfShift) + kSurHighStart);
            *target++ = static_cast<UTF16>((ch & kHalfMask) + kSurLowStart);
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// Each unit or pair is read before the room is tested, so an illegal unit is reported even when
// the target is full. Surrogates that ReadUtf16 lets through are stored as they are, not replaced.
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF32* target = *targetStart;
    while (source < sourceEnd) {
        // ReadUtf16 may consume one unit or two, so the start is remembered instead of stepping
        // back by a fixed count.
        const UTF16* oldSource = source;
        UTF32 ch;
        if (!ReadUtf16(source, sourceEnd, flags, ch)) {
            source = oldSource;
            result = sourceIllegal;
            break;
        }
        if (target >= targetEnd) {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        *target++ = ch;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// An unpaired surrogate that ReadUtf16 lets through is written in its three-byte form, D800 as ED
// A0 80, which IsLegalUTF8 accepts on the way back.
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd) {
        const UTF16* oldSource = source;
        UTF32 ch;
        if (!ReadUtf16(source, sourceEnd, flags, ch)) {
            source = oldSource;
            result = sourceIllegal;
            break;
        }
        int bytes = Utf8Length(ch);
        // The whole sequence must fit, so the target never ends in the middle of a character.
        if (target + bytes > targetEnd) {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        WriteUtf8(ch, bytes, target);
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// Unlike ConvertUTF16toUTF8, this routine does not pass a surrogate through: strict mode stops at
// it and lenient mode writes U+FFFD.
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF32* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd) {
        UTF32 ch = *source++;
        if (IsSurrogate(ch)) {
            if (flags == strictConversion) {
                --source;
                result = sourceIllegal;
                break;
            }
            ch = kReplacementChar;
        }
        // This applies in strict mode too and does not change the result code. It has to come
        // before Utf8Length, since the replacement takes three bytes.
        if (ch >= 0x200000)
            ch = kReplacementChar;
        int bytes = Utf8Length(ch);
        if (target + bytes > targetEnd) {
            --source;
            result = targetExhausted;
            break;
        }
        WriteUtf8(ch, bytes, target);
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd) {
        int extraBytes = trailingBytesForUTF8[*source];
        // The lead byte counts among the remaining bytes, hence >=: a three-byte lead with two
        // bytes left has extraBytes 2 and stops. The cursor stays on the lead byte, so the caller
        // can prepend the tail to its next block.
        if (extraBytes >= sourceEnd - source) {
            result = sourceExhausted;
            break;
        }
        if (!IsLegalUTF8(source, extraBytes + 1)) {
            result = sourceIllegal;
            break;
        }
        const UTF8* oldSource = source;
        UTF32 ch = DecodeUtf8(source, extraBytes);
        if (ch <= kMaxBmp) {
            // IsLegalUTF8 accepts ED A0 80 to ED BF BF, so surrogate values do arrive here and are
            // sorted out by the flags.
            if (IsSurrogate(ch)) {
                if (flags == strictConversion) {
                    source = oldSource;
                    result = sourceIllegal;
                    break;
                }
                ch = kReplacementChar;
            }
            if (target >= targetEnd) {
                source = oldSource;
                result = targetExhausted;
                break;
            }
            *target++ = static_cast<UTF16>(ch);
        } else {
            if (target + 1 >= targetEnd) {
                source = oldSource;
                result = targetExhausted;
                break;
            }
            ch -= kHalfBase;
            *target++ = static_cast<UTF16>((ch >> kHalfShift) + kSurHighStart);
            *target++ = static_cast<UTF16>((ch & kHalfMask) + kSurLowStart);
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// The flags are ignored: surrogate values decoded from three-byte forms are stored unchanged in
// either mode.
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF32* target = *targetStart;
    while (source < sourceEnd) {
        int extraBytes = trailingBytesForUTF8[*source];
        if (extraBytes >= sourceEnd - source) {
            result = sourceExhausted;
            break;
        }
        if (!IsLegalUTF8(source, extraBytes + 1)) {
            result = sourceIllegal;
            break;
        }
        // Tested before decoding, so the source has not moved yet and needs no stepping back.
        if (target >= targetEnd) {
            result = targetExhausted;
            break;
        }
        *target++ = DecodeUtf8(source, extraBytes);
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// The lead byte is read before any length is compared, so source must be below sourceEnd. Bytes
// after the first sequence are not looked at.
Boolean isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd)
{
    int length = trailingBytesForUTF8[*source] + 1;
    if (length > sourceEnd - source)
        return 0;
    return IsLegalUTF8(source, length);
}

} // extern "C"
