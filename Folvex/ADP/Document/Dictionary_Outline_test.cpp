// Outline dictionaries and items: reading one item without its neighbours,
// writing it back in key order, the three forms of /Dest, and the walks
// over the links, with files whose links form cycles.
#include "Folvex/ADP/Document/Dictionary_Outline.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

// Helpers that turn references into the handles the walks take, and items into short strings, so
// that the result of a walk can be compared as one list.
class OutlineTest : public Testing::TypedTest
{
protected:
    Dictionary_OutlinePtr Item(const COS::ObjectPtr& reference) { return Dictionary_Outline::Create(*document, reference, false); }

    // The titles of the items below root, each indented by its depth.
    std::vector<std::string> Titles(const COS::ObjectPtr& root)
    {
        std::vector<std::string> titles;
        Dictionary_Outline::ForEachDescendant(Item(root), [&](const Dictionary_OutlinePtr& item, std::size_t depth) {
            // The kids of the root have depth 1, so the subtraction cannot wrap below zero. An
            // item at depth 2 titled 1a becomes " 1a".
            titles.push_back(std::string(depth - 1, ' ') + Title(item));
            return true;
        });
        return titles;
    }
    static std::string Title(const Dictionary_OutlinePtr& item)
    {
        // An item without a title shows as "?", so it still takes its place in a list of results.
        return item->title.IsEmpty() ? std::string("?") : item->title->SaveSerialize()->valueText;
    }
};

TEST_F(OutlineTest, TheRootIsReadWithoutItsItemsAndWrittenInKeyOrder)
{
    const COS::ObjectPtr first = Put("<< /Title (one) >>");
    const COS::ObjectPtr last = Put("<< /Title (two) >>");
    // The keys are out of order with an unknown one between them, and /Count says 3 although two
    // items are linked.
    const std::string root = "<< /Count 3 /Last " + Ref(last) + " /Vendor 1 /First " + Ref(first) + " /Type /Outlines >>";
    const Dictionary_Outline outline(*document, Parse(root));
    // Checked straight after the constructor, so nothing but the reading itself could have loaded
    // the items.
    EXPECT_FALSE(Loaded(first));
    EXPECT_FALSE(Loaded(last));
    EXPECT_EQ(outline.count->value, 3);
    // The modelled entries come in the order of the field table, /Type, /First, /Last, /Count, and
    // the unknown /Vendor follows them.
    EXPECT_TRUE(outline.SaveSerialize()->IsEqual(
        *Parse("<< /Type /Outlines /First " + Ref(first) + " /Last " + Ref(last) + " /Count 3 /Vendor 1 >>")));
    // A dictionary made in code writes no entries, not even /F for its flags of 0.
    EXPECT_TRUE(Dictionary_Outline().SaveSerialize()->IsEqual(*Parse("<< >>")));
}

TEST_F(OutlineTest, AnItemIsWrittenBackAsRead)
{
    // Reserved before it is written, because its own text has to hold its reference.
    const COS::ObjectPtr self = Reserve();
    Write(self, "<< /Title (loop) /Next " + Ref(self) + " >>");
    // One empty dictionary serves as parent and as both neighbours: the links are bound without
    // being read, so what they point to does not matter here.
    const std::string parent = Ref(Put("<< >>"));
    const std::vector<std::string> items = {
        "<< /Title (Chapter) /Parent " + parent + " /Prev " + parent + " /Next " + parent +
            " /Dest [4 0 R /XYZ 0 792 null] /C [1 0 0] /F 3 >>",
        "<< /Count -4 /Title <feff00434e2d> /A << /S /URI /URI (http://x) >> >>",
        "<< /Dest /Chapter1 >>",
        "<< /Dest (Chapter1) >>",
        "<< /Title (x) /SE 12 0 R /Vendor [1 2] >>",
        // A count beyond 64 bits is kept as it was, not read.
        "<< /Title (big) /Count 99999999999999999999999 >>",
        // A direct item inside an item.
        "<< /First << /Title (kid) /Parent " + parent + " >> /Count 1 >>",
    };
    // Each text lists its modelled keys in table order with the unknown ones last, so it can be
    // both the input and the expected output.
    for (const std::string& text : items) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Dictionary_Outline(*document, Parse(text)).SaveSerialize()->IsEqual(*Parse(text)));
    }
    EXPECT_TRUE(Dictionary_Outline(*document, Parse("<< /Count 99999999999999999999999 >>")).count.IsEmpty());
    // An item whose /Next is itself reads like any other.
    const Dictionary_OutlinePtr loop = Item(self);
    // Following loop reads the item once; its /Next is only bound to the same id, so reading does
    // not recurse.
    EXPECT_EQ(loop->next.GetObjID(), self->objID);
    EXPECT_EQ(Title(loop), "loop");
}

