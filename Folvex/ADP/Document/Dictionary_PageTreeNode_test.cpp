// Page-tree nodes: which dictionaries are nodes, their kids and count, and
// what they write back.
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::Written;

class Dictionary_PageTreeNodeTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_PageTreeNodeTest, StructureDecidesBetweenNodeAndPage)
{
    const std::string page = Ref(Put("<< /Type /Page >>"));
    const std::string kids = Ref(Put("[" + page + "]"));
    struct Row
    {
        std::string text;
        bool node;
        bool page;
    };
    const std::vector<Row> rows = {
        {"<< /Type /Pages /Kids [" + page + "] /Count 1 >>", true, false},
        {"<< /Type (Pages) /Kids [] /Count 0 >>", true, false},
        {"<< /Type /Page /Kids [" + page + "] /Count 1 >>", true, false},
        {"<< /Type /Page /Kids [] /Count 0 >>", false, true},
        {"<< /Type /Page /Kids " + kids + " /Count 1 >>", false, true},
        {"<< /Type /Pages /Contents 9 0 R /Kids [] /Count 0 >>", false, true},
        {"<< /Types /Pages /Kids [] /Count 0 >>", true, false},
        {"<< /Kids [] /Count 0 >>", true, false},
        {"<< /Parent 1 0 R /Contents 9 0 R >>", false, true},
        {"<< /Count 0 >>", false, false},
        // A type that names neither is told by what the dictionary holds,
        // as other readers walk a tree whose nodes carry a wrong /Type.
        {"<< /Type /Catalog /Kids [] /Count 0 >>", true, false},
        {"<< /Type /Catalog /Count 0 >>", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const COS::ObjectPtr object = Parse(row.text);
        if (row.node)
            EXPECT_NO_THROW(Dictionary_PageTreeNode(*document, object));
        else
            EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_PageTreeNode(*document, object); })),
                      CodeText(ERR_INCONSISTENCY));
        if (row.page)
            EXPECT_NO_THROW(Dictionary_Page(*document, object));
        else
            EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Page(*document, object); })), CodeText(ERR_INCONSISTENCY));
        // The factories follow the same classification, direct or by
        // reference, and turn the other kinds down quietly.
        const COS::ObjectPtr reference = Put(object);
        EXPECT_EQ(Dictionary_PageTreeNode::Create(*document, object, false).IsEmpty(), !row.node);
        EXPECT_EQ(Dictionary_PageTreeNode::Create(*document, reference, true).IsEmpty(), !row.node);
        EXPECT_EQ(Dictionary_Page::Create(*document, object, false).IsEmpty(), !row.page);
        EXPECT_EQ(Dictionary_Page::Create(*document, reference, true).IsEmpty(), !row.page);
        // Without check a reference is bound whatever it names.
        EXPECT_FALSE(Dictionary_PageTreeNode::Create(*document, reference, false).IsEmpty());
    }
    // A page node written back is a node, whatever its /Type said.
    EXPECT_TRUE(Written(Dictionary_PageTreeNode(*document, Parse(rows[2].text)).SaveSerialize(),
                        "<< /Type /Pages /Kids [" + page + "] /Count 1 >>"));
    EXPECT_TRUE(Written(Dictionary_Page(*document, Parse(rows[5].text)).SaveSerialize(),
                        "<< /Type /Page /Contents 9 0 R /Kids [] /Count 0 >>"));
}

