// Number-tree nodes: reading and writing one node, and walking a tree, with
// cycles and hostile depths in the file.
#include "Folvex/ADP/Dictionary_NumberTreeNode.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TreeNodesTesting.h"
#include "Folvex/COS/ReaderTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::CaughtErrors;
using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

// Values are text strings here, so (a) is taken as a value while null or 5 is not; several tests
// below rest on that difference.
typedef Dictionary_NumberTreeNode<TextStringPtr> Node;
typedef Node::NodePtr NodePtr;

class NumberTreeNodeTest : public Testing::TreeNodeTest
{
protected:
    // Walks the whole tree through ForEachItem and returns the keys in the order visited. The
    // callback returns true each time so that the walk goes on, and an error thrown on the way
    // passes out to the caller, which lets the tests wrap this call in ExpectErrors.
    std::vector<double> Keys(const NodePtr& root)
    {
        std::vector<double> keys;
        Node::ForEachItem(root, [&](const Node::Item& item) {
            keys.push_back(item.key.GetAsDouble());
            return true;
        });
        return keys;
    }
};

TEST_F(NumberTreeNodeTest, ANodeIsWrittenBackAsRead)
{
    // The same kid is listed twice in the first row. Reading and writing one node accepts that,
    // because kids are kept as references; a repeated node matters only to a walk over the tree.
    const std::string kid = Ref(Put("<< /Nums [0 (a)] >>"));
    const std::string value = Ref(Put("(by reference)"));
    struct Row
    {
        std::string read;
        // Empty when the node must come back equal to what was read, so only the rows whose form
        // changes spell out a result.
        std::string written;
    };
    // What the rows fix: a last key without a value is dropped (1 (a) 2 (b) 3 loses the 3), a key
    // outside Limits is kept (3 under [5 9]), an empty Kids array is still written, entries the
    // node does not know, such as X, survive, and 4.0 is written as 4.
    const std::vector<Row> rows = {
        {"<< /Kids [" + kid + " " + kid + "] /Nums [0 (a) 2.5 " + value + " 3 (c)] /Limits [0 10] >>", ""},
        {"<< >>", ""},
        {"<< /Nums [1 (a) 2 (b) 3] >>", "<< /Nums [1 (a) 2 (b)] >>"},
        {"<< /Nums [3 (a)] /Limits [5 9] >>", ""},
        {"<< /Limits [1 2] /Nums [1 (a)] /Kids [] >>", "<< /Kids [] /Nums [1 (a)] /Limits [1 2] >>"},
        {"<< /Nums [1 (a)] /Type /Unusual /X [1 2] >>", ""},
        {"<< /Nums [-1.25 (a) 4.0 (b)] >>", "<< /Nums [-1.25 (a) 4 (b)] >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const Node node(*document, Parse(row.read));
        EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse(row.written.empty() ? row.read : row.written)));
        for (const Node::Item& item : node.items)
            EXPECT_TRUE(item.key.IsReal());
    }
    // Keys are held as reals but an integral one keeps its integer form.
    const COS::ObjectPtr nums = Node(*document, Parse("<< /Nums [3 (a) 2.5 (b) 4.0 (c)] >>")).SaveSerialize()->dictItems.Get("Nums");
    // Nums alternates keys and values, so the three keys sit at 0, 2 and 4. The text is compared
    // because the number alone would not tell 4.0 from 4.
    EXPECT_EQ(nums->arrayItems[0]->valueText, "3");
    EXPECT_EQ(nums->arrayItems[2]->valueText, "2.5");
    EXPECT_EQ(nums->arrayItems[4]->valueText, "4");
}

TEST_F(NumberTreeNodeTest, KidsAndValuesByReferenceStayUnread)
{
    const COS::ObjectPtr kid = Put("<< /Nums [0 (a)] >>");
    const COS::ObjectPtr value = Put("(v)");
    const COS::ObjectPtr toArray = Put("[1 2]");
    const Node node(*document, Parse("<< /Kids [" + Ref(kid) + " 5 " + Ref(toArray) + "] /Nums [1 " + Ref(value) + "] >>"));
    // The 5 is no node, yet it keeps its place as an empty handle, so the positions in kids match
    // those in the Kids array.
    ASSERT_EQ(node.kids.size(), 3u);
    // The IsLoaded checks must stay ahead of the arrow accesses below, since dereferencing a
    // handle is what loads its object.
    EXPECT_FALSE(node.kids[0].IsLoaded());
    EXPECT_TRUE(node.kids[1].IsEmpty());
    EXPECT_FALSE(node.items[0].value.IsLoaded());
    // A kid that names an array loads as an empty node.
    EXPECT_TRUE(node.kids[2]->items.empty() && node.kids[2]->kids.empty());
    // The first access through the handle builds the kid, which now shows its one item.
    EXPECT_EQ(node.kids[0]->items.size(), 1u);
}