TEST_F(OutlineTest, DestIsHeldInTheMemberOfItsForm)
{
    const COS::ObjectPtr toArray = Put("[4 0 R /Fit]");
    const COS::ObjectPtr toName = Put("/Chapter1");
    const COS::ObjectPtr toString = Put("(Chapter1)");
    struct Row
    {
        std::string dest;
        // The members expected to be filled; no row sets more than one of them.
        bool destination, name, string;
    };
    // Each form is given directly and then by reference. The last two rows, a reference to a
    // missing object and a number, fill no member.
    const std::vector<Row> rows = {
        {"[4 0 R /Fit]", true, false, false},
        {"/Chapter1", false, true, false},
        {"(Chapter1)", false, false, true},
        {Ref(toArray), true, false, false},
        {Ref(toName), false, true, false},
        {Ref(toString), false, false, true},
        {Ref(Missing()), false, false, false},
        {"5", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dest);
        const std::string text = "<< /Dest " + row.dest + " >>";
        const Dictionary_Outline item(*document, Parse(text));
        // All three members are checked for each row, so a form that landed in two of them would
        // fail as well.
        EXPECT_EQ(!item.destination.IsEmpty(), row.destination);
        EXPECT_EQ(!item.destinationName.IsEmpty(), row.name);
        EXPECT_EQ(!item.destinationString.IsEmpty(), row.string);
        // Every form comes back as it was; one no member takes is kept.
        EXPECT_TRUE(item.SaveSerialize()->IsEqual(*Parse(text)));
    }
    // By reference the target is bound, not copied.
    const Dictionary_Outline item(*document, Parse("<< /Dest " + Ref(toArray) + " >>"));
    EXPECT_EQ(item.destination.GetObjID(), toArray->objID);
}

TEST_F(OutlineTest, ColourAndFlags)
{
    EXPECT_EQ(Dictionary_Outline(*document, Parse("<< /C [1 0.5 0] >>")).color, (std::vector<double>{1, 0.5, 0}));
    // Defaults the file spells out are written back as read.
    EXPECT_TRUE(Dictionary_Outline(*document, Parse("<< /C [] >>")).SaveSerialize()->IsEqual(*Parse("<< /C [] >>")));
    // One value is no array, the other an array with a string in it. Unlike a bad /Count or /F,
    // either one fails the whole item.
    for (const char* bad : {"<< /C 1 >>", "<< /C [1 (x) 0] >>"})
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Outline(*document, Parse(bad)); })), CodeText(ERR_PDF_SYNTAX)) << bad;

    EXPECT_EQ(Dictionary_Outline(*document, Parse("<< /F 3 >>")).flags, 3u);
    // 4294967295 is the largest value 32 unsigned bits hold, so it must arrive unchanged.
    EXPECT_EQ(Dictionary_Outline(*document, Parse("<< /F 4294967295 >>")).flags, 4294967295u);
    // This 0 equals the default, but the file gave it, so it has to be written; the empty
    // dictionary above has the same flags and writes none.
    EXPECT_TRUE(Dictionary_Outline(*document, Parse("<< /F 0 >>")).SaveSerialize()->IsEqual(*Parse("<< /F 0 >>")));
    // A value the flags cannot hold reads as 0 and is kept as it was.
    const Dictionary_Outline negative(*document, Parse("<< /F -1 >>"));
    // -1 must not wrap round to 4294967295.
    EXPECT_EQ(negative.flags, 0u);
    EXPECT_TRUE(negative.SaveSerialize()->IsEqual(*Parse("<< /F -1 >>")));

    Dictionary_Outline made;
    // Assigning a member is enough for its entry to be written, with no file behind the
    // dictionary.
    made.color = {0, 0, 1};
    made.flags = 2;
    EXPECT_TRUE(made.SaveSerialize()->IsEqual(*Parse("<< /C [0 0 1] /F 2 >>")));
    // A null object and an object of the wrong kind give different codes.
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Outline(*document, COS::ObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Outline(*document, Parse("[1]")); })), CodeText(ERR_PDF_SYNTAX));
}

