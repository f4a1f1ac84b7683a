// The geometry of a text token: the cached mapping of its line's frame to
// user space, transformations written back as Tm, the replays of the line
// and text matrices within a text object, and detaching the text that
// follows the token from the token's line.
#include <cmath>
#include <iterator>
#include <memory>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextObject.h"
#include "Folvex/DAL/Content/Text/TextReplay.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

bool IsLineSetting(OperatorType type)
{
    return type == OperatorType_Td || type == OperatorType_Tm || type == OperatorType_T_star;
}

template <class M>
bool Finite(const M& m)
{
    return std::isfinite(m.GetA()) && std::isfinite(m.GetB()) && std::isfinite(m.GetC()) &&
           std::isfinite(m.GetD()) && std::isfinite(m.GetE()) && std::isfinite(m.GetF());
}

std::unique_ptr<Operator> NewTm(const MatrixUTS2C& m)
{
    return std::unique_ptr<Operator>(new Operator_Tm(m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()));
}

// The translation (dx, dy) of content space as a Td operand under a line
// matrix with the linear part of m: Td moves by its operand mapped through
// that linear part, so the operand is the difference mapped back.
OffsetUTS ContentToLine(const MatrixUTS2C& m, double dx, double dy)
{
    const MatrixUTS2C linear(m.GetA(), m.GetB(), m.GetC(), m.GetD(), 0.0, 0.0);
    const Bastra::Offset<ContentSpace> d(dx, dy);
    return linear.GetInverted().Transform(d);
}

} // namespace

// ---- The cache ----

const DecomposedMatrixUTS2US& TextObject::GetTMCTMCacheRef() const
{
    CheckNotNull();
    if ((*m_Op)->m_Type != OperatorType_TJ)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*m_Op)->m_Type));
    InitTMCTMCache();
    return static_cast<const Operator_TJ*>(*m_Op)->m_TMCTMCache;
}

DecomposedMatrixUTS2US& TextObject::GetTMCTMCacheRef()
{
    return const_cast<DecomposedMatrixUTS2US&>(static_cast<const TextObject&>(*this).GetTMCTMCacheRef());
}

void TextObject::InitTMCTMCache() const
{
    CheckNotNull();
    const OpIt last = GetTokenLastOpIt();
    // The mapping is worked out only when a TJ of the range still needs it:
    // a filled cache is never recomputed, and the replay walks the text
    // object.
    bool needed = false;
    for (OpIt it = m_Op;; ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if ((*it)->m_Type == OperatorType_TJ && !static_cast<const Operator_TJ*>(*it)->m_TMCTMCacheValid)
            needed = true;
        if (it == last)
            break;
    }
    if (!needed)
        return;
    const MatrixUTS2C tlm = CalcTlmRel(m_Op);
    const MatrixC2US ctm = GetCTMCacheRef().GetComposed();
    const MatrixUTS2US m = tlm * ctm;
    for (OpIt it = m_Op;; ++it) {
        if ((*it)->m_Type == OperatorType_TJ) {
            auto* tj = static_cast<Operator_TJ*>(*it);
            if (!tj->m_TMCTMCacheValid) {
                tj->m_TMCTMCache = DecomposedMatrixUTS2US(m);
                tj->m_TMCTMCache.Decompose();
                tj->m_TMCTMCacheValid = true;
            }
        }
        if (it == last)
            break;
    }
}

MatrixOC2U TextObject::GetTransMtxN() const
{
    return RetagMatrix<MatrixOC2U>(GetTMCTMCacheRef().GetMatrix());
}

MatrixU2US TextObject::GetTransMtxD() const
{
    return RetagMatrix<MatrixU2US>(GetTMCTMCacheRef().GetD());
}

MatrixOC2US TextObject::GetTransMtxF() const
{
    return RetagMatrix<MatrixOC2US>(GetTMCTMCacheRef().GetComposed());
}

OffsetUS TextObject::GetTranslate() const
{
    const DecomposedMatrixUTS2US& cache = GetTMCTMCacheRef();
    return OffsetUS(cache.m_TranslateX, cache.m_TranslateY);
}

AngleDegs TextObject::GetRotate() const
{
    return AngleDegs(GetTMCTMCacheRef().m_Rotation);
}

