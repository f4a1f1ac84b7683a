// The top level of the document outline: the facade wraps the catalog's
// /Outlines as the root item for each call and leaves the rest to it.
#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/CatalogAccess.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The root item; null when the catalog has no /Outlines.
Outline::Ptr RootOf(const Core::Ptr& core)
{
    const ADP::Dictionary_OutlinePtr& root = CheckedCatalog(*core)->outlines;
    return root.IsEmpty() ? Outline::Ptr() : boost::make_shared<Outline>(root, core);
}

Outline::Ptr RequiredRoot(const Core::Ptr& core)
{
    const Outline::Ptr root = RootOf(core);
    if (!root)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return root;
}

} // namespace

size_t Document::GetOutlineNum() const
{
    const Outline::Ptr root = RootOf(m_Core);
    return root ? root->GetKidsNum() : 0;
}

Outline::Ptr Document::GetOutline(const size_t index) const
{
    return RequiredRoot(m_Core)->GetKid(index);
}

void Document::GetOutlines(std::vector<Outline::Ptr>& outlines) const
{
    outlines.clear();
    const Outline::Ptr root = RootOf(m_Core);
    if (root)
        root->GetKids(outlines);
}

Outline::Ptr Document::InsertOutline(const size_t index, const std::wstring& title, Destination::Ptr destination)
{
    Outline::Ptr root = RootOf(m_Core);
    if (!root) {
        const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
        const ADP::Dictionary_OutlinePtr made(new ADP::Dictionary_Outline());
        MarkModified(catalog);
        catalog->outlines = made;
        catalog->keptEntries.Erase("Outlines");
        m_Core->m_Document.AddNewObject(made);
        root = boost::make_shared<Outline>(made, m_Core);
    }
    return root->InsertKid(index, title, destination);
}

void Document::RemoveOutline(const size_t index)
{
    const Outline::Ptr root = RequiredRoot(m_Core);
    root->RemoveKid(index);
    if (root->GetKidsNum() != 0)
        return;
    // The root is only unhooked, not deleted: the removed items stay in the
    // document like every removed item, and their /Parent must not name a
    // freed object.
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
    MarkModified(catalog);
    catalog->outlines = ADP::Dictionary_OutlinePtr();
}

bool Document::IsOutlinesOpen() const
{
    return RequiredRoot(m_Core)->IsOpen();
}

void Document::SetOutlinesOpen(bool open)
{
    RequiredRoot(m_Core)->SetOpen(open);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
