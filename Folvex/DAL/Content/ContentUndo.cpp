// The recorded primitives of a content and its undo and redo steps.
#include <utility>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Tokens/ParamSetterIndex.h"
#include "Folvex/DAL/Content/Content.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

bool IsRecordable(const ADP::Content::Operator& op)
{
    return op.m_Type != ADP::Content::OperatorType_Null && op.m_Type != ADP::Content::OperatorType_Undocumented;
}

std::unique_ptr<ADP::Content::Operator> NewNull()
{
    return std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_Null());
}

// Room for one more record, made before anything changes so that noting
// cannot fail; grown by doubling, as a growing vector is, so that a rollback
// noting many operators costs in proportion to them.
template <typename T>
void ReserveOneMore(std::vector<T>& records)
{
    if (records.size() == records.capacity())
        records.reserve(records.empty() ? 16 : 2 * records.size());
}

// Puts op into the node at position and hands back the operator it held.
std::unique_ptr<ADP::Content::Operator> Swap(Content::OpIt position, std::unique_ptr<ADP::Content::Operator> op)
{
    std::unique_ptr<ADP::Content::Operator> old(*position);
    *position = op.release();
    return old;
}

} // namespace

// ---- Snapshot ----

Content::Snapshot::Record* Content::Snapshot::Find(OpIt position)
{
    const auto found = m_ByNode.find(&*position);
    return found == m_ByNode.end() ? nullptr : &*found->second;
}

void Content::Snapshot::Append(ContentOperation operation, std::unique_ptr<ADP::Content::Operator> op,
                               OpIt position)
{
    m_Records.push_back(Record{operation, std::move(op), position});
    try {
        m_ByNode[&*position] = std::prev(m_Records.end());
    } catch (...) {
        m_Records.pop_back();
        throw;
    }
}

void Content::Snapshot::Remove(Record* record)
{
    const auto found = m_ByNode.find(&*record->m_Position);
    if (found == m_ByNode.end())
        return;
    m_Records.erase(found->second);
    m_ByNode.erase(found);
}

// ---- Primitives ----

void Content::BackupOperator(OpIt position, ContentOperation operation)
{
    CheckPosition(position);
    CheckEditable();
    // The operator changes once this returns (or is a new one).
    if (m_SetterIndex)
        m_SetterIndex->Changed(position);
    if (!IsRecordable(**position) || (operation != Insert && operation != Modify && operation != Erase))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Snapshot* newest = m_UndoSnapshots.empty() ? nullptr : &m_UndoSnapshots.back();
    // The record the step holds already, checked before anything changes:
    // a refused record leaves the document as it was, its redo steps too
    // (marking the change first would drop them for a call that fails).
    Snapshot::Record* record = newest == nullptr ? nullptr : newest->Find(position);
    if (record != nullptr) {
        const ContentOperation recorded = record->m_Operation;
        if (operation == Insert || recorded == Erase)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (recorded != Insert && recorded != Modify)
            FOLVEX_THROW(ERR_MM_INCONSISTENCY);
    }
    if (m_Rollback != nullptr && operation != Insert)
        m_Rollback->NoteFirstState(position);
    // A copy of the first state, made before any step changes, so that a
    // failing copy leaves everything as it was.
    std::unique_ptr<ADP::Content::Operator> copy;
    if (newest != nullptr && record == nullptr && operation != Insert)
        copy = (*position)->Clone();

    m_Modified = true;
    if (newest == nullptr)
        return;
    if (m_Synchronizer != nullptr)
        m_Synchronizer->OnStateChange();
    else
        m_RedoSnapshots.clear();

    if (record == nullptr) {
        newest->Append(operation, std::move(copy), position);
    } else if (operation == Erase) {
        // Inserted and erased within one step: no trace is left (the node
        // keeps the null operator for good). Modified, then erased: undo
        // brings back the first state it already holds.
        if (record->m_Operation == Insert)
            newest->Remove(record);
        else
            record->m_Operation = Erase;
    }
    // Modify of a position already recorded: the step restores its first
    // state already.
}

