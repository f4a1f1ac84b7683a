// The name dictionary: one root per tree, read unread and written back in
// the order of its keys, entries it does not model kept.
#include "Folvex/ADP/Document/Dictionary_Name.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

// Adds nothing to the base fixture; a class of its own gives these tests their own suite name.
class NameDictionaryTest : public Testing::TypedTest
{
};

TEST_F(NameDictionaryTest, EveryTreeIsBoundUnreadAndWrittenBackInKeyOrder)
{
    // The order of this list is the order expected in the written dictionary. The member list
    // below must follow it index by index, since both are compared by position.
    const char* const keys[] = {"Dests", "AP", "JavaScript", "Pages", "Templates", "IDS", "URLS",
                                "EmbeddedFiles", "AlternatePresentations", "Renditions"};
    std::vector<COS::ObjectPtr> roots;
    std::string reversed, ordered;
    for (const char* key : keys) {
        // Each root is an indirect object of its own, so a member bound under the wrong key shows
        // up as a wrong object id.
        roots.push_back(Put("<< /Names [(k) [1 0 R /Fit]] >>"));
        const std::string entry = std::string("/") + key + " " + Ref(roots.back()) + " ";
        // Prepending builds the input in the opposite order to the expected text: after two keys,
        // reversed holds /AP then /Dests while ordered holds /Dests then /AP.
        reversed = entry + reversed;
        ordered += entry;
    }
    const Dictionary_Name names(*document, Parse("<< /Vendor (kept) " + reversed + ">>"));
    const std::vector<const Memory::SwapablePtrBase*> members = {
        &names.dests,     &names.appearances,   &names.javaScript,
        &names.pages,     &names.templates,     &names.ids,
        &names.urls,      &names.embeddedFiles, &names.alternatePresentations,
        &names.renditions};
    // This has to run before names.dests is followed further down, because following a handle
    // loads its tree.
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
    // One tree alone must come back alone: no entry may appear for the nine members that were not
    // given.
    const std::string onlyFiles = "<< /EmbeddedFiles " + Ref(Put("<< /Names [] >>")) + " >>";
    const Dictionary_Name files(*document, Parse(onlyFiles));
    EXPECT_TRUE(files.SaveSerialize()->IsEqual(*Parse(onlyFiles)));

    // /Dests is an array here, so it fills no member. It stands first in the input but last in the
    // expected text, because kept entries are written after the modelled ones.
    const Dictionary_Name wrong(*document, Parse("<< /Dests [1 2] /AlternatePresentations << /Names [(s) << /Type /SlideShow >>] >> >>"));
    EXPECT_TRUE(wrong.dests.IsEmpty());
    EXPECT_EQ(wrong.alternatePresentations->items.size(), 1u);
    EXPECT_TRUE(wrong.SaveSerialize()->IsEqual(
        *Parse("<< /AlternatePresentations << /Names [(s) << /Type /SlideShow >>] >> /Dests [1 2] >>")));
    // A direct root is read with its dictionary and fails it.
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Name(*document, Parse("<< /Dests << /Names [(a)] >> >>")); })),
              CodeText(ERR_PDF_SYNTAX));
}

// The renditions tree holds its values in their class; a value no rendition
// class takes, or one it cannot read, is kept as read and written back in
// its place, and never fails the tree.
TEST_F(NameDictionaryTest, RenditionsLoadAsTheirClassAndRefusedValuesAreKept)
{
    const COS::ObjectPtr referenced = Put("<< /S /MR /N (far) >>");
    // One case per name: (a) a readable direct value, (b) a reference, (c) a number, (d) a /Type
    // of another kind, (e) a selector without alternatives, (f) null.
    const std::string names = "[(a) << /S /MR /P << /BE << /V 5 >> >> >> (b) " + Ref(referenced) +
                              " (c) 7 (d) << /Type /Foo /S /MR >> (e) << /S /SR >> (f) null]";
    // The collector has to exist before the read, since the direct tree, and with it the value of
    // (e), is read inside the constructor.
    COS::Testing::WarningCollector warnings;
    const Dictionary_Name read(*document, Parse("<< /Renditions << /Names " + names + " >> >>"));
    ASSERT_FALSE(read.renditions.IsEmpty());
    const auto& items = read.renditions->items;
    ASSERT_EQ(items.size(), 6u);
    ASSERT_FALSE(items[0].value.IsEmpty());
    ASSERT_FALSE(items[0].value->P.IsEmpty());
    EXPECT_EQ(items[0].value->P->BE->V->value, 5);
    EXPECT_TRUE(items[1].value.IsIndirect());
    // The reference is bound but its target stays unread, even though the tree around it has been
    // read.
    EXPECT_FALSE(Loaded(referenced));
    for (std::size_t i = 2; i < items.size(); ++i)
        EXPECT_TRUE(items[i].value.IsEmpty()) << i;
    // The selector without alternatives is reported.
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeText(ERR_PDF_SYNTAX)});
    // Values held in a class gain the /Type the input left out, on the rendition and on its /P,
    // while the refused values (c) to (f) come back exactly as given.
    EXPECT_TRUE(read.SaveSerialize()->IsEqual(*Parse(
        "<< /Renditions << /Names [(a) << /Type /Rendition /S /MR /P << /Type /MediaPlayParams /BE << /V 5 >> >> >> "
        "(b) " + Ref(referenced) + " (c) 7 (d) << /Type /Foo /S /MR >> (e) << /S /SR >> (f) null] >> >>")));

    // A value the caller sets replaces the one kept.
    auto& tree = *read.renditions;
    tree.items[2].value = Dictionary_RenditionPtr(new Dictionary_Rendition());
    // /Names alternates names and values, so the value of item i is at 2 * i + 1: item 2, which
    // was 7, is at 5.
    EXPECT_TRUE(tree.SaveSerialize()->dictItems.Get("Names")->arrayItems[5]->IsEqual(
        *Parse("<< /Type /Rendition /S /MR >>")));
}

TEST_F(NameDictionaryTest, CreateTakesDictionariesOnly)
{
    // The constructor reports a wrong kind as an error, where Create gives an empty handle for the
    // same object.
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Name(*document, Parse("[1]")); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(Dictionary_Name::Create(*document, Parse("[1]"), false).IsEmpty());
    // For a reference with true, the target's kind decides: the array gives an empty handle, the
    // dictionary on the next line a bound one.
    EXPECT_TRUE(Dictionary_Name::Create(*document, Put("[1]"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Name::Create(*document, Put("<< >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
