// The document lock and the undo and redo steps of the page list and of
// every cached content, kept in step with those of the typed store.
#include <cstdint>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ContentCache.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// A content never has more steps than the store: it joins the history later
// at most, with the same limit. Right after a snapshot it has one at least.
void CheckContentSteps(std::size_t store, std::size_t content, bool opened = false)
{
    if (content > store || (opened && content == 0))
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint64_t>(store), static_cast<std::uint64_t>(content));
}

} // namespace

void Core::Lock()
{
    m_Lock.lock();
}

bool Core::TryLock()
{
    return m_Lock.try_lock();
}

void Core::Unlock()
{
    m_Lock.unlock();
}

std::size_t Core::TakeSnapshot()
{
    const std::uint64_t maxSteps = m_Options.storeOptions.maxUndoSteps;
    if (maxSteps == 0)
        return 0;
    // Collected before anything changes: a page tree that cannot be walked
    // fails the step here.
    const PagesADP& pages = m_Pages.Get();
    m_RedoPages.clear();
    if (m_UndoPages.size() >= maxSteps)
        m_UndoPages.pop_front();
    m_UndoPages.push_back(pages);
    const std::size_t steps = m_Document.TakeSnapshot();
    if (steps == 0)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    for (const boost::shared_ptr<Content>& content : m_Contents)
        CheckContentSteps(steps, ContentCache::TakeSnapshot(*content), true);
    return steps;
}

std::size_t Core::Undo(bool keepRedo)
{
    if (m_UndoPages.empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (keepRedo)
        m_RedoPages.push_back(m_Pages.Get());
    m_Pages.swap(m_UndoPages.back());
    m_UndoPages.pop_back();
    const std::size_t steps = m_Document.Undo(keepRedo);
    for (const boost::shared_ptr<Content>& content : m_Contents)
        CheckContentSteps(steps, ContentCache::Undo(*content, keepRedo));
    return steps;
}

std::size_t Core::Redo()
{
    if (m_RedoPages.empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // An undo made room for this step, so the limit is not checked.
    m_UndoPages.push_back(m_Pages.Get());
    m_Pages.swap(m_RedoPages.back());
    m_RedoPages.pop_back();
    const std::size_t steps = m_Document.Redo();
    for (const boost::shared_ptr<Content>& content : m_Contents)
        CheckContentSteps(steps, ContentCache::Redo(*content));
    return steps;
}

std::size_t Core::GetUndoSteps() const
{
    const std::size_t store = m_Document.GetUndoSteps();
    if (m_UndoPages.size() != store)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint64_t>(m_UndoPages.size()),
                     static_cast<std::uint64_t>(store));
    return store;
}

std::size_t Core::GetRedoSteps() const
{
    const std::size_t store = m_Document.GetRedoSteps();
    if (m_RedoPages.size() != store)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint64_t>(m_RedoPages.size()),
                     static_cast<std::uint64_t>(store));
    return store;
}

void Core::OnStateChange()
{
    m_RedoPages.clear();
    m_Document.ClearRedoStack();
    for (const boost::shared_ptr<Content>& content : m_Contents)
        ContentCache::ClearRedoStack(*content);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
