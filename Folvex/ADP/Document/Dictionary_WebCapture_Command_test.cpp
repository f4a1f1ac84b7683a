// Web capture commands and their settings: the required URL, the default
// content type, the two forms of posted data, and command arrays.
#include "Folvex/ADP/Document/Dictionary_WebCapture_Command.h"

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
using Testing::StreamOf;
using Testing::Text;

typedef Dictionary_WebCapture_Command Command;

class Dictionary_WebCapture_CommandTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_WebCapture_CommandTest, IsWrittenInKeyOrderWithTheDefaultContentTypeAsRead)
{
    const std::string posted = Ref(Put(StreamOf("<< >>", "a=1&b=2")));
    ExpectWrittenBack<Command>({
        {"<< /URL (http://example.com/) >>", ""},
        {"<< /S << /G << /CB 1 >> /C << >> >> /H (Accept: */*) /CT (text/plain) /P (q=1) /F 2 /L 1 "
         "/URL (http://example.com/) >>",
         "<< /URL (http://example.com/) /L 1 /F 2 /P (q=1) /CT (text/plain) /H (Accept: */*) "
         "/S << /G << /CB 1 >> /C << >> >> >>"},
        // The default content type the file spells out is written back.
        {"<< /URL (http://example.com/) /CT (application/x-www-form-urlencoded) /P " + posted + " >>",
         "<< /URL (http://example.com/) /P " + posted + " /CT (application/x-www-form-urlencoded) >>"},
        // An empty content type is read as it is and written back as it
        // was found, though an empty one a caller sets writes nothing.
        {"<< /CT () /URL (u) >>", "<< /URL (u) /CT () >>"},
        {"<< /URL (u) /L /deep /P 5 >>", ""},
        {"<< /URL (u) /L 99999999999999999999 /F 99999999999999999999 >>", ""},
    });
    EXPECT_EQ(Text(*Command().SaveSerialize()), Text("<< /URL () >>"));

    Command empty(*document, Parse("<< /URL (u) /CT () >>"));
    EXPECT_TRUE(empty.CT.empty());
    empty.CT = ASCIIString();
    EXPECT_EQ(Text(*empty.SaveSerialize()), Text("<< /URL (u) >>"));
    EXPECT_TRUE(Command(*document, empty.SaveSerialize()).CT == Command::DefaultContentType());
    const Command read(*document, Parse("<< /URL (http://example.com/) /CT (text/plain) /P " + posted + " /L 3 >>"));
    EXPECT_EQ(ASCIIConvert(read.URL), "http://example.com/");
    EXPECT_EQ(ASCIIConvert(read.CT), "text/plain");
    EXPECT_TRUE(read.P_String.IsEmpty());
    EXPECT_EQ(read.P_Stream->data, "a=1&b=2");
    EXPECT_EQ(read.L->value, 3);
    EXPECT_TRUE(read.S.IsEmpty());
    EXPECT_FALSE(Command(*document, Parse("<< /URL (u) /S << /G << /CB 1 >> >> >>")).S.IsEmpty());
    EXPECT_FALSE(Command(*document, Parse("<< /URL (u) /P (q) >>")).P_String.IsEmpty());
}

TEST_F(Dictionary_WebCapture_CommandTest, TheUrlIsRequiredAsAsciiText)
{
    ExpectParseErrors<Command>({
        {"<< /L 1 >>", ERR_PDF_STRUCTURE},
        {"<< /URL /name >>", ERR_PDF_SYNTAX},
        {"<< /URL (http://caf\\351/) >>", ERR_PDF_SYNTAX},
        {"<< /URL (u) /CT /text#2Fplain >>", ERR_PDF_SYNTAX},
    });
    // Behind a reference the error waits for the handle's first use.
    const Dictionary_WebCapture_CommandPtr lazy = Command::Create(*document, Put("<< /L 1 >>"), false);
    EXPECT_EQ(Code(ExpectErrors([&] { lazy->URL.size(); })), CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(Dictionary_WebCapture_CommandTest, ACommandArrayHoldsOneHandlePerElement)
{
    const std::string command = Ref(Put("<< /URL (b) >>"));
    const Array_WebCapture_Command commands(*document, Parse("[<< /URL (a) >> " + command + " 5]"));
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_TRUE(commands[0].IsDirect());
    EXPECT_EQ(ASCIIConvert(commands[1]->URL), "b");
    EXPECT_TRUE(commands[2].IsEmpty());
}

class Dictionary_WebCapture_CommandSettingsTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_WebCapture_CommandSettingsTest, EveryEntryIsKept)
{
    const std::string settings = "<< /G << /Timeout 30 >> /C << /text#2Fhtml << /Fonts true >> >> >>";
    EXPECT_EQ(RoundTrip<Dictionary_WebCapture_CommandSettings>(settings), Text(settings));
    EXPECT_EQ(Text(*Dictionary_WebCapture_CommandSettings().SaveSerialize()), Text("<< >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
