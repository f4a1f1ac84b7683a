// What a vector token covers and draws: the hit test over its subpaths'
// points, the box of its points with curves sampled, drawing it alone
// through the renderer, and deleting its operators.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <iterator>
#include <unordered_set>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Vector/VectorOperators.h"
#include "Folvex/DAL/Content/Vector/VectorToken.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
using namespace VectorOps;

// Approximates the cubic curve p1 (start), p2, p3 (control points), p4 (end)
// by points, appending them: the start, then, subdividing at the middle up
// to three levels deep unless a piece is flat enough, the points of the
// pieces, and at level 0 the end. Points may repeat.
template <class CS>
void GetCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
              std::vector<Bastra::Point<CS>>& points, int level)
{
    typedef Bastra::Point<CS> P;
    points.push_back(P(x1, y1));
    if (level > 2)
        return;
    const double x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
    const double x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
    const double x34 = (x3 + x4) / 2, y34 = (y3 + y4) / 2;
    const double x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;
    const double x234 = (x23 + x34) / 2, y234 = (y23 + y34) / 2;
    const double x1234 = (x123 + x234) / 2, y1234 = (y123 + y234) / 2;
    if (level > 0) {
        const double collinear = 10.0, tolerance = 2.5e-7;
        const double dx = x4 - x1, dy = y4 - y1;
        const double c = dx * dx + dy * dy;
        const double d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
        const double d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
        if (d2 > collinear && d3 > collinear) {
            if ((d2 + d3) * (d2 + d3) <= tolerance * c) {
                points.push_back(P(x1234, y1234));
                return;
            }
        } else if (d2 > collinear) {
            if (d2 * d2 <= tolerance * c) {
                points.push_back(P(x2, y2));
                points.push_back(P(x3, y3));
                return;
            }
        } else if (d3 > collinear) {
            if (d3 * d3 <= tolerance * c) {
                points.push_back(P(x2, y2));
                points.push_back(P(x3, y3));
                return;
            }
        } else {
            const double mx = x1234 - (x1 + x4) / 2, my = y1234 - (y1 + y4) / 2;
            if (mx * mx + my * my <= tolerance) {
                points.push_back(P(x1234, y1234));
                return;
            }
        }
    }
    GetCurve(x1, y1, x12, y12, x123, y123, x1234, y1234, points, level + 1);
    GetCurve(x1234, y1234, x234, y234, x34, y34, x4, y4, points, level + 1);
    points.push_back(P(x4, y4));
}

template void GetCurve<ContentSpace>(double, double, double, double, double, double, double, double,
                                     std::vector<PointC>&, int);

namespace {

// The numbered view of every subpath, read in one pass over the run:
// what GetPointC, GetLinesNum and GetControlPointsC report, without their
// recount from the first operator for every point.
struct Subpath
{
    struct Line
    {
        bool m_Curve = false;
        PointC m_First;
        PointC m_Second;
    };
    bool m_Closed = false;
    std::vector<PointC> m_Points;
    std::vector<Line> m_Lines;
};

double Orient(const PointC& u, const PointC& v, const PointC& w)
{
    return (v.GetX() - u.GetX()) * (w.GetY() - u.GetY()) - (v.GetY() - u.GetY()) * (w.GetX() - u.GetX());
}

} // namespace

bool VectorToken::IsInsideCrossingNumber(const std::vector<PointC>& polygon, const PointC& point)
{
    if (polygon.empty())
        return false;
    // The test segment runs right to beyond the polygon's largest x, so
    // that an edge at any distance is reached (coordinates in the thousands
    // are common); a point right of every vertex is outside anyway.
    double far = point.GetX();
    for (const PointC& p : polygon)
        far = std::max(far, p.GetX());
    far += std::max(1.0, std::fabs(far));
    if (!std::isfinite(far))
        far = DBL_MAX;
    const PointC end(far, point.GetY());
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PointC& a = polygon[i];
        const PointC& b = polygon[(i + 1) % polygon.size()];
        if (Orient(point, end, a) * Orient(point, end, b) < 0.0 && Orient(a, b, point) * Orient(a, b, end) < 0.0)
            ++crossings;
    }
    return crossings % 2 == 1;
}

