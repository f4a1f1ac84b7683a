// Optional-content properties, configurations and usage applications: the
// two-level /Order, group lists keeping their slots, intents, radio-button
// sets, and no defaults filled in.
#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

// Adds nothing to the base fixture, which supplies the document and the helpers that store objects
// and compare written text.
class Dictionary_OC_ConfigurationTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_OC_ConfigurationTest, EntriesAreReadAndWrittenInKeyOrder)
{
    // Objects made without a source write no entries at all, not even a default or a /Type.
    ExpectWritten(Dictionary_OC_Configuration(), "<< >>");
    ExpectWritten(Dictionary_OC_Properties(), "<< >>");
    ExpectWritten(Dictionary_UsageApplication(), "<< >>");
    // The source text, the intents expected from it and the text expected back, which differs from
    // the source only where entries are reordered.
    struct Row
    {
        std::string text;
        std::vector<std::string> intents;
        std::string written;
    };
    // The row at index 5 is used again after the loop, so new rows belong behind it. The string
    // (Design) is no valid intent: it gives an empty list but is still written back.
    const std::vector<Row> rows = {
        {"<< /Intent /View >>", {"View"}, "<< /Intent /View >>"},
        {"<< /Intent /Design >>", {"Design"}, "<< /Intent /Design >>"},
        {"<< /Intent [/Design] >>", {"Design"}, "<< /Intent [/Design] >>"},
        {"<< /Intent [/View /Design] >>", {"View", "Design"}, "<< /Intent [/View /Design] >>"},
        {"<< /Intent (Design) >>", {}, "<< /Intent (Design) >>"},
        {"<< /Locked [] /ListMode /VisiblePages /BaseState /OFF /Creator (app) /Name (Default) /Vorix 1 >>", {},
         "<< /Name (Default) /Creator (app) /BaseState /OFF /ListMode /VisiblePages /Locked [] /Vorix 1 >>"},
        // A direct dictionary without /Type in a group list: an empty slot
        // that keeps the value as found.
        {"<< /ON [<< /Name (x) >>] /OFF [null] >>", {}, "<< /ON [<< /Name (x) >>] /OFF [null] >>"},
        {"<< /AS [<< /Event /View /OCGs [] /Category [/Zoom] >> 4] >>", {},
         "<< /AS [<< /Event /View /OCGs [] /Category [/Zoom] >> 4] >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_OC_Configuration read(*document, Parse(row.text));
        EXPECT_EQ(read.intents, row.intents);
        ExpectWritten(read, row.written);
    }
    // An empty array is a value: /Locked [] yields a handle to an array of size 0, not an empty
    // handle.
    EXPECT_TRUE(Dictionary_OC_Configuration(*document, Parse(rows[5].text)).Locked->empty());
    const Dictionary_OC_Configuration bare(*document, Parse("<< /Name (x) >>"));
    EXPECT_TRUE(bare.BaseState.IsEmpty());
    EXPECT_TRUE(bare.ListMode.IsEmpty());
    // An array where a dictionary belongs and a number where an array belongs: both members stay
    // empty, yet both values are written, in table order.
    const Dictionary_OC_Properties wrong(*document, Parse("<< /D [1] /OCGs 3 >>"));
    EXPECT_TRUE(wrong.D.IsEmpty());
    EXPECT_TRUE(wrong.OCGs.IsEmpty());
    ExpectWritten(wrong, "<< /OCGs 3 /D [1] >>");
}

TEST_F(Dictionary_OC_ConfigurationTest, OrderIsATreeOfTwoLevelsThatKeepsAnythingDeeper)
{
    const COS::ObjectPtr one = Put("<< /Type /OCG /Name (1) >>");
    const COS::ObjectPtr two = Put("<< /Type /OCG /Name (2) >>");
    const COS::ObjectPtr three = Put("<< /Type /OCG /Name (3) >>");
    // Four top-level items: a group, a nested list of one label and two groups, a string and a
    // number. The last two fit neither kind allowed at this level.
    const std::string order = "[" + Ref(one) + " [(Layers) " + Ref(two) + " " + Ref(three) + "] (Stray) 4]";
    const Dictionary_OC_Configuration read(*document, Parse("<< /Order " + order + " >>"));
    ASSERT_FALSE(read.Order.IsEmpty());
    const OC_Order& items = *read.Order;
    ASSERT_EQ(items.size(), 4u);
    // Each item is a pair of handles. At the top level first is a group and second a nested list;
    // inside a nested list first is a label and second a group.
    EXPECT_EQ(items[0].first.GetObjID(), one->objID);
    ASSERT_FALSE(items[1].second.IsEmpty());
    const OC_OrderList& nested = *items[1].second;
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_FALSE(nested[0].first.IsEmpty());
    EXPECT_EQ(nested[1].second.GetObjID(), two->objID);
    // Following the handle loads the group from its reference, and its name arrives decoded.
    EXPECT_EQ(nested[2].second->name, u"3");
    // An item that fits neither kind still takes up a slot with both handles empty, so the items
    // after it keep their index.
    EXPECT_TRUE(items[2].first.IsEmpty() && items[2].second.IsEmpty());
    EXPECT_TRUE(items[3].first.IsEmpty() && items[3].second.IsEmpty());
    // Items of neither kind are written back as found, not as null.
    ExpectWritten(read, "<< /Order " + order + " >>");

    // A list inside a nested list is kept in its place, however deep.
    const std::string deep = "[[(A) " + Ref(two) + " [" + Ref(three) + " [" + Ref(one) + "]]]]";
    const Dictionary_OC_Configuration nestedRead(*document, Parse("<< /Order " + deep + " >>"));
    // The order has one item, a nested list of three slots: the label A, group two and an array.
    // The array fits neither a label nor a group, so its slot stays empty and nothing inside it is
    // parsed.
    const OC_OrderList& inner = *(*nestedRead.Order)[0].second;
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_TRUE(inner[2].first.IsEmpty() && inner[2].second.IsEmpty());
    ExpectWritten(nestedRead, "<< /Order " + deep + " >>");

    // A nested list given by reference, even one naming itself, is bound
    // unread and written back as the reference.
    const COS::ObjectPtr self = Reserve();
    Write(self, "[(Me) " + Ref(self) + "]");
    const Dictionary_OC_Configuration selfRead(*document, Parse("<< /Order [" + Ref(self) + "] >>"));
    // Asking for the object number works on the bound reference alone; the dereference after it is
    // what loads the list.
    EXPECT_EQ((*selfRead.Order)[0].second.GetObjID(), self->objID);
    const OC_OrderList& loaded = *(*selfRead.Order)[0].second;
    ASSERT_EQ(loaded.size(), 2u);
    // Inside the list the reference to itself would have to be a label or a group. It is an array,
    // so both handles stay empty and reading ends there instead of going round.
    EXPECT_TRUE(loaded[1].first.IsEmpty() && loaded[1].second.IsEmpty());
    ExpectWritten(selfRead, "<< /Order [" + Ref(self) + "] >>");
}

TEST_F(Dictionary_OC_ConfigurationTest, RadioButtonGroupsAndPropertiesKeepTheirSlots)
{
    const COS::ObjectPtr one = Put("<< /Type /OCG /Name (1) >>");
    const COS::ObjectPtr two = Put("<< /Type /OCG /Name (2) >>");
    const std::string groups = "[" + Ref(one) + " " + Ref(two) + "]";
    // The second item is a name where an array of groups is expected, so it becomes an empty slot
    // and the size is still 2.
    const Dictionary_OC_Configuration read(*document, Parse("<< /RBGroups [" + groups + " /X] >>"));
    ASSERT_FALSE(read.RBGroups.IsEmpty());
    ASSERT_EQ(read.RBGroups->size(), 2u);
    EXPECT_EQ((*read.RBGroups)[0]->size(), 2u);
    EXPECT_TRUE((*read.RBGroups)[1].IsEmpty());
    ExpectWritten(read, "<< /RBGroups [" + groups + " /X] >>");

    // Stored as an object of its own, so that /Configs holds a reference while /D below holds its
    // configuration directly. Writing must keep that difference.
    const COS::ObjectPtr config = Put("<< /Name (Alt) /OFF [" + Ref(one) + "] >>");
    const std::string text = "<< /Configs [" + Ref(config) + "] /D << /Name (Default) /ON " + groups + " >> /OCGs "
                             + groups + " >>";
    // The source lists /Configs, /D and /OCGs; the expected text has them in table order, /OCGs,
    // /D and /Configs.
    const Dictionary_OC_Properties properties(*document, Parse(text));
    ASSERT_FALSE(properties.OCGs.IsEmpty());
    EXPECT_EQ((*properties.OCGs)[1]->name, u"2");
    ASSERT_FALSE(properties.D.IsEmpty());
    EXPECT_EQ(properties.D->ON->size(), 2u);
    // Goes through the reference in /Configs, so the alternate configuration is loaded and its own
    // /OFF list parsed.
    EXPECT_EQ((*properties.Configs)[0]->OFF->size(), 1u);
    ExpectWritten(properties, "<< /OCGs " + groups + " /D << /Name (Default) /ON " + groups + " >> /Configs ["
                                  + Ref(config) + "] >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
