#include "GSInfo.h"

#include <vector>

#include <boost/filesystem.hpp>

#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"

#include "Engine.h"
#include "ErrorCodes.h"

namespace fs = boost::filesystem;

namespace Vantrelle {
namespace Mintor {

namespace {

struct Place
{
    std::wstring path;
    bool configured;
};

// The first regular file named "gs" below the folder, or empty. Unreadable
// folders and entries that vanish meanwhile are passed over rather than
// ending the search with an exception callers do not expect.
std::string FindGS(const std::string& folder)
{
    boost::system::error_code error;
    if (!fs::is_directory(fs::path(folder), error))
        return std::string();
    fs::recursive_directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, error);
    const fs::recursive_directory_iterator end;
    while (!error && it != end) {
        if (it->path().filename() == "gs") {
            boost::system::error_code statusError;
            if (fs::status(it->path(), statusError).type() == fs::regular_file && !statusError)
                return it->path().string();
        }
        it.increment(error);
        if (error) {
            // A folder that cannot be entered: go on after it.
            error.clear();
            if (it != end)
                it.disable_recursion_pending();
        }
    }
    return std::string();
}

} // namespace

GSInfo GetGSInfo()
{
    return FindGSInfo(GetGSDirPath(), {L"/bin", L"/usr/bin"});
}

GSInfo FindGSInfo(const std::wstring& configuredDirPath, const std::vector<std::wstring>& systemDirPaths)
{
    std::vector<Place> places;
    if (!configuredDirPath.empty())
        places.push_back({configuredDirPath, true});
    for (const std::wstring& path : systemDirPaths)
        places.push_back({path, false});

    for (const Place& place : places) {
        const std::string found = FindGS(Bastra::ToU8Sys(place.path));
        if (found.empty())
            continue;
        GSInfo info;
        Bastra::U8SysToWStr(found, info.filePath);
        if (place.configured)
            info.baseDirPath = Bastra::GetParentDirPath(Bastra::GetParentDirPath(info.filePath));
        return info;
    }
    MINTOR_THROW(ERR_GS_NOT_FOUND);
}

} // namespace Mintor
} // namespace Vantrelle
