// Name-tree nodes over one value class: reading and writing one node, the
// lookup that descends by the limits, and walks over trees whose kids form
// cycles or nest without end.
#include "Folvex/ADP/Document/Dictionary_Name.h"
#include "Folvex/ADP/Document/Dictionary_NameTreeNode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TreeNodesTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef Dictionary_NameTreeNode<StubPtr> Node;
typedef Node::Ptr NodePtr;
// Values with a kind test of their own: a string.
typedef Dictionary_NameTreeNode<TextStringPtr> TextNode;

class NameTreeNodeTest : public Testing::TreeNodeTest
{
protected:
    std::vector<std::string> Keys(const NodePtr& root)
    {
        std::vector<std::string> keys;
        Node::ForEachItem(root, [&](const Node::Item& item) {
            keys.push_back(item.key);
            return true;
        });
        return keys;
    }
};

TEST_F(NameTreeNodeTest, ANodeIsWrittenBackAsRead)
{
    const std::string first = Ref(Put("<< /S /JavaScript /JS (app.alert(1)) >>"));
    const std::string second = Ref(Put("<< /S /JavaScript /JS (app.alert(2)) >>"));
    const std::string kid = Ref(Put("<< /Names [(k) 1] >>"));
    struct Row
    {
        std::string read;
        std::string written; // empty: as read
    };
    const std::vector<Row> rows = {
        {"<< /Names [(a) " + first + " (b) " + second + "] /Limits [(a) (b)] >>", ""},
        // Keys out of order, repeated, and limits that do not match them.
        {"<< /Names [(z) 1 (a) 2 (a) 3] /Limits [(b) (c)] >>", ""},
        {"<< /Kids [" + kid + "] /Names [(x) [1 2]] >>", ""},
        {"<< /Names [(x) 1] /Kids [" + kid + " " + kid + "] >>", "<< /Kids [" + kid + " " + kid + "] /Names [(x) 1] >>"},
        {"<< /Kids [] /Names [] >>", ""},
        {"<< >>", ""},
        // A kid no node takes is written back in its place.
        {"<< /Kids [5 " + kid + " (x) /N [1]] >>", ""},
        {"<< /Names [<00ff80> /Value] /Type /Unusual /X [1 2] >>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const Node node(*document, Parse(row.read));
        EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse(row.written.empty() ? row.read : row.written)));
    }
    // Until a caller assigns its slot.
    Node changed(*document, Parse("<< /Kids [5 " + kid + "] >>"));
    changed.kids[0] = Node::Ptr();
    EXPECT_TRUE(changed.SaveSerialize()->IsEqual(*Parse("<< /Kids [null " + kid + "] >>")));
    // Keys are the string's bytes, undecoded.
    EXPECT_EQ(Node(*document, Parse("<< /Names [<feff0041> 1] >>")).items[0].key, std::string("\xfe\xff\x00" "A", 4));
    EXPECT_TRUE(Node().SaveSerialize()->IsEqual(*Parse("<< >>")));
}

TEST_F(NameTreeNodeTest, KidsAndValuesByReferenceStayUnread)
{
    const COS::ObjectPtr kid = Put("<< /Names [(a) 1] >>");
    const COS::ObjectPtr value = Put("<< /F (file.txt) >>");
    const COS::ObjectPtr toArray = Put("[1 2]");
    const COS::ObjectPtr names = Put("[(n) " + Ref(value) + "]");
    const Node node(*document, Parse("<< /Kids [" + Ref(kid) + " 5 " + Ref(toArray) + "] /Names " + Ref(names) + " >>"));
    ASSERT_EQ(node.kids.size(), 3u);
    ASSERT_EQ(node.items.size(), 1u);
    EXPECT_FALSE(Loaded(kid));
    EXPECT_FALSE(Loaded(value));
    EXPECT_TRUE(node.kids[1].IsEmpty());
    // A kid that names an array loads as an empty node.
    EXPECT_TRUE(node.kids[2]->items.empty() && node.kids[2]->kids.empty());
    EXPECT_EQ(node.kids[0]->items.size(), 1u);
    // /Names given by reference is written inline, its value as the same reference.
    EXPECT_TRUE(node.SaveSerialize()->dictItems.Get("Names")->IsEqual(*Parse("[(n) " + Ref(value) + "]")));
}

