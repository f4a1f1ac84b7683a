/*
 * Wraps a pop-up annotation and sends text, date, colour and title calls on to its parent. The
 * methods with a fallback ask IsMarkupPopup first and use the Annotation version when there is no
 * parent. The title methods have no fallback and let GetParent raise the error.
 */
#include "Folvex/DAL/Annotations/Popup.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Popup::Popup(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    if (!Dict().Is(Type::Popup))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Popup::Popup(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, const std::wstring& name)
    : Annotation(core, annotation, page, Type::Popup, rect, name)
{
}

Popup::~Popup() = default;

bool Popup::IsMarkupPopup() const
{
    Dict();
    return AnnotIsMarkupPopup(m_Annotation);
}

MarkupAnnotation::Ptr Popup::GetParent() const
{
    if (!IsMarkupPopup())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const ADP::Dictionary_AnnotationPtr parent = Dict().popupParent;
    // Checked before wrapping, so a parent of the wrong kind is reported as a fault of the
    // document, with its subtype.
    if (!AnnotIsMarkup(parent))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<unsigned>(LoadTyped(parent).subtype));
    const MarkupAnnotation::Ptr markup = boost::dynamic_pointer_cast<MarkupAnnotation>(Create(m_Core, m_Page, parent));
    // The parent has passed as markup by now, so a failed cast means that AnnotIsMarkup and Create
    // disagree about its kind.
    if (!markup)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return markup;
}

std::wstring Popup::GetContents() const
{
    return IsMarkupPopup() ? GetParent()->GetContents() : Annotation::GetContents();
}

void Popup::SetContents(const std::wstring& contents)
{
    // The parent is wrapped anew for the call, and its own setter decides what is checked and
    // stamped.
    if (IsMarkupPopup())
        GetParent()->SetContents(contents);
    else
        Annotation::SetContents(contents);
}

void Popup::GetModificationDate(Date& date, std::wstring& text) const
{
    if (IsMarkupPopup())
        GetParent()->GetModificationDate(date, text);
    else
        Annotation::GetModificationDate(date, text);
}

Annotation::ColorRGB Popup::GetColor() const
{
    return IsMarkupPopup() ? GetParent()->GetColor() : Annotation::GetColor();
}

void Popup::SetColor(const ColorRGB& color)
{
    if (IsMarkupPopup())
        GetParent()->SetColor(color);
    else
        Annotation::SetColor(color);
}

std::wstring Popup::GetTitle() const
{
    return GetParent()->GetTitle();
}

void Popup::SetTitle(const std::wstring& title)
{
    GetParent()->SetTitle(title);
}

bool Popup::GetIsOpen() const
{
    return Dict().popupOpen;
}

void Popup::SetIsOpen(const bool open)
{
    // Setting the current state again writes nothing and leaves the modification date alone.
    if (GetIsOpen() == open)
        return;
    DictForChange().popupOpen = open;
    SetModificationDate();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
