// What a destination needs the document for: the explicit destination a
// named one stands for, and the page it shows.
#include <boost/logic/tribool.hpp>
#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Destination::Ptr Destination::GetNamedDestination() const
{
    if (m_Explicit)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_Remote)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // A named destination made without a document has no tables to look in.
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A string names an entry of the name tree, a name one of /Dests.
    const bool inTree = !m_String.empty();
    const std::pair<ADP::DestinationPtr, ADP::Dictionary_ActionPtr> found =
        m_Core->NamesDestsGet(inTree ? m_String : m_Name, boost::tribool(inTree));
    if (!found.first.IsEmpty())
        return Ptr(new Destination(false, found.first, m_Core));
    if (found.second.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const Action::Ptr action = Action::Create(found.second, m_Core);
    // Checked by class as well as by kind: only a go-to leads to a place.
    const GoToAction* goTo = dynamic_cast<const GoToAction*>(action.get());
    if (goTo == nullptr)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, m_String, m_Name, static_cast<std::uint32_t>(action->GetType()));
    // One step only: a go-to that names a destination again is refused, so
    // that names cannot lead to one another without end.
    const Ptr target = goTo->GetDestination();
    if (!target->IsExplicit())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    return target;
}

ADP::Dictionary_PagePtr Destination::GetPageADP() const
{
    if (!m_Page.IsEmpty()) {
        // A reference in a file may name anything; only a page is answered,
        // and the error says which object was taken for one. A page deleted
        // from the document is gone from its store with its dictionary: it
        // is refused the same way, as a page object over nothing would give
        // defaults that are not the page's, or fail.
        const COS::ObjID id = m_Page.GetObjID();
        try {
            LoadTyped(m_Page);
        } catch (Bastra::Errors& errors) {
            // The class's own refusal stays first.
            if (errors.back().code != GetErrorCodeString(ERR_PDF_STRUCTURE))
                errors.push_back(FOLVEX_ERROR(ERR_PDF_STRUCTURE, id.number, id.generation));
            throw;
        }
        return m_Page;
    }
    if (m_PageNo != 0) {
        if (m_Remote)
            FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
        if (!m_Core)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        const PageList& pages = m_Core->m_Pages;
        if (!pages.Has(m_PageNo - 1))
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, m_PageNo, static_cast<std::uint64_t>(pages.size()));
        return pages[m_PageNo - 1];
    }
    if (m_Name.empty() && m_String.empty())
        return ADP::Dictionary_PagePtr();
    if (m_Remote)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return GetNamedDestination()->GetPageADP();
}

Destination::PagePtr Destination::GetPage() const
{
    const ADP::Dictionary_PagePtr page = GetPageADP();
    if (page.IsEmpty())
        return PagePtr();
    // A page found at all belongs to this destination's document: a remote
    // destination has failed above, and a named one shares the core.
    if (m_PageNo != 0)
        return boost::make_shared<Page>(m_Core, page, static_cast<std::size_t>(m_PageNo - 1));
    return boost::make_shared<Page>(m_Core, page);
}

std::uint32_t Destination::GetPageNo() const
{
    if (m_PageNo != 0)
        return m_PageNo;
    if (!m_Page.IsEmpty()) {
        const Core::PagesADP& pages = m_Core->m_Pages;
        for (std::size_t at = 0; at < pages.size(); ++at)
            if (pages[at].IsSameObject(m_Page))
                return static_cast<std::uint32_t>(at + 1);
        const COS::ObjID id = m_Page.GetObjID();
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint64_t>(id.number), id.generation);
    }
    if (m_Name.empty() && m_String.empty())
        return 0;
    if (m_Remote)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return GetNamedDestination()->GetPageNo();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