void TextObject::GetScale(double& sx, double& sy) const
{
    const DecomposedMatrixUTS2US& cache = GetTMCTMCacheRef();
    sx = cache.m_ScaleX;
    sy = cache.m_ScaleY;
}

void TextObject::GetSkew(double& kx, double& ky) const
{
    const DecomposedMatrixUTS2US& cache = GetTMCTMCacheRef();
    kx = cache.m_SkewA;
    ky = cache.m_SkewB;
}

// ---- Transformations ----

template <class Edit>
void TextObject::TransformText(const PointUS* anchor, Edit edit)
{
    DecomposedMatrixUTS2US& cache = GetTMCTMCacheRef();
    const MatrixUTS2US old = cache.GetComposed();
    PointUTS anchorUTS;
    if (anchor != nullptr)
        anchorUTS = old.GetInverted().Transform(*anchor);
    m_Content->BackupOperator(m_Op, Content::Modify);
    const DecomposedMatrixUTS2US saved = cache;
    try {
        edit(cache);
        if (anchor != nullptr) {
            const PointUS moved = cache.GetComposed().Transform(anchorUTS);
            cache.m_TranslateX += anchor->GetX() - moved.GetX();
            cache.m_TranslateY += anchor->GetY() - moved.GetY();
        }
        PropagateTMCTMCacheChangesToOps();
    } catch (...) {
        // The write-back changed nothing; the cache must not claim otherwise.
        cache = saved;
        throw;
    }
}

