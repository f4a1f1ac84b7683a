#include "Folvex/DAL/Document/EmbeddedFile.h"

#include "Folvex/ADP/Name.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

EmbeddedFile::EmbeddedFile(ADP::Dictionary_FileSpecificationPtr fileSpecification, const Core::Ptr core)
    : m_Core(core), m_FileSpecification(fileSpecification)
{
}

void EmbeddedFile::SetMIMEMediaType(const std::string& type)
{
    if (m_FileSpecification.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Dictionary_EmbeddedFileStreamsPtr files = LoadTyped(m_FileSpecification).embeddedFiles;
    if (files.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (!COS::Object::IsValidName(type))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Stream_FilePtr stream = LoadTyped(files).fileName;
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    // Flagged before the change: an unflagged stream loaded from the file
    // would be swapped out, or saved, without it.
    MarkModified(stream);
    const ADP::Memory::AutoLockPtr pin(stream);
    stream->Subtype = ADP::NamePtr(new ADP::Name(type));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
