// Shared pieces of the colour manager's tests: the typed object model started
// over a chosen data folder (the build's, which holds the CMYK working
// profile, unless a suite names another), a new typed document per test, and
// a scratch folder.
#pragma once

#include <memory>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Colors/Colors.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

inline std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

// The data folder the build fills.
inline std::string BuildDataFolder()
{
    return VANTRELLE_DATA_DIR;
}

// The code and data items of the first record an action throws.
template <typename Action>
std::pair<std::string, std::vector<std::wstring>> Failure(Action action)
{
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    if (errors.empty())
        return {};
    return {errors.front().code, std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end())};
}

inline std::string CodeOf(ErrorCode code)
{
    return GetErrorCodeString(code);
}

inline ColorDefaults Defaults(int gray, int rgb, int cmyk, bool match)
{
    ColorDefaults defaults;
    defaults.gray = static_cast<ColorSpace>(gray);
    defaults.rgb = static_cast<ColorSpace>(rgb);
    defaults.cmyk = static_cast<ColorSpace>(cmyk);
    defaults.matchNewToDevice = match;
    return defaults;
}

class ColorsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ADP::Initialize({Wide(BuildDataFolder())}, L"", nullptr, nullptr).empty());
    }
    static void TearDownTestSuite() { ADP::UnInitialize(); }

    void SetUp() override
    {
        folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("colors-test-%%%%-%%%%");
        boost::filesystem::create_directories(folder);
        document.reset(new ADP::Document(ADP::DocumentOptions()));
    }
    void TearDown() override
    {
        document.reset();
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    boost::filesystem::path folder;
    std::unique_ptr<ADP::Document> document;
    Functions functions;
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
