// The private copy of a resource dictionary: its own name maps and
// procedure sets over the very objects the source names.
#include "Folvex/DAL/Core/CloneResources.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Core/ResourceNames.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using ADP::Testing::Code;
using ADP::Testing::CodeText;

class CloneResourcesTest : public ADP::Testing::StructureTest
{
};

TEST_F(CloneResourcesTest, TheCopyHasItsOwnNamesOverTheSameObjects)
{
    const COS::ObjectPtr font = Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const COS::ObjectPtr gs = Put("<< /Type /ExtGState /LW 2 >>");
    const ADP::Dictionary_ResourcePtr source = ADP::Dictionary_Resource::Create(
        *document,
        Put("<< /Font << /F1 " + Ref(font) + " >> /ExtGState << /GS1 " + Ref(gs) +
            " >> /ProcSet [/PDF /Text] /Unmodelled 5 >>"),
        false);
    const ADP::Dictionary_ResourcePtr clone = CloneResources(source);

    EXPECT_FALSE(clone.IsIndirect());
    EXPECT_TRUE(MapFontNameToFont(clone, "F1").IsSameObject(MapFontNameToFont(source, "F1")));
    EXPECT_TRUE(MapGSNameToGS(clone, "GS1").IsSameObject(MapGSNameToGS(source, "GS1")));
    // The source's procedure sets, not the full set a new dictionary has.
    EXPECT_EQ(clone->procSet, source->procSet);
    EXPECT_EQ(clone->procSet.size(), 2u);
    // Only the categories are copied.
    EXPECT_FALSE(source->keptEntries.Empty());
    EXPECT_TRUE(clone->keptEntries.Empty());

    // A name added to the copy stays out of the source ...
    clone->font.values["F2"] = MapFontNameToFont(source, "F1");
    EXPECT_EQ(source->font.values.count("F2"), 0u);
    // ... while a change of a named object reaches both.
    MapFontNameToFont(clone, "F1")->BaseFont = "Courier";
    EXPECT_EQ(MapFontNameToFont(source, "F1")->BaseFont, "Courier");

    EXPECT_EQ(Code(Bastra::ExpectErrors([] { CloneResources(ADP::Dictionary_ResourcePtr()); })),
              CodeText(ERR_MM_GENERAL_FAILURE));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
