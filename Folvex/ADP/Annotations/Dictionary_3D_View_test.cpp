// 3D views: every modelled entry read into its member and written back in
// the fixed key order, the camera matrix, cross sections, node states and
// unknown entries kept behind them, and damaged entries kept as found.
#include "Folvex/ADP/Annotations/Dictionary_3D_View.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/ThreeDTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Keys;
using Testing::Parse;
using Testing::Text;

// Exercises how a 3D view dictionary is parsed into members and serialized again. The usual path
// is to write PDF text, parse it, construct the view against the fixture's document so that
// references can be resolved, look at the members, and pass text to ExpectRoundTrip. Indirect
// targets are put into that document first and named in the text by their reference. The closing
// test goes through Create instead, and sets its empty or bound results against the errors a
// constructor raises.
class Dictionary_3D_ViewTest : public Testing::ThreeDTest
{
};

TEST_F(Dictionary_3D_ViewTest, MembersAreWrittenInKeyOrderAndUnmodelledEntriesFollowAsRead)
{
    const COS::ObjectPtr form = Put(Testing::StreamOf("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>", ""));
    const std::string overlay = Ref(form);
    const std::string view = "<< /NR true /C2W [1 0 0 0 1 0 0 0 1 0 0 -50] /XN (Front) /Type /3DView"
                             " /LS << /Type /3DLightingScheme /Subtype /CAD >> /IN (Front view) /MS /M"
                             " /SA [<< /Type /3DCrossSection /C [0 0 0] >>] /U3DPath (/Root/Part)"
                             " /CO 12.5 /P << /Subtype /P /FOV 30 >> /O " + overlay +
                             " /BG << /Type /3DBG /C [1 0 0] >> /RM << /Type /3DRenderMode /Subtype /Solid >>"
                             " /NA [<< /Type /3DNode /N (Part) /V false >>] /VorixCamera 7 >>";
    const Dictionary_3D_View read(*document, Parse(view));
    EXPECT_EQ(read.Type->value, "3DView");
    EXPECT_EQ(read.XN->value, "Front");
    EXPECT_EQ(read.IN->value, "Front view");
    EXPECT_EQ(read.MS->value, "M");
    EXPECT_EQ(read.U3DPath->value, "/Root/Part");
    EXPECT_EQ(read.CO->GetAsDouble(), 12.5);
    // Both were spelled out inside the view, so their handles carry the value itself and no
    // reference.
    EXPECT_TRUE(read.P.IsDirect() && read.RM.IsDirect());
    EXPECT_TRUE(read.P->SaveSerialize()->IsEqual(*Parse("<< /Subtype /P /FOV 30 >>")));
    EXPECT_EQ(read.O.GetObjID(), form->objID);
    // Asked before anything goes through the handle with an arrow, which would load the target;
    // reading the object number above does not.
    EXPECT_FALSE(read.O.IsLoaded()) << "the overlay is read when it is used";
    EXPECT_EQ(read.BG->Type->value, "3DBG");
    EXPECT_EQ(read.LS->Subtype->value, "CAD");
    EXPECT_TRUE(read.NR->value);

    const COS::ObjectPtr written = read.SaveSerialize();
    // The input starts with /NR and /C2W, so this order can only come from the writer. /C2W,
    // second in the text, moves behind /NR with the other entries that have no member, and those
    // four keep their order among themselves.
    EXPECT_EQ(Keys(*written), (std::vector<std::string>{"Type", "XN", "IN", "MS", "U3DPath", "CO", "P", "O", "BG",
                                                         "RM", "LS", "NR", "C2W", "SA", "NA", "VorixCamera"}));
    // The two dictionaries differ in key order and still count as equal, so this covers the
    // content only; the order rests on the key list above.
    EXPECT_TRUE(written->IsEqual(*Parse(view))) << Text(*written);
    ExpectRoundTrip<Dictionary_3D_View>(Text(*written));
}

TEST_F(Dictionary_3D_ViewTest, NoTypeIsAddedAndAnyTypeIsAccepted)
{
    // A default view writes an empty dictionary: the missing /Type is not filled in.
    EXPECT_EQ(Text(*Dictionary_3D_View().SaveSerialize()), Text(*Parse("<< >>")));
    ExpectRoundTrip<Dictionary_3D_View>("<< /XN (Side) >>");
    ExpectRoundTrip<Dictionary_3D_View>("<< /Type /Camera /XN (Side) >>");

    Dictionary_3D_View made;
    // Members are set as NR, CO, XN but expected as XN, CO, NR, and a false /NR is written rather
    // than taken for an absent one.
    made.NR.Reset(new Boolean(false));
    made.CO.Reset(new Number(3.25));
    made.XN.Reset(new String());
    made.XN->value = "Top";
    EXPECT_EQ(Text(*made.SaveSerialize()), Text(*Parse("<< /XN (Top) /CO 3.25 /NR false >>")));
}

