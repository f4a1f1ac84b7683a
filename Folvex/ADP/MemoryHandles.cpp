/*
 * Manages typed objects through reference-counted blocks that several handles can share, and reads
 * an indirect object only when it is needed. Access renews the block's time stamp and loads the
 * object if it is absent; PrepareChangeWith has the document back the object up, loads it and then
 * marks it modified. The document is told when a block is used, filled or, if it is on a loaded
 * list, freed. A lock count pins a block, and Compare ranks pinned blocks behind unpinned ones.
 */
#include "Folvex/ADP/MemoryHandles.h"

#include <functional>
#include <memory>

#include <boost/core/demangle.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/StreamDataHandover.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Memory {

// ---- RefPtr ----

RefPtr::RefPtr(Swapable* object)
{
    if (object == nullptr)
        return;
    // Owns the object until the block holds it, so a failed allocation of the block does not leak
    // it.
    std::unique_ptr<Swapable> owned(object);
    ref = new SwapableRef;
    ref->refCount = 1;
    ref->object = owned.release();
}

// Binds only the object's number; nothing is read from the document until a load is asked for.
RefPtr::RefPtr(Document* document, const COS::ObjID& id)
{
    if (document == nullptr || !id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    ref = new SwapableRef;
    ref->refCount = 1;
    ref->objID = id;
    ref->document = document;
    document->Touch(*ref);
}

RefPtr::RefPtr(const RefPtr& other) noexcept : ref(other.ref)
{
    if (ref != nullptr)
        ++ref->refCount;
}

RefPtr& RefPtr::operator=(const RefPtr& other)
{
    AssignRef(other.ref);
    return *this;
}

RefPtr::~RefPtr()
{
    try
    {
        ReleaseRef();
    }
    catch (...)
    {
        // A count that is already 0 is a broken invariant that a destructor
        // cannot report; the block is left alone.
    }
}

void RefPtr::AssignRef(SwapableRef* block)
{
    if (block == ref)
        return;
    // Take the new share first, so that releasing the old block cannot free
    // a block that is reached only through it.
    if (block != nullptr)
        ++block->refCount;
    try
    {
        ReleaseRef();
    }
    catch (...)
    {
        // Releasing the old block failed, so the share taken above is given back before the error
        // goes on.
        if (block != nullptr)
            --block->refCount;
        throw;
    }
    ref = block;
}

void RefPtr::ReleaseRef() const
{
    if (ref == nullptr)
        return;
    SwapableRef* block = ref;
    if (block->refCount <= 0)
        FOLVEX_THROW(ERR_INCONSISTENCY, block->objID.number, block->objID.generation);
    // The handle is emptied before anything is deleted, so code run by the object's destructor
    // cannot reach the dying block through it. A count of 2 drops to 1 and the block stays; a
    // count of 1 drops to 0 and it is freed.
    ref = nullptr;
    if (--block->refCount > 0)
        return;
    // The document must hear of the release while the block still exists, since it is handed the
    // block itself.
    if (block->loadedList != 0 && block->document != nullptr)
        block->document->OnBlockReleased(*block);
    delete block->object;
    delete block;
}

void RefPtr::IncTimeStamp() const
{
    if (ref == nullptr)
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    // Direct objects carry no time stamp: they are never unloaded.
    if (!ref->IsIndirect())
        return;
    if (ref->document == nullptr)
        FOLVEX_THROW(ERR_MM_INCONSISTENCY, ref->objID.number, ref->objID.generation);
    ref->document->Touch(*ref);
}

// ---- SwapablePtrBase ----

COS::ObjID SwapablePtrBase::GetObjID() const
{
    if (ref == nullptr)
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    return ref->IsIndirect() ? ref->objID : COS::ObjID();
}

bool SwapablePtrBase::IsIndirect() const
{
    if (ref == nullptr)
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    return ref->IsIndirect();
}

bool SwapablePtrBase::IsDirect() const
{
    return !IsIndirect();
}

void SwapablePtrBase::LoadObject(CreatorFunc creator) const
{
    if (ref == nullptr || !ref->IsIndirect() || ref->object != nullptr || ref->document == nullptr)
        FOLVEX_THROW(ERR_MM_INCONSISTENCY);
    if (creator == nullptr)
        ThrowNotLoadable();
    // Keep the block alive and reachable while the document reads: the
    // reading may run the swapper, and the parse may bind further handles.
    RefPtr keep(*this);
    SwapableRef& block = *keep.GetRef();
    Document& document = *block.document;
    COS::ObjectPtr cosObject = document.LoadCOSObject(block.objID, block.modified);
    // The size is taken now because the handover below moves the stream's data away. Objects other
    // than streams count as 0 bytes.
    const std::size_t loadedBytes =
        cosObject && cosObject->kind == COS::Object::Type::Stream ? cosObject->valueText.size() : 0;
    std::unique_ptr<Swapable> built;
    {
        // The object was read for this load alone: its data move into the
        // typed object.
        const std::unique_ptr<StreamDataHandover> handover(
            cosObject ? new StreamDataHandover(*cosObject) : nullptr);
        built.reset(creator(document, cosObject));
    }
    if (!built)
        FOLVEX_THROW(ERR_MM_INCONSISTENCY, block.objID.number, block.objID.generation);
    if (block.object != nullptr)
        // The parse loaded this same object through another handle (a
        // cycle of eager reads); keep the first one.
        return;
    // The object and its size are set before the call, so the document sees a complete block. A
    // duplicate built in a cycle never gets here and is deleted with its owner.
    block.object = built.release();
    block.loadedBytes = loadedBytes;
    document.OnObjectLoaded(block);
}

bool SwapablePtrBase::UnloadIfUnchanged() const noexcept
{
    if (ref == nullptr || !ref->IsIndirect() || ref->document == nullptr)
        return false;
    return ref->document->DropUnchanged(*ref);
}

void SwapablePtrBase::OnSetNew() const
{
    if (ref == nullptr || !ref->IsIndirect() || ref->document == nullptr)
        FOLVEX_THROW(ERR_MM_INCONSISTENCY);
    ref->document->BackupObject(ref, Document::ObjectModified);
}

void SwapablePtrBase::Reset(Swapable* object)
{
    // Takes ownership first, so the new object is not leaked if releasing the old block throws. A
    // null object just leaves the handle empty.
    std::unique_ptr<Swapable> owned(object);
    ReleaseRef();
    if (owned)
    {
        // The fresh block starts with a count of 1, AssignRef raises it to 2, and the end of this
        // scope brings it back to 1, held by this handle.
        RefPtr fresh(owned.release());
        AssignRef(fresh.GetRef());
    }
}

void SwapablePtrBase::KeepElementAsRead(const COS::ConstObjectPtr& element)
{
    asRead = element ? new KeptElement(element) : nullptr;
}

// Without a creator nothing is loaded, so the result is null for an object that is not in memory.
Swapable* SwapablePtrBase::Access(CreatorFunc creator) const
{
    if (ref == nullptr)
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    IncTimeStamp();
    if (ref->object == nullptr && creator != nullptr)
        LoadObject(creator);
    return ref->object;
}

void SwapablePtrBase::PrepareChangeWith(CreatorFunc creator) const
{
    if (ref == nullptr || !ref->IsIndirect())
        return;
    // The backup is requested on every call, even for a block already marked modified.
    OnSetNew();
    if (ref->modified)
        return;
    IncTimeStamp();
    if (ref->object == nullptr)
        LoadObject(creator);
    // Set only after the load: LoadObject passes this flag to the document, and a failed load must
    // not leave an unread object marked as changed.
    ref->modified = true;
}

void SwapablePtrBase::ThrowNotLoadable() const
{
    if (ref == nullptr)
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    FOLVEX_THROW(ERR_MM_GENERAL_FAILURE, ref->objID.number, ref->objID.generation);
}

void SwapablePtrBase::ThrowClassMismatch(const std::type_info& expected, const Swapable& held) const
{
    const COS::ObjID id = ref != nullptr ? ref->objID : COS::ObjID();
    throw ClassMismatch(FOLVEX_ERROR(ERR_PDF_STRUCTURE, id.number, id.generation,
                                     boost::core::demangle(expected.name()),
                                     boost::core::demangle(typeid(held).name())));
}

// ---- ObjRepPtr ----

ObjRepPtr::ObjRepPtr(Document* document, const COS::ObjID& id, const SwapablePtrBase& handle)
{
    if (document == nullptr || handle.IsEmpty() || !id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    // The block is shared, not copied, so every handle already on it now sees an indirect,
    // modified object with this number.
    AssignRef(handle.GetRef());
    ref->modified = true;
    ref->document = document;
    ref->objID = id;
}

ObjRepPtr& ObjRepPtr::operator=(const ObjRepPtr& other)
{
    AssignRef(other.ref);
    return *this;
}

bool ObjRepPtr::Compare(const ObjRepPtr& a, const ObjRepPtr& b)
{
    if (&a == &b)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (a.ref == nullptr || b.ref == nullptr)
        FOLVEX_THROW(ERR_MM_INCONSISTENCY);
    // Loaded and unpinned blocks come first, pinned ones next, unloaded ones last. Among the first
    // group the older stamp wins: 5 sorts before 9.
    auto rank = [](const SwapableRef& block) {
        if (block.object == nullptr)
            return 3;
        return block.lockCount == 0 ? 1 : 2;
    };
    int rankA = rank(*a.ref), rankB = rank(*b.ref);
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == 1)
        return a.ref->timeStamp < b.ref->timeStamp;
    // Ties in the other groups are settled by the addresses of the handles, so the order depends
    // on where they are stored; std::less gives a total order even for unrelated pointers.
    return std::less<const ObjRepPtr*>()(&a, &b);
}

// ---- AutoLockPtr ----

AutoLockPtr::AutoLockPtr(const SwapablePtrBase& handle)
{
    SwapableRef* block = handle.GetRef();
    // Direct objects are never unloaded, so they need no pin.
    if (block == nullptr || !block->IsIndirect())
        return;
    // Checked before the share is taken, so a refusal leaves both counts as they were.
    if (block->lockCount >= MaxLocks)
        FOLVEX_THROW(ERR_NOT_ENOUGH_RESOURCES, block->objID.number, block->objID.generation);
    AssignRef(block);
    ++block->lockCount;
}

AutoLockPtr::~AutoLockPtr()
{
    if (ref == nullptr)
        return;
    // The pin is dropped here while the share is still held; the base destructor gives up the
    // share afterwards and may free the block.
    if (ref->lockCount > 0)
        --ref->lockCount;
    // A count already 0 is a broken invariant a destructor cannot report;
    // the reference is released all the same.
}

} // namespace Memory
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
