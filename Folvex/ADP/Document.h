// The typed document: one PDF document as a graph of typed objects.
//
// It owns the COS document beneath it and keeps one handle (control block)
// per indirect object id. Opening parses no typed object; an object is built
// from its COS object the first time one of its handles is dereferenced, and
// stream-like objects are unloaded again, least recently used first, when
// too many of them, or too many decoded bytes, are in memory. A changed
// object that is unloaded goes to a swap store of temporary files, so no
// change is lost.
//
// Lookups by id go through a hash index; loaded objects sit in two
// least-recently-used lists (stream-like objects and the rest), so neither a
// lookup nor the automatic swapper walks the collection.
//
// One thread at a time uses a document and all its handles; nothing here
// takes a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/noncopyable.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Store/DocumentFormat.h"
#include "Folvex/COS/ObjectSource.h"
#include "Folvex/COS/Security/SecurityHandler.h"
#include "Folvex/COS/Security/SignatureTypes.h"
#include "Folvex/COS/Store/TempStore.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Bastra {
class ProgressMonitor;
}
namespace Folvex {

// Something that keeps undo steps of its own beside a typed document: it is
// told of every announced change, and then empties every redo stack.
class SnapshotSynchronizer
{
public:
    virtual void OnStateChange() = 0;
    virtual ~SnapshotSynchronizer() = default;
};

namespace ADP {

// The typed classes the document names; defined with the document
// structure classes.
class Dictionary_Catalog;
class Dictionary_DocumentInformation;
class Dictionary_Signature;

// The options of the COS document, handed on unchanged, and the limits of
// the automatic swapper.
struct DocumentOptions : COS::Options
{
    DocumentOptions() = default;
    DocumentOptions(const COS::Options& cosOptions) : COS::Options(cosOptions) {}

    // The automatic swapper keeps at most this many stream-like objects
    // loaded besides the one being read.
    std::size_t maxLoadedStreams = 500;
    // ... and unloads them, least recently used first, while the decoded
    // stream data they hold together with the stream being read exceeds
    // this many bytes (256 MiB). Pinned objects are never unloaded, so
    // either bound can be exceeded while they are pinned.
    std::uint64_t maxLoadedStreamBytes = 256ull << 20;
};

class Document : private boost::noncopyable, public COS::ObjectSource
{
public:
    // One entry per indirect object id; entries are never removed. A list,
    // so that entries keep their place in memory while the collection grows
    // and while SwapOptimal sorts it.
    typedef std::list<Memory::ObjRepPtr> ObjectCollection;

    // The kind of change announced for an object.
    enum ObjectOperation : std::int32_t
    {
        ObjectAdded = 0,
        ObjectModified = 1,
        ObjectDeleted = 2
    };

    // One undo or redo step.
    struct Snapshot
    {
        struct Record
        {
            COS::ObjID objID;
            ObjectOperation operation = ObjectModified;
        };

        // One record per object id, in the order of the first change, and
        // where each id's record is, so that recording a change in a large
        // step does not search the records.
        std::vector<Record> records;
        std::unordered_map<COS::ObjID, std::size_t, COS::ObjID::Hasher> positions;
        // Serialised object states kept for the step.
        std::unique_ptr<COS::TempStore> store;
        // The target security handler and the rebuild flag when the step
        // began (undo step) or was undone (redo step).
        COS::SecurityHandler::Ptr securityHandler;
        bool rebuild = false;
    };

    // A new, empty PDF 1.7 document (object streams and a compressed
    // cross-reference stream) in a temporary working file.
    explicit Document(const DocumentOptions& options);
    // Opens the document in stream; the handler and the monitor may be null.
    // The COS document's errors (a wrong password, a file beyond repair)
    // pass on; an abort through the monitor is "Bastra::aborted".
    Document(IO::Stream::Ptr stream, COS::SecurityHandler::Ptr handler, const DocumentOptions& options,
             Bastra::ProgressMonitor* monitor);
    // Deletes every loaded typed object. Handles that outlive the document
    // keep their blocks but lose the document: a dereference then fails
    // with ERR_MM_INCONSISTENCY.
    ~Document() override;

