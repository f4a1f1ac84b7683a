// Undo and redo steps of the typed document.
//
// The steps sit on those of the COS document, which restores which ids
// exist and where their file state lies; here the states of objects that
// differ from the file's are restored. The two layers move together, and
// their step counts are compared.
//
// Undo and Redo do everything that can fail before either layer moves: they
// refuse a step that holds an object pinned by an AutoLockPtr (its typed
// object would be destroyed under a plain pointer) with ERR_OBJECT_BUSY,
// build the opposite step aside, and place the restored states into the
// swap store in a way that is rolled back should placing or the COS
// document's step fail. Only then are loaded objects dropped and flags set,
// which cannot fail. So a failed Undo or Redo leaves both layers on the same
// step, and it can be tried again.
#include <list>
#include <vector>

#include "Folvex/ADP/DocumentChanges.h"
#include "Folvex/ADP/DocumentUndoState.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using Memory::SwapableRef;

namespace {

// Places states into the swap store and takes them out again unless
// committed: the store's previous record of an id is copied aside first.
class Placement
{
public:
    explicit Placement(COS::TempStore* swapStore) : swapStore(swapStore) {}
    ~Placement()
    {
        if (!committed)
            Rollback();
    }
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

    void Place(COS::TempStore& from, const COS::ObjID& id)
    {
        if (swapStore == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY, id.number, id.generation);
        const bool replaced = swapStore->CheckIfIndirectObjectExists(id);
        if (replaced)
        {
            if (!previous)
                previous.reset(new COS::TempStore());
            previous->TransferObject(*swapStore, id, false);
        }
        placed.push_back(Placed{id, replaced});
        try
        {
            swapStore->TransferObject(from, id, false);
        }
        catch (...)
        {
            placed.pop_back();
            throw;
        }
    }

    void Commit() noexcept { committed = true; }

private:
    struct Placed
    {
        COS::ObjID id;
        bool replaced;
    };

    void Rollback() noexcept
    {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        {
            try
            {
                if (it->replaced)
                    swapStore->TransferObject(*previous, it->id, false);
                else
                    swapStore->DeleteIndirectObject(it->id);
            }
            catch (...)
            {
                // Only a full disk can get here: the store keeps the state
                // placed, which is the state of the step.
            }
        }
    }

    COS::TempStore* swapStore;
    std::unique_ptr<COS::TempStore> previous;
    std::vector<Placed> placed;
    bool committed = false;
};

} // namespace

std::size_t Document::TakeSnapshot()
{
    if (options.maxUndoSteps == 0)
        return 0;
    std::list<Snapshot> fresh(1);
    fresh.back().securityHandler = targetSecurityHandler;
    fresh.back().rebuild = rebuildRequested;
    if (cosDocument->TakeSnapshot() == 0)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    redoStack.clear();
    while (!undoStack.empty() && undoStack.size() >= options.maxUndoSteps)
        undoStack.pop_front();
    undoStack.splice(undoStack.end(), fresh);
    return undoStack.size();
}

std::size_t Document::Undo(bool keepRedo)
{
    if (undoStack.empty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    DocumentChanges::Forget(*this);
    Snapshot& step = undoStack.back();
    const std::vector<SwapableRef*> blocks = StepBlocks(step);

    // The state after the step, for redoing it.
    std::list<Snapshot> redo;
    if (keepRedo)
    {
        Snapshot& after = redo.emplace_back();
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            UndoState::Append(after, step.records[i]);
            if (step.records[i].operation != ObjectDeleted)
                UndoState::Keep(after, *blocks[i], swapStore.get());
        }
        after.securityHandler = targetSecurityHandler;
        after.rebuild = rebuildRequested;
    }

    // The states from before the step that the COS document does not hold.
    std::vector<bool> placed(blocks.size(), false);
    if (step.store)
        SwapStore();
    Placement placement(swapStore.get());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (step.store && step.store->CheckIfIndirectObjectExists(step.records[i].objID))
        {
            placement.Place(*step.store, step.records[i].objID);
            placed[i] = true;
        }

    cosDocument->Undo(keepRedo);
    placement.Commit();
    SettleStep(blocks, placed);
    redoStack.splice(redoStack.end(), redo);
    targetSecurityHandler = step.securityHandler;
    rebuildRequested = step.rebuild;
    undoStack.pop_back();
    return undoStack.size();
}

