/*
 * Gives typed access to a free text annotation's dictionary and draws a plain box for it. Getters
 * read through Dict(). Setters that restrict their value check it before they call
 * DictForChange(), so a refused value leaves the dictionary as it was. GetRect and SetRect
 * translate between the stored rectangle and the larger or smaller one that Margin() yields from
 * line ending, border width and cloud effect. RenderMissing paints background and border of the
 * stored rectangle, but no text.
 */
#include "Folvex/DAL/Annotations/FreeText.h"

#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/LineGeometry.h"
#include "Folvex/DAL/Forms/DAParser.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Sets a red fill colour and the font Helv at size 7.92. RenderMissing takes the border colour
// from this string as well.
const char* const NewDefaultAppearance = "1 0 0 rg /Helv 7.92 Tf";

} // namespace

// Wraps an existing annotation, whose subtype must already be FreeText.
FreeText::FreeText(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::FreeText))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// With the core as first argument, a free text is set up in the given dictionary, including a
// default appearance.
FreeText::FreeText(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                   const RectAltUS& rect, const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, Type::FreeText, rect, 1.0, name)
{
    ADP::StringPtr da(new ADP::String());
    da->value = NewDefaultAppearance;
    DictForChange().freeText.da = da;
}

FreeText::~FreeText() = default;

// Line ending and cloud overlap, so the larger margin counts and not their sum. An ending takes 7
// times the border width, with width 0 counted as 1: width 2 gives 14, width 0 gives 7. A cloud
// margin of NaN counts as none.
double FreeText::Margin() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    const double width = GetBorderLineWidth();
    const double lineEnding = dict.freeText.le == LineEndingStyle::None ? 0.0 : 7 * (width == 0 ? 1.0 : width);
    const double cloud = CloudMargin(dict.freeText.be, width);
    return std::isnan(cloud) ? lineEnding : std::max(lineEnding, cloud);
}

RectAltUS FreeText::GetRect() const
{
    // Grown by no margin too, so that an inverted rectangle collapses to
    // its centre whether the annotation has a margin or not.
    return GrowRect(Annotation::GetRect(), Margin());
}

// The reverse of GetRect: with a margin of 14, a side from 100 to 200 is stored as 114 to 186 and
// read back as 100 to 200.
void FreeText::SetRect(const RectAltUS& rect)
{
    Annotation::SetRect(GrowRect(rect, -Margin()));
}

FreeText::LineEndingStyle FreeText::GetLineEndingStyle() const
{
    return Dict().freeText.le;
}

void FreeText::SetLineEndingStyle(const LineEndingStyle style)
{
    Dict();
    // A style without a PDF name would be saved as another one.
    if (static_cast<int>(style) < 0 || static_cast<int>(style) > 9)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(style));
    // Setting the present style again must not stamp a new modification date.
    if (GetLineEndingStyle() == style)
        return;
    // The style feeds Margin(), so GetRect may give another result afterwards although the stored
    // rectangle is the same.
    DictForChange().freeText.le = style;
    SetModificationDate();
}

FreeText::BorderEffect FreeText::GetBorderEffect() const
{
    return ReadBorderEffect(Dict().freeText.be);
}

void FreeText::SetBorderEffect(const BorderEffect effect)
{
    Dict();
    // A value without a PDF name would only fail the save later.
    if (effect != BorderEffect::None && effect != BorderEffect::Cloudy)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(effect));
    PrivateBorderEffect(DictForChange().freeText.be).S = effect;
}

double FreeText::GetBorderEffectIntensity() const
{
    return ReadBorderEffectIntensity(Dict().freeText.be);
}

void FreeText::SetBorderEffectIntensity(const double intensity)
{
    Dict();
    CheckBorderEffectIntensity(intensity);
    PrivateBorderEffect(DictForChange().freeText.be).I = intensity;
    SetModificationDate();
}

void FreeText::SetIntent(const COS::NameString& intent)
{
    Dict();
    typedef ADP::Dictionary_Annotation::FreeText::IT IT;
    // An empty name passes too and goes on to the base class like the two known intents.
    if (!intent.empty() && intent != IT::freeTextCallout && intent != IT::freeTextTypeWriter)
        FOLVEX_THROW(ERR_WRONG_PARAM, COS::NameConvert(intent));
    MarkupAnnotation::SetIntent(intent);
}

std::string FreeText::GetDefaultAppearance() const
{
    const ADP::StringPtr& da = Dict().freeText.da;
    // A missing /DA and an empty one look the same to the caller.
    return da.IsEmpty() ? std::string() : LoadTyped(da).value;
}

void FreeText::SetDefaultAppearance(const std::string& da)
{
    // A new string object replaces the old one, so anything else that refers to the old object
    // keeps its text.
    ADP::StringPtr fresh(new ADP::String());
    fresh->value = da;
    DictForChange().freeText.da = fresh;
    SetModificationDate();
}

ADP::Dictionary_Annotation::FreeText::Q FreeText::GetTextJustification() const
{
    return Dict().freeText.q;
}

