// Navigation nodes: links bound unread, and the walks along /Next and /Prev
// that stop on a list that loops.
#include "Folvex/ADP/Document/Dictionary_NavigationNode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Stub.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::Written;

typedef Dictionary_NavigationNode Node;

class Dictionary_NavigationNodeTest : public Testing::StructureTest
{
protected:
    // Turns a walk into the ids of its nodes, so that a test can compare order and length at once.
    // Errors of FollowChain pass through to the caller.
    std::vector<COS::ObjID> Walk(const COS::ObjectPtr& start, Node::Link link)
    {
        std::vector<COS::ObjID> ids;
        for (const Node::NodePtr& node : Node::FollowChain(Node::Create(*document, start, false), link))
            ids.push_back(node.GetObjID());
        return ids;
    }
};

TEST_F(Dictionary_NavigationNodeTest, LinksAreBoundUnreadAndWrittenBackWithTheActions)
{
    const COS::ObjectPtr next = Put("<< /Type /NavNode >>");
    const COS::ObjectPtr prev = Put("<< /Type /NavNode >>");
    // The first row fills every member, the second has actions and a /Dur that is no number, the
    // third a neighbour given inline and another /Type.
    const std::vector<std::string> rows = {
        "<< /Type /NavNode /Next " + Ref(next) + " /Prev " + Ref(prev) + " /Dur 2.5 >>",
        "<< /Type /NavNode /NA << /S /Named /N /NextPage >> /PA 21 0 R /Dur (two) >>",
        "<< /Next << /Type /NavNode /Dur 1 >> /Type /Step >>",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Written(Node(*document, Parse(text)).SaveSerialize(), text));
    }
    const Node read(*document, Parse(rows[0]));
    // Checked on a freshly read node, before anything follows its links.
    EXPECT_FALSE(read.next.IsLoaded() || read.prev.IsLoaded());
    EXPECT_EQ(read.duration->GetAsDouble(), 2.5);
    // The string (two) leaves the member empty, yet the loop above showed the entry being written
    // back.
    EXPECT_TRUE(Node(*document, Parse(rows[1])).duration.IsEmpty());
    EXPECT_TRUE(Node(*document, Parse(rows[2])).next.IsDirect());
    EXPECT_TRUE(Written(Node().SaveSerialize(), "<< >>"));
}

TEST_F(Dictionary_NavigationNodeTest, WalksFollowTheListAndStopOnALoop)
{
    // All three numbers are reserved first, because the text of a already needs the reference to
    // b.
    const COS::ObjectPtr a = Reserve();
    const COS::ObjectPtr b = Reserve();
    const COS::ObjectPtr c = Reserve();
    Write(a, "<< /Next " + Ref(b) + " >>");
    Write(b, "<< /Next " + Ref(c) + " /Prev " + Ref(a) + " >>");
    Write(c, "<< /Prev " + Ref(b) + " >>");
    EXPECT_EQ(Walk(a, Node::Link::Next), (std::vector<COS::ObjID>{a->objID, b->objID, c->objID}));
    EXPECT_EQ(Walk(c, Node::Link::Prev), (std::vector<COS::ObjID>{c->objID, b->objID, a->objID}));
    EXPECT_TRUE(Node::FollowChain(Node::NodePtr(), Node::Link::Next).empty());

    // Three loops: self is its own neighbour both ways, x and y point at each other along /Next,
    // and y is its own /Prev.
    const COS::ObjectPtr self = Reserve();
    Write(self, "<< /Next " + Ref(self) + " /Prev " + Ref(self) + " >>");
    const COS::ObjectPtr x = Reserve();
    const COS::ObjectPtr y = Reserve();
    Write(x, "<< /Next " + Ref(y) + " >>");
    Write(y, "<< /Next " + Ref(x) + " /Prev " + Ref(y) + " >>");
    // A node that is its own neighbour reads normally; walking it fails.
    EXPECT_FALSE(Node::Create(*document, self, false)->next.IsEmpty());
    // From x the repeat comes at the third node, after x and y; the walks from self, and from y
    // along /Prev, repeat at the second.
    for (const auto& start : {std::make_pair(self, Node::Link::Next), std::make_pair(self, Node::Link::Prev),
                              std::make_pair(x, Node::Link::Next), std::make_pair(y, Node::Link::Prev)}) {
        SCOPED_TRACE(Ref(start.first));
        EXPECT_EQ(Code(ExpectErrors([&] { Walk(start.first, start.second); })), CodeText(ERR_PDF_STRUCTURE));
    }
    // A neighbour loaded as another class already is damage, not a crash.
    const COS::ObjectPtr stub = Put("<< /Type /NavNode >>");
    const StubPtr asStub(document->GetObjectPtr(stub));
    // Following the handle loads the object as a Stub. The handle stays in scope, so the walk
    // below meets that object under the wrong class.
    ASSERT_TRUE(asStub->object);
    const COS::ObjectPtr mixed = Put("<< /Next " + Ref(stub) + " >>");
    EXPECT_EQ(Code(ExpectErrors([&] { Walk(mixed, Node::Link::Next); })), CodeText(ERR_PDF_STRUCTURE));
}

// Neighbours given inline nest; reading them is bounded like any other
// nesting, so a hostile depth fails with an error list.
TEST_F(Dictionary_NavigationNodeTest, InlineNeighboursNestOnlyToTheBound)
{
    std::string deep = "<< /Dur 1 >>";
    // 300 wraps around one leaf make 301 nodes, the size expected below, and stay within the
    // bound.
    for (int i = 0; i < 300; ++i)
        deep = "<< /Next " + deep + " >>";
    const Node shallowEnough(*document, Parse(deep));
    EXPECT_EQ(Node::FollowChain(Node::Create(*document, Parse(deep), false), Node::Link::Next).size(), 301u);
    COS::ObjectPtr nested = Parse("<< /Dur 1 >>");
    // Put together from objects, not from text, so Parse sees just the leaf and the failure must
    // come from reading the node. 600 levels exceed the bound that 300 stayed within.
    for (int i = 0; i < 600; ++i) {
        COS::ObjectPtr outer = boost::make_shared<COS::Object>();
        outer->MakeDictionary();
        outer->dictItems.Set("Next", nested);
        nested = outer;
    }
    EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, nested); })), CodeText(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
