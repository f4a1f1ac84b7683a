// The multi-line text token: a run of TJ operators that one text object
// shows on several lines, the lines started by Td (with a vertical move) and
// T* between them. Every question about the block walks its glyphs with a
// visitor (EnumGlyphs); the edits of lines and characters are visitors of
// the same walk and end with the block's operators compacted.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Content/Text/TextObject.h"

namespace Vantrelle {
namespace Folvex {

typedef Bastra::Offset<ObjectContextSpace> OffsetOC;
typedef Bastra::RectAlt<TextEffectsSpace> RectAltTE;
typedef Bastra::Matrix<TextEffectsSpace, UnscaledTextSpace> MatrixTE2UTS;
typedef Bastra::Matrix<UnscaledTextSpace, UnscaledTextSpace> MatrixUTS2UTS;

namespace DAL {

class TextBlock : public TextObject
{
public:
    typedef boost::shared_ptr<TextBlock> Ptr;

    // A line as the block shows it: its characters, the box of their glyphs
    // and the baseline under them, measured from the start of the block's
    // first line before the text matrix.
    struct OldLine
    {
        OldChars chars;
        RectAltOC box;
        SegmentOC baseline;
    };
    typedef std::vector<OldLine> OldLines;

    // A line to write: its characters and the offset of its start from the
    // previous line's start ((0, 0) for the first).
    struct NewLine
    {
        NewChars chars;
        OffsetOC offset;
    };
    typedef std::vector<NewLine> NewLines;

    enum AlignmentMethod : int
    {
        AlignLeft = 0,
        AlignRight = 1,
        AlignCenter = 2,
        AlignJustify = 3
    };

    // What EnumGlyphs calls. Lines and characters are numbered from 0; the
    // largest size_t stands for "open" in a range and for "none yet" in the
    // current line and character. The callbacks answer false to stop.
    class GlyphProcessor
    {
    public:
        static constexpr std::size_t None = static_cast<std::size_t>(-1);

        // Whole lines first to last; last below first is ERR_WRONG_PARAM
        // carrying both.
        GlyphProcessor(bool geometry, std::size_t firstLine, std::size_t lastLine);
        // Characters firstChar to lastChar of one line; lastChar below
        // firstChar is ERR_WRONG_PARAM carrying both.
        GlyphProcessor(bool geometry, std::size_t line, std::size_t firstChar, std::size_t lastChar);
        // Not virtual: a processor lives on the stack of the walk it drives
        // and is never deleted through this base.
        ~GlyphProcessor() = default;
        // A line begins: the operator that began it (the end of the list for
        // the first line), its offset from the previous line's start and its
        // start point.
        virtual bool OnStartLine(OpIt, const OffsetOC&, const PointOC&) { return true; }
        virtual bool OnTextOp(OpIt) { return true; }
        // One character: its TJ, string item, byte in that item, code, text,
        // box and baseline (box and baseline 0 without geometry).
        virtual bool OnGlyph(OpIt, std::size_t, std::size_t, const std::string&, const std::wstring&,
                             const RectAltOC&, const SegmentOC&)
        {
            return true;
        }
        // A visited line ends: the font box at the size, the effects matrix
        // (scaling and rise) and the pen's matrix.
        virtual bool OnEndLine(const RectAltTE&, const MatrixTE2UTS&, const MatrixUTS2UTS&) { return true; }

        // A line ends: a visited line whose character range was not met is
        // ERR_WRONG_PARAM carrying the first, current and last character.
        // Whether to go on: the walk ends after the line past the range.
        bool EndLine(const RectAltTE& fontBox, const MatrixTE2UTS& effects, const MatrixUTS2UTS& pen);
        // The block ended: a line range beyond it is ERR_WRONG_PARAM
        // carrying the first, current and last line.
        void EndBlock();

        bool InLines(std::size_t line) const;

        bool m_Geometry;
        std::size_t m_FirstLine;
        std::size_t m_LastLine;
        std::size_t m_Line = None;
        std::size_t m_FirstChar = None;
        std::size_t m_LastChar = None;
        std::size_t m_Char = None;
    };

    // Over the block's first text-showing operator (ERR_WRONG_PARAM carrying
    // the type of any other).
    TextBlock(Core::Ptr core, Content::Ptr content, const OpIt& principal);
    // Over an empty TJ the caller has just inserted (TextObject::StartNewText).
    TextBlock(Core::Ptr core, Content::Ptr content, const OpIt& principal, Font::ConstPtr font, double size,
              const MatrixOC2US& matrix);

    // The last TJ of the run of TJ, Td, T*, Tc, Tw, TL and null operators
    // that starts at the block's first operator.
    OpIt GetTokenLastOpIt() const override;

    // Walks the line of the block's first operator up to the block's last
    // operator; ERR_OBJECT_NOT_FOUND on a deleted block.
    void EnumGlyphs(GlyphProcessor& processor) const;

    // The lines' texts joined by line feeds (no spaces for gaps).
    std::wstring GetText() const override;
    std::wstring GetText(std::size_t line) const;
    std::size_t GetLinesNum() const;
    OldLines GetLines() const;
    OffsetOC GetLineOffset(std::size_t line) const;
    std::size_t GetCharsNum(std::size_t line) const;
    OldChars GetChars(std::size_t line) const;
    // The distance of the character's baseline start from its line's start.
    ObjectContextSpace::Unit GetCharOffset(std::size_t line, std::size_t index) const;
    // Per line its TJ operators; per line after the first its Td or T*.
    std::pair<std::vector<std::vector<OpIt>>, std::vector<OpIt>> GetOpIts() const;

