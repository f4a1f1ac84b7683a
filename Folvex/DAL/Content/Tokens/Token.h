// The base of every editable object of a page's content: a handle on one
// position of a content's operator list, its principal operator (the
// operator that paints the token), together with the content and the
// document core. A token owns no operators and stores no state of its own:
// what it reports is read from the operator list, what it changes is written
// into it through the content's recorded primitives, so the content's undo
// covers every edit.
//
// The token's transformation lives in the transformation cache of its
// principal operator; edits change the cache's parts and then rewrite the
// content (a cm replaced in place when nothing else uses it, else a new cm,
// wrapped in q ... Q when later operators still use the old matrix) so that
// the saved stream draws what the cache says.
//
// The graphics-state searches (TokenSearches.cpp) tell which operator sets
// a parameter in effect at a position and whether a change would be seen by
// any other operator; every setter of every token class builds on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/Tokens/GSParameterTable.h"
#include "Folvex/DAL/Content/Tokens/TokenSpaces.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DecomposedMatrix.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ContentEditor;

class Token : public GSParameters, private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Token> Ptr;
    typedef Content::OpIt OpIt;
    typedef Content::OpConstIt OpConstIt;
    // A set of graphics-state parameters, one bit each (GSParameterTable.h).
    typedef std::uint64_t GSParameter;

    enum class Type : std::int32_t
    {
        Text = 0,
        Vector = 1,
        Image = 2,
        TextBlock = 3
    };

    // Releases the content first, then lets the core trim its content
    // cache, then lets go of the core.
    virtual ~Token();

    // ---- Transformation ----
    // The identity transformation.
    virtual void ResetPropertiesToDefaults();
    // The cache's base matrix, the matrix of its parts, and both composed.
    virtual MatrixOC2U GetTransMtxN() const;
    virtual MatrixU2US GetTransMtxD() const;
    virtual MatrixOC2US GetTransMtxF() const;
    // A singular or non-finite matrix is ERR_WRONG_PARAM; the matrix in
    // effect changes nothing.
    virtual void SetTransMtxF(const MatrixOC2US& m);
    // The parts accumulate the edits made since the cache was last composed
    // or set. Non-finite arguments are ERR_WRONG_PARAM; arguments that make
    // no change (exact comparison) touch nothing. An anchored edit keeps the
    // anchor where it is in user space.
    virtual OffsetUS GetTranslate() const;
    virtual void Translate(const OffsetUS& offset);
    // Degrees, clockwise, kept in [0, 360).
    virtual AngleDegs GetRotate() const;
    virtual void Rotate(const PointUS& anchor, const AngleDegs& angle);
    virtual void GetScale(double& sx, double& sy) const;
    virtual void Scale(const PointUS& anchor, double sx, double sy);
    // Radians.
    virtual void GetSkew(double& kx, double& ky) const;
    virtual void Skew(const PointUS& anchor, double kx, double ky);
    // ShearX(p, k) maps x to x + k * y.
    virtual void Shear(const PointUS& anchor, double shx, double shy);
    // Folds the parts into the base matrix; the content is not touched.
    virtual void FlattenTransMtx();

    // ---- What the subclass draws ----
    virtual bool IsInside(const PointUS& point) const = 0;
    // The token's box in its own space.
    virtual RectAltOC GetBoundingRectO() const = 0;
    virtual void Render(std::uint8_t* const buffer, const std::uint32_t width, const std::uint32_t height,
                        const ColorSpace space, const std::vector<double>& background, const bool alpha,
                        const std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& area,
                        const Bastra::RightAnglesDegs& rotation,
                        const std::vector<boost::shared_ptr<ContentEditor>>& editors) const = 0;
    // Erases the token's operators; the principal operator becomes the null
    // operator, and the token is null from then on.
    virtual void Delete() = 0;
    // The first and last operator of the token; the principal operator here.
    virtual OpIt GetTokenFirstOpIt() const;
    virtual OpIt GetTokenLastOpIt() const;

    // ---- Identity ----
    // Whether the principal operator was erased; a null pointer in its
    // place is ERR_INCONSISTENCY.
    bool IsNull() const;
    Type GetType() const { return m_Type; }
    // What the token stands on: its document core, its content and the
    // position of its principal operator (erased or not).
    const Core::Ptr& GetCore() const { return m_Core; }
    const Content::Ptr& GetContent() const { return m_Content; }
    const OpIt& GetOpIt() const { return m_Op; }
    // Same content object and same position, whatever the classes.
    bool operator==(const Token& other) const;
    bool operator!=(const Token& other) const { return !(*this == other); }

    // ---- Single-axis forms ----
    double GetTranslateX() const;
    double GetTranslateY() const;
    void TranslateX(double d);
    void TranslateY(double d);
    double GetScaleX() const;
    double GetScaleY() const;
    void ScaleX(const PointUS& anchor, double s);
    void ScaleY(const PointUS& anchor, double s);
    double GetSkewX() const;
    double GetSkewY() const;
    void SkewX(const PointUS& anchor, double k);
    void SkewY(const PointUS& anchor, double k);
    void ShearX(const PointUS& anchor, double s);
    void ShearY(const PointUS& anchor, double s);

    // ---- Boxes ----
    // The own box through GetTransMtxN (GetTransMtxF): the smallest
    // rectangle holding the four mapped corners.
    RectAltU GetBoundingRectN() const;
    RectAltUS GetBoundingRectF() const;

    // The principal operator's transformation cache; an operator that does
    // not paint is ERR_INCONSISTENCY carrying its type.
    DecomposedMatrixC2US& GetCTMCacheRef();
    const DecomposedMatrixC2US& GetCTMCacheRef() const;

    // ---- Graphics-state searches (TokenSearches.cpp) ----
    // The operator that set p last, at or before at, at the graphics-state
    // level of at (a q ... Q pair closed before it is passed over); the end
    // of the list when none. p must be exactly one parameter bit
    // (ERR_WRONG_PARAM carrying it). A gs counts when its ExtGState has an
    // entry for p; a gs is looked up only for parameters that gs can set.
    OpIt GetParamChangingOp(const OpIt& at, const GSParameter p) const;
    // Whether a change of the parameters in mask, made just before from,
    // cannot be observed by any operator of [from, to). A Q closing the
    // level of from ends the reach of the change.
    bool IsGSParmSafeToChange(GSParameter mask, const OpConstIt& from, const OpConstIt& to) const;
    // Moves it to the last operator before it of the type (or a gs that
    // sets the same line-style value or a font), at the same level; false,
    // it unchanged, when there is none. A Tm is not searched beyond its BT.
    bool FindLastOpSameContext(ADP::Content::OperatorType type, OpIt& it) const;

    // ---- Iterator steps; no bounds check, n = 0 changes nothing ----
    static OpIt GetIncOpIt(const OpIt& it, std::size_t n);
    static OpConstIt GetIncOpIt(const OpConstIt& it, std::size_t n);
    static OpIt GetDecOpIt(const OpIt& it, std::size_t n);
    static OpConstIt GetDecOpIt(const OpConstIt& it, std::size_t n);
    static OpIt& IncOpIt(OpIt& it, std::size_t n);
    static OpConstIt& IncOpIt(OpConstIt& it, std::size_t n);
    static OpIt& DecOpIt(OpIt& it, std::size_t n);
    static OpConstIt& DecOpIt(OpConstIt& it, std::size_t n);

