/*
 * Checks how the six working spaces are turned into PDF colour spaces, recognised again, and given
 * component counts and initial colours. The first fixture builds a manager with chosen defaults
 * over the test's document, and its tests compare typed spaces directly or save a page and pass it
 * to outside tools. The second fixture points the library at a temporary data folder, so that the
 * CMYK profile can be absent, unreadable or damaged. There the library is initialised before the
 * document is made, and the document is released before the library is shut down.
 */
#include "Folvex/DAL/Colors/Colors.h"

#include <cerrno>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::HaveTool;
using COS::Testing::QpdfCheckClean;
using COS::Testing::Render;
using Testing::CodeOf;
using Testing::Defaults;
using Testing::Failure;
using Testing::Wide;
typedef ADP::ColorSpace::Type Family;

class PdfColorSpacesTest : public Testing::ColorsTest
{
protected:
    // Replaces the manager held by the fixture, so a reference from an earlier call is dead after
    // the next one. The document stays the same, and objects registered through an earlier manager
    // remain in it.
    Colors& Manager(const ColorDefaults& defaults)
    {
        colors.reset(new Colors(*document, functions, defaults));
        return *colors;
    }
    // Sets the family alone; parameters keep what the constructor gives them until a test fills
    // them in.
    static ADP::ColorSpacePtr Space(Family family) { return ADP::ColorSpacePtr(new ADP::ColorSpace(family)); }

    // The number of indirect objects the document holds.
    std::size_t ObjectCount() const
    {
        // Tests compare this count before and after a call to see whether it registered anything,
        // so the absolute number does not matter.
        std::vector<COS::ObjID> ids;
        document->GetCOSDocument()->GetExistingIndirectObjects(ids, 0, 0);
        return ids.size();
    }

    std::unique_ptr<Colors> colors;
};

// With matching on, the three defaults become device spaces and the other three stay calibrated,
// and each result must be recognised under the same defaults that made it.
TEST_F(PdfColorSpacesTest, MatchingWritesTheDefaultsAsDeviceSpaces)
{
    // Spaces 1, 3 and 6 are the gray, RGB and CMYK defaults, so entries 0, 2 and 5 of the table
    // below are the device families.
    Colors& manager = Manager(Defaults(1, 3, 6, true));
    const std::size_t before = ObjectCount();
    const Family expected[] = {Family::DeviceGray, Family::CalGray, Family::DeviceRGB,
                               Family::CalRGB,     Family::CalRGB,  Family::DeviceCMYK};
    for (int space = 1; space <= 6; ++space) {
        SCOPED_TRACE(space);
        const ADP::ColorSpacePtr made = manager.CreateColorSpace(static_cast<ColorSpace>(space));
        EXPECT_EQ(made->Family, expected[space - 1]);
        EXPECT_TRUE(made.IsDirect());
        EXPECT_TRUE(Colors::IsEqualCS(manager.GetDefaults(), static_cast<ColorSpace>(space), made));
        EXPECT_EQ(Colors::GetCompNum(made), Colors::GetCompNum(static_cast<ColorSpace>(space)));
    }
    // CMYK is the one space that can register a profile stream. Here it is the matched default and
    // becomes DeviceCMYK, so the count must not move.
    EXPECT_EQ(ObjectCount(), before);
    // Gray 2.2 and Adobe RGB are not defaults here, so they must still carry their own calibrated
    // numbers despite matching.
    EXPECT_EQ(manager.CreateColorSpace(ColorSpace::Gray22)->CalGrayParams.Gamma, 2.2);
    EXPECT_EQ(manager.CreateColorSpace(ColorSpace::AdobeRGB)->CalRGBParams.Matrix[0], 0.5767309);
    // The values just outside 1 to 6; the error must also carry the refused number as text.
    for (int space : {0, 7}) {
        const auto failure = Failure([&] { manager.CreateColorSpace(static_cast<ColorSpace>(space)); });
        EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(failure.second, std::vector<std::wstring>{std::to_wstring(space)});
    }
}

