/*
 * Checks the lookups between file names, extensions and types. The first two tests walk rows
 * expanded from the same table file that the lookups are built from, so they show that the
 * functions agree with the table; the later tests use values written out by hand. Failing calls
 * run inside ExpectErrors, and in most cases ExpectFailure then checks the code and the one data
 * item of the resulting list.
 */
#include "QZA/Kindra/FileKinds.h"

#include <cwctype>
#include <vector>

#include "Bastra/ErrorsTesting.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace Kindra {
namespace {

struct ExtRow
{
    int value;
    FileExt fileExt;
    // Null for Other, which has no text.
    const wchar_t* text;
    FileType fileType;
};

const ExtRow ExtRows[] = {
#define KINDRA_FILE_EXT(value, name, text, type) {value, FileExt::name, text, FileType::type},
#include "QZA/Kindra/FileKindTables.inc"
#undef KINDRA_FILE_EXT
};

struct TypeRow
{
    int value;
    FileType fileType;
    FileExt primary;
    // A vector, so that the order of the table's list is kept for the comparison.
    std::vector<FileExt> fileExts;
};

const TypeRow TypeRows[] = {
#define KINDRA_FILE_TYPE(value, name, primary, ...) {value, FileType::name, primary, {__VA_ARGS__}},
#include "QZA/Kindra/FileKindTables.inc"
#undef KINDRA_FILE_TYPE
};

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The single data item of a one-record list with the given code.
void ExpectFailure(const Bastra::Errors& errors, QZA::ErrorCode code, const std::wstring& item)
{
    // A failed ASSERT returns from this helper only: it guards the access to errors[0], but the
    // calling test goes on.
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(QZA::GetErrorCodeString(code), errors[0].code);
    ASSERT_EQ(1u, errors[0].data.size());
    EXPECT_EQ(item, errors[0].data.front());
}

TEST(KindraFileKinds, EveryExtensionRow)
{
    // Pins the table's size, so adding an extension means raising this number.
    ASSERT_EQ(32u, sizeof(ExtRows) / sizeof(ExtRows[0]));
    for (const ExtRow& row : ExtRows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.value, static_cast<int>(row.fileExt));
        EXPECT_EQ(row.fileType, GetFileType(row.fileExt));
        if (row.text == nullptr) {
            // The error carries the numeric value as its data item, and Other is 31.
            ExpectFailure(Bastra::ExpectErrors([&] { GetFileExtStr(row.fileExt); }), QZA::ERR_WRONG_PARAM, L"31");
            continue;
        }
        EXPECT_EQ(row.text, GetFileExtStr(row.fileExt));
        // For .pdf the names are "/tmp/a/name.pdf" and "NAME"-style upper case only in the
        // extension, "Name.PDF", so one has a directory and the other tests case.
        for (const std::wstring& name : {L"/tmp/a/name" + std::wstring(row.text), L"Name" + Upper(row.text)}) {
            EXPECT_EQ(row.fileExt, GetFileExt(name)) << name;
            EXPECT_EQ(row.fileType, GetFileType(name)) << name;
        }
    }
}

TEST(KindraFileKinds, EveryTypeRow)
{
    ASSERT_EQ(26u, sizeof(TypeRows) / sizeof(TypeRows[0]));
    for (const TypeRow& row : TypeRows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.value, static_cast<int>(row.fileType));
        EXPECT_EQ(FileExts{row.primary}, GetFileExts(row.fileType, true));
        // The set yields the extensions in the table's order, the order
        // masks show them in.
        const FileExts all = GetFileExts(row.fileType, false);
        // Compared as vectors because == on two unordered sets ignores order.
        EXPECT_EQ(row.fileExts, std::vector<FileExt>(all.begin(), all.end()));
        // Holds only while no extension is listed under two types, since GetFileType returns the
        // first type row that contains it.
        for (FileExt member : row.fileExts)
            EXPECT_EQ(row.fileType, GetFileType(member));
        // The 31 is the extension's value, not the type's 25: the type row is found, and the
        // failure comes from GetFileExtStr, because its primary extension has no text.
        if (row.fileType == FileType::Other)
            ExpectFailure(Bastra::ExpectErrors([&] { GetFileExt(row.fileType); }), QZA::ERR_WRONG_PARAM, L"31");
        else
            EXPECT_EQ(GetFileExtStr(row.primary), GetFileExt(row.fileType));
    }
}

// Read off the description by hand, so that a slip in the generated tables
// shows here.
TEST(KindraFileKinds, HandPickedExtensions)
{
    EXPECT_EQ(L".pdf", GetFileExtStr(FileExt::PDF));
    EXPECT_EQ(L".mintort", GetFileExtStr(FileExt::MINTORT));
    EXPECT_EQ(L".jfif", GetFileExtStr(FileExt::JFIF));
    EXPECT_EQ(L".tiff", GetFileExtStr(FileExt::TIFF));
    EXPECT_EQ(L".pfx", GetFileExtStr(FileExt::PFX));
    EXPECT_EQ(30, static_cast<int>(FileExt::PFX));
    EXPECT_EQ(19, static_cast<int>(FileExt::JPG));
    EXPECT_EQ(25, static_cast<int>(FileType::Other));
    EXPECT_EQ(22, static_cast<int>(FileType::TIFF));

    EXPECT_EQ(L".jpg", GetFileExt(FileType::JPEG));
    // The primary extension need not be the first in the set: here it is .tif, while the full set
    // below starts with .tiff.
    EXPECT_EQ(L".tif", GetFileExt(FileType::TIFF));
    EXPECT_EQ(L".pdf", GetFileExt(FileType::PDF));
    EXPECT_EQ(FileExts{FileExt::JPG}, GetFileExts(FileType::JPEG, true));
    const FileExts jpeg = GetFileExts(FileType::JPEG, false);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<FileExt>{FileExt::JFI, FileExt::JFIF, FileExt::JIF, FileExt::JPE, FileExt::JPEG, FileExt::JPG}),
              std::vector<FileExt>(jpeg.begin(), jpeg.end()));
    const FileExts tiff = GetFileExts(FileType::TIFF, false);
    EXPECT_EQ((std::vector<FileExt>{FileExt::TIFF, FileExt::TIF}), std::vector<FileExt>(tiff.begin(), tiff.end()));
    EXPECT_EQ(FileType::JPEG, GetFileType(FileExt::JFIF));
    EXPECT_EQ(FileType::Other, GetFileType(FileExt::Other));
    EXPECT_EQ(FileType::PCVT, GetFileType(FileExt::PCVT));
}

