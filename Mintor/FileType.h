// The kinds of input file the engine tells apart, by the extension of the
// name or by signature bytes at fixed offsets.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include <boost/core/noncopyable.hpp>

namespace Vantrelle {
namespace Mintor {

enum FileType
{
    FT_UNKNOWN = 0,
    FT_EMPTY = 2,
    FT_RTF = 10,
    FT_CSV = 12,
    FT_PDF = 100,
    FT_ZIP = 103,
    FT_XML = 104,
    FT_HTML = 105,
    FT_RAR = 106,
    FT_BMP = 1000,
    FT_JPEG = 1001,
    FT_GIF = 1002,
    FT_PNG = 1003,
    FT_MNG = 1004,
    FT_JNG = 1005,
    FT_ICO = 1006,
    FT_TIFF = 1007,
    FT_TGA = 1008,
    FT_PCX = 1009,
    FT_WBMP = 1010,
    FT_WMF = 1011,
    FT_EMF = 1012,
    FT_WEBP = 1013,
    FT_DOC = 2000,
    FT_DOCX = 2001,
    FT_WPS = 2003,
    FT_XLS = 2100,
    FT_XLSX = 2101,
    FT_PPT = 2200,
    FT_PPS = 2201,
    FT_PPTX = 2202,
    FT_PPSX = 2203,
    FT_PUB = 2300,
    FT_PRJ = 2400,
    FT_OLE = 2900,
    FT_ODG = 3000,
    FT_ODF = 3001,
    FT_ODP = 3002,
    FT_ODS = 3003,
    FT_ODT = 3004,
    FT_SXD = 4000,
    FT_SXM = 4001,
    FT_SXI = 4002,
    FT_SXC = 4003,
    FT_SXW = 4004,
    FT_SDS = 5000,
    FT_SDA = 5001,
    FT_SMF = 5002,
    FT_SDD = 5003,
    FT_SDC = 5004,
    FT_SDW = 5005,
    FT_WPD = 6000,
    FT_XPS = 7000
};

// By the text after the last full stop of the path, compared without regard
// to case: FT_EMPTY when the path has none or ends with it, FT_UNKNOWN for an
// extension of no known kind (also "b/c" of a file c in a folder a.b). Empty
// path, or nothing at it: ERR_WRONG_PARAM.
FileType DetectFileTypeByExtension(const std::wstring& path);

// By the leading bytes: FT_EMPTY for a file of no bytes, FT_UNKNOWN when no
// signature matches. A signature matches only when the file goes on after
// it. Nothing at the path: ERR_WRONG_PARAM.
FileType DetectFileTypeByContent(const std::wstring& path);

// A file opened for binary reading, closed with the object.
class TestFile : private boost::noncopyable
{
public:
    // Cannot be opened, or no regular file (a FIFO fails at once, without
    // waiting for a writer): ERR_FILE_OPEN.
    explicit TestFile(const std::wstring& path);
    ~TestFile();

    // The length; the position is left at the start.
    long GetFileSize();
    // Exactly length bytes from offset, else ERR_FILE_IO.
    void ReadData(long offset, std::size_t length, char* buffer);

private:
    FILE* m_Stream;
};

} // namespace Mintor
} // namespace Vantrelle
