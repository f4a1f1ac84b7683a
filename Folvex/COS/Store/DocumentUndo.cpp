// Undo and redo of the cross-reference table: each step holds the entries
// its changes overwrote, once per object number.
#include "Folvex/COS/Store/Document.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

std::size_t Document::TakeSnapshot()
{
    if (options.maxUndoSteps == 0)
        return 0;
    redoSteps.clear();
    if (undoSteps.size() >= options.maxUndoSteps)
        undoSteps.erase(undoSteps.begin(), undoSteps.begin() + static_cast<std::ptrdiff_t>(
                                                                   undoSteps.size() - options.maxUndoSteps + 1));
    UndoStep step;
    step.wasModified = modified;
    undoSteps.push_back(std::move(step));
    return undoSteps.size();
}

namespace {

// Puts the step's entries back into the table; when saved is given, the
// entries they overwrite are appended to it first.
template <typename Find>
void RestoreEntries(std::vector<CRTEntry>& table, const std::vector<CRTEntry>& entries,
                    std::vector<CRTEntry>* saved, Find find)
{
    // Entries are never removed from the table, so every recorded number
    // still has its place.
    std::vector<std::size_t> places;
    places.reserve(entries.size());
    for (const CRTEntry& entry : entries) {
        const std::size_t place = find(entry.id.number);
        if (place >= table.size())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        places.push_back(place);
    }
    if (saved) {
        saved->reserve(saved->size() + entries.size());
        for (std::size_t place : places)
            saved->push_back(table[place]);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        table[places[i]] = entries[i];
}

} // namespace

std::size_t Document::Undo(bool keepRedo)
{
    if (undoSteps.empty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    UndoStep& step = undoSteps.back();
    UndoStep redo;
    RestoreEntries(crt, step.entries, keepRedo ? &redo.entries : nullptr,
                   [this](ObjNo number) { return FindEntry(number); });
    if (keepRedo) {
        redo.wasModified = modified;
        redoSteps.push_back(std::move(redo));
    }
    modified = step.wasModified;
    undoSteps.pop_back();
    return undoSteps.size();
}

std::size_t Document::Redo()
{
    if (redoSteps.empty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    UndoStep& step = redoSteps.back();
    UndoStep undo;
    RestoreEntries(crt, step.entries, &undo.entries, [this](ObjNo number) { return FindEntry(number); });
    undo.wasModified = modified;
    modified = step.wasModified;
    // An undo step was removed when this redo step was made, so the limit
    // holds without a test.
    undoSteps.push_back(std::move(undo));
    redoSteps.pop_back();
    return redoSteps.size();
}

void Document::ClearRedoStack()
{
    redoSteps.clear();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