    // ---- Compaction (TextBlockCompact.cpp) ----
    // Compacts each line's TJ operators: no zero adjustments or empty
    // strings, neighbours of a kind merged, neighbouring TJs joined, empty
    // TJs erased (but the block's first and last), trailing adjustments
    // dropped on lines that another line follows.
    void OptimizeOps();

    // Aligns every line's words between the block's left and right edges,
    // one space apart (justified: spread evenly), by adjustments before the
    // words. A method outside 0 to 3 is ERR_INCONSISTENCY carrying it, and
    // a font size or scaling of 0 ERR_WRONG_PARAM, both before anything
    // changes. Vertical writing is left as it is.
    void AlignHor(AlignmentMethod method);
    // Gives the block the leading factor times its font size and starts
    // every line with it; the text after the block keeps its leading. A
    // factor that is not finite is ERR_WRONG_PARAM. Vertical writing is left
    // as it is.
    void AlignVer(double factor);

    // ---- Line editing (TextBlockLines.cpp) ----
    // One line per text line (CR and LF each end one), every line 0 across
    // and one font size below the previous, in the font at the block's start.
    void SetText(const std::wstring& text) override;
    // The text of one line, its start left alone; text with a CR or LF is
    // ERR_WRONG_PARAM carrying it, before anything changes. A line without
    // a TJ stays as it is.
    void SetText(std::size_t line, const std::wstring& text);
    // A new offset for a line after the first (the Td operands); the
    // lines and the text after it stay where they were.
    void SetLineOffset(std::size_t line, const OffsetOC& offset);
    // New lines before line index (after the last for the number of
    // lines); at index 0 the first new line's offset must be (0, 0). The
    // lines after them move down with their own horizontal layout.
    void AddLines(std::size_t index, const NewLines& lines);
    // Removes count lines from first on; the line after them takes the
    // place of the first removed one, and the lines after that keep their
    // horizontal places.
    void RemoveLines(std::size_t first, std::size_t count);

    // The offset a line-start operator (Td or T*) stands for, with leading
    // for a T*; the end of the list is ERR_WRONG_PARAM, another operator
    // ERR_INCONSISTENCY carrying its type.
    OffsetUTS GetOffset(OpIt start, UnscaledTextSpace::Unit leading) const;
    // Writes the offset (a T* where it is (0, -leading)); new minus old.
    OffsetUTS SetOffset(OpIt start, const OffsetUTS& offset, UnscaledTextSpace::Unit leading);
    // Adds change to the offset.
    void UpdateOffset(OpIt start, const OffsetUTS& change, UnscaledTextSpace::Unit leading);
    // The operators of new lines (a line start before each but the first,
    // and before the first too with firstStart) into out, which is emptied
    // first; total becomes the sum of the start offsets (untouched for no
    // lines).
    void LinesToOps(const NewLines& lines, double size, bool horizontal, double charSpacing, double wordSpacing,
                    double scaling, double leading, bool firstStart, ADP::Content::Operators& out,
                    OffsetOC& total) const;
    using TextObject::Convert;
    // Shown lines as lines to write, each offset from the previous line's
    // baseline start.
    static NewLines Convert(const OldLines& lines);

    // ---- Character editing (TextBlockChars.cpp) ----
    // Moves one character along its line by offset; with moveFollowing the
    // rest of the line moves with it, else it stays.
    void OffsetChar(std::size_t line, std::size_t index, ObjectContextSpace::Unit offset, bool moveFollowing);
    void SetCharOffset(std::size_t line, std::size_t index, ObjectContextSpace::Unit offset, bool moveFollowing);
    // Inserts before character index (appends at the number of
    // characters); false when there is nothing to insert.
    bool AddChars(std::size_t line, std::size_t index, const std::wstring& text);
    bool AddChars(std::size_t line, std::size_t index, const NewChars& chars);
    // Removes count characters from first on; running past the line's end
    // removes up to it and then is ERR_WRONG_PARAM carrying the count and
    // the number not removed.
    void RemoveChars(std::size_t line, std::size_t first, std::size_t count);

private:
    // The preparation of an edit: compacts, gives the text after the block
    // a place of its own (a Tm with useTm, else a Td) and compacts again.
    void Detach(bool useTm);
    // Whether a TJ follows the block in its text object, before an ET, Tm
    // or BT (or the end of the content).
    bool TextFollows() const;
    // The font and size the operator sets (a Tf whose name the resources
    // hold, or a gs with a Font entry) into tffs; whether it sets them. A gs
    // without resources is ERR_INCONSISTENCY.
    static bool SetsFont(const ADP::Content::Operator& op, const ADP::Dictionary_ResourcePtr& resources, Tffs& tffs);
    // Inserts the items that itemsAt gives for the TJ (or, in a line
    // without text, the line-start operator) where they go.
    bool InsertChars(std::size_t line, std::size_t index,
                     const std::function<std::vector<ADP::Content::Operator_TJ::Item>(OpIt)>& itemsAt);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
