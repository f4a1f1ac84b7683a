// Strict conversions between the Unicode encoding forms, with the classic
// cursor-based C interface: each routine advances *sourceStart and
// *targetStart past what it converted and reports how it stopped.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned int UTF32;
typedef unsigned short UTF16;
typedef unsigned char UTF8;
typedef unsigned char Boolean;

typedef enum {
    conversionOK = 0,    /* the whole source was converted */
    sourceExhausted = 1, /* a UTF-8 sequence runs past the end of the source */
    targetExhausted = 2, /* the next character does not fit into the target */
    sourceIllegal = 3    /* the source holds an illegal sequence or code point */
} ConversionResult;

typedef enum {
    strictConversion = 0,
    lenientConversion
} ConversionFlags;

/* Number of bytes after the lead byte of a UTF-8 sequence, by lead byte. */
extern const char trailingBytesForUTF8[256];
/* Subtracted from the shifted sum of a sequence's bytes, by trailing count. */
extern const UTF32 offsetsFromUTF8[6];
/* Bits ORed into the lead byte, by sequence length. */
extern const UTF8 firstByteMark[7];

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);

/* Whether the one UTF-8 sequence that begins at source is legal and complete. */
Boolean isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd);

#ifdef __cplusplus
}
#endif
