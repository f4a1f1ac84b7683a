// Colour spaces of every family: telling the family, reading and repairing
// the operands, writing them back, families we do not know, and the walks
// over bases and alternates that loop or nest without end.
#include "Folvex/ADP/Graphics/ColorSpace.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Graphics/Dictionary_CS_DeviceN_Attributes.h"
#include "Folvex/ADP/Graphics/GraphicsTesting.h"
#include "Folvex/ADP/Graphics/LinkWalk.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::CaughtErrors;
using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::SameObject;
using Testing::StreamOf;

// Shorthand for the enum type. In the assertions below, space.Family is the member that holds a
// value of it.
typedef ColorSpace::Type Family;

// Adds one shortcut to the shared graphics fixture, whose document owns the objects that Put,
// PutStream and Reserve create.
class ColorSpaceTest : public Testing::GraphicsTest
{
protected:
    // Constructs the space at once, so a malformed operand throws from this call. A handle from
    // ColorSpace::Create with false as its last argument would put the failure off until first
    // use.
    ColorSpace Read(const std::string& text) { return ColorSpace(*document, Parse(text)); }
};

// Each row is read, written and read again. Short names and superfluous operands must be
// normalised on the first write, and that written form must then stay the same.
TEST_F(ColorSpaceTest, NamesAndArraysGiveTheirFamilies)
{
    struct Row
    {
        std::string read;
        Family family;
        std::string written; // empty: as read
    };
    // Device families shrink to a bare name whatever stood around them: [/DeviceRGB /Extra]
    // becomes /DeviceRGB. Pattern goes the other way, and a bare /Pattern is written as an array.
    // In the CalRGB row only the key order changes, since modelled entries are written in the
    // class's own order.
    const std::vector<Row> rows = {
        {"/G", Family::DeviceGray, "/DeviceGray"},
        {"/RGB", Family::DeviceRGB, "/DeviceRGB"},
        {"/CMYK", Family::DeviceCMYK, "/DeviceCMYK"},
        {"/CalCMYK", Family::DeviceCMYK, "/DeviceCMYK"},
        {"/DeviceGray", Family::DeviceGray, ""},
        {"[/CalCMYK << /WhitePoint [1 1 1] >>]", Family::DeviceCMYK, "/DeviceCMYK"},
        {"[/DeviceRGB /Extra]", Family::DeviceRGB, "/DeviceRGB"},
        {"[/G]", Family::DeviceGray, "/DeviceGray"},
        {"/Pattern", Family::Pattern, "[/Pattern]"},
        {"[/Pattern /DeviceRGB]", Family::Pattern, ""},
        {"[/I /RGB 1 <00ff00ff00ff>]", Family::Indexed, "[/Indexed /DeviceRGB 1 <00ff00ff00ff>]"},
        {"[/Indexed /DeviceCMYK 255 (any length)]", Family::Indexed, ""},
        {"[/Indexed [/Indexed /DeviceGray 0 <00>] 0 <00>]", Family::Indexed, ""},
        // Defaults the file spells out are written back as read.
        {"[/CalGray << /WhitePoint [0.9505 1 1.089] /BlackPoint [0 0 0] /Gamma 1 >>]", Family::CalGray, ""},
        {"[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 /Vendor 1 >>]", Family::CalGray, ""},
        {"[/CalRGB << /WhitePoint [1 1 1] /Matrix [1 0 0 0 1 0 0 0 1] /Gamma [1.8 1.8 1.8] >>]", Family::CalRGB,
         "[/CalRGB << /WhitePoint [1 1 1] /Gamma [1.8 1.8 1.8] /Matrix [1 0 0 0 1 0 0 0 1] >>]"},
        {"[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>]", Family::Lab, ""},
        {"[/Lab << /WhitePoint [0.9505 1 1.089] /Range [0 0 0 0] >>]", Family::Lab, ""},
        // A black point of two numbers is no black point, and comes back.
        {"[/CalGray << /WhitePoint [1 1 1] /BlackPoint [0.1 0.2] >>]", Family::CalGray, ""},
        {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C1 [0 0 1 0] /N 1 >>]",
         Family::Separation, ""},
        // A tint transform that is no function is kept where it stood.
        {"[/Separation /All /DeviceGray /Identity]", Family::Separation, ""},
        // A direct function dictionary is valid in DeviceN too.
        {"[/DeviceN [/Cyan /Spot] /DeviceCMYK << /FunctionType 2 /Domain [0 1 0 1] /C1 [1 0 0 0] /N 1 >>]",
         Family::DeviceN, ""},
        {"[/DeviceN [/Spot] /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >> 12]", Family::DeviceN, ""},
        {"[/DeviceN [/Spot] /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >> << /Subtype /NChannel >>]",
         Family::DeviceN, ""},
        {"[/Indexed /DeviceGray 1 <00ff> /After (kept)]", Family::Indexed, ""},
        // Families we do not know, kept as read.
        {"/CS0", Family::Other, ""},
        {"[/Vendor 1 << /A [2] >>]", Family::Other, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const ColorSpace space = Read(row.read);
        EXPECT_EQ(space.Family, row.family);
        const COS::ObjectPtr written = space.SaveSerialize();
        // An empty written column means that the input is already in the form the writer produces.
        EXPECT_TRUE(SameObject(written, row.written.empty() ? row.read : row.written));
        // The second pass starts from the output, not from the row. For /G it reads /DeviceGray,
        // which must give DeviceGray and be written as /DeviceGray once more.
        const ColorSpace again(*document, written);
        EXPECT_EQ(again.Family, row.family);
        EXPECT_TRUE(SameObject(again.SaveSerialize(), written));
    }
}

