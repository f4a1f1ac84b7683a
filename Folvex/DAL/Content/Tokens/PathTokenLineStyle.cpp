// The line style of a path token: width, cap, join, miter limit and dash
// pattern, each read from its own operator, an ExtGState, or the initial
// graphics state, and set by replacing or inserting its own operator.
#include <cmath>
#include <iterator>
#include <memory>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Tokens/PathToken.h"
#include "Folvex/DAL/Core/ResourceNames.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

// The ExtGState of the gs at where; a gs without resources is
// ERR_PDF_STRUCTURE, a name the resources lack fails as MapGSNameToGS.
ADP::Dictionary_GraphicsStateParameterPtr StateAt(const Content& content, const Token::OpIt& where)
{
    const ADP::Dictionary_ResourcePtr resources = content.GetResources();
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // The cast is unchecked: the caller must already have ruled out the end of the list and the
    // property's own operator, so that only a gs is left.
    return MapGSNameToGS(resources, static_cast<const Operator_gs*>(*where)->m_Name);
}

} // namespace

PathToken::PathToken(Type type, Core::Ptr core, Content::Ptr content, const OpIt& principal)
    : Token(type, core, content, principal)
{
}

Token::OpIt PathToken::SearchStart() const
{
    Content::Operators& ops = m_Content->GetOperators();
    // The token's principal operator is not part of the search. For the list "2 w", "S" with S as
    // principal, the search starts at the w; with S first there is nothing to step back to.
    return m_Op == ops.begin() ? ops.end() : std::prev(m_Op);
}

// ---- Locating ----

