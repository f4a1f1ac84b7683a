/*
 * Checks the PDFDocEncoding table through its decode and encode functions. The first test sweeps
 * all 256 bytes for rules the whole table must keep, taking each defined byte to its unit and
 * back. The second pins chosen codes to exact units, then covers what failed calls do to their
 * output.
 */
#include "Folvex/COS/PDFDocEncoding.h"

#include <set>

#include <gtest/gtest.h>

using namespace Vantrelle::Folvex::COS;

TEST(COSPDFDocEncoding, TableShape)
{
    const std::set<int> undefined = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0B, 0x0C, 0x0E,
                                     0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x7F, 0x9F, 0xAD};
    std::set<unsigned short> units;
    for (int b = 0; b < 256; ++b) {
        // Starts non-zero, so an undefined byte passes the checks below only if the decoder really
        // writes 0.
        unsigned short u = 0xFFFF;
        const bool defined = PDFDocEncodingDecode(static_cast<unsigned char>(b), u);
        EXPECT_EQ(defined, undefined.count(b) == 0) << b;
        EXPECT_EQ(defined, u != 0) << b;
        if (!defined)
            continue;
        units.insert(u);
        // Every defined byte comes back from its unit.
        unsigned char back = 0;
        EXPECT_TRUE(PDFDocEncodingEncode(u, back)) << b;
        EXPECT_EQ(back, b);
        // ASCII and most of Latin-1 map to themselves.
        if ((b >= 0x20 && b < 0x7F) || b >= 0xA1 || b == 0x09 || b == 0x0A || b == 0x0D)
            EXPECT_EQ(u, b);
    }
    // The set drops duplicates, so 256 - 24 = 232 entries mean that no two bytes share a unit.
    EXPECT_EQ(units.size(), 256u - undefined.size());
}

TEST(COSPDFDocEncoding, SpecialCodes)
{
    const struct
    {
        unsigned char byte;
        unsigned short unit;
    } cases[] = {{0x18, 0x02D8}, {0x1F, 0x02DC}, {0x80, 0x2022}, {0x84, 0x2014}, {0x8A, 0x2212},
                 {0x92, 0x2122}, {0x93, 0xFB01}, {0x9E, 0x017E}, {0xA0, 0x20AC}, {0xE9, 0x00E9}};
    for (const auto& c : cases) {
        unsigned short u = 0;
        EXPECT_TRUE(PDFDocEncodingDecode(c.byte, u));
        // The cast prints the byte as a number, not a character.
        EXPECT_EQ(u, c.unit) << int(c.byte);
        unsigned char b = 0;
        EXPECT_TRUE(PDFDocEncodingEncode(c.unit, b));
        EXPECT_EQ(b, c.byte);
    }

    unsigned short u = 1;
    EXPECT_FALSE(PDFDocEncodingDecode(0x7F, u));
    EXPECT_EQ(u, 0);

    // Zero is the one failing input that overwrites b, hence the non-zero start.
    unsigned char b = 0x55;
    EXPECT_FALSE(PDFDocEncodingEncode(0, b));
    EXPECT_EQ(b, 0);
    // Units without a byte leave the output alone: CJK, U+00A0 and U+00AD
    // (whose Latin-1 bytes mean something else here), surrogates, U+FFFF.
    for (unsigned short unit : {0x4E2D, 0x00A0, 0x00AD, 0x007F, 0x001B, 0xD800, 0xFFFF}) {
        b = 0x55;
        EXPECT_FALSE(PDFDocEncodingEncode(unit, b)) << unit;
        EXPECT_EQ(b, 0x55);
    }
}