std::size_t Document::Redo()
{
    if (redoStack.empty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    DocumentChanges::Forget(*this);
    Snapshot& step = redoStack.back();
    const std::vector<SwapableRef*> blocks = StepBlocks(step);

    // The current state of changed objects, for undoing the step again.
    std::list<Snapshot> undo(1);
    Snapshot& before = undo.back();
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        UndoState::Append(before, step.records[i]);
        if (step.records[i].operation != ObjectAdded && blocks[i]->modified)
            UndoState::Keep(before, *blocks[i], swapStore.get());
    }
    before.securityHandler = targetSecurityHandler;
    before.rebuild = rebuildRequested;

    // The states after the step; an object the step left in its file state
    // has none and is read from the COS document.
    std::vector<bool> placed(blocks.size(), false);
    if (step.store)
        SwapStore();
    Placement placement(swapStore.get());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (step.records[i].operation != ObjectDeleted && step.store &&
            step.store->CheckIfIndirectObjectExists(step.records[i].objID))
        {
            placement.Place(*step.store, step.records[i].objID);
            placed[i] = true;
        }

    cosDocument->Redo();
    placement.Commit();
    SettleStep(blocks, placed);
    undoStack.splice(undoStack.end(), undo);
    targetSecurityHandler = step.securityHandler;
    rebuildRequested = step.rebuild;
    redoStack.pop_back();
    return redoStack.size();
}

std::vector<SwapableRef*> Document::StepBlocks(const Snapshot& step) const
{
    std::vector<SwapableRef*> blocks;
    blocks.reserve(step.records.size());
    for (const Snapshot::Record& record : step.records)
    {
        ObjectCollection::iterator entry = FindEntry(record.objID);
        if (entry == objects.end() || entry->GetRef() == nullptr)
            FOLVEX_THROW(ERR_MM_INCONSISTENCY, record.objID.number, record.objID.generation);
        SwapableRef* block = entry->GetRef();
        if (block->lockCount > 0)
            FOLVEX_THROW(ERR_OBJECT_BUSY, record.objID.number, record.objID.generation);
        blocks.push_back(block);
    }
    return blocks;
}

void Document::SettleStep(const std::vector<SwapableRef*>& blocks, const std::vector<bool>& placed) noexcept
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        SwapableRef& block = *blocks[i];
        if (block.object != nullptr)
            DropObject(block);
        if (!placed[i] && swapStore && swapStore->CheckIfIndirectObjectExists(block.objID))
        {
            try
            {
                swapStore->DeleteIndirectObject(block.objID);
            }
            catch (...)
            {
                // The id was just found; a stale record is never read, since
                // the flag below sends reads to the COS document.
            }
        }
        // Set: the next access reads the placed state from the swap store;
        // clear: from the COS document, as its step left it.
        block.modified = placed[i];
    }
}

std::size_t Document::GetUndoSteps() const
{
    if (undoStack.size() != cosDocument->GetUndoSteps())
        FOLVEX_THROW(ERR_INCONSISTENCY, undoStack.size(), cosDocument->GetUndoSteps());
    return undoStack.size();
}

std::size_t Document::GetRedoSteps() const
{
    if (redoStack.size() != cosDocument->GetRedoSteps())
        FOLVEX_THROW(ERR_INCONSISTENCY, redoStack.size(), cosDocument->GetRedoSteps());
    return redoStack.size();
}

void Document::ClearRedoStack()
{
    cosDocument->ClearRedoStack();
    redoStack.clear();
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
