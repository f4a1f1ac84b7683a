// The text state of a text token: spacing, scaling, leading, rendering mode,
// rise, font and size, each read from the operator that sets it (or the
// initial value) and set by replacing or inserting its own operator.
#include <cmath>
#include <iterator>
#include <memory>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextObject.h"
#include "Folvex/DAL/Core/ResourceNames.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

// One row per text rendering mode, indexed by the mode number 0 to 7. The two int fields hold
// FillMode values, which the getters cast back.
struct TextModeAspects
{
    bool stroke;
    int fill;
    int clip;
};

#include "Folvex/DAL/Content/Text/TextRenderModes.inc"
#include "Folvex/DAL/Fonts/Fonts.h"

// The operator at it, which must be there.
const Operator& At(const Token::OpIt& it)
{
    // The iterator is dereferenced before the test, so it must not be end(); the readers handle
    // end() before they call this.
    if (*it == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return **it;
}

// Guards the index into the mode tables. The mode comes from the content and not from a caller's
// argument, hence ERR_INCONSISTENCY where the setters throw ERR_WRONG_PARAM for the same range.
int CheckedMode(TextObject::TextRenderingMode mode)
{
    const int value = static_cast<int>(mode);
    if (value < 0 || value > 7)
        FOLVEX_THROW(ERR_INCONSISTENCY, value);
    return value;
}

} // namespace

TextObject::TextObject(Type type, Core::Ptr core, Content::Ptr content, const OpIt& principal)
    : PathToken(type, core, content, principal)
{
    // Runs after the base constructor because it reads m_Op. The principal must be a text-showing
    // operator, so it can't be end().
    if (!(*m_Op)->IsTextShowingOperator())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned int>((*m_Op)->m_Type));
}

Helpers::BasicFont::Ptr TextObject::FontHelper(const ADP::Dictionary_FontPtr& font) const
{
    return m_Core->m_Fonts.CacheFont(font);
}

// ---- Lookups ----

// Like every operation of a text token, the lookups refuse a deleted one.
#define TEXT_STATE_LOOKUP(Finder, Reader, Getter, Result, Bit, Class, Member, Default)                          \
    Token::OpIt TextObject::Finder(const OpIt& it) const                                                          \
    {                                                                                                             \
        CheckNotNull();                                                                                           \
        return GetParamChangingOp(it, Bit);                                                                       \
    }                                                                                                             \
    Result TextObject::Reader(const OpIt& it) const                                                               \
    {                                                                                                             \
        CheckNotNull();                                                                                           \
        if (it == m_Content->GetOperators().end())                                                                \
            return Default;                                                                                       \
        return static_cast<const Class&>(At(it)).Member;                                                          \
    }                                                                                                             \
    Result TextObject::Getter(const OpIt& it) const { return Reader(Finder(it)); }

// Each line below defines three methods: a finder giving the operator that sets the value or
// end(), a reader turning that position into the value, and a getter chaining the two. The reader
// casts by the parameter alone, so pass it only a position from its own finder. At end() it
// returns the last argument, such as 1.0 for horizontal scaling.
TEXT_STATE_LOOKUP(GetTcOpIt, OpItToTc, GetTc, TextEffectsSpace::Unit, GSParamCharSpacing, Operator_Tc,
                  m_CharSpacing, 0.0)
TEXT_STATE_LOOKUP(GetTwOpIt, OpItToTw, GetTw, TextEffectsSpace::Unit, GSParamWordSpacing, Operator_Tw,
                  m_WordSpacing, 0.0)
TEXT_STATE_LOOKUP(GetThOpIt, OpItToTh, GetTh, double, GSParamHorizScaling, Operator_Tz, m_HorizontalScaling, 1.0)
TEXT_STATE_LOOKUP(GetTlOpIt, OpItToTl, GetTl, UnscaledTextSpace::Unit, GSParamLeading, Operator_TL, m_Leading, 0.0)
TEXT_STATE_LOOKUP(GetTmodeOpIt, OpItToTmode, GetTmode, TextObject::TextRenderingMode, GSParamTextRenderMode,
                  Operator_Tr, m_TextRenderingMode, Operator_Tr::Fill)
TEXT_STATE_LOOKUP(GetTriseOpIt, OpItToTrise, GetTrise, UnscaledTextSpace::Unit, GSParamTextRise, Operator_Ts, m_Rise,
                  0.0)

#undef TEXT_STATE_LOOKUP

