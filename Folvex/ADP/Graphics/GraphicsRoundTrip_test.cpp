// Files made by Ghostscript and by the test, with shadings of every type,
// functions of every kind, colour spaces of every family, ICC profiles,
// halftones and an output intent: every such object is read into its class,
// marked as changed and saved (through the swap store, which parses each
// again from what its class wrote). qpdf must accept the result and see the
// same objects, and pdftoppm must render it exactly as the original.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_CS_DeviceN_Attributes.h"
#include "Folvex/ADP/Graphics/Dictionary_PDF_X_OutputIntent.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/GraphicsTesting.h"
#include "Folvex/ADP/Graphics/Halftone.h"
#include "Folvex/ADP/Graphics/Shading.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;

// Two tests each build a PDF, one by running a PostScript program through Ghostscript and one by
// assembling numbered objects by hand, and rewrite it with qpdf before handing it to one shared
// routine. That routine works on a copy: it sorts the indirect objects by kind, loads and marks
// each through its typed class, saves, and then compares the copy with the untouched source. The
// object id ties the steps together, since the classification, both maps of qpdf JSON and the
// stream dumps are looked up by it, so a save has to keep ids. The JSON comparison tolerates only
// listed defaults, stream encoding entries and inlined calibration dictionaries; decoded stream
// data and rendered pages are compared byte for byte.
typedef std::map<COS::ObjID, Json> Objects;

// ---- The fixtures ----

