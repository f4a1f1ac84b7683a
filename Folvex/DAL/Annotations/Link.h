// A link annotation: a clickable area of a page, one or more
// quadrilaterals inside /Rect, that runs an action (/A) or goes to a
// destination (/Dest), never both. Quadrilaterals keep the caller's point
// order; a link whose quadrilaterals are missing or reach outside /Rect
// reports /Rect as its one quadrilateral.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Link : public Annotation
{
public:
    typedef boost::shared_ptr<Link> Ptr;

    // The numbers of /H.
    enum HighlightingMode : int
    {
        HighlightNone = 0,    // N
        HighlightInvert = 1,  // I, the default
        HighlightOutline = 2, // O
        HighlightPush = 3     // P
    };

    // Another subtype: ERR_WRONG_PARAM with its number.
    Link(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new link over the quadrilaterals' bounding box with the action or
    // the destination. Both or neither: ERR_WRONG_PARAM with whether each
    // is missing; no quadrilaterals or a point that is not finite:
    // ERR_WRONG_PARAM. The checks run before anything is written.
    Link(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
         const QuadPointsUS& quads, const Action::Ptr action, const Destination::Ptr destination,
         const std::wstring& name);
    ~Link() override;

    // Empty without /A.
    Action::Ptr GetAction() const;
    // An action replaces /A and removes /Dest; none removes /A.
    void SetAction(const Action::ConstPtr action);
    // Empty when /A is set or no /Dest; else a local destination of the
    // first form set (array, name, string).
    Destination::Ptr GetDestination() const;
    // A destination replaces /Dest and removes /A; none removes /Dest.
    void SetDestination(const Destination::Ptr destination);

    HighlightingMode GetHighlightMode() const;
    // A value outside the four: ERR_WRONG_PARAM with it.
    void SetHighlightMode(const HighlightingMode mode);

    // The stored quadrilaterals when all lie inside /Rect, else /Rect's
    // corners counter-clockwise from the lower left.
    QuadPointsUS GetQuadPoints() const;
    // Drops /AP; a point outside /Rect sets /Rect to the points' bounding
    // box; a point that is not finite: ERR_WRONG_PARAM.
    void SetQuadPoints(const QuadPointsUS& quads);

private:
    void StoreDestination(ADP::Dictionary_Annotation& dict, const Destination& destination) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
