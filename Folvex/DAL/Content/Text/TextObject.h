// The base of the text tokens: a token standing on a text-showing operator
// (TJ). Like every token it keeps nothing of its own. The text state in
// effect at any position (spacing, scaling, leading, rendering mode, rise,
// font and size) is read from the operators before it; setters edit the
// operators so that only the token's text changes (TextObjectState.cpp,
// TextObjectFont.cpp).
//
// Geometry (TextObjectGeometry.cpp): the token's own space is the frame of
// the text line matrix at its operator, origin at the start of its line.
// The mapping from that space to user space is cached in the TJ operator
// itself, with a decomposition, and transformations edit the cache and then
// write it back as a Tm. Before the token moves or changes, the text that
// follows it in its text object gets positions of its own, so that it stays
// where it was (ExcludeOpFromLinePar).
//
// Characters, the box of the token's text, drawing the token alone and
// deleting it: TextObjectChars.cpp and TextObjectRender.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/DAL/Content/Tokens/PathToken.h"
#include "Folvex/DAL/Fonts/Font.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {

// Unscaled text space (UTS): the frame of a text line matrix.
typedef Bastra::Matrix<UnscaledTextSpace, ContentSpace> MatrixUTS2C;
typedef Bastra::Matrix<UnscaledTextSpace, UserSpace> MatrixUTS2US;
typedef Bastra::Offset<UnscaledTextSpace> OffsetUTS;
typedef Bastra::Point<UnscaledTextSpace> PointUTS;
typedef Bastra::RectAlt<UnscaledTextSpace> RectAltUTS;
typedef Bastra::Point<ObjectContextSpace> PointOC;
typedef Bastra::Segment<ObjectContextSpace> SegmentOC;

namespace DAL {

class TextObject : public PathToken
{
public:
    // A font dictionary (first) and a size in the unit of the Tf operand
    // (second); the default is no font and size 0.
    typedef std::pair<ADP::Dictionary_FontPtr, double> Tffs;

    // A character the content shows: its text, its code (never empty), its
    // glyph box and the baseline under it, in the token's own space.
    struct OldChar
    {
        // An empty code is ERR_WRONG_PARAM.
        OldChar(const std::wstring& text, const std::string& code, const RectAltOC& box, const SegmentOC& baseline);
        std::wstring text;
        std::string code;
        RectAltOC box;
        SegmentOC baseline;
    };
    typedef std::vector<OldChar> OldChars;

    // A character to write: its code (never empty) and the gap before it,
    // from the right edge of the previous character's box (for the first,
    // from the start of the line) to its own left edge.
    struct NewChar
    {
        // An empty code is ERR_WRONG_PARAM.
        NewChar(const std::string& code, ObjectContextSpace::Unit offset);
        std::string code;
        ObjectContextSpace::Unit offset;
    };
    typedef std::vector<NewChar> NewChars;

    typedef ADP::Content::Operator_Tr::TextRenderingMode TextRenderingMode;

    // ---- Text state at a position (TextObjectState.cpp) ----
    // The finders return the operator that sets the value in effect at it
    // (it itself counts; closed q ... Q pairs before it do not; BT and ET
    // do not stop the search), or the end of the list. The readers take
    // such a position and give the operator's value, or the initial value
    // for the end. A list node without an operator is ERR_INCONSISTENCY.
    OpIt GetTcOpIt(const OpIt& it) const;
    TextEffectsSpace::Unit OpItToTc(const OpIt& it) const;
    TextEffectsSpace::Unit GetTc(const OpIt& it) const;
    OpIt GetTwOpIt(const OpIt& it) const;
    TextEffectsSpace::Unit OpItToTw(const OpIt& it) const;
    TextEffectsSpace::Unit GetTw(const OpIt& it) const;
    // Horizontal scaling as a factor (1 is 100 %).
    OpIt GetThOpIt(const OpIt& it) const;
    double OpItToTh(const OpIt& it) const;
    double GetTh(const OpIt& it) const;
    OpIt GetTlOpIt(const OpIt& it) const;
    UnscaledTextSpace::Unit OpItToTl(const OpIt& it) const;
    UnscaledTextSpace::Unit GetTl(const OpIt& it) const;
    OpIt GetTmodeOpIt(const OpIt& it) const;
    TextRenderingMode OpItToTmode(const OpIt& it) const;
    TextRenderingMode GetTmode(const OpIt& it) const;
    OpIt GetTriseOpIt(const OpIt& it) const;
    UnscaledTextSpace::Unit OpItToTrise(const OpIt& it) const;
    UnscaledTextSpace::Unit GetTrise(const OpIt& it) const;

