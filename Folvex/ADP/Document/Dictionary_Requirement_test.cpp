// Requirements and their handlers: held as read, written back in key order,
// alone and in a file checked with qpdf.
#include "Folvex/ADP/Document/Dictionary_Requirement.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Changed;
using Testing::Parse;
using Testing::Text;

class Dictionary_RequirementTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_RequirementTest, EntriesAreWrittenBackAsRead)
{
    const COS::ObjectPtr handler = Put("<< /Type /ReqHandler /S /JS /Script (CheckVersion) >>");
    const std::string ref = Ref(handler);
    // The second row gives the keys backwards and expects them in the order of the field table.
    // The last one carries /Extra, a key with no field.
    ExpectWrittenBack<Dictionary_Requirement>({
        {"<< /Type /Requirement /S /EnableJavaScripts /RH [" + ref + "] >>", ""},
        {"<< /RH [" + ref + "] /S /EnableJavaScripts /Type /Requirement >>",
         "<< /Type /Requirement /S /EnableJavaScripts /RH [" + ref + "] >>"},
        // A single handler is no array, /S no name: kept as they were.
        {"<< /RH << /S /JS >> /S 5 >>", "<< /S 5 /RH << /S /JS >> >>"},
        {"<< /Type /Foo /S /Bar /Extra true >>", ""},
    });
    // /Foo is not the usual /Type, yet the dictionary is accepted and the name can be read back.
    const Dictionary_Requirement requirement(*document,
                                             Parse("<< /Type /Foo /S /EnableJavaScripts /RH [" + ref + "] >>"));
    EXPECT_EQ(requirement.type->value, "Foo");
    EXPECT_EQ(requirement.requirementType->value, "EnableJavaScripts");
    ASSERT_EQ(requirement.handlers->size(), 1u);
    const Dictionary_RequirementHandlerPtr first = (*requirement.handlers)[0];
    // This check has to come before the next line, where the arrow operator loads the handler.
    EXPECT_FALSE(first.IsLoaded()) << "read without loading the handler";
    EXPECT_EQ(first->script->value, u"CheckVersion");
    // A lone handler dictionary leaves the field empty, so callers must test IsEmpty before they
    // dereference handlers.
    EXPECT_TRUE(Dictionary_Requirement(*document, Parse("<< /RH << /S /JS >> >>")).handlers.IsEmpty());
}

class Dictionary_RequirementHandlerTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_RequirementHandlerTest, EntriesAreWrittenBackAsRead)
{
    const std::string handler = "<< /Type /ReqHandler /S /JS /Script (CheckVersion) >>";
    EXPECT_EQ(RoundTrip<Dictionary_RequirementHandler>(handler), Text(handler));
    EXPECT_EQ(RoundTrip<Dictionary_RequirementHandler>("<< /Script (x) /S /NoOp /Type /ReqHandler >>"),
              Text("<< /Type /ReqHandler /S /NoOp /Script (x) >>"));
    // The bytes are a UTF-16BE byte order mark and half a code unit; the odd string must still
    // come back byte for byte.
    EXPECT_EQ(RoundTrip<Dictionary_RequirementHandler>("<< /S /JS /Script <FEFF00> >>"),
              Text("<< /S /JS /Script <FEFF00> >>"));
    // A name is not a string, so script stays empty while the entry itself survives saving.
    const Dictionary_RequirementHandler named(*document, Parse("<< /Script /Name >>"));
    EXPECT_TRUE(named.script.IsEmpty());
    EXPECT_EQ(Text(*named.SaveSerialize()), Text("<< /Script /Name >>"));
    EXPECT_EQ(Text(*Dictionary_RequirementHandler().SaveSerialize()), Text("<< >>"));
}

TEST_F(Dictionary_RequirementTest, AFileWithRequirementsIsWrittenBackAsQpdfReadIt)
{
    // The texts refer to objects 4 and 5 by number, so the order of the two listed dictionaries
    // matters: the requirement is 4, and the handler it points to is 5.
    const std::string path = WriteFile(
        "requirements.pdf",
        "/Requirements [4 0 R << /Type /Requirement /S /EnableJavaScripts /RH [5 0 R << /S /NoOp >>] /V 1.7 >>]",
        {"<< /Type /Requirement /S /EnableJavaScripts /RH [5 0 R] /Penalty 100 >>",
         "<< /Type /ReqHandler /S /JS /Script (CheckVersion) /Vendor << /A 1 >> >>"});
    Testing::ExpectRewrittenAlike(path, folder.string(), [&](Document& typed, const COS::ObjectPtr& catalog) {
        const COS::ObjectPtr list = catalog->dictItems.Get("Requirements");
        // A failed ASSERT returns from this callback only, not from the test function around it.
        ASSERT_TRUE(list && list->arrayItems.Size() == 2);
        const Dictionary_RequirementPtr indirect = Dictionary_Requirement::Create(typed, list->arrayItems[0], true);
        ASSERT_FALSE(indirect.IsEmpty());
        // The indirect requirement lists just 5 0 R, whose /S is JS. The /NoOp handler sits in the
        // direct requirement, so this loop does not meet it.
        for (const Dictionary_RequirementHandlerPtr& handler : *Changed(indirect).handlers)
            EXPECT_EQ(Changed(handler).handlerType->value, "JS");
        // The direct requirement belongs to the catalog; read, it must write
        // back the dictionary it was read from.
        const Dictionary_RequirementPtr direct = Dictionary_Requirement::Create(typed, list->arrayItems[1], false);
        ASSERT_TRUE(direct.IsDirect());
        // The comparison also covers /V, which has no field of its own, and the inline /NoOp
        // handler beside the reference.
        EXPECT_TRUE(direct->SaveSerialize()->IsEqual(*list->arrayItems[1]));
    });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