Token::OpIt TextObject::GetTffsOpIt(const OpIt& it) const
{
    // A font has no initial value in PDF, so a token without one is a syntax error. Only a lookup
    // at the token itself throws; from another position, such as the start of the line when
    // rendering, end() is returned and the caller must expect it.
    CheckNotNull();
    const OpIt found = GetParamChangingOp(it, GSParamFont);
    if (found == m_Content->GetOperators().end() && it == m_Op)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return found;
}

// Resolves font and size together, since one operator sets both: either a Tf, or a gs whose
// parameter dictionary has a Font entry. For "/F1 10 Tf" the result is the font that the resources
// list as F1, with size 10. At end() the pair is empty.
TextObject::Tffs TextObject::OpItToTffs(const OpIt& it) const
{
    CheckNotNull();
    if (it == m_Content->GetOperators().end())
        return Tffs();
    const Operator& op = At(it);
    const ADP::Dictionary_ResourcePtr resources = GetResourcesOrFail();
    if (op.m_Type == OperatorType_Tf) {
        const auto& tf = static_cast<const Operator_Tf&>(op);
        return Tffs(MapFontNameToFont(resources, tf.m_FontName), tf.m_FontSize);
    }
    // Anything that is not a Tf is taken for a gs, so the position has to come from GetTffsOpIt.
    const ADP::Dictionary_GraphicsStateParameterPtr gs =
        MapGSNameToGS(resources, static_cast<const Operator_gs&>(op).m_Name);
    // The lookup stops at a gs because it sets the font, so a missing or empty Font entry
    // contradicts the lookup.
    if (gs->Font.IsEmpty() || gs->Font->empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const auto& pair = gs->Font->front();
    return Tffs(pair.first, pair.second.IsEmpty() ? 0.0 : pair.second->GetAsDouble());
}

// The size is resolved as well and dropped. A caller that needs both should use GetTffs, which
// does the work once.
ADP::Dictionary_FontPtr TextObject::OpItToTf(const OpIt& it) const
{
    return OpItToTffs(it).first;
}

double TextObject::OpItToTfs(const OpIt& it) const
{
    return OpItToTffs(it).second;
}

ADP::Dictionary_FontPtr TextObject::GetTf(const OpIt& it) const
{
    return OpItToTf(GetTffsOpIt(it));
}

double TextObject::GetTfs(const OpIt& it) const
{
    return OpItToTfs(GetTffsOpIt(it));
}

TextObject::Tffs TextObject::GetTffs(const OpIt& it) const
{
    return OpItToTffs(GetTffsOpIt(it));
}

// ---- Setting ----

template <class Value, class Make>
void TextObject::SetTextStateValue(GSParameter bit, OperatorType type, const OpIt& found, const Value& old,
                                   const Value& value, const OpIt& last, Make make)
{
    // An equal value returns before any edit, so the content isn't marked as modified.
    if (old == value)
        return;
    Content::Operators& ops = m_Content->GetOperators();
    // In place only when the operator is the value's own, no q that encloses
    // the token lies between (its Q would carry the new value on to what
    // follows), and nothing between it and the token reads the value.
    if (found != ops.end() && (*found)->m_Type == type && !PassesEnclosingQ(m_Op, found) &&
        IsGSParmSafeToChange(bit, std::next(found), m_Op))
        m_Content->ReplaceOperator(found, make(value));
    else
        m_Content->InsertOperator(m_Op, make(value));
    // The new value must end with the token. If anything after it reads the parameter, the old
    // value is written back right behind the token's last operator: giving the first string of
    // "(a) Tj (b) Tj" a rise of 3 yields "3 Ts (a) Tj 0 Ts (b) Tj". Without a later reader nothing
    // is added.
    const OpIt after = std::next(last);
    if (!IsGSParmSafeToChange(bit, after, ops.end()))
        m_Content->InsertOperator(after, make(old));
}

double TextObject::GetHorScaling() const
{
    CheckNotNull();
    return GetTh(m_Op);
}

void TextObject::SetHorScaling(double scaling)
{
    CheckNotNull();
    // The finite test is needed beside the comparison, because NaN <= 0.0 is false and would pass.
    // Zero and negative factors are refused too; 1.0 is normal width.
    if (!std::isfinite(scaling) || scaling <= 0.0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The old value is read here, before the edit, because replacing the operator at this position
    // would lose it and it may have to be restored after the token.
    const OpIt found = GetThOpIt(m_Op);
    SetTextStateValue(GSParamHorizScaling, OperatorType_Tz, found, OpItToTh(found), scaling, GetTokenLastOpIt(),
                      [](double v) { return std::unique_ptr<Operator>(new Operator_Tz(v)); });
}

ObjectContextSpace::Unit TextObject::GetTextRise() const
{
    CheckNotNull();
    return GetTrise(m_Op);
}

void TextObject::SetTextRise(const ObjectContextSpace::Unit rise)
{
    CheckNotNull();
    // Zero and negative rises are accepted, as text may be lowered below the baseline.
    if (!std::isfinite(rise))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const OpIt found = GetTriseOpIt(m_Op);
    SetTextStateValue(GSParamTextRise, OperatorType_Ts, found, OpItToTrise(found), rise, GetTokenLastOpIt(),
                      [](double v) { return std::unique_ptr<Operator>(new Operator_Ts(v)); });
}

void TextObject::SetTmode(const TextRenderingMode mode)
{
    CheckNotNull();
    if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 7)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(mode));
    // The current mode is not passed through CheckedMode, so only the requested mode is held to
    // the range 0 to 7 here.
    const OpIt found = GetTmodeOpIt(m_Op);
    SetTextStateValue(GSParamTextRenderMode, OperatorType_Tr, found, OpItToTmode(found), mode, GetTokenLastOpIt(),
                      [](TextRenderingMode v) { return std::unique_ptr<Operator>(new Operator_Tr(v)); });
}