    // The Tf, or gs with a Font entry, in effect at it; at the token's own
    // operator none is ERR_PDF_SYNTAX, elsewhere the end of the list.
    OpIt GetTffsOpIt(const OpIt& it) const;
    // Font and size of that operator: the end gives an empty handle and 0.
    // A content without resources is ERR_PDF_STRUCTURE; a gs without a Font
    // entry ERR_INCONSISTENCY; names the resources lack fail as the name
    // lookups do.
    ADP::Dictionary_FontPtr OpItToTf(const OpIt& it) const;
    double OpItToTfs(const OpIt& it) const;
    Tffs OpItToTffs(const OpIt& it) const;
    ADP::Dictionary_FontPtr GetTf(const OpIt& it) const;
    double GetTfs(const OpIt& it) const;
    Tffs GetTffs(const OpIt& it) const;

    // ---- Text state of the token ----
    double GetHorScaling() const;
    // 0 or below (or not finite) is ERR_WRONG_PARAM.
    void SetHorScaling(double scaling);
    ObjectContextSpace::Unit GetTextRise() const;
    // Not finite: ERR_WRONG_PARAM.
    void SetTextRise(const ObjectContextSpace::Unit rise);
    // A mode outside 0 to 7 is ERR_WRONG_PARAM carrying it.
    void SetTmode(const TextRenderingMode mode);

    // The rendering mode seen as paint modes: text fills by the nonzero rule
    // only, so the even-odd rule is ERR_OBJ_NOT_SUPPORTED_OPERATION, any
    // other value ERR_WRONG_PARAM carrying it. A mode outside 0 to 7 in the
    // content is ERR_INCONSISTENCY carrying it.
    bool GetStrokeMode() const override;
    void SetStrokeMode(bool stroke) override;
    FillMode GetFillMode() const override;
    void SetFillMode(FillMode mode) override;
    FillMode GetClipMode() const override;
    void SetClipMode(FillMode mode) override;

    // The path token's defaults, then character and word spacing 0, scaling
    // 1, mode 0 (fill) and rise 0. Leading and font stay.
    void ResetPropertiesToDefaults() override;

    virtual std::wstring GetText() const = 0;
    virtual void SetText(const std::wstring& text) = 0;

    // ---- Font and size (TextObjectFont.cpp) ----
    // A new font object for the font in effect; a direct font dictionary is
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    Font::Ptr GetFont() const;
    double GetFontSize() const;
    // A null font is ERR_WRONG_PARAM, one of another document
    // ERR_OBJ_NOT_SUPPORTED_OPERATION. A standard font gets the document's
    // resource for it.
    void SetFont(Font::ConstPtr font);
    // 0 (or not finite) is ERR_WRONG_PARAM; negative sizes are taken.
    void SetFontSize(double size);
    // An empty handle keeps the font, size 0 keeps the size (both at once is
    // ERR_WRONG_PARAM). A new font re-encodes the token's strings; a new
    // size scales its spacing, line offsets and adjustments by the ratio of
    // the sizes (none when the old size is 0, which gives no ratio). The
    // text after the token keeps its font and its place.
    void SetTffs(const Tffs& tffs);

    // ---- Geometry (TextObjectGeometry.cpp) ----
    // The mapping of the token's own space to user space, filled on first
    // use; the principal operator must be a TJ (ERR_INCONSISTENCY carrying
    // its type).
    DecomposedMatrixUTS2US& GetTMCTMCacheRef();
    const DecomposedMatrixUTS2US& GetTMCTMCacheRef() const;
    // Fills the caches of the token's TJ operators that are not filled yet,
    // each with the mapping of the token's first line.
    void InitTMCTMCache() const;
    // Writes the cache's mapping into the content as a Tm before the token
    // (or in place of the Tm that governs it, when nothing lies between).
    void PropagateTMCTMCacheChangesToOps();
    // Gives the text that follows the token in its text object positions
    // of its own: a Tm (useTm) or a Td after the token, and the next line's
    // offset corrected, so that the token can change or go while that text
    // stays. No ET or Tm after the token is ERR_PDF_STRUCTURE. A line matrix
    // that cannot be inverted is Bastra::operationNotAvailable; nothing is
    // changed on any failure.
    void ExcludeOpFromLinePar(bool useTm);

    MatrixOC2U GetTransMtxN() const override;
    MatrixU2US GetTransMtxD() const override;
    MatrixOC2US GetTransMtxF() const override;
    void SetTransMtxF(const MatrixOC2US& m) override;
    OffsetUS GetTranslate() const override;
    void Translate(const OffsetUS& offset) override;
    AngleDegs GetRotate() const override;
    void Rotate(const PointUS& anchor, const AngleDegs& angle) override;
    void GetScale(double& sx, double& sy) const override;
    void Scale(const PointUS& anchor, double sx, double sy) override;
    void GetSkew(double& kx, double& ky) const override;
    void Skew(const PointUS& anchor, double kx, double ky) override;
    void Shear(const PointUS& anchor, double shx, double shy) override;
    void FlattenTransMtx() override;