// Shadings of the seven types (functions of kinds 0, 2 and 3 in them) on one
// page; Separation and DeviceN tints (kind 4), Indexed, Lab and ICC-based
// images and a Separation shading on another.
std::string GhostscriptProgram(const std::string& profile)
{
    // The tint procedures leave one value per component of the alternate space on the stack. For
    // Spot1 at 0.8 the result is 0.4 0 0.8 0 in CMYK; for the DeviceN space at 0.3 0.7 the roll
    // brings the first tint to the top, giving 0.7 0 0 0.3. The CIEBasedABC space spells out
    // L*a*b*, as PostScript has no Lab family: L 100 with a and b 0 decodes to 1 1 1 and then to
    // 0.9505 1 1.089, its white point. The profile is opened when the program runs, so Ghostscript
    // needs permission to read that path.
    return "%!PS\n"
           "<< /PageSize [400 400] >> setpagedevice\n"
           "gsave << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true false]\n"
           "  /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1.5 >> >>\n"
           "  10 10 translate 0 0 100 60 rectclip shfill grestore\n"
           "gsave << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40]\n"
           "  /Function << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1]\n"
           "    /Functions [ << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 1 0] /N 1 >>\n"
           "                 << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> ] >> >>\n"
           "  150 10 translate 0 0 100 100 rectclip shfill grestore\n"
           "gsave << /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 0 1] /Matrix [100 0 0 100 0 0]\n"
           "  /Function << /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8\n"
           "    /DataSource <00ff8040> >> >>\n"
           "  270 10 translate 0 0 100 100 rectclip shfill grestore\n"
           "gsave << /ShadingType 4 /ColorSpace /DeviceRGB\n"
           "  /DataSource [0 0 0 1 0 0  0 0 100 0 1 0  0 50 100 0 0 1] >>\n"
           "  10 150 translate shfill grestore\n"
           "gsave << /ShadingType 5 /ColorSpace /DeviceRGB /VerticesPerRow 2\n"
           "  /DataSource [0 0 1 0 0  100 0 0 1 0  0 100 0 0 1  100 100 1 1 0] >>\n"
           "  150 150 translate shfill grestore\n"
           "gsave << /ShadingType 6 /ColorSpace /DeviceRGB /DataSource [0 0 0 0 33 0 66 0 100 33 100 66 100\n"
           "  100 100 100 66 100 33 100 0 66 0 33 0  1 0 0  0 1 0  0 0 1  1 1 0] >>\n"
           "  270 150 translate shfill grestore\n"
           "gsave << /ShadingType 7 /ColorSpace /DeviceRGB /DataSource [0 0 0 0 33 0 66 0 100 33 100 66 100\n"
           "  100 100 100 66 100 33 100 0 66 0 33 0 33 33 33 66 66 66 66 33  1 0 0  0 1 0  0 0 1  1 1 0] >>\n"
           "  10 270 translate shfill grestore\n"
           "showpage\n"
           "[/Separation /Spot1 /DeviceCMYK { dup 0.5 mul exch 0 exch 0 } ] setcolorspace 0.8 setcolor\n"
           "10 10 80 80 rectfill\n"
           "[/DeviceN [/Cyan /Spot2] /DeviceCMYK { 0 0 4 -1 roll } ] setcolorspace 0.3 0.7 setcolor\n"
           "100 10 80 80 rectfill\n"
           "gsave 190 10 translate 80 80 scale\n"
           "  [/Indexed /DeviceRGB 3 <ff0000 00ff00 0000ff ffff00>] setcolorspace\n"
           "  << /ImageType 1 /Width 2 /Height 2 /BitsPerComponent 8 /Decode [0 255] /ImageMatrix [2 0 0 -2 0 2]\n"
           "     /DataSource <00010203> >> image grestore\n"
           "gsave 280 10 translate 80 80 scale\n"
           "  [/CIEBasedABC << /RangeABC [0 100 -128 127 -128 127]\n"
           "    /DecodeABC [{16 add 116 div} bind {500 div} bind {200 div} bind]\n"
           "    /MatrixABC [1 1 1 1 0 0 0 0 -1]\n"
           "    /DecodeLMN [{dup 0.206897 ge {dup dup mul mul} {0.137931 sub 0.128419 mul} ifelse 0.9505 mul} bind\n"
           "      {dup 0.206897 ge {dup dup mul mul} {0.137931 sub 0.128419 mul} ifelse} bind\n"
           "      {dup 0.206897 ge {dup dup mul mul} {0.137931 sub 0.128419 mul} ifelse 1.089 mul} bind]\n"
           "    /WhitePoint [0.9505 1 1.089] >>] setcolorspace\n"
           "  << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 100 -128 127 -128 127]\n"
           "     /ImageMatrix [2 0 0 -1 0 1] /DataSource <80906040c030> >> image grestore\n"
           "gsave 10 150 translate 80 80 scale\n"
           "  [/ICCBased << /N 3 /DataSource (" + profile + ") (r) file >>] setcolorspace\n"
           "  << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n"
           "     /ImageMatrix [2 0 0 -1 0 1] /DataSource <ff80000080ff> >> image grestore\n"
           "gsave << /ShadingType 2 /ColorSpace [/Separation /Spot3 /DeviceRGB { dup 1 exch sub 0 } ]\n"
           "  /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>\n"
           "  100 150 translate 0 0 100 60 rectclip shfill grestore\n"
           "showpage\n";
}

