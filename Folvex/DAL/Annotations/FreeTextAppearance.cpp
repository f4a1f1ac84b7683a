// The members of FreeText that work on the content of its appearance
// stream: the line and text colours, and the line-ending shape of the
// callout.
#include "Folvex/DAL/Annotations/FreeText.h"

#include <cmath>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;
typedef PathElement<UserSpace> Element;
typedef FreeText::LineEndingStyle Style;

// Both conversion helpers name this space for the stream side, because the operands of RG and rg
// are DeviceRGB components.
ADP::ColorSpacePtr DeviceRGB()
{
    return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
}

// The colour in DeviceRGB; checked before anything changes.
std::vector<double> ToDeviceRGB(const Core& core, ColorSpace space, const std::vector<double>& color)
{
    // An empty vector has to be refused here, since the loop below would let it through without
    // looking at anything.
    if (color.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const double value : color)
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM, value);
    std::vector<double> rgb;
    core.m_Colors.ConvertColor(space, color, DeviceRGB(), rgb, ADP::FunctionPtr(), ADP::FunctionPtr());
    // SetRGB and the operator constructors index rgb[0] to rgb[2] unchecked, so exactly three
    // components must leave this function.
    if (rgb.size() != 3)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long>(rgb.size()));
    return rgb;
}

// The getters pass an empty vector when their search found no operator, so the size test here is
// what turns a missing RG or rg into ERR_WRONG_PARAM.
std::vector<double> FromDeviceRGB(const Core& core, ColorSpace space, const std::vector<double>& rgb)
{
    // No colour found: nothing to convert.
    if (rgb.size() != 3)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::vector<double> result;
    core.m_Colors.ConvertColor(DeviceRGB(), rgb, space, result, ADP::FunctionPtr(), ADP::FunctionPtr());
    return result;
}

// The cast is unchecked: the caller must already have tested that op is not null and that its
// m_Type equals Type. The vector must hold three values.
template <C::OperatorType Type>
void SetRGB(C::Operator* op, const std::vector<double>& rgb)
{
    C::RGBOperator<Type>& color = static_cast<C::RGBOperator<Type>&>(*op);
    color.m_Red = rgb[0];
    color.m_Green = rgb[1];
    color.m_Blue = rgb[2];
}

// Has the same precondition as SetRGB: op is not null and its m_Type has been compared with Type.
template <C::OperatorType Type>
std::vector<double> GetRGB(const C::Operator* op)
{
    const C::RGBOperator<Type>& color = static_cast<const C::RGBOperator<Type>&>(*op);
    return {color.m_Red, color.m_Green, color.m_Blue};
}

// The rg of the last text object: from the last BT up to the next ET.
// Sets lastBT to the last BT (end when there is none).
C::Operators::const_iterator TextColor(const C::Operators& operators, C::Operators::const_iterator& lastBT)
{
    // The whole list is scanned and lastBT overwritten at each BT, so the last one wins. Callers
    // need it even when no rg is found, to know where one can be inserted.
    lastBT = operators.end();
    for (auto at = operators.begin(); at != operators.end(); ++at)
        if (*at != nullptr && (*at)->m_Type == C::OperatorType_BT)
            lastBT = at;
    if (lastBT == operators.end())
        return operators.end();
    // Earlier text objects are not considered: for "BT 1 0 0 rg ET BT /Helv 12 Tf ET" the result
    // is end, with lastBT on the second BT.
    for (auto at = std::next(lastBT); at != operators.end(); ++at) {
        if (*at == nullptr)
            continue;
        if ((*at)->m_Type == C::OperatorType_ET)
            break;
        if ((*at)->m_Type == C::OperatorType_rg)
            return at;
    }
    return operators.end();
}

// The path's own rules for adding elements.
void AddMove(PathUS& path, const PointUS& point)
{
    // A move straight after a move replaces it, so two moves in a row leave one element holding
    // the later point.
    if (!path.empty() && path.back().m_Type == Element::Move)
        path.back() = Element(Element::Move, point);
    else
        path.emplace_back(Element::Move, point);
}

void StartIfEmpty(PathUS& path)
{
    // A line or curve needs a current point; on an empty path (0, 0) is used as the start.
    if (path.empty())
        path.emplace_back(Element::Move, PointUS(0, 0));
}

void AddLine(PathUS& path, const PointUS& point)
{
    StartIfEmpty(path);
    path.emplace_back(Element::Line, point);
}

