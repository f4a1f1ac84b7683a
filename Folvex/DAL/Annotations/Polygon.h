// A polygon annotation: a closed path through its vertices, with the
// endings, interior colour and border effect every polygon and polyline
// has, and the cloud path its appearance stream draws.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/PolygonOrPolyLine.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Polygon : public PolygonOrPolyLine
{
public:
    typedef boost::shared_ptr<Polygon> Ptr;
    typedef std::vector<double> ArrayOfDoubles;

    // Another subtype than Polygon is ERR_WRONG_PARAM with its number.
    Polygon(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new polygon in the rectangle, without vertices.
    Polygon(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
            const RectAltUS& rect, const std::wstring& name);
    // A new polygon over the vertices (not empty, finite), /Rect their box.
    Polygon(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
            const std::vector<PointUS>& vertices, const std::wstring& name);
    ~Polygon() override;

    // Empty, "PolygonCloud" or "PolygonDimension"; any other is
    // ERR_WRONG_PARAM with the intent.
    void SetIntent(const COS::NameString& intent) override;

    // The path of the active appearance stream from its first "m": the
    // start point, then the six numbers of each "c" up to the first "h"
    // (other operators skipped), as the stream holds them. No stream:
    // ERR_OBJECT_NOT_FOUND.
    std::vector<ArrayOfDoubles> GetCloudPath() const;
    // Drawing a cloud path is not available: ERR_NOT_IMPLEMENTED, and the
    // appearance stays as it is.
    void SetCloudPath(const std::vector<ArrayOfDoubles>& path);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
