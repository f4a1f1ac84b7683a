// Adds a new annotation of one kind to a page: a fresh dictionary,
// registered with the document and listed at the end of the page's
// /Annots, which the kind's creating constructor then fills. When the
// constructor fails, the entry and the object are taken away again, so a
// failed creation leaves nothing on the page.
#pragma once

#include <boost/shared_ptr.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The new, empty dictionary, registered and listed last in the page's
// /Annots. An empty core or page is ERR_OBJECT_NOT_FOUND.
inline ADP::Dictionary_AnnotationPtr AddNewAnnotationDict(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    if (!core || page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    ADP::Dictionary_AnnotationPtr dict(new ADP::Dictionary_Annotation());
    core->m_Document.AddNewObject(dict);
    try {
        PageAddAnnot(page, dict);
    } catch (...) {
        core->m_Document.DeleteObject(dict);
        throw;
    }
    return dict;
}

// Kind(core, dictionary, page, args...) on a new dictionary of the page. An
// empty core or page is ERR_OBJECT_NOT_FOUND.
template <class Kind, class... Args>
boost::shared_ptr<Kind> AddNewAnnotation(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                         const Args&... args)
{
    const ADP::Dictionary_AnnotationPtr dict = AddNewAnnotationDict(core, page);
    try {
        return boost::shared_ptr<Kind>(new Kind(core, dict, page, args...));
    } catch (...) {
        PageRemoveAnnot(page, dict);
        core->m_Document.DeleteObject(dict);
        throw;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
