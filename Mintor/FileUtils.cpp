#include "FileUtils.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

#include "Bastra/StringKinds.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

void FileClearReadOnlyFlag(const std::wstring& path)
{
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    const Bastra::U8StringSys path8 = Bastra::ToU8Sys(path);
    struct stat st;
    if (stat(path8.c_str(), &st) != 0 || chmod(path8.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
        const int error = errno;
        MINTOR_THROW(ERR_FILE_IO, error, std::generic_category().message(error));
    }
}

std::vector<std::wstring> PopulateMergeFileArray(std::wstring list)
{
    std::vector<std::wstring> paths;
    for (;;) {
        const std::size_t open = list.find(L'"');
        if (open == std::wstring::npos || open + 1 >= list.size())
            break;
        const std::size_t close = list.find(L'"', open + 1);
        if (close == std::wstring::npos)
            break;
        if (close > open + 1)
            paths.push_back(list.substr(open + 1, close - open - 1));
        list.erase(0, close + 1);
    }
    return paths;
}

} // namespace Mintor
} // namespace Vantrelle
