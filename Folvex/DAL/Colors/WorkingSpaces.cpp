#include "WorkingSpaces.h"

#include "Bastra/Files.h"
#include "Bastra/Paths.h"
#include "Folvex/COS/Initialization.h"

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
    // Read whole by the foundation's reader: the same bytes, and for a file
    // that cannot be opened the same errno record with its path, as a file
    // stream of the library gives.
    return Bastra::FileReadContent(CMYKProfilePath());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