// What Ghostscript does not write: sampled, stitching and exponential tint
// transforms, a direct tint dictionary in DeviceN with attributes, CIE
// dictionaries by reference, an Indexed space over an ICC profile with a
// lookup stream, halftones of three types, function arrays of shadings (one
// given by reference) and an output intent.
std::string HandMadeFile(const std::string& rgbProfile, const std::string& cmykProfile)
{
    // Takes /Length from the size of the data, so binary data holding zero bytes gets the right
    // length as long as the string passed in was built with an explicit size.
    auto stream = [](const std::string& dictionary, const std::string& data) {
        return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream";
    };
    // Paints with each colour space and shading and selects each halftone, so the page depends on
    // them when it is rendered. The number of operands before scn must fit the space: one for
    // Sep0, two for DN1, three for CR. For IX the operand is an index, and 1 is the highest its
    // lookup table has.
    const std::string content = "/Sep0 cs 0.5 scn 10 10 40 40 re f\n"
                                "/Sep1 cs 0.8 scn 60 10 40 40 re f\n"
                                "/DN0 cs 0.6 scn 110 10 40 40 re f\n"
                                "/DN1 cs 0.3 0.9 scn 160 10 40 40 re f\n"
                                "/CG cs 0.5 scn 210 10 40 40 re f\n"
                                "/CR cs 0.2 0.4 0.6 scn 10 60 40 40 re f\n"
                                "/LB cs 50 20 -30 scn 60 60 40 40 re f\n"
                                "/IX cs 1 scn 110 60 40 40 re f\n"
                                "/GS0 gs /GS1 gs /GS2 gs\n"
                                "/PT cs 0 0.5 1 /P0 scn 10 110 120 80 re f\n"
                                "/Pattern cs /P1 scn 140 110 120 80 re f\n";
    // Used twice over: inline in the function array of shading 25, and as the indirect object 49
    // that array 27 names three times. Only the indirect one has an id and is counted as a
    // function.
    const std::string gray = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    PdfBuilder pdf;
    // The ids are written out by hand in the references between objects, so renumbering one means
    // changing each place that names it. The kinds of the indirect objects also decide the exact
    // counts the second test expects.
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /OutputIntents [30 0 R] >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << "
               "/ColorSpace << /Sep0 10 0 R /Sep1 11 0 R /DN0 12 0 R /DN1 18 0 R /CG 13 0 R /CR 14 0 R /LB 15 0 R "
               "/IX 16 0 R /PT 17 0 R >> "
               "/ExtGState << /GS0 << /HT 20 0 R >> /GS1 << /HT 21 0 R >> /GS2 << /HT 22 0 R >> >> "
               "/Pattern << /P0 << /PatternType 2 /Shading 25 0 R >> /P1 << /PatternType 2 /Shading 26 0 R >> >> "
               ">> >>");
    pdf.Add(4, stream("", content));
    pdf.Add(10, "[/Separation /Gold /DeviceCMYK 40 0 R]");
    pdf.Add(11, "[/Separation /Silver /DeviceRGB 41 0 R]");
    // The tint transform stands directly in the array, so it is loaded as part of the colour space
    // and not as a function of its own. The attributes, the fifth element, are given by reference
    // and do count separately.
    pdf.Add(12, "[/DeviceN [/Spot] /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >> "
                "43 0 R]");
    pdf.Add(13, "[/CalGray 45 0 R]");
    pdf.Add(14, "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1.8 1.8 1.8] "
                "/Matrix [0.4497 0.2446 0.0252 0.3163 0.672 0.1412 0.1845 0.0833 0.9227] >>]");
    pdf.Add(15, "[/Lab 46 0 R]");
    // The ICCBased space is nested directly in the Indexed one, so profile 47 is found only by
    // descending into the operands. The highest index is 1, which makes two entries of three
    // components: the six bytes of stream 48.
    pdf.Add(16, "[/Indexed [/ICCBased 47 0 R] 1 48 0 R]");
    pdf.Add(17, "[/Pattern /DeviceRGB]");
    pdf.Add(18, "[/DeviceN [/Cyan /Spot] /DeviceCMYK 44 0 R]");
    pdf.Add(20, "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >>");
    pdf.Add(21, stream("/Type /Halftone /HalftoneType 6 /Width 2 /Height 2", std::string("\x10\x80\xc0\x40", 4)));
    // Width 2 by height 2 with one byte for each threshold gives the four bytes of data.
    pdf.Add(22, "<< /Type /Halftone /HalftoneType 5 /Default 20 0 R "
                "/Cyan << /HalftoneType 1 /Frequency 80 /Angle 15 /SpotFunction /Ellipse >> >>");
    pdf.Add(25, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 130 0] /Extend [true true] "
                "/Function [" + gray + " " + gray + " << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>] >>");
    pdf.Add(26, "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [200 150 0 200 150 50] /Function 27 0 R >>");
    // An array whose first element is a reference and not a family name, so it is not classified
    // itself; the function it points to is.
    pdf.Add(27, "[49 0 R 49 0 R 49 0 R]");
    pdf.Add(30, "<< /Type /OutputIntent /S /GTS_PDFX /OutputCondition (Fixture) /OutputConditionIdentifier (Custom) "
                "/RegistryName (http://www.color.org) /Info (test) /DestOutputProfile 31 0 R >>");
    pdf.Add(31, stream("/N 4", cmykProfile));
    // Two samples of four 8-bit outputs make eight bytes. The explicit size is needed because the
    // data begins with a zero byte, at which a plain literal would end.
    pdf.Add(40, stream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Size [2] /BitsPerSample 8",
                       std::string("\x00\x00\x00\x00\x00\x33\x80\x99", 8)));
    // The bound at 0.5 splits the domain, and /Encode maps each half to 0..1 of its own function.
    // The tint 0.8 painted on the page falls in the second half and becomes 0.6, giving 0.2 0.2
    // 0.8. Both halves yield 0.5 0.5 0.5 at the bound, so the colour has no jump there.
    pdf.Add(41, "<< /FunctionType 3 /Domain [0 1] /Functions [42 0 R << /FunctionType 2 /Domain [0 1] "
                "/C0 [0.5 0.5 0.5] /C1 [0 0 1] /N 1 >>] /Bounds [0.5] /Encode [0 1 0 1] >>");
    pdf.Add(42, "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.5 0.5 0.5] /N 2 >>");
    pdf.Add(43, "<< /Subtype /NChannel /Colorants << /Spot [/Separation /Spot /DeviceCMYK "
                "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >>] >> "
                "/Process << /ColorSpace /DeviceCMYK /Components [/Cyan /Magenta /Yellow /Black] >> "
                "/MixingHints << /Solidities << /Spot 0.8 >> /PrintingOrder [/Cyan /Spot] >> >>");
    pdf.Add(44, stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ 0 0 }"));
    pdf.Add(45, "<< /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>");
    pdf.Add(46, "<< /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>");
    pdf.Add(47, stream("/N 3 /Alternate /DeviceRGB", rgbProfile));
    pdf.Add(48, stream("", std::string("\xff\x00\x00\x00\x40\xff", 6)));
    pdf.Add(49, gray);
    // /Size must be one more than the highest object number, here 49, so it has to grow when an
    // object is added after it.
    pdf.StartXRef(pdf.Table("/Size 50 /Root 1 0 R"));
    return pdf.bytes;
}