TEST_F(Dictionary_PageTreeNodeTest, EachKidTakesTheSlotOfItsKind)
{
    const COS::ObjectPtr page = Put("<< /Type /Page >>");
    const COS::ObjectPtr node = Put("<< /Type /Pages /Kids [] /Count 0 >>");
    const COS::ObjectPtr missing = Missing();
    const std::string text = "<< /Type /Pages /Kids [" + Ref(page) + " " + Ref(node) + " 7 " + Ref(missing) +
                             " << /Type /Page /Rotate 90 >>] /Count 3 >>";
    const Dictionary_PageTreeNode read(*document, Parse(text));
    ASSERT_EQ(read.kids.size(), 5u);
    EXPECT_TRUE(read.kids[0].first.IsEmpty());
    EXPECT_FALSE(read.kids[0].second.IsEmpty());
    EXPECT_FALSE(read.kids[0].second.IsLoaded());
    EXPECT_FALSE(read.kids[1].first.IsEmpty());
    EXPECT_TRUE(read.kids[1].second.IsEmpty());
    for (std::size_t i : {2, 3})
        EXPECT_TRUE(read.kids[i].first.IsEmpty() && read.kids[i].second.IsEmpty()) << i;
    ASSERT_FALSE(read.kids[4].second.IsEmpty());
    EXPECT_TRUE(read.kids[4].second.IsDirect());
    EXPECT_EQ(read.kids[4].second->rotation->value, 90);
    // The count is kept as read, though three of five slots are pages.
    EXPECT_EQ(read.count, 3u);
    EXPECT_TRUE(Written(read.SaveSerialize(), "<< /Type /Pages /Kids [" + Ref(page) + " " + Ref(node) +
                                                  " 7 " + Ref(missing) + " << /Type /Page /Rotate 90 >>] /Count 3 >>"));
}

// Kids given by reference, as writers give them, take the slots the general
// read of a two-class array gives them: the node reads each target once to
// learn its kind, where the general read offers it to both classes.
TEST_F(Dictionary_PageTreeNodeTest, KidsByReferenceTakeTheSlotsOfTheGeneralRead)
{
    const std::vector<std::string> targets = {
        "<< /Type /Page >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Type (Page) >>",
        "<< /Type (Pages) /Kids [] /Count 0 >>",
        "<< /Type /Page /Kids [] /Count 0 >>",
        "<< /Type /Pages /Contents 9 0 R /Kids [] /Count 0 >>",
        "<< /Kids [] /Count 0 >>",
        "<< /Type /Catalog >>",
        "<< >>",
        "7",
        "[1 2]",
        "/Page",
        "(Page)",
        "null",
    };
    std::string kids = "[";
    for (const std::string& target : targets)
        kids += Ref(Put(target)) + " ";
    kids += Ref(Missing()) + " " + Ref(Put(Ref(Put("<< /Type /Page >>")))) + "]";
    // Given in the node and by reference.
    const COS::ObjectPtr array = Parse(kids);
    const COS::ObjectPtr reference = Put(array);
    for (const COS::ObjectPtr& given : {array, reference}) {
        SCOPED_TRACE(given == array ? "direct" : "by reference");
        const Dictionary_PageTreeNode read(*document, Parse("<< /Type /Pages /Kids " +
                                                            (given == array ? kids : Ref(reference)) + " /Count 1 >>"));
        Dictionary_PageTreeNode::Kids general;
        general.Fill(*document, given, true);
        ASSERT_EQ(read.kids.size(), targets.size() + 2);
        ASSERT_EQ(read.kids.size(), general.size());
        std::size_t nodes = 0, pages = 0;
        for (std::size_t i = 0; i < general.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(read.kids[i].first.IsSameObject(general[i].first) ||
                        (read.kids[i].first.IsEmpty() && general[i].first.IsEmpty()));
            EXPECT_TRUE(read.kids[i].second.IsSameObject(general[i].second) ||
                        (read.kids[i].second.IsEmpty() && general[i].second.IsEmpty()));
            EXPECT_EQ(read.kids[i].first.IsEmpty(), general[i].first.IsEmpty());
            EXPECT_EQ(read.kids[i].second.IsEmpty(), general[i].second.IsEmpty());
            const COS::ConstObjectPtr readKept = SlotElementAsRead({&read.kids[i].first, &read.kids[i].second});
            const COS::ConstObjectPtr generalKept = SlotElementAsRead({&general[i].first, &general[i].second});
            ASSERT_EQ(!readKept, !generalKept);
            if (generalKept)
                EXPECT_TRUE(readKept->IsEqual(*generalKept));
            nodes += general[i].first.IsEmpty() ? 0 : 1;
            pages += general[i].second.IsEmpty() ? 0 : 1;
        }
        // Every kind of slot is among them.
        EXPECT_GE(nodes, 2u);
        EXPECT_GE(pages, 3u);
        EXPECT_GE(general.size() - nodes - pages, 3u);
    }
}

