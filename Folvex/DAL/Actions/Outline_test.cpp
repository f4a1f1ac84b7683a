// One outline item over hand-built files: parent and position, title,
// destination or action, colour and style, and the refusals of the root.
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Actions/OutlineTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;

// Tests one outline item against cores built from literal PDF objects. Each test makes a core,
// wraps an item by its object number, calls it, and checks the result, the error code or whether
// the object counts as modified. Item makes a new wrapper on each call, so edits are carried from
// call to call by the core's own objects. Where the written form matters, the core is saved with
// SaveCopy and qpdf prints the object, so the check reads the saved file rather than memory.
class DalOutlineTest : public Testing::OutlineTest
{
protected:
    // Root 6 over 7, 8 and 9; 7 has a kid 10.
    Core::Ptr ThreeItems()
    {
        // The root's count takes in the open item's kid: 7, 8 and 9 plus 10 under 7 make 4.
        return TreeCore({{6, 0, "4"}, {7, 6, "1"}, {8, 6, ""}, {9, 6, ""}, {10, 7, ""}});
    }
};

// An item is a class of its own, without a base that forbids copies.
static_assert(std::is_copy_constructible<Outline>::value, "an item can be copied");

TEST_F(DalOutlineTest, ParentAndPositionFollowTheLinks)
{
    const Core::Ptr core = ThreeItems();
    // Item 9 hangs directly under the root, and that is reported as no parent rather than as the
    // root item. Only a deeper item such as 10 gives one.
    EXPECT_FALSE(Item(core, 9)->GetParent());
    const Outline::Ptr parent = Item(core, 10)->GetParent();
    ASSERT_TRUE(parent);
    // The wrappers are separate objects, so the test compares the dictionaries they wrap, not the
    // pointers.
    EXPECT_TRUE(parent->GetADPObject().IsSameObject(Item(core, 7)->GetADPObject()));
    // Positions count from 0 among siblings: 7, 8, 9 are 0, 1, 2, and 10 is the first kid of 7.
    EXPECT_EQ(Item(core, 9)->GetPos(), 2u);
    EXPECT_EQ(Item(core, 10)->GetPos(), 0u);
    EXPECT_EQ(Item(core, 8)->GetTitle(), L"T8");

    // An item its parent's chain does not reach, one without /Parent, and
    // sibling chains that meet themselves.
    const Core::Ptr damaged = OutlineCore({
        "<< /Type /Outlines /First 7 0 R /Last 8 0 R /Count 2 >>",
        "<< /Title (a) /Parent 6 0 R /Next 8 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (b) /Parent 6 0 R /Prev 7 0 R /Next 7 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (stray) /Parent 6 0 R /Dest [3 0 R /Fit] >>",
        "<< /Dest [3 0 R /Fit] >>",
        "<< /Title (self) /Parent 11 0 R /First 11 0 R /Count 1 /Dest [3 0 R /Fit] >>",
    });
    // Object numbers start at 6, so the list holds 6 to 11. The chain from the root runs 7, 8 and
    // back to 7, so a walk that trusted /Next would not end.
    EXPECT_EQ(Failure([&] { Root(damaged)->GetKidsNum(); }).first, CodeOf(ERR_PDF_STRUCTURE));
    // Item 9 names 6 as its parent, but neither /First nor a /Next leads to it, so it has no
    // position to report.
    EXPECT_EQ(Failure([&] { Item(damaged, 9)->GetPos(); }).first, CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Failure([&] { Item(damaged, 10)->GetParent(); }).first, CodeOf(ERR_PDF_STRUCTURE));
    // A missing /Title is reported with a code of its own, unlike the broken links around it.
    EXPECT_EQ(Failure([&] { Item(damaged, 10)->GetTitle(); }).first, CodeOf(ERR_PDF_OBJECT_DAMAGED));
    std::vector<Outline::Ptr> kids;
    // Item 11 is its own parent and its own first kid, so going down to the kids or up to the
    // parent meets the item itself.
    EXPECT_EQ(Failure([&] { Item(damaged, 11)->GetKids(kids); }).first, CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Failure([&] { Item(damaged, 11)->GetPos(); }).first, CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(DalOutlineTest, TheRootRefusesTheItemOperations)
{
    const Core::Ptr core = ThreeItems();
    const Outline::Ptr root = Root(core);
    EXPECT_TRUE(root->IsRoot());
    // The arguments of the setters below are valid, so a refusal can only come from the item being
    // the root.
    const Destination::Ptr d = boost::make_shared<Destination>(core, false, 1, true);
    std::vector<double> colour;
    const std::vector<std::function<void()>> refused{
        [&] { root->GetParent(); },
        [&] { root->GetPos(); },
        [&] { root->GetTitle(); },
        [&] { root->SetTitle(L"x"); },
        [&] { root->GetDestination(); },
        [&] { root->SetDestination(d); },
        [&] { root->GetAction(); },
        [&] { root->SetAction(boost::make_shared<GoToAction>(core, d)); },
        [&] { root->GetColor(colour); },
        [&] { root->SetColor({1, 0, 0}); },
        [&] { root->IsItalic(); },
        [&] { root->SetItalic(true); },
        [&] { root->IsBold(); },
        [&] { root->SetBold(true); },
    };
    // The index in the message tells which entry of the list failed, as the lambdas have no names.
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(Failure(refused[i]).first, CodeOf(ERR_INCONSISTENCY)) << "operation " << i;
    // The setters have to refuse before they touch the dictionary; a refused call must not mark
    // the outline for saving.
    EXPECT_FALSE(core->m_Catalog->outlines.IsModified());
    EXPECT_EQ(Failure([&] { Outline(ADP::Dictionary_OutlinePtr(), core); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { Outline(core->m_Catalog->outlines, Core::Ptr()); }).first, CodeOf(ERR_WRONG_PARAM));
}

// Each form of /Dest, an action, and neither; then replacing one by the
// other, a raw entry no form took included.
TEST_F(DalOutlineTest, DestinationAndActionReplaceEachOther)
{
    const Core::Ptr core = OutlineCore({
        "<< /Type /Outlines /First 7 0 R /Last 12 0 R /Count 6 >>",
        "<< /Title (array) /Parent 6 0 R /Next 8 0 R /Dest [4 0 R /FitH 500] >>",
        "<< /Title (name) /Parent 6 0 R /Prev 7 0 R /Next 9 0 R /Dest /chapter >>",
        "<< /Title (string) /Parent 6 0 R /Prev 8 0 R /Next 10 0 R /Dest (section) >>",
        "<< /Title (action) /Parent 6 0 R /Prev 9 0 R /Next 11 0 R /A << /S /URI /URI (http://x/) >> >>",
        "<< /Title (neither) /Parent 6 0 R /Prev 10 0 R /Next 12 0 R >>",
        "<< /Title (raw) /Parent 6 0 R /Prev 11 0 R /Dest 42 >>",
    });
    // The array points at object 4, the second of the pages 3, 4 and 5, hence page 2.
    EXPECT_EQ(Item(core, 7)->GetDestination()->GetPageNo(), 2u);
    EXPECT_EQ(Item(core, 8)->GetDestination()->GetName(), "chapter");
    EXPECT_EQ(Item(core, 9)->GetDestination()->GetString(), "section");
    // A null action means that the item has a destination instead, and the reverse holds for item
    // 10.
    for (COS::ObjNo number : {7, 8, 9})
        EXPECT_FALSE(Item(core, number)->GetAction()) << number;
    EXPECT_FALSE(Item(core, 10)->GetDestination());
    EXPECT_EQ(Item(core, 10)->GetAction()->GetType(), ADP::Dictionary_Action::S::URI);
    // With neither entry (11), or with a /Dest of no usable form (12), both getters throw, so a
    // caller never sees null from both.
    for (COS::ObjNo number : {11, 12}) {
        EXPECT_EQ(Failure([&] { Item(core, number)->GetDestination(); }).first, CodeOf(ERR_PDF_STRUCTURE));
        EXPECT_EQ(Failure([&] { Item(core, number)->GetAction(); }).first, CodeOf(ERR_PDF_STRUCTURE));
    }

    // A remote destination is taken here (not by InsertKid); a named one
    // without a name is written as its string.
    Item(core, 10)->SetDestination(boost::make_shared<Destination>(core, true, 2, false));
    Item(core, 12)->SetDestination(boost::make_shared<Destination>(core, false, "sec", false));
    // Item 7 starts with a /Dest array, so this shows an action taking the place of a destination.
    Item(core, 7)->SetAction(boost::make_shared<GoToAction>(
        core, boost::make_shared<Destination>(core, false, "chapter", true)));
    EXPECT_EQ(Failure([&] { Item(core, 8)->SetAction(Action::Ptr()); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { Item(core, 8)->SetDestination(Destination::Ptr()); }).first, CodeOf(ERR_WRONG_PARAM));

    const std::string path = SaveCopy(core, "replaced.pdf");
    const std::string seven = COS::Testing::CommandOutput("qpdf --show-object=7 '" + path + "'");
    // Setting the action has to remove the old /Dest, or the item would carry both.
    EXPECT_EQ(seven.find("/Dest"), std::string::npos) << seven;
    EXPECT_NE(seven.find("/D /chapter"), std::string::npos) << seven;
    const std::string ten = COS::Testing::CommandOutput("qpdf --show-object=10 '" + path + "'");
    EXPECT_EQ(ten.find("/A "), std::string::npos) << ten;
    // A remote destination has no page object here to refer to, so page 2 is written as the
    // zero-based number 1.
    EXPECT_NE(ten.find("/Dest [ 1 /Fit ]"), std::string::npos) << ten;
    const std::string twelve = COS::Testing::CommandOutput("qpdf --show-object=12 '" + path + "'");
    EXPECT_NE(twelve.find("/Dest (sec)"), std::string::npos) << twelve;
    // The number 42 was never read as a destination, yet it must not survive next to the new one.
    EXPECT_EQ(twelve.find("42"), std::string::npos) << twelve;
}

TEST_F(DalOutlineTest, ColourAndStyle)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One case: the entries item 7 starts with, the colour set, and what has to follow. In rows
    // that succeed the code is only a filler and is not compared.
    struct Row
    {
        const char* entries; // of item 7
        std::vector<double> set;
        const char* expected; // qpdf's text of /C after saving; "" for none; "!" for the code
        ErrorCode code;
        bool changed;
    };
    // Black is the default, so setting {0, 0, 0} or an empty colour removes /C or writes none.
    // Setting the colour already there leaves the item unmodified. In the last row the new colour
    // is valid, but the four components already in the file make the call fail.
    const std::vector<Row> rows{
        {"", {0, 0, 0}, "", ERR_UNKNOWN, false},
        {"", {}, "", ERR_UNKNOWN, false},
        {"", {1, 0, 0}, "/C [ 1 0 0 ]", ERR_UNKNOWN, true},
        {"/C [1 0 0]", {1, 0, 0}, "/C [ 1 0 0 ]", ERR_UNKNOWN, false},
        {"/C [1 0 0]", {}, "", ERR_UNKNOWN, true},
        {"/C [1 0 0]", {0, 0, 0}, "", ERR_UNKNOWN, true},
        {"", {1, 0}, "!", ERR_WRONG_PARAM, false},
        {"", {nan, 0, 0}, "!", ERR_WRONG_PARAM, false},
        {"", {0, inf, 0}, "!", ERR_WRONG_PARAM, false},
        {"/C [1 0 0 1]", {0, 0, 1}, "!", ERR_PDF_SYNTAX, false},
    };
    for (const Row& row : rows) {
        const Core::Ptr core = OutlineCore({
            "<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>",
            std::string("<< /Title (a) /Parent 6 0 R /Dest [3 0 R /Fit] ") + row.entries + " >>",
        });
        const Outline::Ptr item = Item(core, 7);
        const std::string what = std::string(row.entries) + " set " + std::to_string(row.set.size());
        // A failing row must also leave the item unmodified, so there is no saved text to compare.
        if (*row.expected == '!') {
            EXPECT_EQ(Failure([&] { item->SetColor(row.set); }).first, CodeOf(row.code)) << what;
            EXPECT_FALSE(item->GetADPObject().IsModified()) << what;
            continue;
        }
        item->SetColor(row.set);
        EXPECT_EQ(item->GetADPObject().IsModified(), row.changed) << what;
        // The leftover 7 shows that the getter replaces the vector's content instead of appending
        // to it.
        std::vector<double> colour{7};
        item->GetColor(colour);
        // An item without /C reads as three zeros, so a row that sets an empty colour expects
        // black back.
        EXPECT_EQ(colour, row.set.empty() ? std::vector<double>(3, 0.0) : row.set) << what;
        const std::string shown =
            COS::Testing::CommandOutput("qpdf --show-object=7 '" + SaveCopy(core, "colour.pdf") + "'");
        EXPECT_EQ(shown.find("/C ") != std::string::npos, *row.expected != '\0') << what << ": " << shown;
        if (*row.expected != '\0')
            EXPECT_NE(shown.find(row.expected), std::string::npos) << what << ": " << shown;
    }

    const Core::Ptr four = OutlineCore({"<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>",
                                        "<< /Title (a) /Parent 6 0 R /C [0 0 0 1] /F 2 >>"});
    // Filled beforehand, so that the check for empty below proves the getter clears the vector
    // even when it throws.
    std::vector<double> colour{1, 2};
    const auto failure = Failure([&] { Item(four, 7)->GetColor(colour); });
    EXPECT_EQ(failure.first, CodeOf(ERR_PDF_SYNTAX));
    // The error carries the number of components found, 4.
    EXPECT_EQ(failure.second, std::vector<std::wstring>{L"4"});
    EXPECT_TRUE(colour.empty());

    // Style bits: each setter keeps the other bit; clearing both drops /F.
    const Outline::Ptr item = Item(four, 7);
    EXPECT_TRUE(item->IsBold());
    EXPECT_FALSE(item->IsItalic());
    // The bold bit is already set by /F 2, so this must not mark the item modified.
    item->SetBold(true);
    EXPECT_FALSE(item->GetADPObject().IsModified());
    item->SetItalic(true);
    // Italic is 1 and bold is 2: adding italic to 2 gives 3, and taking bold away leaves 1.
    EXPECT_EQ(item->GetADPObject()->flags, 3u);
    item->SetBold(false);
    EXPECT_EQ(item->GetADPObject()->flags, 1u);
    item->SetItalic(false);
    // The title mixes accented letters with a character beyond Latin-1, so a one-byte encoding
    // would lose part of it.
    item->SetTitle(L"\u00e9t\u00e9 \u4e2d");
    EXPECT_EQ(item->GetTitle(), L"\u00e9t\u00e9 \u4e2d");
    const std::string shown = COS::Testing::CommandOutput("qpdf --show-object=7 '" + SaveCopy(four, "style.pdf") + "'");
    EXPECT_EQ(shown.find("/F "), std::string::npos) << shown;
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