    // ---- State ----
    void SetSnapshotSynchronizer(SnapshotSynchronizer* synchronizer) { snapshotSynchronizer = synchronizer; }
    // Whether saving would change the file.
    bool IsModified() const;
    // No COS document: ERR_FILE_NOT_OPEN.
    COS::PDFFormat GetFormat() const;
    // The next save rewrites the whole file.
    void Rebuild() { rebuildRequested = true; }
    const DocumentOptions& GetOptions() const { return options; }
    // The COS document beneath, for the access layer and for tests.
    COS::Document::Ptr GetCOSDocument() const { return cosDocument; }
    // The number of accesses to indirect objects so far.
    std::uint64_t GetAccessCounter() const { return accessCounter; }

    // ---- Handles and objects ----
    // The document's handle for the object a COS reference names; adds an
    // entry for an id not seen yet (an invalid id: ERR_WRONG_PARAM). Null or
    // not a reference: an empty handle. Nothing is read.
    Memory::ObjRepPtr GetObjectPtr(const COS::ConstObjectPtr& reference);
    // The handle of the entry with the id; none: ERR_MM_INCONSISTENCY.
    Memory::ObjRepPtr GetObjectPtr(const COS::ObjID& id) const;
    // The COS object a typed object is built from: from the swap store when
    // fromSwapStore is set (the record stays until the typed object is
    // stored), else read and decoded from the COS document. After reading a
    // stream the automatic swapper makes room for it.
    COS::ObjectPtr LoadCOSObject(const COS::ObjID& id, bool fromSwapStore);
    // Makes a new direct object indirect under a fresh id; it counts as
    // changed and keeps its time stamp (0 while nobody used it, so the
    // swapper takes it first). Empty: ERR_MM_GENERAL_FAILURE; the object
    // already has an id: ERR_WRONG_PARAM.
    void AddNewObject(const Memory::SwapablePtrBase& handle);
    // Reserves a fresh id with an unloaded entry.
    COS::ObjID AddNewObject();
    // Deletes an indirect object; the entry and its handles stay, and a
    // later dereference fails with ERR_PDF_STRUCTURE. An object pinned by an
    // AutoLockPtr is refused with ERR_OBJECT_BUSY before anything changes,
    // so no plain pointer to it is left dangling.
    void DeleteObject(const Memory::SwapablePtrBase& handle);
    // Announces a change of one object for undo. A null block or an invalid
    // id: ERR_WRONG_PARAM. Records nothing while no undo step is open.
    void BackupObject(const Memory::SwapableRef* block, ObjectOperation operation);

    // ---- COS-level access to the current state ----
    // A changed object is served from memory (SaveSerialize) or from the
    // swap store, any other one from the COS document (streams decoded).
    // Resolves a reference; only a non-reference comes back as a returned
    // list (ERR_WRONG_PARAM), every other failure is thrown.
    Bastra::Errors GetCOSObject(const COS::Object& reference, COS::ObjectPtr& out) const;
    // An invalid id: ERR_WRONG_PARAM.
    COS::ObjectPtr GetCOSObject(const COS::ObjID& id, bool decode) const;
    // COS::ObjectSource: GetCOSObject(id, true).
    COS::ObjectPtr GetObject(const COS::ObjID& id) const override;
    // The object without its stream data, unless it is changed.
    Bastra::Errors GetCOSObjectSkeleton(const COS::ObjID& id, COS::ObjectPtr& out) const;
    Bastra::Errors GetCOSObjectSkeleton(const COS::Object& reference, COS::ObjectPtr& out) const;

