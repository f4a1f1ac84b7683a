#include "QZA/Kindra/FileKinds.h"

#include <locale>
#include <vector>

#include "QZA/Errors/ErrorCodes.h"
#include "QZA/Kindra/OrderedSet.h"

namespace Vantrelle {
namespace Kindra {
namespace {

struct FileExtRow
{
    FileExt fileExt;
    const wchar_t* text; // null for Other
};

struct FileTypeRow
{
    FileType fileType;
    FileExt primary;
    FileExts fileExts; // yields them in the order masks show them
};

// Walked in this order: the first match wins.
const std::vector<FileExtRow> s_FileExtToStr = {
#define KINDRA_FILE_EXT(value, name, text, type) {FileExt::name, text},
#include "QZA/Kindra/FileKindTables.inc"
#undef KINDRA_FILE_EXT
};

const std::vector<FileTypeRow> s_FileTypeToFileExts = {
#define KINDRA_FILE_TYPE(value, name, primary, ...) {FileType::name, primary, MakeOrderedSet<FileExts>({__VA_ARGS__})},
#include "QZA/Kindra/FileKindTables.inc"
#undef KINDRA_FILE_TYPE
};

const FileTypeRow* FindType(FileType fileType)
{
    for (const FileTypeRow& row : s_FileTypeToFileExts)
        if (row.fileType == fileType)
            return &row;
    return nullptr;
}

// The extension of the last element of a path, dot included: "" for ".",
// "..", an element without a dot and a path ending in a separator.
std::wstring LastElementExtension(const std::wstring& path)
{
    const std::wstring::size_type slash = path.rfind(L'/');
    const std::wstring element = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (element.empty() || element == L"." || element == L"..")
        return std::wstring();
    const std::wstring::size_type dot = element.rfind(L'.');
    if (dot == std::wstring::npos)
        return std::wstring();
    return element.substr(dot);
}

bool EqualIgnoringCase(const std::wstring& a, const wchar_t* b)
{
    const std::wstring other(b);
    if (a.size() != other.size())
        return false;
    const std::locale locale;
    for (std::wstring::size_type i = 0; i < a.size(); ++i)
        if (std::toupper(a[i], locale) != std::toupper(other[i], locale))
            return false;
    return true;
}

} // namespace

std::wstring GetFileExtStr(const FileExt fileExt)
{
    for (const FileExtRow& row : s_FileExtToStr)
        if (row.fileExt == fileExt && row.text != nullptr)
            return row.text;
    QZA_THROW(ERR_WRONG_PARAM, static_cast<int>(fileExt));
}

FileExt GetFileExt(const std::wstring& fileName)
{
    // What a system call would see ends at the first U+0000; classifying the
    // rest would name a kind the file does not have.
    if (fileName.find(L'\0') != std::wstring::npos)
        QZA_THROW(ERR_WRONG_PARAM, fileName);
    const std::wstring extension = LastElementExtension(fileName);
    if (!extension.empty())
        for (const FileExtRow& row : s_FileExtToStr)
            if (row.text != nullptr && EqualIgnoringCase(extension, row.text))
                return row.fileExt;
    return FileExt::Other;
}

std::wstring GetFileExt(const FileType fileType)
{
    return GetFileExtStr(*GetFileExts(fileType, true).begin());
}

FileExts GetFileExts(const FileType fileType, const bool firstOnly)
{
    const FileTypeRow* row = FindType(fileType);
    if (row == nullptr)
        QZA_THROW(ERR_WRONG_PARAM, static_cast<int>(fileType));
    if (firstOnly)
        return FileExts{row->primary};
    return row->fileExts;
}

FileType GetFileType(const FileExt fileExt)
{
    for (const FileTypeRow& row : s_FileTypeToFileExts)
        if (row.fileExts.count(fileExt) != 0)
            return row.fileType;
    QZA_THROW(ERR_WRONG_PARAM, static_cast<int>(fileExt));
}

FileType GetFileType(const std::wstring& fileName)
{
    return GetFileType(GetFileExt(fileName));
}

} // namespace Kindra
} // namespace Vantrelle
