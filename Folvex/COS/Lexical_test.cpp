/*
 * Checks the lexical helpers and the name tests for color spaces and filters, mostly by running
 * every function over a whole table of inputs. The byte classes are compared with plain character
 * sets for all 256 values. The name tests are compared with lists of the names each should accept,
 * so a function that accepts a neighbour's name fails as surely as one that refuses its own.
 */
#include "Folvex/COS/Lexical.h"

#include <gtest/gtest.h>

#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/FilterNames.h"

using namespace Vantrelle::Folvex::COS;

namespace {

// Searches by character, so a NUL byte is found like any other instead of ending the set.
bool In(const std::string& set, int byte)
{
    return set.find(static_cast<char>(byte)) != std::string::npos;
}

} // namespace

TEST(COSLexical, ByteClassesOverAllBytes)
{
    const std::string delimiters = "()<>[]{}/%";
    // NUL is added by count, because a literal starting with it would convert to an empty string.
    const std::string white(std::string(1, '\0') + "\t\n\f\r ");
    const std::string hex = "0123456789abcdefABCDEF";
    for (int b = 0; b < 256; ++b) {
        // Where char is signed, 128 to 255 turn negative here; such bytes must fall into no class.
        const char c = static_cast<char>(b);
        SCOPED_TRACE(b);
        EXPECT_EQ(IsDelimiter(c), In(delimiters, b));
        EXPECT_EQ(IsWhiteSpace(c), In(white, b));
        EXPECT_EQ(IsEOL(c), b == '\n' || b == '\r');
        EXPECT_EQ(IsDigit(c), b >= '0' && b <= '9');
        EXPECT_EQ(IsOctal(c), b >= '0' && b <= '7');
        EXPECT_EQ(IsHex(c), In(hex, b));
    }
    // VT (0x0B) lies between LF (0x0A) and FF (0x0C), so a range test in place of single
    // comparisons would let it in.
    EXPECT_FALSE(IsWhiteSpace('\v'));
    EXPECT_FALSE(IsDelimiter('#'));
}

TEST(COSLexical, WordTests)
{
    EXPECT_TRUE(IsBoolean("true"));
    EXPECT_TRUE(IsBoolean("false"));
    // Near misses: wrong case, one letter too many or too few, and a trailing space.
    for (const char* s : {"", "True", "truee", "fals", "true "})
        EXPECT_FALSE(IsBoolean(s)) << s;

    for (const char* s : {"0", "-12.5", "+.5", "-.+", ".", "1.2.3"})
        EXPECT_TRUE(IsNumeric(s)) << s;
    // An exponent, a space, a hexadecimal prefix and a byte above 0x7F each fall outside the
    // number alphabet.
    for (const char* s : {"", "1e5", "12 ", "0x1", "\xB9"})
        EXPECT_FALSE(IsNumeric(s)) << s;

    EXPECT_TRUE(IsUnsignedInteger("0123456789"));
    for (const char* s : {"", "+1", "-1", "1.0", "1 "})
        EXPECT_FALSE(IsUnsignedInteger(s)) << s;
}