    // ---- Swapping ----
    // Unloads least recently used stream-like objects while more than
    // maxLoadedStreams of them are loaded or their data exceed
    // maxLoadedStreamBytes; returns when no unpinned one is left.
    void SwapOne();
    // Unloads one loaded entry; a changed object is written to the swap
    // store first. No block or not loaded: ERR_INCONSISTENCY.
    void Swap(ObjectCollection::iterator entry);
    // Unloads half of the loaded objects above max(500, pinned ones),
    // stream-like ones first, then unchanged ones; sorts the collection by
    // the swap order.
    void SwapOptimal();
    // Loaded stream-like objects and the decoded bytes they hold.
    std::size_t GetLoadedStreamCount() const { return loadedStreams.count; }
    std::uint64_t GetLoadedStreamBytes() const { return loadedStreamBytes; }
    // All loaded indirect objects.
    std::size_t GetLoadedCount() const { return loadedStreams.count + loadedOthers.count; }
    // Whether the swap store holds a record for the id.
    bool IsInSwapStore(const COS::ObjID& id) const;

    // ---- Saving ----
    void Save(Bastra::ProgressMonitor* monitor);
    void SaveTo(IO::Stream::Ptr target, Bastra::ProgressMonitor* monitor);
    void GetID(std::string& id0, std::string& id1) const;

    // ---- Undo and redo ----
    std::size_t TakeSnapshot();
    std::size_t Undo(bool keepRedo);
    std::size_t Redo();
    std::size_t GetUndoSteps() const;
    std::size_t GetRedoSteps() const;
    void ClearRedoStack();

    // ---- Copying between documents ----
    void TransferObjs(const Document& source, const std::vector<Memory::SwapablePtr<Memory::Swapable>>& exclude,
                      const std::vector<Memory::SwapablePtr<Memory::Swapable>>& copy,
                      std::vector<Memory::ObjRepPtr>& result, Bastra::ProgressMonitor* monitor);
    // The copy's two steps, called only by it. Source ids to their ids here,
    // and sets of source ids.
    typedef std::unordered_map<COS::ObjID, COS::ObjID, COS::ObjID::Hasher> ObjIDMap;
    typedef std::unordered_set<COS::ObjID, COS::ObjID::Hasher> ObjIDSet;
    // Rewrites every reference inside object (a reference itself is
    // ERR_WRONG_PARAM) to its id here through MapObjID, and adds the source
    // ids not done yet to pending; a reference to an excluded id, or to one
    // the source does not have, becomes null. Nesting beyond the object
    // layer's limit is ERR_INCONSISTENCY, an empty value too.
    void EnumAndMapObjIDs(const Document& source, const ObjIDSet& excluded, ObjIDSet& pending, ObjIDSet& done,
                          ObjIDMap& map, COS::Object& object);
    // Replaces a source id by its id here, reserving a new one (AddNewObject)
    // the first time the id is met. An invalid id is ERR_WRONG_PARAM.
    void MapObjID(ObjIDMap& map, COS::ObjID& id);

    // ---- Security and signatures ----
    // Whether the next save encrypts.
    bool IsEncrypted() const { return targetSecurityHandler != nullptr; }
    // The permission bits of the target handler; none, or not a standard
    // one: ERR_OBJ_NOT_SUPPORTED_OPERATION.
    std::uint32_t GetPermissions() const;
    // Sets the handler the next save applies (null: no encryption); false,
    // changing nothing, when it is the target already.
    bool EncryptDecrypt(COS::SecurityHandler::Ptr handler);
    COS::SecurityHandler::Ptr GetSecurityHandler() const { return currentSecurityHandler; }
    // The handler the next save applies (null: none).
    COS::SecurityHandler::Ptr GetTargetSecurityHandler() const { return targetSecurityHandler; }
    // Validates one signature dictionary against the COS document; a
    // changed document is never reported as covered by the signature.
    COS::SigStatus SigValidate(const Memory::SwapablePtr<Dictionary_Signature>& signature,
                               Bastra::ProgressMonitor* monitor) const;
    std::vector<COS::SigCertID> SigListCertificates() const;
    bool SigCheckCertificate(const COS::SigCertSel& params) const;
    void SetSignParams(COS::ObjID id, const COS::SigCertSel& params);

    // ---- Public handles ----
    // The document catalog and the document information dictionary, bound
    // at construction to the ids the COS document names.
    Memory::SwapablePtr<Dictionary_Catalog> catalog;
    Memory::SwapablePtr<Dictionary_DocumentInformation> documentInfo;

private:
    friend class Memory::RefPtr;
    friend class Memory::SwapablePtrBase;