// With matching off, each space gets its calibrated or ICC form. The made spaces are then altered
// one detail at a time to show that recognition depends on every one of the details tried.
TEST_F(PdfColorSpacesTest, WithoutMatchingEachSpaceIsRecognisedAsItsOwnOnly)
{
    const ColorDefaults settings = Defaults(1, 3, 6, false);
    Colors& manager = Manager(settings);
    std::vector<ADP::ColorSpacePtr> made;
    const std::size_t before = ObjectCount();
    for (int space = 1; space <= 6; ++space)
        made.push_back(manager.CreateColorSpace(static_cast<ColorSpace>(space)));
    // The CMYK space's profile stream is registered, the space itself not.
    EXPECT_EQ(ObjectCount(), before + 1);
    EXPECT_TRUE(made[5]->ICCBasedParams.Profile.IsIndirect());
    EXPECT_EQ(made[5]->ICCBasedParams.Profile->N, 4);
    EXPECT_EQ(made[5]->ICCBasedParams.Profile->Alternate->Family, Family::DeviceCMYK);
    EXPECT_TRUE(made[5]->ICCBasedParams.Profile->Range.empty());
    // All 36 pairs are tried and just the 6 where both numbers agree may match. This also catches
    // two RGB spaces that differ in nothing but their matrix.
    for (int space = 1; space <= 6; ++space)
        for (int made_as = 1; made_as <= 6; ++made_as)
            EXPECT_EQ(Colors::IsEqualCS(settings, static_cast<ColorSpace>(space), made[made_as - 1]), space == made_as)
                << space << " against " << made_as;
    // Device spaces stand for a working space only while matching is on.
    EXPECT_FALSE(Colors::IsEqualCS(settings, ColorSpace::SRGB, Space(Family::DeviceRGB)));
    EXPECT_TRUE(Colors::IsEqualCS(Defaults(1, 3, 6, true), ColorSpace::SRGB, Space(Family::DeviceRGB)));
    // The RGB default is now space 4, so DeviceRGB stands for that one and no longer for sRGB.
    EXPECT_FALSE(Colors::IsEqualCS(Defaults(1, 4, 6, true), ColorSpace::SRGB, Space(Family::DeviceRGB)));

    // One number off is another space.
    made[2]->CalRGBParams.WhitePoint[2] = 1.0891;
    EXPECT_FALSE(Colors::IsEqualCS(settings, ColorSpace::SRGB, made[2]));
    made[0]->CalGrayParams.BlackPoint[1] = 0.01;
    EXPECT_FALSE(Colors::IsEqualCS(settings, ColorSpace::Gray18, made[0]));
    ADP::Stream_ICC_Profile& profile = *made[5]->ICCBasedParams.Profile.operator->();
    // Spelling out the default pairs must change nothing, because an absent Range means the same.
    profile.Range = {0, 1, 0, 1, 0, 1, 0, 1};
    EXPECT_TRUE(Colors::IsEqualCS(settings, ColorSpace::CMYK, made[5]));
    // One upper bound of 0.5 in the last pair is enough to make the range, and so the space, a
    // different one.
    profile.Range = {0, 1, 0, 1, 0, 1, 0, 0.5};
    EXPECT_FALSE(Colors::IsEqualCS(settings, ColorSpace::CMYK, made[5]));
    // The range is put back first, so that the next mismatch can come from the profile bytes
    // alone.
    profile.Range.clear();
    // Flips the lowest bit of the last byte. The length, N and Alternate stay as they were, so
    // nothing but the full byte comparison can notice it.
    profile.data.back() ^= 1;
    EXPECT_FALSE(Colors::IsEqualCS(settings, ColorSpace::CMYK, made[5]));

    EXPECT_EQ(Failure([&] { Colors::IsEqualCS(settings, ColorSpace::CMYK, ADP::ColorSpacePtr()); }).first,
              CodeOf(ERR_WRONG_PARAM));
    // The space passed is a real one because an empty pointer is refused before the number is
    // looked at.
    const auto failure = Failure([&] { Colors::IsEqualCS(settings, static_cast<ColorSpace>(9), made[0]); });
    EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(failure.second, std::vector<std::wstring>{L"9"});
}

