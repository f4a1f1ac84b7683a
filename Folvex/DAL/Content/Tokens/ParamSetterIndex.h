// Which operator set each graphics-state parameter last, for every position
// of a content's operator list: the answers of the backward level walk of
// Token::GetParamChangingOp, worked out for a whole list in one forward pass
// (a q saves the answers, a Q brings back those saved by its q, and a Q with
// no q before it hides everything before it, as the walk does) and kept
// until the list changes. A search then costs the same wherever it starts,
// and a page's tokens cost in proportion to the page, not its square.
//
// The answers before the first change since they were worked out stay; the
// pass goes on from there, up to the position asked about, at the next
// search, and only for the parameter (or type) searched for. A gs whose ExtGState cannot be looked up answers as the walk does
// when the walk reaches it: the walk itself is run from there. The searches
// by gs alone (the undercolour-removal and black-generation functions) pass
// such a gs as setting nothing, as their walk does.
//
// The same pass keeps the transformation after each position, as the replay
// of q, Q and cm from the start (TransformationBefore) has it there, so that
// each operator inserted gets its matrix without a replay of the list, and
// the innermost q open after each position, so that whether a walk back
// from one position to another passes a q enclosing the first is answered
// without the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/noncopyable.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Content/Tokens/GSParameterTable.h"
#include "Folvex/DecomposedMatrix.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Content;

class ParamSetterIndex : private boost::noncopyable
{
public:
    typedef ADP::Content::Operators::iterator OpIt;
    typedef ADP::Content::Operators::const_iterator OpConstIt;

    explicit ParamSetterIndex(Content& content);

    // The operator that set the row's parameter last, at or before at, at
    // the level of at; the end of the list when none. at is a position of
    // the content's list (the end stands for its last operator), which is
    // not empty.
    OpIt Find(const OpIt& at, const GSParameterTable::Row& row);
    // The last operator of the type at or before at, at the level of at;
    // the end of the list when none.
    OpIt FindType(const OpIt& at, ADP::Content::OperatorType type);
    // The last gs at or before at, at the level of at, whose ExtGState sets
    // the row's parameter; a gs whose ExtGState cannot be looked up sets
    // nothing. The end of the list when none.
    OpIt FindGS(const OpIt& at, const GSParameterTable::Row& row);

    // The matrix in force before the operator at position (the end: after
    // the last operator), as TransformationBefore replays it.
    DecomposedMatrixC2US::MatrixType TransformationBefore(const OpIt& position);

    // Whether the walk back from from (an operator of the list) down to
    // found, found excluded, meets a q enclosing from, as
    // Token::PassesEnclosingQ walks it: a q still open after from lies
    // after found (anywhere up to from when found does not lie up to it).
    bool PassesEnclosingQ(const OpConstIt& from, const OpConstIt& found);

    // The same by the walk itself, from at with the level given (0, or
    // below 0 for pairs whose Q the walk has passed already).
    static OpIt Walk(Content& content, const OpIt& at, const GSParameterTable::Row& row, int level = 0);

    // The operator at the position is about to change or was replaced.
    void Changed(const OpIt& position);
    // An operator was linked in just before before.
    void Inserted(const OpIt& before);
    // Anything else changed: the list's nodes, the resources.
    void Reset();

private:
    static constexpr std::int32_t None = -1;

    // The answers of one search: for a row of the table (by its setters
    // and gs, or by gs alone), or (row null) for an operator type.
    struct Answers
    {
        const GSParameterTable::Row* row = nullptr;
        bool gsOnly = false;
        ADP::Content::OperatorType type = ADP::Content::OperatorType_Null;
        // Positions whose answers hold: ordinals 0 to valid - 1 (at most
        // m_Valid).
        std::size_t valid = 0;
        std::vector<std::int32_t> setter; // per position: its ordinal, or None
    };

    // FindType (row null) or FindGS (type gs), each from its own answers.
    OpIt FindOther(const OpIt& at, const GSParameterTable::Row* gsRow, ADP::Content::OperatorType type);
    // The ordinal of the node when its answers hold, else None.
    std::int32_t Ordinal(const OpConstIt& position) const;
    // Works the answers out from the first position that does not hold up
    // to and including target (or the end); false when target was not met.
    bool Extend(const OpConstIt& target);
    // The answer at ordinal o of the search whose answers are worked out up
    // to o - 1.
    std::int32_t Next(const Answers& answers, std::int32_t o);
    // The answers of the search at ordinal o (a valid position), worked out
    // up to it.
    std::int32_t Answer(Answers& answers, std::int32_t o);
    // The ordinal of the position, its answers worked out; None when the
    // position is not in the list.
    std::int32_t Place(const OpConstIt& position);
    // Place for a search at at (the end: the last operator), the index
    // started afresh first when the list changed behind the content's back;
    // None for an empty list or a position not in it.
    std::int32_t PlaceSearch(const OpConstIt& at);
    // What the ExtGState of the name sets; false when it cannot be looked
    // up.
    bool GSSets(const std::string& name, std::uint64_t& bits);
    // Whether the resources name an ExtGState of the name (a handle that
    // reading may yet refuse).
    bool Unreadable(const std::string& name) const;

    Content& m_Content;
    // Positions whose answers hold: ordinals 0 to m_Valid - 1.
    std::size_t m_Valid = 0;
    // The list's size as this index last knew it: a list changed behind the
    // content's back starts the index afresh.
    std::size_t m_Size = 0;
    std::vector<OpIt> m_Positions;
    std::unordered_map<const ADP::Content::Operator* const*, std::int32_t> m_Ordinals;
    // Per position: the ordinal of the innermost q open after it, or None.
    std::vector<std::int32_t> m_OpenQ;
    // Per position: the transformation after it.
    std::vector<DecomposedMatrixC2US::MatrixType> m_After;
    std::vector<Answers> m_Answers; // per row of the table, then per type or gs row asked
    struct GSEntry
    {
        bool found;
        std::uint64_t bits;
        // Named by the resources but not readable (the walk fails there).
        bool unreadable;
    };
    std::unordered_map<std::string, GSEntry> m_GS;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