TEST_F(NameTreeNodeTest, MalformedEntriesFailTheNode)
{
    const std::string missing = Ref(Missing());
    struct Row
    {
        std::string read;
        ErrorCode code;
    };
    const std::vector<Row> rows = {
        {"<< /Names [(a) 1 (b)] >>", ERR_PDF_SYNTAX},
        {"<< /Names [/a 1] >>", ERR_PDF_SYNTAX},
        {"<< /Names [1 1] >>", ERR_PDF_SYNTAX},
        {"<< /Names [" + Ref(Put("/a")) + " 1] >>", ERR_PDF_SYNTAX},
        {"<< /Names (x) >>", ERR_PDF_SYNTAX},
        {"<< /Kids 5 >>", ERR_PDF_SYNTAX},
        {"<< /Kids " + Ref(Put("<< >>")) + " >>", ERR_PDF_SYNTAX},
        {"<< /Limits [(a)] >>", ERR_PDF_SYNTAX},
        {"<< /Limits [(a) (b) (c)] >>", ERR_PDF_SYNTAX},
        {"<< /Limits [(a) 1] >>", ERR_PDF_SYNTAX},
        {"<< /Limits 5 >>", ERR_PDF_SYNTAX},
        {"<< /Kids " + missing + " >>", ERR_OBJECT_NOT_FOUND},
        {"<< /Names " + missing + " >>", ERR_OBJECT_NOT_FOUND},
        {"<< /Names [" + missing + " 1] >>", ERR_OBJECT_NOT_FOUND},
        // A null object the file holds is no array and no string.
        {"<< /Kids " + Ref(Put("null")) + " >>", ERR_PDF_SYNTAX},
        {"<< /Names " + Ref(Put("null")) + " >>", ERR_PDF_SYNTAX},
        {"<< /Names [" + Ref(Put("null")) + " 1] >>", ERR_PDF_SYNTAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, Parse(row.read)); })), CodeText(row.code));
    }
    // A key by reference to a string gives its bytes.
    EXPECT_EQ(Node(*document, Parse("<< /Names [" + Ref(Put("(k)")) + " 1] >>")).items[0].key, "k");
    EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, COS::ObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
}

