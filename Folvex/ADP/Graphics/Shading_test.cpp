// Shadings of the seven types: what each type requires, what is written
// back, the two forms of Function, and the counts a renderer relies on.
#include "Folvex/ADP/Graphics/Shading.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/GraphicsTesting.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::SameObject;
using Testing::StreamOf;

// The enum keyword is needed because Shading also has a data member called ShadingType, which
// hides the enumeration's plain name.
typedef enum Shading::ShadingType Type;

// The entries stand without their enclosing brackets, so that a test can append more keys or wrap
// the same text in a stream. AntiAlias is left out on purpose of the rows: one that must come back
// exactly as read has to add it.
const char* const c_Axial = "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
                            "/Function << /FunctionType 2 /Domain [0 1] /C1 [0 0 1] /N 1 >>";
// ShadingType is missing here and is put in front by each user. Decode holds ten numbers: four for
// the x and y ranges, then one pair for each of the three DeviceRGB components, 4 + 2 * 3 = 10.
const char* const c_Mesh = "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                           "/Decode [0 1 0 1 0 1 0 1 0 1]";

// Adds nothing to the base fixture, whose document the tests share with their helpers; it only
// gives these tests a suite name of their own.
class ShadingTest : public Testing::GraphicsTest
{
};

// Each row is a shading with one fault, its other required entries being present, so the error can
// come only from the rule that row is about. A row that gains a second fault would still pass
// while no longer proving its rule.
TEST_F(ShadingTest, FaultsOfRequiredEntriesAreRefused)
{
    // A function with just enough entries to be accepted, so that rows about other entries do not
    // fail on it.
    const std::string fn = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
    // The two bad BitsPerCoordinate rows differ in where they fail: 3 fits a byte and is refused
    // as not being an allowed count, giving ERR_PDF_SYNTAX, while 300 does not fit the 8-bit
    // member and already fails in the strict reader with ERR_OUT_OF_RANGE. BitsPerComponent 24
    // shows that the two counts have different sets, since 24 is accepted for coordinates in the
    // test below.
    Testing::ExpectRefusals<Shading>(*document, {
        {Parse("[/ShadingType 2]"), ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 0 /ColorSpace /DeviceGray /Function " + fn + " >>"), ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 8 /ColorSpace /DeviceGray /Function " + fn + " >>"), ERR_PDF_SYNTAX},
        {Parse("<< /ColorSpace /DeviceGray /Function " + fn + " >>"), ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 1 /Function " + fn + " >>"), ERR_PDF_SYNTAX},
        {StreamOf(std::string("<< ") + c_Axial + " >>", ""), ERR_PDF_SYNTAX},
        {Parse(std::string("<< /ShadingType 4 ") + c_Mesh + " >>"), ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0 0 1] /Function " + fn + " >>"),
         ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function " + fn + " >>"),
         ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Function " + fn + " >>"), ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] >>"), ERR_PDF_SYNTAX},
        {Parse("<< /ShadingType 1 /ColorSpace /DeviceGray >>"), ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 3 /BitsPerComponent 8 "
                  "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>", ""),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 300 /BitsPerComponent 8 "
                  "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>", ""),
         ERR_OUT_OF_RANGE},
        {StreamOf("<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 24 "
                  "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>", ""),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 7 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/BitsPerFlag 1 /Decode [0 1 0 1 0 1] >>", ""),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/Decode [0 1 0 1 0 1] >>", ""),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/BitsPerFlag 8 /Decode [0 1 0 1 0] >>", ""),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/BitsPerFlag 8 >>", ""),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/VerticesPerRow 1 /Decode [0 1 0 1 0 1] >>", ""),
         ERR_PDF_SYNTAX},
        {StreamOf("<< /ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/Decode [0 1 0 1 0 1] >>", ""),
         ERR_PDF_SYNTAX},
    });
}

