// Test helpers of the engine's post-processing steps: Ghostscript files
// opened through the document facade, saved into new files, and what qpdf
// and pdfinfo read there.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include <boost/filesystem.hpp>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace Testing {

using Folvex::COS::Testing::CommandOutput;
using Folvex::COS::Testing::RunCommand;
using Folvex::COS::Testing::Wide;
using Folvex::DAL::Testing::PdfinfoValue;
using Folvex::DAL::Testing::QpdfCatalog;

// The code of the first record an action throws; empty when it returns.
template <class Action>
std::string ThrownCode(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors.front().code;
}

inline std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// qpdf's --show-encryption lines "key: value" and "key = value", as a map.
inline std::map<std::string, std::string> QpdfEncryption(const std::string& path, const std::string& password)
{
    const std::string text =
        CommandOutput("qpdf --show-encryption --password='" + password + "' '" + path + "' 2>&1");
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string::size_type at = line.find(": ");
        std::string::size_type skip = 2;
        if (at == std::string::npos) {
            at = line.find(" = ");
            skip = 3;
        }
        if (at != std::string::npos)
            fields[line.substr(0, at)] = line.substr(at + skip);
        else
            fields[line] = "";
    }
    return fields;
}

// qpdf --check with the password passes without a warning.
inline bool QpdfChecks(const std::string& path, const std::string& password)
{
    return RunCommand("qpdf --check --password='" + password + "' '" + path + "' >/dev/null 2>&1");
}

class PostProcessingTest : public Folvex::DAL::Testing::DocumentFacadeTest
{
protected:
    // A Ghostscript file of count pages, opened for reading and writing.
    Folvex::DAL::Document::Ptr OpenPages(int count, const std::string& name = "printed.pdf")
    {
        const std::string path = Path(name);
        const std::string shared = SharedPages(count);
        EXPECT_FALSE(shared.empty());
        boost::filesystem::copy_file(shared, path);
        return OpenDocument(path);
    }

    // The document saved in full into a new file of the test's folder.
    std::string SaveNew(const Folvex::DAL::Document::Ptr& document, const std::string& name)
    {
        const std::string path = Path(name);
        document->SaveTo(Wide(path), nullptr);
        return path;
    }
};

} // namespace Testing
} // namespace Mintor
} // namespace Vantrelle
