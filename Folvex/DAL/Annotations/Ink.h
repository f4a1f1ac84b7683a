// An ink annotation: free-hand drawing as one or more paths of points
// (/InkList), stroked in the border colour. It builds no appearance stream
// of its own: a new one has none and new paths remove an existing one, so
// it is drawn from its paths as straight polylines. Moving or scaling its
// rectangle carries the paths along.
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Ink : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<Ink> Ptr;
    typedef std::vector<std::vector<PointUS>> Paths;

    // Another subtype than Ink is ERR_WRONG_PARAM with its number.
    Ink(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new ink annotation over the paths, /Rect the box of all their
    // points. No paths, an empty path or a point not finite is
    // ERR_WRONG_PARAM, refused before anything is written.
    Ink(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, const Paths& paths,
        const std::wstring& name);
    ~Ink() override;

    // The rectangle as the base stores it; the paths follow it.
    void SetRect(const RectAltUS& rect) override;

    Paths GetPaths() const;
    // The checks of the creating constructor first (a refused call changes
    // nothing); then the appearance stream goes, /M is dated and the paths
    // replace the old ones. /Rect stays.
    void SetPaths(const Paths& paths);

    // The operators RenderMissing draws: the stroke colour (no colour is
    // ERR_INCONSISTENCY with the count 0), the width when not 1, the dash
    // when there is one, then every path of two points or more, stroked
    // together.
    void CreateDrawingOps(ADP::Content::Operators& operators) const;
    // Those operators; nothing without a colour (false).
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
