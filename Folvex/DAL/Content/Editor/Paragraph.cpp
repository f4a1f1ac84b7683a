// A paragraph's rows: whether a token fits, the paragraph's geometry, and
// the properties of all its tokens.
#include "Folvex/DAL/Content/Editor/Paragraph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Only a counts, so a size 10 token with a = 1.2 measures 12, while one turned by 90 degrees has a
// = 0 and measures 0, and a mirrored one measures below 0.
double EffectiveSize(const TextToken& t)
{
    return t.GetFontSize() * t.GetTransMtxF().GetA();
}

// The baseline raised by the font size.
double Top(const TextToken& t)
{
    const MatrixOC2US m = t.GetTransMtxF();
    return m.GetF() + t.GetFontSize() * m.GetD();
}

double Start(const TextToken& t)
{
    return t.GetTransMtxF().GetE();
}

// The width of a token's glyphs, scaled by a of its matrix.
double Width(const TextToken& t)
{
    // The box already includes the font size, unlike the value EffectiveSize starts from, so only
    // a is applied: two glyphs 500 wide at size 10 give a box 10 wide.
    const RectAltUTS box = t.GetBoundingRectOUTS();
    return t.GetTransMtxF().GetA() * (box.GetX1() - box.GetX0());
}

void CheckToken(const TextToken::ConstPtr& t)
{
    if (!t)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

} // namespace

// The guard on core is built before the body runs, so a null core throws before first is looked
// at. The row pushed here means m_Rows is never empty and no row is either, which the front() and
// back() calls in the other methods rely on.
Paragraph::Paragraph(Core::Ptr core, Content::Ptr content, TextToken::Ptr first)
    : m_Core(core), m_ContentRelease(core), m_Content(content)
{
    if (!first)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Rows.push_back(Row{first});
}

Paragraph::~Paragraph() = default;

// Every refusal comes before the first push_back, so a refused token leaves rows and flags as they
// were and can be offered to another paragraph. The null check must stay first, as IsFontChanged
// dereferences t without one.
bool Paragraph::AddTextTokenToEnd(TextToken::Ptr t, const RecognizingParams& p)
{
    CheckToken(t);
    if (p.fontChangeBreak != 0 && IsFontChanged(t))
        return false;
    // A token on the last row skips the size, spacing and alignment checks. Nothing here compares
    // its x with the last token's, so left to right order within a row depends on the caller's
    // order.
    if (SameRowAsLastToken(t, p)) {
        if (p.checkHorizontalSpacing && !IsHorizontalSpacingOk(t, p))
            return false;
        m_Rows.back().push_back(t);
    } else {
        if (p.checkFontSize && !IsFontSizeOk(t, p))
            return false;
        if (p.checkVerticalSpacing && !IsNewVerticalSpacingOk(t, p))
            return false;
        // Must run before the push below: IsLeftAligned takes m_Rows.back() as the row above t.
        if (p.checkLeftAlignment && !IsLeftAligned(t, p))
            return false;
        m_Rows.push_back(Row{t});
    }
    RefreshProperties(t);
    return true;
}

bool Paragraph::SameRow(TextToken::ConstPtr a, TextToken::ConstPtr b, const RecognizingParams& p)
{
    CheckToken(a);
    CheckToken(b);
    // Tops are compared, not baselines, so a size 20 capital at y = 90 and size 10 text at y = 100
    // share a row: both tops are 110.
    return std::max(EffectiveSize(*a), EffectiveSize(*b)) * p.sameRowTolerance > std::fabs(Top(*a) - Top(*b));
}

bool Paragraph::IsFontChanged(TextToken::ConstPtr t) const
{
    // Goes by name alone, so two font objects with one base name count as unchanged here, while
    // RefreshProperties compares the fonts themselves.
    return t->GetFont()->GetBaseFontName() != GetLastTextToken()->GetFont()->GetBaseFontName();
}

bool Paragraph::SameRowAsLastToken(TextToken::ConstPtr t, const RecognizingParams& p) const
{
    CheckToken(t);
    return SameRow(GetLastTextToken(), t, p);
}

bool Paragraph::IsHorizontalSpacingOk(TextToken::ConstPtr, const RecognizingParams&) const
{
    return true;
}

