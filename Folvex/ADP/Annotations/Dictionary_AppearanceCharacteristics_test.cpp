// Appearance characteristics: the rotation turned around, the colour rule,
// the caption position, and values turned down kept as they were.
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;

typedef Dictionary_AppearanceCharacteristics MK;

class Dictionary_AppearanceCharacteristicsTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_AppearanceCharacteristicsTest, TheRotationIsHeldClockwiseAndAlwaysWritten)
{
    struct Row
    {
        std::string text;
        unsigned clockwise;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< >>", 0, "<< /R 0 >>"},
        {"<< /R 270 >>", 90, "<< /R 270 >>"},
        {"<< /R 90 >>", 270, "<< /R 90 >>"},
        {"<< /R -90 >>", 90, "<< /R 270 >>"},
        {"<< /R 720 >>", 0, "<< /R 0 >>"},
        {"<< /R 180.0 >>", 180, "<< /R 180 >>"},
        // Not a whole multiple of 90: the rotation stays 0 and the entry
        // is written back as it was.
        {"<< /R 45 >>", 0, "<< /R 45 >>"},
        {"<< /R 90.5 >>", 0, "<< /R 90.5 >>"},
        {"<< /R /Up >>", 0, "<< /R /Up >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const MK read(*document, Parse(row.text));
        EXPECT_EQ(read.R.GetDegrees(), row.clockwise);
        ExpectWritten(read, row.written);
    }
    // Any rotation a caller assigns replaces the one kept, 0 too.
    for (const unsigned clockwise : {90u, 0u}) {
        MK turned(*document, Parse("<< /R 45 >>"));
        turned.R = Bastra::RightAngles<Bastra::RightAnglesDegsCS>(static_cast<std::uint16_t>(clockwise), true);
        ExpectWritten(turned, "<< /R " + std::to_string((360 - clockwise) % 360) + " >>");
    }
}

TEST_F(Dictionary_AppearanceCharacteristicsTest, ColoursFollowTheColourRule)
{
    struct Row
    {
        std::string text;
        bool present;
        std::vector<double> colour;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< /BC [1 0 0] >>", true, {1, 0, 0}, "<< /R 0 /BC [1 0 0] >>"},
        {"<< /BC [0.5] >>", true, {0.5}, "<< /R 0 /BC [0.5] >>"},
        {"<< /BC [0 0 0 1] >>", true, {0, 0, 0, 1}, "<< /R 0 /BC [0 0 0 1] >>"},
        // Arrays that are no colour: absent, the entry kept as it was.
        {"<< /BC [] >>", false, {}, "<< /R 0 /BC [] >>"},
        {"<< /BC [0 0] >>", false, {}, "<< /R 0 /BC [0 0] >>"},
        {"<< /BC [0 0 2] >>", false, {}, "<< /R 0 /BC [0 0 2] >>"},
        // A value that is not all numbers still says a colour is there,
        // and is written back as the file has it.
        {"<< /BC /Red >>", true, {}, "<< /R 0 /BC /Red >>"},
        {"<< /BC [0.25 /X 1] >>", true, {0.25}, "<< /R 0 /BC [0.25 /X 1] >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const MK read(*document, Parse(row.text));
        EXPECT_EQ(read.BC_Present, row.present);
        EXPECT_EQ(read.BC, row.colour);
        ExpectWritten(read, row.written);
        // The background colour reads the same way.
        std::string background = row.text;
        background.replace(background.find("BC"), 2, "BG");
        std::string writtenBackground = row.written;
        writtenBackground.replace(writtenBackground.find("BC"), 2, "BG");
        const MK readBackground(*document, Parse(background));
        EXPECT_EQ(readBackground.BG_Present, row.present);
        EXPECT_EQ(readBackground.BG, row.colour);
        EXPECT_FALSE(readBackground.BC_Present);
        ExpectWritten(readBackground, writtenBackground);
    }
    MK made;
    made.BG_Present = true;
    ExpectWritten(made, "<< /R 0 /BG [] >>");
    // A colour the caller sets replaces one the file cut short.
    MK changed(*document, Parse("<< /BC [0.25 /X 1] >>"));
    changed.BC = {1};
    ExpectWritten(changed, "<< /R 0 /BC [1] >>");
}

TEST_F(Dictionary_AppearanceCharacteristicsTest, CaptionsIconsAndPositionAreWrittenInKeyOrder)
{
    const std::string icon = Ref(Put(StreamOf("<< /Subtype /Form /BBox [0 0 5 5] >>", "")));
    const std::string text = "<< /TP 3 /IF << /SW /N >> /IX " + icon + " /RI " + icon + " /I " + icon +
                             " /AC (down) /RC (over) /CA (Press) /BG [1] /BC [0] /R 90 /Vorix 7 >>";
    const MK read(*document, Parse(text));
    EXPECT_EQ(read.TP, 3);
    ASSERT_FALSE(read.CA.IsEmpty() || read.RC.IsEmpty() || read.AC.IsEmpty());
    EXPECT_EQ(read.CA->value, u"Press");
    EXPECT_TRUE(read.I.IsIndirect() && read.RI.IsIndirect() && read.IX.IsIndirect());
    ASSERT_FALSE(read.IF.IsEmpty());
    EXPECT_EQ(read.IF->SW, Dictionary_IconFit::SW::Never);
    ExpectWritten(read, "<< /R 90 /BC [0] /BG [1] /CA (Press) /RC (over) /AC (down) /I " + icon + " /RI " + icon +
                            " /IX " + icon + " /IF << /SW /N >> /TP 3 /Vorix 7 >>");

    struct Row
    {
        std::string text;
        int TP;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< /TP 0 >>", 0, "<< /R 0 /TP 0 >>"},
        {"<< /TP 6 >>", 6, "<< /R 0 /TP 6 >>"},
        {"<< /TP 7 >>", 0, "<< /R 0 /TP 7 >>"},
        {"<< /TP -1 >>", 0, "<< /R 0 /TP -1 >>"},
        {"<< /TP 2.5 >>", 0, "<< /R 0 /TP 2.5 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const MK position(*document, Parse(row.text));
        EXPECT_EQ(position.TP, row.TP);
        ExpectWritten(position, row.written);
    }
    // A caller's position is written from 1 to 6 only.
    for (const int set : {-1, 0, 1, 6, 7}) {
        SCOPED_TRACE(set);
        MK made;
        made.TP = set;
        ExpectWritten(made, set >= 1 && set <= 6 ? "<< /R 0 /TP " + std::to_string(set) + " >>" : "<< /R 0 >>");
    }
    // A direct icon that is no form and a caption of the wrong kind are
    // left and kept; an icon by reference is bound unread.
    const std::string image = Ref(Put(StreamOf("<< /Subtype /Image /Width 1 /Height 1 >>", "x")));
    const MK wrong(*document, Parse("<< /CA 5 /I << /A 1 >> /RI " + image + " >>"));
    EXPECT_TRUE(wrong.CA.IsEmpty() && wrong.I.IsEmpty());
    EXPECT_TRUE(wrong.RI.IsIndirect());
    ExpectWritten(wrong, "<< /R 0 /CA 5 /I << /A 1 >> /RI " + image + " >>");
    ExpectWritten(MK(), "<< /R 0 >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
