/*
 * Locates the CMYK working profile and reads its bytes, either with a file helper or through a
 * library file stream. Both readers resolve the path again at each call, as nothing is kept
 * between calls.
 */
#include "WorkingSpaces.h"

#include <cstddef>
#include <cstdint>

#include "Bastra/Files.h"
#include "Bastra/Paths.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::wstring CMYKProfileRelativePath()
{
    return Bastra::DirAddDelimiter(L"ICCs") + L"ISOcoated_v2_bas.ICC";
}

std::wstring CMYKProfilePath()
{
    return COS::GetResourceFullPath(CMYKProfileRelativePath(), false);
}

std::string ReadCMYKProfile()
{
    return Bastra::FileReadContent(CMYKProfilePath());
}

std::string ReadCMYKProfileStream()
{
    IO::File file(CMYKProfilePath(), false, true);
    std::string bytes;
    const std::int64_t length = file.GetLength();
    // An empty file skips the read and gives an empty string.
    if (length > 0)
        file.GetChars(0, static_cast<size_t>(length), bytes);
    file.Close();
    return bytes;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
