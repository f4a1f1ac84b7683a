// The token of one painted path: the run of path-construction operators
// (m l c v y h re), an optional clipping operator (W or W*) and the painting
// operator that ends it, which is the token's principal operator.
//
// Its stroke, fill and clip modes are the choice of the painting and
// clipping operators; its path reads and writes as a list of elements
// (VectorToken.cpp); its subpaths, lines and points are numbered views of
// the run with local edits (VectorTokenPoints.cpp, VectorTokenLines.cpp);
// and it is hit-tested, measured, drawn alone and deleted
// (VectorTokenDrawing.cpp).
//
// Erased operators leave the null operator in the list until the content is
// saved, and write nothing. Every walk over the run passes over them, so
// that the token sees the path the saved stream will draw, however many
// edits came before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Folvex/DAL/Content/Tokens/PathToken.h"
#include "Folvex/DAL/Content/Vector/Path.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class VectorToken : public PathToken
{
public:
    typedef boost::shared_ptr<VectorToken> Ptr;

    // Wraps the painted path whose painting operator stands at position;
    // another operator there is ERR_WRONG_PARAM carrying its type code.
    VectorToken(Core::Ptr core, Content::Ptr content, const OpIt& position);
    // Builds the path in front of the painting operator the caller has
    // inserted at position (which already says how the path is stroked and
    // filled; fillMode and stroke are not read), sets the default colours
    // and line style and makes the transformation the matrix. Not a painting
    // operator: ERR_INCONSISTENCY with its type code. A singular or
    // non-finite matrix, an element of an unknown kind (carrying it) or a
    // point that is not finite: ERR_WRONG_PARAM, before anything is
    // inserted. An empty path gives "0 0 m".
    VectorToken(Core::Ptr core, Content::Ptr content, const OpIt& position, const PathOC& path, FillMode fillMode,
                bool stroke, const MatrixOC2US& matrix);
    ~VectorToken() override;

    // ---- Modes (the painting and clipping operators) ----
    // A painting operator of an unknown code is ERR_INCONSISTENCY with it.
    bool GetStrokeMode() const override;
    void SetStrokeMode(bool stroke) override;
    FillMode GetFillMode() const override;
    // A mode other than 0, 1 or 2 is ERR_WRONG_PARAM carrying it.
    void SetFillMode(FillMode mode) override;
    // W (1) or W* (2) right before the painting operator; 0 without one.
    FillMode GetClipMode() const override;
    void SetClipMode(FillMode mode) override;

    // ---- The whole path ----
    // The elements in object-context space (the operands as they stand).
    PathOC GetPathOC() const;
    // Overwrites the run's construction operators in order, erases the
    // surplus, inserts the rest before the clipping (or painting) operator,
    // and turns a closing painting operator into its plain form. Fewer than
    // two elements: ERR_OBJECT_NOT_FOUND carrying the count; a point that is
    // not finite: ERR_WRONG_PARAM. Nothing changes on either.
    void SetPathOC(const PathOC& path);

    // The first operator of the run: the earliest construction or clipping
    // operator of the unbroken stretch before the painting operator (erased
    // operators inside it do not break it); the painting operator when
    // there is none. ERR_INCONSISTENCY when the principal operator no longer
    // paints.
    OpIt GetTokenFirstOpIt() const override;

    // ---- Subpaths, lines and points (VectorTokenPoints.cpp) ----
    // Indices from 0. A subpath begins at every m and re; re makes a closed
    // one of 4 lines; h, s, b or b* closes the others, adding the closing
    // line. Point 0 is where the subpath begins, point k the end of line
    // k - 1; a closed subpath has as many points as lines. Indices out of
    // range are ERR_OUT_OF_RANGE. The C forms work in content space, the
    // others in user space through the token's transformation; a point that
    // is not finite, or that the inverse makes so, is ERR_WRONG_PARAM, a
    // singular transformation Bastra::operationNotAvailable.
    std::size_t GetSubpathsNum() const;
    // Inserts "P m" before the run: the new subpath 0.
    void AddSubpath(const PointUS& start);
    // Erases the subpath's construction operators; the last one left cannot
    // go.
    void DeleteSubpath(const std::size_t n);
    void CloseSubpath(const std::size_t n);
    bool IsSubpathClosed(const std::size_t n) const;
    std::size_t GetLinesNum(const std::size_t n) const;
    std::size_t GetPointsNum(const std::size_t n) const;
    PointUS GetPoint(const std::size_t n, const std::size_t k) const;
    PointC GetPointC(const std::size_t n, const std::size_t k) const;
    // P becomes point k; the old points k and after move up by one.
    void AddPoint(const std::size_t n, const std::size_t k, const PointUS& point);
    // Moves point k; control points stay.
    void SetPoint(const std::size_t n, const std::size_t k, const PointUS& point);
    // Needs at least one line in the subpath.
    void DeletePoint(const std::size_t n, const std::size_t k);
    PointUS GetLineBegin(const std::size_t n, const std::size_t k) const;
    PointC GetLineBeginC(const std::size_t n, const std::size_t k) const;
    PointUS GetLineEnd(const std::size_t n, const std::size_t k) const;
    PointC GetLineEndC(const std::size_t n, const std::size_t k) const;
    // Whether line k is a curve, with its control points; (0, 0) in content
    // space otherwise.
    bool GetControlPoints(const std::size_t n, const std::size_t k, PointUS& first, PointUS& second) const;
    bool GetControlPointsC(const std::size_t n, const std::size_t k, PointC& first, PointC& second) const;
    // Moves it forward (backward) at least one operator, to the next m or
    // re; the caller knows there is one.
    void FindNextPathBeginOperator(OpIt& it) const;
    void FindPrevPathBeginOperator(OpIt& it) const;
    // Turns "x y w h re" into "x y m", three l and h, with it moved to the
    // new m. Not at an re: ERR_OUT_OF_RANGE.
    void ReplaceRectangleWithLines(ADP::Content::Operators::iterator& it);

    // ---- Line edits (VectorTokenLines.cpp) ----
    // Removes line k; a middle line splits the subpath in two.
    void DeleteLine(const std::size_t n, const std::size_t k);
    // Moves one end of line k without moving the neighbouring line, which
    // may split the subpath.
    void SetLineBegin(const std::size_t n, const std::size_t k, const PointUS& point);
    void SetLineEnd(const std::size_t n, const std::size_t k, const PointUS& point);
    // Makes line k a cubic curve with these control points. A line without
    // an operator of its own is ERR_NOT_IMPLEMENTED.
    void SetControlPoints(const std::size_t n, const std::size_t k, const PointUS& first, const PointUS& second);
    void SetControlPointsC(const std::size_t n, const std::size_t k, const PointC& first, const PointC& second);

    // ---- Hit test, box, drawing, deletion (VectorTokenDrawing.cpp) ----
    // Whether the point lies inside any subpath taken as the closed polygon
    // of its points (curves as chords, line width and fill rule ignored).
    bool IsInside(const PointUS& point) const override;
    // Crossing count of the horizontal segment from the point to beyond the
    // polygon's largest x; points exactly on an edge's line do not count.
    static bool IsInsideCrossingNumber(const std::vector<PointC>& polygon, const PointC& point);
    // The extent of the points, curves sampled; an empty box at the origin
    // for a path without subpaths.
    RectAltOC GetBoundingRectO() const override;
    // Draws the token alone from the initial graphics state: a private list
    // of its CTM as a cm, clones of the operators that set its colours and
    // line style, then its path run. The resources are those of the editors' contents, in order, then the
    // token's own, a later one winning a name; a null editor is
    // ERR_WRONG_PARAM.
    void Render(std::uint8_t* const buffer, const std::uint32_t width, const std::uint32_t height,
                const ColorSpace space, const std::vector<double>& background, const bool alpha,
                const std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& area,
                const Bastra::RightAnglesDegs& rotation,
                const std::vector<boost::shared_ptr<ContentEditor>>& editors) const override;
    // Erases the run, painting operator included; colours and line style
    // stay. The token is null afterwards.
    void Delete() override;

private:
    typedef std::unique_ptr<ADP::Content::Operator> OpPtr;

    // The next (previous) operator that is not an erased one; the end of the
    // list when there is none.
    OpIt NextLive(OpIt it) const;
    OpIt PrevLive(OpIt it) const;
    // k steps forward over the run, passing erased and clipping operators,
    // never beyond the painting operator.
    OpIt Walk(OpIt it, std::size_t k) const;
    // The operator that begins subpath n (checked by the caller).
    OpIt SubpathBegin(std::size_t n) const;
    // Where operators added at the end of the path go: before the clipping
    // operator right before the painting operator, else before the latter.
    OpIt PathEnd() const;
    // The closing operator of the subpath begun at begin (h, s, b or b*), or
    // the end of the list when it is open.
    OpIt ClosingOp(OpIt begin) const;
    // Turns the closing of a closed subpath into a line back to first.
    void OpenSubpath(OpIt closing, const PointC& first);
    // Replaces the painting operator by one of the type.
    void ReplacePainting(ADP::Content::OperatorType type);
    // The line and point index checks.
    void CheckSubpath(std::size_t n) const;
    void CheckLine(std::size_t n, std::size_t k) const;
    void CheckPoint(std::size_t n, std::size_t k) const;
    // The subpath's begin, a rectangle first expanded.
    OpIt ExpandedBegin(std::size_t n);
    // Through the token's transformation; non-finite results are refused.
    PointC ToContent(const PointUS& point) const;
    PointUS ToUser(const PointC& point) const;
    MatrixC2US CTM() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