// Reading followed by writing must lose nothing, whether an entry went into a member, was
// unusable, or belongs to another shading type.
TEST_F(ShadingTest, WhatIsReadIsWrittenBackWithItsDefaultsSettled)
{
    // Copied into strings because the rows join them to literals with +, which two character
    // pointers do not allow.
    const std::string axial = c_Axial;
    const std::string mesh = c_Mesh;
    // Every row but the first spells out AntiAlias, so the writer has nothing to add to it. The
    // type 5 row carries BitsPerFlag, a key that only the other meshes use, and must get it back
    // from the kept entries.
    Testing::ExpectWrittenBack<Shading>(*document, {
        // AntiAlias is always written; defaults the file spells out are
        // written back as read.
        {Parse("<< " + axial + " >>"), "<< " + axial + " /AntiAlias false >>"},
        {Parse("<< " + axial + " /AntiAlias true /Domain [0 1] /Extend [false false] >>"), ""},
        {Parse("<< " + axial + " /AntiAlias false /Domain [0 2] /Extend [true false] /Background [1 1 1] "
                               "/BBox [0 0 10 10] >>"),
         ""},
        {Parse("<< /ShadingType 1 /ColorSpace /DeviceGray /AntiAlias false /Domain [0 1 0 1] "
               "/Function << /FunctionType 2 /Domain [0 1 0 1] /N 1 >> /Matrix [1 0 0 1 0 0] >>"),
         ""},
        // Values of the wrong count or kind, and keys of another type, come
        // back as they were.
        {Parse("<< /ShadingType 1 /ColorSpace /DeviceGray /AntiAlias false /Domain [0 1 0] /Matrix [1 0 0 1 0] "
               "/Function << /FunctionType 2 /Domain [0 1 0 1] /N 1 >> /Coords [1 2 3 4] /Background 1 >>"),
         ""},
        // A Background cut short by an element that is no number.
        {Parse("<< " + axial + " /AntiAlias false /Background [1 /x 0] >>"), ""},
        // An AntiAlias that is no boolean reads as false and is written back as read.
        {Parse("<< " + axial + " /AntiAlias /Yes /Extend [true] /BBox [0 0 1] >>"), ""},
        // A ColorSpace or Function no member takes is kept, not lost.
        {Parse("<< /ShadingType 2 /ColorSpace 5 /Coords [0 0 1 0] /Function /Identity /AntiAlias false >>"), ""},
        {StreamOf("<< /ShadingType 4 " + mesh + " /AntiAlias false /Vendor (kept) >>", "meshdata"), ""},
        // An empty Decode parses, so it is written back.
        {StreamOf("<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 12 "
                  "/BitsPerFlag 2 /Decode [] /AntiAlias false >>", "x"),
         ""},
        {StreamOf("<< /ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 24 /BitsPerComponent 16 "
                  "/VerticesPerRow 2 /BitsPerFlag 8 /Decode [0 1 0 1 0 1] /AntiAlias false "
                  "/Function << /FunctionType 2 /Domain [0 1] /N 1 >> >>", "x"),
         ""},
    });
}