TEST_F(NumberTreeNodeTest, MalformedEntriesFailTheNode)
{
    const std::string missing = Ref(Missing());
    const std::string toString = Ref(Put("(k)"));
    struct Row
    {
        std::string read;
        ErrorCode code;
    };
    // A direct entry of the wrong kind is a syntax error, and so is a Kids reference that leads to
    // a dictionary. Limits, when present, must hold exactly two numbers, and a reference to an
    // object the file lacks is ERR_OBJECT_NOT_FOUND. Keys by reference go another way: the direct
    // key (k) gives ERR_PDF_SYNTAX, but a reference to that string gives ERR_INCONSISTENCY.
    const std::vector<Row> rows = {
        {"<< /Nums [(k) (a)] >>", ERR_PDF_SYNTAX},
        {"<< /Nums [/K (a)] >>", ERR_PDF_SYNTAX},
        {"<< /Nums (x) >>", ERR_PDF_SYNTAX},
        {"<< /Kids 5 >>", ERR_PDF_SYNTAX},
        {"<< /Kids " + Ref(Put("<< >>")) + " >>", ERR_PDF_SYNTAX},
        {"<< /Limits [1] >>", ERR_PDF_SYNTAX},
        {"<< /Limits [1 2 3] >>", ERR_PDF_SYNTAX},
        {"<< /Limits [] >>", ERR_PDF_SYNTAX},
        {"<< /Limits [1 (a)] >>", ERR_PDF_SYNTAX},
        {"<< /Kids " + missing + " >>", ERR_OBJECT_NOT_FOUND},
        {"<< /Nums " + missing + " >>", ERR_OBJECT_NOT_FOUND},
        {"<< /Nums [" + missing + " (a)] >>", ERR_OBJECT_NOT_FOUND},
        // A null object the file holds is no array (and, as a key, no number).
        {"<< /Kids " + Ref(Put("null")) + " >>", ERR_PDF_SYNTAX},
        {"<< /Nums " + Ref(Put("null")) + " >>", ERR_PDF_SYNTAX},
        {"<< /Nums [" + Ref(Put("null")) + " (a)] >>", ERR_INCONSISTENCY},
        // A key by reference is read as a number as it is.
        {"<< /Nums [" + toString + " (a)] >>", ERR_INCONSISTENCY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        // The node is only constructed, never walked or written, so the error has to come from
        // reading it.
        EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, Parse(row.read)); })), CodeText(row.code));
    }
    // A key by reference is read as a number; another kind fails the node.
    EXPECT_EQ(Node(*document, Parse("<< /Nums [" + Ref(Put("4")) + " (a)] >>")).items[0].key.GetAsDouble(), 4);
    // No object at all is a mistake of the caller rather than of the file, hence a different code
    // from the null object in the rows above.
    EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, COS::ObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
}

