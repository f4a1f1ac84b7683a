/*
 * Keeps the quadrilaterals, colour and opacity of text markup annotations in step with their
 * appearance, and builds the stroked appearances. Subclasses supply a path function;
 * MakeStrokedAppStm wraps it in line width, dash and colour operators to make a form, while
 * RenderStroked plays it straight to a renderer. The colour and opacity setters hand
 * AppearanceColor two callbacks, one rewriting an existing form and one rebuilding it from the
 * dictionary, and write /C or /CA after the walk. Quadrilaterals run around the outline in memory
 * but are stored in the dictionary in another corner order, converted on each read and write.
 */
#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

#include <algorithm>
#include <cmath>

#include "Bastra/Geometry.h"
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Values/LoadTyped.h"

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

// Checked after the bases' refusals and before they write, so a refused
// list leaves the new dictionary empty.
const QuadPointsUS& Checked(const QuadPointsUS& quads)
{
    // The list is returned unchanged so that the check can sit inside an expression, as in the
    // constructor's initializer. QuadPointsFinite accepts an empty list, hence the separate test.
    if (quads.empty() || !QuadPointsFinite(quads))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return quads;
}

ADP::Content::Operator* StrokeColor(const Annotation::ColorRGB& color)
{
    // The number of components picks the operator: black arrives as one and gives "0 G", while
    // (255, 0, 0) gives "1 0 0 RG". An absent colour has no operator here, so callers refuse it or
    // replace it with black first.
    const std::vector<double> c = color.ToArray();
    if (c.size() == 1)
        return new ADP::Content::Operator_G(c[0]);
    if (c.size() == 3)
        return new ADP::Content::Operator_RG(c[0], c[1], c[2]);
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned long>(c.size()));
}

