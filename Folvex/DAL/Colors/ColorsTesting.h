// Shared pieces of the colour manager's tests: the typed object model started
// over a chosen data folder (the build's, which holds the CMYK working
// profile, unless a suite names another), a new typed document per test, and
// a scratch folder.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Core/FailureTesting.h"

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

// Runs job(i) for every i below count, each on a thread of its own, all
// starting together; the code of each job's failure (empty when it did its
// work).
inline std::vector<std::string> RunTogether(std::size_t count, const std::function<void(std::size_t)>& job)
{
    std::vector<std::string> failures(count);
    std::atomic<std::size_t> ready(0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < count)
                std::this_thread::yield();
            try {
                job(i);
            } catch (const Bastra::Errors& errors) {
                failures[i] = errors.empty() ? "failed" : errors.front().code;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    return failures;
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

// A PDF file of the objects (numbered from 1) with its cross-reference table.
inline std::string PDFFile(const std::vector<std::string>& objects)
{
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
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

// A colour manager with the library's defaults over the fixture's document,
// released before the document.
class ColorManagerTest : public ColorsTest
{
protected:
    void SetUp() override
    {
        ColorsTest::SetUp();
        colors.reset(new Colors(*document, functions, ColorDefaults()));
    }
    void TearDown() override
    {
        colors.reset();
        ColorsTest::TearDown();
    }

    std::unique_ptr<Colors> colors;
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
