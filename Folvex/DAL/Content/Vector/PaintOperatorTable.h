// The path-painting operators: what each one does (stroke, fill rule,
// implicit closing) and which operator replaces it when the stroke or the
// fill is switched. Written once from the operator list and kept as data.
#pragma once

#include <cstddef>

#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/DAL/Core/FillMode.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace VectorPaint {

struct Row
{
    ADP::Content::OperatorType m_Type;
    bool m_Stroke;
    FillMode m_Fill;
    bool m_Closes;
};

// One row per painting operator.
const Row kRows[] = {
    {ADP::Content::OperatorType_S, true, FillMode::None, false}, // S 40
    {ADP::Content::OperatorType_s, true, FillMode::None, true}, // s 41
    {ADP::Content::OperatorType_f, false, FillMode::NonZeroWinding, false}, // f 42
    {ADP::Content::OperatorType_f_star, false, FillMode::EvenOdd, false}, // f* 44
    {ADP::Content::OperatorType_B, true, FillMode::NonZeroWinding, false}, // B 45
    {ADP::Content::OperatorType_B_star, true, FillMode::EvenOdd, false}, // B* 46
    {ADP::Content::OperatorType_b, true, FillMode::NonZeroWinding, true}, // b 47
    {ADP::Content::OperatorType_b_star, true, FillMode::EvenOdd, true}, // b* 48
    {ADP::Content::OperatorType_n, false, FillMode::None, false}, // n 49
};

// The operator that SetStrokeMode(true) and SetStrokeMode(false) leave.
struct StrokeSwitch
{
    ADP::Content::OperatorType m_Type;
    ADP::Content::OperatorType m_On;
    ADP::Content::OperatorType m_Off;
};

const StrokeSwitch kStrokeSwitches[] = {
    {ADP::Content::OperatorType_S, ADP::Content::OperatorType_S, ADP::Content::OperatorType_n},
    {ADP::Content::OperatorType_s, ADP::Content::OperatorType_s, ADP::Content::OperatorType_n},
    {ADP::Content::OperatorType_f, ADP::Content::OperatorType_B, ADP::Content::OperatorType_f},
    {ADP::Content::OperatorType_f_star, ADP::Content::OperatorType_B_star, ADP::Content::OperatorType_f_star},
    {ADP::Content::OperatorType_B, ADP::Content::OperatorType_B, ADP::Content::OperatorType_f},
    {ADP::Content::OperatorType_B_star, ADP::Content::OperatorType_B_star, ADP::Content::OperatorType_f_star},
    {ADP::Content::OperatorType_b, ADP::Content::OperatorType_b, ADP::Content::OperatorType_f},
    {ADP::Content::OperatorType_b_star, ADP::Content::OperatorType_b_star, ADP::Content::OperatorType_f_star},
    {ADP::Content::OperatorType_n, ADP::Content::OperatorType_S, ADP::Content::OperatorType_n},
};

// The operator that SetFillMode(0), (1) and (2) leave.
struct FillSwitch
{
    ADP::Content::OperatorType m_Type;
    ADP::Content::OperatorType m_Modes[3];
};

const FillSwitch kFillSwitches[] = {
    {ADP::Content::OperatorType_S, {ADP::Content::OperatorType_S, ADP::Content::OperatorType_B, ADP::Content::OperatorType_B_star}},
    {ADP::Content::OperatorType_s, {ADP::Content::OperatorType_s, ADP::Content::OperatorType_b, ADP::Content::OperatorType_b_star}},
    {ADP::Content::OperatorType_f, {ADP::Content::OperatorType_n, ADP::Content::OperatorType_f, ADP::Content::OperatorType_f_star}},
    {ADP::Content::OperatorType_f_star, {ADP::Content::OperatorType_n, ADP::Content::OperatorType_f, ADP::Content::OperatorType_f_star}},
    {ADP::Content::OperatorType_B, {ADP::Content::OperatorType_S, ADP::Content::OperatorType_B, ADP::Content::OperatorType_B_star}},
    {ADP::Content::OperatorType_B_star, {ADP::Content::OperatorType_S, ADP::Content::OperatorType_B, ADP::Content::OperatorType_B_star}},
    {ADP::Content::OperatorType_b, {ADP::Content::OperatorType_s, ADP::Content::OperatorType_b, ADP::Content::OperatorType_b_star}},
    {ADP::Content::OperatorType_b_star, {ADP::Content::OperatorType_s, ADP::Content::OperatorType_b, ADP::Content::OperatorType_b_star}},
    {ADP::Content::OperatorType_n, {ADP::Content::OperatorType_n, ADP::Content::OperatorType_f, ADP::Content::OperatorType_f_star}},
};

} // namespace VectorPaint
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
