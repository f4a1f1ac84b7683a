/*
 * Reads, changes and draws the vertices, line endings, interior colour and border effect that two
 * annotation subtypes share. Accessors reach them through Group and GroupForChange, which pick the
 * polygon or the polyline entries by the dictionary's subtype. The stored rectangle is the one
 * callers see less a margin: GetRect adds Margin and SetRect takes it off again, carrying the
 * vertices from the old shown rectangle to the new one. Setters that can refuse a value check it
 * before they change the dictionary. RenderMissing paints what CreateDrawingOps builds from the
 * same getters.
 */
#include "Folvex/DAL/Annotations/PolygonOrPolyLine.h"

#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/BorderGeometry.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/LineGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;

// The vertices are checked after the bases' refusals and before they
// write anything, so a refused list leaves the new dictionary empty.
const RectAltUS& CheckedPlaceholder(const std::vector<PointUS>& vertices)
{
    // The constructor derives the rectangle from the vertices, and an empty list has no bounding
    // box.
    if (vertices.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFinite(vertices);
    return PlaceholderRect();
}

Line::PointC ContentPoint(const PointUS& point)
{
    return Line::PointC(point.GetX(), point.GetY());
}

} // namespace

PolygonOrPolyLine::PolygonOrPolyLine(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                                     Core::Ptr core, Type kind)
    : MarkupAnnotation(annotation, page, core)
{
    // Group takes its entries by subtype, so wrapping another kind here would read and change the
    // wrong ones.
    if (!Dict().Is(kind))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

PolygonOrPolyLine::PolygonOrPolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
                                     ADP::Dictionary_PagePtr page, Type kind, const RectAltUS& rect,
                                     const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, kind, rect, 1.0, name)
{
}

// The base needs a rectangle before the real one can be computed, so it gets a placeholder that
// the body replaces. The comma expression fixes the order of the refusals: CheckNewMarkup runs
// first, then the check of the vertices, and both finish before the base constructor starts
// writing.
PolygonOrPolyLine::PolygonOrPolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
                                     ADP::Dictionary_PagePtr page, Type kind, const std::vector<PointUS>& vertices,
                                     const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, kind,
                       (CheckNewMarkup(core, annotation, page, PlaceholderRect(), 1.0, name),
                        CheckedPlaceholder(vertices)),
                       1.0, name)
{
    // Stored without a margin, since GetRect adds that on reading. A single vertex gives a box of
    // no size, which is allowed.
    DictForChange().rect = BoundingBox(vertices);
    GroupForChange().vertices = vertices;
}

PolygonOrPolyLine::~PolygonOrPolyLine() = default;

// A subtype other than Polygon falls through to the polyline entries, so this relies on the
// constructors having settled the kind.
const ADP::Dictionary_Annotation::PolygonAndPolyLine& PolygonOrPolyLine::Group() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    return dict.subtype == Type::Polygon ? dict.polygon : dict.polyLine;
}

ADP::Dictionary_Annotation::PolygonAndPolyLine& PolygonOrPolyLine::GroupForChange() const
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    return dict.subtype == Type::Polygon ? dict.polygon : dict.polyLine;
}

double PolygonOrPolyLine::Margin() const
{
    const ADP::Dictionary_Annotation::PolygonAndPolyLine& group = Group();
    const double width = GetBorderLineWidth();
    return std::max(LineEndingMargin(group.le, width), CloudMargin(group.be, width));
}

RectAltUS PolygonOrPolyLine::GetRect() const
{
    const RectAltUS stored = Annotation::GetRect();
    const double margin = Margin();
    if (margin != 0)
        return GrowRect(stored, margin);
    // A rectangle stored inside out reads as its centre.
    return GrowRect(stored, 0);
}

void PolygonOrPolyLine::SetRect(const RectAltUS& rect)
{
    Dict();
    CheckFinite(rect);
    const double margin = Margin();
    // The vertices go where page scaling (or a move) takes the rectangle it
    // was shown, so the drawing stays inside its new rectangle.
    const RectMapping mapping(GetRect(), rect);
    // The mapping was built from GetRect, so it must exist before Annotation::SetRect overwrites
    // the old rectangle. It scales each axis on its own: a vertex a quarter of the way across the
    // old rectangle ends a quarter of the way across the new one. Setting the rectangle already
    // shown writes no vertices.
    if (!mapping.IsIdentity() && !Group().vertices.empty()) {
        std::vector<PointUS> vertices = Group().vertices;
        mapping.Apply(vertices);
        GroupForChange().vertices = vertices;
    }
    // GetRect adds the margin back, so callers read the rectangle they set. One that is too small
    // reads larger: a height from 0 to 10 with margin 7 is stored as 5 to 5 and reads as -2 to 12.
    Annotation::SetRect(ShrinkRect(rect, margin));
}

std::vector<PointUS> PolygonOrPolyLine::GetPoints() const
{
    return Group().vertices;
}

void PolygonOrPolyLine::SetPoints(const std::vector<PointUS>& points)
{
    Dict();
    CheckFinite(points);
    ADP::Dictionary_Annotation& dict = DictForChange();
    // An old stream would go on showing the former vertices; without one the drawing comes from
    // the keys. An empty list gets this far, unlike in the constructor, because no box is computed
    // from it.
    DropAppearance(dict);
    GroupForChange().vertices = points;
    SetModificationDate();
}

std::pair<PolygonOrPolyLine::LineEndingStyle, PolygonOrPolyLine::LineEndingStyle>
PolygonOrPolyLine::GetLineEnding() const
{
    const ADP::Dictionary_Annotation::LineEndings& le = Group().le;
    return std::make_pair(le.start, le.end);
}