namespace {

std::vector<Subpath> ReadSubpaths(Content::OpIt first, Content::OpIt paint)
{
    std::vector<Subpath> subpaths;
    // Whether the current subpath has been closed: what follows its closing
    // up to the next m or re is not counted, as the numbered view does not.
    bool ended = true;
    const Operator* previous = nullptr;
    for (Content::OpIt it = first; it != paint; ++it) {
        const Operator* op = *it;
        if (VectorOps::IsNull(op))
            continue;
        if (Is(op, OperatorType_re)) {
            const auto* re = static_cast<const Operator_re*>(op);
            Subpath s;
            s.m_Closed = true;
            s.m_Points = {PointC(re->m_X, re->m_Y), PointC(re->m_X + re->m_Width, re->m_Y),
                          PointC(re->m_X + re->m_Width, re->m_Y + re->m_Height),
                          PointC(re->m_X, re->m_Y + re->m_Height)};
            s.m_Lines.resize(4);
            subpaths.push_back(s);
            ended = true;
        } else if (Is(op, OperatorType_m)) {
            Subpath s;
            PointC p;
            EndPoint(op, p);
            s.m_Points.push_back(p);
            subpaths.push_back(s);
            ended = false;
        } else if (!ended && IsLine(op)) {
            Subpath& s = subpaths.back();
            Subpath::Line line;
            PointC end;
            EndPoint(op, end);
            if (Is(op, OperatorType_c)) {
                const auto* c = static_cast<const Operator_c*>(op);
                line = {true, PointC(c->m_X1, c->m_Y1), PointC(c->m_X2, c->m_Y2)};
            } else if (Is(op, OperatorType_y)) {
                const auto* y = static_cast<const Operator_y*>(op);
                line = {true, PointC(y->m_X1, y->m_Y1), end};
            } else if (Is(op, OperatorType_v)) {
                const auto* v = static_cast<const Operator_v*>(op);
                PointC from;
                if (previous == nullptr || !EndPoint(previous, from))
                    FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
                line = {true, from, PointC(v->m_X2, v->m_Y2)};
            }
            s.m_Lines.push_back(line);
            s.m_Points.push_back(end);
        } else if (!ended && Is(op, OperatorType_h)) {
            subpaths.back().m_Closed = true;
            subpaths.back().m_Lines.push_back(Subpath::Line());
            ended = true;
        }
        previous = op;
    }
    // The painting operator may close the last subpath.
    if (!ended && IsClosing(*paint)) {
        subpaths.back().m_Closed = true;
        subpaths.back().m_Lines.push_back(Subpath::Line());
    }
    return subpaths;
}

} // namespace

bool VectorToken::IsInside(const PointUS& point) const
{
    CheckNotNull();
    const PointC q = CTM().GetInverted().Transform(point);
    for (const Subpath& s : ReadSubpaths(GetTokenFirstOpIt(), m_Op))
        if (IsInsideCrossingNumber(s.m_Points, q))
            return true;
    return false;
}

