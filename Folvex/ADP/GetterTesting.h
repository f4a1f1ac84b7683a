// Shared pieces of the getter, check and serialisation tests: the typed
// object model started per suite, and a small typed document opened from a
// PDF built in memory, whose objects the tests read through references.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// A classic PDF file of the given objects (number -> body) with an exact
// cross-reference table; object 1 is the catalog.
inline std::string BuildPDF(const std::map<int, std::string>& objects)
{
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, std::size_t> offsets;
    for (const auto& object : objects) {
        offsets[object.first] = out.size();
        out += std::to_string(object.first) + " 0 obj\n" + object.second + "\nendobj\n";
    }
    const int size = objects.rbegin()->first + 1;
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        char entry[32];
        if (offsets.count(n))
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[n]);
        else
            std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return out;
}

// The objects of the test document, reached as "N 0 R" from the tests.
inline std::map<int, std::string> TestObjects()
{
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
        {3, "42"},
        {4, "3 0 R"}, // a reference to a reference
        {5, "(caf\\351)"},
        {6, "<< /Length 11 /Filter /ASCIIHexDecode >>\nstream\n68656C6C6F>\nendstream"},
        {7, "/Page"},
        {8, "[1 2 3]"},
        {9, "true"},
        {10, "3.7"},
    };
}

class TypedDocumentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr).empty()); }
    static void TearDownTestSuite() { ADP::UnInitialize(); }

    void SetUp() override
    {
        bytes = BuildPDF(TestObjects());
        document.reset(new Document(boost::make_shared<IO::ConstStringBuffer>(bytes), COS::SecurityHandler::Ptr(),
                                    DocumentOptions(), nullptr));
    }
    void TearDown() override { document.reset(); }

    // One object parsed from PDF syntax; "N G R" is a reference.
    static COS::ObjectPtr Parse(const std::string& text)
    {
        const std::string source = text + " ";
        COS::Reader reader(boost::make_shared<IO::ConstStringBuffer>(source), nullptr, PDF_1_7, true);
        return reader.Read(false, true);
    }

    static std::string Code(Folvex::ErrorCode code) { return GetErrorCodeString(code); }

    // The error list holds one record with the code and exactly these data.
    static void ExpectRecord(const Bastra::Errors& errors, Folvex::ErrorCode code,
                             const std::vector<std::wstring>& data = {})
    {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, Code(code));
        EXPECT_EQ(std::vector<std::wstring>(errors[0].data.begin(), errors[0].data.end()), data);
    }

    std::string bytes;
    std::unique_ptr<Document> document;
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