Content::OpIt Content::InsertOperator(OpIt before, std::unique_ptr<ADP::Content::Operator>&& op)
{
    if (!op || !IsRecordable(*op))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckEditable();
    // What a rollback needs is made first: once the operator is in, noting
    // it must not fail.
    std::unique_ptr<ADP::Content::Operator> null;
    if (m_Rollback != nullptr) {
        null = NewNull();
        ReserveOneMore(m_Rollback->m_Noted);
    }
    const OpIt position = m_Operators.insert(before, op.get());
    // Told first: the index answers the new operator's matrix.
    if (m_SetterIndex)
        m_SetterIndex->Inserted(before);
    try {
        CacheCTM(position);
        BackupOperator(position, Insert);
    } catch (...) {
        // The caller keeps the operator.
        m_Operators.erase(position);
        if (m_SetterIndex)
            m_SetterIndex->Reset();
        throw;
    }
    op.release();
    if (m_Rollback != nullptr)
        m_Rollback->m_Noted.push_back(Rollback::Noted{position, std::move(null)});
    return position;
}

void Content::ReplaceOperator(OpIt position, std::unique_ptr<ADP::Content::Operator>&& op)
{
    CheckPosition(position);
    // Only the record of the operator replaced refuses (an undocumented or
    // null one takes the place like any other); no operator at all is no
    // replacement.
    if (!op)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    BackupOperator(position, Modify);
    const ADP::Content::Operator* old = *position;
    const auto* oldDrawing = dynamic_cast<const ADP::Content::DrawingOperator*>(old);
    const auto* oldText = dynamic_cast<const ADP::Content::TextDrawingOperator*>(old);
    auto* newDrawing = dynamic_cast<ADP::Content::DrawingOperator*>(op.get());
    auto* newText = dynamic_cast<ADP::Content::TextDrawingOperator*>(op.get());
    if (newDrawing != nullptr && oldDrawing != nullptr)
        newDrawing->m_CTMCache = oldDrawing->m_CTMCache;
    if (newText != nullptr && oldText != nullptr) {
        newText->m_TMCTMCache = oldText->m_TMCTMCache;
        newText->m_TMCTMCacheValid = oldText->m_TMCTMCacheValid;
    }
    const bool computeCache = newDrawing != nullptr && oldDrawing == nullptr;
    Swap(position, std::move(op));
    if (computeCache)
        CacheCTM(position);
}

Content::OpIt Content::InsertOperator(OpIt before, ADP::Content::Operator* op)
{
    std::unique_ptr<ADP::Content::Operator> owned(op);
    try {
        return InsertOperator(before, std::move(owned));
    } catch (...) {
        // Refused: the operator goes back to the caller.
        owned.release();
        throw;
    }
}

void Content::ReplaceOperator(OpIt position, ADP::Content::Operator* op)
{
    std::unique_ptr<ADP::Content::Operator> owned(op);
    try {
        ReplaceOperator(position, std::move(owned));
    } catch (...) {
        owned.release();
        throw;
    }
}

void Content::EraseOperator(OpIt position)
{
    CheckPosition(position);
    std::unique_ptr<ADP::Content::Operator> null = NewNull();
    BackupOperator(position, Erase);
    Swap(position, std::move(null));
}

// ---- Rollback ----

Content::Rollback::Rollback(Content& content)
    : m_Content(content), m_Active(content.m_Rollback == nullptr), m_Modified(content.m_Modified)
{
    if (m_Active)
        m_Content.m_Rollback = this;
}

Content::Rollback::~Rollback()
{
    if (!m_Active)
        return;
    m_Content.m_Rollback = nullptr;
    if (m_Committed)
        return;
    // Only pointers move here: nothing can fail.
    for (auto noted = m_Noted.rbegin(); noted != m_Noted.rend(); ++noted)
        Swap(noted->position, std::move(noted->first));
    if (m_Content.m_SetterIndex)
        m_Content.m_SetterIndex->Reset();
    m_Content.m_Modified = m_Modified;
}

