#include "Folvex/DAL/Core/PageList.h"

#include <algorithm>
#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The list is reserved from the root's /Count only up to this many handles:
// the count comes from the file and is a hint, not a size.
constexpr std::uint32_t MaxReservedPages = 4096;

} // namespace

PageList::PageList(RootSource root) : m_Root(std::move(root)), m_Collected(false) {}

PageList::~PageList() = default;

std::size_t PageList::NodesRead() const
{
    return m_Walk ? m_Walk->NodesRead() : m_NodesRead;
}

void PageList::Walk(size_type count) const
{
    try {
        if (!m_Walk) {
            // The walk checks the root's class before its count is read: a
            // root loaded as another class is a damaged tree.
            m_Walk.reset(new PageTreeWalk(m_Root()));
            m_Pages.reserve(std::min(m_Walk->CountHint(), MaxReservedPages));
        }
        while (m_Pages.size() < count) {
            const ADP::Dictionary_PagePtr page = m_Walk->Next();
            if (page.IsEmpty()) {
                // The walk is over: what it needed of the document goes.
                m_NodesRead = m_Walk->NodesRead();
                m_Walk.reset();
                m_Root = RootSource();
                m_Collected = true;
                return;
            }
            m_Pages.push_back(page);
        }
    } catch (...) {
        // Nothing half collected stays: the next access starts again.
        m_Walk.reset();
        m_Pages.clear();
        m_NodesRead = 0;
        throw;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
