// The slots of the typed containers that hold a file's element no class
// took: the element is written back in the slot's place while the slot is
// left as read, and any assignment to the slot's handle, through a
// reference to it too, reaches the file. One table over every container
// that keeps such slots.
#include "Folvex/ADP/MemoryHandles.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_NameTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Text;

// What a caller does to the slot that kept the file's element.
enum class Edit
{
    None,
    AssignEmptyThroughReference, // H& h = slot; h = H();
    SetThenEmptyThroughReference, // h = value; h = H();
    ResetToNothing,              // slot.Reset(nullptr): leaves what was read
    AssignValueThroughReference, // h = value;
    EraseTheSlotBefore,          // the slot moves, its element with it
    AssignEveryHandleEmpty,      // for (H& h : container) h = H();
};

const char* EditName(Edit edit)
{
    static const char* names[] = {"none", "empty through a reference", "set then empty", "Reset(nullptr)",
                                  "value through a reference", "an earlier slot erased", "every handle emptied"};
    return names[static_cast<int>(edit)];
}

// Edits the slots of a container (a vector of them): slot 1 holds the file's
// element, handle picks the handle edited in each slot, value makes a set
// handle.
template <class H, class Slots, class Handle>
void EditSlots(Edit edit, Slots& slots, Handle handle, const std::function<H()>& value)
{
    if (edit == Edit::EraseTheSlotBefore) {
        slots.erase(slots.begin());
        return;
    }
    if (edit == Edit::AssignEveryHandleEmpty) {
        for (auto& slot : slots) {
            H& h = handle(slot);
            h = H();
        }
        return;
    }
    H& h = handle(slots[1]);
    switch (edit) {
    case Edit::AssignEmptyThroughReference:
        h = H();
        break;
    case Edit::SetThenEmptyThroughReference:
        h = value();
        h = H();
        break;
    case Edit::ResetToNothing:
        h.Reset(nullptr);
        break;
    case Edit::AssignValueThroughReference:
        h = value();
        break;
    default:
        break;
    }
}

// The written result as text, or the error code of a write that fails.
std::string Outcome(const std::function<COS::ObjectPtr()>& write)
{
    try {
        return Text(*write());
    } catch (const Bastra::Errors& errors) {
        return Testing::Code(errors);
    }
}

class ElementAsReadTest : public Testing::TypedTest
{
};

