// Page transitions: held as read, the direction as a number or a name.
#include "Folvex/ADP/Document/Dictionary_Transition.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Written;

class Dictionary_TransitionTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_TransitionTest, EntriesAreKeptAsReadAndTheDirectionTakesOneForm)
{
    // Stored as objects of their own so that rows can reach a number and a name through a
    // reference.
    const COS::ObjectPtr toNumber = Put("315");
    const COS::ObjectPtr toName = Put("/None");
    struct Row
    {
        std::string text;
        bool number;
        bool name;
    };
    // The flags tell which direction member /Di must fill: a number or a name, direct or by
    // reference, fills one, while the string (left) and a reference to nothing fill neither, and
    // -3 passes as a duration.
    const std::vector<Row> rows = {
        {"<< /Type /Trans /S /Wipe /D 1.5 /Dm /V /M /O /Di 90 /SS 0.5 /B true >>", true, false},
        {"<< /Di /None /S /Fly >>", false, true},
        {"<< /Type /Transition /Di " + Ref(toNumber) + " >>", true, false},
        {"<< /Di " + Ref(toName) + " /S /NoSuchStyle /D -3 >>", false, true},
        {"<< /Di (left) /B 1 /S 3 >>", false, false},
        {"<< /Di " + Ref(Missing()) + " >>", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_Transition read(*document, Parse(row.text));
        EXPECT_EQ(!read.Di_Number.IsEmpty(), row.number);
        EXPECT_EQ(!read.Di_Name.IsEmpty(), row.name);
        // Entries that no member could take, such as /S 3, must come back too.
        EXPECT_TRUE(Written(read.SaveSerialize(), row.text));
    }
    const Dictionary_Transition byReference(*document, Parse(rows[2].text));
    // The member holds on to the reference itself, so the ID is that of the stored number.
    EXPECT_EQ(byReference.Di_Number.GetObjID(), toNumber->objID);
    EXPECT_EQ(Dictionary_Transition(*document, Parse(rows[1].text)).Di_Name->value, "None");
    EXPECT_TRUE(Dictionary_Transition(*document, Parse(rows[0].text)).B->value);
    EXPECT_TRUE(Dictionary_Transition(*document, Parse(rows[4].text)).B.IsEmpty());

    Dictionary_Transition made;
    EXPECT_TRUE(Written(made.SaveSerialize(), "<< >>"));
    // Both rows write the same key: the name's comes second and replaces the 270, leaving a single
    // /Di.
    made.Di_Number.Reset(new Number(270));
    made.Di_Name.Reset(new Name("None"));
    EXPECT_TRUE(Written(made.SaveSerialize(), "<< /Di /None >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
