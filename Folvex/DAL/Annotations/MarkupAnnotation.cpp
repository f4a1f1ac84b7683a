#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

void CheckOpacity(double opacity)
{
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

} // namespace

MarkupAnnotation::MarkupAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                                   Core::Ptr core)
    : Annotation(annotation, page, core)
{
    if (!AnnotIsMarkup(m_Annotation))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

MarkupAnnotation::MarkupAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
                                   ADP::Dictionary_PagePtr page, Type subtype, const RectAltUS& rect,
                                   double opacity, const std::wstring& name)
    : Annotation((CheckOpacity(opacity), core), annotation, page, subtype, rect, name)
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.markup.ca = opacity;
    dict.markup.caAbsent = false;
    dict.markup.creationDate = Date::GetCurrent();
}

MarkupAnnotation::~MarkupAnnotation() = default;

double MarkupAnnotation::GetOpacity() const
{
    return Dict().markup.ca;
}

void MarkupAnnotation::SetOpacity(double opacity)
{
    Dict();
    CheckOpacity(opacity);
    if (GetOpacity() == opacity)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.markup.ca = opacity;
    dict.markup.caAbsent = false;
}

COS::NameString MarkupAnnotation::GetIntent() const
{
    return Dict().markup.it;
}

void MarkupAnnotation::SetIntent(const COS::NameString& intent)
{
    if (Dict().markup.it == intent)
        return;
    DictForChange().markup.it = intent;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
