/*
 * Checks which dictionaries are taken as transparency groups, what is kept of entries the class
 * cannot use, and when writing is refused. Parsing is tested through rows of source, output and
 * error, and Create and SaveSerialize by direct calls.
 */
#include "Folvex/ADP/Graphics/Dictionary_GroupAttributes.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
typedef Dictionary_GroupAttributes X;

class Dictionary_GroupAttributesTest : public Testing::XObjectTest
{
};

TEST_F(Dictionary_GroupAttributesTest, ReadsTheTransparencyGroupAndKeepsWhatItDoesNotTake)
{
    // The second row lists the entries in reverse, so its output shows the order of the table,
    // with the unknown /Extra last. The failing rows show that S is matched by case and by kind:
    // neither /transparency nor a string will do.
    Run<X>({
        {"<< /S /Transparency >>", "<< /Type /Group /S /Transparency >>", ERR_UNKNOWN,
         [](const X& g) {
             EXPECT_EQ(g.S, X::Subtype::Transparency);
             EXPECT_TRUE(g.CS.IsEmpty());
         }},
        {"<< /K false /I true /CS /DeviceRGB /S /Transparency /Type /Group /Extra 1 >>",
         "<< /Type /Group /S /Transparency /CS /DeviceRGB /I true /K false /Extra 1 >>", ERR_UNKNOWN,
         [](const X& g) {
             ASSERT_FALSE(g.I.IsEmpty());
             EXPECT_TRUE(g.I->value);
             EXPECT_FALSE(g.K->value);
             EXPECT_FALSE(g.CS.IsEmpty());
         }},
        // A colour space by reference stays a reference.
        {"<< /S /Transparency /CS 12 0 R >>", "<< /Type /Group /S /Transparency /CS 12 0 R >>"},
        // An isolation flag of the wrong kind is not taken, but kept.
        {"<< /S /Transparency /I 1 >>", "<< /Type /Group /S /Transparency /I 1 >>", ERR_UNKNOWN,
         [](const X& g) { EXPECT_TRUE(g.I.IsEmpty()); }},
        {"<< /S /transparency >>", "", ERR_PDF_SYNTAX},
        {"<< /S (Transparency) >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /Group >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /XObject /S /Transparency >>", "", ERR_PDF_SYNTAX},
    });
}

TEST_F(Dictionary_GroupAttributesTest, CreateTellsGroupsByType)
{
    // A direct dictionary is tested by its /Type even with check false; a wrong type gives an
    // empty handle, not an error.
    EXPECT_TRUE(X::Create(*document, Parse("<< /Type /Page /S /Transparency >>"), false).IsEmpty());
    EXPECT_FALSE(X::Create(*document, Parse("<< /S /Transparency >>"), false).IsEmpty());
    // With check true the test reaches through the reference to the type of its target.
    EXPECT_TRUE(X::Create(*document, Put("<< /Type /Pattern /S /Transparency >>"), true).IsEmpty());
    EXPECT_FALSE(X::Create(*document, Put("<< /Type /Group /S /Transparency >>"), true).IsEmpty());
    // A target that is no dictionary is turned down in the same way, without throwing.
    EXPECT_TRUE(X::Create(*document, Put("[1]"), true).IsEmpty());
    // A direct group that fails to parse passes its error on.
    EXPECT_EQ(Code(ExpectErrors([&] { X::Create(*document, Parse("<< /Type /Group >>"), false); })),
              CodeText(ERR_PDF_SYNTAX));
}

TEST_F(Dictionary_GroupAttributesTest, AGroupWithoutItsKindIsNotWrittenForOurOwnParseToRefuse)
{
    X group;
    group.I.Reset(new Boolean(true));
    EXPECT_EQ(Code(ExpectErrors([&] { group.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    group.S = X::Subtype::Transparency;
    EXPECT_TRUE(group.SaveSerialize()->IsEqual(*Parse("<< /Type /Group /S /Transparency /I true >>")));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