// A value the node's class does not take reads as an empty value and is
// written back in its place; only an entry a caller leaves without any
// value is refused.
TEST_F(NameTreeNodeTest, AValueOfAnotherKindIsKeptAndWrittenBackInItsPlace)
{
    TextNode node(*document, Parse("<< /Names [(a) << /Type /Foo >> (b) 5 (c) (text)] >>"));
    ASSERT_EQ(node.items.size(), 3u);
    EXPECT_TRUE(node.items[0].value.IsEmpty());
    EXPECT_TRUE(node.items[1].value.IsEmpty());
    EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse("<< /Names [(a) << /Type /Foo >> (b) 5 (c) (text)] >>")));

    // An edit of the node keeps what was read; a value set replaces it, and
    // an entry the caller leaves empty is the caller's fault.
    node.items[1].value = TextString::Create(*document, Parse("(five)"), false);
    node.limits = {"a", "c"};
    EXPECT_TRUE(node.SaveSerialize()->IsEqual(
        *Parse("<< /Names [(a) << /Type /Foo >> (b) (five) (c) (text)] /Limits [(a) (c)] >>")));
    node.items.push_back(TextNode::Item{"d", TextStringPtr()});
    EXPECT_EQ(Code(ExpectErrors([&] { node.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    node.items.pop_back();

    // Limits other than none or two are the caller's fault.
    node.limits.push_back("e");
    EXPECT_EQ(Code(ExpectErrors([&] { node.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
}

TEST_F(NameTreeNodeTest, EveryTreeOfTheNameDictionaryKeepsTheValuesItsClassRefuses)
{
    // A file specification of a foreign /Type, an action without /S that is
    // damaged, a page of another kind: each stays as read when a node of its
    // tree is written again after an entry was added.
    const char* keys[] = {"AP", "JavaScript", "Pages", "Templates", "IDS", "URLS", "EmbeddedFiles",
                          "AlternatePresentations", "Renditions"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const std::string text = std::string("<< /") + key + " << /Names [(a) << /Type /Foo /X 1 >> (b) 7] >> >>";
        Dictionary_Name names(*document, Parse(text));
        EXPECT_TRUE(names.SaveSerialize()->IsEqual(*Parse(text)));
    }
    Dictionary_Name names(*document, Parse("<< /EmbeddedFiles << /Names [(a) << /Type /Foo >>] >> >>"));
    ASSERT_FALSE(names.embeddedFiles.IsEmpty());
    names.embeddedFiles->items.push_back({"b", Dictionary_FileSpecificationPtr()});
    EXPECT_EQ(Code(ExpectErrors([&] { names.embeddedFiles->SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
}

TEST_F(NameTreeNodeTest, CreateTakesDictionariesAndChecksReferences)
{
    EXPECT_FALSE(Node::Create(*document, Parse("<< /Names [(a) 1] >>"), false).IsEmpty());
    EXPECT_TRUE(Node::Create(*document, Parse("[(a) 1]"), false).IsEmpty());
    EXPECT_TRUE(Node::Create(*document, COS::ObjectPtr(), false).IsEmpty());
    EXPECT_TRUE(Node::Create(*document, Put("[(a) 1]"), true).IsEmpty());
    EXPECT_TRUE(Node::Create(*document, Missing(), true).IsEmpty());
    const NodePtr lazy = Node::Create(*document, Put("<< /Names [(a) 1] >>"), true);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_FALSE(lazy.IsLoaded());
}

// A balanced tree of indirect nodes: a lookup reads one path from the root,
// choosing among the kids by a binary search over their limits.
TEST_F(NameTreeNodeTest, FindDescendsByTheLimitsAndReadsOnePath)
{
    // 8 middle nodes of 8 leaves of 4 names each: "k000" to "k255".
    const auto key = [](int n) {
        char text[8];
        std::snprintf(text, sizeof text, "k%03d", n);
        return std::string(text);
    };
    std::vector<COS::ObjectPtr> leaves;
    std::string middles;
    for (int m = 0; m < 8; ++m) {
        std::string kids;
        for (int l = 0; l < 8; ++l) {
            const int base = (m * 8 + l) * 4;
            std::string names;
            for (int i = 0; i < 4; ++i)
                names += "(" + key(base + i) + ") (value " + std::to_string(base + i) + ") ";
            leaves.push_back(Put("<< /Names [" + names + "] /Limits [(" + key(base) + ") (" + key(base + 3) + ")] >>"));
            kids += Ref(leaves.back()) + " ";
        }
        middles += Ref(Put("<< /Kids [" + kids + "] /Limits [(" + key(m * 32) + ") (" + key(m * 32 + 31) + ")] >>")) + " ";
    }
    const TextNode::Ptr root = TextNode::Create(*document, Put("<< /Kids [" + middles + "] >>"), false);
    TextNode::Value value;
    ASSERT_TRUE(TextNode::Find(root, key(201), value));
    EXPECT_EQ(value->SaveSerialize()->valueText, "value 201");
    std::size_t loadedLeaves = 0;
    for (const COS::ObjectPtr& leaf : leaves)
        loadedLeaves += Loaded(leaf) ? 1 : 0;
    // A binary search over 8 kids probes at most 4 of them.
    EXPECT_LE(loadedLeaves, 4u);
    EXPECT_TRUE(Loaded(leaves[201 / 4]));

    for (int n : {0, 3, 4, 31, 32, 255})
        EXPECT_TRUE(TextNode::Find(root, key(n), value)) << n;
    for (const std::string& absent : {std::string("a"), std::string("k0005"), std::string("k256"), std::string("z"),
                                      std::string()})
        EXPECT_FALSE(TextNode::Find(root, absent, value)) << absent;
    EXPECT_FALSE(TextNode::Find(TextNode::Ptr(), "k001", value));
}

// Kids without limits, or with an empty kid among them, are searched one
// by one; kids whose limits leave the key out are still skipped unread
// below them.
TEST_F(NameTreeNodeTest, FindSearchesKidsWithoutLimitsOneByOne)
{
    const COS::ObjectPtr hidden = Put("<< /Names [(m) (deep)] >>");
    const COS::ObjectPtr ruledOut = Put("<< /Kids [" + Ref(hidden) + "] /Limits [(x) (y)] >>");
    const COS::ObjectPtr plain = Put("<< /Names [(b) (bee) (a) (ay)] >>");
    const NodePtr root = Node::Create(
        *document, Put("<< /Kids [" + Ref(ruledOut) + " null " + Ref(plain) + "] /Names [(r) (root)] >>"), false);
    Node::Item found;
    EXPECT_TRUE(Node::Find(root, "a", found));
    EXPECT_EQ(found.value->SaveSerialize()->valueText, "ay");
    EXPECT_TRUE(Node::Find(root, "r", found));
    EXPECT_FALSE(Node::Find(root, "m", found));
    EXPECT_FALSE(Loaded(hidden));
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"r", "m", "b", "a"}));
}

TEST_F(NameTreeNodeTest, KidsThatFormACycleOrAreSharedFailTheWalkCleanly)
{
    // Limits that take the key in, so that the lookup follows the kids.
    const auto entries = [](int n) { return "/Names [(" + std::to_string(n) + ") 1] /Limits [(0) (9)]"; };
    const std::vector<COS::ObjectPtr> roots = RevisitingRoots(entries);
    for (const COS::ObjectPtr& root : roots) {
        SCOPED_TRACE(Ref(root));
        const NodePtr node = Node::Create(*document, root, false);
        EXPECT_EQ(Code(ExpectErrors([&] { Keys(node); })), CodeText(ERR_PDF_STRUCTURE));
        EXPECT_EQ(Code(ExpectErrors([&] { Node::ForEachNode(node, [](const NodePtr&) {}); })),
                  CodeText(ERR_PDF_STRUCTURE));
        Node::Item found;
        // A lookup reads one path: the leaf two kids share is met once.
        if (root == roots.back())
            EXPECT_FALSE(Node::Find(node, "5", found));
        else
            EXPECT_EQ(Code(ExpectErrors([&] { Node::Find(node, "5", found); })), CodeText(ERR_PDF_STRUCTURE));
    }
}

TEST_F(NameTreeNodeTest, DeepTreesAreBounded)
{
    const auto chain = [&](std::size_t levels) {
        return Node::Create(*document, Chain(levels, "/Names [(leaf) 1]", "/Limits [(leaf) (leaf)]"), false);
    };
    const NodePtr deepest = chain(MaxTreeDepth - 1);
    EXPECT_EQ(Keys(deepest), (std::vector<std::string>{"leaf"}));
    Node::Item found;
    EXPECT_TRUE(Node::Find(deepest, "leaf", found));
    const NodePtr tooDeep = chain(MaxTreeDepth + 1);
    EXPECT_EQ(Code(ExpectErrors([&] { Keys(tooDeep); })), CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Code(ExpectErrors([&] { Node::Find(tooDeep, "leaf", found); })), CodeText(ERR_PDF_STRUCTURE));

    // Direct nodes nested inside one another fail while they are parsed.
    EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, NestedKids()); })), CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(NameTreeNodeTest, AKidLoadedAsAnotherClassFailsTheWalkWithAnErrorList)
{
    const COS::ObjectPtr kid = LoadedAsAnotherClass("/Names [(a) 1]");
    const NodePtr root(new Node(*document, Parse("<< /Kids [" + Ref(kid) + "] >>")));
    EXPECT_EQ(Code(ExpectErrors([&] { Keys(root); })), CodeText(ERR_PDF_STRUCTURE));
    // The kid's handle stays bound to its object.
    EXPECT_EQ(root->kids[0].GetObjID(), kid->objID);
}

TEST_F(NameTreeNodeTest, ForEachNodeVisitsEveryNodeInTreeOrder)
{
    const COS::ObjectPtr low = Put("<< /Names [(a) 1] >>");
    const COS::ObjectPtr high = Put("<< /Names [(c) 3] >>");
    const COS::ObjectPtr middle = Put("<< /Kids [" + Ref(low) + "] /Names [(b) 2] >>");
    const COS::ObjectPtr root = Put("<< /Kids [" + Ref(middle) + " " + Ref(high) + "] >>");
    std::vector<COS::ObjNo> order;
    Node::ForEachNode(Node::Create(*document, root, false), [&](const NodePtr& node) { order.push_back(node.GetObjID().number); });
    EXPECT_EQ(order, (std::vector<COS::ObjNo>{root->objID.number, middle->objID.number, low->objID.number,
                                              high->objID.number}));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