// ---- Finding the objects ----

enum class Class
{
    Function,
    Shading,
    Halftone,
    ColorSpace,
    // Neither a profile stream nor a DeviceN attributes dictionary has a required key that tells
    // it apart, so these two kinds are recognised from the object that refers to them.
    Profile,
    Attributes,
    OutputIntent
};

bool IsFamilyName(const COS::Object& object)
{
    // Names here carry no leading slash, unlike the names in qpdf's JSON, which are compared
    // further down with it.
    static const std::set<std::string> c_Families = {"CalGray", "CalRGB",   "Lab",        "ICCBased", "Indexed",
                                                     "Pattern", "Separation", "DeviceN",  "DeviceGray", "DeviceRGB",
                                                     "DeviceCMYK"};
    return object.kind == COS::Object::Type::Name && c_Families.count(object.valueText) != 0;
}

// Every indirect object of the file that one of the classes stands for.
std::map<COS::ObjID, Class> Classify(const COS::Document& cos)
{
    // Keyed by id, so a profile shared by several colour spaces is entered once and is loaded and
    // counted once.
    std::map<COS::ObjID, Class> found;
    std::vector<COS::ObjID> ids;
    cos.GetExistingIndirectObjects(ids, 0, 0);
    // Ignores a direct or absent operand: without an id of its own it cannot be loaded by
    // reference, and it is covered by the object that contains it.
    auto mark = [&](const COS::ConstObjectPtr& reference, Class what) {
        if (reference && reference->kind == COS::Object::Type::Reference)
            found[reference->objID] = what;
    };
    // The profiles and attributes of a colour space and of the spaces
    // nested in it.
    std::function<void(const COS::Object&)> markOperands = [&](const COS::Object& space) {
        // Ends the descent at whatever is not a colour space array. The colorant list of a DeviceN
        // space, such as [/Cyan /Spot], is an array too, but its first name is no family.
        if (space.kind != COS::Object::Type::Array || space.arrayItems.Size() < 2 ||
            !IsFamilyName(*space.arrayItems[0]))
            return;
        const std::string& family = space.arrayItems[0]->valueText;
        if (family == "ICCBased")
            mark(space.arrayItems[1], Class::Profile);
        if (family == "DeviceN" && space.arrayItems.Size() > 4)
            mark(space.arrayItems[4], Class::Attributes);
        // Goes only into operands written directly in the array and follows no reference. A nested
        // space given by reference has its own id and gets its turn in the loop over all ids, so
        // the recursion cannot run in a circle.
        for (std::size_t i = 1; i < space.arrayItems.Size(); ++i)
            markOperands(*space.arrayItems[i]);
    };
    for (const COS::ObjID& id : ids) {
        const COS::ObjectPtr object = cos.ReadIndirectObjectSkeleton(id);
        const COS::Dictionary& entries = object->dictItems;
        if (object->kind == COS::Object::Type::Array && object->arrayItems.Size() > 0 &&
            IsFamilyName(*object->arrayItems[0])) {
            found[id] = Class::ColorSpace;
            markOperands(*object);
        } else if (object->kind != COS::Object::Type::Dictionary && object->kind != COS::Object::Type::Stream) {
            // Drops numbers, strings and arrays that are not colour spaces before the dictionary
            // keys are tested; only dictionaries and streams go on.
            continue;
        } else if (entries.Get("FunctionType")) {
            found[id] = Class::Function;
        } else if (entries.Get("ShadingType")) {
            found[id] = Class::Shading;
        } else if (entries.Get("HalftoneType")) {
            found[id] = Class::Halftone;
        } else if (entries.Get("OutputConditionIdentifier")) {
            found[id] = Class::OutputIntent;
            mark(entries.Get("DestOutputProfile"), Class::Profile);
        }
    }
    return found;
}

