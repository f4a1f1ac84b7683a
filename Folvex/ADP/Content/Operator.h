// The typed content operator: one class per PDF content-stream operator, each
// with its type code, validated operands as public members, and SaveSerialize
// to turn it back into an untyped operator. Painting operators carry the
// transformation in effect where they run (DrawingOperator); the text-showing
// operator adds its text transformation (TextDrawingOperator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Folvex/ADP/Content/OperatorStorage.h"
#include "Folvex/COS/Content/ContentOperator.h"
#include "Folvex/COS/PDFVersion.h"
#include "Folvex/DecomposedMatrix.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// The type code of every operator class. Each category of the PDF operator
// tables starts at a multiple of ten and counts up in table order; the
// graphics-state category runs on to 20. Codes of operators that are always
// read as another one stay unused: 43 (F), 81 (TD), 90 to 92 (Tj ' ").
enum OperatorType : std::uint32_t
{
    OperatorType_Null = 0,
    OperatorType_Undocumented = 1,
    // graphics state
    OperatorType_q = 10,
    OperatorType_Q = 11,
    OperatorType_cm = 12,
    OperatorType_w = 13,
    OperatorType_J = 14,
    OperatorType_j = 15,
    OperatorType_M = 16,
    OperatorType_d = 17,
    OperatorType_ri = 18,
    OperatorType_i = 19,
    OperatorType_gs = 20,
    // path construction
    OperatorType_m = 30,
    OperatorType_l = 31,
    OperatorType_c = 32,
    OperatorType_v = 33,
    OperatorType_y = 34,
    OperatorType_h = 35,
    OperatorType_re = 36,
    // path painting
    OperatorType_S = 40,
    OperatorType_s = 41,
    OperatorType_f = 42,
    OperatorType_f_star = 44,
    OperatorType_B = 45,
    OperatorType_B_star = 46,
    OperatorType_b = 47,
    OperatorType_b_star = 48,
    OperatorType_n = 49,
    // clipping path
    OperatorType_W = 50,
    OperatorType_W_star = 51,
    // text object
    OperatorType_BT = 60,
    OperatorType_ET = 61,
    // text state
    OperatorType_Tc = 70,
    OperatorType_Tw = 71,
    OperatorType_Tz = 72,
    OperatorType_TL = 73,
    OperatorType_Tf = 74,
    OperatorType_Tr = 75,
    OperatorType_Ts = 76,
    // text positioning
    OperatorType_Td = 80,
    OperatorType_Tm = 82,
    OperatorType_T_star = 83,
    // text showing
    OperatorType_TJ = 93,
    // Type 3 font
    OperatorType_d0 = 100,
    OperatorType_d1 = 101,
    // colour
    OperatorType_CS = 110,
    OperatorType_cs = 111,
    OperatorType_SC = 112,
    OperatorType_SCN = 113,
    OperatorType_sc = 114,
    OperatorType_scn = 115,
    OperatorType_G = 116,
    OperatorType_g = 117,
    OperatorType_RG = 118,
    OperatorType_rg = 119,
    OperatorType_K = 120,
    OperatorType_k = 121,
    // shading
    OperatorType_sh = 130,
    // inline image
    OperatorType_BI_ID_EI = 140,
    // XObject
    OperatorType_Do = 150,
    // marked content
    OperatorType_MP = 160,
    OperatorType_DP = 161,
    OperatorType_BMC = 162,
    OperatorType_BDC = 163,
    OperatorType_EMC = 164,
    // compatibility
    OperatorType_BX = 170,
    OperatorType_EX = 171
};

// The keyword that an operator of the type writes ("f" for f, also when read
// from "F"; "BI ID EI" for an inline image); "" for the empty and the
// undocumented operator, whose keyword is their own, and for unused codes.
const char* GetKeyword(OperatorType type);

// The base of every typed operator. Operators are plain copyable values,
// owned by exactly one holder and deleted through the virtual destructor.
class Operator
{
public:
    // The type code of the concrete class; set by its constructors and never
    // changed afterwards. Callers dispatch on it directly.
    OperatorType m_Type;

    virtual ~Operator();

    // Operators read from content share blocks of storage, which costs less
    // than one heap allocation each (OperatorStorage.h); same results.
    static void* operator new(std::size_t size) { return OperatorStorage::Allocate(size); }
    static void operator delete(void* storage, std::size_t size) noexcept { OperatorStorage::Release(storage, size); }

