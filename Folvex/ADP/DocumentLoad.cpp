// Construction, the object collection and reading objects for the handles.
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/DocumentChanges.h"
#include "Folvex/ADP/Initialization.h"

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/IO/TempFile.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using Memory::ObjRepPtr;
using Memory::SwapableRef;

// Starts a new PDF 1.7 document on a temporary file. No handler is given, so it begins
// unencrypted, and the null monitor means that filling the collection reports no progress.
Document::Document(const DocumentOptions& options) : options(options)
{
    COS::PDFFormat format;
    format.version = PDF_1_7;
    format.compressedStructures = true;
    format.flateStructures = true;
    IO::Stream::Ptr workingFile = boost::make_shared<IO::TempFile>(L"adp", L"pdf");
    cosDocument = boost::make_shared<COS::Document>(workingFile, false, format, COS::SecurityHandler::Ptr(),
                                                    COS::ObjID(), COS::ObjID(), std::string(), std::string(),
                                                    static_cast<const COS::Options&>(options));
    FillCollection(nullptr);
    BindStandardHandles();
    // Registration comes last: if an earlier step throws, the destructor does not run, and there
    // is no registration left to undo.
    RegisterDocument();
}

Document::Document(IO::Stream::Ptr stream, COS::SecurityHandler::Ptr handler, const DocumentOptions& options,
                   Bastra::ProgressMonitor* monitor)
    : sourceStream(stream), options(options)
{
    cosDocument = boost::make_shared<COS::Document>(stream, false, handler, static_cast<const COS::Options&>(options),
                                                    monitor);
    // Both handlers start out the same, so a file is saved under the protection it was opened with
    // unless the target is changed. For a file that is not encrypted the handler passed in is not
    // kept here.
    if (cosDocument->IsEncrypted())
    {
        currentSecurityHandler = handler;
        targetSecurityHandler = handler;
    }
    FillCollection(monitor);
    BindStandardHandles();
    RegisterDocument();
}

Document::~Document()
{
    // Only a shut-down typed object model makes this fail, and a destructor
    // has no one to tell.
    try
    {
        UnregisterDocument();
    }
    catch (...)
    {
    }
    // The change log is keyed by the document's address. Left behind, it could be taken for the
    // log of a later document created at the same address.
    DocumentChanges::Drop(*this);
    // Unload everything first, so that no object outlives the document
    // beneath it, and cut outliving handles loose from this document.
    for (ObjRepPtr& entry : objects)
    {
        SwapableRef* block = entry.GetRef();
        if (block == nullptr)
            continue;
        if (block->object != nullptr)
            DropObject(*block);
        block->document = nullptr;
    }
    // Both handles came from GetObjectPtr, which also keeps their entries in the collection, so
    // the loop above has already unloaded their objects.
    documentInfo.ReleaseRef();
    catalog.ReleaseRef();
}

void Document::FillCollection(Bastra::ProgressMonitor* monitor)
{
    std::vector<COS::ObjID> ids;
    cosDocument->GetExistingIndirectObjects(ids, 0, 0);
    objectIndex.reserve(ids.size());
    Bastra::ProgressReporter progress(monitor, 0, static_cast<long long>(ids.size()));
    for (const COS::ObjID& id : ids)
    {
        // An id listed twice must get one entry. AppendEntry adds to the collection before the
        // index, and emplace ignores a key it already has without throwing, so a second entry
        // would stay in the collection where no lookup by id finds it.
        if (objectIndex.count(id) == 0)
            AppendEntry(ObjRepPtr(this, id));
        progress.IncProgress();
    }
}

// Needs the COS document only for the two ids. An id that FillCollection did not meet gets its
// entry from GetObjectPtr, so the object itself need not exist yet.
void Document::BindStandardHandles()
{
    COS::ConstObjectPtr catalogRef = boost::make_shared<COS::Object>(cosDocument->GetCatalogObjID());
    catalog = GetObjectPtr(catalogRef);
    COS::ConstObjectPtr infoRef = boost::make_shared<COS::Object>(cosDocument->GetDocInfoObjID());
    documentInfo = GetObjectPtr(infoRef);
}