// Reads the object into its class, checks what readers rely on, and marks
// it as changed.
void LoadAndChange(Document& document, const COS::ObjID& id, Class what)
{
    const COS::ObjectPtr reference = boost::make_shared<COS::Object>(id);
    SCOPED_TRACE(id.number);
    // Generic because each Create returns a handle of a different class. Without PrepareChange the
    // object would count as unmodified, and the save would not exercise what its class writes.
    auto change = [&](const auto& handle) {
        ASSERT_FALSE(handle.IsEmpty());
        handle.PrepareChange();
        EXPECT_TRUE(handle.IsModified());
    };
    switch (what) {
    case Class::Function: {
        const FunctionPtr function = Function::Create(document, reference, true);
        change(function);
        EXPECT_TRUE(function->SampleDataComplete());
        Function::CheckLinks(function);
        break;
    }
    case Class::Shading: {
        const ShadingPtr shading = Shading::Create(document, reference, true);
        change(shading);
        EXPECT_TRUE(shading->LengthsMatchColorSpace());
        break;
    }
    case Class::Halftone:
        change(Halftone::Create(document, reference, true));
        break;
    case Class::ColorSpace: {
        const ColorSpacePtr space = ColorSpace::Create(document, reference, true);
        change(space);
        EXPECT_NE(space->Family, ColorSpace::Type::Other);
        EXPECT_TRUE(space->LookupComplete());
        ColorSpace::CheckLinks(space);
        break;
    }
    case Class::Profile: {
        const Stream_ICC_ProfilePtr profile = Stream_ICC_Profile::Create(document, reference, true);
        change(profile);
        // Compares the component count the class gets from the profile with the /N entry of the
        // stream dictionary: 3 for the RGB profile and 4 for the CMYK one in the hand-made file.
        EXPECT_EQ(profile->ProfileComponentCount(), profile->N);
        break;
    }
    case Class::Attributes:
        change(Dictionary_CS_DeviceN_Attributes::Create(document, reference, true));
        break;
    case Class::OutputIntent:
        change(Dictionary_PDF_X_OutputIntent::Create(document, reference, true));
        break;
    }
}

// ---- Comparing qpdf's views ----

bool IsNumbers(const Json& value, const std::vector<double>& numbers)
{
    // A bare number equals a list of one, so /Gamma 1 matches {1}. Values are compared exactly,
    // without a tolerance.
    if (value.kind == Json::Number)
        return numbers.size() == 1 && value.number == numbers[0];
    if (value.kind != Json::Array || value.items.size() != numbers.size())
        return false;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (value.items[i].kind != Json::Number || value.items[i].number != numbers[i])
            return false;
    return true;
}

