/*
 * Ties the shared polygon and polyline base to the PolyLine subtype: each constructor passes that
 * type on, and the setter narrows the intents accepted before the markup base stores one.
 */
#include "Folvex/DAL/Annotations/PolyLine.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

PolyLine::PolyLine(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : PolygonOrPolyLine(annotation, page, core, Type::PolyLine)
{
}

PolyLine::PolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                   const RectAltUS& rect, const std::wstring& name)
    : PolygonOrPolyLine(core, annotation, page, Type::PolyLine, rect, name)
{
}

PolyLine::PolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                   const std::vector<PointUS>& vertices, const std::wstring& name)
    : PolygonOrPolyLine(core, annotation, page, Type::PolyLine, vertices, name)
{
}

PolyLine::~PolyLine() = default;

void PolyLine::SetIntent(const COS::NameString& intent)
{
    // Called ahead of the check, so a failure here is reported before a wrong intent.
    Dict();
    if (!intent.empty() && intent != ADP::Dictionary_Annotation::PolygonAndPolyLine::IT::polyLineDimension)
        FOLVEX_THROW(ERR_WRONG_PARAM, COS::NameConvert(intent));
    // An empty intent passes the check and is handed on like the valid one.
    MarkupAnnotation::SetIntent(intent);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
