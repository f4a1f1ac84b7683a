// Name-tree nodes whose values may be of three classes (the named
// destinations): which handle a value lands in, how an entry is written, and
// an object bound under two classes at once.
#include "Folvex/ADP/Document/Dictionary_NameTreeNode3.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Outline.h"
#include "Folvex/ADP/Document/Dictionary_PageLabel.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

// The named destinations as the name dictionary holds them.
typedef Dictionary_NameTreeNode3<StubPtr, StubPtr, StubPtr> Node;

class NameTreeNode3Test : public Testing::TypedTest
{
protected:
    // Which of the three handles an entry has: "A", "B", "C" in that order.
    static std::string Slots(const Node::Item& item)
    {
        return std::string(item.valueA.IsEmpty() ? "" : "A") + (item.valueB.IsEmpty() ? "" : "B") +
               (item.valueC.IsEmpty() ? "" : "C");
    }
};

TEST_F(NameTreeNode3Test, EachValueLandsInTheHandleOfItsKind)
{
    const std::string toArray = Ref(Put("[3 0 R /XYZ 0 0 null]"));
    const std::string toDestination = Ref(Put("<< /D [3 0 R /Fit] >>"));
    const std::string toAction = Ref(Put("<< /S /GoTo /D [3 0 R /Fit] >>"));
    const std::string toOtherAction = Ref(Put("<< /Type /Action /S /URI /URI (x) >>"));
    struct Row
    {
        std::string value;
        std::string slots;
    };
    const std::vector<Row> rows = {
        {"[3 0 R /Fit]", "A"},
        {toArray, "A"},
        {"<< /S /GoTo /D [3 0 R /Fit] >>", "C"},
        {"<< /Type /Action /S /URI /URI (x) >>", "C"},
        {toAction, "C"},
        {toOtherAction, "C"},
        // A direct destination dictionary is not offered as an action, whose
        // parse needs /S.
        {"<< /D [3 0 R /Fit] >>", "B"},
        // By reference nothing is parsed: both are bound.
        {toDestination, "BC"},
        {"<< /Type /Dest /D [3 0 R /Fit] >>", "B"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const Node node(*document, Parse("<< /Names [(n) " + row.value + "] >>"));
        ASSERT_EQ(node.items.size(), 1u);
        EXPECT_EQ(Slots(node.items[0]), row.slots);
        // Whatever the handles, the value is written back as it was.
        EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse("<< /Names [(n) " + row.value + "] >>")));
    }
}

TEST_F(NameTreeNode3Test, AValueNoClassTakesFailsTheNode)
{
    const std::vector<std::string> values = {
        "7", "(text)", "/Name", "null", Ref(Missing()), Ref(Put("42")), "<< /Type /Foo /S /X >>",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Code(ExpectErrors([&] { Node(*document, Parse("<< /Names [(n) " + value + "] >>")); })),
                  CodeText(ERR_PDF_SYNTAX));
    }
}

TEST_F(NameTreeNode3Test, AnEntryIsWrittenFromItsFirstHandle)
{
    const StubPtr array(new Stub(*document, Parse("[1 0 R /Fit]")));
    const StubPtr dictionary(new Stub(*document, Parse("<< /D [2 0 R /Fit] >>")));
    const StubPtr action(new Stub(*document, Parse("<< /S /GoTo /D [3 0 R /Fit] >>")));
    Node node;
    node.items.emplace_back("a", array);
    EXPECT_EQ(Slots(node.items.back()), "A");
    Node::Item both;
    both.key = "b";
    both.valueB = dictionary;
    both.valueC = action;
    node.items.push_back(both);
    Node::Item onlyAction;
    onlyAction.key = "c";
    onlyAction.valueC = action;
    node.items.push_back(onlyAction);
    node.limits = {"a", "c"};
    EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse("<< /Names [(a) [1 0 R /Fit] (b) << /D [2 0 R /Fit] >> "
                                                     "(c) << /S /GoTo /D [3 0 R /Fit] >>] "
                                                     "/Limits [(a) (c)] >>")));
    // An entry a caller left without a value is no entry of a tree.
    node.items.push_back(Node::Item());
    node.items.back().key = "d";
    EXPECT_EQ(Code(ExpectErrors([&] { node.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
}

// One object bound under two classes: each handle keeps its binding, a
// dereference as the class the object is not loaded as fails alone, and the
// node still writes the entry.
TEST_F(NameTreeNode3Test, AValueBoundAsTwoClassesKeepsBothHandles)
{
    typedef Dictionary_NameTreeNode3<StubPtr, Dictionary_OutlinePtr, Dictionary_PageLabelPtr> TwoClasses;
    const COS::ObjectPtr value = Put("<< /D [3 0 R /Fit] /Title (Chapter) >>");
    const TwoClasses node(*document, Parse("<< /Names [(n) " + Ref(value) + "] >>"));
    const TwoClasses::Item& item = node.items.at(0);
    ASSERT_FALSE(item.valueB.IsEmpty());
    ASSERT_FALSE(item.valueC.IsEmpty());
    EXPECT_FALSE(item.valueB->title.IsEmpty());
    EXPECT_THROW(item.valueC.operator->(), std::bad_cast);
    EXPECT_EQ(item.valueC.GetObjID(), value->objID);
    EXPECT_EQ(item.valueB.GetObjID(), value->objID);
    EXPECT_TRUE(node.SaveSerialize()->IsEqual(*Parse("<< /Names [(n) " + Ref(value) + "] >>")));

    TwoClasses::Item found;
    ASSERT_TRUE(TwoClasses::Find(TwoClasses::Create(*document, Put("<< /Names [(n) " + Ref(value) + "] >>"), false),
                                 "n", found));
    EXPECT_EQ(found.valueC.GetObjID(), value->objID);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
