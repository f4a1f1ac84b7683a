// Screen parameters and their settings: values held as read, written in key
// order after /Type, entries of the wrong kind and unknown ones kept.
#include "Folvex/ADP/Media/Dictionary_Media_ScreenParameters.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

typedef Dictionary_Media_ScreenParameters Screen;
typedef Dictionary_Media_ScreenParameters_MH_BE Settings;

class Dictionary_Media_ScreenParametersTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_Media_ScreenParametersTest, SettingsAreHeldAsReadAndWrittenInKeyOrder)
{
    ExpectMediaRows<Settings>(
        {
            {"<< /W 0 /B [1 0.5 0] /O 0.5 /M 1 /F << /Type /FWParams /D [320 240] >> /Vorix 1 >>", ""},
            // The third colour value is no number: an empty element that
            // keeps its place and its value.
            {"<< /B [1 0.5 (x)] /O 2 >>", ""},
            {"<< /M 3 /W 2 >>", "<< /W 2 /M 3 >>"},
            {"<< /F 4 /W (x) >>", "<< /W (x) /F 4 >>"},
            // A floating window of another /Type is passed over, not refused.
            {"<< /F << /Type /Foo /D [1 1] >> >>", ""},
        },
        [](const Settings& settings, std::size_t row) {
            if (row == 1) {
                ASSERT_FALSE(settings.B.IsEmpty());
                ASSERT_EQ(settings.B->size(), 3u);
                EXPECT_DOUBLE_EQ((*settings.B)[1]->GetAsDouble(), 0.5);
                EXPECT_TRUE((*settings.B)[2].IsEmpty());
                EXPECT_EQ(settings.O->GetAsInt(), 2);
            }
            if (row >= 3)
                EXPECT_TRUE(settings.F.IsEmpty() && settings.W.IsEmpty());
            if (row == 0)
                EXPECT_FALSE(settings.F.IsEmpty());
        });
}

TEST_F(Dictionary_Media_ScreenParametersTest, ParametersWriteTheirTypeFirstAndKeepWhatNoMemberTakes)
{
    ExpectWritten(Screen(), "<< /Type /MediaScreenParams >>");
    ExpectWritten(Settings(), "<< >>");
    ExpectMediaRows<Screen>(
        {
            {"<< /Type /MediaScreenParams /MH << /W 1 >> /BE << /W 0 >> >>", ""},
            {"<< /MH 5 /BE << /W 3 >> >>", "<< /Type /MediaScreenParams /MH 5 /BE << /W 3 >> >>"},
        },
        [](const Screen& screen, std::size_t row) {
            EXPECT_EQ(screen.MH.IsEmpty(), row == 1);
            ASSERT_FALSE(screen.BE.IsEmpty());
        });

    // New parameters carrying only a best-effort window type.
    Screen made;
    made.BE = Dictionary_Media_ScreenParameters_MH_BEPtr(new Settings());
    made.BE->W = IntegerPtr(new Integer(2));
    ExpectWritten(made, "<< /Type /MediaScreenParams /BE << /W 2 >> >>");

    ExpectMediaRefusals<Screen>({{"<< /Type /MediaPlayParams >>", ERR_PDF_SYNTAX}});
    EXPECT_TRUE(Screen::Create(*document, Parse("<< /Type /Foo >>"), false).IsEmpty());
    EXPECT_TRUE(Screen::Create(*document, Put("<< /Type /Foo >>"), true).IsEmpty());
    EXPECT_FALSE(Screen::Create(*document, Put("<< >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
