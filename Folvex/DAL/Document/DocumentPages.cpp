// The page list of the facade: counting pages, page handles by number, and
// new empty pages put into the page tree beside their neighbours, with the
// Count entries of the tree kept right.
#include <cstdint>
#include <limits>
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/PageTreeWalk.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/PageTreePlacement.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The whole chain is checked before a caller changes any Count.
std::vector<ADP::Dictionary_PageTreeNodePtr> PageTreeNodesUpTo(const ADP::Dictionary_PageTreeNodePtr& node,
                                                               const ADP::Dictionary_PageTreeNodePtr& stop)
{
    std::vector<ADP::Dictionary_PageTreeNodePtr> chain;
    std::unordered_set<const ADP::Memory::SwapableRef*> met;
    for (ADP::Dictionary_PageTreeNodePtr current = node; !current.IsEmpty() && !current.IsSameObject(stop);
         current = current->parent) {
        if (!met.insert(current.GetRef()).second || chain.size() > ADP::MaxPageTreeDepth)
            ThrowPageTreeStructure(current);
        chain.push_back(current);
    }
    return chain;
}

namespace {

ADP::Dictionary_PageTreeNodePtr ParentOf(const ADP::Dictionary_PagePtr& page)
{
    const ADP::Dictionary_PageTreeNodePtr parent = page->parent;
    if (parent.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    return parent;
}

} // namespace

PageTreePlacement PlaceNewPages(const Core& core, std::uint32_t index)
{
    const Core::PagesADP& pages = core.m_Pages;
    if (pages.empty()) {
        // Nothing to stand beside: the end of the root's Kids.
        const ADP::Dictionary_PageTreeNodePtr root = core.m_Catalog->pages;
        if (root.IsEmpty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        return PageTreePlacement{root, root->kids.size()};
    }
    if (index == 1)
        return PageTreePlacement{ParentOf(pages.front()), 0};
    if (index == pages.size() + 1) {
        const ADP::Dictionary_PageTreeNodePtr parent = ParentOf(pages.back());
        return PageTreePlacement{parent, parent->kids.size()};
    }
    const ADP::Dictionary_PagePtr& next = pages[index - 1];
    const ADP::Dictionary_PageTreeNodePtr parent = ParentOf(next);
    const ADP::Dictionary_PageTreeNode::Kids& kids = parent->kids;
    for (std::size_t at = 0; at < kids.size(); ++at)
        if (kids[at].second.IsSameObject(next))
            return PageTreePlacement{parent, at};
    // A parent that does not list its page: inserting anywhere would put
    // the tree and the page list out of step.
    ThrowPageTreeStructure(parent);
}

std::uint32_t Document::GetPagesNum() const
{
    return static_cast<std::uint32_t>(m_Core->m_Pages.size());
}

bool Document::HasPage(const std::uint32_t index) const
{
    return index != 0 && m_Core->m_Pages.Has(index - 1);
}

Page::Ptr Document::GetPage(const std::uint32_t index) const
{
    // The tree is walked up to the page only; the count, which a failure
    // names, takes the whole walk.
    if (!HasPage(index))
        FOLVEX_THROW(ERR_WRONG_PARAM, index, GetPagesNum());
    return boost::make_shared<Page>(m_Core, m_Core->m_Pages[index - 1], index - 1);
}

void Document::GetPages(std::vector<Page::Ptr>& pages) const
{
    pages.clear();
    pages.reserve(m_Core->m_Pages.size());
    for (std::size_t i = 0; i < m_Core->m_Pages.size(); ++i)
        pages.push_back(boost::make_shared<Page>(m_Core, m_Core->m_Pages[i], i));
}

std::vector<Page::Ptr> Document::GetPages() const
{
    std::vector<Page::Ptr> pages;
    GetPages(pages);
    return pages;
}

Page::Ptr Document::AddPage(const std::uint32_t index)
{
    const std::uint64_t count = m_Core->m_Pages.size();
    if (index == 0 || index > count + 1)
        FOLVEX_THROW(ERR_OUT_OF_RANGE, index);
    const PageTreePlacement place = PlaceNewPages(*m_Core, index);
    // The path to the root is checked before the new page is registered.
    PageTreeNodesUpTo(place.parent, ADP::Dictionary_PageTreeNodePtr());

    const ADP::Dictionary_PagePtr page = MakeNewPage(true);
    place.parent.PrepareChange();
    ADP::Dictionary_PageTreeNode::Kids& kids = place.parent->kids;
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(place.at),
                ADP::Dictionary_PageTreeNode::Kids::Item(ADP::Dictionary_PageTreeNodePtr(), page));
    m_Core->m_Pages.insert(m_Core->m_Pages.begin() + static_cast<std::ptrdiff_t>(index - 1), page);
    page->parent = place.parent;
    UpdatePageTreeCounts(m_Core, +1, place.parent, ADP::Dictionary_PageTreeNodePtr());
    return boost::make_shared<Page>(m_Core, page, index - 1);
}

void UpdatePageTreeCounts(const Core::Ptr core, const std::int32_t delta, const ADP::Dictionary_PageTreeNodePtr node,
                          const ADP::Dictionary_PageTreeNodePtr stop)
{
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (delta == 0)
        return;
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const ADP::Dictionary_PageTreeNodePtr& current : PageTreeNodesUpTo(node, stop)) {
        current.PrepareChange();
        const std::int64_t count = current->count;
        const std::int64_t changed = count + delta;
        // A Count that would leave the range of a page count, or one the
        // node was read without, is no count of the tree: it is counted anew.
        if (!current->countRead || changed < 0 || changed > std::numeric_limits<std::uint32_t>::max())
            current->count = GetPagesCount(current);
        else
            current->count = static_cast<std::uint32_t>(changed);
        current->countRead = true;
    }
}

std::uint32_t GetPagesCount(const ADP::Dictionary_PageTreeNodePtr node)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The guarded walk of the core, strict: a Count is never written from a
    // damaged tree, and a cycle or a nest without end fails instead of
    // counting for ever.
    Core::PagesADP pages;
    Bastra::ProgressReporter reporter(nullptr, 0, 0);
    CollectPages(node, pages, reporter, true);
    if (pages.size() > std::numeric_limits<std::uint32_t>::max())
        FOLVEX_THROW(ERR_OUT_OF_RANGE, static_cast<std::uint64_t>(pages.size()));
    return static_cast<std::uint32_t>(pages.size());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
