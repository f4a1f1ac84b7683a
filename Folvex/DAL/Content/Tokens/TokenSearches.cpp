// The graphics-state searches of every token: which operator sets a
// parameter in effect at a position, whether a change would be seen by any
// operator of a range, and the last operator of a kind at the same level.
// All of them follow the q ... Q nesting: walking back, a pair that closes
// before the position cannot affect it; walking forward, the Q that closes
// the level of the start ends the reach of a change.
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Tokens/ParamSetterIndex.h"
#include "Folvex/DAL/Content/Tokens/Token.h"
#include "Folvex/DAL/Core/ResourceNames.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using ADP::Content::OperatorType;
typedef Token::GSParameter GSParameter;

// Every parameter of the table.
GSParameter AllParameters()
{
    GSParameter all = 0;
    for (const GSParameterTable::Row& row : GSParameterTable::kRows)
        all |= row.bit;
    return all;
}

// The parameters the operator sets, by the table's setter lists.
GSParameter SetByRows(OperatorType type)
{
    GSParameter bits = 0;
    for (const GSParameterTable::Row& row : GSParameterTable::kRows)
        for (const OperatorType* setter = row.setters; *setter != ADP::Content::OperatorType_Null; ++setter)
            if (*setter == type)
                bits |= row.bit;
    return bits;
}

// The parameters a change of which the operator hides from what follows.
// cm concatenates, and Td, T* and TJ move the text matrices relative to
// where they were, so none of them overrides a change.
GSParameter OverriddenBy(OperatorType type)
{
    switch (type) {
    case ADP::Content::OperatorType_cm:
    case ADP::Content::OperatorType_Td:
    case ADP::Content::OperatorType_T_star:
    case ADP::Content::OperatorType_TJ:
        return 0;
    default:
        return ParametersSetBy(type);
    }
}

// The parameters the operator reads. A form XObject runs with the whole
// graphics and text state it is drawn in, and an image mask paints with the
// fill colour, so Do and inline images read every parameter.
GSParameter ReadBy(OperatorType type)
{
    if (type == ADP::Content::OperatorType_Do || type == ADP::Content::OperatorType_BI_ID_EI)
        return AllParameters();
    for (const GSParameterTable::Reader& reader : GSParameterTable::kReaders)
        if (reader.type == type)
            return reader.mask;
    return 0;
}

bool HasKey(const ADP::Dictionary_GraphicsStateParameter& gs, const char* key)
{
    const std::string k = key;
    if (k == "LW")
        return !gs.LW.IsEmpty();
    if (k == "LC")
        return !gs.LC.IsEmpty();
    if (k == "LJ")
        return !gs.LJ.IsEmpty();
    if (k == "ML")
        return !gs.ML.IsEmpty();
    if (k == "D")
        return !gs.D.IsEmpty();
    if (k == "RI")
        return !gs.RI.IsEmpty();
    if (k == "SA")
        return !gs.SA.IsEmpty();
    if (k == "BM")
        return !gs.BM.empty();
    if (k == "SMask")
        return !gs.SMask_SoftMask.IsEmpty() || !gs.SMask_Name.IsEmpty();
    if (k == "CA")
        return !gs.CA.IsEmpty();
    if (k == "ca")
        return !gs.ca.IsEmpty();
    if (k == "AIS")
        return !gs.AIS.IsEmpty();
    if (k == "Font")
        return !gs.Font.IsEmpty();
    if (k == "TK")
        return !gs.TK.IsEmpty();
    if (k == "OP")
        return !gs.OP.IsEmpty();
    if (k == "op")
        return !gs.op.IsEmpty();
    if (k == "OPM")
        return !gs.OPM.IsEmpty();
    if (k == "BG")
        return !gs.BG.IsEmpty();
    if (k == "BG2")
        return !gs.BG2_Function.IsEmpty() || !gs.BG2_Name.IsEmpty();
    if (k == "UCR")
        return !gs.UCR.IsEmpty();
    if (k == "UCR2")
        return !gs.UCR2_Function.IsEmpty() || !gs.UCR2_Name.IsEmpty();
    if (k == "TR")
        return !gs.TR_Function.IsEmpty() || !gs.TR_Array.IsEmpty() || !gs.TR_Name.IsEmpty();
    if (k == "TR2")
        return !gs.TR2_Function.IsEmpty() || !gs.TR2_Array.IsEmpty() || !gs.TR2_Name.IsEmpty();
    if (k == "HT")
        return !gs.HT_Halftone.IsEmpty() || !gs.HT_Name.IsEmpty();
    if (k == "FL")
        return !gs.FL.IsEmpty();
    if (k == "SM")
        return !gs.SM.IsEmpty();
    return false;
}

