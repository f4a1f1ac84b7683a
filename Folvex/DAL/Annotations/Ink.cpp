/*
 * Keeps free-hand drawing as lists of points in the annotation dictionary and turns them into
 * straight strokes. Points enter through the creating constructor or SetPaths, and both run
 * CheckPaths before they write. Rectangle and points are separate entries: SetRect maps the points
 * along, while SetPaths leaves the rectangle alone. For display, RenderMissing has
 * CreateDrawingOps build the content operators and passes them on to be rendered.
 */
#include "Folvex/DAL/Annotations/Ink.h"

#include <cmath>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/LineGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;

// One point is enough for a path, so a lone dot is stored even though CreateDrawingOps skips it.
// At least one point is then certain, which the bounding box of a new annotation relies on.
void CheckPaths(const Ink::Paths& paths)
{
    if (paths.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const std::vector<PointUS>& path : paths) {
        if (path.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        CheckFinite(path);
    }
}

// The paths are checked after the bases' refusals and before they write
// anything, so refused paths leave the new dictionary empty.
const RectAltUS& CheckedPlaceholder(const Ink::Paths& paths)
{
    CheckPaths(paths);
    return PlaceholderRect();
}

std::vector<PointUS> AllPoints(const Ink::Paths& paths)
{
    std::vector<PointUS> points;
    for (const std::vector<PointUS>& path : paths)
        points.insert(points.end(), path.begin(), path.end());
    return points;
}

} // namespace

Ink::Ink(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Ink))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// The comma operator runs CheckNewMarkup first and CheckedPlaceholder second, both before the base
// constructor is entered. The base gets a placeholder rectangle, which the body replaces with the
// real box.
Ink::Ink(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
         const Paths& paths, const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, Type::Ink,
                       (CheckNewMarkup(core, annotation, page, PlaceholderRect(), 1.0, name), CheckedPlaceholder(paths)),
                       1.0, name)
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.rect = BoundingBox(AllPoints(paths));
    dict.inkList = paths;
}

Ink::~Ink() = default;

// The mapping needs the old rectangle, so it is built before the base stores the new one. From
// (10, 10, 30, 20) to (5, 5, 15, 10) both axes halve, and the point (20, 15) becomes (10, 7.5).
void Ink::SetRect(const RectAltUS& rect)
{
    const ADP::Dictionary_Annotation& dict = Dict();
    CheckFinite(rect);
    // The paths go where page scaling (or a move) takes the rectangle, so
    // the drawing, which has no stream to scale with it, stays inside.
    const RectMapping mapping(GetRect(), rect);
    if (!mapping.IsIdentity() && !dict.inkList.empty()) {
        Paths paths = dict.inkList;
        for (std::vector<PointUS>& path : paths)
            mapping.Apply(path);
        DictForChange().inkList = paths;
    }
    Annotation::SetRect(rect);
}

Ink::Paths Ink::GetPaths() const
{
    return Dict().inkList;
}

void Ink::SetPaths(const Paths& paths)
{
    Dict();
    CheckPaths(paths);
    ADP::Dictionary_Annotation& dict = DictForChange();
    // The stream shows the old paths; once it is gone, the new ones are what gets drawn.
    DropAppearance(dict);
    dict.inkList.clear();
    SetModificationDate();
    dict.inkList = paths;
}

void Ink::CreateDrawingOps(ADP::Content::Operators& operators) const
{
    Dict();
    operators.push_back(ColorOperator(GetColor(), true));
    // Width and dash must come before the first m, since PDF allows no state operators inside a
    // path. A width of 1 is the initial value and needs no operator.
    const double width = GetBorderLineWidth();
    if (width != 1)
        operators.push_back(new C::Operator_w(width));
    const LineDashPattern dash = GetBorderDashPattern();
    if (!dash.dashArray.empty())
        operators.push_back(new C::Operator_d(dash.dashArray, dash.dashPhase));
    for (const std::vector<PointUS>& path : Dict().inkList) {
        if (path.size() < 2)
            continue;
        operators.push_back(new C::Operator_m(path[0].GetX(), path[0].GetY()));
        for (std::size_t i = 1; i < path.size(); ++i)
            operators.push_back(new C::Operator_l(path[i].GetX(), path[i].GetY()));
    }
    operators.push_back(new C::Operator_S());
}

// The colour test has to come before CreateDrawingOps, which throws when there is no colour.
bool Ink::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                        const Bastra::RightAnglesDegs& rotation) const
{
    // Without a colour the strokes are transparent: nothing to draw.
    if (GetColor().IsAbsent())
        return false;
    C::Operators operators;
    CreateDrawingOps(operators);
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
