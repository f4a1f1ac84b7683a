// The page handles of a document in document order, index 0 the first page,
// collected from the page tree as far as they are asked for, then kept in
// step by the page operations.
//
// Opening a document reads no page: a page tree of thousands of pages costs
// nothing to a caller that touches none of them (a rewrite, a change of the
// document information). Asking for page n walks the tree up to page n and
// reads only the nodes above the pages up to it; the count, the last page,
// iteration and every change walk it to its end first. The walk leaves out
// what a damaged tree holds beside its pages, with warnings (PageTreeWalk.h).
// A walk that fails (a root that cannot be read, a lack of memory) throws
// its error list and leaves nothing collected, so the next access walks
// again from the root.
//
// Accessors may throw the walk's errors (PageTreeWalk.h, and the errors of
// the root's source). One thread at a time uses a list, as it does the
// document.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/DAL/Core/PageTreeWalk.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class PageList
{
public:
    typedef std::vector<ADP::Dictionary_PagePtr> Pages;
    typedef Pages::value_type value_type;
    typedef Pages::size_type size_type;
    typedef Pages::reference reference;
    typedef Pages::const_reference const_reference;
    typedef Pages::iterator iterator;
    typedef Pages::const_iterator const_iterator;
    // The root of the tree to walk, asked for when the walk starts; it may
    // throw, failing that access.
    typedef std::function<ADP::Dictionary_PageTreeNodePtr()> RootSource;

    // An empty list that needs no walk (a new document).
    PageList() = default;
    // A list of the pages below the root source's node, walked on demand.
    explicit PageList(RootSource root);
    ~PageList();

    // Whether every page of the tree is in the list.
    bool IsCollected() const { return m_Collected; }
    // How many pages are in the list so far (no walk).
    size_type CollectedSoFar() const { return m_Pages.size(); }
    // How many nodes of the tree the walk has read so far, or read in all
    // once it is over (no walk; 0 for a list that never walked).
    std::size_t NodesRead() const;

    // Whether the list has page at (from 0): walks up to it, no further.
    bool Has(size_type at) const
    {
        CollectUpTo(at + 1);
        return at < m_Pages.size();
    }

    // The whole list, for reading and for changes.
    const Pages& Get() const
    {
        CollectUpTo(AllPages);
        return m_Pages;
    }
    Pages& Get()
    {
        CollectUpTo(AllPages);
        return m_Pages;
    }
    operator const Pages&() const { return Get(); }

    size_type size() const { return Get().size(); }
    bool empty() const { return !Has(0); }
    // A page by index walks up to it only.
    const_reference operator[](size_type at) const
    {
        CollectUpTo(at + 1);
        return m_Pages[at];
    }
    const_reference at(size_type at) const
    {
        CollectUpTo(at + 1);
        return m_Pages.at(at);
    }
    const_reference front() const { return (*this)[0]; }
    const_reference back() const { return Get().back(); }
    const_iterator begin() const { return Get().begin(); }
    const_iterator end() const { return Get().end(); }
    iterator begin() { return Get().begin(); }
    iterator end() { return Get().end(); }

    void push_back(const value_type& page) { Get().push_back(page); }
    void pop_back() { Get().pop_back(); }
    iterator insert(const_iterator where, const value_type& page) { return Get().insert(where, page); }
    iterator erase(const_iterator where) { return Get().erase(where); }
    // Exchanges the pages with other (an undo or redo step's list).
    void swap(Pages& other) { Get().swap(other); }

private:
    static constexpr size_type AllPages = static_cast<size_type>(-1);

    // Walks on until the list holds count pages or the tree ends.
    void CollectUpTo(size_type count) const
    {
        if (!m_Collected && m_Pages.size() < count)
            Walk(count);
    }
    void Walk(size_type count) const;

    mutable RootSource m_Root;
    mutable std::unique_ptr<PageTreeWalk> m_Walk;
    mutable Pages m_Pages;
    mutable std::size_t m_NodesRead = 0;
    mutable bool m_Collected = true;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