// Runs the component count and the initial colour over one table of families, then checks which
// error each of them raises for input it cannot handle.
TEST_F(PdfColorSpacesTest, ComponentCountsAndInitialColoursByFamily)
{
    // Matching must be off: otherwise the CMYK space made below would be DeviceCMYK with a black
    // of 1, not ICCBased with four zeros.
    Colors& manager = Manager(Defaults(1, 3, 6, false));
    ADP::ColorSpacePtr deviceN = Space(Family::DeviceN);
    deviceN->DeviceNParams.ColorantNames = {"Cyan", "Magenta", "Spot"};
    ADP::ColorSpacePtr lab = Space(Family::Lab);
    ADP::ColorSpacePtr labNegative = Space(Family::Lab);
    // Here a may be 0 but b starts at 20, giving 0 0 20. In the second range a ends at -10 and b
    // spans 0, giving 0 -10 0.
    const double range[4] = {-100, 100, 20, 100};
    const double negative[4] = {-100, -10, -128, 127};
    std::copy(range, range + 4, lab->LabParams.Range);
    std::copy(negative, negative + 4, labNegative->LabParams.Range);
    ADP::ColorSpacePtr icc = manager.CreateColorSpace(ColorSpace::CMYK);
    ADP::ColorSpacePtr iccRanged = Space(Family::ICCBased);
    ADP::Stream_ICC_ProfilePtr stream(new ADP::Stream_ICC_Profile());
    stream->N = 3;
    // The last pair excludes 0, so the third component must start at 5 while the first two start
    // at 0.
    stream->Range = {0, 100, -128, 127, 5, 6};
    iccRanged->ICCBasedParams.Profile = stream;

    struct Case
    {
        ADP::ColorSpacePtr space;
        std::uint8_t components;
        std::vector<double> initial;
    };
    const Case cases[] = {
        {Space(Family::DeviceGray), 1, {0}},          {Space(Family::CalGray), 1, {0}},
        {Space(Family::Indexed), 1, {0}},             {Space(Family::Separation), 1, {1}},
        {Space(Family::DeviceRGB), 3, {0, 0, 0}},     {Space(Family::CalRGB), 3, {0, 0, 0}},
        {Space(Family::DeviceCMYK), 4, {0, 0, 0, 1}}, {deviceN, 3, {1, 1, 1}},
        {lab, 3, {0, 0, 20}},                         {labNegative, 3, {0, -10, 0}},
        {icc, 4, {0, 0, 0, 0}},                       {iccRanged, 3, {0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.space->Family));
        EXPECT_EQ(Colors::GetCompNum(c.space), c.components);
        // Starts with two stale values, so a result that was appended rather than replaced would
        // fail the comparison.
        std::vector<double> colour = {9, 9};
        Colors::GetDefaultColor(c.space, colour);
        EXPECT_EQ(colour, c.initial);
    }

    std::vector<double> colour = {9};
    // Pattern is refused by both functions but with different codes: a wrong parameter for the
    // count, not implemented for the colour.
    EXPECT_EQ(Failure([&] { Colors::GetCompNum(Space(Family::Pattern)); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { Colors::GetDefaultColor(Space(Family::Pattern), colour); }).first,
              CodeOf(ERR_NOT_IMPLEMENTED));
    EXPECT_TRUE(colour.empty());
    // Filled again so that the check below proves this failing call cleared it, not the previous
    // one.
    colour = {9};
    const auto unknown = Failure([&] { Colors::GetDefaultColor(Space(Family::Other), colour); });
    EXPECT_EQ(unknown.first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(unknown.second, std::vector<std::wstring>{L"11"});
    EXPECT_TRUE(colour.empty());
    EXPECT_EQ(Failure([&] { Colors::GetCompNum(Space(Family::Other)); }).first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(Failure([&] { Colors::GetDefaultColor(ADP::ColorSpacePtr(), colour); }).first,
              CodeOf(ERR_WRONG_PARAM));
    // An 8-bit count cannot hold more colorants; refused, not wrapped to 0.
    deviceN->DeviceNParams.ColorantNames.assign(256, "Spot");
    // 256 is the first count that does not fit: cut down to 8 bits it would read as 0 components.
    EXPECT_EQ(Failure([&] { Colors::GetCompNum(deviceN); }).first, CodeOf(ERR_PDF_STRUCTURE));
    const auto model = Failure([&] { Colors::GetCompNum(static_cast<ColorSpace>(7)); });
    EXPECT_EQ(model.first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(model.second, std::vector<std::wstring>{L"7"});
}

// A page painting one patch in each working space's PDF colour space, saved
// through the typed layer: qpdf finds it clean, pdftoppm renders it, and
// the CMYK space read back from the file is still recognised.
TEST_F(PdfColorSpacesTest, APageInTheWorkingSpacesPassesTheOutsideTools)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and pdftoppm";
    // Matching is off so that the file holds the calibrated and ICC spaces themselves, not device
    // spaces standing for three of them.
    const ColorDefaults settings = Defaults(1, 3, 6, false);
    Colors& manager = Manager(settings);
    COS::Document& cos = *document->GetCOSDocument();

    COS::Object spaces;
    spaces.MakeDictionary();
    std::string content;
    for (int space = 1; space <= 6; ++space) {
        const ColorSpace working = static_cast<ColorSpace>(space);
        const std::string name = "W" + std::to_string(space);
        spaces.dictItems.Set(name, manager.CreateColorSpace(working)->SaveSerialize());
        // The number of operands must fit the space: one for the two grays, three for the RGB
        // spaces 3 to 5, four for CMYK.
        const std::string components = space <= 2 ? "0.4" : space <= 5 ? "0.9 0.3 0.1" : "0.1 0.7 0.2 0.1";
        // Patches are 50 wide and start every 60 points from 20, so the sixth covers 320 to 370
        // and stays inside the 400 point page.
        content += "/" + name + " cs " + components + " sc " + std::to_string(20 + 60 * (space - 1)) +
                   " 100 50 200 re f\n";
    }
    COS::Object resources;
    resources.MakeDictionary();
    resources.dictItems.Set("ColorSpace", boost::make_shared<COS::Object>(spaces));

    using COS::Testing::Dict;
    using COS::Testing::IntArray;
    using COS::Testing::Name;
    using COS::Testing::Ref;
    // All three numbers are reserved before anything is written, because the page tree and the
    // page refer to each other and the page also refers to its contents.
    const COS::ObjID pages = cos.CreateIndirectObject();
    const COS::ObjID page = cos.CreateIndirectObject();
    const COS::ObjID contents = cos.CreateIndirectObject();
    COS::ObjectPtr kids = IntArray({});
    kids->arrayItems.PushBack(Ref(page));
    cos.WriteIndirectObject(pages, Dict({{"Type", Name("Pages")}, {"Kids", kids}, {"Count", COS::Testing::Int(1)}}));
    cos.WriteIndirectObject(page, Dict({{"Type", Name("Page")},
                                        {"Parent", Ref(pages)},
                                        {"MediaBox", IntArray({0, 0, 400, 400})},
                                        {"Resources", boost::make_shared<COS::Object>(resources)},
                                        {"Contents", Ref(contents)}}));
    COS::Object stream;
    stream.MakeStream(content);
    cos.EncodeIndirectObject(stream, nullptr, false);
    cos.WriteIndirectObject(contents, stream);
    ADP::Dictionary_CatalogPtr catalog(document->catalog);
    catalog.PrepareChange();
    // Links the page tree written above into the typed catalog, so that the saved file leads to
    // this page.
    catalog->pages = ADP::Stub::Create(*document, Ref(pages), false);

    const std::string path = Path("spaces.pdf");
    document->SaveTo(boost::make_shared<IO::File>(Wide(path), true, false), nullptr);
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    const std::string rendered = Render(path, Path("page"));
    ASSERT_FALSE(rendered.empty());
    // Every patch is painted: no white left at the patches' centres.
    const std::size_t header = rendered.find("255\n") + 4;
    // The page is 400 points wide and the samples are located at 36 dots per inch, which makes 200
    // pixels a row.
    const std::size_t width = 400 * 36 / 72;
    for (int space = 1; space <= 6; ++space) {
        // The centre of a patch lies 25 points right of its edge. The first is at 45 points, which
        // is pixel 22 after integer division, and the sixth at 345, pixel 172.
        const std::size_t x = (45 + 60 * (space - 1)) * 36 / 72;
        // Rows run from the top while PDF heights run from the bottom, hence the subtraction.
        // Patches span 100 to 300 points, so their middle at 200 falls on row 100.
        const std::size_t y = (400 - 200) * 36 / 72;
        // Three bytes a pixel: the first patch is read at 3 x (100 x 200 + 22) = 60066 bytes after
        // the header.
        const std::size_t at = header + 3 * (y * width + x);
        // Stops the test before it reads beyond a picture that is smaller than expected.
        ASSERT_LT(at + 2, rendered.size());
        const bool white = static_cast<unsigned char>(rendered[at]) == 255 &&
                           static_cast<unsigned char>(rendered[at + 1]) == 255 &&
                           static_cast<unsigned char>(rendered[at + 2]) == 255;
        EXPECT_FALSE(white) << "patch " << space;
    }

    // Read back: the parser fills the profile's absent Range with 0 1 pairs.
    ADP::Document reread(boost::make_shared<IO::File>(Wide(path), false, true), COS::SecurityHandler::Ptr(),
                         ADP::DocumentOptions(), nullptr);
    COS::ObjectPtr pageObject = reread.GetCOSDocument()->ReadIndirectObject(page);
    const COS::ObjectPtr written =
        pageObject->dictItems.Get("Resources")->dictItems.Get("ColorSpace")->dictItems.Get("W6");
    const ADP::ColorSpacePtr cmyk = ADP::ColorSpace::Create(reread, written, true);
    // Two bounds for each of the four components. The stream was made with an empty Range, so
    // recognition after reading back relies on both forms being treated as equal.
    EXPECT_EQ(cmyk->ICCBasedParams.Profile->Range.size(), 8u);
    EXPECT_TRUE(Colors::IsEqualCS(settings, ColorSpace::CMYK, cmyk));
    EXPECT_FALSE(Colors::IsEqualCS(settings, ColorSpace::SRGB, cmyk));
}

// The CMYK working profile comes from the data folder: without it no colour
// manager can be built.
class MissingProfileTest : public ::testing::Test
{
protected:
    // Starts the library on a data folder whose ICCs subfolder is empty. The random part of the
    // name keeps separate runs from sharing a folder.
    void SetUp() override
    {
        folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("colors-data-%%%%-%%%%");
        boost::filesystem::create_directories(folder / "ICCs");
        ASSERT_TRUE(ADP::Initialize({Wide(folder.string())}, L"", nullptr, nullptr).empty());
        document.reset(new ADP::Document(ADP::DocumentOptions()));
    }
    void TearDown() override
    {
        // The document goes first, while the library it was created under is still initialised.
        document.reset();
        ADP::UnInitialize();
        // The overload with an error code reports a failed removal through it, so cleaning up does
        // not throw out of TearDown.
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    }

    boost::filesystem::path folder;
    std::unique_ptr<ADP::Document> document;
    Functions functions;
};

TEST_F(MissingProfileTest, AMissingProfileFailsTheLookUpAndADamagedOneIsRefused)
{
    // The constructor itself must fail, before any colour space is asked for.
    const auto missing = Failure([&] { Colors(*document, functions, ColorDefaults()); });
    EXPECT_EQ(missing.first, "Bastra::externalResourceNotFound");

    const std::string path = (folder / "ICCs" / "ISOcoated_v2_bas.ICC").string();
    // A name that cannot be read as a file fails as the file stream does.
    Bastra::DirCreate(Wide(path));
    // A directory now has the profile's name, so the path exists but reading it gives EISDIR, an
    // error distinct from a missing file.
    const Bastra::Errors unreadable = Bastra::ExpectErrors([&] { Colors(*document, functions, ColorDefaults()); });
    ASSERT_FALSE(unreadable.empty());
    EXPECT_EQ(unreadable.front().code, Bastra::CErrorInfo(EISDIR).code);
    Bastra::DirRemove(Wide(path), false);
    // Both an empty file and one with meaningless bytes can be read, so they must be refused for
    // their content.
    for (const std::string& bytes : {std::string(), std::string("not a profile")}) {
        Bastra::FileRemove(Wide(path));
        Bastra::FileWriteContent(Wide(path), bytes);
        EXPECT_EQ(Failure([&] { Colors(*document, functions, ColorDefaults()); }).first, CodeOf(ERR_RESOURCE_DAMAGED));
    }
    // CreateColorSpace registers nothing when the profile cannot be read.
    Bastra::FileRemove(Wide(path));
    // A real profile is needed for the constructor to succeed. It is removed again once the
    // manager exists, so that the failure below comes from CreateColorSpace reading the file anew.
    Bastra::FileWriteContent(Wide(path), Bastra::FileReadContent(Wide(Testing::BuildDataFolder() +
                                                                       "/ICCs/ISOcoated_v2_bas.ICC")));
    // With matching on, CMYK as the default would become a device space and the profile would not
    // be read at all.
    Colors manager(*document, functions, Defaults(1, 3, 6, false));
    Bastra::FileRemove(Wide(path));
    std::vector<COS::ObjID> before;
    document->GetCOSDocument()->GetExistingIndirectObjects(before, 0, 0);
    EXPECT_EQ(Failure([&] { manager.CreateColorSpace(ColorSpace::CMYK); }).first,
              "Bastra::externalResourceNotFound");
    std::vector<COS::ObjID> after;
    document->GetCOSDocument()->GetExistingIndirectObjects(after, 0, 0);
    // An equal count shows that the failed call left no profile stream behind in the document.
    EXPECT_EQ(after.size(), before.size());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