TEST_F(Dictionary_PageTreeNodeTest, KidsAreRequiredAndCheckedAndABadCountReadsAsNone)
{
    const std::string toArray = Ref(Put("[]"));
    const std::string toCount = Ref(Put("12"));
    struct Row
    {
        std::string text;
        ErrorCode code;
    };
    const std::vector<Row> rows = {
        {"<< /Type /Pages /Count 0 >>", ERR_PDF_OBJECT_DAMAGED},
        {"<< /Type /Pages /Kids 3 /Count 0 >>", ERR_PDF_SYNTAX},
        {"<< /Type /Pages /Kids " + Ref(Put("<< >>")) + " /Count 0 >>", ERR_PDF_SYNTAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_PageTreeNode(*document, Parse(row.text)); })),
                  CodeText(row.code));
    }
    // The tree is walked by /Kids: a count that is missing, no number or
    // outside a page count reads as 0, not read, and the node is kept. A
    // count turned down is written back as read until a caller sets one; a
    // missing one is written as 0.
    for (const std::string count : {"", "/Count /Two", "/Count -1", "/Count 4294967296", "/Count 99 0 R"}) {
        SCOPED_TRACE(count);
        Dictionary_PageTreeNode node(*document, Parse("<< /Type /Pages /Kids [] " + count + " >>"));
        EXPECT_EQ(node.count, 0u);
        EXPECT_FALSE(node.countRead);
        EXPECT_TRUE(Written(node.SaveSerialize(),
                            "<< /Type /Pages /Kids [] " + (count.empty() ? std::string("/Count 0") : count) + " >>"));
        node.count = 0;
        EXPECT_TRUE(Written(node.SaveSerialize(), "<< /Type /Pages /Kids [] /Count 0 >>"));
    }
    // An indirect kids array and count are read through their references;
    // the kids are written back inline.
    const Dictionary_PageTreeNode read(*document,
                                       Parse("<< /Type /Pages /Kids " + toArray + " /Count " + toCount + " >>"));
    EXPECT_EQ(read.count, 12u);
    EXPECT_TRUE(read.countRead);
    EXPECT_TRUE(Written(read.SaveSerialize(), "<< /Type /Pages /Kids [] /Count 12 >>"));
    EXPECT_EQ(Dictionary_PageTreeNode(*document, Parse("<< /Type /Pages /Kids [] /Count 4294967295 >>")).count,
              4294967295u);
}

TEST_F(Dictionary_PageTreeNodeTest, ANodeIsWrittenWithItsOwnEntriesAndTheOnesItDoesNotModel)
{
    const std::string parent = Ref(Put("<< /Type /Pages /Kids [] /Count 0 >>"));
    const std::string resources = Ref(Put("<< /Font << >> >>"));
    struct Row
    {
        std::string read;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< /Type /Pages /Kids [] /Count 0 >>", ""},
        {"<< /Count 0 /Kids [] /Type /Pages /Parent " + parent + " /Resources " + resources +
             " /MediaBox [0 0 612 792] /CropBox [10 10 100 100] /Rotate 270 /VorixNote (kept) >>",
         ""},
        {"<< /Type /Pages /Kids [] /Count 0 /Resources << /ProcSet [/PDF] >> /Rotate -90 >>", ""},
        {"<< /Types /Pages /Kids [] /Count 0 >>", "<< /Type /Pages /Types /Pages /Kids [] /Count 0 >>"},
        {"<< /Type /Pages /Kids [] /Count 0 /MediaBox /Letter /Rotate (90) >>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const Dictionary_PageTreeNode read(*document, Parse(row.read));
        EXPECT_TRUE(Written(read.SaveSerialize(), row.written.empty() ? row.read : row.written));
    }
    // A new node: no kids and a count of 0, always written.
    EXPECT_TRUE(Written(Dictionary_PageTreeNode().SaveSerialize(), "<< /Type /Pages /Kids [] /Count 0 >>"));
    // Nothing is inherited into a node that lacks the attributes.
    const Dictionary_PageTreeNode child(
        *document, Parse("<< /Type /Pages /Parent " + parent + " /Kids [] /Count 0 >>"));
    EXPECT_TRUE(child.resources.IsEmpty() && child.mediaBox.IsEmpty() && child.rotation.IsEmpty());
    EXPECT_FALSE(child.parent.IsLoaded());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
