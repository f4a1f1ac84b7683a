// Listing, checking and creating digital signatures: signature fields of
// the form, signed by the COS layer when the document is next saved.
#include <string>
#include <vector>

#include <boost/pointer_cast.hpp>

#include "Bastra/Progress.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/SignatureKind.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Images/Image.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::vector<Signature::Ptr> Document::SigGetSignatures(Bastra::ProgressMonitor* monitor) const
{
    std::vector<Page::Ptr> pages;
    GetPages(pages);
    Bastra::ProgressReporter reporter(pages.size() == 1 ? nullptr : monitor, 0,
                                      static_cast<long long>(pages.size()));
    // One walk of the form pairs the widgets of every page. A widget no
    // field of the form owns (one of a page copied from another document,
    // whose fields stay out of this form) is reported and passed over, so
    // that the document's own signatures are still listed.
    const FormWidgetIndex index(m_Core->m_Catalog, true);
    std::vector<Signature::Ptr> signatures;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const ADP::Dictionary_PagePtr page = pages[i]->GetPageADP();
        for (const FieldWidgetPair& pair : index.PageFields(page)) {
            // Fields of other kinds, known or not, are passed over unread.
            if (!IsSignatureField(pair.m_Field))
                continue;
            const FormField::Ptr field = FormField::Create(m_Core, page, pair.m_Field, pair.m_Widget);
            if (field->HasValue())
                signatures.push_back(boost::static_pointer_cast<Signature>(field));
        }
        reporter.SetProgress(static_cast<std::int64_t>(i + 1));
    }
    return signatures;
}

std::vector<COS::SigCertID> Document::SigListCertificates() const
{
    return m_Core->m_Document.SigListCertificates();
}

bool Document::SigCheckCertificate(const COS::SigCertSel& selection) const
{
    return m_Core->m_Document.SigCheckCertificate(selection);
}

Signature::Ptr Document::Sign(const boost::shared_ptr<const Image> image, const std::uint32_t index,
                              const RectAltUS& rect, const COS::SigCertSel& selection)
{
    const std::uint32_t count = GetPagesNum();
    if (index < 1 || index > count)
        FOLVEX_THROW(ERR_WRONG_PARAM, index, count);
    // A document signs once per save. Asked before the field is made, so
    // that a refused request leaves no unsigned field behind.
    COS::ObjID pending;
    COS::SigCertSel held;
    m_Core->m_Document.GetCOSDocument()->GetSignParams(pending, held);
    if (pending.number != 0)
        FOLVEX_THROW(ERR_OBJECT_ALREADY_EXISTS);
    if (image && image->m_XObject.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);

    const Page::Ptr page = GetPage(index);
    std::u16string name;
    for (std::uint64_t n = 0;; ++n) {
        name.clear();
        Bastra::WStrToU16(L"Signature" + std::to_wstring(n), name);
        if (!page->FormFieldNameExists(name))
            break;
    }
    const Signature::Ptr field = page->AddSignature(name, rect);
    try {
        field->Sign(image, selection);
    } catch (...) {
        try {
            page->RemoveFormField(field);
        } catch (...) {
            // The signing's own error is the one to report.
        }
        throw;
    }
    return field;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
