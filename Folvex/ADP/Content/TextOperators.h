// The text-object (BT ET), text-state (Tc Tw Tz TL Tf Tr Ts), text-positioning
// (Td Tm T*) and Type 3 glyph (d0 d1) operators. Each has a default
// constructor, a value constructor where it has members, a parse constructor
// from one untyped operator (the check order of Operands.h) and
// SaveSerialize. None of them has a minimum PDF version. The keywords TD, Tj,
// ' and " have no class: they are read as combinations of these and TJ.
#pragma once

#include <string>

#include "Folvex/ADP/Content/OperandFreeOperator.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// "BT" begins a text object, "ET" ends it.
typedef OperandFreeOperator<OperatorType_BT> Operator_BT;
typedef OperandFreeOperator<OperatorType_ET> Operator_ET;

// "Tc": the character spacing, in unscaled text space units.
class Operator_Tc : public Operator
{
public:
    double m_CharSpacing = 0.0;

    Operator_Tc() : Operator(OperatorType_Tc) {}
    explicit Operator_Tc(double charSpacing);
    Operator_Tc(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "Tw": the word spacing, in unscaled text space units.
class Operator_Tw : public Operator
{
public:
    double m_WordSpacing = 0.0;

    Operator_Tw() : Operator(OperatorType_Tw) {}
    explicit Operator_Tw(double wordSpacing);
    Operator_Tw(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "Tz": the horizontal scaling, kept as a fraction (the operand divided by
// 100, so 1 is normal width) and written as a percentage again.
class Operator_Tz : public Operator
{
public:
    double m_HorizontalScaling = 0.0;

    Operator_Tz() : Operator(OperatorType_Tz) {}
    explicit Operator_Tz(double horizontalScaling);
    Operator_Tz(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "TL": the leading, in unscaled text space units.
class Operator_TL : public Operator
{
public:
    double m_Leading = 0.0;

    Operator_TL() : Operator(OperatorType_TL) {}
    explicit Operator_TL(double leading);
    Operator_TL(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "Tf": the font, named in the Font resources without the solidus, and the
// font size (any value, zero and negative too).
class Operator_Tf : public Operator
{
public:
    std::string m_FontName;
    double m_FontSize = 0.0;

    Operator_Tf() : Operator(OperatorType_Tf) {}
    Operator_Tf(const std::string& fontName, double fontSize);
    Operator_Tf(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // A NUL byte in the name cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "Tr": the text rendering mode.
class Operator_Tr : public Operator
{
public:
    enum TextRenderingMode : std::int32_t
    {
        Fill = 0,
        Stroke = 1,
        FillStroke = 2,
        Invisible = 3,
        FillClip = 4,
        StrokeClip = 5,
        FillStrokeClip = 6,
        Clip = 7
    };

    TextRenderingMode m_TextRenderingMode = Fill;

    Operator_Tr() : Operator(OperatorType_Tr) {}
    explicit Operator_Tr(TextRenderingMode mode);
    // A whole number 0 to 7.
    Operator_Tr(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "Ts": the text rise, in unscaled text space units.
class Operator_Ts : public Operator
{
public:
    double m_Rise = 0.0;

    Operator_Ts() : Operator(OperatorType_Ts) {}
    explicit Operator_Ts(double rise);
    Operator_Ts(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "Td": moves to the start of the next line, offset by (tx, ty) from the start
// of the current line.
class Operator_Td : public Operator
{
public:
    double m_TX = 0.0;
    double m_TY = 0.0;

    Operator_Td() : Operator(OperatorType_Td) {}
    Operator_Td(double tX, double tY);
    Operator_Td(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "Tm": sets the text matrix and the text line matrix [a b c d e f].
class Operator_Tm : public Operator
{
public:
    double m_A = 1.0;
    double m_B = 0.0;
    double m_C = 0.0;
    double m_D = 1.0;
    double m_E = 0.0;
    double m_F = 0.0;

    Operator_Tm() : Operator(OperatorType_Tm) {}
    Operator_Tm(double a, double b, double c, double d, double e, double f);
    Operator_Tm(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "T*": moves to the start of the next line.
typedef OperandFreeOperator<OperatorType_T_star> Operator_T_star;

// "d0": the glyph's displacement (wx, wy) in glyph space; a coloured glyph.
class Operator_d0 : public Operator
{
public:
    double m_WX = 0.0;
    double m_WY = 0.0;

    Operator_d0() : Operator(OperatorType_d0) {}
    Operator_d0(double wX, double wY);
    Operator_d0(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "d1": the glyph's displacement and bounding box in glyph space; an uncoloured
// glyph.
class Operator_d1 : public Operator
{
public:
    double m_WX = 0.0;
    double m_WY = 0.0;
    double m_LLX = 0.0;
    double m_LLY = 0.0;
    double m_URX = 0.0;
    double m_URY = 0.0;

    Operator_d1() : Operator(OperatorType_d1) {}
    Operator_d1(double wX, double wY, double lLX, double lLY, double uRX, double uRY);
    Operator_d1(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