void AddCurve(PathUS& path, const PointUS& p1, const PointUS& p2, const PointUS& p3)
{
    StartIfEmpty(path);
    path.emplace_back(p1, p2, p3);
}

void AddClose(PathUS& path)
{
    // Closing an empty or already closed path changes nothing, so a double close cannot add a
    // second element.
    if (path.empty() || path.back().m_Type == Element::Close)
        return;
    // A default-constructed element is a Close. A trailing move without any segment is replaced by
    // it rather than followed by it.
    if (path.back().m_Type == Element::Move)
        path.back() = Element();
    else
        path.emplace_back();
}

// The operator kinds that follow the first "s" for each shape.
std::vector<C::OperatorType> Pattern(Style style)
{
    // Painting and closing operators are not listed, so they are not checked when a shape is read.
    // A style that falls to the default gives an empty list, which LoadLineEnding takes as no
    // shape.
    switch (style) {
    case Style::Square:
        return {C::OperatorType_re};
    case Style::Circle:
        return {C::OperatorType_m, C::OperatorType_c, C::OperatorType_c, C::OperatorType_c, C::OperatorType_c};
    case Style::Diamond:
        return {C::OperatorType_m, C::OperatorType_l, C::OperatorType_l, C::OperatorType_l, C::OperatorType_l};
    case Style::OpenArrow:
    case Style::ClosedArrow:
    case Style::ROpenArrow:
    case Style::RClosedArrow:
        return {C::OperatorType_m, C::OperatorType_l, C::OperatorType_l};
    case Style::Butt:
    case Style::Slash:
        return {C::OperatorType_m, C::OperatorType_l};
    default:
        return {};
    }
}

// The path elements each shape must have, exactly.
std::vector<Element::Type> Elements(Style style)
{
    const Element::Type M = Element::Move, L = Element::Line, C3 = Element::Curve, H = Element::Close;
    // The counts include the starting Move. SaveLineEnding compares size and types with this list
    // before it indexes into the path, so a Square must keep its five entries for the reads of
    // path[0] and path[2] to be valid.
    switch (style) {
    case Style::Square:
        return {M, L, L, L, H};
    case Style::Circle:
        return {M, C3, C3, C3, C3};
    case Style::Diamond:
        return {M, L, L, L, L, H};
    case Style::OpenArrow:
    case Style::ROpenArrow:
        return {M, L, L};
    case Style::ClosedArrow:
    case Style::RClosedArrow:
        return {M, L, L, H};
    case Style::Butt:
    case Style::Slash:
        return {M, L};
    default:
        return {};
    }
}

bool Finite(const PointUS& point)
{
    return std::isfinite(point.GetX()) && std::isfinite(point.GetY());
}

} // namespace

// Hands back the existing stream and never creates one. The test for an empty /AP comes first, so
// LoadTyped is only reached with an entry to load.
ADP::Stream_XObject_FormPtr FreeText::NormalFormForChange() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.ap.IsEmpty() || LoadTyped(dict.ap).N_Stream.IsEmpty())
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    return dict.ap->N_Stream;
}

std::vector<double> FreeText::GetLineColor(const ColorSpace space) const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    std::vector<double> rgb;
    // A missing /AP or N form does not throw here: rgb just stays empty and FromDeviceRGB reports
    // it, with the same code as a form without an RG.
    if (!dict.ap.IsEmpty() && !LoadTyped(dict.ap).N_Stream.IsEmpty()) {
        C::Operators operators;
        LoadFormContent(dict.ap->N_Stream, operators);
        for (const C::Operator* op : operators)
            if (op != nullptr && op->m_Type == C::OperatorType_RG) {
                rgb = GetRGB<C::OperatorType_RG>(op);
                break;
            }
    }
    return FromDeviceRGB(*m_Core, space, rgb);
}

void FreeText::SetLineColor(const ColorSpace space, std::vector<double>& color)
{
    Dict();
    // The colour is checked before the form is looked up, so a bad colour on an annotation without
    // an appearance gives ERR_WRONG_PARAM, not ERR_NOT_INITIALIZED.
    const std::vector<double> rgb = ToDeviceRGB(*m_Core, space, color);
    const ADP::Stream_XObject_FormPtr form = NormalFormForChange();
    C::Operators operators;
    LoadFormContent(form, operators);
    bool found = false;
    // Only RG is matched; strokes coloured through other operators such as G or K keep their
    // colour. There is no break, unlike in the getter, because each RG has to change.
    for (C::Operator* op : operators)
        if (op != nullptr && op->m_Type == C::OperatorType_RG) {
            SetRGB<C::OperatorType_RG>(op, rgb);
            found = true;
        }
    // Placed at the front so that the colour is in force before the first stroke of the content.
    if (!found)
        operators.push_front(new C::Operator_RG(rgb[0], rgb[1], rgb[2]));
    // Up to this call only the parsed operator list has changed, so a throw in any step above
    // leaves the stream as it was.
    SaveFormContent(form, operators);
}

