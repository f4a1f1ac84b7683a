/*
 * Reads and edits the transformation of one token in a content's operator list. The token keeps an
 * iterator to its principal operator, and the decomposed matrix lives in that operator's
 * m_CTMCache, so the getters read the cache while edits change both the cache and the cm
 * operators. The relative edits go through Transform and an absolute matrix through SetTransMtxF;
 * both save the cache, change it, call UpdateCTMOps to bring the operators into line, and restore
 * the cache if that throws. The single-axis forms delegate to the two-axis ones, and the boxes map
 * the object-space rectangle through the cached matrices.
 */
#include "Folvex/DAL/Content/Tokens/Token.h"

#include <cmath>
#include <iterator>
#include <list>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

bool Finite(const PointUS& p)
{
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY());
}

template <class M>
bool Finite(const M& m)
{
    // Tested apart from the determinant because a NaN determinant does not compare equal to 0.0
    // and would pass that test.
    return std::isfinite(m.GetA()) && std::isfinite(m.GetB()) && std::isfinite(m.GetC()) &&
           std::isfinite(m.GetD()) && std::isfinite(m.GetE()) && std::isfinite(m.GetF());
}

// m1 x m2 for matrices of any spaces, in content space.
MatrixC2C Multiply(const MatrixC2C& first, const MatrixC2C& then)
{
    return first * then;
}

} // namespace

