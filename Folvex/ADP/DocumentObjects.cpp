// Adding and deleting objects, change announcements, modification state,
// encryption and signatures.
#include "Folvex/ADP/Document.h"

#include "Folvex/ADP/DocumentChanges.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using Memory::ObjRepPtr;
using Memory::SwapableRef;

void Document::AddNewObject(const Memory::SwapablePtrBase& handle)
{
    if (handle.GetObjID().number != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, handle.GetObjID().number, handle.GetObjID().generation);
    const COS::ObjID id = cosDocument->CreateIndirectObject();
    ObjectCollection::iterator entry = AppendEntry(ObjRepPtr(this, id, handle));
    SwapableRef& block = *entry->GetRef();
    // The block keeps its stamp (0 for a new object until its first use),
    // so a new object nobody used yet is the first the swapper writes out.
    if (block.object != nullptr && block.loadedList == 0)
        Link(block);
    BackupObject(&block, ObjectAdded);
}

COS::ObjID Document::AddNewObject()
{
    const COS::ObjID id = cosDocument->CreateIndirectObject();
    ObjectCollection::iterator entry = AppendEntry(ObjRepPtr(this, id));
    BackupObject(entry->GetRef(), ObjectAdded);
    return id;
}

void Document::DeleteObject(const Memory::SwapablePtrBase& handle)
{
    if (handle.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    if (!handle.IsIndirect())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const COS::ObjID id = handle.GetObjID();
    ObjectCollection::iterator entry = FindEntry(id);
    SwapableRef* block = entry != objects.end() ? &BlockOf(*entry, ERR_MM_INCONSISTENCY) : nullptr;
    // Someone holds a plain pointer to the object under a pin; deleting it
    // now would leave that pointer dangling.
    if ((block != nullptr && block->lockCount > 0) || handle.GetRef()->lockCount > 0)
        FOLVEX_THROW(ERR_OBJECT_BUSY, id.number, id.generation);
    if (block == nullptr)
    {
        cosDocument->DeleteIndirectObject(id);
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, id.number);
    }
    // The COS document refuses to delete the catalog and the document
    // information, an object deleted already and one it keeps to itself, and
    // nothing may be recorded for a delete it refuses: the refusal comes
    // first, with its own code. The state is then kept for undo before the
    // store forgets the object, so a failed backup (a full disk) leaves both
    // layers as they were.
    if (id.number == cosDocument->GetCatalogObjID().number || id.number == cosDocument->GetDocInfoObjID().number)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!cosDocument->CheckIfIndirectObjectExists(id))
    {
        cosDocument->DeleteIndirectObject(id);
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, id.number);
    }
    BackupObject(block, ObjectDeleted);
    cosDocument->DeleteIndirectObject(id);
    if (block->object != nullptr)
    {
        DropObject(*block);
        block->modified = false;
    }
    else if (block->modified)
    {
        if (!swapStore)
            FOLVEX_THROW(ERR_INCONSISTENCY, id.number, id.generation);
        if (swapStore->CheckIfIndirectObjectExists(id))
            swapStore->DeleteIndirectObject(id);
        block->modified = false;
    }
}

void Document::BackupObject(const SwapableRef* block, ObjectOperation operation)
{
    if (block == nullptr || !block->objID.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    DocumentChanges::Note(*this, block->objID);
    if (undoStack.empty())
        return;
    RecordSnapshotChange(*block, operation);
}

bool Document::IsModified() const
{
    if (!sourceStream)
        return true;
    if (cosDocument->IsModified())
        return true;
    for (const ObjRepPtr& entry : objects)
        if (entry.GetRef() != nullptr && entry.GetRef()->modified)
            return true;
    if (currentSecurityHandler != targetSecurityHandler)
        return true;
    return rebuildRequested;
}

std::uint32_t Document::GetPermissions() const
{
    const COS::StandardSecurityHandler* standard =
        dynamic_cast<const COS::StandardSecurityHandler*>(targetSecurityHandler.get());
    if (standard == nullptr)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return standard->GetPermissions();
}

bool Document::EncryptDecrypt(COS::SecurityHandler::Ptr handler)
{
    if (handler == targetSecurityHandler)
        return false;
    targetSecurityHandler = handler;
    return true;
}

COS::SigStatus Document::SigValidate(const Memory::SwapablePtr<Dictionary_Signature>& signature,
                                     Bastra::ProgressMonitor* monitor) const
{
    if (signature.IsEmpty())
        return COS::SigStatus();
    // The current state of the signature dictionary: a changed one as its
    // typed object writes it, else as the file holds it. This needs no
    // typed signature class, and gives the same dictionary.
    COS::ObjectPtr dictionary;
    if (signature.IsIndirect())
        dictionary = GetCOSObject(signature.GetObjID(), false);
    else
        dictionary = signature.GetRef()->object->SaveSerialize();
    COS::SigStatus status = cosDocument->SigValidate(*dictionary, monitor);
    if (IsModified())
        status.CoversWholeFile = false;
    return status;
}

std::vector<COS::SigCertID> Document::SigListCertificates() const
{
    return cosDocument->SigListCertificates();
}

bool Document::SigCheckCertificate(const COS::SigCertSel& params) const
{
    return cosDocument->SigCheckCertificate(params);
}

void Document::SetSignParams(COS::ObjID id, const COS::SigCertSel& params)
{
    cosDocument->SetSignParams(id, params);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