// Every row must fail with the syntax error while it is being constructed, before a half-read
// space can reach a caller.
TEST_F(ColorSpaceTest, MalformedOperandsAreRefused)
{
    // A valid tint transform, so that the rows using it can only fail for the operand they spoil.
    const std::string tint = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
    // The limits of the Indexed maximum are pinned from both sides: 255 is accepted in the test
    // above, while 256 and -1 are refused here. The same holds for tint transforms: /Identity is
    // kept in a Separation space but refused in a DeviceN one. Families that need operands are
    // refused as bare names.
    const std::vector<std::string> rows = {
        "3",
        "(DeviceRGB)",
        "[]",
        "[1 /DeviceRGB]",
        "/I",
        "/Indexed",
        "/CalGray",
        "/DeviceN",
        "[/CalGray]",
        "[/CalGray 5]",
        "[/CalGray << /Gamma 1 >>]",
        "[/CalRGB << /WhitePoint [1 1 1 1] >>]",
        "[/Lab << /WhitePoint [1 /One 1] >>]",
        "[/ICCBased]",
        "[/ICCBased << /N 3 >>]",
        "[/Indexed /DeviceRGB 1]",
        "[/Indexed 5 1 <00>]",
        "[/Indexed /DeviceRGB 256 <00>]",
        "[/Indexed /DeviceRGB -1 <00>]",
        "[/Indexed /DeviceRGB /One <00>]",
        "[/Indexed /DeviceRGB 1 /Lookup]",
        "[/Pattern /DeviceRGB /DeviceRGB]",
        "[/Separation /Spot /DeviceRGB]",
        "[/Separation (Spot) /DeviceRGB " + tint + "]",
        "[/Separation /Spot 5 " + tint + "]",
        "[/DeviceN [] /DeviceRGB " + tint + "]",
        "[/DeviceN /Spot /DeviceRGB " + tint + "]",
        "[/DeviceN [/Spot 1] /DeviceRGB " + tint + "]",
        "[/DeviceN [/Spot] 2 " + tint + "]",
        "[/DeviceN [/Spot] /DeviceGray /Identity]",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Code(ExpectErrors([&] { Read(row); })), CodeText(ERR_PDF_SYNTAX));
    }
}

// The dictionary operand may be an indirect object. It is resolved on reading, and the expected
// output holds its entries directly in the array.
TEST_F(ColorSpaceTest, CalibrationDictionariesMayBeGivenByReference)
{
    const std::string gray = Ref(Put("<< /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>"));
    const std::string lab = Ref(Put("<< /WhitePoint [0.9505 1 1.089] /Range [-50 50 -60 60] >>"));
    const std::string rgb = Ref(Put("<< /WhitePoint [0.9505 1 1.089] /Gamma [2 2 2] >>"));
    const ColorSpace calGray = Read("[/CalGray " + gray + "]");
    EXPECT_EQ(calGray.CalGrayParams.Gamma, 2.2);
    EXPECT_TRUE(SameObject(calGray.SaveSerialize(), "[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]"));
    const ColorSpace labSpace = Read("[/Lab " + lab + "]");
    // Index 3 is the upper bound of the second pair, so this shows that all four numbers came
    // through the reference.
    EXPECT_EQ(labSpace.LabParams.Range[3], 60);
    EXPECT_EQ(Read("[/CalRGB " + rgb + "]").CalRGBParams.Gamma[1], 2);
    // The reference leads to an array, which is refused just as a direct operand that is no
    // dictionary would be.
    EXPECT_EQ(Code(ExpectErrors([&] { Read("[/CalGray " + Ref(Put("[1 1 1]")) + "]"); })), CodeText(ERR_PDF_SYNTAX));
}

