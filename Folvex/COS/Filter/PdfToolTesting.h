// Test helpers for checking filter output with outside tools: a scratch
// folder, running a command, a one-stream PDF with a correct cross-reference
// table, and qpdf's decoding of that stream. Plus the library set-up every
// filter test needs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Document.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/ScratchBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Testing {

// The Foundation library (number parsing) and a small scratch buffer, so that
// the filters' growth paths run with small data. Limits are reset afterwards.
class FilterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
    FilterTest() { AllocateBuffer(4096); }
    ~FilterTest() override
    {
        SetDecodedSizeLimit(c_DefaultDecodedSizeLimit);
        SetBufferSizeLimit(c_DefaultBufferSizeLimit);
        FreeBuffer();
    }
};

// Whether the scratch buffer can be borrowed, which it can only when the
// filters gave it back.
inline bool BufferIsFree()
{
    try {
        std::uint8_t* buffer = GetBuffer(0);
        ReleaseBuffer(buffer);
        return true;
    } catch (...) {
        return false;
    }
}

// A document that hands out one object under 1 0 R.
class OneObjectDocument : public Document
{
public:
    explicit OneObjectDocument(ObjectPtr object) : m_Object(object) {}
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        if (id.number != 1)
            throw Bastra::Errors();
        return m_Object;
    }

private:
    ObjectPtr m_Object;
};

// A fresh folder under the system's temporary folder, removed with its files.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root != nullptr && *root != 0 ? root : "/tmp") + "/flt-XXXXXX";
        if (::mkdtemp(&pattern[0]) != nullptr)
            m_Path = pattern;
    }
    ~ScratchFolder()
    {
        if (!m_Path.empty())
            std::system(("rm -rf '" + m_Path + "'").c_str());
    }
    bool IsValid() const { return !m_Path.empty(); }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

inline bool HasTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its standard output goes to output. True on exit 0.
inline bool RunTool(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char block[65536];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, pipe)) > 0)
        output.append(block, count);
    int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// A PDF whose object 4 is a stream with the given dictionary entries (without
// /Length) and data, next to a one-page document, with a correct xref table.
inline std::string OneStreamPdf(const std::string& entries, const std::string& data)
{
    std::string objects[4] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
        "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data
            + "\nendstream"};
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::size_t offsets[4];
    for (int i = 0; i < 4; ++i) {
        offsets[i] = pdf.size();
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// qpdf's fully decoded data of object 4 of OneStreamPdf; false when qpdf
// failed or warned.
inline bool QpdfDecode(const ScratchFolder& folder, const std::string& entries,
                       const std::string& data, std::string& decoded)
{
    const std::string path = folder.File("one-stream.pdf");
    WriteFile(path, OneStreamPdf(entries, data));
    return RunTool("qpdf --show-object=4 --filtered-stream-data --decode-level=all '" + path + "'",
                   decoded);
}

} // namespace Testing
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