std::vector<double> FreeText::GetTextColor(const ColorSpace space) const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.ap.IsEmpty() || LoadTyped(dict.ap).N_Stream.IsEmpty())
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    C::Operators operators;
    LoadFormContent(dict.ap->N_Stream, operators);
    C::Operators::const_iterator lastBT;
    const auto found = TextColor(operators, lastBT);
    std::vector<double> rgb;
    // An rg outside the last text object does not count; rgb then stays empty and the conversion
    // below refuses it.
    if (found != operators.end())
        rgb = GetRGB<C::OperatorType_rg>(*found);
    return FromDeviceRGB(*m_Core, space, rgb);
}

void FreeText::SetTextColor(const ColorSpace space, std::vector<double>& color)
{
    Dict();
    const std::vector<double> rgb = ToDeviceRGB(*m_Core, space, color);
    const ADP::Stream_XObject_FormPtr form = NormalFormForChange();
    C::Operators operators;
    LoadFormContent(form, operators);
    C::Operators::const_iterator lastBT;
    const auto found = TextColor(operators, lastBT);
    if (found != operators.end()) {
        SetRGB<C::OperatorType_rg>(*found, rgb);
    } else if (lastBT != operators.end()) {
        // Directly after BT the colour precedes every text-showing operator of that object: "BT
        // /Helv 12 Tf (x) Tj ET" becomes "BT r g b rg /Helv 12 Tf (x) Tj ET".
        operators.insert(std::next(lastBT), new C::Operator_rg(rgb[0], rgb[1], rgb[2]));
    } else {
        // The added text object shows no text; it holds the colour where TextColor looks, so a
        // later GetTextColor finds it.
        operators.push_back(new C::Operator_BT());
        operators.push_back(new C::Operator_rg(rgb[0], rgb[1], rgb[2]));
        operators.push_back(new C::Operator_ET());
    }
    SaveFormContent(form, operators);
}

PathUS FreeText::GetLineEnding() const
{
    Dict();
    PathUS path;
    // The colour members work on the N form; the shape is taken from the active appearance stream
    // instead.
    const ADP::Stream_XObject_FormPtr form = FindActiveAppearanceStream();
    if (form.IsEmpty())
        return path;
    C::Operators operators;
    LoadFormContent(form, operators);
    LoadLineEnding(operators, path);
    return path;
}

void FreeText::LoadLineEnding(const ADP::Content::Operators& operators, PathUS& path) const
{
    // Emptied first: a caller whose /LE cannot be read is left no stale shape.
    path.clear();
    const Style style = m_Annotation->freeText.le;
    // Only the lowercase s, which closes and strokes, ends the search; an uppercase S is passed
    // over like any other operator.
    auto at = operators.begin();
    while (at != operators.end() && (*at == nullptr || (*at)->m_Type != C::OperatorType_s))
        ++at;
    if (at == operators.end())
        return;
    const std::vector<C::OperatorType> pattern = Pattern(style);
    if (pattern.empty())
        return;
    // Steps over the s itself, so that matching starts at the operator behind it.
    ++at;
    for (const C::OperatorType expected : pattern) {
        // The operators must follow without a gap. A null entry, skipped in the search above, is a
        // mismatch here, and whatever comes after the last expected operator is not looked at.
        if (at == operators.end() || *at == nullptr || (*at)->m_Type != expected)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        const C::Operator* op = *at++;
        switch (expected) {
        // A rectangle is expanded into its corners: 1 2 3 4 re gives (1, 2), (4, 2), (4, 6), (1,
        // 6) and a Close, five elements.
        case C::OperatorType_re: {
            const auto& re = static_cast<const C::Operator_re&>(*op);
            AddMove(path, PointUS(re.m_X, re.m_Y));
            AddLine(path, PointUS(re.m_X + re.m_Width, re.m_Y));
            AddLine(path, PointUS(re.m_X + re.m_Width, re.m_Y + re.m_Height));
            AddLine(path, PointUS(re.m_X, re.m_Y + re.m_Height));
            AddClose(path);
            break;
        }
        case C::OperatorType_m: {
            const auto& m = static_cast<const C::Operator_m&>(*op);
            AddMove(path, PointUS(m.m_X, m.m_Y));
            break;
        }
        case C::OperatorType_l: {
            const auto& l = static_cast<const C::Operator_l&>(*op);
            AddLine(path, PointUS(l.m_X, l.m_Y));
            break;
        }
        // Pattern holds only re, m, l and c, so the default is reached for c alone and the cast
        // fits. A new kind in Pattern needs its own case here.
        default: {
            const auto& c = static_cast<const C::Operator_c&>(*op);
            AddCurve(path, PointUS(c.m_X1, c.m_Y1), PointUS(c.m_X2, c.m_Y2), PointUS(c.m_X3, c.m_Y3));
            break;
        }
        }
    }
    // The patterns of these two name no closing operator, so the Close is added here: a Circle
    // gets 1 move, 4 curves and 1 close.
    if (style == Style::Circle || style == Style::Diamond)
        AddClose(path);
}