TEST_F(ElementAsReadTest, EveryContainerWritesTheElementBackUntilTheCallerAssignsItsSlot)
{
    struct Row
    {
        std::string container;
        std::function<std::string(Edit)> run; // reads, edits slot 1, writes
        std::vector<std::string> written;     // per Edit, in order; "" for the text read
    };
    Document& doc = *document;
    const std::string inconsistent = Testing::CodeText(ERR_INCONSISTENCY);

    // Arrays of one, two and three classes: slot 1 holds what no class took.
    const auto numbers = [&doc](Edit edit) {
        Array<NumberPtr> a(doc, Parse("[1 /x 2]"));
        EditSlots<NumberPtr>(edit, a, [](NumberPtr& slot) -> NumberPtr& { return slot; },
                             [] { return NumberPtr(new Number(7)); });
        return Outcome([&] { return a.SaveSerialize(); });
    };
    typedef Array<NumberPtr, NamePtr> NumbersOrNames;
    const auto numbersOrNames = [&doc](Edit edit) {
        NumbersOrNames a(doc, Parse("[1 (s) /n]"));
        EditSlots<NamePtr>(edit, a, [](NumbersOrNames::Item& item) -> NamePtr& { return item.second; },
                           [] { return NamePtr(new Name("R")); });
        return Outcome([&] { return a.SaveSerialize(); });
    };
    typedef Array<StringPtr, TextStringPtr, NamePtr> StringsOrNames;
    const auto stringsOrNames = [&doc](Edit edit) {
        StringsOrNames a(doc, Parse("[/n 5 /m]"));
        EditSlots<StringPtr>(edit, a, [](StringsOrNames::Item& item) -> StringPtr& { return item.first; },
                             [&doc] { return String::Create(doc, Parse("(r)"), false); });
        return Outcome([&] { return a.SaveSerialize(); });
    };
    // The trees: an entry's value left empty by the caller cannot be written.
    const auto text = [&doc] { return TextString::Create(doc, Parse("(v)"), false); };
    typedef Dictionary_NumberTreeNode<TextStringPtr> NumberNode;
    const auto numberTree = [&doc, &text](Edit edit) {
        NumberNode node(doc, Parse("<< /Nums [1 (a) 2 /x 3 (c)] >>"));
        EditSlots<TextStringPtr>(edit, node.items, [](NumberNode::Item& item) -> TextStringPtr& { return item.value; },
                                 text);
        return Outcome([&] { return node.SaveSerialize(); });
    };
    typedef Dictionary_NameTreeNode<TextStringPtr> NameNode;
    const auto nameTree = [&doc, &text](Edit edit) {
        NameNode node(doc, Parse("<< /Names [(a) (t) (b) 5 (c) (u)] >>"));
        EditSlots<TextStringPtr>(edit, node.items, [](NameNode::Item& item) -> TextStringPtr& { return item.value; },
                                 text);
        return Outcome([&] { return node.SaveSerialize(); });
    };
    // A page-tree node's kids: numbers are neither nodes nor pages.
    const auto pageKids = [&doc](Edit edit) {
        Dictionary_PageTreeNode node(doc, Parse("<< /Type /Pages /Kids [1 2 3] /Count 0 >>"));
        EditSlots<Dictionary_PagePtr>(
            edit, node.kids, [](Dictionary_PageTreeNode::Kids::Item& item) -> Dictionary_PagePtr& { return item.second; },
            [] { return Dictionary_PagePtr(new Dictionary_Page()); });
        return Outcome([&] { return node.SaveSerialize()->dictItems.Get("Kids"); });
    };
    // A structure element's kids: a string is no kid.
    const auto structureKids = [&doc](Edit edit) {
        StructureKidArray kids(doc, Parse("[0 (x) 1]"));
        EditSlots<IntegerPtr>(edit, kids, [](StructureKid& kid) -> IntegerPtr& { return kid.markedContentId; },
                              [] { return IntegerPtr(new Integer(4)); });
        return Outcome([&] { return kids.SaveSerialize(); });
    };
    // The groups of a run of a state action: a dictionary without its type
    // is no group.
    const std::string a = "<< /Type /OCG /Name (a) >>", b = "<< /Type /OCG /Name (b) >>";
    const auto stateRun = [&doc](Edit edit) {
        Dictionary_Action action(doc, Parse("<< /S /SetOCGState /State [/OFF << /Type /OCG /Name (a) >> "
                                            "<< /Name (x) >> << /Type /OCG /Name (b) >>] >>"));
        EditSlots<Dictionary_OC_GroupPtr>(
            edit, action.setOCGState.state[0].second,
            [](Dictionary_OC_GroupPtr& slot) -> Dictionary_OC_GroupPtr& { return slot; },
            [&doc] { return Dictionary_OC_Group::Create(doc, Parse("<< /Type /OCG /Name (v) >>"), false); });
        return Outcome([&] { return action.SaveSerialize()->dictItems.Get("State"); });
    };

    const std::vector<Row> rows = {
        {"Array", numbers,
         {"", "[1 null 2]", "[1 null 2]", "", "[1 7 2]", "[/x 2]", "[null null null]"}},
        {"Array2", numbersOrNames,
         {"", "[1 null /n]", "[1 null /n]", "", "[1 /R /n]", "[(s) /n]", "[1 null null]"}},
        {"Array3", stringsOrNames,
         {"", "[/n null /m]", "[/n null /m]", "", "[/n (r) /m]", "[5 /m]", "[/n null /m]"}},
        {"number tree", numberTree,
         {"", inconsistent, inconsistent, "", "<< /Nums [1 (a) 2 (v) 3 (c)] >>", "<< /Nums [2 /x 3 (c)] >>",
          inconsistent}},
        {"name tree", nameTree,
         {"", inconsistent, inconsistent, "", "<< /Names [(a) (t) (b) (v) (c) (u)] >>",
          "<< /Names [(b) 5 (c) (u)] >>", inconsistent}},
        {"page-tree kids", pageKids,
         {"", "[1 null 3]", "[1 null 3]", "", "[1 << /Type /Page >> 3]", "[2 3]", "[null null null]"}},
        {"structure kids", structureKids,
         {"", "[0 null 1]", "[0 null 1]", "", "[0 4 1]", "[(x) 1]", "[null null null]"}},
        {"state run", stateRun,
         {"", "[/OFF " + a + " null " + b + "]", "[/OFF " + a + " null " + b + "]", "",
          "[/OFF " + a + " << /Type /OCG /Name (v) >> " + b + "]", "[/OFF << /Name (x) >> " + b + "]",
          "[/OFF null null null]"}},
    };
    for (const Row& row : rows) {
        const std::string asRead = row.run(Edit::None);
        for (int e = 0; e <= static_cast<int>(Edit::AssignEveryHandleEmpty); ++e) {
            const Edit edit = static_cast<Edit>(e);
            SCOPED_TRACE(row.container + ", " + EditName(edit));
            const std::string& expected = row.written[e];
            const std::string outcome = row.run(edit);
            if (expected.empty())
                EXPECT_EQ(outcome, asRead);
            else if (expected == inconsistent)
                EXPECT_EQ(outcome, expected);
            else
                EXPECT_EQ(outcome, Text(*Parse(expected)));
        }
    }
}

// A typed dictionary of handles keeps an entry no class took under its
// name; a caller who puts the name in a map, even with an empty handle
// (which writes no entry), replaces it.
TEST_F(ElementAsReadTest, ANamePutInAMapReplacesTheValueKeptForIt)
{
    struct Row
    {
        const char* what;
        std::function<void(Dictionary<NamePtr>&)> edit;
        const char* written;
    };
    const Row rows[] = {
        {"none", [](Dictionary<NamePtr>&) {}, "<< /a /A /b 5 >>"},
        {"an empty handle", [](Dictionary<NamePtr>& d) { d.values["b"] = NamePtr(); }, "<< /a /A >>"},
        {"through a reference",
         [](Dictionary<NamePtr>& d) {
             NamePtr& h = d.values["b"];
             h = NamePtr(new Name("B"));
         },
         "<< /a /A /b /B >>"},
        {"another name", [](Dictionary<NamePtr>& d) { d.values["c"] = NamePtr(); }, "<< /a /A /b 5 >>"},
        {"put and erased again",
         [](Dictionary<NamePtr>& d) {
             d.values["b"] = NamePtr(new Name("B"));
             d.values.erase("b");
         },
         "<< /a /A /b 5 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Dictionary<NamePtr> d(*document, Parse("<< /a /A /b 5 >>"));
        row.edit(d);
        EXPECT_EQ(Text(*d.SaveSerialize()), Text(*Parse(row.written)));
    }
    // Of several classes: a name in any map replaces the kept value.
    Dictionary<NumberPtr, NamePtr> two(*document, Parse("<< /a /A /b (s) >>"));
    two.first["b"] = NumberPtr();
    EXPECT_EQ(Text(*two.SaveSerialize()), Text(*Parse("<< /a /A >>")));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