    // An intrusive list of loaded blocks, least recently used at the front.
    struct LoadedList
    {
        Memory::SwapableRef* front = nullptr;
        Memory::SwapableRef* back = nullptr;
        std::size_t count = 0;
    };

    // ---- Hooks of the handles ----
    // Stamps the block with the next access count, moving it to the most
    // recently used end of its list.
    void Touch(Memory::SwapableRef& block);
    // The handle has stored a freshly loaded object in the block: links it,
    // then drops a swap record it was loaded from.
    void OnObjectLoaded(Memory::SwapableRef& block);
    // The last handle of a block goes.
    void OnBlockReleased(Memory::SwapableRef& block) noexcept;

    // ---- Collection ----
    void FillCollection(Bastra::ProgressMonitor* monitor);
    void BindStandardHandles();
    // The entry of the id, or end().
    ObjectCollection::iterator FindEntry(const COS::ObjID& id) const;
    ObjectCollection::iterator AppendEntry(const Memory::ObjRepPtr& entry);
    // The block of the entry; none: the given error.
    static Memory::SwapableRef& BlockOf(const Memory::ObjRepPtr& entry, int errorCode);
    // The current state of a changed block.
    COS::ObjectPtr ServeModified(const Memory::SwapableRef& block) const;

    // ---- Loaded lists ----
    LoadedList& ListOf(std::uint8_t which) { return which == 1 ? loadedStreams : loadedOthers; }
    void Link(Memory::SwapableRef& block);
    void Unlink(Memory::SwapableRef& block) noexcept;
    // Unloads a loaded block, writing a changed object to the swap store
    // first.
    void Unload(Memory::SwapableRef& block);
    // Deletes the object of a loaded block without saving it.
    void DropObject(Memory::SwapableRef& block) noexcept;
    // Drops the object of a block that is loaded, unchanged and unpinned:
    // the COS document holds its state. Returns whether it did.
    bool DropUnchanged(Memory::SwapableRef& block) noexcept;
    // SwapOne, counting a stream of incomingBytes about to be loaded.
    void MakeRoom(std::uint64_t incomingBytes);
    COS::TempStore& SwapStore();

    // ---- Saving ----
    // The steps of Save and SaveTo (DocumentSave.cpp).
    class Saving;

    // ---- Undo ----
    // Records the change in the newest undo step (only called while one is
    // open).
    void RecordSnapshotChange(const Memory::SwapableRef& block, ObjectOperation operation);
    // The blocks of a step's records, in order; an id without an entry:
    // ERR_MM_INCONSISTENCY, a pinned object: ERR_OBJECT_BUSY.
    std::vector<Memory::SwapableRef*> StepBlocks(const Snapshot& step) const;
    // Drops the loaded objects of an undone or redone step and sets their
    // modified flags (placed: the swap store holds their state).
    void SettleStep(const std::vector<Memory::SwapableRef*>& blocks, const std::vector<bool>& placed) noexcept;

    // ---- Data ----
    std::uint64_t accessCounter = 0;
    ObjectCollection objects;
    // Id -> entry; the hash keys on the object number only, so an entry
    // under another generation is a separate key.
    mutable std::unordered_map<COS::ObjID, ObjectCollection::iterator, COS::ObjID::Hasher> objectIndex;
    LoadedList loadedStreams, loadedOthers;
    std::uint64_t loadedStreamBytes = 0;
    IO::Stream::Ptr sourceStream;
    COS::Document::Ptr cosDocument;
    mutable std::unique_ptr<COS::TempStore> swapStore;
    COS::SecurityHandler::Ptr currentSecurityHandler;
    COS::SecurityHandler::Ptr targetSecurityHandler;
    DocumentOptions options;
    std::list<Snapshot> undoStack, redoStack;
    SnapshotSynchronizer* snapshotSynchronizer = nullptr;
    bool rebuildRequested = false;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