protected:
    // Checks, in order: the core (ERR_WRONG_PARAM from the release guard),
    // the content, the position (not the end) and the operator there (not
    // null), each ERR_WRONG_PARAM.
    Token(Type type, Core::Ptr core, Content::Ptr content, const OpIt& principal);

    // ERR_OBJECT_NOT_FOUND once the token is deleted.
    void CheckNotNull() const;

    // Makes the content produce newCTM at the principal operator, whose
    // cache the caller has already set.
    void UpdateCTMOps(const MatrixC2US& oldCTM, const MatrixC2US& newCTM);

    // Whether walking back from from to found (found excluded) leaves a q
    // ... Q pair that encloses from: a value set at found then reaches
    // operators after that pair's Q, which the forward searches from found
    // to the token never see, so found may not be changed in place.
    bool PassesEnclosingQ(const OpConstIt& from, const OpConstIt& found) const;

    // The resources of the content; none is ERR_PDF_STRUCTURE.
    ADP::Dictionary_ResourcePtr GetResourcesOrFail() const;

    const Type m_Type;
    Core::Ptr m_Core;
    Core::AutoContentRelease m_ContentRelease;
    Content::Ptr m_Content;
    OpIt m_Op;

private:
    // The frame of the anchored and plain transformations: the cache as it
    // stands is backed up, changed by edit, moved so that the anchor stays
    // (when there is one), and written into the content; a failure puts the
    // cache's parts back as they were.
    template <class Edit>
    void Transform(const PointUS* anchor, Edit edit);
};

// Whether the ExtGState has an entry that sets one of the parameters.
bool ExtGStateSets(const ADP::Dictionary_GraphicsStateParameter& gs, Token::GSParameter mask);
// The parameters whose entries the ExtGState has.
Token::GSParameter ExtGStateParameters(const ADP::Dictionary_GraphicsStateParameter& gs);
// The parameters the operator sets, by the table's setter lists.
Token::GSParameter ParametersSetBy(ADP::Content::OperatorType type);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