TEST_F(NumberTreeNodeTest, AValueOfAnotherKindIsKeptEmptyAndWrittenBackAsRead)
{
    // Neither null nor 5 is a text string, but both items must stay: dropping them would lose the
    // keys 1 and 2 when the node is written.
    Node node(*document, Parse("<< /Nums [1 null 2 5 3 (c)] >>"));
    ASSERT_EQ(node.items.size(), 3u);
    EXPECT_TRUE(node.items[0].value.IsEmpty());
    EXPECT_TRUE(node.items[1].value.IsEmpty());
    EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse("<< /Nums [1 null 2 5 3 (c)] >>")));

    // An edit elsewhere in the node keeps the values read; a value the
    // caller sets replaces the one kept.
    node.items[1].value = TextString::Create(*document, Parse("(b)"), false);
    // The node was read without Limits, so this also shows that a pair set by the caller is
    // written out.
    node.limits = {Number(1), Number(3)};
    EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse("<< /Nums [1 null 2 (b) 3 (c)] /Limits [1 3] >>")));

    // An empty value with nothing read in its place, or limits of another
    // count, cannot be written.
    node.items.push_back(Node::Item{Number(4), TextStringPtr()});
    // Item 0 is empty too and was written without trouble, because the null read for it was kept.
    // The item with key 4 was added by hand, so there is nothing to write in its place.
    EXPECT_EQ(Code(ExpectErrors([&] { node.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    // Takes the bad item away first, so that the next failure can come only from the limits, now
    // three instead of two.
    node.items.pop_back();
    node.limits.push_back(Number(5));
    EXPECT_EQ(Code(ExpectErrors([&] { node.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
}

TEST_F(NumberTreeNodeTest, CreateTakesDictionariesAndChecksReferences)
{
    // The last argument asks Create to look at what a reference names. A direct object of the
    // wrong kind gives an empty handle even with the flag off.
    EXPECT_FALSE(Node::Create(*document, Parse("<< /Nums [1 (a)] >>"), false).IsEmpty());
    EXPECT_TRUE(Node::Create(*document, Parse("[1 (a)]"), false).IsEmpty());
    EXPECT_TRUE(Node::Create(*document, Put("[1 (a)]"), true).IsEmpty());
    // With the check on, a missing object gives an empty handle instead of an error.
    EXPECT_TRUE(Node::Create(*document, Missing(), true).IsEmpty());
    const NodePtr lazy = Node::Create(*document, Put("<< /Nums [1 (a)] >>"), true);
    ASSERT_FALSE(lazy.IsEmpty());
    // The check reads the object beneath but does not build the node; that waits for the first
    // dereference.
    EXPECT_FALSE(lazy.IsLoaded());
}

TEST_F(NumberTreeNodeTest, AWalkVisitsTheItemsInTreeOrderAndFindSkipsKidsByTheirLimits)
{
    // The tree has its leaves at different depths: leafLow hangs below middle, leafHigh directly
    // below the root. The root also carries an item of its own and a null among its kids, which
    // both the walk and the search must pass over.
    const COS::ObjectPtr leafLow = Put("<< /Nums [0 (a) 4 (b)] /Limits [0 4] >>");
    const COS::ObjectPtr middle = Put("<< /Kids [" + Ref(leafLow) + "] /Limits [0 4] >>");
    const COS::ObjectPtr leafHigh = Put("<< /Nums [5 (c) 9 (d)] /Limits [5 9] >>");
    const COS::ObjectPtr root = Put("<< /Kids [" + Ref(middle) + " null " + Ref(leafHigh) + "] /Nums [-1 (z)] >>");

    const NodePtr tree = Node::Create(*document, root, false);
    TextStringPtr found;
    // 9 lies outside middle's limits [0 4] and inside leafHigh's [5 9], so the search goes
    // straight to the second leaf.
    EXPECT_TRUE(Node::Find(tree, 9, found));
    EXPECT_EQ(found->SaveSerialize()->valueText, "d");
    // 7 is within [5 9] but is no key there: limits only rule kids out, they do not prove that a
    // key exists.
    EXPECT_FALSE(Node::Find(tree, 7, found));
    // The middle kid's limits leave 9 and 7 out: the leaf below it was never read.
    EXPECT_FALSE(document->GetObjectPtr(leafLow).GetRef()->object != nullptr);
    EXPECT_TRUE(Node::Find(tree, -1, found));
    EXPECT_EQ(found->SaveSerialize()->valueText, "z");

    // Must follow the check that leafLow is unread, since this walk loads every node. The root's
    // own item comes before those of its kids, hence -1 first.
    EXPECT_EQ(Keys(tree), (std::vector<double>{-1, 0, 4, 5, 9}));
    // A fractional key can be looked up too, and a node built directly, without an id in the
    // document, serves as a root.
    EXPECT_TRUE(Node::Find(NodePtr(new Node(*document, Parse("<< /Nums [2.5 (half)] >>"))), 2.5, found));
    EXPECT_FALSE(Node::Find(NodePtr(), 0, found));
}

TEST_F(NumberTreeNodeTest, KidsThatFormACycleOrAreSharedFailTheWalkCleanly)
{
    // The function supplies the entries of a node for a number n, so the helper shared by the tree
    // tests can build its shapes with number-tree content.
    for (const COS::ObjectPtr& root : RevisitingRoots([](int n) { return "/Nums [" + std::to_string(n) + " (v)]"; })) {
        SCOPED_TRACE(Ref(root));
        const NodePtr node = Node::Create(*document, root, false);
        EXPECT_EQ(Code(ExpectErrors([&] { Keys(node); })), CodeText(ERR_PDF_STRUCTURE));
        TextStringPtr found;
        // Find has to report the revisited node as well, rather than loop or answer false.
        EXPECT_EQ(Code(ExpectErrors([&] { Node::Find(node, 42, found); })), CodeText(ERR_PDF_STRUCTURE));
    }
}

// Kids by reference are read one at a time, so a long chain can be opened and only the walk meets
// the limit. Direct kids are built together with their parent, so there the constructor itself
// must stop.
TEST_F(NumberTreeNodeTest, DeepTreesAreBounded)
{
    // A chain of kids in the file, one level each: walkable up to the limit.
    const auto chain = [&](std::size_t levels) {
        return Node::Create(*document, Chain(levels, "/Nums [7 (leaf)]"), false);
    };
    EXPECT_EQ(Keys(chain(MaxNumberTreeDepth - 1)), (std::vector<double>{7}));
    // Create stands inside the lambda with the walk, but the shorter chain above shows that this
    // form of tree is otherwise readable.
    EXPECT_EQ(Code(ExpectErrors([&] { Keys(chain(MaxNumberTreeDepth + 1)); })), CodeText(ERR_PDF_STRUCTURE));

    // Direct nodes nested inside one another fail while they are parsed.
    EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, NestedKids()); })), CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(NumberTreeNodeTest, AKidLoadedAsAnotherClassFailsTheWalkWithAnErrorList)
{
    const COS::ObjectPtr kid = LoadedAsAnotherClass("/Nums [1 (a)]");
    // Built outside ExpectErrors: the root must read without error, and the failure may come only
    // when the walk dereferences the kid.
    const NodePtr root(new Node(*document, Parse("<< /Kids [" + Ref(kid) + "] >>")));
    EXPECT_EQ(Code(ExpectErrors([&] { Keys(root); })), CodeText(ERR_PDF_STRUCTURE));
}

// Page labels are a number tree: a tree made by hand and rebuilt by qpdf,
// read here and compared with what qpdf reports.
TEST_F(NumberTreeNodeTest, PageLabelsReadAsQpdfReadsThem)
{
    if (!COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    // The four pages share this body; each object number is put in front of it below.
    const std::string page = " << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>\nendobj\n";
    const std::string made = Path("labels.made.pdf");
    WriteBytes(made, "%PDF-1.7\n"
                     "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /PageLabels 5 0 R >>\nendobj\n"
                     "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R 9 0 R] /Count 4 >>\nendobj\n"
                     "3 0 obj\n" + page + "4 0 obj\n" + page + "7 0 obj\n" + page + "9 0 obj\n" + page +
                     "5 0 obj\n<< /Kids [6 0 R 8 0 R] >>\nendobj\n"
                     "6 0 obj\n<< /Nums [0 << /S /r >> 1 << /S /D /St 5 >>] /Limits [0 1] >>\nendobj\n"
                     "8 0 obj\n<< /Nums [3 << /P (A-) /S /D >>] /Limits [3 3] >>\nendobj\n"
                     "trailer\n<< /Root 1 0 R /Size 10 >>\n%%EOF\n");
    const std::string pdf = Path("labels.pdf");
    // The hand-made file has no cross-reference table: qpdf rebuilds it and warns (exit 3).
    COS::Testing::RunCommand("qpdf --object-streams=disable '" + made + "' '" + pdf + "' >/dev/null 2>&1");
    // The result of the first command is ignored because of its warning exit, so this check is
    // what proves that the rewritten file is usable.
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --check '" + pdf + "' >/dev/null 2>&1"));

    std::unique_ptr<Document> opened(new Document(OpenStream(pdf), COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
    COS::ObjectPtr catalog;
    ASSERT_TRUE(opened->GetCOSObject(COS::Object(opened->GetCOSDocument()->GetCatalogObjID()), catalog).empty());
    // Label values are dictionaries, not text strings, so this test needs a tree with another
    // value class.
    typedef Dictionary_NumberTreeNode<StubPtr> Labels;
    const Labels::NodePtr root = Labels::Create(*opened, catalog->dictItems.Get("PageLabels"), true);
    ASSERT_FALSE(root.IsEmpty());

    std::vector<double> ours;
    std::vector<std::string> styles;
    Labels::ForEachItem(root, [&](const Labels::Item& item) {
        ours.push_back(item.key.GetAsDouble());
        const COS::ObjectPtr label = item.value->SaveSerialize();
        // A label without S gives an empty text, which keeps styles in step with ours.
        styles.push_back(label->dictItems.Get("S") ? label->dictItems.Get("S")->valueText : "");
        return true;
    });

    const std::string json = COS::Testing::CommandOutput("qpdf --json --json-key=pagelabels '" + pdf + "'");
    std::vector<double> theirs;
    const std::regex index("\"index\": *([0-9]+)");
    // A default-constructed sregex_iterator marks the end; group 1 holds the digits alone.
    for (std::sregex_iterator it(json.begin(), json.end(), index), end; it != end; ++it)
        theirs.push_back(std::stod((*it)[1]));
    EXPECT_EQ(ours, theirs);
    // Compared with fixed numbers as well, since two empty lists would also be equal. The third
    // page, index 2, has no entry of its own.
    EXPECT_EQ(ours, (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(styles, (std::vector<std::string>{"r", "D", "D"}));

    // Every node of the file is written back equal to what the file holds.
    COS::ObjectPtr held;
    ASSERT_TRUE(opened->GetCOSObject(*catalog->dictItems.Get("PageLabels"), held).empty());
    EXPECT_TRUE(root->SaveSerialize()->IsEqual(*held));
    // The kids are compared one by one because the root holds only references to them.
    for (const Labels::NodePtr& node : root->kids) {
        ASSERT_TRUE(opened->GetCOSObject(COS::Object(node.GetObjID()), held).empty());
        EXPECT_TRUE(node->SaveSerialize()->IsEqual(*held));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