void PolygonOrPolyLine::SetLineEnding(LineEndingStyle start, LineEndingStyle end)
{
    const ADP::Dictionary_Annotation::LineEndings& le = Group().le;
    // Both styles are checked ahead of the comparison below, so a style without a name is refused
    // whatever the dictionary holds.
    CheckLineEndingStyle(start);
    CheckLineEndingStyle(end);
    // The stream still shows these endings: it stays.
    if (le.start == start && le.end == end)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    DropAppearance(dict);
    SetModificationDate();
    GroupForChange().le.start = start;
    GroupForChange().le.end = end;
}

Annotation::ColorRGB PolygonOrPolyLine::GetInteriorColor() const
{
    return ColorOfArray(Group().ic);
}

void PolygonOrPolyLine::SetInteriorColor(const ColorRGB& color)
{
    const std::vector<double> array = color.ToArray();
    // Compared in the array form the dictionary stores, so setting the same colour neither writes
    // nor changes the modification date.
    if (Group().ic == array)
        return;
    GroupForChange().ic = array;
    SetModificationDate();
}

PolygonOrPolyLine::BorderEffect PolygonOrPolyLine::GetBorderEffect() const
{
    return ReadBorderEffect(Group().be);
}

void PolygonOrPolyLine::SetBorderEffect(BorderEffect effect)
{
    Dict();
    // A value without a name could not be saved.
    if (effect != BorderEffect::None && effect != BorderEffect::Cloudy)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(effect));
    // Several annotations can refer to one border effect object. Writing through a private copy
    // keeps this change from showing up in the others.
    PrivateBorderEffect(GroupForChange().be).S = effect;
    SetModificationDate();
}

double PolygonOrPolyLine::GetBorderEffectIntensity() const
{
    return ReadBorderEffectIntensity(Group().be);
}

void PolygonOrPolyLine::SetBorderEffectIntensity(double intensity)
{
    Dict();
    // Refused before PrivateBorderEffect is reached, so a bad value leaves a shared effect shared.
    CheckBorderEffectIntensity(intensity);
    PrivateBorderEffect(GroupForChange().be).I = intensity;
    SetModificationDate();
}

// The order of the operators matters: the colours, width and dash come first because the path and
// both endings are painted with them.
void PolygonOrPolyLine::CreateDrawingOps(ADP::Content::Operators& operators) const
{
    const ColorRGB stroke = GetColor();
    const ColorRGB interior = GetInteriorColor();
    const double width = GetBorderLineWidth();
    const std::vector<PointUS> vertices = GetPoints();
    AppendStrokeState(operators, stroke, interior, width, GetBorderDashPattern());
    // The state operators above are still emitted. Returning here also keeps the indexes 1 and
    // last - 1 below within the list.
    if (vertices.size() < 2)
        return;
    operators.push_back(new C::Operator_m(vertices[0].GetX(), vertices[0].GetY()));
    for (std::size_t i = 1; i < vertices.size(); ++i)
        operators.push_back(new C::Operator_l(vertices[i].GetX(), vertices[i].GetY()));
    // A polygon with an interior colour is filled with it, as other readers
    // draw it; without a stroke colour it is filled alone.
    if (Dict().subtype != Type::Polygon)
        operators.push_back(new C::Operator_S());
    else if (interior.IsAbsent())
        operators.push_back(new C::Operator_s());
    else if (stroke.IsAbsent())
        operators.push_back(new C::Operator_f());
    else
        operators.push_back(new C::Operator_b());
    // The ending's size follows the width, so a border of width 0 would shrink it to nothing. The
    // path itself keeps its width of 0.
    const double endingWidth = width == 0 ? 1.0 : width;
    const std::pair<LineEndingStyle, LineEndingStyle> ends = GetLineEnding();
    const std::size_t last = vertices.size() - 1;
    // The neighbour comes first and the tip second, so the ending points away from the path. For a
    // path starting (0, 0), (10, 0) the first ending is turned by 180 degrees to face left.
    Line::CreateLEOps(ContentPoint(vertices[1]), ContentPoint(vertices[0]), ends.first, stroke, interior,
                      endingWidth, operators);
    Line::CreateLEOps(ContentPoint(vertices[last - 1]), ContentPoint(vertices[last]), ends.second, stroke, interior,
                      endingWidth, operators);
}

bool PolygonOrPolyLine::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                                      const Bastra::RightAnglesDegs& rotation) const
{
    C::Operators operators;
    CreateDrawingOps(operators);
    // Drawn at the annotation's opacity, stroke and fill alike, as other
    // readers draw it.
    const double opacity = GetOpacity();
    ADP::Dictionary_ResourcePtr resources;
    // An opacity of 1 needs no graphics state, and a value that is not finite or lies outside the
    // range is drawn as if none were set.
    if (std::isfinite(opacity) && opacity >= 0.0 && opacity < 1.0) {
        ADP::Dictionary_GraphicsStateParameterPtr state(new ADP::Dictionary_GraphicsStateParameter());
        // CA applies to strokes and ca to fills, so both are needed for one even opacity.
        state->CA = ADP::NumberPtr(new ADP::Number(opacity));
        state->ca = ADP::NumberPtr(new ADP::Number(opacity));
        resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
        resources->extGState.values["GS0"] = state;
        // Placed in front because the state affects only what is painted after it. The name must
        // match the key in the resources.
        operators.push_front(new C::Operator_gs("GS0"));
    }
    RenderOperators(renderer, operators, rect, rotation, resources);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
