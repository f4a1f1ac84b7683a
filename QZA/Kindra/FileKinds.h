// The kinds of file the dialogs and the naming code know: file extensions
// (FileExt) and file types (FileType), each type owning a set of extensions.
// The tables are constant, built before main runs, and may be read from any
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "QZA/Kindra/EnumClassHasher.h"

namespace Vantrelle {
namespace Kindra {

enum class FileExt : std::int32_t
{
#define KINDRA_FILE_EXT(value, name, text, type) name = value,
#include "QZA/Kindra/FileKindTables.inc"
#undef KINDRA_FILE_EXT
};

enum class FileType : std::int32_t
{
#define KINDRA_FILE_TYPE(value, name, primary, ...) name = value,
#include "QZA/Kindra/FileKindTables.inc"
#undef KINDRA_FILE_TYPE
};

typedef std::unordered_set<FileExt, EnumClassHasher> FileExts;
typedef std::unordered_set<FileType, EnumClassHasher> FileTypes;

// The extension's text, a dot and lower-case letters (".pdf"). Other and
// values outside the table fail with QZA::ERR_WRONG_PARAM.
std::wstring GetFileExtStr(FileExt fileExt);

// The extension of the name's last element, matched without regard to case;
// Other when the name has none or it is not in the table. A name holding
// U+0000 fails with QZA::ERR_WRONG_PARAM.
FileExt GetFileExt(const std::wstring& fileName);

// The text of the type's primary extension (".jpg" for JPEG). Fails for Other
// and for values outside the table.
std::wstring GetFileExt(FileType fileType);

// The type's extensions, or only its primary one when firstOnly is set. The
// set yields them in the order file-dialog masks show them (".jfi" .. ".jpg"
// for JPEG, ".tiff" before ".tif"). Fails with QZA::ERR_WRONG_PARAM for a
// value outside the table.
FileExts GetFileExts(FileType fileType, bool firstOnly);

// The type that owns the extension (Other for Other). Fails with
// QZA::ERR_WRONG_PARAM for a value outside the table.
FileType GetFileType(FileExt fileExt);

// The type of the name's extension; Other for an unrecognised one. Fails as
// GetFileExt on a name.
FileType GetFileType(const std::wstring& fileName);

} // namespace Kindra
} // namespace Vantrelle
