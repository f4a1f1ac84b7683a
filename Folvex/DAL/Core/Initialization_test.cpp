// Starting and stopping the library: counting, the settings the first start
// stores, refused defaults, a failing lower layer, and a stop refused while
// a document is open.
#include <cstdlib>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CoreTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

struct Settings
{
    int gray, rgb, cmyk;
    bool match;
    std::size_t minFonts;

    bool operator==(const Settings& other) const
    {
        return gray == other.gray && rgb == other.rgb && cmyk == other.cmyk && match == other.match &&
               minFonts == other.minFonts;
    }
};

Settings Current()
{
    return {static_cast<int>(GetDefaultGrayCS()), static_cast<int>(GetDefaultRGBCS()),
            static_cast<int>(GetDefaultCMYKCS()), MatchNewCSToDeviceCS(), GetMinSysFontsNum()};
}

std::vector<std::wstring> DataFolders()
{
    return {COS::Testing::Wide(VANTRELLE_DATA_DIR)};
}

Bastra::Errors Start(const Settings& settings, const std::vector<std::wstring>& folders = DataFolders())
{
    return Initialize(folders, L"", nullptr, nullptr, static_cast<ColorSpace>(settings.gray),
                      static_cast<ColorSpace>(settings.rgb), static_cast<ColorSpace>(settings.cmyk), settings.match,
                      settings.minFonts);
}

std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.size() == 1 ? errors.front().code : std::string("(") + std::to_string(errors.size()) + " records)";
}

TEST(LibraryInitialization, BeforeAnyStartTheSettingsHaveTheirInitialValues)
{
    // In a process of its own, so that no other test has started the
    // library before.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(std::exit(!IsInitialized() && Current() == (Settings{1, 3, 6, true, 0}) ? 0 : 1),
        ::testing::ExitedWithCode(0), "");
}

TEST(LibraryInitialization, StartsAreCountedAndOnlyTheFirstStoresItsSettings)
{
    ASSERT_FALSE(IsInitialized());
    const Settings first{2, 4, 6, false, 5};
    EXPECT_TRUE(Start(first).empty());
    EXPECT_TRUE(IsInitialized());
    EXPECT_TRUE(ADP::IsInitialized());
    EXPECT_TRUE(Current() == first);
    const ColorDefaults defaults = GetColorDefaults();
    EXPECT_EQ(defaults.gray, ColorSpace::Gray22);
    EXPECT_EQ(defaults.rgb, ColorSpace::AdobeRGB);
    EXPECT_EQ(defaults.cmyk, ColorSpace::CMYK);
    EXPECT_FALSE(defaults.matchNewToDevice);

    EXPECT_TRUE(Start({1, 3, 6, true, 0}).empty());
    EXPECT_TRUE(Current() == first);
    EXPECT_TRUE(UnInitialize().empty());
    EXPECT_TRUE(IsInitialized());
    EXPECT_TRUE(UnInitialize().empty());
    EXPECT_FALSE(IsInitialized());
    EXPECT_FALSE(ADP::IsInitialized());
    // Kept after the last stop; a fresh start stores its own.
    EXPECT_TRUE(Current() == first);
    const Settings second{1, 5, 6, true, 0};
    EXPECT_TRUE(Start(second).empty());
    EXPECT_TRUE(Current() == second);
    EXPECT_TRUE(UnInitialize().empty());

    EXPECT_EQ(CodeOf(UnInitialize()), GetErrorCodeString(ERR_NOT_INITIALIZED));
    EXPECT_FALSE(IsInitialized());
}

TEST(LibraryInitialization, AFailedStartLeavesNothingStartedOrStored)
{
    ASSERT_FALSE(IsInitialized());
    const Settings before = Current();
    // Defaults outside the six working spaces are refused before anything
    // starts.
    const std::vector<Settings> refused = {{0, 3, 6, true, 0}, {1, 7, 6, true, 0}, {1, 3, -1, true, 0}};
    for (const Settings& settings : refused) {
        const Bastra::Errors errors = Start(settings);
        EXPECT_EQ(CodeOf(errors), GetErrorCodeString(ERR_WRONG_PARAM));
        EXPECT_FALSE(IsInitialized());
        EXPECT_FALSE(ADP::IsInitialized());
        EXPECT_TRUE(Current() == before);
    }
    // The lower layers refuse an empty list of data folders: their list is
    // returned as it is.
    const Bastra::Errors errors = Start({2, 4, 6, false, 3}, {});
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(errors.Has(GetErrorCodeString(ERR_WRONG_PARAM)));
    EXPECT_FALSE(IsInitialized());
    EXPECT_FALSE(ADP::IsInitialized());
    EXPECT_TRUE(Current() == before);
    // And the next start runs every step afresh.
    EXPECT_TRUE(Start({1, 3, 6, true, 0}).empty());
    EXPECT_TRUE(UnInitialize().empty());
    EXPECT_FALSE(ADP::IsInitialized());
}

TEST(LibraryInitialization, TheLastStopWaitsForOpenDocuments)
{
    ASSERT_FALSE(IsInitialized());
    ASSERT_TRUE(Start({1, 3, 6, true, 0}).empty());
    {
        Core core(Testing::StandardOptions());
        EXPECT_EQ(CodeOf(UnInitialize()), GetErrorCodeString(ERR_OBJECT_BUSY));
        EXPECT_TRUE(IsInitialized());
        // Still fully usable, images included.
        FIBITMAP* bitmap = FreeImage_Allocate(4, 4, 24);
        ASSERT_NE(bitmap, nullptr);
        FIBITMAP* scaled = FreeImage_Rescale(bitmap, 2, 2, FILTER_BOX);
        EXPECT_NE(scaled, nullptr);
        FreeImage_Unload(scaled);
        FreeImage_Unload(bitmap);
    }
    EXPECT_TRUE(UnInitialize().empty());
    EXPECT_FALSE(IsInitialized());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
