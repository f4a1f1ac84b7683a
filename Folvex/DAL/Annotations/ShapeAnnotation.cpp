/*
 * Gives squares and circles their shared rectangle, border effect, indent and fill colour. The
 * accessors reach the keys through Keys or KeysForChange, which pick the part of the dictionary
 * that fits the subtype. The rectangle is stored without the cloud margin, so GetRect and SetRect
 * convert between it and the outer rectangle with the border effect and width of the moment. The
 * static helpers supply the operators that go before and after a path drawn by the kinds.
 */
#include "Folvex/DAL/Annotations/ShapeAnnotation.h"

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace C = ADP::Content;

namespace {

// G or RG (g or rg) for a present colour.
C::Operator* ColorOperator(const Annotation::ColorRGB& color, bool stroke)
{
    // The colour must be present: an array of another length than 1 is read up to its third entry.
    // {0.5} gives "0.5 G" and {1, 0, 0} gives "1 0 0 RG" when stroking.
    const std::vector<double> array = color.ToArray();
    if (array.size() == 1)
        return stroke ? static_cast<C::Operator*>(new C::Operator_G(array[0]))
                      : static_cast<C::Operator*>(new C::Operator_g(array[0]));
    return stroke ? static_cast<C::Operator*>(new C::Operator_RG(array[0], array[1], array[2]))
                  : static_cast<C::Operator*>(new C::Operator_rg(array[0], array[1], array[2]));
}

} // namespace

ShapeAnnotation::ShapeAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                                 Core::Ptr core, Type kind)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(kind))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

ShapeAnnotation::ShapeAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
                                 ADP::Dictionary_PagePtr page, Type kind, const RectAltUS& rect,
                                 const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, kind, rect, 1.0, name)
{
}

ShapeAnnotation::~ShapeAnnotation() = default;

// A subtype other than Square reads the circle keys, so a further kind would need its own branch
// here and in KeysForChange.
const ADP::Dictionary_Annotation::SquareAndCircle& ShapeAnnotation::Keys() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    return dict.Is(Type::Square) ? dict.square : dict.circle;
}

ADP::Dictionary_Annotation::SquareAndCircle& ShapeAnnotation::KeysForChange() const
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    return dict.Is(Type::Square) ? dict.square : dict.circle;
}

RectAltUS ShapeAnnotation::GetRect() const
{
    const RectAltUS stored = Annotation::GetRect();
    const double margin = CloudMargin(Keys().be, GetBorderLineWidth());
    return margin == 0 ? stored : GrowRect(stored, margin);
}

void ShapeAnnotation::SetRect(const RectAltUS& rect)
{
    // Intensity 1 and width 2 give a margin of 14: (0, 0, 100, 100) is stored as (14, 14, 86, 86),
    // and GetRect grows it back. The margin comes from the present effect and width, so set these
    // first; changing the effect later moves the outer rectangle, as /Rect stays put.
    const double margin = CloudMargin(Keys().be, GetBorderLineWidth());
    Annotation::SetRect(margin == 0 ? rect : GrowRect(rect, -margin));
}

ShapeAnnotation::BorderEffect ShapeAnnotation::GetBorderEffect() const
{
    return ReadBorderEffect(Keys().be);
}

void ShapeAnnotation::SetBorderEffect(const BorderEffect effect)
{
    // A failure of Dict() comes ahead of the check of the value.
    Dict();
    // A value without a PDF name would only fail the save later.
    if (effect != BorderEffect::None && effect != BorderEffect::Cloudy)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(effect));
    PrivateBorderEffect(KeysForChange().be).S = effect;
    SetModificationDate();
}

double ShapeAnnotation::GetBorderEffectIntensity() const
{
    return ReadBorderEffectIntensity(Keys().be);
}

void ShapeAnnotation::SetBorderEffectIntensity(const double intensity)
{
    Dict();
    CheckBorderEffectIntensity(intensity);
    PrivateBorderEffect(KeysForChange().be).I = intensity;
    SetModificationDate();
}

InnerIndent ShapeAnnotation::GetInnerIndent() const
{
    return ReadInnerIndent(Keys().rd, Dict().rect);
}

void ShapeAnnotation::SetInnerIndent(const InnerIndent indent)
{
    CheckInnerIndent(indent, Dict().rect);
    ADP::Dictionary_Annotation& dict = DictForChange();
    // The stream was drawn for the old indent.
    dict.ap = ADP::Dictionary_AppearancePtr();
    WriteInnerIndent(KeysForChange().rd, indent);
    SetModificationDate();
}

Annotation::ColorRGB ShapeAnnotation::GetInteriorColor() const
{
    const std::vector<double>& ic = Keys().ic;
    if (ic.size() != 1 && ic.size() != 3 && ic.size() != 4)
        return ColorRGB();
    return ColorRGB(ic);
}

void ShapeAnnotation::SetInteriorColor(const ColorRGB& color)
{
    const std::vector<double> array = color.ToArray();
    // An equal colour returns before DictForChange, so the annotation is neither touched nor
    // dated.
    if (Keys().ic == array)
        return;
    KeysForChange().ic = array;
    SetModificationDate();
}

void ShapeAnnotation::AppendShapeStyle(C::Operators& operators, const ColorRGB& border, const ColorRGB& interior,
                                       double width, const LineDashPattern& dash)
{
    if (!border.IsAbsent())
        operators.push_back(ColorOperator(border, true));
    if (!interior.IsAbsent())
        operators.push_back(ColorOperator(interior, false));
    // PDF starts with a line width of 1 and a solid line, so these need no operator.
    if (width != 1)
        operators.push_back(new C::Operator_w(width));
    if (!dash.dashArray.empty())
        operators.push_back(new C::Operator_d(dash.dashArray, dash.dashPhase));
}

C::Operator* ShapeAnnotation::ShapePaintOperator(const ColorRGB& border, const ColorRGB& interior)
{
    // The lower-case s and b close the path before stroking, and f closes it for filling, so a
    // path may leave its last segment open.
    if (border.IsAbsent())
        return new C::Operator_f();
    if (interior.IsAbsent())
        return new C::Operator_s();
    return new C::Operator_b();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
