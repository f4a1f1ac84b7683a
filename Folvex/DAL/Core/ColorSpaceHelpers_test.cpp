// The Default colour spaces of a page, the family tests, the nearest working
// space and its model, and paint modes with colours.
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Core/FailureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

typedef ADP::ColorSpace::Type Family;

using Testing::CodeOf;

// Runs the action and keeps only the first part of what Testing::Failure reports, the code, for
// comparison with CodeOf.
template <typename Action>
std::string FailureCode(Action action)
{
    return Testing::Failure(action).first;
}

// Gives each test a fresh Core over the base fixture, with helpers for spaces built in memory and
// spaces read from PDF text. The in-memory ones have just a family and, for Indexed, a base, which
// is enough for code that decides by family.
class ColorSpaceHelpersTest : public Testing::CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Built after the base set-up and released before the base tear-down, so that the
        // fixture's hold on the core stays within what the base provides.
        core = boost::make_shared<Core>(Testing::StandardOptions());
    }
    void TearDown() override
    {
        core.reset();
        CoreTest::TearDown();
    }

    static ADP::ColorSpacePtr Space(Family family) { return ADP::ColorSpacePtr(new ADP::ColorSpace(family)); }
    static ADP::ColorSpacePtr Indexed(const ADP::ColorSpacePtr& base)
    {
        const ADP::ColorSpacePtr space = Space(Family::Indexed);
        space->IndexedParams.Base = base;
        return space;
    }
    // A colour space read from the document, given as PDF text; "@" stands
    // for its own reference.
    ADP::ColorSpacePtr Read(std::string text)
    {
        COS::Document& cos = *core->m_Document.GetCOSDocument();
        // The id is taken before the object is written, since the text may have to name it.
        const COS::ObjID id = cos.CreateIndirectObject();
        const std::string self = std::to_string(id.number) + " " + std::to_string(id.generation) + " R";
        // Each pass replaces one mark and searches again from the start; this ends because the
        // reference put in contains no mark. With object 12 of generation 0, "[/Indexed @ 1
        // <0000>]" becomes "[/Indexed 12 0 R 1 <0000>]".
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
            text.replace(at, 1, self);
        cos.WriteIndirectObject(id, *ADP::Testing::Parse(text));
        // Created from a reference rather than the parsed value, so the space is loaded through
        // the document and a base naming the same id can lead back to it.
        return ADP::ColorSpace::Create(core->m_Document, boost::make_shared<COS::Object>(id), false);
    }

    Core::Ptr core;
};