TEST(COSLexical, ColorSpaceNames)
{
    using Test = bool (*)(const std::string&, bool);
    // One function with the names it accepts regardless of the flag, and those it accepts only
    // when the flag allows abbreviations.
    struct Case
    {
        const char* label;
        Test test;
        std::vector<std::string> full;
        std::vector<std::string> abbreviated;
    };
    // CalCMYK is treated as a device space and appears in the Device and DeviceCMYK rows, while
    // CalGray and CalRGB do not.
    const Case cases[] = {
        {"CSName", IsCSName,
         {"DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray", "CalRGB", "CalCMYK", "Lab", "ICCBased",
          "Indexed", "Separation", "DeviceN"},
         {"G", "RGB", "CMYK", "I"}},
        {"Device", IsCSNameDevice, {"DeviceGray", "DeviceRGB", "DeviceCMYK", "CalCMYK"}, {"G", "RGB", "CMYK"}},
        {"DeviceGray", IsCSNameDeviceGray, {"DeviceGray"}, {"G"}},
        {"DeviceRGB", IsCSNameDeviceRGB, {"DeviceRGB"}, {"RGB"}},
        {"DeviceCMYK", IsCSNameDeviceCMYK, {"DeviceCMYK", "CalCMYK"}, {"CMYK"}},
        {"Gray", IsCSNameGray, {"DeviceGray", "CalGray"}, {"G"}},
        {"RGB", IsCSNameRGB, {"DeviceRGB", "CalRGB"}, {"RGB"}},
        {"CMYK", IsCSNameCMYK, {"DeviceCMYK", "CalCMYK"}, {"CMYK"}},
        {"Indexed", IsCSNameIndexed, {"Indexed"}, {"I"}},
    };
    // Besides the names from the table, this holds some that no row lists: Pattern, a lower-case
    // form, one with a trailing space and the empty name.
    const std::vector<std::string> all = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray", "CalRGB",
                                          "CalCMYK", "Lab", "ICCBased", "Indexed", "Separation",
                                          "DeviceN", "G", "RGB", "CMYK", "I", "Pattern", "devicergb",
                                          "DeviceRGB ", ""};
    for (const Case& c : cases) {
        for (const std::string& name : all) {
            const bool isFull = std::count(c.full.begin(), c.full.end(), name) > 0;
            const bool isShort = std::count(c.abbreviated.begin(), c.abbreviated.end(), name) > 0;
            EXPECT_EQ(c.test(name, false), isFull) << c.label << " " << name;
            // The flag only widens the answer: for DeviceGray, "G" goes from false to true and
            // "DeviceGray" stays true.
            EXPECT_EQ(c.test(name, true), isFull || isShort) << c.label << " " << name << " abbreviated";
        }
    }
}

TEST(COSLexical, FilterNames)
{
    using Test = bool (*)(const std::string&, bool);
    struct Case
    {
        Test test;
        const char* full;
        const char* abbreviation;
    };
    const Case cases[] = {{IsFilterNameASCIIHex, "ASCIIHexDecode", "AHx"},
                          {IsFilterNameASCII85, "ASCII85Decode", "A85"},
                          {IsFilterNameLZW, "LZWDecode", "LZW"},
                          {IsFilterNameFlate, "FlateDecode", "Fl"},
                          {IsFilterNameRunLength, "RunLengthDecode", "RL"},
                          {IsFilterNameCCITTFax, "CCITTFaxDecode", "CCF"},
                          {IsFilterNameDCT, "DCTDecode", "DCT"}};
    for (const Case& c : cases) {
        // Each of the seven functions meets all seven names in both forms, so overlaps between
        // filters show up.
        for (const Case& other : cases) {
            // Both loops refer to elements of the same array, so equal addresses mean the same
            // row.
            const bool same = &c == &other;
            EXPECT_EQ(c.test(other.full, false), same) << c.full << " " << other.full;
            EXPECT_EQ(c.test(other.full, true), same) << c.full << " " << other.full;
            // Without the flag even the filter's own abbreviation is refused.
            EXPECT_FALSE(c.test(other.abbreviation, false)) << c.full << " " << other.abbreviation;
            EXPECT_EQ(c.test(other.abbreviation, true), same) << c.full << " " << other.abbreviation;
        }
    }
    // Case and length are checked even with the flag on, its more lenient setting.
    EXPECT_FALSE(IsFilterNameFlate("flatedecode", true));
    EXPECT_FALSE(IsFilterNameFlate("FlateDecode ", true));
    // These three take no flag, and their shortened or lower-case forms are refused.
    EXPECT_TRUE(IsFilterNameJBIG2("JBIG2Decode"));
    EXPECT_TRUE(IsFilterNameJPX("JPXDecode"));
    EXPECT_TRUE(IsFilterNameCrypt("Crypt"));
    EXPECT_FALSE(IsFilterNameJBIG2("JBIG2"));
    EXPECT_FALSE(IsFilterNameJPX("JPX"));
    EXPECT_FALSE(IsFilterNameCrypt("crypt"));
}