// Whether an entry that only one side holds is one the classes add or leave
// out by rule: defaults that reading fills in and writing makes explicit,
// and defaults given explicitly that writing leaves out.
bool IsDocumentedDefault(const std::string& key, const Json& value, const Json& owner)
{
    // In a function dictionary /N is the exponent of an exponential function, while in an ICC
    // profile stream it is the number of components. The /Range rule that uses it therefore
    // demands that /FunctionType be absent.
    const Json* n = owner.Get("/N");
    const Json* functionType = owner.Get("/FunctionType");
    const bool sampled = functionType && functionType->number == 0;
    if (key == "/AntiAlias")
        return value.kind == Json::Bool && !value.boolean;
    if (key == "/Extend")
        return value.kind == Json::Array && value.items.size() == 2 && !value.items[0].boolean &&
               !value.items[1].boolean;
    if (key == "/Order" || key == "/C1" || key == "/Gamma")
        return IsNumbers(value, {1}) || IsNumbers(value, {1, 1, 1});
    if (key == "/C0")
        return IsNumbers(value, {0});
    if (key == "/BlackPoint")
        return IsNumbers(value, {0, 0, 0});
    if (key == "/Matrix")
        return IsNumbers(value, {1, 0, 0, 1, 0, 0}) || IsNumbers(value, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // Limited to shadings: a function must state its /Domain, so losing it there has to count as a
    // difference. One pair is the default for axial and radial shadings, two pairs for a
    // function-based one.
    if (key == "/Domain" && owner.Get("/ShadingType"))
        return IsNumbers(value, {0, 1}) || IsNumbers(value, {0, 1, 0, 1});
    // /WhitePoint marks the owner as a calibration dictionary. The Lab space of the hand-made file
    // has -128 to 127 instead, so its /Range is no default and must come back.
    if (key == "/Range" && owner.Get("/WhitePoint"))
        return IsNumbers(value, {-100, 100, -100, 100});
    if (key == "/Range" && n && !functionType)
        return IsNumbers(value, std::vector<double>(static_cast<std::size_t>(n->number), 0)) ||
               [&] {
                   // One pair 0 1 for each component: /N 3 gives 0 1 0 1 0 1.
                   std::vector<double> unit;
                   for (int i = 0; i < static_cast<int>(n->number); ++i)
                       unit.insert(unit.end(), {0.0, 1.0});
                   return IsNumbers(value, unit);
               }();
    // For a sampled function /Decode defaults to its /Range, so it is measured against the owner's
    // own entry and not against fixed numbers.
    if (key == "/Decode" && sampled) {
        const Json* range = owner.Get("/Range");
        return range && value.kind == Json::Array && range->items.size() == value.items.size() &&
               [&] {
                   for (std::size_t i = 0; i < value.items.size(); ++i)
                       if (value.items[i].number != range->items[i].number)
                           return false;
                   return true;
               }();
    }
    if (key == "/Encode" && sampled) {
        const Json* size = owner.Get("/Size");
        if (!size)
            return false;
        // Each input defaults to running from 0 to its last sample: /Size [2 2] gives 0 1 0 1.
        std::vector<double> encode;
        for (const Json& samples : size->items)
            encode.insert(encode.end(), {0.0, samples.number - 1});
        return IsNumbers(value, encode);
    }
    return false;
}

bool IsReference(const Json& value, COS::ObjID& id)
{
    unsigned long long number = 0;
    unsigned generation = 0;
    char tail = 0;
    if (value.kind != Json::String ||
        std::sscanf(value.text.c_str(), "%llu %u R%c", &number, &generation, &tail) != 2)
        return false;
    id = COS::ObjID(number, static_cast<std::uint16_t>(generation));
    return true;
}

// The value with the calibration dictionaries the file gave by reference
// put in place: they are written back inline.
Json WithCalibrationInline(const Json& value, const Objects& objects)
{
    Json inlined = value;
    COS::ObjID id;
    static const std::set<std::string> c_Calibrated = {"/CalGray", "/CalRGB", "/Lab"};
    // Turns [/CalGray 45 0 R] into [/CalGray << ... >>]. A dictionary already inline fails the
    // reference test and stays as it is. The reference is looked up in the objects given, so these
    // must come from the same file as the value.
    if (inlined.kind == Json::Array && inlined.items.size() > 1 && inlined.items[0].kind == Json::String &&
        c_Calibrated.count(inlined.items[0].text) != 0 && IsReference(inlined.items[1], id) && objects.count(id))
        inlined.items[1] = objects.at(id);
    for (Json& item : inlined.items)
        item = WithCalibrationInline(item, objects);
    return inlined;
}

// Equal values, up to the documented defaults, the encoding of streams and
// calibration dictionaries moved inline.
bool Same(const Json& before, const Json& after, const Objects& objects)
{
    return COS::Testing::SameJson(
        WithCalibrationInline(before, objects), after,
        [](const std::string& key) { return key == "/Length" || key == "/Filter" || key == "/DecodeParms"; },
        &IsDocumentedDefault);
}

// Every page at 72 dpi, one after another.
std::string RenderAll(const std::string& path, const std::string& stem)
{
    // An empty string stands for failure, which the caller has to rule out before comparing two
    // results. The -* below stays outside the quotes so that the shell expands it to the page
    // files, and each run needs its own stem or it would pick up the pages of another.
    if (!RunCommand("pdftoppm -r 72 '" + path + "' '" + stem + "' 2>/dev/null"))
        return std::string();
    return CommandOutput("cat '" + stem + "'-*.ppm 2>/dev/null");
}

class GraphicsRoundTripTest : public Testing::GraphicsTest
{
protected:
    // Reads, changes and saves every graphics object of the source; the
    // classes found, by count.
    std::map<Class, std::size_t> RoundTrip(const std::string& source, const std::string& name)
    {
        const std::string target = Path(name);
        // The source is never written to, as it is the reference for qpdf and pdftoppm afterwards.
        WriteBytes(target, ReadBytes(source));
        std::map<COS::ObjID, Class> found;
        {
            // One loaded stream at a time: every changed function, shading,
            // halftone and profile goes through the swap store before it is
            // saved.
            DocumentOptions options;
            options.maxLoadedStreams = 1;
            // Lives only in this block, so the document is gone before the outside tools open the
            // saved file.
            Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                           COS::SecurityHandler::Ptr(), options, nullptr);
            found = Classify(*typed.GetCOSDocument());
            for (const auto& entry : found)
                LoadAndChange(typed, entry.first, entry.second);
            EXPECT_TRUE(typed.IsModified());
            std::size_t swapped = 0;
            for (const auto& entry : found)
                swapped += typed.IsInSwapStore(entry.first) ? 1 : 0;
            // Without this the test could pass with no object ever having left memory, and the
            // parsing of swapped copies would go untested.
            EXPECT_GT(swapped, 0u) << "changed objects went through the swap store";
            typed.Save(nullptr);
        }

        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
        const Objects before = QpdfObjects(source);
        const Objects after = QpdfObjects(target);
        EXPECT_FALSE(before.empty());
        std::map<Class, std::size_t> counts;
        for (const auto& entry : found) {
            const COS::ObjID& id = entry.first;
            SCOPED_TRACE(id.number);
            ++counts[entry.second];
            // The lookups below use at(), which throws for an id that is absent, so a lost object
            // is reported here and the loop carries on with the rest.
            if (!before.count(id) || !after.count(id)) {
                ADD_FAILURE() << "missing object";
                continue;
            }
            EXPECT_TRUE(Same(before.at(id), after.at(id), before));
            if (before.at(id).Get("stream")) {
                const std::string show =
                    "qpdf --show-object=" + std::to_string(id.number) + " --filtered-stream-data '";
                // Compares the data after its filters are undone, so a stream compressed
                // differently still matches.
                EXPECT_EQ(CommandOutput(show + target + "'"), CommandOutput(show + source + "'"));
            }
        }
        // A save that wrote nothing would leave two identical files and satisfy all the
        // comparisons around this one; the growth in size shows that the objects were written.
        EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size()) << "the update holds new copies";
        const std::string original = RenderAll(source, Path(name + "-before"));
        // Two failed renders would both be empty and compare equal, so the original has to yield
        // pages. The comparison below uses == within EXPECT_TRUE, which keeps the image bytes out
        // of a failure message.
        EXPECT_FALSE(original.empty());
        EXPECT_TRUE(RenderAll(target, Path(name + "-after")) == original) << "renders differ";
        return counts;
    }

    bool HaveTools() { return HaveTool("gs") && HaveTool("qpdf") && HaveTool("pdftoppm"); }
};