void FreeText::SaveLineEnding(ADP::Content::Operators& operators, PathUS& path, bool fill)
{
    const Style style = m_Annotation->freeText.le;
    const std::vector<Element::Type> required = Elements(style);
    // Left before the path is examined, so for a style without a shape any path is accepted.
    if (required.empty())
        return;
    // The sizes must agree before the loop, which indexes required with the positions of path.
    if (path.size() != required.size())
        FOLVEX_THROW(ERR_WRONG_FORMAT, static_cast<unsigned long>(path.size()));
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i].m_Type != required[i])
            FOLVEX_THROW(ERR_WRONG_FORMAT, static_cast<unsigned long>(i));
        // All three points are tested whatever the element type, so a non-finite value in a point
        // that is not written is refused too.
        for (const PointUS* point : {&path[i].m_Point1, &path[i].m_Point2, &path[i].m_Point3})
            if (!Finite(*point))
                FOLVEX_THROW(ERR_WRONG_PARAM, point->GetX(), point->GetY());
    }

    // Built apart from the caller's list and joined to it in one step at the end.
    C::Operators added;
    const auto end = [](const Element& element) { return element.m_Point3; };
    // Only the first and third corners are used, the other two being implied by re: (10, 20) and
    // (30, 50) give 10 20 20 30 re. The width or height is negative when the third corner lies
    // left of or below the first.
    if (style == Style::Square) {
        const PointUS origin = end(path[0]);
        const PointUS corner = end(path[2]);
        added.push_back(new C::Operator_re(origin.GetX(), origin.GetY(), corner.GetX() - origin.GetX(),
                                           corner.GetY() - origin.GetY()));
    } else {
        // A Close element writes nothing here; the painting operator chosen below does the
        // closing.
        for (const Element& element : path) {
            if (element.m_Type == Element::Move)
                added.push_back(new C::Operator_m(element.m_Point3.GetX(), element.m_Point3.GetY()));
            else if (element.m_Type == Element::Line)
                added.push_back(new C::Operator_l(element.m_Point3.GetX(), element.m_Point3.GetY()));
            else if (element.m_Type == Element::Curve)
                added.push_back(new C::Operator_c(element.m_Point1.GetX(), element.m_Point1.GetY(),
                                                  element.m_Point2.GetX(), element.m_Point2.GetY(),
                                                  element.m_Point3.GetX(), element.m_Point3.GetY()));
        }
    }
    // The painting operator also completes the outline. Square uses B or S because re is already
    // closed, Circle closes with an explicit h, and b or s close the remaining closed shapes
    // themselves. The open shapes in the default ignore fill. The casts give both branches of the
    // conditional one pointer type.
    switch (style) {
    case Style::Square:
        added.push_back(fill ? static_cast<C::Operator*>(new C::Operator_B()) : new C::Operator_S());
        break;
    case Style::Circle:
        added.push_back(new C::Operator_h());
        added.push_back(fill ? static_cast<C::Operator*>(new C::Operator_B()) : new C::Operator_S());
        break;
    case Style::Diamond:
    case Style::ClosedArrow:
    case Style::RClosedArrow:
        added.push_back(fill ? static_cast<C::Operator*>(new C::Operator_b()) : new C::Operator_s());
        break;
    default:
        added.push_back(new C::Operator_S());
        break;
    }
    // Moves the new operators behind the existing ones, leaving added empty.
    operators.splice(operators.end(), added);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