    // Clears out, then gives it this operator's keyword and its operands in
    // stream order.
    virtual void SaveSerialize(COS::Content::Operator& out) const = 0;

    // Builds the typed form of op into out, which must be empty
    // (ERR_WRONG_PARAM with its size otherwise): one operator, or the
    // operators that a shorthand stands for ("TD" as TL and Td, "Tj" as TJ,
    // "'" as T* and TJ, "\"" as Tw, Tc, T* and TJ; "F" as f). A keyword
    // without a class of its own (letter case counts) becomes
    // Operator_Undocumented, also when reading strictly. On failure out is
    // left empty. Defined with the operator table in OperatorFactory.cpp.
    static void Create(const COS::Content::Operator& op, PDFVersion version, bool strict,
                       std::vector<std::unique_ptr<Operator> >& out);

    // A copy of the same class, member for member, cached matrices included.
    // A type code outside the table, or one that does not match the class,
    // is ERR_INCONSISTENCY with the code.
    std::unique_ptr<Operator> Clone() const;

    // The categories. The comparisons are unsigned; no category holds the
    // remaining graphics-state operators (w J j M d ri i gs), CS, cs, sh, the
    // empty or the undocumented operator.
    bool IsGraphicsStateOperator() const { return InRange(OperatorType_q, OperatorType_cm); }
    bool IsPathConstructionOperator() const { return InRange(OperatorType_m, OperatorType_re); }
    bool IsPathPaintingOperator() const { return InRange(OperatorType_S, OperatorType_n); }
    bool IsClippingPathOperator() const { return InRange(OperatorType_W, OperatorType_W_star); }
    bool IsTextObjectOperator() const { return InRange(OperatorType_BT, OperatorType_ET); }
    bool IsTextStateOperator() const { return InRange(OperatorType_Tc, OperatorType_Ts); }
    bool IsTextPositioningOperator() const { return InRange(OperatorType_Td, OperatorType_T_star); }
    // Tj, ' and " are always read as TJ, so TJ is the only text-showing code.
    bool IsTextShowingOperator() const { return m_Type == OperatorType_TJ; }
    bool IsType3FontOperator() const { return InRange(OperatorType_d0, OperatorType_d1); }
    bool IsColorOperator() const { return InRange(OperatorType_SC, OperatorType_k); }
    bool IsMarkedContentOperator() const { return InRange(OperatorType_MP, OperatorType_EMC); }
    bool IsCompatibilityOperator() const { return InRange(OperatorType_BX, OperatorType_EX); }
    bool IsImageShowingOperator() const
    {
        return m_Type == OperatorType_BI_ID_EI || m_Type == OperatorType_Do;
    }

protected:
    explicit Operator(OperatorType type) : m_Type(type) {}
    Operator(const Operator&) = default;
    Operator& operator=(const Operator&) = default;

private:
    bool InRange(OperatorType first, OperatorType last) const
    {
        const std::uint32_t type = static_cast<std::uint32_t>(m_Type);
        return type >= static_cast<std::uint32_t>(first) && type <= static_cast<std::uint32_t>(last);
    }
};

// The part of every operator that paints (path painting, inline image, Do,
// TJ): the current transformation matrix in effect where it runs, content to
// user space, with its decomposition. A new operator holds the identity with
// neutral parts; the content reader and content editing fill it. It is never
// written to the stream. Reach it from an Operator by dynamic_cast.
class DrawingOperator
{
public:
    DecomposedMatrixC2US m_CTMCache;

    DrawingOperator() = default;
    DrawingOperator(const DrawingOperator&) = default;
    DrawingOperator& operator=(const DrawingOperator&) = default;
    virtual ~DrawingOperator();
};

// The part of the text-showing operator: the text matrix combined with the
// current transformation, and whether it has been computed yet. Text editing
// fills both on first use; transforms touch the matrix only while it is valid.
class TextDrawingOperator : public DrawingOperator
{
public:
    DecomposedMatrixUTS2US m_TMCTMCache;
    bool m_TMCTMCacheValid = false;

    TextDrawingOperator() = default;
    TextDrawingOperator(const TextDrawingOperator&) = default;
    TextDrawingOperator& operator=(const TextDrawingOperator&) = default;
    ~TextDrawingOperator() override;
};

// Stands in for an erased operator: the list entry stays, and nothing is
// written for it. Never produced by reading.
class Operator_Null : public Operator
{
public:
    Operator_Null() : Operator(OperatorType_Null) {}
    // Clears out: empty keyword, no operands.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
