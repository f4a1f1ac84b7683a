/*
 * Ties the shared polygon and polyline base to the Polygon subtype, limits the intents it accepts,
 * and reads the cloud path back out of the active appearance stream. The reader works on the
 * parsed operators of that stream, not on the annotation's vertices.
 */
#include "Folvex/DAL/Annotations/Polygon.h"

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace C = ADP::Content;

Polygon::Polygon(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : PolygonOrPolyLine(annotation, page, core, Type::Polygon)
{
}

Polygon::Polygon(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                 const RectAltUS& rect, const std::wstring& name)
    : PolygonOrPolyLine(core, annotation, page, Type::Polygon, rect, name)
{
}

Polygon::Polygon(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                 const std::vector<PointUS>& vertices, const std::wstring& name)
    : PolygonOrPolyLine(core, annotation, page, Type::Polygon, vertices, name)
{
}

Polygon::~Polygon() = default;

void Polygon::SetIntent(const COS::NameString& intent)
{
    // Runs before the check, so its failure takes precedence over a wrong intent.
    Dict();
    if (!intent.empty() && intent != ADP::Dictionary_Annotation::PolygonAndPolyLine::IT::polygonCloud &&
        intent != ADP::Dictionary_Annotation::PolygonAndPolyLine::IT::polygonDimension)
        FOLVEX_THROW(ERR_WRONG_PARAM, COS::NameConvert(intent));
    MarkupAnnotation::SetIntent(intent);
}

std::vector<Polygon::ArrayOfDoubles> Polygon::GetCloudPath() const
{
    const ADP::Stream_XObject_FormPtr form = FindActiveAppearanceStream();
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    C::Operators operators;
    LoadFormContent(form, operators);
    // The content "1 2 m 3 4 5 6 7 8 c h" gives {1, 2} and {3, 4, 5, 6, 7, 8}: the first element
    // has two numbers, the later ones six.
    std::vector<ArrayOfDoubles> path;
    auto at = operators.begin();
    while (at != operators.end() && (*at)->m_Type != C::OperatorType_m)
        ++at;
    // A stream without "m" gives an empty path, while having no stream at all is an error.
    if (at == operators.end())
        return path;
    // The cast is sound because the loop above stopped on this operator type.
    const auto* start = static_cast<const C::Operator_m*>(*at);
    path.push_back({start->m_X, start->m_Y});
    // Reading ends at the first "h", or at the end of the content if the path is not closed. A
    // further "m" before that is skipped and starts no new path.
    for (++at; at != operators.end() && (*at)->m_Type != C::OperatorType_h; ++at) {
        if ((*at)->m_Type != C::OperatorType_c)
            continue;
        const auto* curve = static_cast<const C::Operator_c*>(*at);
        path.push_back({curve->m_X1, curve->m_Y1, curve->m_X2, curve->m_Y2, curve->m_X3, curve->m_Y3});
    }
    return path;
}

void Polygon::SetCloudPath(const std::vector<ArrayOfDoubles>&)
{
    Dict();
    // Nothing draws a cloud path yet; saying so beats dropping the
    // appearance and reporting success.
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