void FreeText::SetTextJustification(ADP::Dictionary_Annotation::FreeText::Q q)
{
    Dict();
    // A justification outside the three would be written as no PDF value.
    if (static_cast<int>(q) < 0 || static_cast<int>(q) > 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(q));
    if (GetTextJustification() == q)
        return;
    DictForChange().freeText.q = q;
    SetModificationDate();
}

std::u16string FreeText::GetDefaultStyle() const
{
    const ADP::TextStringPtr& ds = Dict().freeText.ds;
    return ds.IsEmpty() ? std::u16string() : LoadTyped(ds).value;
}

void FreeText::SetDefaultStyle(const std::u16string& ds)
{
    ADP::TextStringPtr fresh(new ADP::TextString());
    fresh->value = ds;
    DictForChange().freeText.ds = fresh;
    SetModificationDate();
}

CalloutCoordinates FreeText::GetCalloutCoordinates() const
{
    const ADP::Dictionary_Annotation::PointList& cl = Dict().freeText.cl;
    CalloutCoordinates result;
    // A list of any other length is ignored as a whole, and the caller gets default coordinates.
    if (cl.size() == 2 || cl.size() == 3) {
        result.p1 = cl[0];
        result.p2 = cl[1];
        if (cl.size() == 3)
            result.p3 = cl[2];
    }
    return result;
}

// A negative x marks p1 or p3 as absent. Without p1 an empty list is stored, whatever p2 and p3
// hold; with p1 and p2 set and p3.x at -1, two points are stored.
void FreeText::SetCalloutCoordinates(CalloutCoordinates cl)
{
    Dict();
    ADP::Dictionary_Annotation::PointList points;
    // Written so that a NaN x counts as absent.
    if (cl.p1.GetX() >= 0) {
        points.push_back(cl.p1);
        points.push_back(cl.p2);
        if (cl.p3.GetX() >= 0)
            points.push_back(cl.p3);
    }
    // Only points that would be stored are checked, and this happens before the dictionary is
    // touched.
    for (const PointUS& point : points)
        if (!std::isfinite(point.GetX()) || !std::isfinite(point.GetY()))
            FOLVEX_THROW(ERR_WRONG_PARAM, point.GetX(), point.GetY());
    DictForChange().freeText.cl = points;
    SetModificationDate();
}

InnerIndent FreeText::GetInnerIndent() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    return ReadInnerIndent(dict.freeText.rd, dict.rect);
}

void FreeText::SetInnerIndent(InnerIndent indent)
{
    CheckInnerIndent(indent, Dict().rect);
    WriteInnerIndent(DictForChange().freeText.rd, indent);
    SetModificationDate();
}

// Black is the answer both for a missing /DA and for one that fails to parse.
Annotation::ColorRGB FreeText::TextColorOfDA() const
{
    const std::string da = GetDefaultAppearance();
    if (da.empty())
        return ColorRGB(0, 0, 0);
    // A /DA that cannot be read still leaves the box to draw.
    try {
        DAParser parser(m_Core, da);
        parser.Parse();
        return ColorRGB(parser.GetColor());
    } catch (const Bastra::Errors&) {
        return ColorRGB(0, 0, 0);
    }
}

bool FreeText::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                             const Bastra::RightAnglesDegs& rotation) const
{
    namespace C = ADP::Content;
    const ColorRGB fill = GetColor();
    const double width = GetBorderLineWidth();
    // A border width of 0 leaves the line colour absent, which switches the border off below.
    const ColorRGB line = width > 0 ? TextColorOfDA() : ColorRGB();
    // With nothing to draw the free text still counts as drawn, so the
    // caller's background stays as it is.
    if (fill.IsAbsent() && line.IsAbsent())
        return true;
    // The stored rectangle (not the one grown for a line ending), the
    // border inside it.
    const RectAltUS stored = Annotation::GetRect();
    // A stroke is centred on its path. With width 4 on a side from 0 to 100 the path runs from 2
    // to 98 and the ink fills exactly 0 to 100.
    const double inset = line.IsAbsent() ? 0 : width / 2;
    const double x0 = stored.GetX0() + inset;
    const double y0 = stored.GetY0() + inset;
    const double x1 = stored.GetX1() - inset;
    const double y1 = stored.GetY1() - inset;
    // A border wider than the box leaves no path: width 4 on a side of 3 gives 2 and 1. The
    // negated form catches NaN too.
    if (!(x0 < x1) || !(y0 < y1))
        return true;

    C::Operators operators;
    // Colours, width and dash must come before the path, because PDF allows no such operators
    // between a path and its painting.
    AppendStrokeState(operators, line, fill, width, GetBorderDashPattern());
    operators.push_back(new C::Operator_re(x0, y0, x1 - x0, y1 - y0));
    // Fill only, stroke only or both, depending on which colours are present; both absent has
    // already returned.
    if (line.IsAbsent())
        operators.push_back(new C::Operator_f());
    else if (fill.IsAbsent())
        operators.push_back(new C::Operator_S());
    else
        operators.push_back(new C::Operator_B());
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
