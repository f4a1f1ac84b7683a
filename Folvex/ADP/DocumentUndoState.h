// Helpers of the undo steps of the typed document: keeping object states in
// a step's store.
#pragma once

#include "Folvex/ADP/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace UndoState {

// The step's store, created on first need: most steps touch only objects
// whose state the COS document holds, and need no temporary files.
COS::TempStore& StoreOf(Document::Snapshot& step);

// Keeps the current state of the block's object in the step's store: a
// loaded object as it serialises, a changed unloaded one from the swap store
// (none: ERR_INCONSISTENCY). An unloaded unchanged object has its state in
// the COS document, and nothing is kept.
void Keep(Document::Snapshot& step, const Memory::SwapableRef& block, COS::TempStore* swapStore);

// Appends a record and indexes it.
void Append(Document::Snapshot& step, const Document::Snapshot::Record& record);

} // namespace UndoState
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
