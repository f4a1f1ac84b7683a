// Recording announced changes in the open undo step.
//
// A step keeps one record per object id. Only an object whose state already
// differed from the COS document's when the step first touched it has its
// state copied into the step's store; the state of any other object comes
// back through the COS document's own undo of its cross-reference entries.
#include "Folvex/ADP/DocumentUndoState.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using Memory::SwapableRef;

namespace UndoState {

COS::TempStore& StoreOf(Document::Snapshot& step)
{
    if (!step.store)
        step.store.reset(new COS::TempStore());
    return *step.store;
}

void Keep(Document::Snapshot& step, const SwapableRef& block, COS::TempStore* swapStore)
{
    if (block.object != nullptr)
    {
        COS::ObjectPtr state = block.object->SaveSerialize();
        if (!state)
            FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
        StoreOf(step).WriteIndirectObject(block.objID, *state);
        return;
    }
    if (!block.modified)
        // The COS document holds the state.
        return;
    if (swapStore == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
    StoreOf(step).TransferObject(*swapStore, block.objID, false);
}

void Append(Document::Snapshot& step, const Document::Snapshot::Record& record)
{
    step.records.push_back(record);
    try
    {
        step.positions.emplace(record.objID, step.records.size() - 1);
    }
    catch (...)
    {
        step.records.pop_back();
        throw;
    }
}

} // namespace UndoState

void Document::RecordSnapshotChange(const SwapableRef& block, ObjectOperation operation)
{
    const COS::ObjID id = block.objID;
    // Any change makes the undone steps meaningless, also a change of an
    // object that the step holds already.
    if (snapshotSynchronizer != nullptr)
        snapshotSynchronizer->OnStateChange();
    else
    {
        cosDocument->ClearRedoStack();
        redoStack.clear();
    }

    Snapshot& step = undoStack.back();
    auto found = step.positions.find(id);
    if (found == step.positions.end())
    {
        // The state from before the step is kept before the record is
        // added, so a failure leaves no record without its state.
        if (operation != ObjectAdded && block.modified)
            UndoState::Keep(step, block, swapStore.get());
        UndoState::Append(step, Snapshot::Record{id, operation});
        return;
    }

    Snapshot::Record& record = step.records[found->second];
    if (record.operation == ObjectDeleted || operation == ObjectAdded)
        FOLVEX_THROW(ERR_MM_INCONSISTENCY, id.number, id.generation, static_cast<int>(record.operation),
                     static_cast<int>(operation));
    if (operation == ObjectModified)
        // Already recorded, with its state from before the first change.
        return;
    if (record.operation == ObjectModified)
    {
        record.operation = ObjectDeleted;
        return;
    }
    // Added and deleted within the step: the COS document's undo frees the
    // id again, and nothing is left to restore.
    const std::size_t position = found->second;
    step.records.erase(step.records.begin() + static_cast<std::ptrdiff_t>(position));
    step.positions.erase(found);
    for (std::size_t i = position; i < step.records.size(); ++i)
        step.positions[step.records[i].objID] = i;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
