#include "Folvex/ADP/Content/OperatorFactory.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Folvex/ADP/Content/Operands.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

namespace {

// Every class that a keyword of its own builds: X(suffix of the class and type
// code, keyword read). Null and Undocumented are not read by keyword, and
// "BI ID EI" is longer than the keys below hold.
#define FOLVEX_KEYWORD_OPERATORS(X)                                                                \
    X(q, "q") X(Q, "Q") X(cm, "cm") X(w, "w") X(J, "J") X(j, "j") X(M, "M") X(d, "d") X(ri, "ri")   \
    X(i, "i") X(gs, "gs")                                                                          \
    X(m, "m") X(l, "l") X(c, "c") X(v, "v") X(y, "y") X(h, "h") X(re, "re")                        \
    X(S, "S") X(s, "s") X(f, "f") X(f_star, "f*") X(B, "B") X(B_star, "B*") X(b, "b")              \
    X(b_star, "b*") X(n, "n")                                                                      \
    X(W, "W") X(W_star, "W*")                                                                      \
    X(BT, "BT") X(ET, "ET")                                                                        \
    X(Tc, "Tc") X(Tw, "Tw") X(Tz, "Tz") X(TL, "TL") X(Tf, "Tf") X(Tr, "Tr") X(Ts, "Ts")            \
    X(Td, "Td") X(Tm, "Tm") X(T_star, "T*")                                                        \
    X(TJ, "TJ")                                                                                    \
    X(d0, "d0") X(d1, "d1")                                                                        \
    X(CS, "CS") X(cs, "cs") X(SC, "SC") X(SCN, "SCN") X(sc, "sc") X(scn, "scn") X(G, "G")          \
    X(g, "g") X(RG, "RG") X(rg, "rg") X(K, "K") X(k, "k")                                          \
    X(sh, "sh")                                                                                    \
    X(Do, "Do")                                                                                    \
    X(MP, "MP") X(DP, "DP") X(BMC, "BMC") X(BDC, "BDC") X(EMC, "EMC")                              \
    X(BX, "BX") X(EX, "EX")

// A keyword of at most three bytes packed with its length into one number, so
// that one switch finds its class (a content stream may hold millions of
// operators; comparing each keyword with the whole table would be the cost of
// reading). Longer keywords all get 0.
constexpr std::uint32_t KeywordKey(const char* keyword, std::size_t length)
{
    if (length == 0 || length > 3)
        return 0;
    std::uint32_t key = static_cast<std::uint32_t>(length) << 24;
    for (std::size_t i = 0; i < length; ++i)
        key |= static_cast<std::uint32_t>(static_cast<unsigned char>(keyword[i])) << (16 - 8 * i);
    return key;
}

constexpr std::uint32_t KeywordKey(const char* keyword)
{
    std::size_t length = 0;
    while (keyword[length] != '\0')
        ++length;
    return KeywordKey(keyword, length);
}

typedef std::vector<std::unique_ptr<Operator> > OperatorVector;

template <class T>
void Build(const COS::Content::Operator& op, PDFVersion version, bool strict, OperatorVector& out)
{
    out.emplace_back(new T(op, version, strict));
}

// The string operand of Tj, ' and " as the single string item of a TJ.
void BuildShownString(const OperandReader& reader, std::size_t index, OperatorVector& out)
{
    const std::string& text = reader.Operand(index, COS::Object::Type::String).valueText;
    out.emplace_back(new Operator_TJ(Operator_TJ::Item::MakeString(text)));
}

// "TD" tx ty: sets the leading to -ty, then moves like "Td".
void BuildTD(const COS::Content::Operator& op, OperatorVector& out)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    if (reader.Count() != 2)
        reader.Fail(ERR_PDF_SYNTAX);
    const double tX = reader.Number(0);
    const double tY = reader.Number(1);
    out.emplace_back(new Operator_TL(-tY));
    out.emplace_back(new Operator_Td(tX, tY));
}

// "Tj" string: shows the string.
void BuildTj(const COS::Content::Operator& op, OperatorVector& out)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    if (reader.Count() != 1)
        reader.Fail(ERR_PDF_SYNTAX);
    BuildShownString(reader, 0, out);
}

// "'" string: moves to the next line, then shows the string.
void BuildQuote(const COS::Content::Operator& op, OperatorVector& out)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    if (reader.Count() != 1)
        reader.Fail(ERR_PDF_SYNTAX);
    out.emplace_back(new Operator_T_star());
    BuildShownString(reader, 0, out);
}

