/*
 * Finds the operator that last set a parameter or had a type, and the matrix in force, by
 * numbering operators from the list's start and filling tables by ordinal. A query goes through
 * PlaceSearch, which restarts the tables when the list's length differs and has Extend record the
 * open q and the matrix up to the position; Answer then runs Next forward for the one search
 * asked. Changed and Inserted shorten the part that holds, while Reset starts over. Edits that
 * keep the length must be reported, as nothing here notices them. Walk is the slower backward
 * search, kept for what the tables cannot answer.
 */
#include "Folvex/DAL/Content/Tokens/ParamSetterIndex.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/TransformationBefore.h"
#include "Folvex/DAL/Content/Tokens/Token.h"
#include "Folvex/DAL/Core/ResourceNames.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using ADP::Content::OperatorType;

bool RowHasKeys(const GSParameterTable::Row& row)
{
    return row.keys[0] != nullptr;
}

// The row must be an element of kRows itself: the index is a pointer difference, so a copy of a
// row would give a meaningless one.
std::size_t RowIndex(const GSParameterTable::Row& row)
{
    return static_cast<std::size_t>(&row - GSParameterTable::kRows);
}

const ADP::Content::Operator& At(const ParamSetterIndex::OpIt& it)
{
    if (*it == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return **it;
}

} // namespace

// The first entries of m_Answers match kRows index for index, which Find relies on. FindOther only
// appends after them, and Reset empties entries without removing them, so the match lasts.
ParamSetterIndex::ParamSetterIndex(Content& content)
    : m_Content(content), m_Answers(std::size(GSParameterTable::kRows))
{
    for (std::size_t r = 0; r < m_Answers.size(); ++r)
        m_Answers[r].row = &GSParameterTable::kRows[r];
    Reset();
}

// Only operators met at level 0 count. For "2 w q 3 w Q" searched from the Q, the level drops to
// -1, "3 w" is skipped, the q brings it back to 0 and "2 w" is found.
ParamSetterIndex::OpIt ParamSetterIndex::Walk(Content& content, const OpIt& at, const GSParameterTable::Row& row,
                                              int level)
{
    ADP::Content::Operators& ops = content.GetOperators();
    if (ops.empty())
        return ops.end();
    OpIt it = at == ops.end() ? std::prev(ops.end()) : at;
    for (;;) {
        const ADP::Content::Operator& op = At(it);
        bool atLevel = false;
        if (op.m_Type == ADP::Content::OperatorType_Q) {
            --level;
        } else if (op.m_Type == ADP::Content::OperatorType_q) {
            // A q met at level 0 encloses the starting point, so the level stays and the search
            // goes on among the operators before it.
            if (level < 0)
                ++level;
        } else {
            atLevel = level == 0;
        }
        if (atLevel) {
            if ((ParametersSetBy(op.m_Type) & row.bit) != 0)
                return it;
            // Only a parameter that gs can set makes a gs worth looking up:
            // a gs naming a missing ExtGState must not break the search for,
            // say, the matrix.
            if (op.m_Type == ADP::Content::OperatorType_gs && RowHasKeys(row)) {
                const ADP::Dictionary_ResourcePtr resources = content.GetResources();
                if (resources.IsEmpty())
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                const ADP::Dictionary_GraphicsStateParameterPtr gs =
                    MapGSNameToGS(resources, static_cast<const ADP::Content::Operator_gs&>(op).m_Name);
                if ((ExtGStateParameters(*gs) & row.bit) != 0)
                    return it;
            }
        }
        if (it == ops.begin())
            return ops.end();
        --it;
    }
}

void ParamSetterIndex::Reset()
{
    m_Valid = 0;
    m_Size = m_Content.GetOperators().size();
    m_Positions.clear();
    m_Ordinals.clear();
    m_OpenQ.clear();
    m_After.clear();
    for (Answers& answers : m_Answers) {
        answers.valid = 0;
        answers.setter.clear();
    }
    // What a gs sets is remembered by name, so it has to go too: the resources may now give the
    // name another ExtGState.
    m_GS.clear();
}

