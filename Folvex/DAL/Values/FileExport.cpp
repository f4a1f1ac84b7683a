#include "Folvex/DAL/Values/FileExport.h"

#include <cerrno>
#include <cstdio>

#include "Bastra/Errors.h"
#include "Bastra/Files.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void ExportToFile(const std::wstring& path, const std::string& bytes)
{
    if (Bastra::FileDirExists(path)) {
        const IO::File opened(path, false, false);
    } else if (FILE* made = Bastra::FileCreateExclusive(path, 0666)) {
        std::fclose(made);
    } else if (errno != EEXIST) {
        // EEXIST: a link that leads nowhere, which the write below replaces.
        BASTRA_THROW_INFO(Bastra::CErrorInfo(errno), path);
    }
    Bastra::FileReplaceContent(path, bytes);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