bool RowSetByGS(const GSParameterTable::Row& row, const ADP::Dictionary_GraphicsStateParameter& gs)
{
    for (const char* const* key = row.keys; *key != nullptr; ++key)
        if (HasKey(gs, *key))
            return true;
    return false;
}

// One step of the backward level walk: false when the operator lies inside
// a pair that closed before the start (level below 0).
bool AtStartLevel(OperatorType type, int& level)
{
    if (type == ADP::Content::OperatorType_Q) {
        --level;
        return false;
    }
    if (type == ADP::Content::OperatorType_q) {
        if (level < 0)
            ++level;
        return false;
    }
    return level == 0;
}

} // namespace

// The same, looked up: the backward searches ask it of every operator they
// pass, and reading the whole table each time made them the bulk of loading
// a page's tokens. Types beyond the known range read the table.
GSParameter ParametersSetBy(OperatorType type)
{
    static const std::size_t c_Types = 256;
    static const std::array<GSParameter, c_Types> byType = [] {
        std::array<GSParameter, c_Types> bits{};
        for (std::size_t t = 0; t < c_Types; ++t)
            bits[t] = SetByRows(static_cast<OperatorType>(t));
        return bits;
    }();
    return type < c_Types ? byType[type] : SetByRows(type);
}

GSParameter ExtGStateParameters(const ADP::Dictionary_GraphicsStateParameter& gs)
{
    GSParameter bits = 0;
    for (const GSParameterTable::Row& row : GSParameterTable::kRows)
        if (RowSetByGS(row, gs))
            bits |= row.bit;
    return bits;
}

bool ExtGStateSets(const ADP::Dictionary_GraphicsStateParameter& gs, GSParameter mask)
{
    return (ExtGStateParameters(gs) & mask) != 0;
}

Token::OpIt Token::GetParamChangingOp(const OpIt& at, const GSParameter p) const
{
    const GSParameterTable::Row* row = GSParameterTable::RowOf(p);
    if (row == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long long>(p));
    // The walk back over the list, answered from the content's index of
    // the setters: the same operator, found in constant time.
    return m_Content->GetParamSetterIndex().Find(at, *row);
}

