// The kids of outline items: reading the chain, inserting and removing with
// the /Count arithmetic, opening and closing, and files qpdf and mutool read
// back as we wrote them.
#include <functional>
#include <sstream>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/OutlineTesting.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::HaveTool;

// Builds small outline trees in memory, edits them through Outline, and checks the resulting links
// and /Count values. The fixture supplies the tree shape, a valid local destination and a walker
// that returns an item's kids as titles while checking their links both ways. Most tests run a
// table of rows, with the starting /Count texts on the left and the expected ones on the right, so
// each row covers one branch of the arithmetic. The last two tests start from a generated bookmark
// file, save it after editing and compare what outside tools read from it.
class DalOutlineKidsTest : public Testing::OutlineTest
{
protected:
    // Root 6 over A 7 over P 8 over K 9 over 10 and 11; S 12 after K when
    // sibling is set. The counts are the rows' own.
    Core::Ptr Shape(const std::string& r, const std::string& a, const std::string& p, const std::string& k,
                    bool sibling)
    {
        // Each node gives its object number, its parent's number (0 for the root) and the text of
        // its /Count, where an empty text leaves the entry out. K's two kids are leaves, so with K
        // at 2 removing K takes three visible items away: K itself plus 10 and 11.
        std::vector<Node> nodes{{6, 0, r}, {7, 6, a}, {8, 7, p}, {9, 8, k}, {10, 9, ""}, {11, 9, ""}};
        if (sibling)
            nodes.push_back({12, 8, ""});
        return TreeCore(nodes);
    }

    // InsertKid refuses an empty or a remote destination, so tests that are about something else
    // use this one to get past those checks.
    Destination::Ptr FirstPage(const Core::Ptr& core)
    {
        return boost::make_shared<Destination>(boost::make_shared<Page>(core, core->m_Pages[0]), false);
    }

    // The chain of an item as titles, checked both ways along /Next and
    // /Prev and against /First, /Last and every /Parent.
    static std::string Chain(const Outline::Ptr& item)
    {
        // The kids come from GetKids, which follows /First and /Next; the checks below then
        // compare each stored link with its neighbours in that list, so an edit that updated only
        // one side of a pair shows up here.
        std::vector<Outline::Ptr> kids;
        item->GetKids(kids);
        std::string titles;
        const ADP::Dictionary_Outline& self = *item->GetADPObject();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const ADP::Dictionary_Outline& kid = *kids[i]->GetADPObject();
            // Each UTF-16 unit is narrowed to one char, so this works for ASCII titles only, which
            // is all these trees use.
            titles += (i ? "," : "") + std::string(kid.title->value.begin(), kid.title->value.end());
            EXPECT_TRUE(kid.parent.IsSameObject(item->GetADPObject())) << titles;
            // An empty handle stands for an absent link: the first kid must have no /Prev, and
            // below, the last one no /Next.
            EXPECT_TRUE(kid.prev.IsSameObject(i ? kids[i - 1]->GetADPObject() : ADP::Dictionary_OutlinePtr()))
                << titles;
            EXPECT_TRUE(kid.next.IsSameObject(i + 1 < kids.size() ? kids[i + 1]->GetADPObject()
                                                                   : ADP::Dictionary_OutlinePtr()))
                << titles;
        }
        // With no kids left, both /First and /Last must be gone as well. The checks here are
        // EXPECT and not ASSERT because a function that returns a value cannot use the fatal kind.
        EXPECT_TRUE(self.first.IsSameObject(kids.empty() ? ADP::Dictionary_OutlinePtr() : kids.front()->GetADPObject()));
        EXPECT_TRUE(self.last.IsSameObject(kids.empty() ? ADP::Dictionary_OutlinePtr() : kids.back()->GetADPObject()));
        return titles;
    }
};

