// File specifications that carry a whole file: making one from bytes or from
// a file on disk, finding the embedded stream and reading the file name.
#include "Folvex/DAL/Values/EmbeddedFileSpecification.h"

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"
#include "Folvex/DAL/Values/LoadTyped.h"
#include "Folvex/IO/File.h"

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

// The whole file at path, read through the library's file stream opened for
// reading only: embedding never writes it, so a file the process may not
// write is embedded too. What is no regular file fails at once (a FIFO with
// ESPIPE instead of waiting for a writer, a folder with EISDIR), each failure
// the C library's error with the path; bytes that do not fit in memory are
// ERR_NOT_ENOUGH_MEMORY.
std::string ReadFileToEmbed(const std::wstring& path)
{
    const IO::File file(path, false, true);
    std::string bytes;
    const std::int64_t length = file.GetLength();
    if (length > 0)
        file.GetChars(0, static_cast<size_t>(length), bytes);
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
