// Page rotations: quarter turns, and /Rotate values that are none, read
// without refusing the page.
#include "Folvex/ADP/Document/PageRotation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Written;

class PageRotationTest : public Testing::StructureTest
{
};

TEST_F(PageRotationTest, DegreesGoToTheNearestQuarterTurn)
{
    const std::vector<std::pair<std::int64_t, int>> integers = {
        {0, 0},     {90, 90},   {180, 180},  {270, 270}, {360, 0},   {450, 90}, {-90, 270}, {-180, 180},
        {44, 0},    {45, 90},   {100, 90},   {135, 180}, {224, 180}, {315, 0},  {359, 0},   {-45, 0},
        {-46, 270}, {1000, 270}, {std::numeric_limits<std::int64_t>::min(), 0},
        {std::numeric_limits<std::int64_t>::max(), 0},
    };
    for (const auto& row : integers)
        EXPECT_EQ(NormalizeRotation(row.first), row.second) << row.first;
    const std::vector<std::pair<double, int>> reals = {
        {89.5, 90}, {44.9, 0}, {-90.0, 270}, {1e20, 270}, {-1e20, 90}, {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& row : reals)
        EXPECT_EQ(NormalizeRotation(row.first), row.second) << row.first;
}

// The page does not check its rotation: what the file holds is read and
// written back, a quarter turn or not, and only what is shown goes to the
// nearest quarter turn.
TEST_F(PageRotationTest, ARotationIsHeldAsTheFileHasItAndShownAtTheNearestQuarterTurn)
{
    const COS::ObjectPtr toOdd = Put("45");
    const COS::ObjectPtr toRight = Put("90");
    struct Row
    {
        std::string rotate;
        std::string written;
        int shown;
        bool warned;
    };
    const std::vector<Row> rows = {
        {"45", "45", 90, false},
        {"-100", "-100", 270, false},
        {"-270", "-270", 90, false},
        {"90.0", "90", 90, false},
        {Ref(toOdd), Ref(toOdd), 90, false},
        {Ref(toRight), Ref(toRight), 90, false},
        // Beyond 64 bits: no integer, kept as read and shown upright.
        {"100000000000000000000", "100000000000000000000", 0, true},
        {"(90)", "(90)", 0, false},
        {Ref(Missing()), Ref(Missing()), 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotate);
        COS::Testing::WarningCollector warnings;
        const Dictionary_Page page(*document, Parse("<< /Type /Page /Rotate " + row.rotate + " >>"));
        EXPECT_TRUE(Written(page.SaveSerialize(), "<< /Type /Page /Rotate " + row.written + " >>"));
        InheritedPageAttributes attributes;
        attributes.rotation = page.rotation;
        EXPECT_EQ(GetPageGeometry(attributes).rotation, row.shown);
        EXPECT_EQ(warnings.Codes().empty(), !row.warned);
    }
    // The same for a node.
    const Dictionary_PageTreeNode node(*document, Parse("<< /Type /Pages /Kids [] /Count 0 /Rotate 30 >>"));
    EXPECT_EQ(node.rotation->value, 30);
    EXPECT_TRUE(Written(node.SaveSerialize(), "<< /Type /Pages /Kids [] /Count 0 /Rotate 30 >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
