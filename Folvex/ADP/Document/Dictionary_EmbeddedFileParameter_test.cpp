// The parameters of an embedded file: values of the expected kind are held,
// others kept as they were.
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Text;

typedef Dictionary_EmbeddedFileParameter Params;

class Dictionary_EmbeddedFileParameterTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_EmbeddedFileParameterTest, IsWrittenInKeyOrder)
{
    ExpectWrittenBack<Params>({
        {"<< >>", ""},
        {"<< /Size 1024 >>", ""},
        {"<< /CheckSum <00ff> /Mac << /Creator 1 >> /ModDate (D:20240506070809Z) "
         "/CreationDate (D:20240102030405+01'00') /Size 12 >>",
         "<< /Size 12 /CreationDate (D:20240102030405+01'00') /ModDate (D:20240506070809Z) /Mac << /Creator 1 >> "
         "/CheckSum <00ff> >>"},
        // A size given as text, a date without its prefix, a Mac entry that is
        // no dictionary: none is held, each kept as it was.
        {"<< /Size (1024) /ModDate (20240101) /Mac (x) /CheckSum 5 >>", ""},
        {"<< /Vendor /X /Size 3 >>", "<< /Size 3 /Vendor /X >>"},
        // Beyond 64 bits: no size, and no failure; the size kept in its place.
        {"<< /Size 99999999999999999999 /Mac << /Subtype 99999999999999999999 >> >>",
         "<< /Size 99999999999999999999 /Mac << /Subtype 99999999999999999999 >> >>"},
    });
    EXPECT_EQ(Text(*Params().SaveSerialize()), Text("<< >>"));
}

TEST_F(Dictionary_EmbeddedFileParameterTest, MembersHoldWhatTheFileSays)
{
    const Params params(*document, Parse("<< /Size 1024 /CreationDate (D:20240102030405+01'00') /ModDate (20240101) "
                                         "/Mac (x) /CheckSum <00ff> >>"));
    ASSERT_FALSE(params.size.IsEmpty());
    EXPECT_EQ(params.size->value, 1024);
    ASSERT_FALSE(params.creationDate.IsEmpty());
    EXPECT_EQ(params.creationDate->year, 2024);
    EXPECT_EQ(params.creationDate->zoneHour, 1);
    EXPECT_TRUE(params.modificationDate.IsEmpty());
    EXPECT_TRUE(params.mac.IsEmpty());
    EXPECT_EQ(params.checkSum->value, std::string("\x00\xff", 2));
    EXPECT_TRUE(Params(*document, Parse("<< /Size (1024) >>")).size.IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
