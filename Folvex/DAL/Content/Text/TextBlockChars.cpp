// Character editing of a text block: moving one character along its line,
// inserting characters and removing them, all in the items of the line's
// TJ operators.
#include <cmath>
#include <iterator>
#include <memory>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextBlock.h"
#include "Folvex/DAL/Content/Text/TextEditing.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
typedef Operator_TJ::Item Item;

namespace {

// Item positions are counted in std::size_t, while vector iterators take a signed offset, so the
// conversion is kept in one place.
std::ptrdiff_t At(std::size_t j)
{
    return static_cast<std::ptrdiff_t>(j);
}

} // namespace

// Moves one character by putting an adjustment before it. Unless the text after it is to move
// along, the opposite adjustment goes right behind it, so that the rest keeps its place. At size
// 10 and scaling 1 a move of 5 turns (abc) at index 1 into (a) -500 (b) 500 (c), or into (a) -500
// (bc) when the rest follows.
void TextBlock::OffsetChar(std::size_t line, std::size_t index, ObjectContextSpace::Unit offset, bool moveFollowing)
{
    CheckNotNull();
    // NaN has to be caught here, since it would pass the comparison with 0 below.
    if (!std::isfinite(offset))
        FOLVEX_THROW(ERR_WRONG_PARAM, offset);
    // Returning before OptimizeOps leaves the operators exactly as they are, zero adjustments
    // included.
    if (offset == 0.0)
        return;
    // Worked out before anything changes: a size or scaling of 0 has no
    // adjustment for the move.
    const double a = TextEditing::Adjustment(offset, GetTfs(m_Op), GetTh(m_Op));
    OptimizeOps();
    if (moveFollowing) {
        ExcludeOpFromLinePar(false);
        OptimizeOps();
    }
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl(std::size_t line, std::size_t index, Content& content, double a, bool moveFollowing)
            : GlyphProcessor(true, line, index, index), m_Content(content), m_A(a), m_MoveFollowing(moveFollowing)
        {
        }
        bool OnGlyph(OpIt o, std::size_t i, std::size_t c, const std::string& code, const std::wstring&,
                     const RectAltOC&, const SegmentOC&) override
        {
            m_Content.BackupOperator(o, Content::Modify);
            std::vector<Item>& items = static_cast<Operator_TJ*>(*o)->m_Items;
            // A character inside a string first becomes the start of its own item: (abc) with c =
            // 1 splits into (a) (bc), and i moves on to (bc).
            if (c != 0) {
                const Item head = Item::MakeString(items[i].m_Str.substr(0, c));
                items[i].m_Str.erase(0, c);
                items.insert(items.begin() + At(i), head);
                ++i;
            }
            // The character is cut off from the rest of its string only if the rest stays behind,
            // because the second adjustment must fit between them: (a) (bc) becomes (a) (b) (c).
            if (!m_MoveFollowing && items[i].m_Str.size() > code.size()) {
                const Item tail = Item::MakeString(items[i].m_Str.substr(code.size()));
                items[i].m_Str.resize(code.size());
                items.insert(items.begin() + At(i + 1), tail);
            }
            items.insert(items.begin() + At(i), Item::MakeAdjustment(m_A));
            // The first adjustment now stands at i and the character at i + 1, so i + 2 is the
            // place right behind it.
            if (!m_MoveFollowing)
                items.insert(items.begin() + At(i + 2), Item::MakeAdjustment(-m_A));
            return false;
        }
        Content& m_Content;
        double m_A;
        bool m_MoveFollowing;
    };
    // An index past the end of the line is refused only from here on, when the operators have
    // already been compacted.
    GlyphProcessorImpl p(line, index, *m_Content, a, moveFollowing);
    EnumGlyphs(p);
    // Merges the new adjustments with gaps that were there before, and drops those that add up to
    // 0.
    OptimizeOps();
}

// Turns the wanted offset into a move relative to the present one. With a gap of 3 before the
// character, a wanted offset of 20 is a move of 17; asking for the offset it already has is a move
// of 0 and changes nothing.
void TextBlock::SetCharOffset(std::size_t line, std::size_t index, ObjectContextSpace::Unit offset,
                              bool moveFollowing)
{
    CheckNotNull();
    if (!std::isfinite(offset))
        FOLVEX_THROW(ERR_WRONG_PARAM, offset);
    OffsetChar(line, index, offset - GetCharOffset(line, index), moveFollowing);
}

bool TextBlock::AddChars(std::size_t line, std::size_t index, const std::wstring& text)
{
    CheckNotNull();
    if (text.empty())
        return false;
    std::u16string u16;
    Bastra::WStrToU16(text, u16);
    const std::string codes = FontHelper(GetTf(m_Op))->GetCharCodes(u16);
    if (codes.empty())
        return false;
    // A single string item lets InsertChars splice the codes into a string that is already there.
    return InsertChars(line, index, [&](OpIt) { return std::vector<Item>(1, Item::MakeString(codes)); });
}

bool TextBlock::AddChars(std::size_t line, std::size_t index, const NewChars& chars)
{
    CheckNotNull();
    if (chars.empty())
        return false;
    const Tffs tffs = GetTffs(m_Op);
    const bool horizontal = FontHelper(tffs.first)->IsHorWriteMode();
    // Font and size are read once at the block's first operator, but spacing and scaling at the
    // operator where the characters go in.
    return InsertChars(line, index, [&](OpIt at) {
        return CharsToTJItems(chars, tffs.second, horizontal, GetTc(at), GetTw(at), GetTh(at));
    });
}

