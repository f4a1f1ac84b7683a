// Icon fit: names compared exactly, the position taken only when sound, and
// defaults left out on writing.
#include "Folvex/ADP/Annotations/Dictionary_IconFit.h"

#include <array>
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

class Dictionary_IconFitTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_IconFitTest, ValuesAreReadAndDefaultsLeftOut)
{
    typedef enum Dictionary_IconFit::SW When;
    typedef enum Dictionary_IconFit::S How;
    typedef std::array<double, 2> Position;
    struct Row
    {
        std::string text;
        When SW;
        How S;
        Position A;
        bool FB;
        std::string written;
    };
    const Position centre = {{0.5, 0.5}};
    const std::vector<Row> rows = {
        {"<< >>", When::Always, How::Proportional, centre, false, "<< >>"},
        // Defaults the file spells out are written back as read.
        {"<< /SW /A /S /P /A [0.5 0.5] /FB false >>", When::Always, How::Proportional, centre, false,
         "<< /SW /A /S /P /A [0.5 0.5] /FB false >>"},
        {"<< /SW /B >>", When::Bigger, How::Proportional, centre, false, "<< /SW /B >>"},
        {"<< /SW /S /S /A >>", When::Smaller, How::Anamorphic, centre, false, "<< /SW /S /S /A >>"},
        {"<< /FB true /SW /N >>", When::Never, How::Proportional, centre, true, "<< /SW /N /FB true >>"},
        {"<< /A [0 1] >>", When::Always, How::Proportional, {{0, 1}}, false, "<< /A [0 1] >>"},
        // Names outside the tables and positions that are not two numbers
        // within 0 to 1 keep the defaults and travel on as they were.
        {"<< /SW /X /S /Y >>", When::Always, How::Proportional, centre, false, "<< /SW /X /S /Y >>"},
        {"<< /SW /a /S /Pr >>", When::Always, How::Proportional, centre, false, "<< /SW /a /S /Pr >>"},
        {"<< /A [1.5 0] >>", When::Always, How::Proportional, centre, false, "<< /A [1.5 0] >>"},
        {"<< /A [0.2 /X] >>", When::Always, How::Proportional, centre, false, "<< /A [0.2 /X] >>"},
        {"<< /A 1 /FB 1 >>", When::Always, How::Proportional, centre, false, "<< /A 1 /FB 1 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_IconFit read(*document, Parse(row.text));
        EXPECT_EQ(read.SW, row.SW);
        EXPECT_EQ(read.S, row.S);
        EXPECT_EQ(read.A, row.A);
        EXPECT_EQ(read.FB, row.FB);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_IconFit(), "<< >>");
    Dictionary_IconFit made;
    made.A = {{0.25, 0.75}};
    made.S = Dictionary_IconFit::S::Anamorphic;
    ExpectWritten(made, "<< /S /A /A [0.25 0.75] >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
