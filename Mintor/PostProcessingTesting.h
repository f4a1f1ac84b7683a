// Test helpers of the engine's post-processing steps: Ghostscript files
// opened through the document facade, saved into new files, and what qpdf
// and pdfinfo read there.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/Progress.h"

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

// Records the stage it accepted: its messages and positions. Stages opened
// while one is shown (Ghostscript's, the document library's) are declined,
// so only the conversion's own steps are seen. Asks for an abort from a
// given call on.
class StepMonitor : public ProgressMonitor
{
public:
    bool Show(long long& from, long long& to) override
    {
        if (m_Shown)
            return false;
        m_Shown = true;
        calls.push_back("show " + std::to_string(from) + ".." + std::to_string(to));
        return true;
    }
    void SetProgress(long long position) override { calls.push_back("step " + std::to_string(position)); }
    void Hide() override
    {
        m_Shown = false;
        calls.push_back("hide");
    }
    bool Abort() override { return abortAt >= 0 && static_cast<int>(calls.size()) >= abortAt; }
    void SetMessage(Message message) override { calls.push_back("msg " + std::to_string(message)); }

    std::vector<std::string> calls;
    int abortAt = -1;

private:
    bool m_Shown = false;
};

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