void TextObject::Translate(const OffsetUS& offset)
{
    CheckNotNull();
    if (!std::isfinite(offset.GetDX()) || !std::isfinite(offset.GetDY()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (offset.GetDX() == 0.0 && offset.GetDY() == 0.0)
        return;
    TransformText(nullptr, [&](DecomposedMatrixUTS2US& cache) {
        cache.m_TranslateX += offset.GetDX();
        cache.m_TranslateY += offset.GetDY();
    });
}

void TextObject::Rotate(const PointUS& anchor, const AngleDegs& angle)
{
    CheckNotNull();
    const double a = angle.GetValue();
    if (!std::isfinite(a) || !std::isfinite(anchor.GetX()) || !std::isfinite(anchor.GetY()))
        FOLVEX_THROW(ERR_WRONG_PARAM, a);
    if (a == 0.0)
        return;
    TransformText(&anchor, [&](DecomposedMatrixUTS2US& cache) {
        // fmod: a huge angle must not be reduced one turn at a time.
        double r = std::fmod(cache.m_Rotation + a, 360.0);
        if (r < 0.0)
            r += 360.0;
        if (r >= 360.0)
            r = 0.0;
        cache.m_Rotation = r;
    });
}

void TextObject::Scale(const PointUS& anchor, double sx, double sy)
{
    CheckNotNull();
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(anchor.GetX()) || !std::isfinite(anchor.GetY()))
        FOLVEX_THROW(ERR_WRONG_PARAM, sx, sy);
    if (sx == 1.0 && sy == 1.0)
        return;
    TransformText(&anchor, [&](DecomposedMatrixUTS2US& cache) {
        cache.m_ScaleX *= sx;
        cache.m_ScaleY *= sy;
    });
}

void TextObject::Skew(const PointUS& anchor, double kx, double ky)
{
    CheckNotNull();
    if (!std::isfinite(kx) || !std::isfinite(ky) || !std::isfinite(anchor.GetX()) || !std::isfinite(anchor.GetY()))
        FOLVEX_THROW(ERR_WRONG_PARAM, kx, ky);
    if (kx == 0.0 && ky == 0.0)
        return;
    TransformText(&anchor, [&](DecomposedMatrixUTS2US& cache) {
        cache.m_SkewA += kx;
        cache.m_SkewB += ky;
    });
}

void TextObject::Shear(const PointUS& anchor, double shx, double shy)
{
    CheckNotNull();
    if (!std::isfinite(shx) || !std::isfinite(shy) || !std::isfinite(anchor.GetX()) ||
        !std::isfinite(anchor.GetY()))
        FOLVEX_THROW(ERR_WRONG_PARAM, shx, shy);
    if (shx == 0.0 && shy == 0.0)
        return;
    TransformText(&anchor, [&](DecomposedMatrixUTS2US& cache) {
        cache.m_SkewA += std::atan(shy);
        cache.m_SkewB += std::atan(shx);
    });
}

void TextObject::SetTransMtxF(const MatrixOC2US& m)
{
    CheckNotNull();
    if (!Finite(m) || m.GetA() * m.GetD() - m.GetB() * m.GetC() == 0.0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    DecomposedMatrixUTS2US& cache = GetTMCTMCacheRef();
    const MatrixUTS2US target = RetagMatrix<MatrixUTS2US>(m);
    if (cache.GetComposed() == target)
        return;
    m_Content->BackupOperator(m_Op, Content::Modify);
    const DecomposedMatrixUTS2US saved = cache;
    try {
        DecomposedMatrixUTS2US fresh(target);
        fresh.Decompose();
        cache = fresh;
        PropagateTMCTMCacheChangesToOps();
    } catch (...) {
        cache = saved;
        throw;
    }
}

void TextObject::FlattenTransMtx()
{
    CheckNotNull();
    DecomposedMatrixUTS2US& cache = GetTMCTMCacheRef();
    m_Content->BackupOperator(m_Op, Content::Modify);
    cache.Compose();
}

void TextObject::PropagateTMCTMCacheChangesToOps()
{
    CheckNotNull();
    // Everything that can fail is worked out before the content changes.
    const OpIt t = GetTmOpRel(m_Op);
    const MatrixUTS2US f = GetTMCTMCacheRef().GetComposed();
    const MatrixC2US ctm = GetCTMCacheRef().GetComposed();
    const MatrixUTS2C n = f * ctm.GetInverted();
    if (!Finite(n))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    bool replace = (*t)->m_Type == OperatorType_Tm;
    for (OpIt it = std::next(t); replace && it != m_Op; ++it) {
        const OperatorType type = (*it)->m_Type;
        if (type == OperatorType_Td || type == OperatorType_T_star || type == OperatorType_TJ)
            replace = false;
    }
    // A Tm right before a token in the middle of its line starts a new line
    // there: it must put the token's first glyph where the text before it
    // on the line had put it, not at the start of that line.
    const OffsetUTS offset = replace ? OffsetUTS(0, 0) : CalcFirstOpOffset();
    typedef Bastra::Matrix<UnscaledTextSpace, UnscaledTextSpace> Move;
    const MatrixUTS2C placed = Move(1, 0, 0, 1, offset.GetDX(), offset.GetDY()) * n;
    ExcludeOpFromLinePar(true);
    if (replace) {
        m_Content->ReplaceOperator(t, NewTm(placed));
        return;
    }
    m_Content->InsertOperator(m_Op, NewTm(placed));
    // The token now starts its own line; its own space starts there too.
    if (offset.GetDX() != 0.0 || offset.GetDY() != 0.0) {
        DecomposedMatrixUTS2US& cache = GetTMCTMCacheRef();
        const PointUS start = f.Transform(PointUTS(offset.GetDX(), offset.GetDY()));
        cache.m_TranslateX += start.GetX() - f.GetE();
        cache.m_TranslateY += start.GetY() - f.GetF();
    }
}

// ---- Line searches ----

Token::OpIt TextObject::GetTmOpRel(const OpIt& it) const
{
    Content::Operators& ops = m_Content->GetOperators();
    if (ops.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    OpIt current = it == ops.end() ? std::prev(ops.end()) : it;
    for (;;) {
        const OperatorType type = (*current)->m_Type;
        if (type == OperatorType_Tm || type == OperatorType_BT)
            return current;
        if (current == ops.begin())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        --current;
    }
}

Token::OpIt TextObject::GetTlmOpRel(const OpIt& it) const
{
    Content::Operators& ops = m_Content->GetOperators();
    if (ops.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    OpIt current = it == ops.end() ? std::prev(ops.end()) : it;
    for (;;) {
        const OperatorType type = (*current)->m_Type;
        if (type == OperatorType_BT || IsLineSetting(type))
            return current;
        if (current == ops.begin())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        --current;
    }
}

Token::OpIt TextObject::GetLineFirstOpIt(const OpIt it) const
{
    Content::Operators& ops = m_Content->GetOperators();
    OpIt result = it;
    for (OpIt current = it;; --current) {
        if (*current == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const OperatorType type = (*current)->m_Type;
        if (type == OperatorType_TJ)
            result = current;
        else if (type == OperatorType_BT || IsLineSetting(type))
            return result;
        if (current == ops.begin())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
}

Token::OpIt TextObject::GetLineLastOpIt(const OpIt it) const
{
    Content::Operators& ops = m_Content->GetOperators();
    OpIt result = it;
    for (OpIt current = it; current != ops.end(); ++current) {
        if (*current == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const OperatorType type = (*current)->m_Type;
        if (type == OperatorType_TJ)
            result = current;
        else if (type == OperatorType_ET || IsLineSetting(type))
            return result;
    }
    FOLVEX_THROW(ERR_PDF_STRUCTURE);
}

// ---- Replays ----

MatrixUTS2C TextObject::CalcTlmRel(const OpIt& it) const
{
    CheckNotNull();
    const OpIt p = GetTmOpRel(it);
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    if ((*p)->m_Type == OperatorType_Tm) {
        const auto* tm = static_cast<const Operator_Tm*>(*p);
        a = tm->m_A, b = tm->m_B, c = tm->m_C, d = tm->m_D, e = tm->m_E, f = tm->m_F;
    }
    // At the Tm or BT itself nothing follows it up to the position: its
    // matrix stands as it is (the walk would otherwise run past the end).
    if (p == it)
        return MatrixUTS2C(a, b, c, d, e, f);
    double leading = GetTl(p);
    for (OpIt current = std::next(p); current != it; ++current) {
        const Operator* op = *current;
        switch (op->m_Type) {
        case OperatorType_T_star:
            e -= leading * c;
            f -= leading * d;
            break;
        case OperatorType_Td: {
            const auto* td = static_cast<const Operator_Td*>(op);
            e += td->m_TX * a + td->m_TY * c;
            f += td->m_TX * b + td->m_TY * d;
            break;
        }
        case OperatorType_TL:
            leading = static_cast<const Operator_TL*>(op)->m_Leading;
            break;
        default:
            break;
        }
    }
    return MatrixUTS2C(a, b, c, d, e, f);
}

MatrixUTS2C TextObject::CalcTmRel(const OpIt& it) const
{
    CheckNotNull();
    const OpIt p = GetTmOpRel(it);
    MatrixUTS2C tlm;
    if ((*p)->m_Type == OperatorType_Tm) {
        const auto* tm = static_cast<const Operator_Tm*>(*p);
        tlm = MatrixUTS2C(tm->m_A, tm->m_B, tm->m_C, tm->m_D, tm->m_E, tm->m_F);
    }
    if (p == it)
        return tlm;
    MatrixUTS2C tm = tlm;
    TextReplay state(*this, *m_Core, m_Content->GetResources(), p);
    typedef Bastra::Matrix<UnscaledTextSpace, UnscaledTextSpace> Move;
    for (OpIt current = std::next(p); current != it; ++current) {
        const Operator* op = *current;
        if (state.Apply(*op, true))
            continue;
        switch (op->m_Type) {
        case OperatorType_Td: {
            const auto* td = static_cast<const Operator_Td*>(op);
            tlm = Move(1, 0, 0, 1, td->m_TX, td->m_TY) * tlm;
            tm = tlm;
            break;
        }
        case OperatorType_T_star:
            tlm = Move(1, 0, 0, 1, 0, -state.m_TL) * tlm;
            tm = tlm;
            break;
        case OperatorType_TJ:
            state.Walk(*static_cast<const Operator_TJ*>(op), [&](double tx, double ty, const std::string&, double) {
                tm = MatrixUTS2C(tm.GetA(), tm.GetB(), tm.GetC(), tm.GetD(),
                                 tm.GetE() + tx * tm.GetA() + ty * tm.GetC(),
                                 tm.GetF() + tx * tm.GetB() + ty * tm.GetD());
            });
            break;
        default:
            break;
        }
    }
    return tm;
}

OffsetUTS TextObject::CalcFirstOpOffset() const
{
    CheckNotNull();
    const OpIt s = GetLineFirstOpIt(m_Op);
    const OpIt last = GetTokenLastOpIt();
    TextReplay state(*this, *m_Core, m_Content->GetResources(), s);
    double x = 0.0, y = 0.0;
    for (OpIt current = s;; ++current) {
        const Operator* op = *current;
        if (current == m_Op)
            break;
        if (op->m_Type == OperatorType_Td || op->m_Type == OperatorType_T_star)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (op->m_Type == OperatorType_TJ)
            state.Walk(*static_cast<const Operator_TJ*>(op), [&](double tx, double ty, const std::string&, double) {
                x += tx;
                y += ty;
            });
        else
            state.Apply(*op, false);
        if (current == last)
            break;
    }
    return OffsetUTS(x, y);
}

// ---- Detaching the following text ----

void TextObject::ExcludeOpFromLinePar(bool useTm)
{
    CheckNotNull();
    Content::Operators& ops = m_Content->GetOperators();
    const OpIt last = GetTokenLastOpIt();
    const OpIt afterLast = std::next(last);
    if (afterLast == ops.end())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // A nested BT places the text after it absolutely, as a Tm does: the
    // scan ends there too, and so does the token's line, or the first line
    // after it would be "corrected" away from where it stood.
    OpIt lastTJ = last;
    OpIt current = afterLast;
    for (; current != ops.end(); ++current) {
        if (*current == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const OperatorType type = (*current)->m_Type;
        if (type == OperatorType_ET || type == OperatorType_Tm || type == OperatorType_BT)
            break;
        if (type == OperatorType_TJ)
            lastTJ = current;
    }
    if (current == ops.end())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (lastTJ == last)
        return;
    // GetLineLastOpIt(last), bounded by the end of the scan.
    OpIt lineLast = last;
    for (OpIt it = afterLast; it != current && !IsLineSetting((*it)->m_Type); ++it)
        if ((*it)->m_Type == OperatorType_TJ)
            lineLast = it;
    if (lineLast == last) {
        if (!useTm)
            return;
        const MatrixUTS2C lineMatrix = CalcTmRel(GetLineFirstOpIt(last));
        m_Content->InsertOperator(afterLast, NewTm(lineMatrix));
        return;
    }

    // Worked out in full before the content changes.
    const MatrixUTS2C a = CalcTmRel(GetLineFirstOpIt(m_Op));
    const MatrixUTS2C b = CalcTmRel(afterLast);
    // The differences are in content space; Td operands are in the frame of
    // the line matrix, which may be scaled, rotated or skewed.
    const OffsetUTS forward = ContentToLine(a, b.GetE() - a.GetE(), b.GetF() - a.GetF());
    const OffsetUTS back = -forward;
    if (!std::isfinite(forward.GetDX()) || !std::isfinite(forward.GetDY()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    OpIt nextLine = ops.end();
    if (lineLast != lastTJ)
        for (OpIt it = std::next(lineLast); it != ops.end(); ++it)
            if ((*it)->m_Type == OperatorType_T_star || (*it)->m_Type == OperatorType_Td) {
                nextLine = it;
                break;
            }

    if (useTm)
        m_Content->InsertOperator(afterLast, NewTm(b));
    else
        m_Content->InsertOperator(afterLast, std::unique_ptr<Operator>(
                                                 new Operator_Td(forward.GetDX(), forward.GetDY())));
    // The text after the token now starts a line of its own: the mappings
    // its TJs keep are of the old line start, so they are worked out anew.
    for (OpIt it = afterLast; it != current; ++it)
        if ((*it)->m_Type == OperatorType_TJ)
            static_cast<Operator_TJ*>(*it)->m_TMCTMCacheValid = false;
    if (nextLine == ops.end())
        return;
    if ((*nextLine)->m_Type == OperatorType_T_star) {
        m_Content->InsertOperator(nextLine,
                                  std::unique_ptr<Operator>(new Operator_Td(back.GetDX(), back.GetDY())));
    } else {
        const auto* td = static_cast<const Operator_Td*>(*nextLine);
        m_Content->ReplaceOperator(nextLine, std::unique_ptr<Operator>(new Operator_Td(
                                                 td->m_TX + back.GetDX(), td->m_TY + back.GetDY())));
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
