// The Mac OS information of an embedded file: file type and creator held
// as integers, the resource fork as a stream.
#include "Folvex/ADP/Document/Dictionary_MacOS_FileInformation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;

class Dictionary_MacOS_FileInformationTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_MacOS_FileInformationTest, TypeAndCreatorAreIntegers)
{
    const std::string fork = Ref(Put(StreamOf("<< >>", "resource fork")));
    ExpectWrittenBack<Dictionary_MacOS_FileInformation>({
        {"<< /ResFork " + fork + " /Creator 1128354899 /Subtype 1413830740 >>",
         "<< /Subtype 1413830740 /Creator 1128354899 /ResFork " + fork + " >>"},
        {"<< /Subtype /TEXT /Creator (ttxt) >>", ""},
        {"<< /Subtype 99999999999999999999 /Creator -99999999999999999999 >>", ""},
        {"<< >>", ""},
    });
    const Dictionary_MacOS_FileInformation mac(*document,
                                               Parse("<< /Subtype /TEXT /Creator 7 /ResFork " + fork + " >>"));
    EXPECT_TRUE(mac.fileType.IsEmpty());
    EXPECT_EQ(mac.creator->value, 7);
    EXPECT_EQ(mac.resourceFork->data, "resource fork");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
