// Shared pieces of the filter tests: a small filter buffer per test, error
// codes, parameter dictionaries, a document that serves indirect values, and
// small PDF files for the outside tools.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <initializer_list>
#include <list>
#include <map>
#include <string>
#include <utility>

#include <sys/wait.h>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/COS/Filter/FilterCommon.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Testing {

// Small, so that the tests drive the buffer's doubling.
const std::size_t c_TestBufferSize = 4096;

class FilterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
    void SetUp() override
    {
        AllocateBuffer(c_TestBufferSize);
        // Bring this thread's filter buffer to the new standing size, so
        // that each test starts from it whatever ran before.
        Buffer settle(0);
    }
    void TearDown() override
    {
        SetDecodedSizeLimit(c_DefaultDecodedSizeLimit);
        SetBufferSizeLimit(c_DefaultBufferSizeLimit);
        FreeBuffer();
    }
};

inline std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

inline std::string FirstCode(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

// The code and data items of the one record of a list; empty for none.
inline std::pair<std::string, std::list<std::wstring>> OnlyRecord(const Bastra::Errors& errors)
{
    if (errors.empty())
        return {};
    EXPECT_EQ(errors.size(), 1u);
    return {errors.front().code, errors.front().data};
}

// The code and data items of the one record an action must throw.
template <typename Action>
std::pair<std::string, std::list<std::wstring>> Failure(Action action)
{
    return OnlyRecord(Bastra::ExpectErrors(action));
}

// The same for an action that may succeed: empty when it does.
template <typename Action>
std::pair<std::string, std::list<std::wstring>> Outcome(Action action)
{
    return OnlyRecord(Bastra::CaughtErrors(action));
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string result;
    for (int v : values)
        result += static_cast<char>(v);
    return result;
}

// Whether this thread's filter buffer is given back: no holder has it and
// it is not left larger than its standing size.
inline bool BufferGivenBack()
{
    return !IsThreadBufferHeld() && GetThreadBufferSize() <= GetThreadBufferStandingSize();
}

inline ObjectPtr Num(long long value)
{
    return boost::make_shared<Object>(value);
}

inline ObjectPtr Ref(ObjNo number)
{
    return boost::make_shared<Object>(ObjID(number, 0));
}

// A dictionary of the given entries, in order.
inline ObjectPtr Dict(std::initializer_list<std::pair<const char*, ObjectPtr>> entries)
{
    ObjectPtr dict = boost::make_shared<Object>();
    dict->MakeDictionary();
    for (const auto& entry : entries)
        dict->dictItems.Set(entry.first, entry.second);
    return dict;
}

// Serves indirect objects from a map and counts the reads.
class TestDocument : public Document
{
public:
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        ++reads;
        auto found = objects.find(id.number);
        if (found == objects.end())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        return found->second;
    }

    std::map<ObjNo, ObjectPtr> objects;
    mutable int reads = 0;
};

// A fresh folder for one test's files, removed afterwards.
class TempDir
{
public:
    TempDir()
    {
        path = boost::filesystem::temp_directory_path() /
               boost::filesystem::unique_path("flt-test-%%%%-%%%%-%%%%");
        boost::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }

    boost::filesystem::path path;
};

inline bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command, collects its standard output and returns its exit
// status (-1 when it could not run).
inline int RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fclose(file), 0);
}

// A PDF without pages whose object 3 is a stream, reachable from the
// catalog as /Extra, with the given entries
// (besides /Length, e.g. "/Filter /FlateDecode") and data; the
// cross-reference table has exact offsets.
inline std::string PdfWithStream(const std::string& entries, const std::string& data)
{
    std::string pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    std::size_t offsets[4] = {0, 0, 0, 0};
    offsets[1] = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Extra 3 0 R >>\nendobj\n";
    offsets[2] = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    offsets[3] = pdf.size();
    pdf += "3 0 obj\n<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n";
    pdf += data;
    pdf += "\nendstream\nendobj\n";
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (int k = 1; k < 4; ++k) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[k]);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The stream data of object 3 as qpdf decodes it with every filter; false
// (with a test failure) when qpdf reports any problem, a warning included.
inline bool QpdfDecodedStream(const TempDir& dir, const std::string& pdf, std::string& decoded)
{
    const std::string file = dir.File("stream.pdf");
    const std::string errors = dir.File("qpdf.err");
    WriteFile(file, pdf);
    const int status = RunCommand("qpdf --show-object=3 --filtered-stream-data --decode-level=all '" +
                               file + "' 2>'" + errors + "'",
                           decoded);
    const std::string messages = ReadFile(errors);
    EXPECT_EQ(status, 0) << messages;
    EXPECT_EQ(messages, "");
    return status == 0 && messages.empty();
}

} // namespace Testing
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