// Adds an entry to the collection and its index together; the id must not be indexed yet. The
// index holds iterators into the collection, so these must stay valid while other entries come and
// go.
Document::ObjectCollection::iterator Document::AppendEntry(const ObjRepPtr& entry)
{
    const COS::ObjID id = entry.GetRef()->objID;
    ObjectCollection::iterator position = objects.insert(objects.end(), entry);
    try
    {
        objectIndex.emplace(id, position);
    }
    catch (...)
    {
        // Without an index entry the new element could not be found again, so it is taken back and
        // the collection is as it was before the call.
        objects.erase(position);
        throw;
    }
    return position;
}

// Gives the collection's end when the id is unknown, which callers must test before using the
// result. The cast is needed because a const method hands out a modifiable iterator.
Document::ObjectCollection::iterator Document::FindEntry(const COS::ObjID& id) const
{
    auto found = objectIndex.find(id);
    if (found == objectIndex.end())
        return const_cast<ObjectCollection&>(objects).end();
    return found->second;
}

// Turns an entry without a block into an error. Only the two codes tested here are passed through;
// any other is thrown as ERR_MM_INCONSISTENCY.
SwapableRef& Document::BlockOf(const ObjRepPtr& entry, int errorCode)
{
    SwapableRef* block = entry.GetRef();
    if (block == nullptr)
    {
        if (errorCode == ERR_MM_GENERAL_FAILURE)
            FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
        if (errorCode == ERR_INCONSISTENCY)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        FOLVEX_THROW(ERR_MM_INCONSISTENCY);
    }
    return *block;
}

// A null or direct object gives an empty handle, not an error. A reference to an unknown id gets a
// new entry, so a dangling reference can be bound and fails only when it is loaded.
ObjRepPtr Document::GetObjectPtr(const COS::ConstObjectPtr& reference)
{
    if (!reference || reference->kind != COS::Object::Type::Reference)
        return ObjRepPtr();
    ObjectCollection::iterator entry = FindEntry(reference->objID);
    if (entry != objects.end())
    {
        BlockOf(*entry, ERR_INCONSISTENCY);
        return *entry;
    }
    return *AppendEntry(ObjRepPtr(this, reference->objID));
}

// Unlike the overload for references, this one cannot add an entry: an unknown id throws.
ObjRepPtr Document::GetObjectPtr(const COS::ObjID& id) const
{
    ObjectCollection::iterator entry = FindEntry(id);
    if (entry == objects.end())
        FOLVEX_THROW(ERR_MM_INCONSISTENCY, id.number, id.generation);
    BlockOf(*entry, ERR_MM_INCONSISTENCY);
    return *entry;
}

// Reads the object a handle is about to parse, from the swap store if it holds a swapped-out
// change, otherwise from the file. Only streams from the file are decoded here.
COS::ObjectPtr Document::LoadCOSObject(const COS::ObjID& id, bool fromSwapStore)
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    if (!cosDocument->CheckIfIndirectObjectExists(id))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
    COS::ObjectPtr object;
    if (fromSwapStore)
    {
        if (!swapStore)
            FOLVEX_THROW(ERR_INCONSISTENCY, id.number, id.generation);
        // The record stays until the typed object built from it is stored,
        // so a failed parse loses no change.
        object = swapStore->ReadIndirectObject(id, false);
    }
    else
    {
        object = cosDocument->ReadIndirectObject(id);
        if (object && object->kind == COS::Object::Type::Stream)
        {
            try
            {
                cosDocument->DecodeIndirectObject(*object);
            }
            catch (Bastra::Errors& errors)
            {
                // Data whose filters cannot be undone (damaged, or a filter
                // we lack) are loaded as stored, with their /Filter, so that
                // the object still reads and is written back unchanged. A
                // lack of memory or an abort still fails.
                if (!IsDataDamage(errors))
                    throw;
                errors.push_back(FOLVEX_ERROR(ERR_PDF_STREAM_CORRUPTED, id.number, id.generation));
                COS::ReportWarning(errors);
                // Decoding worked on the object in place, so it is read afresh to get the stored
                // bytes together with their /Filter.
                object = cosDocument->ReadIndirectObject(id);
            }
        }
    }
    // Room is made once the data has its final size, which for a decoded stream can be far more
    // than its size in the file. Objects of other kinds are not counted.
    if (object && object->kind == COS::Object::Type::Stream)
        MakeRoom(object->valueText.size());
    return object;
}

// Only for a modified block, whose current state is not in the file. It is serialized from the
// loaded object or, once swapped out, read from the store; false leaves the record there.
COS::ObjectPtr Document::ServeModified(const SwapableRef& block) const
{
    if (block.object != nullptr)
        return block.object->SaveSerialize();
    if (!swapStore)
        FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
    return swapStore->ReadIndirectObject(block.objID, false);
}