TEST_F(GraphicsRoundTripTest, GhostscriptShadingsFunctionsAndColourSpacesComeBackUnchanged)
{
    const std::string profile = Testing::GhostscriptProfile("srgb.icc");
    if (!HaveTools() || !boost::filesystem::exists(profile))
        GTEST_SKIP() << "needs gs, qpdf, pdftoppm and " << profile;
    const std::string program = Path("graphics.ps");
    WriteBytes(program, GhostscriptProgram(profile));
    const std::string made = Path("graphics.gs.pdf");
    // In -dSAFER mode the program may not open files at will, so the profile it reads for its
    // ICC-based image is permitted by name.
    ASSERT_TRUE(RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER --permit-file-read='" + profile +
                           "' -sDEVICE=pdfwrite -o '" + made + "' '" + program + "' >/dev/null 2>&1"));
    const std::string source = Path("graphics.pdf");
    // Without object streams each object stands in the file by itself.
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + made + "' '" + source + "' >/dev/null 2>&1"));

    const std::map<Class, std::size_t> counts = RoundTrip(source, "graphics-saved.pdf");
    // Seven shadings, one of each type, and the one in the Separation space make eight. These are
    // lower bounds because Ghostscript decides how many functions and colour spaces become
    // indirect objects; the profile is exact, as the program embeds a single one. The count() test
    // avoids at() throwing for a class that was not found.
    EXPECT_GE(counts.count(Class::Shading) ? counts.at(Class::Shading) : 0, 8u);
    EXPECT_GE(counts.count(Class::Function) ? counts.at(Class::Function) : 0, 7u);
    EXPECT_GE(counts.count(Class::ColorSpace) ? counts.at(Class::ColorSpace) : 0, 6u);
    EXPECT_EQ(counts.count(Class::Profile) ? counts.at(Class::Profile) : 0, 1u);
}

