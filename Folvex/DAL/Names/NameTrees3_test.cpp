/*
 * Exercises the functions that turn a three-valued PDF name tree into a map and back, and that
 * look up, update and delete its nodes. Trees come from two sources: PDF text parsed into nodes,
 * which can express damage such as a missing range or a cycle, and maps of numbered keys, whose
 * split into leaves can be worked out by hand. The lookup tests walk by key ranges, while
 * flattening collects entries without them, so one damaged tree can fail the first and pass the
 * second. Later tests watch side effects: object numbers used up, modified flags, and which node
 * objects survive a deletion.
 */
#include "Folvex/DAL/Names/NameTrees3.h"

#include <string>
#include <vector>

#include "Folvex/DAL/Names/NamedDestinations.h"
#include "Folvex/DAL/Names/NamesTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using ADP::Testing::Code;
using ADP::Testing::CodeText;
// The value order follows the node's template arguments: valueA or get<0> is an explicit
// destination, valueB or get<1> a destination dictionary, valueC or get<2> an action.
typedef DestsTreeNode Node;
typedef Map3<std::string, Node> Map;

class NameTrees3Test : public Testing::NamesTest
{
protected:
    // A tree node read from PDF text placed as an indirect object.
    Node::Ptr Tree(const std::string& text) { return Node::Create(*document, Put(text), false); }

    // A direct explicit destination to page index n.
    static ADP::DestinationPtr Destination(std::uint32_t n)
    {
        ADP::DestinationPtr destination(new ADP::Destination());
        // pageNo counts from one: the tests below read [0 /Fit] back as pageNo 1, so n here is one
        // more than the number in the PDF text.
        destination->pageNo = n;
        destination->type = ADP::Destination::Fit;
        return destination;
    }

    // Builds count entries under the keys k00000, k00001 and so on, where entry i holds page i +
    // 1.
    static Map Numbered(std::size_t count)
    {
        Map map;
        for (std::size_t i = 0; i < count; ++i) {
            char key[16];
            // The zero padding makes the byte order of the keys equal their numeric order up to
            // 99999. Without it k10 would sort before k2, and the expected runs and limits would
            // no longer match the counting.
            std::snprintf(key, sizeof key, "k%05zu", i);
            std::get<0>(map[key]) = Destination(static_cast<std::uint32_t>(i + 1));
        }
        return map;
    }

    static Map Flat(const Node::Ptr& root) { return TreeToMap3<std::string, Node>(root); }
    static Node::Item Find(const std::string& key, const Node::Ptr& root) { return TreeLookup<std::string, Node>(key, root); }
    Node::Ptr Build(const Map& map, std::size_t capacity = 100) { return MapToTree3<std::string, Node>(*document, map, capacity); }

    // The number of ids the document has handed out so far.
    COS::ObjNo NextNumber() { return document->AddNewObject().number; }
};

// Two leaf kids with the ranges b..d and f..h, the second holding x twice
// in its ranges' stead so that duplicates can be read.
const char* const TwoKids = "<< /Kids [ << /Names [(b) [0 /Fit] (d) [1 /Fit]] /Limits [(b) (d)] >> "
                            "<< /Names [(f) [2 /Fit] (h) [3 /Fit]] /Limits [(f) (h)] >> ] >>";