// Failure has two forms: a value that is no reference is returned as an error with out untouched,
// while read and decoding errors are thrown. Callers must be ready for both.
Bastra::Errors Document::GetCOSObject(const COS::Object& reference, COS::ObjectPtr& out) const
{
    if (reference.kind != COS::Object::Type::Reference)
    {
        Bastra::Errors errors;
        errors.push_back(FOLVEX_ERROR(ERR_WRONG_PARAM));
        return errors;
    }
    ObjectCollection::iterator entry = FindEntry(reference.objID);
    if (entry != objects.end())
    {
        const SwapableRef& block = BlockOf(*entry, ERR_MM_GENERAL_FAILURE);
        if (block.modified)
        {
            out = ServeModified(block);
            return Bastra::Errors();
        }
    }
    COS::ObjectPtr object = cosDocument->ReadIndirectObject(reference.objID);
    // No fallback here: damaged stream data throws, where LoadCOSObject would give the stored
    // bytes with a warning.
    if (object && object->kind == COS::Object::Type::Stream)
        cosDocument->DecodeIndirectObject(*object);
    out = object;
    return Bastra::Errors();
}

// The decode flag affects only objects read from the file. A modified one is returned as
// ServeModified gives it, whatever the flag says.
COS::ObjectPtr Document::GetCOSObject(const COS::ObjID& id, bool decode) const
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    ObjectCollection::iterator entry = FindEntry(id);
    if (entry != objects.end())
    {
        const SwapableRef& block = BlockOf(*entry, ERR_MM_GENERAL_FAILURE);
        if (block.modified)
            return ServeModified(block);
    }
    COS::ObjectPtr object = cosDocument->ReadIndirectObject(id);
    if (decode && object && object->kind == COS::Object::Type::Stream)
        cosDocument->DecodeIndirectObject(*object);
    return object;
}

COS::ObjectPtr Document::GetObject(const COS::ObjID& id) const
{
    return GetCOSObject(id, true);
}

Bastra::Errors Document::GetCOSObjectSkeleton(const COS::ObjID& id, COS::ObjectPtr& out) const
{
    ObjectCollection::iterator entry = FindEntry(id);
    if (entry != objects.end())
    {
        const SwapableRef& block = BlockOf(*entry, ERR_MM_INCONSISTENCY);
        if (block.modified)
        {
            // A modified object is handed over whole, so a caller asking for a skeleton must cope
            // with a complete object.
            out = ServeModified(block);
            return Bastra::Errors();
        }
    }
    out = cosDocument->ReadIndirectObjectSkeleton(id);
    return Bastra::Errors();
}

Bastra::Errors Document::GetCOSObjectSkeleton(const COS::Object& reference, COS::ObjectPtr& out) const
{
    if (reference.kind != COS::Object::Type::Reference)
    {
        Bastra::Errors errors;
        errors.push_back(FOLVEX_ERROR(ERR_WRONG_PARAM));
        return errors;
    }
    return GetCOSObjectSkeleton(reference.objID, out);
}

COS::PDFFormat Document::GetFormat() const
{
    if (!cosDocument)
        FOLVEX_THROW(ERR_FILE_NOT_OPEN);
    return cosDocument->GetFormat();
}

void Document::GetID(std::string& id0, std::string& id1) const
{
    cosDocument->GetID(id0, id1);
}

// ---- Hooks of the handles ----

void Document::Touch(SwapableRef& block)
{
    // The stamp is set even for a block that is in no list; only a listed block is moved.
    block.timeStamp = ++accessCounter;
    if (block.loadedList != 0)
    {
        // The newest stamp belongs at the most recently used end.
        Unlink(block);
        Link(block);
    }
}

void Document::OnObjectLoaded(SwapableRef& block)
{
    Link(block);
    // The typed object now holds the change, so the stored record LoadCOSObject left in place is
    // no longer needed. From here on ServeModified serializes the loaded object.
    if (block.modified && swapStore && swapStore->CheckIfIndirectObjectExists(block.objID))
        swapStore->DeleteIndirectObject(block.objID);
}

// Takes the block off its list, which would otherwise go on pointing to a released block.
void Document::OnBlockReleased(SwapableRef& block) noexcept
{
    Unlink(block);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