void Content::Rollback::NoteFirstState(OpIt position)
{
    const ADP::Content::Operator* const* node = &*position;
    if (m_Copied.count(node) != 0)
        return;
    ReserveOneMore(m_Noted);
    std::unique_ptr<ADP::Content::Operator> copy = (*position)->Clone();
    m_Copied.insert(node);
    m_Noted.push_back(Noted{position, std::move(copy)});
}

// ---- Snapshots ----

std::size_t Content::TakeSnapshot()
{
    if (m_UndoLimit == 0)
        return 0;
    m_RedoSnapshots.clear();
    if (m_UndoSnapshots.size() >= m_UndoLimit)
        m_UndoSnapshots.pop_front();
    m_UndoSnapshots.emplace_back(m_Modified, m_Abandoned);
    return m_UndoSnapshots.size();
}

std::size_t Content::Undo(bool keepForRedo)
{
    if (m_UndoSnapshots.empty())
        m_UndoSnapshots.emplace_back(m_Modified, m_Abandoned);
    Snapshot& undone = m_UndoSnapshots.back();
    if (m_SetterIndex)
        m_SetterIndex->Reset();
    if (keepForRedo)
        m_RedoSnapshots.emplace_back(m_Modified, m_Abandoned);
    for (Snapshot::Record& record : undone.GetRecords()) {
        std::unique_ptr<ADP::Content::Operator> displaced;
        switch (record.m_Operation) {
        case Insert:
            displaced = Swap(record.m_Position, NewNull());
            if (keepForRedo)
                m_RedoSnapshots.back().Append(Insert, std::move(displaced), record.m_Position);
            break;
        case Modify:
            displaced = Swap(record.m_Position, std::move(record.m_Operator));
            if (keepForRedo)
                m_RedoSnapshots.back().Append(Modify, std::move(displaced), record.m_Position);
            break;
        case Erase:
            displaced = Swap(record.m_Position, std::move(record.m_Operator));
            if (keepForRedo)
                m_RedoSnapshots.back().Append(Erase, nullptr, record.m_Position);
            break;
        }
    }
    if (keepForRedo) {
        m_RedoSnapshots.back().m_Modified = m_Modified;
        m_RedoSnapshots.back().m_Abandoned = m_Abandoned;
    }
    m_Modified = undone.m_Modified;
    m_Abandoned = undone.m_Abandoned;
    m_UndoSnapshots.pop_back();
    return m_UndoSnapshots.size();
}

std::size_t Content::Redo()
{
    if (m_RedoSnapshots.empty())
        m_RedoSnapshots.emplace_back(m_Modified, m_Abandoned);
    Snapshot& redone = m_RedoSnapshots.back();
    // An undo made room for this step, so the limit is not applied.
    m_UndoSnapshots.emplace_back(m_Modified, m_Abandoned);
    Snapshot& undo = m_UndoSnapshots.back();
    if (m_SetterIndex)
        m_SetterIndex->Reset();
    for (Snapshot::Record& record : redone.GetRecords()) {
        switch (record.m_Operation) {
        case Insert:
            Swap(record.m_Position, std::move(record.m_Operator));
            undo.Append(Insert, nullptr, record.m_Position);
            break;
        case Modify:
            undo.Append(Modify, Swap(record.m_Position, std::move(record.m_Operator)), record.m_Position);
            break;
        case Erase:
            undo.Append(Erase, Swap(record.m_Position, NewNull()), record.m_Position);
            break;
        }
    }
    m_Modified = redone.m_Modified;
    m_Abandoned = redone.m_Abandoned;
    m_RedoSnapshots.pop_back();
    return m_RedoSnapshots.size();
}

bool Content::HasNonEmptySnapshots() const
{
    for (const Snapshot& snapshot : m_UndoSnapshots)
        if (!snapshot.GetRecords().empty())
            return true;
    for (const Snapshot& snapshot : m_RedoSnapshots)
        if (!snapshot.GetRecords().empty())
            return true;
    return false;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
