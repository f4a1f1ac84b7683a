#include "Folvex/COS/TextString.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::COS;

namespace {

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

} // namespace

TEST(COSTextString, DecodesPDFDocEncoding)
{
    std::u16string dst = u"old";
    EXPECT_TRUE(TextStringDecode("", dst, true));
    EXPECT_TRUE(dst.empty());

    // Undefined codes become spaces; the rest go through the table.
    EXPECT_TRUE(TextStringDecode(Bytes({'A', 0x7F, 0xA0, 0xE9, 0x00, 0x84, 0x0A}), dst, true));
    EXPECT_EQ(dst, std::u16string(u"A \u20AC\u00E9 \u2014\n"));

    // Only FE FF selects UTF-16BE; other marks and a lone FE are bytes.
    const struct
    {
        std::string src;
        std::u16string expected;
    } cases[] = {{Bytes({0xFF, 0xFE, 0x41, 0x00}), u"\u00FF\u00FE\u0041 "},
                 {Bytes({0xEF, 0xBB, 0xBF, 0x41}), u"\u00EF\u00BB\u00BF\u0041"},
                 {Bytes({0xFE}), u"\u00FE"},
                 {Bytes({0xFF}), u"\u00FF"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(TextStringDecode(c.src, dst, true));
        EXPECT_EQ(dst, c.expected);
    }
}

TEST(COSTextString, DecodesUTF16BE)
{
    const struct
    {
        std::string src;
        std::u16string expected;
    } cases[] = {
        {Bytes({0xFE, 0xFF}), u""},
        {Bytes({0xFE, 0xFF, 0x4E, 0x2D, 0x00, 0x00, 0x00, 0x41}), std::u16string(u"\u4E2D\0A", 3)},
        // A surrogate pair.
        {Bytes({0xFE, 0xFF, 0xD8, 0x34, 0xDD, 0x1E}), u"\U0001D11E"},
        // Language escape with a country code, then A.
        {Bytes({0xFE, 0xFF, 0x00, 0x1B, 0x65, 0x6E, 0x55, 0x53, 0x00, 0x1B, 0x00, 0x41}), u"A"},
        // Language escape without a country code: the A after it is kept.
        {Bytes({0xFE, 0xFF, 0x00, 0x1B, 0x64, 0x65, 0x00, 0x1B, 0x00, 0x41}), u"A"},
        {Bytes({0xFE, 0xFF, 0x00, 0x42, 0x00, 0x1B, 0x64, 0x65, 0x00, 0x1B}), u"B"},
        // Unpaired surrogates are kept as they stand.
        {Bytes({0xFE, 0xFF, 0xD8, 0x34}), std::u16string(1, char16_t(0xD834))},
        {Bytes({0xFE, 0xFF, 0xD8, 0x34, 0x00, 0x41}), std::u16string(1, char16_t(0xD834)) + u"A"},
        {Bytes({0xFE, 0xFF, 0xDD, 0x1E, 0xD8, 0x34}), std::u16string({char16_t(0xDD1E), char16_t(0xD834)})},
        {Bytes({0xFE, 0xFF, 0x00, 0x41, 0xDC, 0x00}), u"A" + std::u16string(1, char16_t(0xDC00))},
    };
    for (const auto& c : cases) {
        std::u16string dst = u"old";
        EXPECT_TRUE(TextStringDecode(c.src, dst, true));
        EXPECT_EQ(dst, c.expected);
    }
}

TEST(COSTextString, MalformedUTF16IsRefused)
{
    const std::string cases[] = {
        Bytes({0xFE, 0xFF, 0x00}),                         // odd length
        Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00}),             // odd length
        Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x1B, 0x65, 0x6E}), // escape cut short
        Bytes({0xFE, 0xFF, 0x00, 0x1B}),                   // escape at the end
        Bytes({0xFE, 0xFF, 0x00, 0x1B, 0x65, 0x6E, 0x55}), // odd and cut short
    };
    for (const std::string& src : cases) {
        std::u16string dst = u"old";
        EXPECT_FALSE(TextStringDecode(src, dst, false)) << src.size();
        EXPECT_TRUE(dst.empty());

        dst = u"old";
        Bastra::Errors errors = Bastra::ExpectErrors([&] { TextStringDecode(src, dst, true); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, Folvex::GetErrorCodeString(Folvex::ERR_PDF_SYNTAX));
        EXPECT_TRUE(errors[0].data.empty());
        EXPECT_TRUE(dst.empty());
    }
}