TEST_F(Dictionary_3D_ViewTest, ThePathIsHeldOnlyAsOneString)
{
    const COS::ObjectPtr toString = Put("(/Root/Lid)");
    const COS::ObjectPtr toArray = Put("[(/Root) (/Lid)]");
    struct Row
    {
        std::string path;
        bool held;
    };
    // A reference is judged by what it leads to: the one to a string is held, those to an array or
    // to a missing object are not. A name is not converted to a string.
    const std::vector<Row> rows = {
        {"(/Root/Lid)", true},
        {Ref(toString), true},
        // An array of paths has no member; it stays as it was.
        {"[(/Root) (/Lid)]", false},
        {Ref(toArray), false},
        {Ref(Missing()), false},
        {"/Lid", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string text = "<< /XN (V1) /U3DPath " + row.path + " >>";
        const Dictionary_3D_View read(*document, Parse(text));
        EXPECT_EQ(!read.U3DPath.IsEmpty(), row.held);
        // Runs for the rows that are not held too, so an empty member must not cost the file its
        // entry.
        ExpectRoundTrip<Dictionary_3D_View>(text);
    }
    const Dictionary_3D_View byReference(*document, Parse("<< /U3DPath " + Ref(toString) + " >>"));
    EXPECT_EQ(byReference.U3DPath.GetObjID(), toString->objID);
    EXPECT_EQ(byReference.U3DPath->value, "/Root/Lid");
}

TEST_F(Dictionary_3D_ViewTest, DamagedEntriesLeaveTheirMemberEmptyAndAreKeptAsFound)
{
    // This is 10 to the power 400, beyond the largest double of about 1.8 times 10 to the power
    // 308, so it is a number in syntax without a finite value.
    const std::string tooLarge = "1" + std::string(400, '0');
    struct Row
    {
        std::string entries;
        std::vector<std::string> warnings;
    };
    // A value of the wrong kind empties its member silently, while a number that overflows also
    // gives one warning, even from inside the nested projection.
    const std::vector<Row> rows = {
        {"/CO (far)", {}},
        {"/CO " + tooLarge, {CodeText(ERR_WRONG_FORMAT)}},
        {"/NR (true)", {}},
        {"/Type (3DView) /MS 1", {}},
        {"/BG [1 0 0] /LS /CAD", {}},
        {"/O << /Type /XObject >>", {}},
        {"/XN /Front /IN 5", {}},
        // A direct projection whose own parse fails on damage.
        {"/P << /Subtype /P /FOV " + tooLarge + " >>", {CodeText(ERR_WRONG_FORMAT)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        const std::string text = "<< " + row.entries + " >>";
        // Has to exist before the view is constructed, since the warnings are raised during that
        // read.
        COS::Testing::WarningCollector warnings;
        const Dictionary_3D_View read(*document, Parse(text));
        EXPECT_TRUE(read.Type.IsEmpty() && read.XN.IsEmpty() && read.IN.IsEmpty() && read.MS.IsEmpty() &&
                    read.CO.IsEmpty() && read.P.IsEmpty() && read.O.IsEmpty() && read.BG.IsEmpty() && read.LS.IsEmpty() &&
                    read.NR.IsEmpty());
        EXPECT_EQ(warnings.Codes(), row.warnings);
        ExpectRoundTrip<Dictionary_3D_View>(text);
    }
}

TEST_F(Dictionary_3D_ViewTest, NestedDictionariesAreWrittenInlineOrAsTheReferenceTheyWereRead)
{
    const COS::ObjectPtr background = Put("<< /Type /3DBG /Subtype /SC /C [0 0 1] >>");
    const COS::ObjectPtr lighting = Put("<< /Subtype /Night >>");
    const std::string text = "<< /BG " + Ref(background) + " /LS " + Ref(lighting) + " >>";
    const Dictionary_3D_View read(*document, Parse(text));
    // The number and the unloaded state are checked before the arrow below loads the background.
    EXPECT_EQ(read.BG.GetObjID(), background->objID);
    EXPECT_FALSE(read.BG.IsLoaded());
    EXPECT_EQ(read.BG->Subtype->value, "SC");
    EXPECT_EQ(read.LS->Subtype->value, "Night");
    ExpectRoundTrip<Dictionary_3D_View>(text);
    ExpectRoundTrip<Dictionary_3D_View>("<< /BG << /Subtype /SC /EA true >> /LS << /Subtype /Night >> >>");
}

TEST_F(Dictionary_3D_ViewTest, CreateFollowsTheFamilyRule)
{
    const COS::ObjectPtr toView = Put("<< /Type /3DView /XN (A) >>");
    const COS::ObjectPtr toArray = Put("[1 2 3]");
    struct Row
    {
        const char* name;
        COS::ObjectPtr value;
        bool check;
        bool bound;
    };
    // A direct value is judged at once, whatever the flag: the array is refused even unchecked.
    // For a reference the flag decides: checked, the target must be a dictionary; unchecked, the
    // same array is bound and the failure waits for its first use.
    const std::vector<Row> rows = {
        {"null", nullptr, true, false},
        {"direct dictionary", Parse("<< /XN (A) >>"), false, true},
        {"direct array", Parse("[1 2]"), false, false},
        {"direct name", Parse("/Front"), true, false},
        {"reference to a view, checked", toView, true, true},
        {"reference to a view", toView, false, true},
        {"reference to an array, checked", toArray, true, false},
        {"reference to an array", toArray, false, true},
        {"missing object, checked", Missing(), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Dictionary_3D_View::Create(*document, row.value, row.check).IsEmpty(), !row.bound);
    }
    // Binding succeeds here although the target is an array; the syntax error appears only when
    // the arrow needs the view.
    const Dictionary_3D_ViewPtr lazy = Dictionary_3D_View::Create(*document, toArray, false);
    EXPECT_EQ(Code(ExpectErrors([&] { lazy->SaveSerialize(); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_3D_View(*document, Parse("[1 2]")); })), CodeText(ERR_PDF_SYNTAX));
    // A constructor has no empty handle to return, so null throws, with a different code than a
    // value of the wrong kind.
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_3D_View(*document, nullptr); })), CodeText(ERR_WRONG_PARAM));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
