// A polyline annotation: an open path through its vertices, with the
// endings, interior colour and border effect every polygon and polyline
// has.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/PolygonOrPolyLine.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class PolyLine : public PolygonOrPolyLine
{
public:
    typedef boost::shared_ptr<PolyLine> Ptr;

    // Another subtype than PolyLine is ERR_WRONG_PARAM with its number.
    PolyLine(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new polyline in the rectangle, without vertices.
    PolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, const std::wstring& name);
    // A new polyline over the vertices (not empty, finite), /Rect their box.
    PolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const std::vector<PointUS>& vertices, const std::wstring& name);
    ~PolyLine() override;

    // Empty or "PolyLineDimension"; any other is ERR_WRONG_PARAM with the
    // intent.
    void SetIntent(const COS::NameString& intent) override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
