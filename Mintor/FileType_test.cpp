/*
 * Checks both lookups and TestFile against real files in a scratch folder, mostly from tables of
 * cases. The files for the extension test all hold the same content, and those for the content
 * test all carry the same extension, so neither lookup can pass by using the other's evidence.
 * Failures are compared by the code of the first error caught.
 */
#include "Mintor/FileType.h"

#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Mintor/EngineTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using Testing::ScratchDir;

// Gives an empty string when nothing was thrown, so a missing error shows up as a failed
// comparison and front() is never called on an empty list.
std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

TEST(MintorFileType, ByExtension)
{
    ScratchDir dir;
    // Both folders must exist before the loop writes files into them. Their names have full stops,
    // so that "a.b/c" yields "b/c" and "x.pdf/photo" yields "pdf/photo", neither of which is
    // listed.
    boost::filesystem::create_directories(Bastra::ToU8Sys(dir.Path() + L"a.b"));
    boost::filesystem::create_directories(Bastra::ToU8Sys(dir.Path() + L"x.pdf"));
    const struct
    {
        std::wstring name;
        FileType type;
    } cases[] = {
        {L"photo.JPG", FT_JPEG},  {L"photo", FT_EMPTY},     {L"photo.", FT_EMPTY},   {L"photo.txt", FT_UNKNOWN},
        {L"doc.PDF", FT_PDF},     {L"page.htm", FT_HTML},   {L"page.html", FT_HTML}, {L"a.tar.Tiff", FT_TIFF},
        {L"x.jfi", FT_JPEG},      {L"x.xps", FT_XPS},       {L"x.rtf", FT_RTF},      {L"x.sdw", FT_SDW},
        {L"x.jpgx", FT_UNKNOWN},  {L"x.jp", FT_UNKNOWN},    {L".pdf", FT_PDF},       {L"a.b/c", FT_UNKNOWN},
        {L"x.pdf/photo", FT_UNKNOWN}, {L"x.pdf/photo.png", FT_PNG}, {L"x.ole", FT_UNKNOWN},
        // Only the first 256 code points fold: the Turkish dotted capital I
        // stays itself.
        {L"photo.T\u0130F", FT_UNKNOWN}, {L"x.G\u0130F", FT_UNKNOWN}, {L"x.JF\u0130F", FT_UNKNOWN},
    };
    for (const auto& c : cases) {
        Bastra::FileWriteContent(dir.Path() + c.name, std::string("x"));
        EXPECT_EQ(DetectFileTypeByExtension(dir.Path() + c.name), c.type) << Bastra::ToU8Sys(c.name);
    }
    // The folder's own name gives the extension "b", which is looked up like that of a file.
    EXPECT_EQ(DetectFileTypeByExtension(dir.Path() + L"a.b"), FT_UNKNOWN) << "folders are looked at too";
    // The missing file has a listed extension, which shows that existence is checked before the
    // name is looked at.
    for (const std::wstring& path : {std::wstring(), dir.Path() + L"missing.pdf"})
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { DetectFileTypeByExtension(path); })),
                  GetErrorCodeString(ERR_WRONG_PARAM));
}