// With 10 positions valid, a change at ordinal 4 leaves 0 to 3. A search worked out to 7 is cut to
// 4, one worked out to 2 keeps its 2. A position not yet worked out needs nothing dropped.
void ParamSetterIndex::Changed(const OpIt& position)
{
    const std::int32_t o = Ordinal(position);
    if (o == None || static_cast<std::size_t>(o) >= m_Valid)
        return;
    m_Valid = static_cast<std::size_t>(o);
    for (Answers& answers : m_Answers)
        answers.valid = std::min(answers.valid, m_Valid);
}

void ParamSetterIndex::Inserted(const OpIt& before)
{
    const ADP::Content::Operators& ops = m_Content.GetOperators();
    // Growth by anything other than exactly one operator means an unreported change, so no ordinal
    // can be relied on.
    if (m_Size + 1 != ops.size()) {
        Reset();
        return;
    }
    ++m_Size;
    // The new operator takes the ordinal of before, so answers from there on fall. One added at
    // the end leaves every earlier answer as it was.
    if (before != m_Content.GetOperators().end())
        Changed(before);
}

// The position must not be the end, since it is dereferenced. Nodes are known by the address of
// their list slot, not by the operator it points to.
std::int32_t ParamSetterIndex::Ordinal(const OpConstIt& position) const
{
    const auto found = m_Ordinals.find(&*position);
    if (found == m_Ordinals.end())
        return None;
    const std::size_t o = static_cast<std::size_t>(found->second);
    // Map entries outlive a shortening of m_Valid. After an insertion at ordinal 4, the node
    // pushed to 5 still maps to 4 until Extend renumbers it; comparing the slot stored at 4
    // exposes that.
    if (o >= m_Valid || &*m_Positions[o] != &*position)
        return None;
    return found->second;
}

bool ParamSetterIndex::Unreadable(const std::string& name) const
{
    const ADP::Dictionary_ResourcePtr resources = m_Content.GetResources();
    if (resources.IsEmpty())
        return false;
    const auto& states = resources->extGState.values;
    const auto found = states.find(name);
    return found != states.end() && !found->second.IsEmpty();
}

// Failures are remembered like successes, so a name is looked up once between resets. Without
// resources the name counts as not found and not unreadable.
bool ParamSetterIndex::GSSets(const std::string& name, std::uint64_t& bits)
{
    const auto known = m_GS.find(name);
    if (known != m_GS.end()) {
        bits = known->second.bits;
        return known->second.found;
    }
    GSEntry entry{false, 0, false};
    try {
        const ADP::Dictionary_ResourcePtr resources = m_Content.GetResources();
        if (!resources.IsEmpty()) {
            entry.bits = ExtGStateParameters(*MapGSNameToGS(resources, name));
            entry.found = true;
        }
    } catch (const Bastra::Errors&) {
        // The walk meets the same failure when it gets here, and reports it;
        // one of an ExtGState named but not readable stops the searches
        // that pass a gs naming nothing.
        entry.found = false;
        entry.unreadable = Unreadable(name);
    }
    m_GS.emplace(name, entry);
    bits = entry.bits;
    return entry.found;
}

// Builds the answer after o from earlier ones, so o must be reached in order. In "2 w q 3 w Q" the
// answers are 0, 0, 2, and the Q at 3 closes the q at 1, so it takes the answer after ordinal 0,
// which is 0.
std::int32_t ParamSetterIndex::Next(const Answers& answers, std::int32_t o)
{
    const std::vector<std::int32_t>& setter = answers.setter;
    const std::int32_t previous = o == 0 ? None : setter[static_cast<std::size_t>(o - 1)];
    const std::int32_t open = o == 0 ? None : m_OpenQ[static_cast<std::size_t>(o - 1)];
    const ADP::Content::Operator& op = At(m_Positions[static_cast<std::size_t>(o)]);
    switch (op.m_Type) {
    case ADP::Content::OperatorType_q:
        return previous;
    case ADP::Content::OperatorType_Q:
        // What stood before the q it closes; nothing for a Q without one.
        if (open == None || open == 0)
            return None;
        return setter[static_cast<std::size_t>(open - 1)];
    default:
        break;
    }
    const GSParameterTable::Row* r = answers.row;
    if (r == nullptr)
        return op.m_Type == answers.type ? o : previous;
    if (answers.gsOnly) {
        if (op.m_Type != ADP::Content::OperatorType_gs)
            return previous;
        const std::string& name = static_cast<const ADP::Content::Operator_gs&>(op).m_Name;
        std::uint64_t bits = 0;
        // An unreadable ExtGState is given as the answer so that the search stops at this gs. The
        // at call finds its entry because GSSets has just stored it.
        const bool sets = GSSets(name, bits) ? (bits & r->bit) != 0 : m_GS.at(name).unreadable;
        return sets ? o : previous;
    }
    if ((ParametersSetBy(op.m_Type) & r->bit) != 0)
        return o;
    if (op.m_Type == ADP::Content::OperatorType_gs && RowHasKeys(*r)) {
        std::uint64_t bits = 0;
        // A gs that cannot be looked up is recorded as if it were the setter; Find recognises it
        // and runs Walk from there.
        if (!GSSets(static_cast<const ADP::Content::Operator_gs&>(op).m_Name, bits) || (bits & r->bit) != 0)
            return o;
    }
    return previous;
}