// A value out of range does not fail the read. It draws one warning, and the member receives a
// usable value.
TEST_F(ColorSpaceTest, OutOfRangeCalibrationIsRepairedWithAWarning)
{
    // The repaired value is written back as the file has it while the
    // member holds the repair; a value a caller writes in its place replaces
    // it.
    struct Row
    {
        std::string read;
        // The numbers expected in the warning, as text. The whole entry is reported, not just the
        // number at fault.
        std::vector<std::wstring> values;
        // Writes to a single element of the repaired member, so that the saved result also reveals
        // what the repair put into the others.
        std::function<void(ColorSpace&)> change;
        std::string changed;
    };
    // In the first row the file gives [0.9505 0.9 1.089] and the caller sets only the third number
    // to 2. The result [1 1 2] shows that the repair replaced the whole white point by [1 1 1].
    // The Lab row repairs by pairs: 50 -50 is reversed and becomes -100 100, while the sound pair
    // 0 100 survives, so setting its first number to -50 gives [-50 100 -100 100].
    const std::vector<Row> rows = {
        {"[/CalGray << /WhitePoint [0.9505 0.9 1.089] >>]", {L"0.9505", L"0.9", L"1.089"},
         [](ColorSpace& s) { s.CalGrayParams.WhitePoint[2] = 2; }, "[/CalGray << /WhitePoint [1 1 2] >>]"},
        {"[/CalGray << /WhitePoint [1 1 1] /BlackPoint [0 -1 0] >>]", {L"0", L"-1", L"0"},
         [](ColorSpace& s) { s.CalGrayParams.BlackPoint[1] = 0.5; },
         "[/CalGray << /WhitePoint [1 1 1] /BlackPoint [0 0.5 0] >>]"},
        {"[/CalGray << /WhitePoint [1 1 1] /Gamma -2 >>]", {L"-2"}, [](ColorSpace& s) { s.CalGrayParams.Gamma = 2; },
         "[/CalGray << /WhitePoint [1 1 1] /Gamma 2 >>]"},
        {"[/CalRGB << /WhitePoint [1 1 1] /Gamma [1 0 1] >>]", {L"1", L"0", L"1"},
         [](ColorSpace& s) { s.CalRGBParams.Gamma[1] = 3; }, "[/CalRGB << /WhitePoint [1 1 1] /Gamma [1 3 1] >>]"},
        {"[/Lab << /WhitePoint [1 1 1] /Range [0 100 50 -50] >>]", {L"0", L"100", L"50", L"-50"},
         [](ColorSpace& s) { s.LabParams.Range[0] = -50; },
         "[/Lab << /WhitePoint [1 1 1] /Range [-50 100 -100 100] >>]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        // Must be in place before Read, because the warning is raised during construction. A new
        // collector for each row keeps the count at one.
        COS::Testing::WarningCollector warnings;
        ColorSpace space = Read(row.read);
        ASSERT_EQ(warnings.received.size(), 1u);
        EXPECT_EQ(Code(warnings.received[0]), CodeText(ERR_PDF_SYNTAX));
        // The reported numbers are in the last record of the warning.
        const std::list<std::wstring>& data = warnings.received[0].back().data;
        EXPECT_EQ(std::vector<std::wstring>(data.begin(), data.end()), row.values);
        // Saved before the change on purpose: an untouched repair must give back the file's own
        // value, and only the assignment on the next line may replace it.
        EXPECT_TRUE(SameObject(space.SaveSerialize(), row.read));
        row.change(space);
        EXPECT_TRUE(SameObject(space.SaveSerialize(), row.changed));
    }
    // The counterpart: a white point whose middle number is 1 is in range and must stay silent.
    COS::Testing::WarningCollector none;
    Read("[/CalGray << /WhitePoint [0.9505 1 1.089] >>]");
    EXPECT_TRUE(none.received.empty());
}

// Reading does not compare the length of the lookup table with what the base space needs. That is
// left to LookupComplete, so short tables still load and can be saved.
TEST_F(ColorSpaceTest, IndexedLookupsAreKeptAsGivenAndMeasuredOnRequest)
{
    // Six bytes are exactly enough for a maximum index of 1 over DeviceRGB: two entries of three
    // bytes.
    const std::string stream = PutStream("<< >>", std::string(6, '\x7f'));
    const std::string string = Ref(Put("<0011223344>"));
    const ColorSpace byStream = Read("[/Indexed /DeviceRGB 1 " + stream + "]");
    ASSERT_FALSE(byStream.IndexedParams.Lookup_Stream.IsEmpty());
    // A stream lookup goes back as the same reference, unlike the string lookup below, whose bytes
    // are written directly into the array.
    EXPECT_TRUE(SameObject(byStream.SaveSerialize(), "[/Indexed /DeviceRGB 1 " + stream + "]"));
    EXPECT_TRUE(byStream.LookupComplete());
    const ColorSpace byString = Read("[/Indexed /DeviceGray 4 " + string + "]");
    // The length has to be given, since the data begin with a zero byte and a plain literal would
    // end there as an empty string.
    EXPECT_EQ(byString.IndexedParams.Lookup_String, std::string("\x00\x11\x22\x33\x44", 5));
    EXPECT_TRUE(SameObject(byString.SaveSerialize(), "[/Indexed /DeviceGray 4 <0011223344>]"));
    EXPECT_TRUE(byString.LookupComplete());
    EXPECT_EQ(Code(ExpectErrors([&] { Read("[/Indexed /DeviceGray 0 " + Ref(Put("[1]")) + "]"); })),
              CodeText(ERR_PDF_SYNTAX));

    struct Row
    {
        std::string read;
        bool complete;
    };
    const std::string profile = PutStream("<< /N 4 >>", "");
    // The needed length is (maximum + 1) times the components of the base. For DeviceRGB with
    // maximum 1 that is 2 * 3 = 6 bytes, so five are too few. The ICC profile has /N 4 and needs
    // 8. The DeviceN base has two colorants, so 256 * 2 = 512 bytes, written as 1024 hex digits. A
    // space that is not Indexed has no table to miss and counts as complete.
    const std::vector<Row> rows = {
        {"[/Indexed /DeviceRGB 1 <000000ffffff>]", true},
        {"[/Indexed /DeviceRGB 1 <000000ffff>]", false},
        {"[/Indexed /DeviceRGB 0 <>]", false},
        {"[/Indexed [/ICCBased " + profile + "] 1 <0000000011111111>]", true},
        {"[/Indexed [/ICCBased " + profile + "] 1 <00000000111111>]", false},
        {"[/Indexed [/DeviceN [/A /B] /DeviceGray " + Ref(Put("<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>")) +
             "] 255 <" + std::string(1024, '0') + ">]",
         true},
        {"[/Separation /Spot /DeviceGray /Identity]", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        EXPECT_EQ(Read(row.read).LookupComplete(), row.complete);
    }
}

// Counts come from the family itself or from its operands; for Pattern they come from the base,
// which is why this walk needs protection against loops.
TEST_F(ColorSpaceTest, ComponentCountsFollowBasesWithinBounds)
{
    struct Row
    {
        std::string read;
        std::size_t count;
    };
    const std::string profile = PutStream("<< /N 3 >>", "");
    // Indexed counts 1 even over DeviceCMYK, as a sample is a single index. DeviceN counts its
    // names, not the components of its alternate. Nested Pattern spaces pass the question down,
    // here to the 4 of DeviceCMYK, and a Pattern without a base gives 0, as does an unknown
    // family.
    const std::vector<Row> rows = {
        {"/DeviceGray", 1}, {"/DeviceRGB", 3}, {"/CMYK", 4},
        {"[/CalGray << /WhitePoint [1 1 1] >>]", 1}, {"[/Lab << /WhitePoint [1 1 1] >>]", 3},
        {"[/ICCBased " + profile + "]", 3}, {"[/Indexed /DeviceCMYK 0 <00000000>]", 1},
        {"/Pattern", 0}, {"[/Pattern [/Pattern /DeviceCMYK]]", 4},
        {"[/Separation /S /DeviceRGB /Identity]", 1}, {"[/DeviceN [/A /B /C] /DeviceRGB 3 0 R]", 3},
        {"/Unknown", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        EXPECT_EQ(ColorSpace::ComponentCount(ColorSpace::Create(*document, Parse(row.read), false)), row.count);
    }
    // An empty handle is a legal argument and counts as no components.
    EXPECT_EQ(ColorSpace::ComponentCount(ColorSpacePtr()), 0u);

    // Pattern bases that name each other.
    const COS::ObjectPtr a = Reserve();
    // Both objects need their numbers before either can be written, as each names the other.
    const COS::ObjectPtr b = Reserve();
    Write(a, "[/Pattern " + Ref(b) + "]");
    Write(b, "[/Pattern " + Ref(a) + "]");
    // Following the bases would never end, so the walk has to throw the structure error instead of
    // returning a count.
    EXPECT_EQ(Code(ExpectErrors([&] { ColorSpace::ComponentCount(ColorSpace::Create(*document, a, true)); })),
              CodeText(ERR_PDF_STRUCTURE));
}

// CheckLinks must refuse each kind of link that leads back to its start, and chains that are too
// deep, without refusing spaces that merely share objects.
TEST_F(ColorSpaceTest, LinksThatLoopOrNestWithoutEndAreRefused)
{
    const std::string tint = Ref(Put("<< /FunctionType 2 /Domain [0 1] /N 1 >>"));
    // Gives an empty text if nothing was thrown, so the same helper serves the sound space and the
    // broken ones.
    auto check = [&](const COS::ObjectPtr& root) {
        return Code(CaughtErrors([&] { ColorSpace::CheckLinks(ColorSpace::Create(*document, root, false)); }));
    };

    // A sound space with every kind of link, one alternate shared twice.
    const std::string alternate = Ref(Put("[/ICCBased " + PutStream("<< /N 4 /Alternate /DeviceCMYK >>", "") + "]"));
    const std::string attributes = Ref(Put(
        "<< /Subtype /NChannel /Colorants << /Spot [/Separation /Spot " + alternate + " " + tint + "] >> "
        "/Process << /ColorSpace " + alternate + " /Components [/Cyan /Magenta /Yellow /Black] >> "
        "/MixingHints << /DotGain << /Spot " + tint + " >> >> >>"));
    // The alternate is reached as the DeviceN alternate, through the Spot colorant and through the
    // process space. Meeting an object again on a separate branch is no loop, so this must pass.
    EXPECT_EQ(check(Put("[/Indexed [/DeviceN [/Spot /Cyan] " + alternate + " " + tint + " " + attributes +
                        "] 1 <00000000>]")),
              "");

    // Each entry pairs a description, shown when the row fails, with the object at which the check
    // starts.
    std::vector<std::pair<std::string, COS::ObjectPtr>> loops;
    // Reserving first gives the object a number that its own content can then refer to. The other
    // loops are built the same way.
    const COS::ObjectPtr indexed = Reserve();
    Write(indexed, "[/Indexed " + Ref(indexed) + " 0 <00>]");
    loops.push_back({"an Indexed base that is the space itself", indexed});
    const COS::ObjectPtr separation = Reserve();
    Write(separation, "[/Separation /S [/Indexed " + Ref(separation) + " 0 <00>] " + tint + "]");
    loops.push_back({"an alternate whose base is the space", separation});
    const COS::ObjectPtr icc = Reserve();
    // The loop runs through a stream here: the space names the profile, and the profile's
    // /Alternate names the space. The profile can be stored first because the space's number is
    // already reserved.
    const COS::ObjectPtr profile = Put(StreamOf("<< /N 3 /Alternate " + Ref(icc) + " >>", ""));
    Write(icc, "[/ICCBased " + Ref(profile) + "]");
    loops.push_back({"an ICC profile whose alternate is its own space", icc});
    const COS::ObjectPtr deviceN = Reserve();
    Write(deviceN, "[/DeviceN [/S] /DeviceGray " + tint + " << /Colorants << /S " + Ref(deviceN) + " >> >>]");
    loops.push_back({"a DeviceN colorant that is the space", deviceN});
    const COS::ObjectPtr loopingTint = Reserve();
    // This loop lies wholly among functions, so the check has to follow tint transforms into their
    // sub-functions and not just walk colour spaces.
    Write(loopingTint, "<< /FunctionType 3 /Domain [0 1] /Functions [" + Ref(loopingTint) +
                           "] /Bounds [] /Encode [0 1] >>");
    loops.push_back({"a tint transform that is its own sub-function",
                     Put("[/Separation /S /DeviceGray " + Ref(loopingTint) + "]")});
    COS::ObjectPtr deep = Put("/DeviceRGB");
    // The condition is <=, so MaxGraphicsLinkDepth + 1 Pattern spaces are wrapped around
    // /DeviceRGB. No object repeats, so only the depth limit can stop the walk. Each level is an
    // object of its own, which keeps the limit on direct nesting out of play.
    for (std::size_t i = 0; i <= MaxGraphicsLinkDepth; ++i)
        deep = Put("[/Pattern " + Ref(deep) + "]");
    loops.push_back({"a chain of bases deeper than any real file", deep});
    const COS::ObjectPtr wrongClass = Put("[/Pattern /DeviceRGB]");
    Memory::SwapablePtr<Stub> stub = Stub::Create(*document, wrongClass, false);
    // Loads the object as a Stub before the colour space asks for it. Its content is a perfectly
    // good Pattern space, so the failure can only come from the class it is already loaded as.
    stub.operator->();
    loops.push_back({"a base loaded as another class", Put("[/Pattern " + Ref(wrongClass) + "]")});
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.first);
        EXPECT_EQ(check(loop.second), CodeText(ERR_PDF_STRUCTURE));
    }

    // Direct nesting is bounded while parsing.
    std::string nested = "/DeviceGray";
    // All 100 levels are in one object, so the constructor meets them itself and Read fails
    // without any call to CheckLinks.
    for (std::size_t i = 0; i < 100; ++i)
        nested = "[/Indexed " + nested + " 0 <00>]";
    EXPECT_EQ(Code(ExpectErrors([&] { Read(nested); })), CodeText(ERR_PDF_STRUCTURE));
    // The base or alternate is read before the operands after it, so its
    // failure is the one reported.
    for (const std::string& later : {"[/Indexed " + nested + " 300 <00>]", "[/DeviceN [/A] " + nested + " 5]"}) {
        SCOPED_TRACE(later);
        EXPECT_EQ(Code(ExpectErrors([&] { Read(later); })), CodeText(ERR_PDF_STRUCTURE));
    }
}

// A resource dictionary must stay usable when some of its colour spaces are of unknown families.
TEST_F(ColorSpaceTest, UnknownFamiliesNeverFailTheirContainer)
{
    const std::string text = "<< /CS0 /Vendor /CS1 [/Vendor (x)] /CS2 [/ICCBased " + PutStream("<< /N 1 >>", "") +
                             "] /CS3 7 >>";
    const Dictionary<ColorSpacePtr> spaces(*document, Parse(text));
    // Three of the four entries become colour spaces. /CS3 holds a number, which is neither a name
    // nor an array, so it is left out of values but still comes back in the saved text.
    ASSERT_EQ(spaces.values.size(), 3u);
    EXPECT_EQ(spaces.values.at("CS0")->Family, Family::Other);
    EXPECT_EQ(spaces.values.at("CS1")->Family, Family::Other);
    EXPECT_EQ(spaces.values.at("CS2")->Family, Family::ICCBased);
    EXPECT_TRUE(SameObject(spaces.SaveSerialize(), text));
}

// Shows when a wrong kind is noticed, which depends on whether the object is direct and on the
// last argument.
TEST_F(ColorSpaceTest, CreateTakesNamesAndArraysOnly)
{
    // A direct object is at hand, so its kind is judged at once even with false.
    EXPECT_TRUE(ColorSpace::Create(*document, Parse("<< /WhitePoint [1 1 1] >>"), false).IsEmpty());
    EXPECT_TRUE(ColorSpace::Create(*document, Parse("7"), true).IsEmpty());
    const COS::ObjectPtr dictionary = Put("<< /N 3 >>");
    EXPECT_TRUE(ColorSpace::Create(*document, dictionary, true).IsEmpty());
    // With false an indirect object is not judged yet: the handle is not empty, and the syntax
    // error appears only when it is first dereferenced. With true, as above, the same object gives
    // an empty handle.
    const ColorSpacePtr lazy = ColorSpace::Create(*document, dictionary, false);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { lazy.operator->(); })), CodeText(ERR_PDF_SYNTAX));
    const ColorSpacePtr named = ColorSpace::Create(*document, Put("/DeviceCMYK"), true);
    ASSERT_FALSE(named.IsEmpty());
    EXPECT_EQ(named->Family, Family::DeviceCMYK);
}

