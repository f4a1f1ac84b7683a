// File specifications that carry a whole file: making one from bytes or from
// a file on disk, finding the embedded stream and reading the file name.
#include "Folvex/DAL/Values/EmbeddedFileSpecification.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

ADP::Dictionary_FileSpecificationPtr NewEmbeddedFileSpecification(ADP::Document& document,
                                                                  const std::wstring& fileName, std::string& bytes,
                                                                  bool withSize)
{
    ADP::Dictionary_FileSpecificationPtr specification(new ADP::Dictionary_FileSpecification());
    Bastra::WStrToU8Sys(fileName, specification->fileName);
    specification->unicodeFileName = Bastra::ToU16(fileName);

    ADP::Stream_FilePtr stream(new ADP::Stream_File());
    if (withSize) {
        ADP::Dictionary_EmbeddedFileParameterPtr params(new ADP::Dictionary_EmbeddedFileParameter());
        params->size = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(bytes.size())));
        stream->Params = params;
    }
    stream->data.swap(bytes);
    bytes.clear();
    document.AddNewObject(stream);

    specification->embeddedFiles = ADP::Dictionary_EmbeddedFileStreamsPtr(new ADP::Dictionary_EmbeddedFileStreams());
    specification->embeddedFiles->fileName = stream;
    specification->embeddedFiles->unicodeFileName = stream;
    return specification;
}

namespace {

// The whole file at path, opened for reading only: embedding reads it and
// never writes it, so a file the process may not write is embedded too.
// Opening does not wait, so a FIFO fails at once, as a seek on it would,
// instead of waiting for a writer; a folder is EISDIR. Each failure is the
// C library's error with the path.
std::string ReadFileToEmbed(const std::wstring& path)
{
    if (path.empty())
        BASTRA_THROW_INFO(Bastra::CErrorInfo(ENOENT), path);
    if (path.find(L'\0') != std::wstring::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Bastra::U8StringSys path8 = Bastra::ToU8Sys(path);
    const int fd = ::open(path8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        BASTRA_THROW_INFO(Bastra::CErrorInfo(errno != 0 ? errno : EIO), path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status;
    if (::fstat(fd, &status) != 0)
        BASTRA_THROW_INFO(Bastra::CErrorInfo(errno != 0 ? errno : EIO), path);
    if (S_ISDIR(status.st_mode))
        BASTRA_THROW_INFO(Bastra::CErrorInfo(EISDIR), path);
    if (!S_ISREG(status.st_mode))
        BASTRA_THROW_INFO(Bastra::CErrorInfo(ESPIPE), path);
    std::string bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                BASTRA_THROW_INFO(Bastra::CErrorInfo(errno != 0 ? errno : EIO), path);
            }
            if (got == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    BASTRA_CATCH_STD()
    return bytes;
}

} // namespace

ADP::Dictionary_FileSpecificationPtr EmbedFileFromPath(ADP::Document& document, const std::wstring& path)
{
    std::string bytes = ReadFileToEmbed(path);
    const ADP::Dictionary_FileSpecificationPtr specification =
        NewEmbeddedFileSpecification(document, URI2FileSpecificationString(path), bytes, true);
    document.AddNewObject(specification);
    return specification;
}

ADP::Stream_FilePtr GetEmbeddedFileStream(const ADP::Dictionary_FileSpecification& specification)
{
    if (specification.embeddedFiles.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Dictionary_EmbeddedFileStreams& files = LoadTyped(specification.embeddedFiles);
    for (const ADP::Stream_FilePtr* file :
         {&files.unicodeFileName, &files.fileName, &files.macFileName, &files.unixFileName})
        if (!file->IsEmpty())
            return *file;
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

std::wstring GetFileSpecificationName(const ADP::Dictionary_FileSpecification& specification)
{
    if (!specification.unicodeFileName.empty())
        return Bastra::ToWStr(specification.unicodeFileName);
    for (const std::string* bytes : {&specification.fileName, &specification.macFileName, &specification.unixFileName})
        if (!bytes->empty()) {
            std::wstring name;
            Bastra::U8SysToWStr(*bytes, name);
            return name;
        }
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

bool IsPlainFileName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

void SetLocaleFileName(ADP::Dictionary_FileSpecification& specification, const std::wstring& fileName)
{
    specification.fileName = Bastra::ToStr(fileName, '_');
}

std::wstring GetLocaleFileSpecificationName(const ADP::Dictionary_FileSpecification& specification)
{
    if (!specification.unicodeFileName.empty())
        return Bastra::ToWStr(specification.unicodeFileName);
    for (const std::string* bytes : {&specification.fileName, &specification.macFileName, &specification.unixFileName})
        if (!bytes->empty()) {
            std::wstring name;
            Bastra::StrToWStr(*bytes, name, 0);
            return name;
        }
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