// Domain and Extend read the values before a bad element, as other
// readers draw such files; read so, they are written back as the file
// has them until a caller changes the member.
TEST_F(ShadingTest, DomainAndExtendKeepWhatPrecedesABadElement)
{
    // A string again, so that the rows can be put together with +.
    const std::string axial = c_Axial;
    const std::string fn = "/Function << /FunctionType 2 /Domain [0 1] /N 1 >>";
    // One dictionary with the values its members must show after reading; the text itself is also
    // what must be written.
    struct Row
    {
        std::string text;
        // Empty means that the default applies, not that the file had an empty array.
        std::vector<double> domain;
        bool extend0, extend1;
    };
    // Domain needs exactly two numbers before the bad element for an axial or radial shading and
    // four for type 1: [0 0.5 /x] gives 0 and 0.5, but [0 0.5 0.7 /x] has three and gives the
    // default, as does [2 (x)] with one. Extend differs: [true 1] keeps its first flag and leaves
    // the second false, [1 true] stops at once, and three elements give the default even though
    // the first two are booleans.
    const std::vector<Row> rows = {
        {"<< " + axial + " /AntiAlias false /Domain [0 0.5 /x] >>", {0, 0.5}, false, false},
        {"<< " + axial + " /AntiAlias false /Domain [0 0.5 0.7 /x] >>", {}, false, false},
        {"<< " + axial + " /AntiAlias false /Extend [true 1] >>", {}, true, false},
        {"<< " + axial + " /AntiAlias false /Extend [true true /x] >>", {}, false, false},
        {"<< " + axial + " /AntiAlias false /Extend [1 true] >>", {}, false, false},
        {"<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 1 1 1] /AntiAlias false " + fn +
             " /Domain [2 (x)] /Extend [true (x)] >>",
         {}, true, false},
        {"<< /ShadingType 1 /ColorSpace /DeviceGray /AntiAlias false " + fn + " /Domain [0 2 0 3 (x)] >>",
         {0, 2, 0, 3}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Shading shading(*document, Parse(row.text));
        EXPECT_EQ(shading.Domain, row.domain);
        EXPECT_EQ(shading.Extend[0], row.extend0);
        EXPECT_EQ(shading.Extend[1], row.extend1);
        // Compared with the text read, not with the members: a Domain that fell back to its
        // default still has to be written with its bad element.
        EXPECT_TRUE(SameObject(shading.SaveSerialize(), row.text));
    }

    // A caller's change replaces the value read, the default included.
    Shading shading(*document, Parse("<< " + axial + " /AntiAlias false /Domain [0 0.5 /x] /Extend [true 1] >>"));
    // Assigning ends the hold of the entry read, so the /x after the two numbers is gone from the
    // output.
    shading.Domain = {0, 0.25};
    // Changing one element through the index counts as a change of the whole member. The first
    // flag is still true from reading, which is why [true true] is expected.
    shading.Extend[1] = true;
    EXPECT_TRUE(SameObject(shading.SaveSerialize(),
                           "<< " + axial + " /AntiAlias false /Domain [0 0.25] /Extend [true true] >>"));
    // The defaults are left out, as they are for a new shading.
    shading.Domain.clear();
    shading.Extend[0] = shading.Extend[1] = false;
    // An empty Domain is written as no entry at all, not as an empty array, and the array read
    // from the file must not reappear in its place.
    EXPECT_TRUE(SameObject(shading.SaveSerialize(), "<< " + axial + " /AntiAlias false >>"));
}

// Function may be one function or an array of them, given directly or by reference, and each form
// has its own member. At most one of the two may be filled.
TEST_F(ShadingTest, FunctionFillsTheMemberItsValueFits)
{
    const std::string single = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
    // Stored first because the array below refers to it.
    const std::string referencedSingle = Ref(Put(single));
    // Mixes a reference and a direct function, so the array has to take both kinds of element.
    const std::string referencedArray = Ref(Put("[" + referencedSingle + " " + single + "]"));
    struct Row
    {
        std::string function;
        bool single;
        bool array;
    };
    // The last row refers to a string, which fits neither member: both stay empty, and the entry
    // survives only because it is kept as read.
    const std::vector<Row> rows = {
        {single, true, false},
        {"[" + single + " " + single + "]", false, true},
        {referencedSingle, true, false},
        {referencedArray, false, true},
        {Ref(Put("(no function)")), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        const std::string text = "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 1 1 1] /AntiAlias false "
                                 "/Function " + row.function + " >>";
        const Shading shading(*document, Parse(text));
        EXPECT_EQ(!shading.Function_Function.IsEmpty(), row.single);
        EXPECT_EQ(!shading.Function_Array.IsEmpty(), row.array);
        // A filled handle to a reference may not have been loaded yet, so it is used here to prove
        // that its target really parses as a function.
        if (row.single)
            EXPECT_NO_THROW(shading.Function_Function.operator->());
        if (row.array)
            EXPECT_EQ(shading.Function_Array->size(), 2u);
        // Holds for every row, including the one where no member has the value.
        EXPECT_TRUE(SameObject(shading.SaveSerialize(), text));
    }
}

// Reading accepts counts that do not fit the colour space, and LengthsMatchColorSpace finds them
// later. So every row must construct without an error, also those that expect false.
TEST_F(ShadingTest, CountsAreCheckedAgainstTheColourSpaceOnRequest)
{
    // The component count is 4 here, taken from N, which the row with an ICC-based space relies
    // on.
    const std::string profile = PutStream("<< /N 4 >>", "");
    struct Row
    {
        COS::ObjectPtr read;
        bool match;
    };
    // With DeviceRGB a mesh needs 4 + 2 * 3 = 10 Decode values, so six do not match; with a
    // Function the colour is a single parameter, 4 + 2 = 6, and the same six do. In the ICC-based
    // row the four Background values fit N 4 but the two functions do not, so one mismatch is
    // enough for false. The unknown space has no component count to compare with and gives false
    // as well.
    const std::vector<Row> rows = {
        {StreamOf(std::string("<< /ShadingType 4 ") + c_Mesh + " >>", ""), true},
        {StreamOf("<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>", ""),
         false},
        {StreamOf("<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >>",
                  ""),
         true},
        {Parse(std::string("<< ") + c_Axial + " /Background [1 0] >>"), false},
        {Parse(std::string("<< ") + c_Axial + " /Background [1 0 0] >>"), true},
        {Parse("<< /ShadingType 2 /ColorSpace [/ICCBased " + profile + "] /Coords [0 0 1 0] /Background [0 0 0 1] "
               "/Function [<< /FunctionType 2 /Domain [0 1] /N 1 >> << /FunctionType 2 /Domain [0 1] /N 1 >>] >>"),
         false},
        {Parse("<< /ShadingType 2 /ColorSpace /Unknown /Coords [0 0 1 0] /Function /Identity >>"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Testing::Text(row.read));
        EXPECT_EQ(Shading(*document, row.read).LengthsMatchColorSpace(), row.match);
    }
}

// Covers what Create takes and turns down, then a shading built in memory without any document.
TEST_F(ShadingTest, CreateTakesDictionariesAndStreams)
{
    EXPECT_TRUE(Shading::Create(*document, Parse("/Shading"), false).IsEmpty());
    // The reference names an array. It is the check that makes the handle empty here; without it a
    // reference gets a lazy handle whatever it names.
    EXPECT_TRUE(Shading::Create(*document, Put("[1]"), true).IsEmpty());
    const ShadingPtr mesh = Shading::Create(*document, Put(StreamOf(std::string("<< /ShadingType 4 ") + c_Mesh + " >>",
                                                                      "abc")),
                                            true);
    // An assertion rather than an expectation, because the lines after it use the handle.
    ASSERT_FALSE(mesh.IsEmpty());
    EXPECT_EQ(mesh->ShadingType, Type::FreeFormGouraud);
    EXPECT_EQ(mesh->Data, "abc");
    EXPECT_EQ(mesh->BitsPerFlag, 8);

    // A new shading starts with defaults only, so the entries that type 3 requires (ColorSpace,
    // six Coords and a Function) are set by hand before it is written.
    Shading built(Type::Radial);
    built.ColorSpace.Reset(new ColorSpace(ColorSpace::Type::DeviceGray));
    built.Coords = {0, 0, 0, 1, 1, 1};
    built.Function_Function.Reset(new Function(Function::FunctionType::Exponential));
    // Only Domain is set; the N 1 in the expected text is the new function's own default.
    built.Function_Function->Domain = {0, 1};
    // AntiAlias appears although it was never set, since it is always written, while Domain and
    // Extend are left out at their defaults.
    EXPECT_TRUE(SameObject(built.SaveSerialize(),
                           "<< /ShadingType 3 /ColorSpace /DeviceGray /AntiAlias false /Coords [0 0 0 1 1 1] "
                           "/Function << /FunctionType 2 /Domain [0 1] /N 1 >> >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
