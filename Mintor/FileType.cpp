/*
 * Tells the kind of a file in two independent ways, each a walk through a constant table from the
 * top in which the first hit decides. The extension lookup works on the path text alone once it
 * knows that something exists there. The content lookup opens the file through TestFile, takes its
 * size once and then reads back the few bytes each signature row asks for. Every failure leaves as
 * a thrown error code, so FT_UNKNOWN and FT_EMPTY are ordinary answers.
 */
#include "FileType.h"

#include <cstdint>
#include <cctype>

#include "Bastra/Files.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

namespace {

struct FileAssociation
{
    // Lower case and without the full stop, because the lookup folds only the path's side before
    // it compares.
    const wchar_t* extension;
    FileType type;
};

// Several extensions may share a type, but an extension listed twice would only ever give its
// first row's type.
const FileAssociation s_FileAssociations[] = {
    {L"rtf", FT_RTF},   {L"csv", FT_CSV},   {L"pdf", FT_PDF},   {L"zip", FT_ZIP},    {L"xml", FT_XML},
    {L"htm", FT_HTML},  {L"html", FT_HTML}, {L"rar", FT_RAR},   {L"bmp", FT_BMP},    {L"jpg", FT_JPEG},
    {L"jpeg", FT_JPEG}, {L"jpe", FT_JPEG},  {L"jif", FT_JPEG},  {L"jfif", FT_JPEG},  {L"jfi", FT_JPEG},
    {L"gif", FT_GIF},   {L"png", FT_PNG},   {L"mng", FT_MNG},   {L"jng", FT_JNG},    {L"ico", FT_ICO},
    {L"tif", FT_TIFF},  {L"tiff", FT_TIFF}, {L"tga", FT_TGA},   {L"pcx", FT_PCX},    {L"wbmp", FT_WBMP},
    {L"wmf", FT_WMF},   {L"emf", FT_EMF},   {L"webp", FT_WEBP}, {L"doc", FT_DOC},    {L"docx", FT_DOCX},
    {L"wps", FT_WPS},   {L"xls", FT_XLS},   {L"xlsx", FT_XLSX}, {L"ppt", FT_PPT},    {L"pps", FT_PPS},
    {L"pptx", FT_PPTX}, {L"ppsx", FT_PPSX}, {L"pub", FT_PUB},   {L"prj", FT_PRJ},    {L"odg", FT_ODG},
    {L"odf", FT_ODF},   {L"odp", FT_ODP},   {L"ods", FT_ODS},   {L"odt", FT_ODT},    {L"sxd", FT_SXD},
    {L"sxm", FT_SXM},   {L"sxi", FT_SXI},   {L"sxc", FT_SXC},   {L"sxw", FT_SXW},    {L"sds", FT_SDS},
    {L"sda", FT_SDA},   {L"smf", FT_SMF},   {L"sdd", FT_SDD},   {L"sdc", FT_SDC},    {L"sdw", FT_SDW},
    {L"wpd", FT_WPD},   {L"xps", FT_XPS},
};

// A run of rows of one group must all match; the group's type and size are
// those of its first row.
struct FileSignature
{
    // The number of rows in the group, repeated in each of them though only the first row's is
    // read. It must be at least 1: with 0 no row would be tested and the group would match any
    // file that isn't empty.
    std::int32_t groupSize;
    std::int64_t offset;
    // Given explicitly because signatures contain zero bytes, at which a string length would stop.
    std::uint32_t length;
    const char* bytes;
    FileType type;
};

// Order matters where signatures overlap. The FT_DOC group starts with the same nine bytes as the
// FT_OLE row, so FT_OLE must stay behind it or no file would come out as FT_DOC.
const FileSignature s_FileSignatures[] = {
    {1, 0, 6, "\x7B\x5C\x72\x74\x66\x31", FT_RTF},
    {1, 0, 4, "\x50\x4B\x03\x04", FT_ZIP},
    {1, 0, 5, "\x3C\x3F\x78\x6D\x6C", FT_XML},
    {1, 0, 2, "\x42\x4D", FT_BMP},
    {1, 0, 2, "\xFF\xD8", FT_JPEG},
    {1, 0, 6, "\x47\x49\x46\x38\x37\x61", FT_GIF},
    {1, 0, 6, "\x47\x49\x46\x38\x39\x61", FT_GIF},
    {1, 0, 7, "\x89\x50\x4E\x47\x0D\x0A\x1A", FT_PNG},
    {1, 0, 7, "\x8A\x4D\x4E\x47\x0D\x0A\x1A", FT_MNG},
    {1, 0, 7, "\x8B\x4A\x4E\x47\x0D\x0A\x1A", FT_JNG},
    {1, 0, 4, "\x00\x00\x01\x00", FT_ICO},
    {1, 0, 4, "\x4D\x4D\x00\x2A", FT_TIFF},
    {1, 0, 4, "\x49\x49\x2A\x00", FT_TIFF},
    {1, 0, 6, "\xD7\xCD\xC6\x9A\x00\x00", FT_WMF},
    {1, 0, 6, "\x01\x00\x09\x00\x00\x03", FT_WMF},
    {1, 0, 4, "\x01\x00\x00\x00", FT_EMF},
    {2, 0, 4, "\x52\x49\x46\x46", FT_WEBP},
    {2, 8, 4, "\x57\x45\x42\x50", FT_WEBP},
    {2, 0, 9, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00", FT_DOC},
    {2, 512, 4, "\xEC\xA5\xC1\x00", FT_DOC},
    {1, 0, 14, "\x09\x00\x04\x00\x02\x00\x10\x00\x0F\x00\x02\x00\x01\x00", FT_XLS},
    {1, 0, 9, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00", FT_OLE},
};

const std::size_t c_SignatureRows = sizeof s_FileSignatures / sizeof s_FileSignatures[0];

bool RowMatches(TestFile& file, long size, const FileSignature& row)
{
    // Also keeps ReadData from running past the end, which would throw instead of counting as no
    // match. The row at offset 512 with 4 bytes thus needs a file of at least 517 bytes.
    if (size <= row.offset + static_cast<std::int64_t>(row.length))
        return false;
    // Must hold the longest signature, now 14 bytes; a row of more than 16 would overrun it.
    char buffer[16];
    file.ReadData(static_cast<long>(row.offset), row.length, buffer);
    return std::char_traits<char>::compare(buffer, row.bytes, row.length) == 0;
}

} // namespace

FileType DetectFileTypeByExtension(const std::wstring& path)
{
    if (path.empty() || !Bastra::FileDirExists(path))
        MINTOR_THROW(ERR_WRONG_PARAM);
    // The text after the last full stop of the whole path: for a file name
    // without one, a full stop in a folder name gives an extension that
    // holds a "/" and matches no kind.
    const std::size_t dot = path.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
    // Both "photo" and "photo." end here, the first for want of a full stop, the second with
    // nothing after it.
    if (extension.empty())
        return FT_EMPTY;
    // tolower's fold: letters beyond the first 256 code points stay as they
    // are, so that no other script's letter folds into a listed extension.
    for (wchar_t& c : extension)
        if (c >= 0 && c < 256)
            c = static_cast<wchar_t>(std::tolower(static_cast<int>(c)));
    for (const FileAssociation& row : s_FileAssociations) {
        if (extension == row.extension)
            return row.type;
    }
    return FT_UNKNOWN;
}

FileType DetectFileTypeByContent(const std::wstring& path)
{
    if (!Bastra::FileDirExists(path))
        MINTOR_THROW(ERR_WRONG_PARAM);
    // A folder passes the existence check above but is refused here with ERR_FILE_OPEN.
    TestFile file(path);
    const long size = file.GetFileSize();
    if (size == 0)
        return FT_EMPTY;
    std::size_t first = 0;
    while (first < c_SignatureRows) {
        const FileSignature& head = s_FileSignatures[first];
        const std::size_t end = first + static_cast<std::size_t>(head.groupSize);
        bool matched = true;
        // Stops at the first row that fails, so later rows of the group cost no read.
        for (std::size_t row = first; row < end && matched; ++row)
            matched = RowMatches(file, size, s_FileSignatures[row]);
        if (matched)
            return head.type;
        // Goes to the next group's first row, never into the middle of a group, where a lone
        // second row could match by itself.
        first = end;
    }
    return FT_UNKNOWN;
}

TestFile::TestFile(const std::wstring& path) : m_Stream(Bastra::FileOpenToRead(path))
{
    // A throw from the constructor means the destructor doesn't run, so fclose never sees a null
    // stream.
    if (m_Stream == nullptr)
        MINTOR_THROW(ERR_FILE_OPEN);
}

TestFile::~TestFile()
{
    std::fclose(m_Stream);
}

long TestFile::GetFileSize()
{
    // Measured by seeking to the end, so the position has to be put back afterwards.
    if (std::fseek(m_Stream, 0, SEEK_END) != 0)
        MINTOR_THROW(ERR_FILE_IO);
    const long size = std::ftell(m_Stream);
    if (size < 0 || std::fseek(m_Stream, 0, SEEK_SET) != 0)
        MINTOR_THROW(ERR_FILE_IO);
    return size;
}

// Seeks before each read, so calls may come in any order and don't depend on where GetFileSize or
// an earlier read left the stream.
void TestFile::ReadData(long offset, std::size_t length, char* buffer)
{
    if (offset < 0 || length == 0 || buffer == nullptr)
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (std::fseek(m_Stream, offset, SEEK_SET) != 0)
        MINTOR_THROW(ERR_FILE_IO);
    // Seeking beyond the end succeeds by itself; it is the short read that reveals it.
    if (std::fread(buffer, 1, length, m_Stream) != length)
        MINTOR_THROW(ERR_FILE_IO);
}

} // namespace Mintor
} // namespace Vantrelle