// Puts the items from itemsAt before the character at index; an index equal to the line's length
// appends. It returns true or throws, and itemsAt runs before the operator concerned is touched.
bool TextBlock::InsertChars(std::size_t line, std::size_t index,
                            const std::function<std::vector<Item>(OpIt)>& itemsAt)
{
    Detach(false);
    const auto opIts = GetOpIts();
    const std::size_t m = opIts.first.size();
    if (line >= m)
        FOLVEX_THROW(ERR_WRONG_PARAM, line, index);
    const std::vector<OpIt>& tjs = opIts.first[line];
    const auto done = [&] {
        OptimizeOps();
        return true;
    };
    if (tjs.empty()) {
        if (line == 0)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (index != 0)
            FOLVEX_THROW(ERR_WRONG_PARAM, line, index);
        // An empty line has no TJ to extend, so a new one goes right behind the operator that
        // begins the line.
        const OpIt start = opIts.second[line - 1];
        std::unique_ptr<Operator_TJ> tj(new Operator_TJ());
        tj->m_Items = itemsAt(start);
        m_Content->InsertOperator(std::next(start), std::unique_ptr<Operator>(tj.release()));
        return done();
    }

    const Helpers::BasicFont::Ptr font = FontHelper(GetTf(m_Op));
    std::size_t count = 0;
    for (OpIt it = tjs.front();; ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if ((*it)->m_Type == OperatorType_TJ) {
            std::vector<Item>& items = static_cast<Operator_TJ*>(*it)->m_Items;
            for (std::size_t j = 0; j < items.size(); ++j) {
                if (items[j].m_IsAdjustment) {
                    // At a gap the new text joins the characters before it: y at index 3 of (axb)
                    // -200 (c) gives (axby) -200 (c).
                    if (count == index) {
                        const std::vector<Item> added = itemsAt(it);
                        m_Content->BackupOperator(it, Content::Modify);
                        items.insert(items.begin() + At(j), added.begin(), added.end());
                        return done();
                    }
                    continue;
                }
                const std::string& bytes = items[j].m_Str;
                // b steps by whole codes and count by characters, so an insertion never lands
                // inside a code of several bytes.
                for (std::size_t b = 0; b < bytes.size(); ++count) {
                    if (count == index) {
                        const std::vector<Item> added = itemsAt(it);
                        m_Content->BackupOperator(it, Content::Modify);
                        if (added.size() == 1) {
                            items[j].m_Str.insert(b, added.front().m_Str);
                        } else {
                            // Several items cannot go inside a string, so it is split at b. An x
                            // with a gap of 5 at index 1 of (ab) gives (a) -500 (x) (b), and
                            // done() joins the last two.
                            std::size_t k = j;
                            if (b != 0) {
                                const Item head = Item::MakeString(bytes.substr(0, b));
                                items[j].m_Str.erase(0, b);
                                items.insert(items.begin() + At(j), head);
                                k = j + 1;
                            }
                            items.insert(items.begin() + At(k), added.begin(), added.end());
                        }
                        return done();
                    }
                    b += TextEditing::CodeLength(*font, bytes, b);
                }
            }
        }
        if (it == tjs.back())
            break;
    }
    // count is now the length of the line, the only index still allowed.
    if (count != index)
        FOLVEX_THROW(ERR_WRONG_PARAM, index);
    const OpIt last = tjs.back();
    const std::vector<Item> added = itemsAt(last);
    m_Content->BackupOperator(last, Content::Modify);
    std::vector<Item>& items = static_cast<Operator_TJ*>(*last)->m_Items;
    if (!items.empty() && !items.back().m_IsAdjustment && added.size() == 1)
        items.back().m_Str += added.front().m_Str;
    else
        items.insert(items.end(), added.begin(), added.end());
    return done();
}

void TextBlock::RemoveChars(std::size_t line, std::size_t first, std::size_t count)
{
    CheckNotNull();
    if (count == 0)
        return;
    Detach(false);
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl(std::size_t line, std::size_t first, std::size_t count, Content& content)
            : GlyphProcessor(false, line, first, count - 1 >= None - first ? None : first + count - 1),
              m_Content(content), m_Count(count), m_Left(count)
        {
        }
        bool OnGlyph(OpIt o, std::size_t i, std::size_t b, const std::string& code, const std::wstring&,
                     const RectAltOC&, const SegmentOC&) override
        {
            m_Content.BackupOperator(o, Content::Modify);
            std::vector<Item>& items = static_cast<Operator_TJ*>(*o)->m_Items;
            // Once the code is erased, b equals the string's size only if the character was its
            // last. Removing c from (abc) -200 (d) takes the gap along; removing b keeps it.
            items[i].m_Str.erase(b, code.size());
            // The gap after the string's last character went with it.
            if (b == items[i].m_Str.size())
                while (i + 1 < items.size() && items[i + 1].m_IsAdjustment)
                    items.erase(items.begin() + At(i + 1));
            return --m_Left > 0;
        }
        bool OnEndLine(const RectAltTE&, const MatrixTE2UTS&, const MatrixUTS2UTS&) override
        {
            // The line ended too early. What was found is already removed: 5 characters from index
            // 1 of (abc) leave (a) and report 5 and 3.
            if (m_Left > 0)
                FOLVEX_THROW(ERR_WRONG_PARAM, m_Count, m_Left);
            return true;
        }
        Content& m_Content;
        std::size_t m_Count;
        std::size_t m_Left;
    };
    GlyphProcessorImpl p(line, first, count, *m_Content);
    EnumGlyphs(p);
    OptimizeOps();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