// ---- Paint modes ----

bool TextObject::GetStrokeMode() const
{
    CheckNotNull();
    return kTextModeAspects[CheckedMode(GetTmode(m_Op))].stroke;
}

FillMode TextObject::GetFillMode() const
{
    CheckNotNull();
    return static_cast<FillMode>(kTextModeAspects[CheckedMode(GetTmode(m_Op))].fill);
}

FillMode TextObject::GetClipMode() const
{
    CheckNotNull();
    return static_cast<FillMode>(kTextModeAspects[CheckedMode(GetTmode(m_Op))].clip);
}

// Columns come in on/off pairs: 0 and 1 for stroke, 2 and 3 for fill, 4 and 5 for clip. The table
// maps the current mode and a column to the mode that results, so switching stroke on in mode 0
// reads kTextModeAfter[0][0].
void TextObject::SetModeAspect(int column)
{
    const int current = CheckedMode(GetTmode(m_Op));
    const int next = kTextModeAfter[current][column];
    // An aspect that already has the wanted state maps to the same mode, and nothing is written.
    if (next != current)
        SetTmode(static_cast<TextRenderingMode>(next));
}

void TextObject::SetStrokeMode(bool stroke)
{
    CheckNotNull();
    SetModeAspect(stroke ? 0 : 1);
}

void TextObject::SetFillMode(FillMode mode)
{
    CheckNotNull();
    const int value = static_cast<int>(mode);
    if (value < 0 || value > 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
    // Called only for its throw: a mode out of range in the content is reported ahead of the
    // refusal of EvenOdd below.
    CheckedMode(GetTmode(m_Op));
    // EvenOdd is a valid FillMode, so it passes the range check, but no text rendering mode can
    // express it: PDF fills glyphs by the nonzero winding rule.
    if (mode == FillMode::EvenOdd)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    SetModeAspect(mode == FillMode::NonZeroWinding ? 2 : 3);
}

void TextObject::SetClipMode(FillMode mode)
{
    CheckNotNull();
    const int value = static_cast<int>(mode);
    if (value < 0 || value > 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
    // Refused before the current mode is looked at, unlike in SetFillMode, so with EvenOdd this
    // error comes first even if the content's mode is out of range.
    if (mode == FillMode::EvenOdd)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    SetModeAspect(mode == FillMode::NonZeroWinding ? 4 : 5);
}

void TextObject::ResetPropertiesToDefaults()
{
    PathToken::ResetPropertiesToDefaults();
    const OpIt last = GetTokenLastOpIt();
    // Character and word spacing go straight to SetTextStateValue. Each position is looked up just
    // before its use, since the preceding edit may have replaced or inserted operators.
    OpIt found = GetTcOpIt(m_Op);
    SetTextStateValue(GSParamCharSpacing, OperatorType_Tc, found, OpItToTc(found), 0.0, last,
                      [](double v) { return std::unique_ptr<Operator>(new Operator_Tc(v)); });
    found = GetTwOpIt(m_Op);
    SetTextStateValue(GSParamWordSpacing, OperatorType_Tw, found, OpItToTw(found), 0.0, last,
                      [](double v) { return std::unique_ptr<Operator>(new Operator_Tw(v)); });
    // These three go through their public setters, which look up the operator and the token's end
    // afresh. Leading, font and size are not reset by the steps here.
    SetHorScaling(1.0);
    SetTmode(Operator_Tr::Fill);
    SetTextRise(0.0);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