// Each case puts up to one candidate in the resources and one in the catalog and checks which the
// getter returns. Identity is compared, not just the family, because an equal copy would not prove
// that the stored entry was used.
TEST_F(ColorSpaceHelpersTest, DefaultEntriesStandForDeviceSpacesWhenTheyFit)
{
    typedef std::function<ADP::ColorSpacePtr(ADP::Dictionary_ResourcePtr, Core&)> Getter;
    // ICCBased, N 4.
    const ADP::ColorSpacePtr icc = Space(Family::ICCBased);
    // The count of an ICC-based space comes from its profile's N, so the profile has to be there
    // for the space to qualify as CMYK with 4.
    icc->ICCBasedParams.Profile = ADP::Stream_ICC_ProfilePtr(new ADP::Stream_ICC_Profile());
    icc->ICCBasedParams.Profile->N = 4;
    const ADP::ColorSpacePtr separation = Space(Family::Separation);
    struct Case
    {
        const char* name;
        Getter get;
        const char* entry;
        ADP::ColorSpacePtr inResources, inCatalog;
        int expected; // 0 the resources' entry, 1 the catalog's, else a new space of this family
        Family made;
    };
    const Getter gray = GetDeviceGrayCS, rgb = GetDeviceRGBCS, cmyk = GetDeviceCMYKCS;
    // In the row with three components for gray, DeviceRGB counts 3 against the wanted 1, so the
    // search moves on to CalGray, which counts 1 and gives expected 1. With Lab in both places
    // neither is taken, although Lab has three components, and a new DeviceRGB is made.
    const std::vector<Case> cases = {
        {"a one-component Separation", gray, "DefaultGray", separation, Space(Family::CalGray), 0, Family::DeviceGray},
        {"a Pattern passed over", gray, "DefaultGray", Space(Family::Pattern), {}, 2, Family::DeviceGray},
        {"an Indexed space passed over", gray, "DefaultGray", Indexed(Space(Family::DeviceGray)),
         Space(Family::CalGray), 1, Family::DeviceGray},
        {"three components for gray", gray, "DefaultGray", Space(Family::DeviceRGB), Space(Family::CalGray), 1,
         Family::DeviceGray},
        {"Lab passed over for the catalog's", rgb, "DefaultRGB", Space(Family::Lab), Space(Family::CalRGB), 1,
         Family::DeviceRGB},
        {"Lab in both", rgb, "DefaultRGB", Space(Family::Lab), Space(Family::Lab), 2, Family::DeviceRGB},
        {"CalRGB", rgb, "DefaultRGB", Space(Family::CalRGB), {}, 0, Family::DeviceRGB},
        {"an ICC-based CMYK space", cmyk, "DefaultCMYK", icc, {}, 0, Family::DeviceCMYK},
        {"the catalog's ICC-based space", cmyk, "DefaultCMYK", Space(Family::DeviceGray), icc, 1,
         Family::DeviceCMYK},
        {"neither", cmyk, "DefaultCMYK", {}, {}, 2, Family::DeviceCMYK},
        {"an unknown family passed over", cmyk, "DefaultCMYK", Space(Family::Other), {}, 2, Family::DeviceCMYK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
        // An absent candidate is left out of the map rather than stored as an empty handle, so the
        // size test below can expect 0.
        if (!c.inResources.IsEmpty())
            resources->colorSpace.values[c.entry] = c.inResources;
        ADP::Dictionary_Catalog& catalog = *core->m_Catalog;
        // All three entries get the same value, so a row need not say which one its getter reads;
        // the assignment also replaces what the row before left in the catalog, which outlives the
        // loop body.
        catalog.defaultGray = catalog.defaultRGB = catalog.defaultCMYK = c.inCatalog;
        const ADP::ColorSpacePtr got = c.get(resources, *core);
        if (c.expected == 0) {
            EXPECT_TRUE(got.IsSameObject(c.inResources));
        } else if (c.expected == 1) {
            EXPECT_TRUE(got.IsSameObject(c.inCatalog));
        } else {
            ASSERT_FALSE(got.IsEmpty());
            EXPECT_EQ(got->Family, c.made);
            EXPECT_TRUE(got.IsDirect());
            // Stored nowhere.
            EXPECT_EQ(resources->colorSpace.values.size(), c.inResources.IsEmpty() ? 0u : 1u);
        }
    }
    // An empty resources handle goes straight to the catalog.
    const ADP::ColorSpacePtr calGray = Space(Family::CalGray);
    // The last row left the catalog without a default, so the entry is set again here.
    core->m_Catalog->defaultGray = calGray;
    EXPECT_TRUE(GetDeviceGrayCS(ADP::Dictionary_ResourcePtr(), *core).IsSameObject(calGray));
}

// Takes each family in the table through the family tests and the match, then covers Indexed
// spaces, failing input and bases read from a file.
TEST_F(ColorSpaceHelpersTest, FamiliesSortAndMatchTheWorkingSpaces)
{
    struct Row
    {
        Family family;
        bool device, special;
        ColorSpace match; // for Pattern: the value left in place
        bool result;
    };
    // The suite starts the library with gray 1.8, sRGB and the CMYK profile
    // as defaults.
    const std::vector<Row> rows = {
        {Family::DeviceGray, true, false, ColorSpace::Gray18, true},
        {Family::DeviceRGB, true, false, ColorSpace::SRGB, true},
        {Family::DeviceCMYK, true, false, ColorSpace::CMYK, true},
        {Family::CalGray, false, false, ColorSpace::Gray18, false},
        {Family::CalRGB, false, false, ColorSpace::SRGB, false},
        {Family::Lab, false, false, ColorSpace::SRGB, false},
        {Family::ICCBased, false, false, ColorSpace::SRGB, false},
        {Family::Pattern, false, true, ColorSpace::AppleRGB, false},
        {Family::Separation, false, true, ColorSpace::SRGB, false},
        {Family::DeviceN, false, true, ColorSpace::SRGB, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.family));
        const ADP::ColorSpacePtr space = Space(row.family);
        EXPECT_EQ(IsDeviceColorSpace(space), row.device);
        EXPECT_EQ(IsSpecialColorSpace(space), row.special);
        // AppleRGB is a marker: no branch of GetBestCSMatch names it and the defaults used here do
        // not include it, so finding it afterwards shows that match was not written.
        ColorSpace match = ColorSpace::AppleRGB;
        if (row.family == Family::Pattern) {
            EXPECT_EQ(FailureCode([&] { GetBestCSMatch(space, match); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
            EXPECT_EQ(match, ColorSpace::AppleRGB);
            continue;
        }
        EXPECT_EQ(GetBestCSMatch(space, match), row.result);
        EXPECT_EQ(match, row.match);
        // An Indexed space answers as its base.
        ColorSpace indexed = ColorSpace::AppleRGB;
        EXPECT_EQ(GetBestCSMatch(Indexed(space), indexed), row.result);
        EXPECT_EQ(indexed, row.match);
    }
    EXPECT_TRUE(IsSpecialColorSpace(Space(Family::Indexed)));
    EXPECT_FALSE(IsDeviceColorSpace(Space(Family::Indexed)));

    ColorSpace match = ColorSpace::AppleRGB;
    EXPECT_EQ(FailureCode([&] { IsDeviceColorSpace(ADP::ColorSpacePtr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { IsSpecialColorSpace(ADP::ColorSpacePtr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { GetBestCSMatch(ADP::ColorSpacePtr(), match); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { GetBestCSMatch(Indexed(ADP::ColorSpacePtr()), match); }), CodeOf(ERR_WRONG_PARAM));
    const Bastra::Errors other = Bastra::ExpectErrors([&] { GetBestCSMatch(Space(Family::Other), match); });
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other.front().code, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(std::vector<std::wstring>(other.front().data.begin(), other.front().data.end()),
              std::vector<std::wstring>{L"11"});
    EXPECT_EQ(match, ColorSpace::AppleRGB);

    // Bases from a file: over ICCBased (whose profile is never read), and an
    // Indexed space that is its own base.
    const ADP::ColorSpacePtr overICC = Read("[/Indexed [/ICCBased @] 1 <000000000000>]");
    EXPECT_FALSE(GetBestCSMatch(overICC, match));
    EXPECT_EQ(match, ColorSpace::SRGB);
    // The first step leads from the space to itself, so the second round meets a space already
    // visited.
    EXPECT_EQ(FailureCode([&] { GetBestCSMatch(Read("[/Indexed @ 1 <0000>]"), match); }),
              CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(ColorSpaceHelpersTest, WorkingSpacesBelongToOneModel)
{
    // Written with plain numbers so that the test also pins the values of the enumerators, which
    // settings reach by cast.
    const std::vector<std::pair<int, ColorModel>> models = {{1, ColorModel::Gray}, {2, ColorModel::Gray},
                                                            {3, ColorModel::RGB},  {4, ColorModel::RGB},
                                                            {5, ColorModel::RGB},  {6, ColorModel::CMYK}};
    for (const auto& row : models)
        EXPECT_EQ(GetColorModel(static_cast<ColorSpace>(row.first)), row.second) << row.first;
    EXPECT_EQ(static_cast<int>(ColorModel::Gray), 20);
    EXPECT_EQ(static_cast<int>(ColorModel::RGB), 30);
    EXPECT_EQ(static_cast<int>(ColorModel::CMYK), 40);
    // The values just outside either end of the range and a negative one; each must come back in
    // the error's data, so -1 is expected as the text "-1".
    for (int outside : {0, 7, -1}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { GetColorModel(static_cast<ColorSpace>(outside)); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front().code, CodeOf(ERR_INCONSISTENCY));
        EXPECT_EQ(std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end()),
                  std::vector<std::wstring>{std::to_wstring(outside)});
    }
}

TEST_F(ColorSpaceHelpersTest, PaintModesWithColoursCompareExactly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        bool on1;
        std::vector<double> color1;
        bool on2;
        std::vector<double> color2;
        bool equal;
    };
    // The pair {1} and {0} is equal only because both modes are off. NaN against NaN fails when
    // the modes are on, yet a NaN passes when both are off, as the colours are not looked at then.
    // 0.5 against 0.5000000001 differs: there is no tolerance. Two empty colours with both modes
    // on are equal.
    const std::vector<Row> rows = {
        {false, {1}, false, {0}, true},          {true, {1, 0}, true, {1}, false},
        {true, {1, 0}, true, {1, 0}, true},      {true, {1}, false, {1}, false},
        {true, {nan}, true, {nan}, false},       {true, {0.5}, true, {0.5000000001}, false},
        {false, {nan}, false, {}, true},         {true, {}, true, {}, true},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        EXPECT_EQ(IsEqualModeAndColor(row.on1, row.color1, row.on2, row.color2), row.equal);
        // The fill-mode form: off is None; two different rules differ even
        // with equal colours.
        const FillMode mode1 = row.on1 ? FillMode::EvenOdd : FillMode::None;
        // One rule serves for every mode that is on, so the expected result of the row holds here
        // too.
        const FillMode mode2 = row.on2 ? FillMode::EvenOdd : FillMode::None;
        EXPECT_EQ(IsEqualModeAndColor(mode1, row.color1, mode2, row.color2), row.equal);
    }
    EXPECT_FALSE(IsEqualModeAndColor(FillMode::EvenOdd, {1}, FillMode::NonZeroWinding, {1}));
    EXPECT_TRUE(IsEqualModeAndColor(FillMode::NonZeroWinding, {1}, FillMode::NonZeroWinding, {1}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