// Takes unsigned char so that values above 0x7F can be written without a narrowing error, and
// keeps zero bytes, which a plain string literal would end at.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(MintorFileType, ByContent)
{
    const std::string ole = Bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0x00});
    // The 9 leading bytes and 503 fillers put the second signature at offset 512. With its 4 bytes
    // and "tail" the file has 520 bytes, more than the 516 that the signature reaches.
    std::string doc = ole + std::string(503, 'z') + Bytes({0xEC, 0xA5, 0xC1, 0x00}) + "tail";
    // Long enough for offset 512 to be read, but with zeros there, so the FT_DOC group fails on
    // its second row and the search goes on to FT_OLE.
    std::string spreadsheetInOle = ole + std::string(600, '\0');
    // Exactly 12 bytes: the second row covers offsets 8 to 11 and still needs one byte after it,
    // which the 13-byte case supplies.
    const std::string riff = "RIFF" + Bytes({1, 2, 3, 4}) + "WEBP";
    const struct
    {
        const char* name;
        std::string content;
        FileType type;
    } cases[] = {
        {"empty", "", FT_EMPTY},
        {"BM alone", "BM", FT_UNKNOWN},
        {"BM and more", "BMx", FT_BMP},
        {"WebP of 12 bytes", riff, FT_UNKNOWN},
        {"WebP of 13 bytes", riff + "V", FT_WEBP},
        {"RIFF of another kind", "RIFF" + Bytes({1, 2, 3, 4}) + "WAVEfmt ", FT_UNKNOWN},
        {"Word document", doc, FT_DOC},
        {"Word signature at the very end", doc.substr(0, 516), FT_OLE},
        {"other compound file", spreadsheetInOle, FT_OLE},
        {"legacy spreadsheet", Bytes({9, 0, 4, 0, 2, 0, 16, 0, 15, 0, 2, 0, 1, 0, 0}), FT_XLS},
        {"PNG", Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), FT_PNG},
        {"JPEG", Bytes({0xFF, 0xD8, 0xFF}), FT_JPEG},
        {"GIF87a", "GIF87a;", FT_GIF},
        {"GIF89a", "GIF89a;", FT_GIF},
        {"TIFF big-endian", Bytes({'M', 'M', 0, 42, 0}), FT_TIFF},
        {"TIFF little-endian", Bytes({'I', 'I', 42, 0, 8}), FT_TIFF},
        {"ZIP", Bytes({'P', 'K', 3, 4, 20}), FT_ZIP},
        {"XML", "<?xml version", FT_XML},
        {"RTF", "{\\rtf1\\ansi", FT_RTF},
        {"icon", Bytes({0, 0, 1, 0, 1}), FT_ICO},
        {"EMF", Bytes({1, 0, 0, 0, 0x6C}), FT_EMF},
        {"WMF", Bytes({1, 0, 9, 0, 0, 3, 7}), FT_WMF},
        {"placeable WMF", Bytes({0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 1}), FT_WMF},
        {"PDF has no signature row", "%PDF-1.7\n", FT_UNKNOWN},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        // The extension is ".pdf" throughout, yet no case expects FT_PDF.
        const std::wstring path = dir.Path() + Bastra::ToWStr(std::string(c.name), L'_') + L".pdf";
        Bastra::FileWriteContent(path, c.content);
        EXPECT_EQ(DetectFileTypeByContent(path), c.type) << c.name;
    }
    // For the empty path only some error is required; the missing file must also give
    // ERR_WRONG_PARAM, as checked next.
    for (const std::wstring& path : {std::wstring(), dir.Path() + L"missing"})
        EXPECT_FALSE(Bastra::CaughtErrors([&] { DetectFileTypeByContent(path); }).empty());
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { DetectFileTypeByContent(dir.Path() + L"missing"); })),
              GetErrorCodeString(ERR_WRONG_PARAM));
}

TEST(MintorTestFile, ReadsExactly)
{
    ScratchDir dir;
    const std::wstring path = dir.Path() + L"bytes";
    Bastra::FileWriteContent(path, std::string("abcdef"));
    // One object serves all the reads below, including those after a failure, since each read
    // seeks for itself.
    TestFile file(path);
    EXPECT_EQ(file.GetFileSize(), 6);
    char buffer[8] = {};
    file.ReadData(2, 3, buffer);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    const struct
    {
        long offset;
        std::size_t length;
        char* buffer;
        ErrorCode code;
    } cases[] = {
        {-1, 1, buffer, ERR_WRONG_PARAM},
        {0, 0, buffer, ERR_WRONG_PARAM},
        {0, 1, nullptr, ERR_WRONG_PARAM},
        {4, 3, buffer, ERR_FILE_IO},
        {100, 1, buffer, ERR_FILE_IO},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.ReadData(c.offset, c.length, c.buffer); })),
                  GetErrorCodeString(c.code))
            << c.offset << " " << c.length;
    // Opened directly, a missing file is ERR_FILE_OPEN; the detection functions report
    // ERR_WRONG_PARAM because they check for existence first.
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { TestFile missing(dir.Path() + L"missing"); })),
              GetErrorCodeString(ERR_FILE_OPEN));
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
