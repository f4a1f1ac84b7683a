// A paragraph of text tokens, recognised by nothing but their geometry and
// text properties: rows of tokens, left to right, rows top to bottom. The
// content editor's paragraph search (ContentEditor::GetParagraphs) offers a
// page's tokens in reading order; a paragraph takes a token into its last
// row, as the start of a new row, or refuses it. Once built, a paragraph
// reports and changes the font, size, modes and colours of all its tokens
// at once.
//
// Geometry comes from each token's full matrix [a b c d e f]: the
// effective font size is the font size times a, the token's top is
// f + font size x d, and e is where the token starts.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/Text/TextToken.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The thresholds and switches of paragraph recognition, all set by the
// caller: there are no defaults. Each field answers to two names, the
// recognition's own and the editor's (m_...): one storage, either spelling.
struct RecognizingParams
{
    // With droppedCapitals set and this clear, the dropped capital of a
    // paragraph becomes a paragraph of its own, in front of it.
    union { bool keepDroppedCapital; bool m_SkipDroppedCapitalSplit; };
    // When 2 or more, paragraphs with fewer rows are dropped.
    union { std::uint8_t minRowsNum; std::uint8_t m_MinRows; };
    // Largest difference of effective font sizes between a new row's token
    // and the last token, in user-space units.
    union { double fontSizeTolerance; double m_FontSizeTolerance; };
    // Fraction by which a new row spacing may exceed the previous one.
    union { double verticalSpacingTolerance; double m_LineSpacingTolerance; };
    // Largest row spacing, in effective font sizes of the new token.
    union { double maxVerticalSpacing; double m_MaxLineSpacing; };
    // Largest difference of two tokens' tops for one row, in the larger
    // effective font size.
    union { double sameRowTolerance; double m_RowTolerance; };
    // Largest left-edge offset of the second row, as a fraction of the
    // first row's width.
    union { double firstRowIndentTolerance; double m_FirstRowAlignTolerance; };
    // Largest left-edge offset of later rows, in user-space units.
    union { double leftAlignmentTolerance; double m_LeftAlignTolerance; };
    // How many times larger than the next token a dropped capital is.
    union { double droppedCapitalRatio; double m_DroppedCapitalRatio; };
    // Not 0: a change of base font ends the paragraph.
    union { double fontChangeBreak; double m_RejectFontChange; };
    // False: no paragraphs at all.
    union { bool recognizeParagraphs; bool m_Recognize; };
    union { bool droppedCapitals; bool m_DetectDroppedCapital; };
    union { bool checkFontSize; bool m_CheckFontSize; };
    union { bool checkHorizontalSpacing; bool m_CheckHorizontalSpacing; };
    union { bool checkVerticalSpacing; bool m_CheckVerticalSpacing; };
    union { bool checkLeftAlignment; bool m_CheckLeftAlignment; };
    // How many of the most recent paragraphs, newest first, a token is
    // offered to before it starts a paragraph of its own; UINT32_MAX tries
    // them all.
    union { std::uint32_t maxParagraphsBack; std::uint32_t m_MaxParagraphsTried; };
};

class Paragraph
{
public:
    typedef boost::shared_ptr<Paragraph> Ptr;
    typedef std::vector<TextToken::Ptr> Row;

    // One row holding first, every property shared. A null core is
    // ERR_WRONG_PARAM (from the guard), so is a null first token.
    Paragraph(Core::Ptr core, Content::Ptr content, TextToken::Ptr first);
    virtual ~Paragraph();

    // Takes t into the last row, or as the start of a new row when every
    // enabled check passes; false, with nothing changed, when it does not.
    // A null token is ERR_WRONG_PARAM.
    bool AddTextTokenToEnd(TextToken::Ptr t, const RecognizingParams& p);
    // Whether the tops of a and b lie less than sameRowTolerance times the
    // larger effective font size apart. A null token is ERR_WRONG_PARAM.
    static bool SameRow(TextToken::ConstPtr a, TextToken::ConstPtr b, const RecognizingParams& p);

    // After checking the tokens (CheckTextTokens).
    std::uint32_t GetNumberOfRows() const;
    // Copies row index into out; index past the rows is ERR_OUT_OF_RANGE.
    void GetRow(std::uint32_t index, Row& out) const;
    // The first row has two tokens or more, its first holds one character,
    // and its effective size is above droppedCapitalRatio times the
    // second's.
    bool HasDroppedCapital(const RecognizingParams& p) const;
    // From the rows' real left and right edges: left the smallest start,
    // right the largest end, top the first token's top, bottom the baseline
    // of the last row's first token.
    RectAltUS GetBoundingRectF() const;
    // A one-token row: a x the width of its box in unscaled text space; a
    // longer row: the last token's so measured width plus the distance of
    // its start from the first token's. ERR_OUT_OF_RANGE past the rows.
    double GetRowWidthInDeviceSpace(std::uint32_t index) const;
    // ERR_OBJECT_NOT_FOUND when a token, row by row, has been deleted.
    void CheckTextTokens() const;

    // While every token shares the first token's value, that value;
    // otherwise: false (size untouched), null, stroke true, fill nonzero,
    // empty colours. The setters set every token, row by row.
    bool GetFontSize(double& size) const;
    void SetFontSize(double size);
    Font::Ptr GetFont() const;
    void SetFont(boost::shared_ptr<const Font> font);
    bool GetStrokeMode() const;
    void SetStrokeMode(bool stroke);
    std::vector<double> GetStrokeColor(ColorSpace space) const;
    void SetStrokeColor(ColorSpace space, const std::vector<double>& components);
    FillMode GetFillMode() const;
    void SetFillMode(FillMode mode);
    std::vector<double> GetFillColor(ColorSpace space) const;
    void SetFillColor(ColorSpace space, const std::vector<double>& components);

private:
    bool IsFontChanged(TextToken::ConstPtr t) const;
    bool SameRowAsLastToken(TextToken::ConstPtr t, const RecognizingParams& p) const;
    bool IsHorizontalSpacingOk(TextToken::ConstPtr t, const RecognizingParams& p) const;
    bool IsFontSizeOk(TextToken::ConstPtr t, const RecognizingParams& p) const;
    bool IsNewVerticalSpacingOk(TextToken::ConstPtr t, const RecognizingParams& p) const;
    bool IsLeftAligned(TextToken::ConstPtr t, const RecognizingParams& p) const;
    void RefreshProperties(TextToken::ConstPtr t);

    TextToken::Ptr GetFirstTextToken() const;
    TextToken::Ptr GetLastTextToken() const;
    TextToken::Ptr GetFirstTokenOfRowBeforeLastRow() const;

    template <class Set>
    void ForEachToken(Set set);

    Core::Ptr m_Core;
    Core::AutoContentRelease m_ContentRelease;
    Content::Ptr m_Content;
    std::vector<Row> m_Rows;
    bool m_SameFontSize = true;
    bool m_SameFont = true;
    bool m_SameStroke = true;
    bool m_SameFill = true;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