Token::Token(Type type, Core::Ptr core, Content::Ptr content, const OpIt& principal)
    : m_Type(type), m_Core(core), m_ContentRelease(core), m_Content(content), m_Op(principal)
{
    if (!m_Core || !m_Content)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The comparison with end() has to come first, since end() must not be dereferenced.
    if (m_Op == m_Content->GetOperators().end() || *m_Op == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Token::~Token()
{
    // Runs before the members are destroyed, so this reference to the content is dropped while
    // m_Core and m_ContentRelease still exist.
    m_Content.reset();
}

bool Token::IsNull() const
{
    const ADP::Content::Operator* op = *m_Op;
    // A null pointer in the list is an error, unlike an operator of type Null, which makes the
    // token null and lets CheckNotNull refuse further work.
    if (op == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return op->m_Type == ADP::Content::OperatorType_Null;
}

void Token::CheckNotNull() const
{
    if (IsNull())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

bool Token::operator==(const Token& other) const
{
    // The contents are compared first so that iterators of two different lists are never compared
    // with each other.
    return m_Content.get() == other.m_Content.get() && m_Op == other.m_Op;
}

DecomposedMatrixC2US& Token::GetCTMCacheRef()
{
    // The static_cast selects the const overload; without it this function would call itself
    // without end.
    return const_cast<DecomposedMatrixC2US&>(static_cast<const Token&>(*this).GetCTMCacheRef());
}

const DecomposedMatrixC2US& Token::GetCTMCacheRef() const
{
    CheckNotNull();
    // The cache exists only on drawing operators; for another kind the exception carries the
    // operator's type number.
    const auto* drawing = dynamic_cast<const ADP::Content::DrawingOperator*>(*m_Op);
    if (drawing == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*m_Op)->m_Type));
    return drawing->m_CTMCache;
}

ADP::Dictionary_ResourcePtr Token::GetResourcesOrFail() const
{
    ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    return resources;
}

// ---- Transformation ----

void Token::ResetPropertiesToDefaults()
{
    CheckNotNull();
    SetTransMtxF(MatrixOC2US());
}

MatrixOC2U Token::GetTransMtxN() const
{
    // N maps object space to the token's intermediate space, D maps that on to user space, and F
    // covers both steps.
    return RetagMatrix<MatrixOC2U>(GetCTMCacheRef().GetMatrix());
}

MatrixU2US Token::GetTransMtxD() const
{
    return RetagMatrix<MatrixU2US>(GetCTMCacheRef().GetD());
}

MatrixOC2US Token::GetTransMtxF() const
{
    return RetagMatrix<MatrixOC2US>(GetCTMCacheRef().GetComposed());
}

OffsetUS Token::GetTranslate() const
{
    const DecomposedMatrixC2US& cache = GetCTMCacheRef();
    return OffsetUS(cache.m_TranslateX, cache.m_TranslateY);
}

AngleDegs Token::GetRotate() const
{
    return AngleDegs(GetCTMCacheRef().m_Rotation);
}

void Token::GetScale(double& sx, double& sy) const
{
    const DecomposedMatrixC2US& cache = GetCTMCacheRef();
    sx = cache.m_ScaleX;
    sy = cache.m_ScaleY;
}

void Token::GetSkew(double& kx, double& ky) const
{
    const DecomposedMatrixC2US& cache = GetCTMCacheRef();
    kx = cache.m_SkewA;
    ky = cache.m_SkewB;
}

template <class Edit>
void Token::Transform(const PointUS* anchor, Edit edit)
{
    DecomposedMatrixC2US& cache = GetCTMCacheRef();
    // A copy, because cache is a reference and edit is about to change what it refers to.
    const MatrixC2US old = cache.GetComposed();
    PointC anchorC;
    // The anchor is taken back to content space through the old matrix, so that after the edit it
    // shows where the same content point has moved.
    if (anchor != nullptr)
        anchorC = old.GetInverted().Transform(*anchor);
    // Must precede edit, because the cache being changed is part of this operator.
    m_Content->BackupOperator(m_Op, Content::Modify);
    const DecomposedMatrixC2US saved = cache;
    try {
        edit(cache);
        if (anchor != nullptr) {
            const PointUS moved = cache.GetComposed().Transform(anchorC);
            // Adds the drift back so the anchor stays put. Starting from an identity matrix,
            // scaling by 2 about (10, 0) moves the anchor to (20, 0); the translation gets -10, x
            // maps to 2x - 10, and 10 stays at 10.
            cache.m_TranslateX += anchor->GetX() - moved.GetX();
            cache.m_TranslateY += anchor->GetY() - moved.GetY();
        }
        UpdateCTMOps(old, cache.GetComposed());
    } catch (...) {
        // The content is as it was; so must the cache be, or the token would
        // report a transformation its content does not draw.
        cache = saved;
        throw;
    }
}

void Token::Translate(const OffsetUS& offset)
{
    CheckNotNull();
    if (!std::isfinite(offset.GetDX()) || !std::isfinite(offset.GetDY()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A shift of nothing returns before any backup is made or operator touched.
    if (offset.GetDX() == 0.0 && offset.GetDY() == 0.0)
        return;
    // No anchor is passed: holding a point fixed would cancel the very shift being made.
    Transform(nullptr, [&](DecomposedMatrixC2US& cache) {
        cache.m_TranslateX += offset.GetDX();
        cache.m_TranslateY += offset.GetDY();
    });
}

void Token::Rotate(const PointUS& anchor, const AngleDegs& angle)
{
    CheckNotNull();
    const double a = angle.GetValue();
    if (!std::isfinite(a) || !Finite(anchor))
        FOLVEX_THROW(ERR_WRONG_PARAM, a);
    if (a == 0.0)
        return;
    Transform(&anchor, [&](DecomposedMatrixC2US& cache) {
        // fmod, not repeated subtraction: a huge angle must not spin for ever.
        double r = std::fmod(cache.m_Rotation + a, 360.0);
        // fmod keeps the sign of its first argument: 30 turned by -90 gives -60, stored as 300.
        if (r < 0.0)
            r += 360.0;
        // A tiny negative remainder plus 360 can round to exactly 360, so this keeps the stored
        // angle below it.
        if (r >= 360.0)
            r = 0.0;
        cache.m_Rotation = r;
    });
}

void Token::Scale(const PointUS& anchor, double sx, double sy)
{
    CheckNotNull();
    if (!std::isfinite(sx) || !std::isfinite(sy) || !Finite(anchor))
        FOLVEX_THROW(ERR_WRONG_PARAM, sx, sy);
    if (sx == 1.0 && sy == 1.0)
        return;
    // Zero factors are not refused here; if the resulting matrix is singular, UpdateCTMOps throws
    // and Transform puts the old cache back.
    Transform(&anchor, [&](DecomposedMatrixC2US& cache) {
        cache.m_ScaleX *= sx;
        cache.m_ScaleY *= sy;
    });
}

void Token::Skew(const PointUS& anchor, double kx, double ky)
{
    CheckNotNull();
    if (!std::isfinite(kx) || !std::isfinite(ky) || !Finite(anchor))
        FOLVEX_THROW(ERR_WRONG_PARAM, kx, ky);
    if (kx == 0.0 && ky == 0.0)
        return;
    Transform(&anchor, [&](DecomposedMatrixC2US& cache) {
        cache.m_SkewA += kx;
        cache.m_SkewB += ky;
    });
}

void Token::Shear(const PointUS& anchor, double shx, double shy)
{
    CheckNotNull();
    if (!std::isfinite(shx) || !std::isfinite(shy) || !Finite(anchor))
        FOLVEX_THROW(ERR_WRONG_PARAM, shx, shy);
    if (shx == 0.0 && shy == 0.0)
        return;
    // Shear factors become angles before being added, so a factor of 1 adds about 0.785 radians.
    // Note the crossing: shy goes to m_SkewA and shx to m_SkewB, so ShearX changes the field that
    // SkewY changes.
    Transform(&anchor, [&](DecomposedMatrixC2US& cache) {
        cache.m_SkewA += std::atan(shy);
        cache.m_SkewB += std::atan(shx);
    });
}

void Token::SetTransMtxF(const MatrixOC2US& m)
{
    CheckNotNull();
    // A singular matrix is refused because later edits need the inverse of the current one.
    if (!Finite(m) || m.GetA() * m.GetD() - m.GetC() * m.GetB() == 0.0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    DecomposedMatrixC2US& cache = GetCTMCacheRef();
    const MatrixC2US old = cache.GetComposed();
    const MatrixC2US target = RetagMatrix<MatrixC2US>(m);
    if (old == target)
        return;
    m_Content->BackupOperator(m_Op, Content::Modify);
    const DecomposedMatrixC2US saved = cache;
    try {
        // Decomposed in a local first, so the cache is overwritten only once that has succeeded.
        DecomposedMatrixC2US fresh(target);
        fresh.Decompose();
        cache = fresh;
        // Passes target itself rather than a matrix recomposed from the cache, so rounding in the
        // decomposition does not reach the operators.
        UpdateCTMOps(old, target);
    } catch (...) {
        cache = saved;
        throw;
    }
}

void Token::FlattenTransMtx()
{
    CheckNotNull();
    DecomposedMatrixC2US& cache = GetCTMCacheRef();
    m_Content->BackupOperator(m_Op, Content::Modify);
    // UpdateCTMOps is not called here, so the cm operators stay as they are.
    cache.Compose();
}

void Token::UpdateCTMOps(const MatrixC2US& oldCTM, const MatrixC2US& newCTM)
{
    CheckNotNull();
    if (m_Type == Type::Text || m_Type == Type::TextBlock)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // The error codes differ by origin: a singular old matrix comes from the content, a bad new
    // one from the caller.
    if (oldCTM.GetDeterminant() == 0.0)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    if (!Finite(newCTM) || newCTM.GetDeterminant() == 0.0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (oldCTM == newCTM)
        return;

    Content::Operators& ops = m_Content->GetOperators();
    const OpIt found = GetParamChangingOp(m_Op, GSParamCTM);
    const OpIt last = GetTokenLastOpIt();
    // Fixed before any insertion and used after it, so the list's iterators must stay valid while
    // operators are inserted.
    const OpIt afterLast = std::next(last);

    // The governing cm may lie before a q that encloses the token; then it
    // also governs what follows that q's Q, which the searches below do not
    // look at, so it is changed in place only when no such q was passed.
    if (found != ops.end() && !PassesEnclosingQ(m_Op, found) &&
        IsGSParmSafeToChange(GSParamCTM, std::next(found), m_Op) &&
        IsGSParmSafeToChange(GSParamCTM, afterLast, ops.end())) {
        // The cms before the governing one, earliest first.
        std::list<MatrixC2C> earlier;
        OpIt current = found;
        // begin() has no predecessor, so the walk stops before std::prev could step off the front.
        while (current != ops.begin()) {
            const OpIt before = GetParamChangingOp(std::prev(current), GSParamCTM);
            if (before == ops.end())
                break;
            const auto* cm = static_cast<const ADP::Content::Operator_cm*>(*before);
            earlier.push_front(MatrixC2C(cm->m_A, cm->m_B, cm->m_C, cm->m_D, cm->m_E, cm->m_F));
            current = before;
        }
        // A later cm multiplies from the left, so the full matrix is the governing cm times the
        // earlier ones, latest to earliest. Undoing them on the right therefore starts with the
        // earliest. With one earlier cm scaling by 2 and a wanted scale of 6, the governing cm
        // becomes a scale of 3.
        MatrixC2C r = RetagMatrix<MatrixC2C>(newCTM);
        for (const MatrixC2C& m : earlier)
            r = Multiply(r, m.GetInverted());
        m_Content->ReplaceOperator(found, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_cm(
                                              r.GetA(), r.GetB(), r.GetC(), r.GetD(), r.GetE(), r.GetF())));
        return;
    }

    // The inserted cm acts before the old matrix, hence new times inverse old. If the old matrix
    // scales by 2 and the token is to move 10 in user space, the cm translates by 5, which the old
    // scale doubles.
    const MatrixC2C m = Multiply(RetagMatrix<MatrixC2C>(newCTM), RetagMatrix<MatrixC2C>(oldCTM).GetInverted());
    const OpIt first = GetTokenFirstOpIt();
    // When something later depends on the matrix, the change is confined by q and Q. The cm is
    // inserted last, again before first, so it lands between q and the token.
    if (!IsGSParmSafeToChange(GSParamCTM, afterLast, ops.end())) {
        m_Content->InsertOperator(first, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_q()));
        m_Content->InsertOperator(afterLast, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_Q()));
    }
    m_Content->InsertOperator(first, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_cm(
                                         m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF())));
}

Token::OpIt Token::GetTokenFirstOpIt() const
{
    CheckNotNull();
    // Here the token spans its principal operator alone; UpdateCTMOps places q and cm before the
    // first operator and Q after the last.
    return m_Op;
}

Token::OpIt Token::GetTokenLastOpIt() const
{
    CheckNotNull();
    return m_Op;
}

// ---- Single-axis forms ----

double Token::GetTranslateX() const
{
    CheckNotNull();
    return GetTranslate().GetDX();
}

double Token::GetTranslateY() const
{
    CheckNotNull();
    return GetTranslate().GetDY();
}

void Token::TranslateX(double d)
{
    CheckNotNull();
    Translate(OffsetUS(d, 0.0));
}

void Token::TranslateY(double d)
{
    CheckNotNull();
    Translate(OffsetUS(0.0, d));
}

double Token::GetScaleX() const
{
    CheckNotNull();
    double sx = 1.0, sy = 1.0;
    GetScale(sx, sy);
    return sx;
}

double Token::GetScaleY() const
{
    CheckNotNull();
    double sx = 1.0, sy = 1.0;
    GetScale(sx, sy);
    return sy;
}

void Token::ScaleX(const PointUS& anchor, double s)
{
    CheckNotNull();
    // The neutral factor for the untouched axis is 1.0; the translate, skew and shear forms pass
    // 0.0 instead.
    Scale(anchor, s, 1.0);
}

void Token::ScaleY(const PointUS& anchor, double s)
{
    CheckNotNull();
    Scale(anchor, 1.0, s);
}

double Token::GetSkewX() const
{
    CheckNotNull();
    double kx = 0.0, ky = 0.0;
    GetSkew(kx, ky);
    return kx;
}

double Token::GetSkewY() const
{
    CheckNotNull();
    double kx = 0.0, ky = 0.0;
    GetSkew(kx, ky);
    return ky;
}

void Token::SkewX(const PointUS& anchor, double k)
{
    CheckNotNull();
    Skew(anchor, k, 0.0);
}

void Token::SkewY(const PointUS& anchor, double k)
{
    CheckNotNull();
    Skew(anchor, 0.0, k);
}

void Token::ShearX(const PointUS& anchor, double s)
{
    CheckNotNull();
    Shear(anchor, s, 0.0);
}

void Token::ShearY(const PointUS& anchor, double s)
{
    CheckNotNull();
    Shear(anchor, 0.0, s);
}

// ---- Boxes ----

namespace {

// Three corners mapped, the fourth completed as a parallelogram.
template <class To, class M>
Bastra::RectAlt<To> MapBox(const RectAltOC& r, const M& m)
{
    typedef Bastra::Point<ObjectContextSpace> P;
    const auto p1 = m.Transform(P(r.GetX0(), r.GetY0()));
    const auto p2 = m.Transform(P(r.GetX1(), r.GetY0()));
    const auto p3 = m.Transform(P(r.GetX1(), r.GetY1()));
    // An affine map keeps parallelograms, so p4 = p1 + p3 - p2. A 2 by 1 box at the origin turned
    // by 90 degrees gives (0, 0), (0, 2), (-1, 2) and then (-1, 0).
    const double x4 = p1.GetX() + p3.GetX() - p2.GetX(), y4 = p1.GetY() + p3.GetY() - p2.GetY();
    const double xs[4] = {p1.GetX(), p2.GetX(), p3.GetX(), x4};
    const double ys[4] = {p1.GetY(), p2.GetY(), p3.GetY(), y4};
    // All four corners are compared because rotation or mirroring can make any of them the extreme
    // one.
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (int i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, xs[i]);
        x1 = std::fmax(x1, xs[i]);
        y0 = std::fmin(y0, ys[i]);
        y1 = std::fmax(y1, ys[i]);
    }
    return Bastra::RectAlt<To>(x0, y0, x1, y1);
}

} // namespace

RectAltU Token::GetBoundingRectN() const
{
    CheckNotNull();
    return MapBox<TokenIntermediateSpace>(GetBoundingRectO(), GetTransMtxN());
}

RectAltUS Token::GetBoundingRectF() const
{
    CheckNotNull();
    return MapBox<UserSpace>(GetBoundingRectO(), GetTransMtxF());
}

// ---- Iterator steps ----

Token::OpIt Token::GetIncOpIt(const OpIt& it, std::size_t n)
{
    OpIt copy = it;
    // IncOpIt returns a reference to the local copy, which is safe only because this function
    // returns by value.
    return IncOpIt(copy, n);
}

Token::OpConstIt Token::GetIncOpIt(const OpConstIt& it, std::size_t n)
{
    OpConstIt copy = it;
    return IncOpIt(copy, n);
}

Token::OpIt Token::GetDecOpIt(const OpIt& it, std::size_t n)
{
    OpIt copy = it;
    return DecOpIt(copy, n);
}

Token::OpConstIt Token::GetDecOpIt(const OpConstIt& it, std::size_t n)
{
    OpConstIt copy = it;
    return DecOpIt(copy, n);
}

Token::OpIt& Token::IncOpIt(OpIt& it, std::size_t n)
{
    // There is no bounds check: the caller must know that n steps stay within the list, and the
    // same holds for stepping back.
    for (; n > 0; --n)
        ++it;
    return it;
}

Token::OpConstIt& Token::IncOpIt(OpConstIt& it, std::size_t n)
{
    for (; n > 0; --n)
        ++it;
    return it;
}

Token::OpIt& Token::DecOpIt(OpIt& it, std::size_t n)
{
    for (; n > 0; --n)
        --it;
    return it;
}

Token::OpConstIt& Token::DecOpIt(OpConstIt& it, std::size_t n)
{
    for (; n > 0; --n)
        --it;
    return it;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