void CheckOpacity(double opacity)
{
    // NaN would pass both comparisons, so it needs the finite test. 0 and 1 themselves are
    // accepted.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

bool Inside(const QuadPointsUS& quads, const RectAltUS& rect)
{
    // Points on the border count as inside. The negated form makes a NaN coordinate count as
    // outside.
    for (const auto& quad : quads)
        for (const PointUS& p : quad)
            if (!(p.GetX() >= rect.GetX0() && p.GetX() <= rect.GetX1() && p.GetY() >= rect.GetY0() &&
                  p.GetY() <= rect.GetY1()))
                return false;
    return true;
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
    // The list must not be empty, since the first corner seeds all four limits. Corners (0,0),
    // (10,2), (10,12), (0,10) give the rectangle 0, 0, 10, 12.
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
    : MarkupAnnotation(core, annotation, page, subtype,
                       (CheckNewMarkup(core, annotation, page, RectAltUS(0, 0, 1, 1), opacity, name), Checked(quads),
                        RectAltUS(0, 0, 1, 1)),
                       opacity, name)
{
    // The base was given a unit rectangle, after CheckNewMarkup and Checked had run in that order
    // within its argument. The real bounds replace it here, once the list is known to be non-empty
    // and finite.
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.rect = QuadPointsBounds(quads);
    dict.quadPoints.clear();
    // Stored order is upper start, upper end, lower start, lower end. GetQuadPoints undoes exactly
    // this, so the two must change together, along with SetQuadPoints.
    for (const auto& q : quads)
        dict.quadPoints.push_back({{q[3], q[2], q[0], q[1]}});
}

TextMarkupAnnotation::~TextMarkupAnnotation() = default;

QuadPointsUS TextMarkupAnnotation::GetQuadPoints() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    // A caller for which missing quadrilaterals are no error has to look at the dictionary first,
    // as RenderStroked does.
    if (dict.quadPoints.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    QuadPointsUS quads;
    for (const auto& s : dict.quadPoints)
        quads.push_back({{s[2], s[3], s[1], s[0]}});
    return quads;
}

void TextMarkupAnnotation::SetQuadPoints(const QuadPointsUS& quads)
{
    Dict();
    Checked(quads);
    // An equal list keeps the appearance and the modification date.
    if (GetQuadPoints() == quads)
        return;
    const RectAltUS rect = GetRect();
    ADP::Dictionary_Annotation& dict = DictForChange();
    // The old appearance shows the old quadrilaterals, so it is dropped; a later colour or opacity
    // change can build a new one from the new list.
    dict.ap = ADP::Dictionary_AppearancePtr();
    // A rectangle that still holds every corner is kept: with /Rect 0, 0, 10, 10, a box 8 high
    // changes nothing, but one 12 high sets /Rect to the new bounds.
    if (!Inside(quads, rect))
        dict.rect = QuadPointsBounds(quads);
    dict.quadPoints.clear();
    dict.quadPoints.reserve(quads.size());
    for (const auto& q : quads)
        dict.quadPoints.push_back({{q[3], q[2], q[0], q[1]}});
    SetModificationDate();
}

// ---- The stroked kinds ----

ADP::Stream_XObject_FormPtr TextMarkupAnnotation::MakeStrokedAppStm(const QuadPointsUS& quads, UserSpace::Unit width,
                                                                    const LineDashPattern& pattern,
                                                                    const ColorRGB& color, double opacity,
                                                                    const StrokePath& path) const
{
    Checked(quads);
    if (!std::isfinite(width) || width < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    // An empty array means a solid line and passes. Single zeros are fine, but an array of nothing
    // but zeros is refused, as PDF does not allow it.
    for (const double dash : pattern.dashArray)
        if (!std::isfinite(dash) || dash < 0)
            FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!pattern.dashArray.empty() &&
        std::all_of(pattern.dashArray.begin(), pattern.dashArray.end(), [](double dash) { return dash == 0; }))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // With any other phase refused here, the dash operator below can write a plain 0.
    if (pattern.dashPhase != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, pattern.dashPhase);
    if (color.IsAbsent())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The opacity is checked but not put into the form, which is made with 1.0; /CA alone fades
    // the lines.
    CheckOpacity(opacity);

    // The form's origin is the lower left corner of /Rect, so the path is given that corner to
    // subtract: with /Rect starting at (100, 200), a point (100, 204.5) is written as (0, 4.5).
    const RectAltUS rect = GetRect();
    const Bastra::Size<UserSpace> size(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0());
    ADP::Content::Operators operators;
    if (width != 1)
        operators.push_back(new ADP::Content::Operator_w(width));
    if (!pattern.dashArray.empty())
        operators.push_back(new ADP::Content::Operator_d(pattern.dashArray, 0));
    operators.push_back(StrokeColor(color));
    // The border width is the one in force when the path is stroked.
    operators.push_back(new ADP::Content::Operator_w(GetBorderLineWidth()));
    path(operators, quads, rect.GetX0(), rect.GetY0());
    operators.push_back(new ADP::Content::Operator_S());
    return MakeAppearanceStream(*m_Core, operators,
                                Bastra::RectAlt<ContentSpace>(0, 0, size.GetWidth(), size.GetHeight()), 1.0);
}

void TextMarkupAnnotation::SetNewAppearance(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
{
    // The fresh dictionary replaces any earlier one whole, so just the normal appearance is set.
    // /C is written with it so that later rebuilds use the colour the form shows.
    ADP::Dictionary_AppearancePtr ap(new ADP::Dictionary_Appearance());
    ap->N_Stream = form;
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.ap = ap;
    dict.c = color.ToArray();
}

ADP::Stream_XObject_FormPtr TextMarkupAnnotation::RebuildStroked(const ColorRGB& color, double opacity,
                                                                 const StrokePath& path) const
{
    // Everything but colour and opacity is read back from the annotation, and stored values go
    // through the same checks as a caller's.
    return MakeStrokedAppStm(GetQuadPoints(), GetBorderLineWidth(), GetBorderDashPattern(), color, opacity, path);
}

void TextMarkupAnnotation::SetMarkupColor(const ColorRGB& color, AppearanceColor::ColorSet set,
                                          const Rebuild& rebuild)
{
    Dict();
    if (color.IsAbsent())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // An annotation without /C goes on even when black is asked for, so that /C gets written.
    const ColorRGB current = GetColor();
    if (!current.IsAbsent() && current == color)
        return;
    AppearanceColor rewriter(m_Core, m_Page, m_Annotation);
    rewriter.Walk([&](ADP::Stream_XObject_FormPtr& form) { return rewriter.Recolor(form, color, set); },
                  [&] { return rebuild(color, GetOpacity()); });
    // Written after the walk, so an exception while forms are rewritten or rebuilt leaves /C as it
    // was.
    Annotation::SetColor(color);
}

void TextMarkupAnnotation::SetMarkupOpacity(double opacity, const ColorRGB& color, const Rebuild& rebuild)
{
    Dict();
    // The opacity the annotation has already changes nothing, even one
    // above 1; any other value /CA could not take is refused before the
    // walk, so that no appearance changes for it.
    if (opacity == GetOpacity())
        return;
    CheckOpacity(opacity);
    AppearanceColor rewriter(m_Core, m_Page, m_Annotation);
    rewriter.Walk([&](ADP::Stream_XObject_FormPtr& form) { return rewriter.SetOpacity(form, opacity); },
                  [&] { return rebuild(color, opacity); });
    // /CA follows the forms, in the same order as the colour.
    MarkupAnnotation::SetOpacity(opacity);
}

bool TextMarkupAnnotation::UpdateMarkupAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color,
                                              AppearanceColor::ColorSet set, AppearanceColor::SharedForm shared)
{
    // Works on the form passed in; /C is left to the caller, as is /CA in the overload for
    // opacity.
    Dict();
    return AppearanceColor(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Page, shared)
        .Recolor(form, color, set);
}

bool TextMarkupAnnotation::UpdateMarkupAppStm(ADP::Stream_XObject_FormPtr& form, double opacity,
                                              AppearanceColor::SharedForm shared)
{
    Dict();
    return AppearanceColor(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Page, shared)
        .SetOpacity(form, opacity);
}

bool TextMarkupAnnotation::UpdateKeptMarkupAppStm(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color,
                                                  AppearanceColor::ColorSet set)
{
    // The rewriter may make its handle name another form. This local copy takes that change, and
    // the caller's handle stays as it is.
    ADP::Stream_XObject_FormPtr own(form);
    return UpdateMarkupAppStm(own, color, set, AppearanceColor::SharedForm::Kept);
}

bool TextMarkupAnnotation::UpdateKeptMarkupAppStm(const ADP::Stream_XObject_FormPtr& form, double opacity)
{
    ADP::Stream_XObject_FormPtr own(form);
    return UpdateMarkupAppStm(own, opacity, AppearanceColor::SharedForm::Kept);
}

void TextMarkupAnnotation::SetStrokedColor(const ColorRGB& color, const StrokePath& path)
{
    // The path is captured by reference, which holds because the rebuild runs within this call.
    SetMarkupColor(color, AppearanceColor::ColorSet::Stroke,
                   [&](const ColorRGB& c, double o) { return RebuildStroked(c, o, path); });
}

void TextMarkupAnnotation::SetStrokedOpacity(double opacity, const StrokePath& path)
{
    Dict();
    // Black stands in for a missing /C, since MakeStrokedAppStm refuses an absent colour. /C
    // itself is not written.
    SetMarkupOpacity(opacity, StrokedColor(), [&](const ColorRGB& c, double o) { return RebuildStroked(c, o, path); });
}

Annotation::ColorRGB TextMarkupAnnotation::StrokedColor() const
{
    const ColorRGB color = GetColor();
    return color.IsAbsent() ? ColorRGB(0, 0, 0) : color;
}

bool TextMarkupAnnotation::RenderStroked(Rendering::Renderer& renderer, const RectAltUS& rect,
                                         const Bastra::RightAnglesDegs& rotation, const StrokePath& path) const
{
    // Tested first because GetQuadPoints would throw on an empty list; false tells the caller that
    // nothing was drawn.
    if (Dict().quadPoints.empty())
        return false;
    ADP::Content::Operators operators;
    operators.push_back(StrokeColor(StrokedColor()));
    // Offset 0, 0 keeps the coordinates of the quadrilaterals, as there is no form with an origin
    // of its own.
    path(operators, GetQuadPoints(), 0, 0);
    operators.push_back(new ADP::Content::Operator_S());
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