bool ParamSetterIndex::Extend(const OpConstIt& target)
{
    ADP::Content::Operators& ops = m_Content.GetOperators();
    // Resumes after the last valid position, whose stored iterator must therefore still be in the
    // list.
    OpIt it = m_Valid == 0 ? ops.begin() : std::next(m_Positions[m_Valid - 1]);
    for (; it != ops.end(); ++it) {
        const std::size_t o = m_Valid;
        const ADP::Content::Operator& op = At(it);
        const OperatorType type = op.m_Type;
        if (m_Positions.size() <= o) {
            m_Positions.push_back(it);
            m_OpenQ.push_back(None);
            m_After.emplace_back();
        } else {
            // The tables are not cut when m_Valid drops, so slots left from before are overwritten
            // here.
            m_Positions[o] = it;
        }
        m_Ordinals[&*it] = static_cast<std::int32_t>(o);
        const std::int32_t open = o == 0 ? None : m_OpenQ[o - 1];
        const DecomposedMatrixC2US::MatrixType before =
            o == 0 ? DecomposedMatrixC2US::MatrixType() : m_After[o - 1];
        if (type == ADP::Content::OperatorType_q) {
            m_OpenQ[o] = static_cast<std::int32_t>(o);
            m_After[o] = before;
        } else if (type == ADP::Content::OperatorType_Q) {
            // The q that becomes innermost again is the one that was open just before the closed
            // q, hence the entry at open - 1.
            m_OpenQ[o] = open == None || open == 0 ? None : m_OpenQ[static_cast<std::size_t>(open - 1)];
            // What stood before the q it closes; a Q without one changes
            // nothing.
            m_After[o] = open == None ? before
                         : open == 0  ? DecomposedMatrixC2US::MatrixType()
                                      : m_After[static_cast<std::size_t>(open - 1)];
        } else {
            m_OpenQ[o] = open;
            m_After[o] = type == ADP::Content::OperatorType_cm
                             ? TransformedBy(static_cast<const ADP::Content::Operator_cm&>(op), before)
                             : before;
        }
        // Raised only once the operator's entries are filled, so a throw from At on a later null
        // slot leaves the earlier positions usable.
        m_Valid = o + 1;
        if (it == target)
            return true;
    }
    return false;
}

std::int32_t ParamSetterIndex::Place(const OpConstIt& position)
{
    const std::int32_t o = Ordinal(position);
    if (o != None)
        return o;
    if (!Extend(position))
        return None;
    // Extend stops right after counting the target, so the target is the last valid ordinal.
    return static_cast<std::int32_t>(m_Valid - 1);
}

std::int32_t ParamSetterIndex::Answer(Answers& answers, std::int32_t o)
{
    // Each search's answers go on from where its own last stopped (every
    // position up to o holds): a change costs only the searches asked
    // after it.
    const std::size_t upTo = static_cast<std::size_t>(o) + 1;
    // Needs o below m_Valid, since Next reads the positions and open q's. Growing to the full
    // position count at once saves a resize for each later position.
    if (answers.setter.size() < upTo)
        answers.setter.resize(m_Positions.size(), None);
    for (; answers.valid < upTo; ++answers.valid)
        answers.setter[answers.valid] = Next(answers, static_cast<std::int32_t>(answers.valid));
    return answers.setter[static_cast<std::size_t>(o)];
}