bool Token::IsGSParmSafeToChange(GSParameter mask, const OpConstIt& from, const OpConstIt& to) const
{
    CheckNotNull();
    if (mask == 0 || from == to)
        return true;
    const Content::Operators& ops = m_Content->GetOperators();
    GSParameter pending = mask;
    int level = 0;
    std::vector<GSParameter> saved;
    bool skipping = false;
    for (OpConstIt it = from; it != to && it != ops.end(); ++it) {
        const OperatorType type = (*it)->m_Type;
        bool changed = false;
        if (skipping) {
            if (type == ADP::Content::OperatorType_q) {
                ++level;
                saved.push_back(pending);
            } else if (type == ADP::Content::OperatorType_Q) {
                if (level == 0)
                    return true;
                pending = saved.back();
                saved.pop_back();
                --level;
                skipping = false;
                changed = true;
            }
        } else if (type == ADP::Content::OperatorType_q) {
            ++level;
            saved.push_back(pending);
        } else if (type == ADP::Content::OperatorType_Q) {
            if (level == 0)
                return true;
            pending = saved.back();
            saved.pop_back();
            --level;
        } else if (type == ADP::Content::OperatorType_gs) {
            const ADP::Dictionary_ResourcePtr resources = GetResourcesOrFail();
            const auto& states = resources->extGState.values;
            const auto found = states.find(static_cast<const ADP::Content::Operator_gs*>(*it)->m_Name);
            if (found != states.end() && !found->second.IsEmpty()) {
                const GSParameter before = pending;
                pending &= ~ExtGStateParameters(*found->second);
                changed = pending != before;
            }
        } else if (type == ADP::Content::OperatorType_T_star || type == ADP::Content::OperatorType_Td) {
            if ((pending & GSParamLeading) != 0)
                pending |= GSParamTextLineMatrix;
        } else {
            if ((pending & ReadBy(type)) != 0)
                return false;
            const GSParameter overridden = OverriddenBy(type);
            if ((pending & overridden) != 0) {
                pending &= ~overridden;
                changed = true;
            }
        }
        if (changed && pending == 0) {
            if (level == 0)
                return true;
            skipping = true;
        }
    }
    return true;
}

bool Token::FindLastOpSameContext(ADP::Content::OperatorType type, OpIt& it) const
{
    CheckNotNull();
    Content::Operators& ops = m_Content->GetOperators();
    if (it == ops.begin())
        return false;
    // The ExtGState entries that count as the line-style operators.
    GSParameter lineStyle = 0;
    switch (type) {
    case ADP::Content::OperatorType_w:
        lineStyle = GSParamLineWidth;
        break;
    case ADP::Content::OperatorType_J:
        lineStyle = GSParamLineCap;
        break;
    case ADP::Content::OperatorType_j:
        lineStyle = GSParamLineJoin;
        break;
    case ADP::Content::OperatorType_M:
        lineStyle = GSParamMiterLimit;
        break;
    case ADP::Content::OperatorType_d:
        lineStyle = GSParamDashPattern;
        break;
    default:
        break;
    }
    // Searches for the type alone are answered from the content's index:
    // the same operator as the walk below finds.
    if (lineStyle == 0 && type != ADP::Content::OperatorType_Tf && type != ADP::Content::OperatorType_Tm) {
        const OpIt found = m_Content->GetParamSetterIndex().FindType(std::prev(it), type);
        if (found == ops.end())
            return false;
        it = found;
        return true;
    }
    OpIt current = it;
    int level = 0;
    do {
        --current;
        const ADP::Content::Operator* op = *current;
        if (!AtStartLevel(op->m_Type, level))
            continue;
        if (op->m_Type == type) {
            it = current;
            return true;
        }
        if (type == ADP::Content::OperatorType_Tm && op->m_Type == ADP::Content::OperatorType_BT)
            return false;
        if (op->m_Type == ADP::Content::OperatorType_gs &&
            (lineStyle != 0 || type == ADP::Content::OperatorType_Tf)) {
            const ADP::Dictionary_GraphicsStateParameterPtr gs =
                MapGSNameToGS(GetResourcesOrFail(), static_cast<const ADP::Content::Operator_gs*>(op)->m_Name);
            const bool counts = lineStyle != 0 ? ExtGStateSets(*gs, lineStyle) : !gs->Font.IsEmpty() && !gs->Font->empty();
            if (counts) {
                it = current;
                return true;
            }
        }
    } while (current != ops.begin());
    return false;
}

bool Token::PassesEnclosingQ(const OpConstIt& from, const OpConstIt& found) const
{
    // The walk back from from to found, answered from the content's index
    // of the open q: the same answer without the walk.
    return m_Content->GetParamSetterIndex().PassesEnclosingQ(from, found);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