// Spaces made in code, without a document, must hold usable defaults and write only what is
// needed.
TEST_F(ColorSpaceTest, NewSpacesStartFromTheirDefaults)
{
    const ColorSpace rgb(Family::CalRGB);
    EXPECT_EQ(rgb.CalRGBParams.WhitePoint[1], 1);
    EXPECT_EQ(rgb.CalRGBParams.Matrix[4], 1);
    EXPECT_EQ(rgb.CalRGBParams.Matrix[1], 0);
    // The identity matrix is held in the member but not written, because no caller or file set it.
    // The white point is written even at its default.
    EXPECT_TRUE(SameObject(rgb.SaveSerialize(), "[/CalRGB << /WhitePoint [1 1 1] >>]"));
    const ColorSpace lab(Family::Lab);
    EXPECT_EQ(lab.LabParams.Range[0], -100);
    // The base is still empty and leaves no element behind, so the maximum index follows the
    // family name directly.
    EXPECT_TRUE(SameObject(ColorSpace(Family::Indexed).SaveSerialize(), "[/Indexed 0 ()]"));
    EXPECT_EQ(Code(ExpectErrors([] { ColorSpace(Family::DeviceN).SaveSerialize(); })),
              CodeText(ERR_WRONG_PARAM));
    // An unknown family is written from what was read. A space built in code has read nothing, so
    // there is nothing to save.
    EXPECT_EQ(Code(ExpectErrors([] { ColorSpace(Family::Other).SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    EXPECT_EQ(Code(ExpectErrors([] { ColorSpace(static_cast<Family>(42)).SaveSerialize(); })),
              CodeText(ERR_INCONSISTENCY));

    ColorSpace separation(Family::Separation);
    separation.SeparationParams.ColorantName = "Gold";
    separation.SeparationParams.AlternateSpace.Reset(new ColorSpace(Family::DeviceCMYK));
    // Only the operands that were set appear; the empty tint transform adds no element.
    EXPECT_TRUE(SameObject(separation.SaveSerialize(), "[/Separation /Gold /DeviceCMYK]"));
}

// Covers every modelled entry of the attributes and of both sub-dictionaries, together with
// entries that the classes do not model.
TEST_F(ColorSpaceTest, DeviceNAttributesComeBackAsRead)
{
    const std::string tint = Ref(Put("<< /FunctionType 2 /Domain [0 1] /N 1 >>"));
    const std::string text =
        "<< /Subtype /NChannel /Colorants << /Spot [/Separation /Spot /DeviceCMYK " + tint + "] /Odd 5 >> "
        "/Process << /ColorSpace [/ICCBased " + PutStream("<< /N 4 >>", "") +
        "] /Components [/Cyan /Magenta /Yellow /Black] >> "
        "/MixingHints << /Solidities << /Spot 0.5 /Default 0 >> /PrintingOrder [/Cyan /Spot] "
        "/DotGain << /Spot " + tint + " /Cyan << /FunctionType 2 /Domain [0 1] /N 2 >> >> >> /Vendor (kept) >>";
    const Dictionary_CS_DeviceN_Attributes attributes(*document, Parse(text));
    ASSERT_FALSE(attributes.Colorants.IsEmpty());
    // /Odd 5 is no colour space, so only /Spot is counted, yet the comparison of the saved text
    // below still expects /Odd.
    EXPECT_EQ(attributes.Colorants->values.size(), 1u);
    ASSERT_FALSE(attributes.Process.IsEmpty());
    EXPECT_EQ(attributes.Process->ColorSpace->Family, Family::ICCBased);
    ASSERT_FALSE(attributes.MixingHints.IsEmpty());
    // One dot gain function is given by reference and the other directly, and both must load.
    EXPECT_EQ(attributes.MixingHints->DotGain->values.size(), 2u);
    EXPECT_TRUE(SameObject(attributes.SaveSerialize(), text));
    EXPECT_TRUE(SameObject(Dictionary_CS_DeviceN_Attributes().SaveSerialize(), "<< >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
