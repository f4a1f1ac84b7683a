/*
 * Lets a printer's mark be wrapped from an existing dictionary or created as a new one, leaving
 * the reading and writing of its keys to the annotation base.
 */
#include "Folvex/DAL/Annotations/PrinterMark.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

PrinterMark::PrinterMark(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    // The base constructor has already run, so Dict() can be used here.
    if (!Dict().Is(Type::PrinterMark))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

PrinterMark::PrinterMark(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                         const RectAltUS& rect, const std::wstring& name)
    : Annotation(core, annotation, page, Type::PrinterMark, rect, name)
{
}

PrinterMark::~PrinterMark() = default;

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
