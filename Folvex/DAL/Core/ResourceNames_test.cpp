// Resource names to graphics states and fonts and back, on a resource
// dictionary read from the document and on entries set in memory.
#include "Folvex/DAL/Core/ResourceNames.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using ADP::Testing::Code;
using ADP::Testing::CodeText;

// Puts one resource dictionary in the document for each test: three graphics state names over two
// objects, and two font names over one font. The doubled names show which name wins, and the equal
// copy shows that content does not count. GS and Font make new handles from stored references, so
// a match rests on the object and not on reusing one handle.
class ResourceNamesTest : public ADP::Testing::StructureTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines after it store into its document.
        StructureTest::SetUp();
        gs = Put("<< /Type /ExtGState /LW 2 >>");
        // The same content as gs but a separate object, so only identity tells the two apart.
        gsCopy = Put("<< /Type /ExtGState /LW 2 >>");
        font = Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        const std::string g = Ref(gs);
        const std::string f = Ref(font);
        // GS2 and GS10 share one object; GS10 sorts first byte-wise.
        resources = ADP::Dictionary_Resource::Create(
            *document,
            Put("<< /ExtGState << /GS2 " + g + " /GS10 " + g + " /gs9 " + Ref(gsCopy) + " >> /Font << /F1 " + f +
                " /Helv " + f + " >> >>"),
            false);
    }
    ADP::Dictionary_GraphicsStateParameterPtr GS(const COS::ObjectPtr& reference)
    {
        return ADP::Dictionary_GraphicsStateParameter::Create(*document, reference, false);
    }
    ADP::Dictionary_FontPtr Font(const COS::ObjectPtr& reference)
    {
        return ADP::Dictionary_Font::Create(*document, reference, false);
    }

    COS::ObjectPtr gs, gsCopy, font;
    ADP::Dictionary_ResourcePtr resources;
};

// Goes from name to object and back over the dictionary as read, and ends by checking that the
// lookups left three graphics state entries and two font entries.
TEST_F(ResourceNamesTest, NamesAndObjectsMapBothWaysByIdentity)
{
    EXPECT_TRUE(MapGSNameToGS(resources, "GS2").IsSameObject(GS(gs)));
    EXPECT_TRUE(MapGSNameToGS(resources, "GS10").IsSameObject(GS(gs)));
    EXPECT_TRUE(MapGSNameToGS(resources, "gs9").IsSameObject(GS(gsCopy)));
    // The character 1 is less than 2, so GS10 comes before GS2 in the map and is found first;
    // below, F1 comes before Helv in the same way.
    EXPECT_EQ(MapGSToGSName(resources, GS(gs)), "GS10");
    EXPECT_EQ(MapGSToGSName(resources, GS(gsCopy)), "gs9");
    EXPECT_TRUE(MapFontNameToFont(resources, "Helv").IsSameObject(Font(font)));
    EXPECT_EQ(MapFontToFontName(resources, Font(font)), "F1");
    // Nothing was added on the way.
    EXPECT_EQ(resources->extGState.values.size(), 3u);
    EXPECT_EQ(resources->font.values.size(), 2u);
}

// Each failing lookup is a row with the code it must give; the entries some rows need are first
// set in memory.
TEST_F(ResourceNamesTest, WhatTheResourcesDoNotHoldFails)
{
    // An entry with an empty handle, and one under the empty name.
    const ADP::Dictionary_GraphicsStateParameterPtr unnamed = GS(Put("<< /Type /ExtGState /LW 3 >>"));
    // After these three lines the graphics state names in map order are the empty one, GS10, GS2,
    // Hole, gs9, and the font names are F1, FHole, Helv.
    resources->extGState.values["Hole"] = ADP::Dictionary_GraphicsStateParameterPtr();
    resources->extGState.values[""] = unnamed;
    resources->font.values["FHole"] = ADP::Dictionary_FontPtr();

    struct Case
    {
        const char* name;
        std::function<void()> call;
        ErrorCode code;
    };
    const ADP::Dictionary_ResourcePtr none;
    // The calls capture by reference and run in the loop below, while the locals they use still
    // live.
    const std::vector<Case> cases = {
        {"a name spelled in another case", [&] { MapGSNameToGS(resources, "gs2"); }, ERR_PDF_STREAM_CORRUPTED},
        {"a font name not there", [&] { MapFontNameToFont(resources, "F2"); }, ERR_PDF_STREAM_CORRUPTED},
        {"an entry with an empty handle", [&] { MapGSNameToGS(resources, "Hole"); }, ERR_PDF_SYNTAX},
        {"a font entry with an empty handle", [&] { MapFontNameToFont(resources, "FHole"); }, ERR_PDF_SYNTAX},
        {"an equal copy held by no name",
         [&] { MapGSToGSName(resources, GS(Put("<< /Type /ExtGState /LW 2 >>"))); }, ERR_PDF_STREAM_CORRUPTED},
        {"a font held by no name",
         [&] { MapFontToFontName(resources, Font(Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"))); },
         ERR_PDF_STREAM_CORRUPTED},
        {"an object under the empty name", [&] { MapGSToGSName(resources, unnamed); }, ERR_PDF_SYNTAX},
        {"no resources to name", [&] { MapGSNameToGS(none, "GS2"); }, ERR_WRONG_PARAM},
        {"no resources to look in", [&] { MapGSToGSName(none, GS(gs)); }, ERR_WRONG_PARAM},
        {"no font resources to name", [&] { MapFontNameToFont(none, "F1"); }, ERR_WRONG_PARAM},
        {"no font resources to look in", [&] { MapFontToFontName(none, Font(font)); }, ERR_WRONG_PARAM},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as all rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Code(Bastra::ExpectErrors(c.call)), CodeText(c.code));
    }
    // An empty handle matches only an entry whose handle is empty.
    EXPECT_EQ(MapGSToGSName(resources, ADP::Dictionary_GraphicsStateParameterPtr()), "Hole");
    // F1 is passed over because its handle is not empty, and FHole is the next name in order.
    EXPECT_EQ(MapFontToFontName(resources, ADP::Dictionary_FontPtr()), "FHole");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
