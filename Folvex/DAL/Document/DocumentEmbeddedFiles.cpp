// Files embedded in the document without an attachment entry.
#include "Folvex/DAL/Document/Document.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/EmbeddedFileDeletion.h"
#include "Folvex/DAL/Values/EmbeddedFileSpecification.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

EmbeddedFile::Ptr Document::AddEmbeddedFile(const std::wstring& path)
{
    return boost::make_shared<EmbeddedFile>(EmbedFileFromPath(m_Core->m_Document, path), m_Core);
}

void Document::RemoveEmbeddedFile(EmbeddedFile::Ptr file)
{
    if (!file)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_FileSpecificationPtr specification = file->GetFileSpecification();
    if (specification.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (!specification.IsIndirect())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::vector<ADP::Memory::SwapablePtrBase> carried;
    GatherEmbeddedFileObjects(specification, carried);
    m_Core->m_Document.DeleteObject(specification);
    carried.erase(carried.begin()); // the specification, gathered first
    // The streams go too, unless another specification still names them.
    DeleteUnreachableObjects(*m_Core, carried);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
