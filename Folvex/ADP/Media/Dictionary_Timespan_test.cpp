// Time spans.
#include "Folvex/ADP/Media/Dictionary_Timespan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_TimespanTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_TimespanTest, ValueAndKeptEntries)
{
    // Each input is paired with its expected output. A missing /Type is added, the known entries
    // come out in a fixed order whatever order they had, and the unknown /Vorix follows them. The
    // string (ten) is no number, yet it survives unchanged.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"<< /S /S /V 1.5 >>", "<< /Type /Timespan /S /S /V 1.5 >>"},
        {"<< /V 3 /Vorix 1 /S /S /Type /Timespan >>", "<< /Type /Timespan /S /S /V 3 /Vorix 1 >>"},
        {"<< /S /S /V (ten) >>", "<< /Type /Timespan /S /S /V (ten) >>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        ExpectWritten(Dictionary_Timespan(*document, Parse(row.first)), row.second);
    }
    // The written form alone cannot show that V was bound, since an unreadable /V is written back
    // too.
    EXPECT_FALSE(Dictionary_Timespan(*document, Parse("<< /S /S /V 2 >>")).V.IsEmpty());
    // A new span has no value yet: written without /V, which a parse would need.
    EXPECT_TRUE(Dictionary_Timespan().SaveSerialize()->IsEqual(*Parse("<< /Type /Timespan /S /S >>")));
}

TEST_F(Dictionary_TimespanTest, FaultsAndCreate)
{
    // Each row breaks a single rule, so the code it expects can come from that fault alone. In the
    // third, (S) has the right letter but is a string, not a name.
    const std::vector<std::pair<std::string, ErrorCode>> rows = {
        {"<< /V 1 >>", ERR_PDF_OBJECT_DAMAGED},
        {"<< /S /T /V 1 >>", ERR_PDF_SYNTAX},
        {"<< /S (S) /V 1 >>", ERR_PDF_SYNTAX},
        {"<< /S /S >>", ERR_PDF_SYNTAX},
        {"<< /Type /MediaOffset /S /S /V 1 >>", ERR_PDF_SYNTAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Timespan(*document, Parse(row.first)); })),
                  CodeText(row.second));
    }
    // Create turns down a missing or wrong /S as well as a wrong /Type.
    for (const std::string& text : {std::string("<< /V 1 >>"), std::string("<< /S /T /V 1 >>"),
                                    std::string("<< /Type /Foo /S /S /V 1 >>")}) {
        SCOPED_TRACE(text);
        // A direct dictionary is examined even with check false. Behind a reference, the same
        // faulty text is turned down only with check true; with false the handle is not empty, so
        // a handle that is not empty does not prove its target to be a time span.
        EXPECT_TRUE(Dictionary_Timespan::Create(*document, Parse(text), false).IsEmpty());
        EXPECT_TRUE(Dictionary_Timespan::Create(*document, Put(text), true).IsEmpty());
        EXPECT_FALSE(Dictionary_Timespan::Create(*document, Put(text), false).IsEmpty());
    }
    // The counterpart to the refusals above: a Create that turned down every checked reference
    // would pass the loop but fail here.
    EXPECT_FALSE(Dictionary_Timespan::Create(*document, Put("<< /S /S /V 1 >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