RectAltOC VectorToken::GetBoundingRectO() const
{
    CheckNotNull();
    std::vector<PointC> points;
    for (const Subpath& s : ReadSubpaths(GetTokenFirstOpIt(), m_Op)) {
        if (s.m_Points.size() == 1) {
            points.push_back(s.m_Points[0]);
            continue;
        }
        const std::size_t lines = s.m_Lines.size();
        const std::size_t last = s.m_Closed ? lines - 2 : lines - 1;
        for (std::size_t k = 0; k < lines; ++k) {
            const PointC& b = s.m_Points[k];
            const PointC& e = s.m_Points[(k + 1) % s.m_Points.size()];
            const Subpath::Line& line = s.m_Lines[k];
            if (line.m_Curve) {
                GetCurve(b.GetX(), b.GetY(), line.m_First.GetX(), line.m_First.GetY(), line.m_Second.GetX(),
                         line.m_Second.GetY(), e.GetX(), e.GetY(), points, 0);
            } else {
                points.push_back(b);
                if (k == last)
                    points.push_back(e);
            }
        }
    }
    // A path without a point has no extent; an empty box at the origin
    // keeps every box made from it finite.
    if (points.empty())
        return RectAltOC(0.0, 0.0, 0.0, 0.0);
    double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
    for (const PointC& p : points) {
        x0 = std::min(x0, p.GetX());
        y0 = std::min(y0, p.GetY());
        x1 = std::max(x1, p.GetX());
        y1 = std::max(y1, p.GetY());
    }
    return RectAltOC(x0, y0, x1, y1);
}

namespace {

} // namespace

void VectorToken::Render(std::uint8_t* const buffer, const std::uint32_t width, const std::uint32_t height,
                         const ColorSpace space, const std::vector<double>& background, const bool alpha,
                         const std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& area,
                         const Bastra::RightAnglesDegs& rotation,
                         const std::vector<boost::shared_ptr<ContentEditor>>& editors) const
{
    CheckNotNull();
    // A list of the token's own: its transformation, the operators that set
    // its colours and line style, then its run; nothing else of the page.
    Operators ops;
    const auto add = [&](const Operator& op) {
        std::unique_ptr<Operator> copy = op.Clone();
        ops.ConsumeOwned(copy);
    };
    const OpIt end = m_Content->GetOperators().end();
    const auto addAt = [&](const OpIt& at) {
        if (at != end)
            add(**at);
    };
    const MatrixOC2US m = GetTransMtxF();
    if (!(m == MatrixOC2US())) {
        const Operator_cm cm(m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF());
        add(cm);
    }
    std::vector<double> components;
    for (const bool stroke : {true, false}) {
        OpIt spaceAt = end, colourAt = end;
        if (stroke)
            PathToken::GetStrokeColor(spaceAt, colourAt, components);
        else
            PathToken::GetFillColor(spaceAt, colourAt, components);
        addAt(spaceAt);
        if (colourAt != spaceAt)
            addAt(colourAt);
    }
    // Line width, cap, join, miter limit and dash pattern, in this order; a
    // gs found for several of them comes once for each.
    const std::function<void(OpIt&)> lineStyle[] = {
        [&](OpIt& at) { GetLineWidth(at); },   [&](OpIt& at) { GetLineCap(at); },
        [&](OpIt& at) { GetLineJoin(at); },    [&](OpIt& at) { GetMiterLimit(at); },
        [&](OpIt& at) { GetLineDashPattern(at); }};
    for (const auto& locate : lineStyle) {
        OpIt at = end;
        locate(at);
        addAt(at);
    }
    for (OpIt it = GetTokenFirstOpIt();; ++it) {
        // Erased operators of the run draw nothing.
        if ((*it)->m_Type != OperatorType_Null)
            add(**it);
        if (it == m_Op)
            break;
    }
    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, pageRect);
    const ADP::Dictionary_ResourcePtr resources = ContentEditor::MergedResources(editors, *m_Content);
    renderer.Render(m_Core, area, rotation, Rendering::Renderer::NoAdjustment, ops, resources,
                    Rendering::Renderer::Options(), nullptr, nullptr);
}

void VectorToken::Delete()
{
    // The position is tested first: the null test reads the operator there.
    if (m_Op == m_Content->GetOperators().end())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    CheckNotNull();
    const OpIt first = GetTokenFirstOpIt();
    for (OpIt it = first;; ++it) {
        // Erased operators inside the run are gaps already.
        if (!VectorOps::IsNull(*it))
            m_Content->EraseOperator(it);
        if (it == m_Op)
            break;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
