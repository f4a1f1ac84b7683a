// The graphics-state parameters a token tracks, one bit each: which operators
// and which ExtGState keys set each one, and which parameters each painting
// operator reads. Written once from the parameter list and kept as data.
#pragma once

#include <cstdint>

#include "Folvex/ADP/Content/Operator.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The bits, as members of every token.
struct GSParameters
{
    enum : std::uint64_t
    {
        GSParamCTM = 0x2, // current transformation matrix
        GSParamStrokeColorSpace = 0x8, // stroking colour space
        GSParamStrokeColor = 0x10, // stroking colour
        GSParamFillColorSpace = 0x20, // non-stroking colour space
        GSParamFillColor = 0x40, // non-stroking colour
        GSParamLineWidth = 0x80, // line width
        GSParamLineCap = 0x100, // line cap
        GSParamLineJoin = 0x200, // line join
        GSParamMiterLimit = 0x400, // miter limit
        GSParamDashPattern = 0x800, // dash pattern
        GSParamRenderingIntent = 0x1000, // rendering intent
        GSParamStrokeAdjustment = 0x2000, // stroke adjustment
        GSParamBlendMode = 0x4000, // blend mode
        GSParamSoftMask = 0x8000, // soft mask
        GSParamStrokeAlpha = 0x10000, // stroking alpha
        GSParamFillAlpha = 0x20000, // non-stroking alpha
        GSParamAlphaIsShape = 0x40000, // alpha source
        GSParamTextLineMatrix = 0x80000, // text line matrix
        GSParamTextMatrix = 0x100000, // text matrix
        GSParamCharSpacing = 0x200000, // character spacing
        GSParamWordSpacing = 0x400000, // word spacing
        GSParamHorizScaling = 0x800000, // horizontal scaling
        GSParamLeading = 0x1000000, // leading
        GSParamFont = 0x2000000, // text font and size
        GSParamTextRenderMode = 0x4000000, // text rendering mode
        GSParamTextRise = 0x8000000, // text rise
        GSParamTextKnockout = 0x10000000, // text knockout
        GSParamStrokeOverprint = 0x20000000, // stroking overprint
        GSParamFillOverprint = 0x40000000, // non-stroking overprint
        GSParamOverprintMode = 0x80000000, // overprint mode
        GSParamBlackGeneration = 0x100000000, // black generation
        GSParamUndercolorRemoval = 0x200000000, // undercolour removal
        GSParamTransfer = 0x400000000, // transfer function
        GSParamHalftone = 0x800000000, // halftone
        GSParamFlatness = 0x1000000000, // flatness
        GSParamSmoothness = 0x2000000000, // smoothness
    };
};