std::int32_t ParamSetterIndex::PlaceSearch(const OpConstIt& at)
{
    ADP::Content::Operators& ops = m_Content.GetOperators();
    if (ops.empty())
        return None;
    if (m_Size != ops.size())
        Reset();
    return Place(at == ops.end() ? std::prev(ops.end()) : at);
}

ParamSetterIndex::OpIt ParamSetterIndex::Find(const OpIt& at, const GSParameterTable::Row& row)
{
    ADP::Content::Operators& ops = m_Content.GetOperators();
    const std::int32_t o = PlaceSearch(at);
    if (o == None)
        return Walk(m_Content, at, row);
    const std::int32_t setter = Answer(m_Answers[RowIndex(row)], o);
    if (setter == None)
        return ops.end();
    const OpIt found = m_Positions[static_cast<std::size_t>(setter)];
    const ADP::Content::Operator& op = **found;
    // A gs whose bits did not come from ParametersSetBy may be here only because its lookup
    // failed. It stands at the level of the search, so Walk can start from it at level 0 and meet
    // the failure itself.
    if (op.m_Type == ADP::Content::OperatorType_gs && (ParametersSetBy(op.m_Type) & row.bit) == 0) {
        std::uint64_t bits = 0;
        if (!GSSets(static_cast<const ADP::Content::Operator_gs&>(op).m_Name, bits))
            return Walk(m_Content, found, row);
    }
    return found;
}

DecomposedMatrixC2US::MatrixType ParamSetterIndex::TransformationBefore(const OpIt& position)
{
    ADP::Content::Operators& ops = m_Content.GetOperators();
    if (position == ops.begin())
        return DecomposedMatrixC2US::MatrixType();
    // The matrix before an operator is the one after its predecessor; for the end, that is the
    // last operator.
    const std::int32_t o = PlaceSearch(std::prev(position));
    if (o == None)
        return DAL::TransformationBefore(ops, position);
    return m_After[static_cast<std::size_t>(o)];
}

bool ParamSetterIndex::PassesEnclosingQ(const OpConstIt& from, const OpConstIt& found)
{
    const ADP::Content::Operators& ops = m_Content.GetOperators();
    if (from == ops.end())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const std::int32_t o = PlaceSearch(from);
    if (o == None)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Every position up to from holds now: found has its ordinal when it
    // lies up to from; else the walk goes back to the first operator.
    const std::int32_t f = found == ops.end() ? None : Ordinal(found);
    const std::int32_t stop = f != None && f <= o ? f : None;
    // Checking the innermost open q is enough, as outer ones have lower ordinals. In "q 2 w q 3 w"
    // from ordinal 3 the innermost is 2: found at 1 gives true, found at 2 gives false. With stop
    // at None any open q passes, while no open q, also None, does not.
    return m_OpenQ[static_cast<std::size_t>(o)] > stop;
}

ParamSetterIndex::OpIt ParamSetterIndex::FindType(const OpIt& at, ADP::Content::OperatorType type)
{
    return FindOther(at, nullptr, type);
}

ParamSetterIndex::OpIt ParamSetterIndex::FindGS(const OpIt& at, const GSParameterTable::Row& row)
{
    return FindOther(at, &row, ADP::Content::OperatorType_gs);
}

ParamSetterIndex::OpIt ParamSetterIndex::FindOther(const OpIt& at, const GSParameterTable::Row* gsRow,
                                                   ADP::Content::OperatorType type)
{
    ADP::Content::Operators& ops = m_Content.GetOperators();
    if (ops.empty())
        return ops.end();
    const std::int32_t o = PlaceSearch(at);
    // Unlike Find, there is no walk to fall back on for a position outside the list.
    if (o == None)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    Answers* answers = nullptr;
    for (std::size_t i = std::size(GSParameterTable::kRows); i < m_Answers.size(); ++i)
        if (m_Answers[i].row == gsRow && m_Answers[i].type == type)
            answers = &m_Answers[i];
    if (answers == nullptr) {
        // Each new pair of row and type gets its own entry on first use. Adding it may move the
        // others, so no reference into m_Answers may be held across this call.
        m_Answers.emplace_back();
        answers = &m_Answers.back();
        answers->row = gsRow;
        answers->gsOnly = gsRow != nullptr;
        answers->type = type;
    }
    const std::int32_t setter = Answer(*answers, o);
    return setter == None ? ops.end() : m_Positions[static_cast<std::size_t>(setter)];
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
