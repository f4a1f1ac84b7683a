/*
 * Paints a highlight in two ways that share FillColor and AddQuads: CreateAppStm writes a form
 * kept in the document, while RenderMissing runs the same path straight on a renderer when there
 * is no appearance. The form works in its own space with the lower-left corner of /Rect as origin,
 * so the rectangle must be in place before a form is made. Setters leave the bookkeeping to the
 * base class and hand it a callback that builds a fresh form from the current quadrilaterals.
 */
#include "Folvex/DAL/Annotations/Highlight.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;

const Annotation::ColorRGB Yellow(255, 255, 0);

void CheckOpacity(double opacity)
{
    // The finite test is needed as well: NaN fails both comparisons and would otherwise pass.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

C::Operator* FillColor(const Annotation::ColorRGB& color)
{
    // The number of components picks the operator: one gives g, three give rg. The absent colour
    // has neither, so callers rule it out first; any other count ends in the exception below.
    const std::vector<double> c = color.ToArray();
    if (c.size() == 1)
        return new C::Operator_g(c[0]);
    if (c.size() == 3)
        return new C::Operator_rg(c[0], c[1], c[2]);
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned long>(c.size()));
}

} // namespace

Highlight::Highlight(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : TextMarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Highlight))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Highlight::Highlight(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                     const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name)
    : TextMarkupAnnotation(core, annotation, page, Type::Highlight, quads, 0.2, name)
{
    // The base constructor has to run first, because CreateAppStm reads the rectangle and
    // GetOpacity() that it set up. The yellow of the fill is also passed on as the annotation's
    // colour.
    SetNewAppearance(CreateAppStm(quads, extents, Yellow, GetOpacity(), Normal), Yellow);
}

Highlight::~Highlight() = default;

void Highlight::AddQuads(C::Operators& operators, const QuadPointsUS& quads, double dx, double dy)
{
    // The corners must follow the outline, not the zigzag order of /QuadPoints in the file, or the
    // shape would cross itself.
    for (const auto& q : quads) {
        operators.push_back(new C::Operator_m(q[0].GetX() - dx, q[0].GetY() - dy));
        for (int i = 1; i < 4; ++i)
            operators.push_back(new C::Operator_l(q[i].GetX() - dx, q[i].GetY() - dy));
        operators.push_back(new C::Operator_h());
    }
    // One fill for the whole path means that overlapping quadrilaterals are not painted on top of
    // each other, which would darken a translucent highlight.
    operators.push_back(new C::Operator_f());
}

ADP::Stream_XObject_FormPtr Highlight::CreateAppStm(const QuadPointsUS& quads, const FontExtents&,
                                                    const ColorRGB& color, const double opacity,
                                                    const Appearance) const
{
    const RectAltUS rect = GetRect();
    if (quads.empty() || !QuadPointsFinite(quads))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (color.IsAbsent())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckOpacity(opacity);
    // A rectangle stored inside out has a negative side: Bastra::wrongParam.
    const Bastra::Size<UserSpace> size(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0());

    C::Operators operators;
    // The name must match the key set in the resources below; the state comes first so that it
    // governs the fill.
    operators.push_back(new C::Operator_gs("GS0"));
    operators.push_back(FillColor(color));
    // Moves page coordinates into form space: with /Rect at (100, 700), the corner (300, 720)
    // becomes (200, 20), and the box is [0 0 200 20].
    AddQuads(operators, quads, rect.GetX0(), rect.GetY0());

    ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
    ADP::Stream_XObject_Form& stream = *form;
    stream.BBox = {0, 0, size.GetWidth(), size.GetHeight()};
    ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
    resources->extGState.values["GS0"] = AppearanceColor::OpacityState(opacity);
    stream.Resources = resources;
    ADP::Content::Save(operators, m_Core->m_Document.GetFormat().version, COS::Compression(),
                       boost::make_shared<IO::StringBuffer>(stream.data));
    // Registered last, so an exception in any step above leaves no half-made form in the document.
    m_Core->m_Document.AddNewObject(form);
    return form;
}

void Highlight::SetColor(const ColorRGB& color)
{
    SetMarkupColor(color, AppearanceColor::ColorSet::Fill, [&](const ColorRGB& c, double o) {
        return CreateAppStm(GetQuadPoints(), FontExtents(), c, o, Normal);
    });
}

void Highlight::SetOpacity(double opacity)
{
    Dict();
    // The current colour goes along so that a regenerated form keeps it and changes in opacity
    // alone.
    SetMarkupOpacity(opacity, GetColor(), [&](const ColorRGB& c, double o) {
        return CreateAppStm(GetQuadPoints(), FontExtents(), c, o, Normal);
    });
}

bool Highlight::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
{
    return UpdateMarkupAppStm(form, color, AppearanceColor::ColorSet::Fill);
}

bool Highlight::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    return UpdateMarkupAppStm(form, opacity);
}

bool Highlight::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const
{
    Dict();
    // Without a colour the marking is transparent: nothing to draw.
    const ColorRGB color = GetColor();
    if (color.IsAbsent())
        return false;
    C::Operators operators;
    operators.push_back(FillColor(color));
    // No offset, since these operators run in page coordinates. There is no graphics state either,
    // so the opacity does not apply here.
    AddQuads(operators, GetQuadPoints(), 0, 0);
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