namespace GSParameterTable {

// One row per parameter: its bit, the operators that set it (OperatorType_Null
// ends the list) and the ExtGState keys that set it through gs (nullptr ends
// the list).
struct Row
{
    std::uint64_t bit;
    const char* name;
    ADP::Content::OperatorType setters[8];
    const char* keys[4];
};

inline const Row kRows[] = {
    {GSParameters::GSParamCTM, "GSParamCTM", {ADP::Content::OperatorType_cm, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamStrokeColorSpace, "GSParamStrokeColorSpace", {ADP::Content::OperatorType_CS, ADP::Content::OperatorType_G, ADP::Content::OperatorType_RG, ADP::Content::OperatorType_K, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamStrokeColor, "GSParamStrokeColor", {ADP::Content::OperatorType_CS, ADP::Content::OperatorType_G, ADP::Content::OperatorType_RG, ADP::Content::OperatorType_K, ADP::Content::OperatorType_SC, ADP::Content::OperatorType_SCN, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamFillColorSpace, "GSParamFillColorSpace", {ADP::Content::OperatorType_cs, ADP::Content::OperatorType_g, ADP::Content::OperatorType_rg, ADP::Content::OperatorType_k, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamFillColor, "GSParamFillColor", {ADP::Content::OperatorType_cs, ADP::Content::OperatorType_g, ADP::Content::OperatorType_rg, ADP::Content::OperatorType_k, ADP::Content::OperatorType_sc, ADP::Content::OperatorType_scn, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamLineWidth, "GSParamLineWidth", {ADP::Content::OperatorType_w, ADP::Content::OperatorType_Null}, {"LW", nullptr}},
    {GSParameters::GSParamLineCap, "GSParamLineCap", {ADP::Content::OperatorType_J, ADP::Content::OperatorType_Null}, {"LC", nullptr}},
    {GSParameters::GSParamLineJoin, "GSParamLineJoin", {ADP::Content::OperatorType_j, ADP::Content::OperatorType_Null}, {"LJ", nullptr}},
    {GSParameters::GSParamMiterLimit, "GSParamMiterLimit", {ADP::Content::OperatorType_M, ADP::Content::OperatorType_Null}, {"ML", nullptr}},
    {GSParameters::GSParamDashPattern, "GSParamDashPattern", {ADP::Content::OperatorType_d, ADP::Content::OperatorType_Null}, {"D", nullptr}},
    {GSParameters::GSParamRenderingIntent, "GSParamRenderingIntent", {ADP::Content::OperatorType_ri, ADP::Content::OperatorType_Null}, {"RI", nullptr}},
    {GSParameters::GSParamStrokeAdjustment, "GSParamStrokeAdjustment", {ADP::Content::OperatorType_Null}, {"SA", nullptr}},
    {GSParameters::GSParamBlendMode, "GSParamBlendMode", {ADP::Content::OperatorType_Null}, {"BM", nullptr}},
    {GSParameters::GSParamSoftMask, "GSParamSoftMask", {ADP::Content::OperatorType_Null}, {"SMask", nullptr}},
    {GSParameters::GSParamStrokeAlpha, "GSParamStrokeAlpha", {ADP::Content::OperatorType_Null}, {"CA", nullptr}},
    {GSParameters::GSParamFillAlpha, "GSParamFillAlpha", {ADP::Content::OperatorType_Null}, {"ca", nullptr}},
    {GSParameters::GSParamAlphaIsShape, "GSParamAlphaIsShape", {ADP::Content::OperatorType_Null}, {"AIS", nullptr}},
    {GSParameters::GSParamTextLineMatrix, "GSParamTextLineMatrix", {ADP::Content::OperatorType_BT, ADP::Content::OperatorType_Td, ADP::Content::OperatorType_Tm, ADP::Content::OperatorType_T_star, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamTextMatrix, "GSParamTextMatrix", {ADP::Content::OperatorType_BT, ADP::Content::OperatorType_Td, ADP::Content::OperatorType_Tm, ADP::Content::OperatorType_T_star, ADP::Content::OperatorType_TJ, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamCharSpacing, "GSParamCharSpacing", {ADP::Content::OperatorType_Tc, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamWordSpacing, "GSParamWordSpacing", {ADP::Content::OperatorType_Tw, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamHorizScaling, "GSParamHorizScaling", {ADP::Content::OperatorType_Tz, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamLeading, "GSParamLeading", {ADP::Content::OperatorType_TL, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamFont, "GSParamFont", {ADP::Content::OperatorType_Tf, ADP::Content::OperatorType_Null}, {"Font", nullptr}},
    {GSParameters::GSParamTextRenderMode, "GSParamTextRenderMode", {ADP::Content::OperatorType_Tr, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamTextRise, "GSParamTextRise", {ADP::Content::OperatorType_Ts, ADP::Content::OperatorType_Null}, {nullptr}},
    {GSParameters::GSParamTextKnockout, "GSParamTextKnockout", {ADP::Content::OperatorType_Null}, {"TK", nullptr}},
    {GSParameters::GSParamStrokeOverprint, "GSParamStrokeOverprint", {ADP::Content::OperatorType_Null}, {"OP", nullptr}},
    {GSParameters::GSParamFillOverprint, "GSParamFillOverprint", {ADP::Content::OperatorType_Null}, {"op", nullptr}},
    {GSParameters::GSParamOverprintMode, "GSParamOverprintMode", {ADP::Content::OperatorType_Null}, {"OPM", nullptr}},
    {GSParameters::GSParamBlackGeneration, "GSParamBlackGeneration", {ADP::Content::OperatorType_Null}, {"BG", "BG2", nullptr}},
    {GSParameters::GSParamUndercolorRemoval, "GSParamUndercolorRemoval", {ADP::Content::OperatorType_Null}, {"UCR", "UCR2", nullptr}},
    {GSParameters::GSParamTransfer, "GSParamTransfer", {ADP::Content::OperatorType_Null}, {"TR", "TR2", nullptr}},
    {GSParameters::GSParamHalftone, "GSParamHalftone", {ADP::Content::OperatorType_Null}, {"HT", nullptr}},
    {GSParameters::GSParamFlatness, "GSParamFlatness", {ADP::Content::OperatorType_i, ADP::Content::OperatorType_Null}, {"FL", nullptr}},
    {GSParameters::GSParamSmoothness, "GSParamSmoothness", {ADP::Content::OperatorType_Null}, {"SM", nullptr}},
};

// The row of the parameter's bit; null for a bit of no row.
inline const Row* RowOf(std::uint64_t bit)
{
    for (const Row& row : kRows)
        if (row.bit == bit)
            return &row;
    return nullptr;
}

// The parameters each reading operator reads.
struct Reader
{
    ADP::Content::OperatorType type;
    std::uint64_t mask;
};

inline const Reader kReaders[] = {
    {ADP::Content::OperatorType_S, 0xf9a}, // S
    {ADP::Content::OperatorType_s, 0xf9a}, // s
    {ADP::Content::OperatorType_f, 0xfe2}, // f
    {ADP::Content::OperatorType_f_star, 0xfe2}, // f*
    {ADP::Content::OperatorType_B, 0xffa}, // B
    {ADP::Content::OperatorType_B_star, 0xffa}, // B*
    {ADP::Content::OperatorType_b, 0xffa}, // b
    {ADP::Content::OperatorType_b_star, 0xffa}, // b*
    {ADP::Content::OperatorType_n, 0x2}, // n
    {ADP::Content::OperatorType_sh, 0x2}, // sh
    {ADP::Content::OperatorType_BI_ID_EI, 0x2}, // inline image
    {ADP::Content::OperatorType_Do, 0x2}, // Do
    {ADP::Content::OperatorType_TJ, 0xef80ffa}, // TJ
};

} // namespace GSParameterTable
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
