#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

#include <algorithm>
#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation::Subtype Kind;

bool IsTextMarkupKind(const ADP::Dictionary_Annotation& dict)
{
    return dict.Is(Kind::Highlight) || dict.Is(Kind::Underline) || dict.Is(Kind::Squiggly) ||
           dict.Is(Kind::StrikeOut);
}

// Checked before the bases write, so a refused list leaves the new
// dictionary empty.
const QuadPointsUS& Checked(const QuadPointsUS& quads)
{
    if (quads.empty() || !QuadPointsFinite(quads))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return quads;
}

} // namespace

bool QuadPointsFinite(const QuadPointsUS& quads)
{
    for (const auto& quad : quads)
        for (const PointUS& point : quad)
            if (!std::isfinite(point.GetX()) || !std::isfinite(point.GetY()))
                return false;
    return true;
}

RectAltUS QuadPointsBounds(const QuadPointsUS& quads)
{
    double x0 = quads.front()[0].GetX(), y0 = quads.front()[0].GetY(), x1 = x0, y1 = y0;
    for (const auto& quad : quads)
        for (const PointUS& p : quad) {
            x0 = std::min(x0, p.GetX());
            y0 = std::min(y0, p.GetY());
            x1 = std::max(x1, p.GetX());
            y1 = std::max(y1, p.GetY());
        }
    return RectAltUS(x0, y0, x1, y1);
}

TextMarkupAnnotation::TextMarkupAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                                           Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!IsTextMarkupKind(Dict()))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

TextMarkupAnnotation::TextMarkupAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
                                           ADP::Dictionary_PagePtr page, Type subtype, const QuadPointsUS& quads,
                                           double opacity, const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, subtype, (Checked(quads), RectAltUS(0, 0, 1, 1)), opacity, name)
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.rect = QuadPointsBounds(quads);
    dict.quadPoints.clear();
    for (const auto& q : quads)
        dict.quadPoints.push_back({{q[3], q[2], q[0], q[1]}});
}

TextMarkupAnnotation::~TextMarkupAnnotation() = default;

QuadPointsUS TextMarkupAnnotation::GetQuadPoints() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.quadPoints.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    QuadPointsUS quads;
    for (const auto& s : dict.quadPoints)
        quads.push_back({{s[2], s[3], s[1], s[0]}});
    return quads;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
