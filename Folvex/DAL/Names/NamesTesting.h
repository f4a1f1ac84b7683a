// Shared pieces of the name-tree tests: a typed document per test, files
// opened from and saved to the test's folder, and the saved file checked by
// qpdf.
#pragma once

#include <memory>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class NamesTest : public ADP::Testing::FileClassTest
{
protected:
    std::unique_ptr<ADP::Document> OpenFile(const std::string& path)
    {
        return std::unique_ptr<ADP::Document>(
            new ADP::Document(OpenStream(path), COS::SecurityHandler::Ptr(), ADP::DocumentOptions(), nullptr));
    }

    // Saves the document under name; the path, once qpdf finds the file
    // clean.
    std::string SaveAs(ADP::Document& typed, const std::string& name)
    {
        const std::string path = Path(name);
        typed.SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(path), true, false), nullptr);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // What a command prints (standard output only).
    static std::string Output(const std::string& command) { return COS::Testing::CommandOutput(command); }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