TEST_F(DalOutlineKidsTest, KidsAreTheFirstChainWhateverCountHolds)
{
    struct Row
    {
        const char* rootCount;
        bool first;
        std::size_t kids; // when no code
        // ERR_UNKNOWN marks a row where reading succeeds; any other code is what all three readers
        // must throw.
        ErrorCode code;
    };
    // The sign and size of /Count do not matter while /First exists: 0 and -2 both list three
    // kids. Without /First, an absent or zero /Count means no kids, while 5 promises items that
    // cannot be reached, so KidHandles throws.
    const std::vector<Row> rows{
        // A root without /Count (no item open) still lists its items.
        {"", true, 3, ERR_UNKNOWN},
        {"/Count 0", true, 3, ERR_UNKNOWN},
        {"/Count -2", true, 3, ERR_UNKNOWN},
        {"", false, 0, ERR_UNKNOWN},
        {"/Count 0", false, 0, ERR_UNKNOWN},
        {"/Count 5", false, 0, ERR_PDF_OBJECT_DAMAGED},
    };
    for (const Row& row : rows) {
        const std::string first = row.first ? "/First 7 0 R /Last 9 0 R " : "";
        const Core::Ptr core = OutlineCore({
            "<< /Type /Outlines " + first + row.rootCount + " >>",
            "<< /Title (a) /Parent 6 0 R /Next 8 0 R /Dest [3 0 R /Fit] >>",
            "<< /Title (b) /Parent 6 0 R /Prev 7 0 R /Next 9 0 R /Dest [3 0 R /Fit] >>",
            "<< /Title (c) /Parent 6 0 R /Prev 8 0 R /Dest [3 0 R /Fit] >>",
        });
        const Outline::Ptr root = Root(core);
        const std::string what = std::string(row.rootCount) + (row.first ? " first" : "");
        // Starts non-empty on purpose: GetKids clears the vector before it walks the chain, so a
        // failed call must leave it empty and a successful one must not keep the root in it.
        std::vector<Outline::Ptr> kids{root};
        if (row.code != ERR_UNKNOWN) {
            EXPECT_EQ(Failure([&] { root->GetKidsNum(); }).first, CodeOf(row.code)) << what;
            EXPECT_EQ(Failure([&] { root->GetKid(0); }).first, CodeOf(row.code)) << what;
            EXPECT_EQ(Failure([&] { root->GetKids(kids); }).first, CodeOf(row.code)) << what;
            EXPECT_TRUE(kids.empty()) << what;
            continue;
        }
        EXPECT_EQ(root->GetKidsNum(), row.kids) << what;
        root->GetKids(kids);
        ASSERT_EQ(kids.size(), row.kids) << what;
        for (std::size_t i = 0; i < row.kids; ++i)
            EXPECT_EQ(root->GetKid(i)->GetTitle(), std::wstring(1, L'a' + static_cast<wchar_t>(i))) << what;
        // One past the last index. GetKid reports the bad index, except on an item with neither
        // /Count nor kids, where the operation itself is refused; "/Count 0" without /First
        // therefore still gives the index error, with 0 as its argument.
        const auto failure = Failure([&] { root->GetKid(row.kids); });
        // Neither /Count nor kids: an item that has none to give.
        if (*row.rootCount == 0 && !row.first) {
            EXPECT_EQ(failure.first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION)) << what;
            continue;
        }
        EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM)) << what;
        EXPECT_EQ(failure.second, std::vector<std::wstring>{std::to_wstring(row.kids)}) << what;
    }
}