TEST(COSTextString, Encodes)
{
    EXPECT_EQ(TextStringEncode(u""), "");
    EXPECT_EQ(TextStringEncode(u"abc"), "abc");
    EXPECT_EQ(TextStringEncode(u"Caf\u00E9 \u20AC\u2014\n"), Bytes({'C', 'a', 'f', 0xE9, ' ', 0xA0, 0x84, '\n'}));
    EXPECT_EQ(TextStringEncode(u"\u4E2D"), Bytes({0xFE, 0xFF, 0x4E, 0x2D}));
    // One unit without a byte, or U+0000, makes the whole text UTF-16BE.
    EXPECT_EQ(TextStringEncode(u"a\u4E2D"), Bytes({0xFE, 0xFF, 0x00, 0x61, 0x4E, 0x2D}));
    EXPECT_EQ(TextStringEncode(std::u16string(u"a\0", 2)), Bytes({0xFE, 0xFF, 0x00, 0x61, 0x00, 0x00}));
    EXPECT_EQ(TextStringEncode(u"\u00A0"), Bytes({0xFE, 0xFF, 0x00, 0xA0}));
    EXPECT_EQ(TextStringEncode(u"\U0001D11E"), Bytes({0xFE, 0xFF, 0xD8, 0x34, 0xDD, 0x1E}));
    // Text that begins with the two characters of the mark's bytes.
    EXPECT_EQ(TextStringEncode(u"\u00FE\u00FF"), Bytes({0xFE, 0xFF, 0x00, 0xFE, 0x00, 0xFF}));
    EXPECT_EQ(TextStringEncode(u"\u00FE\u00FE"), Bytes({0xFE, 0xFE}));
    EXPECT_EQ(TextStringEncode(u"a\u00FE\u00FF"), Bytes({'a', 0xFE, 0xFF}));
}

TEST(COSTextString, UnpairedSurrogatesAreWrittenAsTheyStand)
{
    EXPECT_EQ(TextStringEncode(std::u16string(1, char16_t(0xD834))), Bytes({0xFE, 0xFF, 0xD8, 0x34}));
    EXPECT_EQ(TextStringEncode(u"a" + std::u16string(1, char16_t(0xDD1E))), Bytes({0xFE, 0xFF, 0x00, 0x61, 0xDD, 0x1E}));
    EXPECT_EQ(TextStringEncode(std::u16string({char16_t(0xDD1E), char16_t(0xD834)})),
              Bytes({0xFE, 0xFF, 0xDD, 0x1E, 0xD8, 0x34}));
}

TEST(COSTextString, EscapeMarkIsRefused)
{
    // U+001B would read back as the start of a language escape.
    Bastra::Errors errors = Bastra::ExpectErrors([&] { TextStringEncode(u"a\x1B" u"en"); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Folvex::GetErrorCodeString(Folvex::ERR_WRONG_PARAM));
}

TEST(COSTextString, RoundTrips)
{
    const std::u16string texts[] = {u"Plain title", u"Gr\u00FC\u00DFe \u2013 \u4E2D\u6587 \U0001D11E",
                                    std::u16string(u"\0a", 2), u"\u00FE\u00FFx", u"\u02D8\u2022\uFB02\u017E\u00FF",
                                    u"x" + std::u16string(1, char16_t(0xD800)) + u"y"};
    for (const std::u16string& text : texts) {
        std::u16string back;
        EXPECT_TRUE(TextStringDecode(TextStringEncode(text), back, true));
        EXPECT_EQ(back, text);
    }
}
