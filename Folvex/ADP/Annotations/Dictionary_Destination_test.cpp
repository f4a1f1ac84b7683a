// Named destinations in dictionary form: /D fills the handle of its kind,
// and an action dictionary is no destination.
#include "Folvex/ADP/Annotations/Dictionary_Destination.h"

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

class Dictionary_DestinationTest : public Testing::DocumentStructureTest
{
};

// Each row is read, checked for which handle it filled, and written again. The rows go through the
// constructor, which does not look for /S; that test belongs to Create alone.
TEST_F(Dictionary_DestinationTest, TheDestinationFillsTheHandleOfItsKind)
{
    enum Form
    {
        None,
        ArrayForm,
        NameForm,
        StringForm
    };
    struct Row
    {
        std::string text;
        Form form;
    };
    // The first three rows give /D directly, the next three by reference. A reference to
    // /Elsewhere must fill D_Name, which shows that the kind is taken from the target and not from
    // the reference itself.
    const std::vector<Row> rows = {
        {"<< /D [3 0 R /Fit] >>", ArrayForm},
        {"<< /D /Chap1 >>", NameForm},
        {"<< /D (Chap1) >>", StringForm},
        {"<< /D " + Ref(Put("[4 0 R /XYZ 0 792 0]")) + " >>", ArrayForm},
        {"<< /D " + Ref(Put("/Elsewhere")) + " >>", NameForm},
        {"<< /D " + Ref(Put("(There)")) + " >>", StringForm},
        // Nothing a destination can be: no handle, the entry kept.
        {"<< /D 12 >>", None},
        {"<< /D " + Ref(Missing()) + " >>", None},
        {"<< /D " + Ref(Put("<< /S /GoTo >>")) + " /Vorix (x) >>", None},
        {"<< >>", None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_Destination read(*document, Parse(row.text));
        // Comparing for equality checks the empty handles too: for /D /Chap1, D_Name must be set
        // and both D_Array and D_String must be empty. With None all three must be empty.
        EXPECT_EQ(!read.D_Array.IsEmpty(), row.form == ArrayForm);
        EXPECT_EQ(!read.D_Name.IsEmpty(), row.form == NameForm);
        EXPECT_EQ(!read.D_String.IsEmpty(), row.form == StringForm);
        // The input is also the expected output, so a reference must not be replaced by its
        // target, and an unbound /D 12 must not be lost.
        ExpectWritten(read, row.text);
    }
    EXPECT_EQ(Dictionary_Destination(*document, Parse("<< /D /Chap1 >>")).D_Name->value, "Chap1");
}

TEST_F(Dictionary_DestinationTest, AnActionDictionaryIsNoDestination)
{
    // The /D here is a good explicit destination, so the /S alone is what makes Create give an
    // empty handle.
    const COS::ObjectPtr action = Parse("<< /S /GoTo /D [3 0 R /Fit] >>");
    EXPECT_TRUE(Dictionary_Destination::Create(*document, action, false).IsEmpty());
    EXPECT_TRUE(Dictionary_Destination::Create(*document, Put(action), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Destination::Create(*document, Put("<< /D /Here >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Destination::Create(*document, Parse("<< /D /Here >>"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_Destination::Create(*document, Put("[1 0 R /Fit]"), true).IsEmpty());

    // Made without a source object, so whatever is written can come from the handles only.
    Dictionary_Destination made;
    ExpectWritten(made, "<< >>");
    made.D_Name.Reset(new Name("Index"));
    ExpectWritten(made, "<< /D /Index >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