TEST_F(NameTrees3Test, LookupFollowsTheKidsRanges)
{
    const Node::Ptr root = Tree(TwoKids);
    struct Row
    {
        const char* key;
        const char* found; // the page index found, empty for none
    };
    // The misses cover each way to fall through: a and i lie outside both ranges, e in the gap
    // between them, and c, bb and f\x80 inside a range whose leaf has no such entry.
    const std::vector<Row> rows = {
        {"b", "0"}, {"d", "1"}, {"h", "3"}, {"a", ""}, {"c", ""}, {"e", ""}, {"i", ""}, {"bb", ""}, {"f\x80", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const Node::Item item = Find(row.key, root);
        if (*row.found == 0) {
            EXPECT_TRUE(item.key.empty());
            EXPECT_TRUE(item.valueA.IsEmpty() && item.valueB.IsEmpty() && item.valueC.IsEmpty());
        } else {
            EXPECT_EQ(item.key, row.key);
            ASSERT_FALSE(item.valueA.IsEmpty());
            // Taking one off pageNo gives back the index written in the PDF text, so d with [1
            // /Fit] compares as 1.
            EXPECT_EQ(std::to_string(item.valueA->pageNo - 1), row.found);
        }
    }
}

TEST_F(NameTrees3Test, DamagedAndHostileTreesFail)
{
    struct Row
    {
        const char* name;
        Node::Ptr root;
        ErrorCode code;
    };
    // The object is reserved before it has content, because its own text must contain a reference
    // to it.
    const COS::ObjectPtr self = Reserve();
    // The range a..z covers the key m, so a search has to enter the node and meets it again as its
    // own kid. A range without m would let the search pass it by.
    Write(self, "<< /Kids [" + Ref(self) + "] /Limits [(a) (z)] >>");
    const Node::Ptr cycle = Tree("<< /Kids [" + Ref(self) + "] >>");
    // In the first tree m does exist in the second kid, yet the search must fail at the first kid,
    // whose missing range leaves open whether m belongs there.
    const std::vector<Row> rows = {
        {"first kid without limits", Tree("<< /Kids [ << /Names [(a) [0 /Fit]] >> "
                                          "<< /Names [(m) [1 /Fit]] /Limits [(m) (m)] >> ] >>"),
         ERR_PDF_OBJECT_DAMAGED},
        {"kid that is its own kid", cycle, ERR_PDF_STRUCTURE},
        {"empty handle", Node::Ptr(), ERR_WRONG_PARAM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Find("m", row.root); })),
                  CodeText(row.code));
        EXPECT_EQ(Code(Bastra::ExpectErrors([&] {
                      // Exactly one value is passed, so the error comes from the tree or the empty
                      // handle and not from the check on the number of values.
                      TreeUpdate3<std::string, Node>("m", row.root, Node::Ptr(), Destination(1), {}, {});
                  })),
                  CodeText(row.code));
    }
    // Flattening reads no limits, but still stops at the cycle.
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Flat(cycle); })),
              CodeText(ERR_PDF_STRUCTURE));
    // The first row's tree, which lookup rejects, still flattens to both its entries, a and m.
    EXPECT_EQ(Flat(rows[0].root).size(), 2u);
}

TEST_F(NameTrees3Test, FlatteningKeepsTheFirstKidsAndALeafsLastEntry)
{
    // The root has both /Kids and /Names. The map size of 2 below shows that the kids are followed
    // and the root's own entry is left out.
    const Node::Ptr twoKids = Tree("<< /Kids [ << /Names [(x) [0 /Fit]] >> << /Names [(x) [1 /Fit] (y) [2 /Fit]] >> ] "
                                   "/Names [(ignored) [9 /Fit]] >>");
    const Map map = Flat(twoKids);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(std::get<0>(map.at("x"))->pageNo, 1u);
    EXPECT_EQ(std::get<0>(map.at("y"))->pageNo, 3u);
    // Inside one leaf the later duplicate wins, so x gives index 4, pageNo 5. Across kids, above,
    // the earlier one won.
    const Map leaf = Flat(Tree("<< /Names [(x) [0 /Fit] (x) [4 /Fit]] >>"));
    EXPECT_EQ(std::get<0>(leaf.at("x"))->pageNo, 5u);
}