TEST(KindraFileKinds, NamesMatchWithoutRegardToCase)
{
    struct Case
    {
        const wchar_t* name;
        FileExt fileExt;
        FileType fileType;
    };
    // Only the part after the last slash counts, and in it the text from the last dot. So
    // "a.txt.pdf" gives ".pdf", ".pdf" is all extension, and "archive.tar.gz" gives ".gz", which
    // no row has. "dir.pdf/file" has no dot in its last element, and "/tmp/out.pdf/" has an empty
    // one.
    const Case cases[] = {
        {L"Report.PDF", FileExt::PDF, FileType::PDF},
        {L"/tmp/a/report.pdf", FileExt::PDF, FileType::PDF},
        {L"Report.PdF", FileExt::PDF, FileType::PDF},
        {L"photo.JPEG", FileExt::JPEG, FileType::JPEG},
        {L"scan.Tif", FileExt::TIF, FileType::TIFF},
        {L"options.MINTORT", FileExt::MINTORT, FileType::MINTORT},
        {L".pdf", FileExt::PDF, FileType::PDF},
        {L"..pdf", FileExt::PDF, FileType::PDF},
        {L"dir/.pdf", FileExt::PDF, FileType::PDF},
        {L"a.txt.pdf", FileExt::PDF, FileType::PDF},
        {L"archive.tar.gz", FileExt::Other, FileType::Other},
        {L"README", FileExt::Other, FileType::Other},
        {L"name.", FileExt::Other, FileType::Other},
        {L"/tmp/out.pdf/", FileExt::Other, FileType::Other},
        {L"dir.pdf/file", FileExt::Other, FileType::Other},
        {L"dir.pdf/..", FileExt::Other, FileType::Other},
        {L"report.pd", FileExt::Other, FileType::Other},
        {L"report.pdfx", FileExt::Other, FileType::Other},
        {L"", FileExt::Other, FileType::Other},
        {L"\u00e9t\u00e9.Pdf", FileExt::PDF, FileType::PDF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fileExt, GetFileExt(c.name)) << c.name;
        EXPECT_EQ(c.fileType, GetFileType(c.name)) << c.name;
    }
}

TEST(KindraFileKinds, ValuesOutsideTheTablesFail)
{
    // Both enumerations have a fixed 32-bit underlying type, so the cast to an unnamed value such
    // as 40 or -1 is well defined.
    const FileExt badExt = static_cast<FileExt>(40);
    const FileType badType = static_cast<FileType>(40);
    ExpectFailure(Bastra::ExpectErrors([&] { GetFileExtStr(badExt); }), QZA::ERR_WRONG_PARAM, L"40");
    ExpectFailure(Bastra::ExpectErrors([&] { GetFileType(badExt); }), QZA::ERR_WRONG_PARAM, L"40");
    ExpectFailure(Bastra::ExpectErrors([&] { GetFileExts(badType, false); }), QZA::ERR_WRONG_PARAM, L"40");
    ExpectFailure(Bastra::ExpectErrors([&] { GetFileExts(badType, true); }), QZA::ERR_WRONG_PARAM, L"40");
    // Unlike for Other, the item is the type's own value, since the lookup of the type row already
    // fails.
    ExpectFailure(Bastra::ExpectErrors([&] { GetFileExt(badType); }), QZA::ERR_WRONG_PARAM, L"40");
    ExpectFailure(Bastra::ExpectErrors([&] { GetFileType(static_cast<FileExt>(-1)); }), QZA::ERR_WRONG_PARAM, L"-1");
    // The length of 10 counts five characters, the null and four more. Without it the string would
    // end at the null and hold just "x.exe", and the check for an embedded null would not be
    // reached.
    const std::wstring withNul(L"x.exe\0.pdf", 10);
    EXPECT_TRUE(Bastra::ExpectErrors([&] { GetFileExt(withNul); }).Has(QZA::GetErrorCodeString(QZA::ERR_WRONG_PARAM)));
    EXPECT_TRUE(Bastra::ExpectErrors([&] { GetFileType(withNul); }).Has(QZA::GetErrorCodeString(QZA::ERR_WRONG_PARAM)));
}

TEST(KindraFileKinds, HasherGivesTheUnderlyingValue)
{
    // The type JPEG and the extension JPG share the value 19 and therefore the hash, but each set
    // holds a single enumeration, so they never meet.
    EXPECT_EQ(19u, EnumClassHasher()(FileType::JPEG));
    EXPECT_EQ(31u, EnumClassHasher()(FileExt::Other));
}

} // namespace
} // namespace Kindra
} // namespace Vantrelle
