/*
 * Checks the conversions between byte strings and NameString: the bytes 1 to 255 survive a round
 * trip, a NUL anywhere raises an error, and names are ordered, searched and hashed by their bytes.
 */
#include "Folvex/COS/NameString.h"

#include <map>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::COS;

TEST(COSNameString, ConvertsEveryByteButNul)
{
    std::string all;
    // Byte b lands at index b - 1, so the last index, 254, holds 255.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const NameString name = NameConvert(all);
    ASSERT_EQ(name.size(), 255u);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), 1);
    EXPECT_EQ(static_cast<unsigned char>(name[254]), 255);
    EXPECT_EQ(NameConvert(name), all);
    EXPECT_TRUE(NameConvert(std::string()).empty());
    EXPECT_TRUE(NameConvert(NameString()).empty());
}

TEST(COSNameString, NulIsRefused)
{
    // The explicit lengths matter: made from the bare literal, "Ty\0pe" would end at the NUL and
    // convert as "Ty" without an error.
    for (const std::string& s : {std::string(1, '\0'), std::string("Ty\0pe", 5), std::string("Type\0", 5)}) {
        Bastra::Errors errors = Bastra::ExpectErrors([&] { NameConvert(s); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, Folvex::GetErrorCodeString(Folvex::ERR_WRONG_PARAM));
        ASSERT_EQ(errors[0].data.size(), 1u);
    }
    Bastra::Errors errors = Bastra::ExpectErrors([] { NameConvert(std::string("A\0B", 3)); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].data.front(), std::wstring(L"A\0B", 3));
}

TEST(COSNameString, OrdersAsUnsignedBytes)
{
    // Names key sorted containers; bytes above 0x7F sort after ASCII.
    const NameString low = NameConvert("Z");
    // The first byte, 0xC3, is 195 and 'Z' is 90; compared as signed chars it would be -61 and
    // sort first.
    const NameString high = NameConvert("\xC3\xA9");
    EXPECT_LT(low, high);
    EXPECT_LT(NameConvert("Type"), NameConvert("Type2"));
    EXPECT_EQ(NameConvert("Type").compare(NameConvert("Type")), 0);
    std::map<NameString, int> map{{high, 2}, {low, 1}};
    EXPECT_EQ(map.begin()->second, 1);
    EXPECT_EQ(NameConvert("abcabc").find(NameConvert("ca")), 2u);
    EXPECT_EQ(NameConvert("abc").find(static_cast<NameChar>('c')), 2u);
    std::unordered_set<NameString> set{NameConvert("Type"), NameConvert("Subtype"), NameConvert("Type")};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(NameConvert("Subtype")), 1u);
}
