/*
 * Builds the common part of an action and reads its /Next chain by recursion: the wrapping
 * constructor calls ReadNext, which calls Create for each follower, which runs that constructor
 * again one level deeper. Two thread-local values steer this: the read counter keeps the
 * whole-chain check to the outermost read, and the stack of ChainRead records lets a constructor
 * leave its outcome for the Create that waits around it. MakeADPObject recurses over the same
 * followers to write them.
 */
#include "Folvex/DAL/Actions/Action.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// How many /Next reads are under way on this thread. The outermost read
// checks the whole chain once (loops, joins, depth); the actions built
// inside it need not check their part of it again.
thread_local unsigned t_nextReads = 0;

// The destructor lowers the count on an exception too; otherwise one failed chain would leave
// later actions on this thread unchecked.
class NextReadScope
{
public:
    NextReadScope() { ++t_nextReads; }
    ~NextReadScope() { --t_nextReads; }
    NextReadScope(const NextReadScope&) = delete;
    NextReadScope& operator=(const NextReadScope&) = delete;
};

// Whether a /Next entry can be read as an action; one that cannot is left
// out with a warning, as the chain check leaves it out.
bool Readable(const ADP::Dictionary_ActionPtr& entry)
{
    try {
        LoadTyped(entry);
        return true;
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        COS::ReportWarning(errors);
        return false;
    }
}

} // namespace

Action::Action(Type kind, ADP::Dictionary_ActionPtr action, Core::Ptr core) : m_Type(kind), m_Core(core)
{
    if (action.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Claimed before the chain check, so that a failure of the check is recorded as well. Null
    // when no Create waits for this action, as when a class is constructed directly.
    ChainRead* const record = ChainRead::Claim(action);
    try {
        if (t_nextReads == 0)
            ADP::Dictionary_Action::Chain(action);
        ReadNext(Read(action));
    } catch (...) {
        if (record)
            record->m_State = ChainRead::State::Failed;
        throw;
    }
    if (record) {
        // Copied rather than moved: this action keeps its followers, while Create may hand the
        // copy to an OtherAction if the derived constructor still throws.
        record->m_Next = m_Next;
        record->m_State = ChainRead::State::Read;
    }
}

Action::Action(Type kind, ADP::Dictionary_ActionPtr action, Core::Ptr core, std::vector<Ptr> next)
    : m_Next(std::move(next)), m_Type(kind), m_Core(core)
{
    if (action.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Action::Action(Type kind, Core::Ptr core) : m_Type(kind), m_Core(core)
{
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Action::~Action() = default;

thread_local Action::ChainRead* Action::ChainRead::s_innermost = nullptr;

Action::ChainRead::ChainRead(const ADP::Dictionary_ActionPtr& action) : m_Action(action), m_Outer(s_innermost)
{
    s_innermost = this;
}

Action::ChainRead::~ChainRead()
{
    s_innermost = m_Outer;
}

Action::ChainRead* Action::ChainRead::Claim(const ADP::Dictionary_ActionPtr& action)
{
    ChainRead* const record = s_innermost;
    // An inner action must not take an outer action's record, and a second constructor for the
    // same action finds it no longer Open.
    if (!record || record->m_State != State::Open || !record->m_Action.IsSameObject(action))
        return nullptr;
    record->m_State = State::Claimed;
    return record;
}

const ADP::Dictionary_Action& Action::Read(const ADP::Dictionary_ActionPtr& action)
{
    return LoadTyped(action);
}

void Action::ReadNext(const ADP::Dictionary_Action& action)
{
    const NextReadScope scope;
    const ADP::Memory::SwapablePtr<ADP::Array<ADP::Dictionary_ActionPtr>>& list = action.nextArray;
    // The single entry counts only when the array handle is empty, so an array without entries
    // gives no followers.
    if (!list.IsEmpty()) {
        const ADP::Array<ADP::Dictionary_ActionPtr>& entries = *list;
        m_Next.reserve(entries.size());
        for (const ADP::Dictionary_ActionPtr& entry : entries)
            if (!entry.IsEmpty() && Readable(entry))
                m_Next.push_back(Create(entry, m_Core));
    } else if (!action.next.IsEmpty() && Readable(action.next)) {
        m_Next.push_back(Create(action.next, m_Core));
    }
}

ADP::Dictionary_ActionPtr Action::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made(new ADP::Dictionary_Action());
    if (m_Next.size() == 1) {
        made->next = m_Next.front()->MakeADPObject();
    } else if (m_Next.size() > 1) {
        ADP::Memory::SwapablePtr<ADP::Array<ADP::Dictionary_ActionPtr>> list(new ADP::Array<ADP::Dictionary_ActionPtr>());
        list->reserve(m_Next.size());
        for (const Ptr& next : m_Next)
            list->push_back(next->MakeADPObject());
        made->nextArray = list;
    }
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
