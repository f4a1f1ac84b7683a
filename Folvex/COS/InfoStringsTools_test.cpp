// Text and date strings written into a document-information dictionary must
// read back the same in other PDF readers.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/DateString.h"
#include "Folvex/COS/TextString.h"

using namespace Vantrelle::Folvex::COS;
namespace fs = boost::filesystem;

namespace {

// The shell's exit status is 0 only if it finds the tool. The name goes into the command unquoted,
// so it must be a plain word.
bool HasTool(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Collects standard output only, so callers add 2>&1 to see messages as well. The exit status is
// dropped, and a pipe that cannot be opened gives an empty string.
std::string RunTool(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    pclose(pipe);
    return output;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // The bytes are taken as unsigned, since a negative char would index outside the digits: 0xE9
    // becomes "E9".
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0x0F]);
    }
    return hex;
}

// The value after "Key:" on the tool's line for that key, without padding.
std::string Field(const std::string& output, const std::string& key)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // The key must start the line and be followed directly by the colon, so a longer key with
        // the same beginning does not match.
        if (line.compare(0, key.size() + 1, key + ":") != 0)
            continue;
        const std::size_t start = line.find_first_not_of(' ', key.size() + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    // The marker keeps a missing key apart from one with an empty value and shows up in the
    // failure message.
    return "<" + key + " missing>";
}

// A one-page document whose information dictionary holds the given entries
// (each value a complete PDF string object), with a correct xref table.
std::string MakeDocument(const std::string& infoEntries)
{
    // The element at index i becomes object i + 1. The references between objects and the
    // trailer's /Root 1 and /Info 4 depend on this order.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", "<< " + infoEntries + ">>"};
    // The comment with four bytes above 0x7F is the customary sign that the file is binary.
    std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is appended, so it points at the object's number;
        // the first one is 15, the length of the two header lines.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    // The table counts one entry more than there are objects, for the free entry 0.
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        // An entry must be exactly 20 bytes, which is why a space precedes the newline: 10 digits,
        // 5 digits, the letter, two separators and the two-byte line end.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return file;
}

class InfoStringsTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A random directory name keeps test runs at the same time from sharing a file.
        m_Root = fs::temp_directory_path() / fs::unique_path("infostrings-test-%%%%-%%%%-%%%%");
        fs::create_directory(m_Root);
        m_Path = (m_Root / "info.pdf").string();

        // The last character lies outside the 16-bit range, so the title also covers a surrogate
        // pair.
        const std::string title = TextStringEncode(u"Gr\u00FC\u00DFe \u2013 \u4E2D\u6587 \U0001D11E");
        const std::string author = TextStringEncode(u"Caf\u00E9 \u2013 \u20AC");
        // The author fits PDFDocEncoding; the title needs UTF-16BE.
        ASSERT_EQ(author.size(), 8u);
        // The title must start with the byte order mark FE FF, by which readers recognise
        // UTF-16BE.
        ASSERT_EQ(title.compare(0, 2, "\xFE\xFF"), 0);

        DateTime created;
        created.year = 2024;
        created.month = 3;
        created.day = 5;
        created.hour = 7;
        created.minute = 8;
        created.second = 9;
        // The offset is in minutes and negative to the west: -30 becomes -00'30', whose sign a
        // zero hour number could not carry.
        created.zoneOffset = -30;
        const std::string creationDate = DateStringEncode(created);
        const std::string modDate = DateStringEncode(2023, 12, 31, 23, 59, 58, 5, 45);
        // A zero offset is written as Z; this date goes into Subject, where it is compared as a
        // plain string.
        const std::string utcDate = DateStringEncode(1999, 1, 2, 3, 4, 5, 0, 0);

        std::ofstream out(m_Path, std::ios::binary);
        // Hex strings need no escaping whatever bytes the encoded text holds; the dates contain no
        // parentheses or backslashes and can stand as literals.
        out << MakeDocument("/Title <" + Hex(title) + "> /Author <" + Hex(author) + "> /CreationDate (" +
                            creationDate + ") /ModDate (" + modDate + ") /Subject (" + utcDate + ") ");
        ASSERT_TRUE(out.good());
    }

    void TearDown() override { fs::remove_all(m_Root); }

    fs::path m_Root;
    std::string m_Path;
};

// The same texts as in SetUp, but in UTF-8 as the tools print them; a change to one needs the same
// change to the other.
const char* const l_Title = u8"Gr\u00FC\u00DFe \u2013 \u4E2D\u6587 \U0001D11E";
const char* const l_Author = u8"Caf\u00E9 \u2013 \u20AC";

} // namespace

TEST_F(InfoStringsTools, PdfinfoReadsTitleAndDates)
{
    if (!HasTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo (poppler-utils) not installed";
    // ISO dates give a fixed form to compare with, independent of the locale.
    const std::string output = RunTool("pdfinfo -enc UTF-8 -isodates '" + m_Path + "' 2>&1");
    EXPECT_EQ(Field(output, "Title"), l_Title) << output;
    EXPECT_EQ(Field(output, "Author"), l_Author) << output;
    // Half an hour west of UT keeps its sign.
    EXPECT_EQ(Field(output, "CreationDate"), "2024-03-05T07:08:09-00:30") << output;
    EXPECT_EQ(Field(output, "ModDate"), "2023-12-31T23:59:58+05:45") << output;
}

TEST_F(InfoStringsTools, QpdfReadsTheStrings)
{
    if (!HasTool("qpdf"))
        GTEST_SKIP() << "qpdf not installed";
    // qpdf exits with 0 only without errors or warnings, so this also checks the hand-made xref
    // table.
    EXPECT_EQ(std::system(("qpdf --check '" + m_Path + "' >/dev/null 2>&1").c_str()), 0);
    const std::string json = RunTool("qpdf --json --json-key=qpdf '" + m_Path + "' 2>&1");
    // qpdf shows PDFDocEncoding text with bytes above 0x7F as those bytes:
    // C a f e-acute space en-dash space euro.
    EXPECT_TRUE(json.find(std::string("\"/Author\": \"u:") + l_Author + "\"") != std::string::npos ||
                json.find("\"/Author\": \"b:436166e9208520a0\"") != std::string::npos)
        << json;
    // The prefix u: marks strings that qpdf shows as Unicode text.
    for (const std::string& expected :
         {std::string("\"/Title\": \"u:") + l_Title + "\"",
          std::string("\"/CreationDate\": \"u:D:20240305070809-00'30'\""),
          std::string("\"/ModDate\": \"u:D:20231231235958+05'45'\""),
          std::string("\"/Subject\": \"u:D:19990102030405Z\"")})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
}
