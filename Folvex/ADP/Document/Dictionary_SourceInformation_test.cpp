// Sources of web-captured content and URL aliases: the required URL in its
// two forms.
#include "Folvex/ADP/Document/Dictionary_SourceInformation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::Text;

typedef Dictionary_SourceInformation Source;

class Dictionary_SourceInformationTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_SourceInformationTest, TheUrlIsAStringOrAnAlias)
{
    const std::string url = Ref(Put("(http://example.com/by-ref)"));
    const std::string alias = Ref(Put("<< /U (http://example.com/alias) >>"));
    const std::string command = Ref(Put("<< /URL (http://example.com/) >>"));
    ExpectWrittenBack<Source>({
        {"<< /C " + command + " /S 1 /E (D:20250101000000Z) /TS (D:20240101000000Z) /AU (http://example.com/) >>",
         "<< /AU (http://example.com/) /TS (D:20240101000000Z) /E (D:20250101000000Z) /S 1 /C " + command + " >>"},
        {"<< /AU << /U (http://a/) /C [(http://b/)] >> >>", ""},
        {"<< /AU " + alias + " >>", ""},
        // A string by reference is read into the member and written direct.
        {"<< /AU " + url + " >>", "<< /AU (http://example.com/by-ref) >>"},
        // Empty, the URL is still written: without it the source could not
        // be read back.
        {"<< /AU () >>", ""},
        // Neither form: kept as it was.
        {"<< /AU 5 >>", ""},
        {"<< /AU (u) /S 99999999999999999999 >>", ""},
    });
    const Source byAlias(*document, Parse("<< /AU " + alias + " >>"));
    EXPECT_TRUE(byAlias.AU_String.empty());
    EXPECT_EQ(ASCIIConvert(byAlias.AU_URL_Alias->U), "http://example.com/alias");
    const Source byString(*document, Parse("<< /AU " + url + " >>"));
    EXPECT_EQ(ASCIIConvert(byString.AU_String), "http://example.com/by-ref");
    EXPECT_TRUE(byString.AU_URL_Alias.IsEmpty());

    // What a new source writes reads back.
    const COS::ObjectPtr made = Source().SaveSerialize();
    EXPECT_EQ(Text(*made), Text("<< /AU () >>"));
    EXPECT_EQ(Text(*Source(*document, made).SaveSerialize()), Text(*made));
}

TEST_F(Dictionary_SourceInformationTest, WithoutAUrlNothingIsRead)
{
    ExpectParseErrors<Source>({
        {"<< /TS (D:20240101000000Z) >>", ERR_PDF_STRUCTURE},
        {"<< /AU << /C [(http://b/)] >> >>", ERR_PDF_STRUCTURE},
        {"<< /AU (http://caf\\351/) >>", ERR_PDF_SYNTAX},
    });
}

class Dictionary_URL_AliasTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_URL_AliasTest, TheUrlIsRequiredAndTheChainKept)
{
    EXPECT_EQ(RoundTrip<Dictionary_URL_Alias>("<< /C [(http://b/) (http://c/)] /U (http://a/) >>"),
              Text("<< /U (http://a/) /C [(http://b/) (http://c/)] >>"));
    EXPECT_EQ(Text(*Dictionary_URL_Alias().SaveSerialize()), Text("<< /U () >>"));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_URL_Alias(*document, Parse("<< /C [] >>")); })),
              CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_URL_Alias(*document, Parse("<< /U 1 >>")); })),
              CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
