// /PieceInfo dictionaries: application data keyed by application name.
#include "Folvex/ADP/Document/Dictionary_PagePiece.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Written;

class Dictionary_PagePieceTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_PagePieceTest, ApplicationsAreWrittenInNameOrderAndOtherEntriesKept)
{
    const std::string beta = Ref(Put("<< /LastModified (D:20200101) /Private 7 0 R >>"));
    // Zeta comes first here, so the sorted names expected below cannot simply be the order of the
    // source.
    const std::string text = "<< /Zeta << /Private << /Layers [1 2] >> >> /Alpha << /LastModified (D:20240501120000Z) "
                             ">> /Beta " + beta + " /Count 3 >>";
    const Dictionary_PagePiece read(*document, Parse(text));
    ASSERT_EQ(read.values.size(), 3u);
    std::vector<std::string> names;
    for (const auto& entry : read.values)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Zeta"}));
    // The loop above copied only the keys, so nothing has followed Beta's reference yet and its
    // handle must still be unloaded.
    EXPECT_FALSE(read.values.at("Beta").IsLoaded());
    EXPECT_FALSE(read.values.at("Alpha")->lastModified.IsEmpty());
    EXPECT_FALSE(read.values.at("Zeta")->privateData.IsEmpty());
    // The number is no application's data: kept beside the map.
    const COS::ObjectPtr written = read.SaveSerialize();
    // The text starts with Zeta and the output with Alpha, so this match says nothing about order;
    // the key checks below do.
    EXPECT_TRUE(Written(written, text));
    ASSERT_EQ(written->dictItems.Size(), 4u);
    EXPECT_EQ(written->dictItems[0].key, "Alpha");
    // In byte order Count would stand before Zeta; at index 3 it shows that kept entries follow
    // the whole map instead of being merged into it.
    EXPECT_EQ(written->dictItems[3].key, "Count");

    // Application data: a date without the prefix is no date and stays as
    // it was.
    const std::string odd = "<< /LastModified (2020-01-01) /Private (p) >>";
    const Dictionary_ApplicationData data(*document, Parse(odd));
    EXPECT_TRUE(data.lastModified.IsEmpty());
    EXPECT_TRUE(Written(data.SaveSerialize(), odd));

    EXPECT_TRUE(Dictionary_PagePiece::Create(*document, Parse("[1]"), false).IsEmpty());
    // With check set, a reference is judged by what it names, so one to an array gives an empty
    // handle, just as the direct array does without check.
    EXPECT_TRUE(Dictionary_PagePiece::Create(*document, Put("[1]"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_PagePiece::Create(*document, Put("<< >>"), true).IsEmpty());
    // A new object writes no entries at all, not even a /Type.
    EXPECT_TRUE(Written(Dictionary_PagePiece().SaveSerialize(), "<< >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