// An outline of indirect items as files hold them: the walks follow the
// links in reading order and in both directions along a sibling chain.
TEST_F(OutlineTest, WalksFollowTheLinks)
{
    const COS::ObjectPtr root = Reserve(), one = Reserve(), oneA = Reserve(), oneB = Reserve(), two = Reserve();
    // The tree is root with kids one and two, and one with kids oneA and oneB. Items at the end of
    // a chain simply lack the link that would lead on.
    Write(root, "<< /Type /Outlines /First " + Ref(one) + " /Last " + Ref(two) + " /Count 2 >>");
    Write(one, "<< /Title (1) /Parent " + Ref(root) + " /Next " + Ref(two) + " /First " + Ref(oneA) + " /Last " +
                   Ref(oneB) + " /Count -2 >>");
    Write(oneA, "<< /Title (1a) /Parent " + Ref(one) + " /Next " + Ref(oneB) + " >>");
    Write(oneB, "<< /Title (1b) /Parent " + Ref(one) + " /Prev " + Ref(oneA) + " >>");
    Write(two, "<< /Title (2) /Parent " + Ref(root) + " /Prev " + Ref(one) + " >>");

    // The kids of 1 come before its sibling 2, each indented by its depth less one.
    EXPECT_EQ(Titles(root), (std::vector<std::string>{"1", " 1a", " 1b", "2"}));
    std::vector<std::string> seen;
    const auto collect = [&](const Dictionary_OutlinePtr& item) {
        seen.push_back(Title(item));
        return true;
    };
    // Three walks append to one list: the kids of one give 1a, 1b; the kids of the root backwards
    // give 2, 1; the ancestors of oneB give 1, root.
    Dictionary_Outline::ForEachKid(Item(one), collect);
    Dictionary_Outline::ForEachKidBackwards(Item(root), collect);
    Dictionary_Outline::ForEachAncestor(Item(oneB), [&](const Dictionary_OutlinePtr& item) {
        // Of these items only the root has a /Type, and it has no title, so /Type tells it apart.
        seen.push_back(item->type.IsEmpty() ? Title(item) : "root");
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"1a", "1b", "2", "1", "1", "root"}));

    // A visitor stops a walk.
    std::size_t visits = 0;
    // The first call compares 1 < 2 and goes on, the second 2 < 2 and stops, so two of the four
    // items are visited.
    Dictionary_Outline::ForEachDescendant(Item(root), [&](const Dictionary_OutlinePtr&, std::size_t) { return ++visits < 2; });
    EXPECT_EQ(visits, 2u);
    // An empty root calls no visitor, so the count stays at 2 from the walk before.
    Dictionary_Outline::ForEachDescendant(Dictionary_OutlinePtr(), [&](const Dictionary_OutlinePtr&, std::size_t) { return ++visits > 0; });
    EXPECT_EQ(visits, 2u);
}

