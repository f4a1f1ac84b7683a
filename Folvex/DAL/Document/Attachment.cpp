/*
 * Reads one embedded file of a document and writes it to disk. The name and description come
 * straight from the specification that Lookup finds; the data, size, date and export go through
 * GetStream, which starts from Lookup as well. ExportInto settles the file name and leaves the
 * writing to Export.
 */
#include "Folvex/DAL/Document/Attachment.h"

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/EmbeddedFileSpecification.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Attachment::Attachment(const std::string& name, const Core::Ptr core) : m_Core(core), m_Name(name)
{
    // Refusing an empty core here lets Lookup use m_Core without testing it.
    if (name.empty() || !core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Attachment::~Attachment() = default;

ADP::Dictionary_FileSpecificationPtr Attachment::Lookup() const
{
    const ADP::Dictionary_FileSpecificationPtr specification = NameTreeGetEmbeddedFileADP(m_Core, m_Name);
    if (specification.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, m_Name);
    return specification;
}

std::wstring Attachment::GetName() const
{
    return GetLocaleFileSpecificationName(LoadTyped(Lookup()));
}

std::wstring Attachment::GetDescription() const
{
    return Bastra::ToWStr(LoadTyped(Lookup()).description);
}

ADP::Stream_FilePtr Attachment::GetStream() const
{
    return GetEmbeddedFileStream(LoadTyped(Lookup()));
}

void Attachment::GetStream(std::string& data) const
{
    // Cleared before the lookup, so a call that throws does not leave bytes of an earlier read
    // behind.
    data.clear();
    const ADP::Stream_FilePtr stream = GetStream();
    // The pin lasts to the end of the function and so spans both the load and the copy.
    const ADP::Memory::AutoLockPtr pin(stream);
    data = LoadTyped(stream).data;
}

std::uint64_t Attachment::GetStreamSize() const
{
    const ADP::Stream_FilePtr stream = GetStream();
    const ADP::Memory::AutoLockPtr pin(stream);
    // Counts the loaded bytes themselves, so asking for the size needs the same load as reading
    // the data.
    return LoadTyped(stream).data.size();
}

Date Attachment::GetModDate() const
{
    const ADP::Stream_FilePtr stream = GetStream();
    const ADP::Dictionary_EmbeddedFileParameterPtr params = LoadTyped(stream).Params;
    if (params.IsEmpty())
        return Date();
    return Date(LoadTyped(params).modificationDate);
}

void Attachment::Export(const std::wstring& path) const
{
    if (path.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Gives an early answer with the path; a file that appears after this test is still caught by
    // the exclusive creation below.
    if (Bastra::FileDirExists(path))
        FOLVEX_THROW(ERR_WRONG_PARAM, path);
    // The entry before the file is made: a missing one leaves nothing at
    // the path.
    const ADP::Stream_FilePtr stream = GetStream();
    const ADP::Memory::AutoLockPtr pin(stream);
    // Created exclusively, checked to the close, removed on failure.
    Bastra::FileWriteContentWithCause(path, LoadTyped(stream).data);
}

void Attachment::ExportInto(const std::wstring& folder) const
{
    if (folder.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Fetched once and kept, so the name that is checked is the same one that goes into the path.
    const std::wstring name = GetName();
    if (!IsPlainFileName(name))
        FOLVEX_THROW(ERR_WRONG_PARAM, name);
    // Folders "out" and "out/" with the name "a.txt" both give "out/a.txt". Calling back() needs
    // the folder to be non-empty, as checked above.
    Export(folder.back() == L'/' ? folder + name : folder + L"/" + name);
}

void Attachment::SetStream(const std::string&)
{
    Lookup();
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

void Attachment::SetStream(const std::uint8_t*, const std::uint64_t)
{
    Lookup();
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
