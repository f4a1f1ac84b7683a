// Optional-content groups: the /Type test of the parse and of Create, the
// strictly decoded name always written, intents and usage.
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_OC_GroupTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_OC_GroupTest, MembersAreReadAndWrittenInKeyOrder)
{
    ExpectWritten(Dictionary_OC_Group(), "<< /Type /OCG /Name () >>");
    struct Row
    {
        std::string text;
        std::u16string name;
        std::vector<std::string> intents;
        bool usage;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< /Type /OCG /Name (Layer 1) >>", u"Layer 1", {}, false, "<< /Type /OCG /Name (Layer 1) >>"},
        {"<< /Type /OCG >>", u"", {}, false, "<< /Type /OCG /Name () >>"},
        // An unchanged name keeps the bytes it was read from.
        {"<< /Type /OCG /Name <FEFF00410042> >>", u"AB", {}, false, "<< /Type /OCG /Name <FEFF00410042> >>"},
        {"<< /Type /OCG /Name <FEFF4E2D> >>", u"\u4E2D", {}, false, "<< /Type /OCG /Name <FEFF4E2D> >>"},
        // The default View and a one-name array the file spells out come
        // back as read.
        {"<< /Intent /View /Type /OCG /Name (a) >>", u"a", {"View"}, false,
         "<< /Type /OCG /Name (a) /Intent /View >>"},
        {"<< /Type /OCG /Name (a) /Intent /Design >>", u"a", {"Design"}, false,
         "<< /Type /OCG /Name (a) /Intent /Design >>"},
        {"<< /Type /OCG /Name (a) /Intent [/Design] >>", u"a", {"Design"}, false,
         "<< /Type /OCG /Name (a) /Intent [/Design] >>"},
        {"<< /Type /OCG /Name (a) /Intent [/View /Design] >>", u"a", {"View", "Design"}, false,
         "<< /Type /OCG /Name (a) /Intent [/View /Design] >>"},
        // Unknown entries and a usage, in key order, unknown ones last.
        {"<< /Vorix 1 /Usage << /Print << /PrintState /ON >> >> /Name (a) /Type /OCG >>", u"a", {}, true,
         "<< /Type /OCG /Name (a) /Usage << /Print << /PrintState /ON >> >> /Vorix 1 >>"},
        // A usage of the wrong kind is kept as found.
        {"<< /Type /OCG /Name (a) /Usage 3 >>", u"a", {}, false, "<< /Type /OCG /Name (a) /Usage 3 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_OC_Group read(*document, Parse(row.text));
        EXPECT_EQ(read.name, row.name);
        EXPECT_EQ(read.intents, row.intents);
        EXPECT_EQ(!read.usage.IsEmpty(), row.usage);
        ExpectWritten(read, row.written);
    }
}

TEST_F(Dictionary_OC_GroupTest, AChangedNameIsEncodedAnew)
{
    Dictionary_OC_Group read(*document, Parse("<< /Type /OCG /Name <FEFF00410042> >>"));
    read.name = u"Layer 1";
    ExpectWritten(read, "<< /Type /OCG /Name (Layer 1) >>");
    read.name = u"\u4E2D";
    ExpectWritten(read, "<< /Type /OCG /Name <FEFF4E2D> >>");
}

TEST_F(Dictionary_OC_GroupTest, IntentsEndAtTheFirstNonNameAndOtherKindsAreKept)
{
    // The names before the stray element are read; the value is written
    // back as read until a caller sets the list.
    const Dictionary_OC_Group read(*document, Parse("<< /Type /OCG /Name (a) /Intent [/Design 5 /View] >>"));
    EXPECT_EQ(read.intents, (std::vector<std::string>{"Design"}));
    ExpectWritten(read, "<< /Type /OCG /Name (a) /Intent [/Design 5 /View] >>");
    Dictionary_OC_Group changed(*document, Parse("<< /Type /OCG /Name (a) /Intent [/Design 5 /View] >>"));
    // View alone is what no entry says: the caller's list replaces the
    // file's value and writes none.
    changed.intents = {"View"};
    ExpectWritten(changed, "<< /Type /OCG /Name (a) >>");
    changed.intents = {"Design", "View"};
    ExpectWritten(changed, "<< /Type /OCG /Name (a) /Intent [/Design /View] >>");
    const Dictionary_OC_Group text(*document, Parse("<< /Type /OCG /Name (a) /Intent (Design) >>"));
    EXPECT_TRUE(text.intents.empty());
    // A name given by reference is the name it names, in a group and in a
    // configuration alike; the array is written back as read until a
    // caller sets the list.
    const std::string view = Ref(Put("/View"));
    const Dictionary_OC_Group byReference(*document, Parse("<< /Type /OCG /Name (a) /Intent [/Design " + view + "] >>"));
    EXPECT_EQ(byReference.intents, (std::vector<std::string>{"Design", "View"}));
    ExpectWritten(byReference, "<< /Type /OCG /Name (a) /Intent [/Design " + view + "] >>");
    const Dictionary_OC_Configuration configuration(*document, Parse("<< /Intent [" + view + " /Design] >>"));
    EXPECT_EQ(configuration.intents, (std::vector<std::string>{"View", "Design"}));
    ExpectWritten(text, "<< /Type /OCG /Name (a) /Intent (Design) >>");
}

TEST_F(Dictionary_OC_GroupTest, TypeAndNameFaultsFailTheParseButNotCreate)
{
    struct Row
    {
        std::string text;
        ErrorCode code;
    };
    const std::vector<Row> rows = {
        {"<< /Name (a) >>", ERR_PDF_OBJECT_DAMAGED},
        {"<< /Type /OCMD /Name (a) >>", ERR_PDF_SYNTAX},
        {"<< /Type (OCG) /Name (a) >>", ERR_PDF_SYNTAX},
        {"<< /Type /OCG /Name /Layer1 >>", ERR_PDF_SYNTAX},
        {"<< /Type /OCG /Name <FEFF00> >>", ERR_PDF_SYNTAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_OC_Group(*document, Parse(row.text)); })), CodeText(row.code));
    }
    EXPECT_TRUE(Dictionary_OC_Group::Create(*document, Parse("<< /Name (a) >>"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_OC_Group::Create(*document, Parse("<< /Type /OCMD >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_OC_Group::Create(*document, Put("<< /Type /OCMD >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_OC_Group::Create(*document, Missing(), true).IsEmpty());
    EXPECT_TRUE(Dictionary_OC_Group::Create(*document, Parse("[1]"), true).IsEmpty());
    // Bound unread without check: the parse runs on first use.
    const Dictionary_OC_GroupPtr lazy = Dictionary_OC_Group::Create(*document, Put("<< /Type /OCMD >>"), false);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { lazy->name.size(); })), CodeText(ERR_PDF_SYNTAX));
    const Dictionary_OC_GroupPtr good = Dictionary_OC_Group::Create(*document, Put("<< /Type /OCG /Name (x) >>"), true);
    ASSERT_FALSE(good.IsEmpty());
    EXPECT_EQ(good->name, u"x");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