// The reference is the last token, not the first, so sizes may drift: with a tolerance of 1, rows
// of 10, 11 and 12 all pass.
bool Paragraph::IsFontSizeOk(TextToken::ConstPtr t, const RecognizingParams& p) const
{
    CheckToken(t);
    // Written so that a NaN difference passes.
    return !(std::fabs(EffectiveSize(*t) - EffectiveSize(*GetLastTextToken())) > p.fontSizeTolerance);
}

bool Paragraph::IsNewVerticalSpacingOk(TextToken::ConstPtr t, const RecognizingParams& p) const
{
    CheckToken(t);
    if (SameRowAsLastToken(t, p))
        return true;
    const double last = Top(*GetLastTextToken());
    const double gap = last - Top(*t);
    if (gap > p.maxVerticalSpacing * EffectiveSize(*t))
        return false;
    const TextToken::Ptr before = GetFirstTokenOfRowBeforeLastRow();
    if (!before)
        return true;
    // Only growth is limited. Tops of 110, 100 and 88 give previous = 10 and gap = 12: the excess
    // of 2 passes a tolerance of 0.2 (limit 2) and fails one of 0.1 (limit 1).
    const double previous = Top(*before) - last;
    return !(gap - previous > previous * p.verticalSpacingTolerance);
}

// Each new row is measured against the row above it, and the capital is the fallback. With a
// capital at x = 20, the last row at 40 and a tolerance of 1, a row at 20 is 20 off the last row
// but 0 off the capital, so it is accepted.
bool Paragraph::IsLeftAligned(TextToken::ConstPtr t, const RecognizingParams& p) const
{
    const double x = Start(*t);
    const double rowStart = Start(*m_Rows.back().front());
    // Under a first row 100 wide, an offset of 4 to either side passes with a fraction of 0.05
    // (limit 5) and fails with 0.03 (limit 3).
    if (m_Rows.size() == 1)
        return std::fabs(rowStart - x) <= p.firstRowIndentTolerance * GetRowWidthInDeviceSpace(0);
    if (std::fabs(rowStart - x) <= p.leftAlignmentTolerance)
        return true;
    // Rows beside a dropped capital are indented; a row back under it
    // aligns with the capital.
    if (p.droppedCapitals && HasDroppedCapital(p))
        return std::fabs(Start(*GetFirstTextToken()) - x) < p.leftAlignmentTolerance;
    return false;
}

bool Paragraph::HasDroppedCapital(const RecognizingParams& p) const
{
    const Row& first = m_Rows.front();
    // The size test must come first, as first[1] is read below.
    if (first.size() < 2 || first[0]->GetCharsNum() != 1)
        return false;
    return EffectiveSize(*first[0]) > p.droppedCapitalRatio * EffectiveSize(*first[1]);
}

// Comparing with the first token alone is enough, since a flag that is still true means all
// earlier tokens matched it. A cleared flag is not tested again here.
void Paragraph::RefreshProperties(TextToken::ConstPtr t)
{
    const TextToken& reference = *GetFirstTextToken();
    if (m_SameFontSize && !(t->GetFontSize() == reference.GetFontSize()))
        m_SameFontSize = false;
    if (m_SameFont && !(*t->GetFont() == *reference.GetFont()))
        m_SameFont = false;
    // One flag covers mode and colour together, so a difference in colour alone also makes
    // GetStrokeMode give its fallback.
    if (m_SameStroke &&
        !IsEqualModeAndColor(reference.GetStrokeMode(), reference.GetStrokeColor(ColorSpace::SRGB),
                             t->GetStrokeMode(), t->GetStrokeColor(ColorSpace::SRGB)))
        m_SameStroke = false;
    if (m_SameFill && !IsEqualModeAndColor(reference.GetFillMode(), reference.GetFillColor(ColorSpace::SRGB),
                                           t->GetFillMode(), t->GetFillColor(ColorSpace::SRGB)))
        m_SameFill = false;
}

std::uint32_t Paragraph::GetNumberOfRows() const
{
    CheckTextTokens();
    return static_cast<std::uint32_t>(m_Rows.size());
}

// The copy shares its tokens with the paragraph, so deleting or changing one through out affects
// the paragraph too.
void Paragraph::GetRow(std::uint32_t index, Row& out) const
{
    if (index >= m_Rows.size())
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    out = m_Rows[index];
}