double PathToken::GetLineWidth(OpIt& where) const
{
    CheckNotNull();
    // A start at the end of the list means that no operator precedes the token, so the walk is
    // skipped and the initial value is used. The other locating getters follow the same steps: own
    // operator, then ExtGState.
    const OpIt start = SearchStart();
    where = start == m_Content->GetOperators().end() ? start : GetParamChangingOp(start, GSParamLineWidth);
    if (where == m_Content->GetOperators().end())
        return 1.0;
    if ((*where)->m_Type == OperatorType_w)
        return static_cast<const Operator_w*>(*where)->m_LineWidth;
    const ADP::Dictionary_GraphicsStateParameterPtr gs = StateAt(*m_Content, where);
    // The walk stopped at this gs because it sets the width, so a missing entry contradicts it.
    // With "2 w", then a gs whose LW is 5, the result is 5 and where is the gs.
    if (gs->LW.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return gs->LW->GetAsDouble();
}

Operator_J::LineCapStyle PathToken::GetLineCap(OpIt& where) const
{
    CheckNotNull();
    const OpIt start = SearchStart();
    where = start == m_Content->GetOperators().end() ? start : GetParamChangingOp(start, GSParamLineCap);
    if (where == m_Content->GetOperators().end())
        return Operator_J::ButtCap;
    // The operator's value is passed on unchecked, even when it is no valid cap. The getter
    // without a position does the range check.
    if ((*where)->m_Type == OperatorType_J)
        return static_cast<const Operator_J*>(*where)->m_LineCapStyle;
    const ADP::Dictionary_GraphicsStateParameterPtr gs = StateAt(*m_Content, where);
    if (gs->LC.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Here values other than 1 and 2 read as butt cap, so an LC of 7 in an ExtGState gives butt
    // and no error, unlike a 7 given to the J operator.
    switch (gs->LC->value) {
    case 1:
        return Operator_J::RoundCap;
    case 2:
        return Operator_J::ProjectingSquareCap;
    default:
        return Operator_J::ButtCap;
    }
}

Operator_j::LineJoinStyle PathToken::GetLineJoin(OpIt& where) const
{
    CheckNotNull();
    const OpIt start = SearchStart();
    where = start == m_Content->GetOperators().end() ? start : GetParamChangingOp(start, GSParamLineJoin);
    if (where == m_Content->GetOperators().end())
        return Operator_j::MiterJoin;
    if ((*where)->m_Type == OperatorType_j)
        return static_cast<const Operator_j*>(*where)->m_LineJoinStyle;
    const ADP::Dictionary_GraphicsStateParameterPtr gs = StateAt(*m_Content, where);
    if (gs->LJ.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // As for the cap, a value other than 1 and 2 in the ExtGState reads as the initial join,
    // miter.
    switch (gs->LJ->value) {
    case 1:
        return Operator_j::RoundJoin;
    case 2:
        return Operator_j::BevelJoin;
    default:
        return Operator_j::MiterJoin;
    }
}

double PathToken::GetMiterLimit(OpIt& where) const
{
    CheckNotNull();
    const OpIt start = SearchStart();
    where = start == m_Content->GetOperators().end() ? start : GetParamChangingOp(start, GSParamMiterLimit);
    if (where == m_Content->GetOperators().end())
        return 10.0;
    if ((*where)->m_Type == OperatorType_M)
        return static_cast<const Operator_M*>(*where)->m_MiterLimit;
    const ADP::Dictionary_GraphicsStateParameterPtr gs = StateAt(*m_Content, where);
    if (gs->ML.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return gs->ML->GetAsDouble();
}

std::pair<std::vector<double>, double> PathToken::GetLineDashPattern(OpIt& where) const
{
    CheckNotNull();
    const OpIt start = SearchStart();
    where = start == m_Content->GetOperators().end() ? start : GetParamChangingOp(start, GSParamDashPattern);
    // An empty array with phase 0 is the solid line of the initial graphics state.
    if (where == m_Content->GetOperators().end())
        return std::make_pair(std::vector<double>(), 0.0);
    if ((*where)->m_Type == OperatorType_d) {
        const auto* d = static_cast<const Operator_d*>(*where);
        return std::make_pair(d->m_DashArray, d->m_DashPhase);
    }
    const ADP::Dictionary_GraphicsStateParameterPtr gs = StateAt(*m_Content, where);
    if (gs->D.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // An entry that holds no [array phase] pair is as malformed as a pair
    // that lacks either.
    if (gs->D->empty() || gs->D->front().first.IsEmpty() || gs->D->front().second.IsEmpty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    std::pair<std::vector<double>, double> result;
    // For a D of [[3 5] 6] this collects 3 and 5, and the phase 6 follows below. The lengths are
    // not checked for range here, so a pattern that SetLineDashPattern would refuse can still be
    // read.
    for (const auto& element : *gs->D->front().first) {
        if (element.IsEmpty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        result.first.push_back(element->GetAsDouble());
    }
    result.second = gs->D->front().second->GetAsDouble();
    return result;
}

// ---- Plain getters ----

double PathToken::GetLineWidth() const
{
    OpIt where;
    return GetLineWidth(where);
}

LineCapStyle PathToken::GetLineCap() const
{
    OpIt where;
    const std::int32_t value = GetLineCap(where);
    // The unsigned cast lets one test catch negative values too: -1 becomes 4294967295 and fails
    // like 3 does.
    if (static_cast<std::uint32_t>(value) >= 3)
        FOLVEX_THROW(ERR_INCONSISTENCY, value);
    return static_cast<LineCapStyle>(value);
}

LineJoinStyle PathToken::GetLineJoin() const
{
    OpIt where;
    const std::int32_t value = GetLineJoin(where);
    if (static_cast<std::uint32_t>(value) >= 3)
        FOLVEX_THROW(ERR_INCONSISTENCY, value);
    return static_cast<LineJoinStyle>(value);
}

double PathToken::GetMiterLimit() const
{
    OpIt where;
    return GetMiterLimit(where);
}

LineDashPattern PathToken::GetLineDashPattern() const
{
    OpIt where;
    const std::pair<std::vector<double>, double> found = GetLineDashPattern(where);
    LineDashPattern pattern;
    pattern.dashArray = found.first;
    pattern.dashPhase = found.second;
    return pattern;
}

// ---- Setting ----

template <class Value, class Locate, class Make>
void PathToken::SetLineStyleValue(GSParameter bit, OperatorType type, const Value& value, Locate locate, Make make)
{
    // locate returns the value in effect and sets its position; make builds the property's own
    // operator from a value. Keeping both as parameters lets the same steps serve numbers,
    // enumerations and the dash pair.
    Content::Operators& ops = m_Content->GetOperators();
    OpIt where;
    // The old value is held as a copy, since the operator it came from may be replaced before the
    // value is written back behind the token.
    const Value old = locate(where);
    if (old == value)
        return;
    // In place only when the operator is the property's own, no q that
    // encloses the token lies between (its Q would hand the new value on to
    // whatever follows), and nothing between it and the token reads it.
    if (where != ops.end() && (*where)->m_Type == type && !PassesEnclosingQ(SearchStart(), where) &&
        IsGSParmSafeToChange(bit, std::next(where), m_Op))
        m_Content->ReplaceOperator(where, make(value));
    else
        m_Content->InsertOperator(GetTokenFirstOpIt(), make(value));
    const OpIt after = std::next(GetTokenLastOpIt());
    // The old value comes back as the property's own operator even if a gs or the initial state
    // supplied it. With no w in the content, tokens A and B, and A set to 3, the result is "3 w",
    // A, "1 w", B.
    if (!IsGSParmSafeToChange(bit, after, ops.end()))
        m_Content->InsertOperator(after, make(old));
}

void PathToken::SetLineWidth(double width)
{
    CheckNotNull();
    // NaN compares false with everything, so the range test alone would let it through; the finite
    // test catches it. A width of 0 is accepted, which PDF defines as the thinnest line the device
    // can draw.
    if (!std::isfinite(width) || width < 0.0)
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    SetLineStyleValue(
        GSParamLineWidth, OperatorType_w, width, [this](OpIt& where) { return GetLineWidth(where); },
        [](double v) { return std::unique_ptr<Operator>(new Operator_w(v)); });
}

void PathToken::SetLineCap(LineCapStyle cap)
{
    CheckNotNull();
    const std::int32_t value = static_cast<std::int32_t>(cap);
    if (static_cast<std::uint32_t>(value) >= 3)
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
    // The locating getter is used because it does not check the range: an invalid old cap from a J
    // operator can then be replaced, and is written back unchanged where later operators still
    // read it.
    SetLineStyleValue(
        GSParamLineCap, OperatorType_J, value, [this](OpIt& where) { return std::int32_t(GetLineCap(where)); },
        [](std::int32_t v) { return std::unique_ptr<Operator>(new Operator_J(Operator_J::LineCapStyle(v))); });
}

void PathToken::SetLineJoin(LineJoinStyle join)
{
    CheckNotNull();
    const std::int32_t value = static_cast<std::int32_t>(join);
    if (static_cast<std::uint32_t>(value) >= 3)
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
    SetLineStyleValue(
        GSParamLineJoin, OperatorType_j, value, [this](OpIt& where) { return std::int32_t(GetLineJoin(where)); },
        [](std::int32_t v) { return std::unique_ptr<Operator>(new Operator_j(Operator_j::LineJoinStyle(v))); });
}

void PathToken::SetMiterLimit(double limit)
{
    CheckNotNull();
    // Only negative and non-finite limits are refused, so 0 and values below 1 are written as
    // given.
    if (!std::isfinite(limit) || limit < 0.0)
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    SetLineStyleValue(
        GSParamMiterLimit, OperatorType_M, limit, [this](OpIt& where) { return GetMiterLimit(where); },
        [](double v) { return std::unique_ptr<Operator>(new Operator_M(v)); });
}

void PathToken::SetLineDashPattern(const LineDashPattern& pattern)
{
    CheckNotNull();
    if (!std::isfinite(pattern.dashPhase))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Every length is checked before the content is touched, so a refused pattern such as {3, 0}
    // leaves no partial change. An empty array passes and gives a solid line; the phase only has
    // to be finite and may be negative.
    for (double length : pattern.dashArray)
        if (!std::isfinite(length) || length <= 0.0)
            FOLVEX_THROW(ERR_WRONG_PARAM);
    typedef std::pair<std::vector<double>, double> Dash;
    // Array and phase are compared as one pair, so a change of the phase alone also writes a new
    // operator.
    SetLineStyleValue(
        GSParamDashPattern, OperatorType_d, Dash(pattern.dashArray, pattern.dashPhase),
        [this](OpIt& where) { return GetLineDashPattern(where); },
        [](const Dash& v) { return std::unique_ptr<Operator>(new Operator_d(v.first, v.second)); });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
