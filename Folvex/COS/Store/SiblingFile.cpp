// Sibling files: a new file is completed beside the one it replaces and
// renamed over it, so the old file is never put at risk.
#include "Folvex/COS/Store/SiblingFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/SecureRandom.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const int c_SiblingAttempts = 16;

std::wstring HexText(const std::string& bytes)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace

std::wstring CreateSiblingFile(const std::wstring& path)
{
    const std::wstring::size_type slash = path.rfind(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    unsigned int mode = 0600;
    struct stat status;
    if (stat(Bastra::ToU8Sys(path).c_str(), &status) == 0)
        mode = status.st_mode & 0777;
    for (int attempt = 0; attempt < c_SiblingAttempts; ++attempt) {
        const std::wstring sibling = folder + L"." + name + L"." + HexText(SecureRandomBytes(6)) + L".tmp";
        if (FILE* file = Bastra::FileCreateExclusive(sibling, 0600)) {
            const int descriptor = fileno(file);
            const bool ok = fchmod(descriptor, mode) == 0;
            const bool closed = std::fclose(file) == 0;
            if (!ok || !closed) {
                Bastra::FileRemove(sibling);
                FOLVEX_THROW(ERR_FILE_TEMP_CREATE, sibling);
            }
            return sibling;
        }
        if (errno != EEXIST)
            break;
    }
    FOLVEX_THROW(ERR_FILE_TEMP_CREATE, path);
}

void SyncFileToDisk(const std::wstring& path)
{
    const int descriptor = open(Bastra::ToU8Sys(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        FOLVEX_THROW(ERR_FILE_OPEN, path);
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    if (!synced)
        FOLVEX_THROW(ERR_FILE_OPEN, path);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