double Paragraph::GetRowWidthInDeviceSpace(std::uint32_t index) const
{
    Row row;
    GetRow(index, row);
    if (row.size() == 1)
        return Width(*row.front());
    // Gaps between tokens count: tokens at 20 and 30, each 10 wide, give 10 + 30 - 20 = 20. This
    // holds only while the row's last token is its rightmost.
    return Width(*row.back()) + Start(*row.back()) - Start(*row.front());
}

RectAltUS Paragraph::GetBoundingRectF() const
{
    CheckTextTokens();
    // The right edge starts below every real one, so that rows ending left
    // of x = 0 give their own right edge.
    double left = DBL_MAX, right = -DBL_MAX;
    for (std::uint32_t i = 0; i < m_Rows.size(); ++i) {
        const double start = Start(*m_Rows[i].front());
        left = std::min(left, start);
        right = std::max(right, start + GetRowWidthInDeviceSpace(i));
    }
    const double top = Top(*GetFirstTextToken());
    // A baseline, so descenders of the last row lie below the box.
    const double bottom = m_Rows.back().front()->GetTransMtxF().GetF();
    return RectAltUS(left, bottom, right, top);
}

void Paragraph::CheckTextTokens() const
{
    for (const Row& row : m_Rows)
        for (const TextToken::Ptr& token : row)
            if (token->IsNull())
                FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

TextToken::Ptr Paragraph::GetFirstTextToken() const
{
    return m_Rows.front().front();
}

TextToken::Ptr Paragraph::GetLastTextToken() const
{
    return m_Rows.back().back();
}

TextToken::Ptr Paragraph::GetFirstTokenOfRowBeforeLastRow() const
{
    return m_Rows.size() < 2 ? TextToken::Ptr() : m_Rows[m_Rows.size() - 2].front();
}

// ---- Properties of all tokens ----

template <class Set>
void Paragraph::ForEachToken(Set set)
{
    // Checked in a pass of its own, so a deleted token throws before any other token is changed.
    CheckTextTokens();
    for (const Row& row : m_Rows)
        for (const TextToken::Ptr& token : row)
            set(*token);
}

bool Paragraph::GetFontSize(double& size) const
{
    CheckTextTokens();
    if (!m_SameFontSize)
        return false;
    size = GetFirstTextToken()->GetFontSize();
    return true;
}

void Paragraph::SetFontSize(double size)
{
    ForEachToken([&](TextToken& t) { t.SetFontSize(size); });
    m_SameFontSize = true;
}

Font::Ptr Paragraph::GetFont() const
{
    CheckTextTokens();
    return m_SameFont ? GetFirstTextToken()->GetFont() : Font::Ptr();
}

void Paragraph::SetFont(boost::shared_ptr<const Font> font)
{
    ForEachToken([&](TextToken& t) { t.SetFont(font); });
    m_SameFont = true;
}

bool Paragraph::GetStrokeMode() const
{
    CheckTextTokens();
    // True is also a real shared value, so the result alone does not tell a mixed paragraph from a
    // stroked one.
    return m_SameStroke ? GetFirstTextToken()->GetStrokeMode() : true;
}

void Paragraph::SetStrokeMode(bool stroke)
{
    ForEachToken([&](TextToken& t) { t.SetStrokeMode(stroke); });
}

std::vector<double> Paragraph::GetStrokeColor(ColorSpace space) const
{
    CheckTextTokens();
    // Sharing was decided on sRGB values, whatever space is asked for here.
    return m_SameStroke ? GetFirstTextToken()->GetStrokeColor(space) : std::vector<double>();
}

void Paragraph::SetStrokeColor(ColorSpace space, const std::vector<double>& components)
{
    ForEachToken([&](TextToken& t) { t.SetStrokeColor(space, components); });
}

FillMode Paragraph::GetFillMode() const
{
    CheckTextTokens();
    return m_SameFill ? GetFirstTextToken()->GetFillMode() : FillMode::NonZeroWinding;
}

void Paragraph::SetFillMode(FillMode mode)
{
    ForEachToken([&](TextToken& t) { t.SetFillMode(mode); });
}

std::vector<double> Paragraph::GetFillColor(ColorSpace space) const
{
    CheckTextTokens();
    return m_SameFill ? GetFirstTextToken()->GetFillColor(space) : std::vector<double>();
}

void Paragraph::SetFillColor(ColorSpace space, const std::vector<double>& components)
{
    ForEachToken([&](TextToken& t) { t.SetFillColor(space, components); });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
