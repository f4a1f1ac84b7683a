// Shared pieces of the document core's tests: the library started for the
// suite over the build's data folder (which holds the CMYK working profile
// the colour manager reads), a scratch folder per test, the options every
// caller of the system passes, and cores opened from files.
#pragma once

#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

// Object-stream cache on, reuse of freed numbers on, 200 objects per object
// stream, the given undo limit, no text blocks, gap factor 0.2.
inline DocumentOptions StandardOptions(std::uint64_t maxUndoSteps = 0)
{
    DocumentOptions options{ADP::DocumentOptions(), false, 0.2};
    options.storeOptions.cacheObjectStreams = true;
    options.storeOptions.reuseFreeEntries = true;
    options.storeOptions.maxObjectsPerStream = 200;
    options.storeOptions.maxUndoSteps = maxUndoSteps;
    return options;
}

// A monitor that asks to stop at once.
class AbortingMonitor : public Bastra::ProgressMonitor
{
public:
    bool Show(long long&, long long&) override { return true; }
    void SetProgress(long long) override {}
    void Hide() override {}
    bool Abort() override { return true; }
};

class CoreTest : public COS::Testing::DocumentTest
{
protected:
    static void SetUpTestSuite()
    {
        const std::string data = VANTRELLE_DATA_DIR;
        ASSERT_TRUE(Initialize({COS::Testing::Wide(data)}, L"", nullptr, nullptr, ColorSpace::Gray18, ColorSpace::SRGB,
                               ColorSpace::CMYK, true, 0)
                        .empty());
    }
    static void TearDownTestSuite() { UnInitialize(); }

    static Core::Ptr OpenCore(const std::string& path, std::uint64_t maxUndoSteps = 0,
                              Bastra::ProgressMonitor* monitor = nullptr)
    {
        return boost::make_shared<Core>(boost::make_shared<IO::File>(COS::Testing::Wide(path), false, false),
                                        COS::SecurityHandler::Ptr(), StandardOptions(maxUndoSteps), monitor);
    }

    // Saves the core into a new file of the test's folder; the path, once
    // qpdf finds the file clean.
    std::string SaveCopy(const Core::Ptr& core, const std::string& name)
    {
        const std::string path = Path(name);
        core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(path), true, false), nullptr);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
