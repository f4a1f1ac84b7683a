/*
 * Checks the two conversions over the whole 7-bit range, the error data of a refused byte, and
 * comparison, search and hashing of converted text.
 */
#include "Folvex/ADP/ASCIIString.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::ADP;

TEST(ADPASCIIString, ConvertsEveryByteBelow0x80BothWays)
{
    std::string all;
    for (int b = 0; b < 0x80; ++b)
        all.push_back(static_cast<char>(b));
    // The length 3 keeps the NUL inside the third input; without it the string would end after
    // "a".
    for (const std::string& bytes : {std::string("abc"), std::string(), std::string("a\0b", 3), all}) {
        const ASCIIString text = ASCIIConvert(bytes);
        ASSERT_EQ(text.size(), bytes.size());
        EXPECT_EQ(ASCIIConvert(text), bytes);
    }
    EXPECT_EQ(static_cast<unsigned char>(ASCIIConvert(all)[0x7F]), 0x7F);
}

TEST(ADPASCIIString, RefusesTheFirstByteFrom0x80WithTheByteAndTheInput)
{
    struct Case
    {
        std::string input;
        const wchar_t* byte;
    };
    // The expected data is the byte as a signed char: 0xE9 is 233, and 233 - 256 = -23. In the
    // last row 0xFF stands before 0xC3, so -1 also shows that the scan stops at the first refused
    // byte.
    const Case cases[] = {
        {"caf\xE9 au lait", L"-23"},
        {"\x80", L"-128"},
        {"ok\xFF\xC3", L"-1"},
    };
    for (const Case& c : cases) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { ASCIIConvert(c.input); });
        ASSERT_EQ(errors.size(), 1u) << c.input;
        EXPECT_EQ(errors[0].code, Folvex::GetErrorCodeString(Folvex::ERR_WRONG_PARAM));
        ASSERT_EQ(errors[0].data.size(), 2u);
        EXPECT_EQ(errors[0].data.front(), c.byte);
        EXPECT_EQ(errors[0].data.back(), Bastra::Error::Type2WStr(c.input).text);
    }
}

TEST(ADPASCIIString, OrdersAndHashesAsBytes)
{
    EXPECT_LT(ASCIIConvert("A"), ASCIIConvert("B"));
    EXPECT_EQ(ASCIIConvert("http://x").find(ASCIIConvert("://")), 4u);
    // The two strings are built separately, so equal hashes show that the content counts and not
    // the storage.
    EXPECT_EQ(std::hash<ASCIIString>()(ASCIIConvert("URI")), std::hash<ASCIIString>()(ASCIIConvert("URI")));
}