TEST_F(NameTrees3Test, BuildingGivesLeavesOfAtMostTheCapacity)
{
    struct Row
    {
        std::size_t entries;
        std::vector<std::size_t> kids; // entries per kid; none for a leaf root
    };
    // Entries are spread evenly instead of filling leaves to the brim: 250 entries need 3 kids,
    // 250 / 3 rounded up is 84, and 82 remain for the last. The 101 kids of the largest row are
    // zeros, which stand for sizes not compared one by one.
    const std::vector<Row> rows = {
        {1, {}}, {100, {}}, {101, {51, 50}}, {151, {76, 75}}, {250, {84, 84, 82}}, {10001, std::vector<std::size_t>(101)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        const Map map = Numbered(row.entries);
        const Node::Ptr root = Build(map, 100);
        ASSERT_FALSE(root.IsEmpty());
        // The root has no object of its own and its kids do, so whoever stores the root decides
        // where it is written.
        EXPECT_TRUE(root.IsDirect());
        EXPECT_EQ(root->limits, (std::vector<std::string>{map.begin()->first, map.rbegin()->first}));
        if (row.kids.empty()) {
            EXPECT_TRUE(root->kids.empty());
            EXPECT_EQ(root->items.size(), row.entries);
        } else {
            ASSERT_EQ(root->kids.size(), row.kids.size());
            for (std::size_t i = 0; i < root->kids.size(); ++i) {
                const Node::Ptr kid = root->kids[i];
                EXPECT_TRUE(kid.IsIndirect());
                EXPECT_TRUE(kid->kids.empty());
                EXPECT_LE(kid->items.size(), 100u);
                if (row.kids[i] != 0)
                    EXPECT_EQ(kid->items.size(), row.kids[i]);
                ASSERT_EQ(kid->limits.size(), 2u);
                EXPECT_EQ(kid->limits[0], kid->items.front().key);
                EXPECT_EQ(kid->limits[1], kid->items.back().key);
            }
        }
        // Everything comes back, and every key is found on its path.
        const Map back = Flat(root);
        ASSERT_EQ(back.size(), map.size());
        for (const auto& entry : map)
            EXPECT_TRUE(std::get<0>(back.at(entry.first)).IsSameObject(std::get<0>(entry.second)));
        EXPECT_EQ(Find(map.rbegin()->first, root).key, map.rbegin()->first);
    }

    // Another capacity only cuts the root's runs: each run is built with the
    // usual leaf size, so runs beyond 100 entries get leaf kids of their own.
    const Map wide = Numbered(450);
    const Node::Ptr root = Build(wide, 200);
    ASSERT_EQ(root->kids.size(), 3u);
    for (const Node::Ptr& kid : root->kids) {
        ASSERT_EQ(kid->kids.size(), 2u);
        for (const Node::Ptr& leaf : kid->kids) {
            EXPECT_TRUE(leaf.IsIndirect());
            EXPECT_EQ(leaf->items.size(), 75u);
        }
    }
    EXPECT_EQ(Flat(root).size(), wide.size());
    EXPECT_EQ(Find(wide.rbegin()->first, root).key, wide.rbegin()->first);
}

TEST_F(NameTrees3Test, BuildingChecksTheMapBeforeCreatingAnything)
{
    // With 150 entries the tree needs two kids of 75, and k00120 falls in the second. A build that
    // checked entries as it went would already have created the first kid, and the object count
    // below would show it.
    Map noValue = Numbered(150);
    noValue["k00120"] = Values3<Node>();
    Map emptyKey = Numbered(150);
    emptyKey[""] = emptyKey.begin()->second;
    struct Row
    {
        const char* name;
        Map map;
        std::size_t capacity;
        std::string data;
    };
    const std::vector<Row> rows = {
        {"entry without a value", noValue, 100, "k00120"},
        {"empty key", emptyKey, 100, ""},
        {"no room in a leaf", Numbered(3), 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Asking for the number creates an object itself, so a difference of exactly one between
        // two calls means that the build in between created none.
        const COS::ObjNo before = NextNumber();
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { Build(row.map, row.capacity); });
        EXPECT_EQ(Code(errors), CodeText(ERR_WRONG_PARAM));
        if (!row.data.empty()) {
            ASSERT_EQ(errors.back().data.size(), 1u);
            EXPECT_EQ(errors.back().data.back(), std::wstring(row.data.begin(), row.data.end()));
        }
        EXPECT_EQ(NextNumber(), before + 1);
    }
    const COS::ObjNo before = NextNumber();
    EXPECT_TRUE(Build(Map(), 100).IsEmpty());
    EXPECT_EQ(NextNumber(), before + 1);

    // Only the first value set is written.
    Map both = Numbered(1);
    // The entry already holds a destination from Numbered, so it now has two values, and the first
    // in tuple order is the one kept.
    std::get<2>(both.begin()->second) = ADP::Dictionary_ActionPtr(new ADP::Dictionary_Action());
    const Node::Ptr leaf = Build(both, 100);
    EXPECT_FALSE(leaf->items.at(0).valueA.IsEmpty());
    EXPECT_TRUE(leaf->items.at(0).valueC.IsEmpty());
}

TEST_F(NameTrees3Test, UpdatingChangesOneEntryAndFlagsItsHolder)
{
    // This leaf is an object of its own, while the other kid is written inside the root's text.
    // The test needs both kinds, since they differ in which node gets flagged.
    const COS::ObjectPtr leaf = Put("<< /Names [(f) [2 /Fit] (h) [3 /Fit]] /Limits [(f) (h)] >>");
    const Node::Ptr root = Tree("<< /Kids [ << /Names [(b) [0 /Fit]] /Limits [(b) (b)] >> " + Ref(leaf) + " ] >>");
    const Node::Ptr indirectLeaf = root->kids[1];
    const Node::Ptr directLeaf = root->kids[0];

    // An absent key changes nothing and reports nothing.
    TreeUpdate3<std::string, Node>("g", root, Node::Ptr(), Destination(7), {}, {});
    // The key g lies within f..h, so the range leads to the indirect leaf even though no entry
    // matches there.
    EXPECT_FALSE(root.IsModified() || indirectLeaf.IsModified());

    // Not exactly one value: which ones were given.
    const Bastra::Errors errors = Bastra::ExpectErrors([&] {
        TreeUpdate3<std::string, Node>("h", root, Node::Ptr(), Destination(7), {},
                                       ADP::Dictionary_ActionPtr(new ADP::Dictionary_Action()));
    });
    EXPECT_EQ(Code(errors), CodeText(ERR_WRONG_PARAM));
    // The data holds one flag per value in tuple order: destination given, dictionary not, action
    // given.
    EXPECT_EQ(std::vector<std::wstring>(errors.back().data.begin(), errors.back().data.end()),
              (std::vector<std::wstring>{L"1", L"0", L"1"}));
    EXPECT_FALSE(indirectLeaf.IsModified());

    // In an indirect leaf, the leaf is flagged; the key and limits stay.
    const ADP::Dictionary_ActionPtr action(new ADP::Dictionary_Action());
    TreeUpdate3<std::string, Node>("h", root, Node::Ptr(), {}, {}, action);
    EXPECT_TRUE(indirectLeaf.IsModified());
    // The new action replaces the old destination. Had valueA stayed, the entry would hold two
    // values.
    EXPECT_TRUE(indirectLeaf->items[1].valueA.IsEmpty());
    EXPECT_TRUE(indirectLeaf->items[1].valueC.IsSameObject(action));
    EXPECT_EQ(indirectLeaf->limits, (std::vector<std::string>{"f", "h"}));

    // In a direct leaf of an indirect root, the root is flagged.
    EXPECT_FALSE(root.IsModified());
    TreeUpdate3<std::string, Node>("b", root, Node::Ptr(), Destination(9), {}, {});
    // A direct leaf is written as part of the object around it, so the flag has to go on the root
    // for the change to be saved.
    EXPECT_TRUE(root.IsModified());
    EXPECT_EQ(directLeaf->items[0].valueA->pageNo, 9u);

    // The written tree reads back with the new values.
    const Map back = Flat(Node::Create(*document, Put(root->SaveSerialize()), false));
    EXPECT_FALSE(std::get<2>(back.at("h")).IsEmpty());
}

TEST_F(NameTrees3Test, DeepDeleteRemovesTheIndirectNodesBelow)
{
    const Node::Ptr built = Build(Numbered(250), 100);
    // The handles are copied first, so that the kids can still be probed after their objects are
    // gone.
    const std::vector<Node::Ptr> kids = built->kids;
    DeepDeleteTree<std::string, Node>(*document, built);
    for (const Node::Ptr& kid : kids)
        EXPECT_EQ(Code(Bastra::ExpectErrors([&] { static_cast<void>(kid->kids.size()); })), CodeText(ERR_PDF_STRUCTURE));
    // The root's list still has its three handles, now to deleted objects, so the root must be
    // replaced or dropped afterwards, as RebuildTree does.
    EXPECT_EQ(built->kids.size(), 3u);

    // The kids go in order: a pinned second kid stops the deletion after
    // the first, and the third stays.
    const Node::Ptr again = Build(Numbered(250), 100);
    {
        // The pin lasts for the inner block, so it is released before the kids are read again
        // below.
        const ADP::Memory::AutoLockPtr pin(again->kids[1]);
        EXPECT_EQ(Code(Bastra::ExpectErrors([&] { DeepDeleteTree<std::string, Node>(*document, again); })),
                  CodeText(ERR_OBJECT_BUSY));
    }
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { static_cast<void>(again->kids[0]->items.size()); })),
              CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(again->kids[1]->items.size(), 84u);
    EXPECT_EQ(again->kids[2]->items.size(), 82u);

    // A leaf, or no node, changes nothing.
    const Node::Ptr leaf = Tree("<< /Names [(a) [0 /Fit]] >>");
    // The leaf is itself an indirect object, yet it survives: the root passed in is left for the
    // caller to delete.
    DeepDeleteTree<std::string, Node>(*document, leaf);
    DeepDeleteTree<std::string, Node>(*document, Node::Ptr());
    EXPECT_EQ(leaf->items.size(), 1u);
    EXPECT_FALSE(leaf.IsModified());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
