// The name dictionary: one root per tree, read unread and written back in
// the order of its keys, entries it does not model kept.
#include "Folvex/ADP/Document/Dictionary_Name.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class NameDictionaryTest : public Testing::TypedTest
{
};

TEST_F(NameDictionaryTest, EveryTreeIsBoundUnreadAndWrittenBackInKeyOrder)
{
    const char* const keys[] = {"Dests", "AP", "JavaScript", "Pages", "Templates", "IDS", "URLS",
                                "EmbeddedFiles", "AlternatePresentations", "Renditions"};
    std::vector<COS::ObjectPtr> roots;
    std::string reversed, ordered;
    for (const char* key : keys) {
        roots.push_back(Put("<< /Names [(k) [1 0 R /Fit]] >>"));
        const std::string entry = std::string("/") + key + " " + Ref(roots.back()) + " ";
        reversed = entry + reversed;
        ordered += entry;
    }
    const Dictionary_Name names(*document, Parse("<< /Vendor (kept) " + reversed + ">>"));
    const std::vector<const Memory::SwapablePtrBase*> members = {
        &names.dests,     &names.appearances,   &names.javaScript,
        &names.pages,     &names.templates,     &names.ids,
        &names.urls,      &names.embeddedFiles, &names.alternatePresentations,
        &names.renditions};
    for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(members[i]->GetObjID(), roots[i]->objID);
        EXPECT_FALSE(members[i]->IsLoaded());
    }
    EXPECT_TRUE(names.SaveSerialize()->IsEqual(*Parse("<< " + ordered + "/Vendor (kept) >>")));
    EXPECT_EQ(names.dests->items.at(0).key, "k");
    EXPECT_FALSE(names.dests->items[0].valueA.IsEmpty());

    EXPECT_TRUE(Dictionary_Name().SaveSerialize()->IsEqual(*Parse("<< >>")));
}

TEST_F(NameDictionaryTest, ATreeOfAnotherKindIsLeftAbsentButKept)
{
    const std::string onlyFiles = "<< /EmbeddedFiles " + Ref(Put("<< /Names [] >>")) + " >>";
    const Dictionary_Name files(*document, Parse(onlyFiles));
    EXPECT_TRUE(files.SaveSerialize()->IsEqual(*Parse(onlyFiles)));

    const Dictionary_Name wrong(*document, Parse("<< /Dests [1 2] /AlternatePresentations << /Names [(s) << /Type /SlideShow >>] >> >>"));
    EXPECT_TRUE(wrong.dests.IsEmpty());
    EXPECT_EQ(wrong.alternatePresentations->items.size(), 1u);
    EXPECT_TRUE(wrong.SaveSerialize()->IsEqual(
        *Parse("<< /AlternatePresentations << /Names [(s) << /Type /SlideShow >>] >> /Dests [1 2] >>")));
    // A direct root is read with its dictionary and fails it.
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Name(*document, Parse("<< /Dests << /Names [(a)] >> >>")); })),
              CodeText(ERR_PDF_SYNTAX));
}

TEST_F(NameDictionaryTest, CreateTakesDictionariesOnly)
{
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Name(*document, Parse("[1]")); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(Dictionary_Name::Create(*document, Parse("[1]"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_Name::Create(*document, Put("[1]"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Name::Create(*document, Put("<< >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