TEST_F(GraphicsRoundTripTest, HandMadeTintsCalibrationsHalftonesAndIntentsComeBackUnchanged)
{
    const std::string rgb = Testing::GhostscriptProfile("srgb.icc");
    const std::string cmyk = Testing::GhostscriptProfile("ps_cmyk.icc");
    if (!HaveTools() || !boost::filesystem::exists(rgb) || !boost::filesystem::exists(cmyk))
        GTEST_SKIP() << "needs qpdf, pdftoppm and the Ghostscript profiles";
    const std::string made = Path("hand.made.pdf");
    WriteBytes(made, HandMadeFile(ReadBytes(rgb), ReadBytes(cmyk)));
    const std::string source = Path("hand.pdf");
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable --compress-streams=y '" + made + "' '" + source +
                           "' >/dev/null 2>&1"));

    const std::map<Class, std::size_t> counts = RoundTrip(source, "hand-saved.pdf");
    // In the numbering of the hand-made file: functions 40, 41, 42, 44 and 49, shadings 25 and 26,
    // halftones 20 to 22, colour spaces 10 to 18, profiles 31 and 47, attributes 43 and intent 30.
    // Inline functions and halftones, the calibration dictionaries and the lookup stream are not
    // counted. An object added to that file needs a change here if it is indirect, reachable and
    // of one of these kinds.
    const std::map<Class, std::size_t> expected = {
        {Class::Function, 5},   {Class::Shading, 2},     {Class::Halftone, 3},    {Class::ColorSpace, 9},
        {Class::Profile, 2},    {Class::Attributes, 1},  {Class::OutputIntent, 1},
    };
    EXPECT_EQ(counts, expected);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