// Links of a file that meet themselves: the walk fails with an error list,
// whatever the /Count entries claim.
TEST_F(OutlineTest, LinksThatFormACycleFailTheWalks)
{
    enum Walk { Descendants, KidsBackwards, AncestorsOfA };
    struct Row
    {
        const char* what;
        Walk walk;
        std::string a, b, c; // links, with {root} {a} {b} {c} for the references
    };
    // Not every row is a true cycle: in the fourth, c is both the kid and the next sibling of a,
    // and meeting it a second time is refused all the same.
    const std::vector<Row> rows = {
        {"a /Next chain back to its start", Descendants, "/Next {b}", "/Next {c}", "/Next {a}"},
        {"a kid that is its own ancestor", Descendants, "/First {b}", "/First {a}", ""},
        {"a kid that is the root", Descendants, "/First {root}", "", ""},
        {"an item twice in the tree", Descendants, "/First {c} /Next {c}", "", ""},
        {"a /Prev chain back to its start", KidsBackwards, "", "/Prev {c}", "/Prev {b}"},
        {"a /Parent chain back to its start", AncestorsOfA, "/Parent {b}", "/Parent {a}", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const COS::ObjectPtr root = Reserve(), a = Reserve(), b = Reserve(), c = Reserve();
        // Replaces each placeholder until none is left. The loop ends because a reference holds no
        // braces and so never brings a placeholder back.
        const auto links = [&](std::string text) {
            for (const auto& name : {std::make_pair("{root}", root), std::make_pair("{a}", a), std::make_pair("{b}", b),
                                     std::make_pair("{c}", c)})
                for (std::size_t at; (at = text.find(name.first)) != std::string::npos;)
                    text.replace(at, std::string(name.first).size(), Ref(name.second));
            return text;
        };
        // Forward walks start at a and backward ones at c, which is why the /Prev row puts its
        // links on b and c. The huge /Count must have no effect.
        Write(root, "<< /First " + Ref(a) + " /Last " + Ref(c) + " /Count 1000000000 >>");
        Write(a, "<< /Title (a) " + links(row.a) + " >>");
        Write(b, "<< /Title (b) " + links(row.b) + " >>");
        Write(c, "<< /Title (c) " + links(row.c) + " >>");
        const Bastra::Errors errors = ExpectErrors([&] {
            switch (row.walk) {
            case Descendants:
                Titles(root);
                break;
            case KidsBackwards:
                // This visitor never asks to stop, so the walk can end early only by failing.
                Dictionary_Outline::ForEachKidBackwards(Item(root), [](const Dictionary_OutlinePtr&) { return true; });
                break;
            case AncestorsOfA:
                Dictionary_Outline::ForEachAncestor(Item(a), [](const Dictionary_OutlinePtr&) { return true; });
                break;
            }
        });
        EXPECT_EQ(Code(errors), CodeText(ERR_PDF_STRUCTURE));
    }
}

TEST_F(OutlineTest, DeepOutlinesAreBounded)
{
    // Kids nested one per level in the file, each pointing up to its parent.
    const auto chain = [&](std::size_t levels, COS::ObjectPtr& leaf) {
        const COS::ObjectPtr root = Reserve();
        COS::ObjectPtr parent, current = root;
        for (std::size_t i = 0; i < levels; ++i) {
            const COS::ObjectPtr item = Reserve();
            // parent is still null on the first pass, so the root gets no /Parent and the upward
            // walk ends there.
            Write(current, "<< /Title (" + std::to_string(i) + ") /First " + Ref(item) +
                               (parent ? " /Parent " + Ref(parent) : std::string()) + " >>");
            parent = current;
            current = item;
        }
        Write(current, "<< /Title (leaf) /Parent " + Ref(parent) + " >>");
        leaf = current;
        return root;
    };
    const auto ancestors = [&](const COS::ObjectPtr& leaf) {
        std::size_t count = 0;
        // The comparison holds for every count reached here, so the visitor counts and never stops
        // the walk.
        Dictionary_Outline::ForEachAncestor(Item(leaf), [&](const Dictionary_OutlinePtr&) { return ++count > 0; });
        return count;
    };
    COS::ObjectPtr leaf;
    // The leaf lies at depth MaxTreeDepth - 1, within the bound. The root is not among its own
    // descendants, so the number of titles equals the number of levels.
    const COS::ObjectPtr shallow = chain(MaxTreeDepth - 1, leaf);
    EXPECT_EQ(Titles(shallow).size(), MaxTreeDepth - 1);
    EXPECT_EQ(ancestors(leaf), MaxTreeDepth - 1);
    // Overwrites leaf, so the ancestor walk below climbs this deeper chain, whose leaf lies at
    // MaxTreeDepth + 1.
    const COS::ObjectPtr deep = chain(MaxTreeDepth + 1, leaf);
    EXPECT_EQ(Code(ExpectErrors([&] { Titles(deep); })), CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Code(ExpectErrors([&] { ancestors(leaf); })), CodeText(ERR_PDF_STRUCTURE));

    // Items given directly inside one another fail while they are parsed.
    COS::ObjectPtr nested = Parse("<< /Title (leaf) >>");
    // Goes ten levels past the bound, so the outcome does not hang on which exact level is the
    // first to be refused.
    for (std::size_t i = 0; i < MaxContainerDepth + 10; ++i) {
        COS::ObjectPtr outer = Parse("<< /Title (x) >>");
        outer->dictItems.Set("First", nested);
        nested = outer;
    }
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Outline(*document, nested); })), CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(OutlineTest, AnItemLoadedAsAnotherClassFailsTheWalkWithAnErrorList)
{
    const COS::ObjectPtr item = Put("<< /Title (a) >>");
    const Memory::SwapablePtr<Dictionary<TextStringPtr>> other = Dictionary<TextStringPtr>::Create(*document, item, false);
    // Following the handle is what loads the item, as a plain dictionary of text strings. other
    // stays in scope, so the walk finds the item already held in that class.
    EXPECT_EQ(other->keptEntries.Size(), 0u);
    // Binding /First does not look at the class the item was loaded as, so the root is built
    // normally and the mismatch surfaces in the walk.
    const Dictionary_OutlinePtr root(new Dictionary_Outline(*document, Parse("<< /First " + Ref(item) + " >>")));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Outline::ForEachKid(root, [](const Dictionary_OutlinePtr&) { return true; }); })),
              CodeText(ERR_PDF_STRUCTURE));
    // The failed walk leaves the link of the root bound to the same item.
    EXPECT_EQ(root->first.GetObjID(), item->objID);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