    // ---- Line searches and replays, relative to the text object ----
    // The last Tm or BT (GetTlmOpRel: BT, Td, Tm or T*) at or before it;
    // none is ERR_PDF_STRUCTURE.
    OpIt GetTmOpRel(const OpIt& it) const;
    OpIt GetTlmOpRel(const OpIt& it) const;
    // The line matrix and the text matrix in effect just before it, in
    // content space (no CTM).
    MatrixUTS2C CalcTlmRel(const OpIt& it) const;
    MatrixUTS2C CalcTmRel(const OpIt& it) const;
    // How far the token's operator lies from the start of its line.
    OffsetUTS CalcFirstOpOffset() const;
    // The first (last) TJ of the line holding it, or it itself. No line
    // start before (end after) it is ERR_PDF_STRUCTURE.
    OpIt GetLineFirstOpIt(const OpIt it) const;
    OpIt GetLineLastOpIt(const OpIt it) const;

    // ---- Characters, box, drawing, deletion (TextObjectChars.cpp,
    // TextObjectRender.cpp) ----
    // Shown characters as new ones: each offset is the gap to the previous
    // box (for the first, from 0).
    static NewChars Convert(const OldChars& chars);
    // New characters as TJ items: consecutive characters without an offset
    // share one string, each offset becomes an adjustment before its
    // character. A size or (horizontally) a scaling of 0, or an argument
    // that is not finite, is ERR_WRONG_PARAM: no adjustment can express it.
    static std::vector<ADP::Content::Operator_TJ::Item> CharsToTJItems(const NewChars& chars, double size,
                                                                      bool horizontal, double charSpacing,
                                                                      double wordSpacing, double scaling);
    // The box of the token's glyphs in its own space; a line without
    // characters counts with a caret box of almost no width.
    RectAltUTS GetBoundingRectOUTS() const;
    bool IsInside(const PointUS& point) const override;
    RectAltOC GetBoundingRectO() const override;
    // Draws the token's text alone; the text before it on its line only
    // moves the pen. A null editor is ERR_WRONG_PARAM before anything is
    // drawn.
    void Render(std::uint8_t* const buffer, const std::uint32_t width, const std::uint32_t height,
                const ColorSpace space, const std::vector<double>& background, const bool alpha,
                const std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& area,
                const Bastra::RightAnglesDegs& rotation,
                const std::vector<boost::shared_ptr<ContentEditor>>& editors) const override;
    // Erases the token's Td, T* and TJ operators after detaching the text
    // that follows; Tc, Tw and TL stay. Any other operator in the range is
    // ERR_INCONSISTENCY carrying its type.
    void Delete() override;

protected:
    // The operator at principal must show text (ERR_WRONG_PARAM carrying
    // its type).
    TextObject(Type type, Core::Ptr core, Content::Ptr content, const OpIt& principal);

    // The font helper of a font dictionary, from the document's cache.
    Helpers::BasicFont::Ptr FontHelper(const ADP::Dictionary_FontPtr& font) const;

    // Makes the empty TJ the caller has just inserted at the principal
    // position show new text in the font, size and matrix (TextNewText.cpp).
    // Checked first, in this order, with nothing changed on a refusal: the
    // operator is a TJ (ERR_INCONSISTENCY carrying its type), a font is
    // given (ERR_WRONG_PARAM), of this document
    // (ERR_OBJ_NOT_SUPPORTED_OPERATION), the size is above 0
    // (ERR_WRONG_PARAM carrying it) and the matrix can be inverted
    // (ERR_WRONG_PARAM). At the end of the content the TJ gets BT and Tf
    // before it and ET after it; inside a text object it takes its place in
    // the line with the following text kept where it was; anywhere else it
    // is framed by BT, Tf and ET of its own, since text can only be shown
    // inside a text object.
    void StartNewText(Font::ConstPtr font, double size, const MatrixOC2US& matrix);

private:
    // The shared steps of the text-state setters: replace the operator in
    // effect or insert one before the token, and restore the old value
    // after last when a later operator still reads it.
    template <class Value, class Make>
    void SetTextStateValue(GSParameter bit, ADP::Content::OperatorType type, const OpIt& found, const Value& old,
                           const Value& value, const OpIt& last, Make make);
    // The mode after one of the six mode setters (column of the table).
    void SetModeAspect(int column);
    // The frame of the transformations: backs up the principal operator,
    // edits the cache, keeps the anchor in place and writes the cache into
    // the content; a failure puts the cache back as it was.
    template <class Edit>
    void TransformText(const PointUS* anchor, Edit edit);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
