/*
 * Maps each type code to its keyword, and defines the destructors of the operator base classes and
 * the writer of the empty operator. The shared read and write helpers take their keyword from
 * GetKeyword, so a change in this table affects what is accepted as well as what is written.
 */
#include "Folvex/ADP/Content/Operator.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

const char* GetKeyword(OperatorType type)
{
    // There is no default case, so compilers that check enum switches can warn when a new type
    // code lacks a keyword here. Several codes differ only by letter case, such as q and Q, so the
    // case of each keyword matters.
    switch (type) {
    case OperatorType_Null:
    case OperatorType_Undocumented:
        return "";
    case OperatorType_q: return "q";
    case OperatorType_Q: return "Q";
    case OperatorType_cm: return "cm";
    case OperatorType_w: return "w";
    case OperatorType_J: return "J";
    case OperatorType_j: return "j";
    case OperatorType_M: return "M";
    case OperatorType_d: return "d";
    case OperatorType_ri: return "ri";
    case OperatorType_i: return "i";
    case OperatorType_gs: return "gs";
    case OperatorType_m: return "m";
    case OperatorType_l: return "l";
    case OperatorType_c: return "c";
    case OperatorType_v: return "v";
    case OperatorType_y: return "y";
    case OperatorType_h: return "h";
    case OperatorType_re: return "re";
    case OperatorType_S: return "S";
    case OperatorType_s: return "s";
    case OperatorType_f: return "f";
    // The asterisk cannot be part of an identifier, so the code is spelled with _star and the
    // keyword with the real character.
    case OperatorType_f_star: return "f*";
    case OperatorType_B: return "B";
    case OperatorType_B_star: return "B*";
    case OperatorType_b: return "b";
    case OperatorType_b_star: return "b*";
    case OperatorType_n: return "n";
    case OperatorType_W: return "W";
    case OperatorType_W_star: return "W*";
    case OperatorType_BT: return "BT";
    case OperatorType_ET: return "ET";
    case OperatorType_Tc: return "Tc";
    case OperatorType_Tw: return "Tw";
    case OperatorType_Tz: return "Tz";
    case OperatorType_TL: return "TL";
    case OperatorType_Tf: return "Tf";
    case OperatorType_Tr: return "Tr";
    case OperatorType_Ts: return "Ts";
    case OperatorType_Td: return "Td";
    case OperatorType_Tm: return "Tm";
    case OperatorType_T_star: return "T*";
    case OperatorType_TJ: return "TJ";
    case OperatorType_d0: return "d0";
    case OperatorType_d1: return "d1";
    case OperatorType_CS: return "CS";
    case OperatorType_cs: return "cs";
    case OperatorType_SC: return "SC";
    case OperatorType_SCN: return "SCN";
    case OperatorType_sc: return "sc";
    case OperatorType_scn: return "scn";
    case OperatorType_G: return "G";
    case OperatorType_g: return "g";
    case OperatorType_RG: return "RG";
    case OperatorType_rg: return "rg";
    case OperatorType_K: return "K";
    case OperatorType_k: return "k";
    case OperatorType_sh: return "sh";
    case OperatorType_BI_ID_EI: return COS::Content::kInlineImageKeyword;
    case OperatorType_Do: return "Do";
    case OperatorType_MP: return "MP";
    case OperatorType_DP: return "DP";
    case OperatorType_BMC: return "BMC";
    case OperatorType_BDC: return "BDC";
    case OperatorType_EMC: return "EMC";
    case OperatorType_BX: return "BX";
    case OperatorType_EX: return "EX";
    }
    // Reached by values without an enumerator, such as 43 cast to OperatorType.
    return "";
}

// Because it is virtual, deleting through an Operator pointer runs the concrete destructor and
// passes the size of the concrete class to operator delete, which hands it to
// OperatorStorage::Release.
Operator::~Operator() = default;

// This class does not derive from Operator, so it needs its own virtual destructor to be deleted
// through a DrawingOperator pointer.
DrawingOperator::~DrawingOperator() = default;

TextDrawingOperator::~TextDrawingOperator() = default;

void Operator_Null::SaveSerialize(COS::Content::Operator& out) const
{
    // The target may still hold an earlier operator; without clearing it, that one would be
    // written in place of the erased entry.
    out.Clear();
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