// Checks the refusals first, then edits at the front, middle and end of one chain, since each
// position touches a different set of links: the ends also change the parent's /First or /Last,
// the middle only the two neighbours.
TEST_F(DalOutlineKidsTest, InsertingAndRemovingKeepTheLinks)
{
    const Core::Ptr core = TreeCore({{6, 0, "3"}, {7, 6, ""}, {8, 6, ""}, {9, 6, ""}});
    const Outline::Ptr root = Root(core);

    // Refusals change nothing.
    const auto above = Failure([&] { root->InsertKid(4, L"x", FirstPage(core)); });
    EXPECT_EQ(above.first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(above.second, std::vector<std::wstring>{L"4"});
    EXPECT_EQ(Failure([&] { root->InsertKid(0, L"x", Destination::Ptr()); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { root->InsertKid(0, L"x", boost::make_shared<Destination>(core, true, 1, true)); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    const auto beyond = Failure([&] { root->RemoveKid(3); });
    EXPECT_EQ(beyond.first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(beyond.second, std::vector<std::wstring>{L"3"});
    // The refusals come before any MarkModified call, so neither the root nor its kids may be
    // marked as changed.
    for (COS::ObjNo number : {6, 7, 8, 9})
        EXPECT_FALSE(Handle<ADP::Dictionary_Outline>(core, number).IsModified()) << number;

    const Outline::Ptr front = root->InsertKid(0, L"front", FirstPage(core));
    EXPECT_TRUE(front->GetADPObject().IsIndirect());
    EXPECT_EQ(front->GetTitle(), L"front");
    EXPECT_EQ(front->GetDestination()->GetPageNo(), 1u);
    EXPECT_EQ(front->GetPos(), 0u);
    // The kid's /Parent link names the root, yet GetParent gives nothing for a top-level item.
    EXPECT_FALSE(front->GetParent());
    root->InsertKid(4, L"end", boost::make_shared<Destination>(core, false, "named", true));
    // The indexes count the kids as they stand at each call: "end" goes in at 4 after front, T7,
    // T8 and T9, and "mid" at 2 then lands between T7 and T8.
    root->InsertKid(2, L"mid", boost::make_shared<Destination>(core, false, "str", false));
    EXPECT_EQ(Chain(root), "front,T7,mid,T8,T9,end");
    // Each removal shifts the later kids down: 0 takes "front", 4 then takes "end", and 1 takes
    // "mid". Three leaves in and three out bring the root's /Count from 3 to 6 and back to 3.
    root->RemoveKid(0);
    root->RemoveKid(4);
    root->RemoveKid(1);
    EXPECT_EQ(Chain(root), "T7,T8,T9");
    EXPECT_EQ(CountText(core, 6), "3");

    // A kid under an item without kids: the item becomes closed over it.
    const Outline::Ptr nested = Item(core, 8)->InsertKid(0, L"nested", FirstPage(core));
    EXPECT_EQ(Chain(Item(core, 8)), "nested");
    EXPECT_EQ(CountText(core, 8), "-1");
    EXPECT_EQ(nested->GetParent()->GetTitle(), L"T8");
    // Removing the only kid writes 0 and does not drop /Count. That 0 is what lets the count of
    // kids below succeed, because KidHandles throws on any other value without /First.
    Item(core, 8)->RemoveKid(0);
    EXPECT_EQ(Chain(Item(core, 8)), "");
    EXPECT_EQ(CountText(core, 8), "0");
    EXPECT_EQ(Item(core, 8)->GetKidsNum(), 0u);
    SaveCopy(core, "linked.pdf");
}

TEST_F(DalOutlineKidsTest, RemovingLowersCountHereAndOnOpenAncestors)
{
    struct Row
    {
        std::string r, a, p, k;
        bool sibling;
        std::string r2, a2, p2;
    };
    // In the first row K shows 1 + 2 = 3 items, so P goes from 5 to 2; closed at -4, P goes to -4
    // + 3 = -1. When K is itself closed at -4 it shows only itself, and P goes from 3 to 2.
    const std::vector<Row> rows{
        {"", "", "5", "2", true, "", "", "2"},
        {"", "", "3", "2", false, "", "", "0"},
        {"", "", "-4", "2", true, "", "", "-1"},
        {"", "", "3", "-4", true, "", "", "2"},
        {"", "", "1", "", false, "", "", "0"},
        {"", "", "0", "2", true, "", "", "0"},
        // No kid left: 0, whatever the arithmetic gives (any other value
        // without /First is a damaged item).
        {"", "", "5", "2", false, "", "", "0"},
        {"", "", "-4", "2", false, "", "", "0"},
        // Too small for the kid: brought to what the kids left show.
        {"", "", "2", "2", true, "", "", "1"},
        {"", "", "-1", "2", true, "", "", "-1"},
        // Ancestors: open ones lose the kid's visible items, a closed one
        // in magnitude and stops it, one without /Count stops it.
        {"8", "7", "5", "2", true, "5", "4", "2"},
        {"1", "-6", "5", "2", true, "1", "-3", "2"},
        {"", "7", "5", "2", true, "", "4", "2"},
        {"2", "2", "5", "2", true, "1", "1", "2"},
        {"3", "2", "-5", "2", true, "3", "2", "-2"},
    };
    for (const Row& row : rows) {
        const Core::Ptr core = Shape(row.r, row.a, row.p, row.k, row.sibling);
        const std::string what = row.r + "/" + row.a + "/" + row.p + "/" + row.k + (row.sibling ? "+" : "");
        // Kid 0 of P is K in each row; with a sibling, T12 is the one kid left and P's count may
        // not fall below 1 in magnitude unless it was 0 or absent.
        ASSERT_NO_THROW(Item(core, 8)->RemoveKid(0)) << what;
        EXPECT_EQ(Chain(Item(core, 8)), row.sibling ? "T12" : "") << what;
        EXPECT_EQ(CountText(core, 6), row.r2) << what;
        EXPECT_EQ(CountText(core, 7), row.a2) << what;
        EXPECT_EQ(CountText(core, 8), row.p2) << what;
        // The removed kid keeps its own links and kids.
        EXPECT_EQ(Chain(Item(core, 9)), "T10,T11") << what;
        // RemoveKid relinks the neighbours and the parent item but does not write to the removed
        // kid, so object 9 still names its old parent.
        EXPECT_FALSE(Handle<ADP::Dictionary_Outline>(core, 9)->parent.IsEmpty()) << what;
    }
}

TEST_F(DalOutlineKidsTest, InsertingRaisesCountHereAndOnOpenAncestors)
{
    struct Row
    {
        std::string r, a, p;
        // The item that gains the kid: P (8), or the root (6).
        COS::ObjNo target;
        std::string r2, a2, p2;
    };
    const std::string max = "9223372036854775807";
    // In the fourth row P holds 0, so its kids are counted afresh: K shows 3, the new kid 1, and P
    // becomes -4. For the root at 0 over A at 5 the same sum is 6 + 1 = 7, kept positive. A /Count
    // already at the 64-bit maximum stays there, as the addition saturates.
    const std::vector<Row> rows{
        {"5", "4", "3", 8, "6", "5", "4"},
        {"5", "4", "-3", 8, "5", "4", "-4"},
        // Without /Count (or with 0) the item becomes closed over its kids.
        {"5", "4", "", 8, "5", "4", "-4"},
        {"5", "4", "0", 8, "5", "4", "-4"},
        {"1", "-6", "3", 8, "1", "-7", "4"},
        // The root: open over its items, never negative.
        {"", "", "", 6, "2", "", ""},
        {"-3", "", "", 6, "4", "", ""},
        {"0", "5", "", 6, "7", "5", ""},
        {"", "", max, 8, "", "", max},
    };
    for (const Row& row : rows) {
        const Core::Ptr core = Shape(row.r, row.a, row.p, "2", false);
        const std::string what = row.r + "/" + row.a + "/" + row.p + " under " + std::to_string(row.target);
        const Outline::Ptr target = Item(core, row.target);
        // An index equal to the number of kids appends, so the new kid becomes /Last. Its position
        // plays no part in the /Count arithmetic.
        target->InsertKid(target->GetKidsNum(), L"new", FirstPage(core));
        EXPECT_EQ(CountText(core, 6), row.r2) << what;
        EXPECT_EQ(CountText(core, 7), row.a2) << what;
        EXPECT_EQ(CountText(core, 8), row.p2) << what;
    }
}

// Everything an edit reads is read before the first change: a damaged
// ancestor chain fails the edit and leaves the links as they were.
TEST_F(DalOutlineKidsTest, ADamagedChainFailsBeforeAnythingChanges)
{
    // Items 7 and 8 name each other as parent, so the walk up from 8 never reaches the root. Both
    // counts must be positive: a zero, absent or negative /Count on 7 would stop the ancestor walk
    // before it met the loop, and the edit would go through.
    const Core::Ptr core = OutlineCore({
        "<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 3 >>",
        "<< /Title (a) /Parent 8 0 R /First 8 0 R /Last 8 0 R /Count 2 /Dest [3 0 R /Fit] >>",
        "<< /Title (p) /Parent 7 0 R /First 9 0 R /Last 9 0 R /Count 1 /Dest [3 0 R /Fit] >>",
        "<< /Title (k) /Parent 8 0 R /Dest [3 0 R /Fit] >>",
    });
    const std::vector<std::function<void()>> edits{
        [&] { Item(core, 8)->RemoveKid(0); },
        [&] { Item(core, 8)->InsertKid(1, L"x", FirstPage(core)); },
    };
    for (const auto& edit : edits) {
        EXPECT_EQ(Failure(edit).first, CodeOf(ERR_PDF_STRUCTURE));
        for (COS::ObjNo number : {6, 7, 8, 9})
            EXPECT_FALSE(Handle<ADP::Dictionary_Outline>(core, number).IsModified()) << number;
    }
    // Reading the kids of 8 follows only its own /First chain, which is intact, so the loop above
    // it does no harm here.
    EXPECT_EQ(Item(core, 8)->GetKidsNum(), 1u);

    // A root given inline cannot be the parent of an indirect kid.
    const Core::Ptr inline_ = OutlineCore({}, "/Outlines << /Type /Outlines >> ");
    // Index 0 and the local destination are both valid, so the refusal comes from the check for a
    // direct parent dictionary.
    EXPECT_EQ(Failure([&] { Root(inline_)->InsertKid(0, L"x", FirstPage(inline_)); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

TEST_F(DalOutlineKidsTest, OpeningAndClosing)
{
    struct Row
    {
        std::string count;
        bool root;
        bool open;
        std::string after; // "!" for the refusal
        // Not always the state asked for: an item at 0 accepts the call to open, but negating 0
        // leaves 0, which reads as closed.
        bool isOpen;
    };
    // Asking for the state an item already has returns before /Count is looked up, so closing an
    // item without /Count succeeds while opening it is refused. The smallest 64-bit value has no
    // positive counterpart and becomes the largest one.
    const std::vector<Row> rows{
        {"-3", false, true, "3", true},
        {"3", false, false, "-3", false},
        {"0", false, true, "0", false},
        {"", false, false, "", false},
        {"", false, true, "!", false},
        {"-4", true, true, "4", true},
        // The root's /Count is never negative.
        {"4", true, false, "!", true},
        {"-9223372036854775808", false, true, "9223372036854775807", true},
    };
    for (const Row& row : rows) {
        // The row's count goes to the root or to item 7. Item 8 is there so that 7 has a kid; the
        // counts need not match the tree, because SetOpen flips the stored number without counting
        // kids.
        const Core::Ptr core = TreeCore({{6, 0, row.root ? row.count : "1"}, {7, 6, row.root ? "" : row.count}, {8, 7, ""}});
        const COS::ObjNo number = row.root ? 6 : 7;
        const std::string what = row.count + (row.root ? " root" : "") + (row.open ? " open" : " close");
        const Outline::Ptr item = Item(core, number);
        if (row.after == "!") {
            EXPECT_EQ(Failure([&] { item->SetOpen(row.open); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION)) << what;
            // SetOpen makes its checks before it writes, so a refusal leaves the old /Count text
            // in place.
            EXPECT_EQ(CountText(core, number), row.count) << what;
        } else {
            item->SetOpen(row.open);
            EXPECT_EQ(CountText(core, number), row.after) << what;
        }
        EXPECT_EQ(item->IsOpen(), row.isOpen) << what;
    }
}

// qpdf's outline list as text: title@page, kids in {} when open and <>
// when closed.
std::string QpdfOutline(const COS::Testing::Json& items)
{
    std::string text;
    for (const COS::Testing::Json& item : items.items) {
        text += text.empty() ? "" : ",";
        text += item.Get("title")->text;
        const COS::Testing::Json* page = item.Get("destpageposfrom1");
        // The page is added only when it is a number, so an item for which qpdf gives no page
        // shows as its bare title.
        if (page != nullptr && page->kind == COS::Testing::Json::Number)
            text += "@" + Testing::NumberText(page->number);
        const COS::Testing::Json* kids = item.Get("kids");
        if (kids != nullptr && !kids->items.empty()) {
            // The flag is read only for items with kids; a leaf gets no brackets, whatever its
            // state.
            const bool open = item.Get("open")->boolean;
            text += (open ? "{" : "<") + QpdfOutline(*kids) + (open ? "}" : ">");
        }
    }
    return text;
}

// mutool's outline listing without the links: state mark, depth, title.
std::string MutoolOutline(const std::string& path)
{
    std::istringstream lines(COS::Testing::CommandOutput("mutool show '" + path + "' outline 2>/dev/null"));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('"');
        // When a line has no quote, open is npos and open + 1 wraps to 0, so this search finds
        // nothing either and the line is skipped.
        const std::size_t close = line.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos)
            text += line.substr(0, open) + line.substr(open + 1, close - open - 1) + "\n";
    }
    return text;
}

TEST_F(DalOutlineKidsTest, EditedBookmarksReadBackInQpdfAndMutool)
{
    if (!HaveTool("qpdf") || !HaveTool("mutool"))
        GTEST_SKIP() << "needs qpdf and mutool";
    const std::string made = MakeBookmarkFile();
    if (made.empty())
        GTEST_SKIP() << "needs gs";
    const Core::Ptr core = OpenCore(made);
    const Outline::Ptr root = Root(core);
    // The indexes below rely on exactly three top-level items.
    ASSERT_EQ(root->GetKidsNum(), 3u);
    root->InsertKid(1, L"New", boost::make_shared<Destination>(boost::make_shared<Page>(core, core->m_Pages[2]), false));
    // "New" has just pushed the old second item to index 2. Likewise, the last removal at 3 takes
    // the third original item, now the fourth in the chain.
    root->GetKid(2)->InsertKid(0, L"Two.New", FirstPage(core));
    root->GetKid(0)->RemoveKid(1);
    root->RemoveKid(3);
    const std::string path = SaveCopy(core, "edited.pdf");

    const std::string json = COS::Testing::CommandOutput("qpdf --json --json-key=outlines '" + path + "'");
    const COS::Testing::Json parsed = COS::Testing::JsonParser(json).Parse();
    ASSERT_NE(parsed.Get("outlines"), nullptr) << json;
    EXPECT_EQ(QpdfOutline(*parsed.Get("outlines")), "One@1{One.A@2},New@3,Two@2<Two.New@1,Two.A@3>");
    // The marks must agree with the brackets above: "-" for the open One, "+" for the closed Two,
    // and "|" for items without kids.
    EXPECT_EQ(MutoolOutline(path), "-\tOne\n"
                                   "|\t\tOne.A\n"
                                   "|\tNew\n"
                                   "+\tTwo\n"
                                   "|\t\tTwo.New\n"
                                   "|\t\tTwo.A\n");
    // The visible items: One, One.A, New, Two.
    const Core::Ptr reopened = OpenCore(path);
    EXPECT_EQ(reopened->m_Catalog->outlines->count->value, 4);
    // Two is closed over Two.New and Two.A, so it holds -2 and adds only itself to the root's 4.
    EXPECT_EQ(Root(reopened)->GetKid(2)->GetADPObject()->count->value, -2);
}

// Every item read through the access layer and written back by our writer
// (title, and the launch action through its class): qpdf sees the same
// objects.
TEST_F(DalOutlineKidsTest, GhostscriptBookmarksComeBackUnchanged)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string made = MakeBookmarkFile();
    if (made.empty())
        GTEST_SKIP() << "needs gs";
    const Core::Ptr core = OpenCore(made);
    // A work list in place of recursion. The root only seeds it and is not rewritten; items come
    // off in no particular chain order, which is fine because they are compared by object ID.
    std::vector<Outline::Ptr> pending{Root(core)};
    std::vector<COS::ObjID> items;
    while (!pending.empty()) {
        const Outline::Ptr item = pending.back();
        pending.pop_back();
        if (!item->IsRoot()) {
            items.push_back(item->GetADPObject().GetObjID());
            item->SetTitle(item->GetTitle());
            std::vector<double> colour;
            item->GetColor(colour);
            item->SetColor(colour);
            item->SetBold(item->IsBold());
            if (item->GetAction())
                item->SetAction(item->GetAction());
            else
                EXPECT_NE(item->GetDestination()->GetPageNo(), 0u);
            // Setting equal values must still mark the item as changed; otherwise the comparison
            // below would not show that the rewritten entries match.
            EXPECT_TRUE(item->GetADPObject().IsModified());
        }
        std::vector<Outline::Ptr> kids;
        item->GetKids(kids);
        pending.insert(pending.end(), kids.begin(), kids.end());
    }
    ASSERT_EQ(items.size(), 6u);
    const std::string path = SaveCopy(core, "same.pdf");
    const auto before = COS::Testing::QpdfObjects(made);
    const auto after = COS::Testing::QpdfObjects(path);
    for (const COS::ObjID& id : items) {
        // Checked first because at() throws on a missing ID; an item that lost its object number
        // in the saved copy fails here.
        ASSERT_TRUE(before.count(id) && after.count(id)) << id.number;
        // An action written back gains the /Type /Action its file left out.
        EXPECT_TRUE(COS::Testing::JsonSame(before.at(id), after.at(id), {"/Type"})) << id.number;
    }
    const std::string outlines = "qpdf --json --json-key=outlines '";
    EXPECT_EQ(COS::Testing::CommandOutput(outlines + made + "'"), COS::Testing::CommandOutput(outlines + path + "'"));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
