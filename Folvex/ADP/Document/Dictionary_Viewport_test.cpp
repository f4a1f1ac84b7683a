// Viewports: a region with a name and a measure, /Type kept as read.
#include "Folvex/ADP/Document/Dictionary_Viewport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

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

class Dictionary_ViewportTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_ViewportTest, EntriesAreWrittenBackAsRead)
{
    const std::string measure = Ref(Put("<< /Type /Measure /Subtype /GEO >>"));
    const std::vector<std::string> rows = {
        "<< /Type /Viewport /BBox [0 0 100 50] /Name (plan \\351) /Measure << /Type /Measure /Subtype /GEO /Bounds [0 0 1 1] >> >>",
        "<< /Type /Region /BBox [10 10 20 20] /Measure " + measure + " >>",
        "<< /BBox /Whole /Name 5 >>",
        "<< >>",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Written(Dictionary_Viewport(*document, Parse(text)).SaveSerialize(), text));
    }
    const Dictionary_Viewport read(*document, Parse(rows[0]));
    EXPECT_EQ(read.Name->value, "plan \xe9");
    EXPECT_EQ(read.Type->value, "Viewport");
    EXPECT_EQ(read.BBox->urx.GetAsDouble(), 100);
    EXPECT_TRUE(Dictionary_Viewport(*document, Parse(rows[2])).BBox.IsEmpty());
    EXPECT_TRUE(Written(Dictionary_Viewport().SaveSerialize(), "<< >>"));
    // A measure of another type inline is no measure: kept as read. By
    // reference it is bound unread and fails when it is loaded.
    const std::string foreign = "<< /Measure << /Type /Viewport >> >>";
    const Dictionary_Viewport foreignRead(*document, Parse(foreign));
    EXPECT_TRUE(foreignRead.Measure.IsEmpty());
    EXPECT_TRUE(Written(foreignRead.SaveSerialize(), foreign));
    const Dictionary_Viewport lazy(*document,
                                   Parse("<< /Measure " + Ref(Put("<< /Type /Viewport >>")) + " >>"));
    EXPECT_EQ(Code(ExpectErrors([&] { lazy.Measure->SaveSerialize(); })), CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
