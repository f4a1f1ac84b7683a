// Play parameters and their settings: values held as read, written in key
// order after /Type, entries of the wrong kind and unknown ones kept.
#include "Folvex/ADP/Media/Dictionary_Media_PlayParameters.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::CodeText;
using Testing::Parse;

typedef Dictionary_Media_PlayParameters Play;
typedef Dictionary_Media_PlayParameters_MH_BE Settings;

class Dictionary_Media_PlayParametersTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_Media_PlayParametersTest, SettingsAreHeldAsReadAndWrittenInKeyOrder)
{
    ExpectMediaRows<Settings>(
        {
            {"<< /V 250 /C true /F 9 /D << /Type /MediaDuration /S /F >> /A false /RC 2.5 /Vorix (kept) >>", ""},
            {"<< /RC 2 /A true /V 0 >>", "<< /V 0 /A true /RC 2 >>"},
            // Auto-play given as a number: empty, the entry kept.
            {"<< /A 1 /V (loud) >>", "<< /V (loud) /A 1 >>"},
            {"<< >>", ""},
        },
        [](const Settings& settings, std::size_t row) {
            if (row != 0)
                return;
            ASSERT_FALSE(settings.V.IsEmpty() || settings.F.IsEmpty() || settings.RC.IsEmpty() || settings.D.IsEmpty());
            EXPECT_EQ(settings.V->value, 250);
            EXPECT_EQ(settings.F->value, 9);
            EXPECT_DOUBLE_EQ(settings.RC->GetAsDouble(), 2.5);
            EXPECT_EQ(settings.D->Subtype, Dictionary_Media_Duration::Subtype::F);
            EXPECT_TRUE(settings.C->value);
            EXPECT_FALSE(settings.A->value);
        });
    const Settings odd(*document, Parse("<< /A 1 /V (loud) >>"));
    EXPECT_TRUE(odd.A.IsEmpty());
    EXPECT_TRUE(odd.V.IsEmpty());
    // A direct duration its class refuses fails the settings.
    ExpectMediaRefusals<Settings>({{"<< /D << /S /X >> >>", ERR_PDF_SYNTAX}});
}

TEST_F(Dictionary_Media_PlayParametersTest, ParametersWriteTheirTypeFirstAndKeepWhatNoMemberTakes)
{
    ExpectWritten(Play(), "<< /Type /MediaPlayParams >>");
    ExpectWritten(Settings(), "<< >>");
    const std::string players = Ref(Put("<< /Type /MediaPlayers >>"));
    ExpectMediaRows<Play>(
        {
            {"<< /Type /MediaPlayParams /PL " + players + " /MH << /V 100 >> /BE << /C true >> >>", ""},
            {"<< /BE << /F 2 >> /Vorix 1 /PL " + players + " >>",
             "<< /Type /MediaPlayParams /PL " + players + " /BE << /F 2 >> /Vorix 1 >>"},
            // A must-honour entry of the wrong kind stays as it was.
            {"<< /MH 5 /BE << >> >>", "<< /Type /MediaPlayParams /MH 5 /BE << >> >>"},
        },
        [](const Play& play, std::size_t row) {
            EXPECT_EQ(play.PL.IsEmpty(), row == 2);
            EXPECT_EQ(play.MH.IsEmpty(), row != 0);
            EXPECT_FALSE(play.BE.IsEmpty());
        });
    ExpectMediaRefusals<Play>({{"<< /Type /MediaScreenParams >>", ERR_PDF_SYNTAX},
                               {"<< /Type (MediaPlayParams) >>", ERR_PDF_SYNTAX}});
    EXPECT_TRUE(Play::Create(*document, Parse("<< /Type /Foo >>"), false).IsEmpty());
    EXPECT_TRUE(Play::Create(*document, Put("<< /Type /Foo >>"), true).IsEmpty());
    EXPECT_FALSE(Play::Create(*document, Put("<< /Type /Foo >>"), false).IsEmpty());
    EXPECT_FALSE(Play::Create(*document, Put("<< /MH << >> >>"), true).IsEmpty());
    EXPECT_TRUE(Settings::Create(*document, Put("[1 2]"), true).IsEmpty());
    EXPECT_TRUE(Settings::Create(*document, Parse("7"), false).IsEmpty());
}

// The players load as their class; players of another /Type, or ones their
// class cannot read, leave the member empty, never fail the parameters, and
// are written back as read.
TEST_F(Dictionary_Media_PlayParametersTest, PlayersLoadAsTheirClassAndRefusedOnesAreKept)
{
    const Play read(*document, Parse("<< /PL << /MU [<< /PID << /U (vnd.example:p) >> >>] /NU [] >> >>"));
    ASSERT_FALSE(read.PL.IsEmpty());
    ASSERT_FALSE(read.PL->MU.IsEmpty());
    EXPECT_EQ(read.PL->MU->size(), 1u);
    EXPECT_FALSE(read.PL->NU.IsEmpty());

    COS::Testing::WarningCollector warnings;
    for (const std::string& text : {std::string("<< /Type /MediaPlayParams /PL << /Type /MediaClip /MU [] >> >>"),
                                    std::string("<< /Type /MediaPlayParams /PL << /MU [<< >>] >> >>"),
                                    std::string("<< /Type /MediaPlayParams /PL [1] >>")}) {
        SCOPED_TRACE(text);
        const Play play(*document, Parse(text));
        EXPECT_TRUE(play.PL.IsEmpty());
        ExpectWritten(play, text);
    }
    // The damaged value is reported each time it is read (writing reads back).
    EXPECT_FALSE(warnings.received.empty());
    for (const std::string& code : warnings.Codes())
        EXPECT_EQ(code, CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