// "\"" aw ac string: sets word and character spacing, moves to the next
// line, then shows the string.
void BuildDoubleQuote(const COS::Content::Operator& op, OperatorVector& out)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    if (reader.Count() != 3)
        reader.Fail(ERR_PDF_SYNTAX);
    const double wordSpacing = reader.Number(0);
    const double charSpacing = reader.Number(1);
    reader.Operand(2, COS::Object::Type::String);
    out.emplace_back(new Operator_Tw(wordSpacing));
    out.emplace_back(new Operator_Tc(charSpacing));
    out.emplace_back(new Operator_T_star());
    BuildShownString(reader, 2, out);
}

void BuildInto(const COS::Content::Operator& op, PDFVersion version, bool strict, OperatorVector& out)
{
    const std::string& keyword = op.keyword;
    switch (KeywordKey(keyword.data(), keyword.size())) {
#define FOLVEX_BUILD_CASE(name, text)                                                              \
    case KeywordKey(text):                                                                         \
        return Build<Operator_##name>(op, version, strict, out);
        FOLVEX_KEYWORD_OPERATORS(FOLVEX_BUILD_CASE)
#undef FOLVEX_BUILD_CASE
    case KeywordKey("F"):
        return Build<Operator_f>(op, version, strict, out);
    case KeywordKey("TD"):
        return BuildTD(op, out);
    case KeywordKey("Tj"):
        return BuildTj(op, out);
    case KeywordKey("'"):
        return BuildQuote(op, out);
    case KeywordKey("\""):
        return BuildDoubleQuote(op, out);
    case 0:
        if (op.IsInlineImage())
            return Build<Operator_BI_ID_EI>(op, version, strict, out);
        break;
    default:
        break;
    }
    Build<Operator_Undocumented>(op, version, strict, out);
}

template <class T>
std::unique_ptr<Operator> Copy(const Operator& source)
{
    // The type code is a public member; a code that does not name the class
    // must not turn into a copy of the wrong type.
    const T* typed = dynamic_cast<const T*>(&source);
    if (!typed)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(source.m_Type));
    return std::unique_ptr<Operator>(new T(*typed));
}

} // namespace

void Operator::Create(const COS::Content::Operator& op, PDFVersion version, bool strict,
                      std::vector<std::unique_ptr<Operator> >& out)
{
    if (!out.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long long>(out.size()));
    // Built in place, and emptied again when a failure comes halfway through
    // a shorthand, so that out never holds part of the group (same results,
    // faster: a caller's vector keeps its storage from one operator to the next).
    try {
        BuildInto(op, version, strict, out);
    } catch (...) {
        out.clear();
        throw;
    }
}

bool IsDrawingOperatorType(OperatorType type)
{
    switch (type) {
#define FOLVEX_DRAWING_CASE(name, text)                                                            \
    case OperatorType_##name:                                                                      \
        return std::is_base_of<DrawingOperator, Operator_##name>::value;
        FOLVEX_KEYWORD_OPERATORS(FOLVEX_DRAWING_CASE)
#undef FOLVEX_DRAWING_CASE
    case OperatorType_Null:
        return std::is_base_of<DrawingOperator, Operator_Null>::value;
    case OperatorType_Undocumented:
        return std::is_base_of<DrawingOperator, Operator_Undocumented>::value;
    case OperatorType_BI_ID_EI:
        return std::is_base_of<DrawingOperator, Operator_BI_ID_EI>::value;
    }
    // A code outside the table: only the object itself can tell.
    return true;
}

std::unique_ptr<Operator> Operator::Clone() const
{
    switch (m_Type) {
#define FOLVEX_CLONE_CASE(name, text)                                                              \
    case OperatorType_##name:                                                                      \
        return Copy<Operator_##name>(*this);
        FOLVEX_KEYWORD_OPERATORS(FOLVEX_CLONE_CASE)
#undef FOLVEX_CLONE_CASE
    case OperatorType_Null:
        return Copy<Operator_Null>(*this);
    case OperatorType_Undocumented:
        return Copy<Operator_Undocumented>(*this);
    case OperatorType_BI_ID_EI:
        return Copy<Operator_BI_ID_EI>(*this);
    }
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(m_Type));
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
