// The text token: its text, its characters and the edits of single
// characters, all made in the items of its TJ.
#include "Folvex/DAL/Content/Text/TextToken.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextEditing.h"
#include "Folvex/DAL/Content/Text/TextReplay.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
typedef Operator_TJ::Item Item;

// Tidies a TJ after an edit: no empty strings, no zero adjustments, no two
// strings or two adjustments side by side. Each change is backed up first.
static void OptimizeOp(Content& content, Token::OpIt it)
{
    if ((*it)->m_Type != OperatorType_TJ)
        return;
    // Empty strings go first, since one between two adjustments would keep them from being merged
    // below.
    std::vector<Item>& items = static_cast<Operator_TJ*>(*it)->m_Items;
    // The index stays put after an erase because the next item has moved into the place. The
    // backup is made only once there is something to drop, so a tidy TJ is left untouched.
    auto eraseIf = [&](bool adjustments) {
        for (std::size_t j = 0; j < items.size();) {
            const bool drop = adjustments ? items[j].m_IsAdjustment && items[j].m_AdjTS == 0.0
                                          : !items[j].m_IsAdjustment && items[j].m_Str.empty();
            if (!drop) {
                ++j;
                continue;
            }
            content.BackupOperator(it, Content::Modify);
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
        }
    };
    eraseIf(false);
    eraseIf(true);
    // The merged item stays at j - 1 and is compared with its new neighbour next, so a run of any
    // length folds into one: "a", "b", "c" becomes "ab" and then "abc".
    for (std::size_t j = 1; j < items.size();) {
        Item& before = items[j - 1];
        const Item& item = items[j];
        if (before.m_IsAdjustment != item.m_IsAdjustment) {
            ++j;
            continue;
        }
        content.BackupOperator(it, Content::Modify);
        if (item.m_IsAdjustment)
            before.m_AdjTS += item.m_AdjTS;
        else
            before.m_Str += item.m_Str;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
    }
    // Merging can produce new zeros, as 0.5 and -0.5 do, which the earlier pass could not see.
    eraseIf(true);
}

namespace {

// Where a character starts: its string item and byte.
struct CharAt
{
    bool found = false;
    std::size_t item = 0;
    std::size_t byte = 0;
    // The bytes its code takes, so byte + length is the place right behind the character.
    std::size_t length = 0;
};

// Counts codes across the strings and skips adjustments, though the item index returned counts
// both. With one-byte codes, index 2 in "ab", 0.5, "c" gives item 2, byte 0. An index equal to the
// number of characters leaves found false, so callers must check it before using the rest.
CharAt FindChar(const Helpers::BasicFont& font, const std::vector<Item>& items, std::size_t index)
{
    CharAt at;
    std::size_t count = 0;
    for (std::size_t j = 0; j < items.size(); ++j) {
        if (items[j].m_IsAdjustment)
            continue;
        const std::string& bytes = items[j].m_Str;
        for (std::size_t b = 0; b < bytes.size();) {
            const std::size_t n = TextEditing::CodeLength(font, bytes, b);
            if (count++ == index) {
                at.found = true;
                at.item = j;
                at.byte = b;
                at.length = n;
                return at;
            }
            b += n;
        }
    }
    return at;
}

std::wstring ToWide(const std::u16string& text)
{
    std::wstring wide;
    Bastra::U16ToWStr(text, wide);
    return wide;
}

std::u16string ToU16(const std::wstring& text)
{
    std::u16string u16;
    Bastra::WStrToU16(text, u16);
    return u16;
}

// Splits the string item j at byte b: its first b bytes go into a new item
// before it. The index of the item holding the rest.
std::size_t SplitString(std::vector<Item>& items, std::size_t j, std::size_t b)
{
    // A split at the start would leave an empty string in front, so the item is kept whole and its
    // own index returned.
    if (b == 0)
        return j;
    // The head is copied out before the insert, which may move the items to other storage.
    // Splitting "abc" at 1 gives "a" and "bc", and the rest is now one place further on.
    const Item head = Item::MakeString(items[j].m_Str.substr(0, b));
    items[j].m_Str.erase(0, b);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(j), head);
    return j + 1;
}

} // namespace

TextToken::TextToken(Core::Ptr core, Content::Ptr content, const OpIt& principal)
    : TextObject(Type::Text, core, content, principal)
{
}

TextToken::TextToken(Core::Ptr core, Content::Ptr content, const OpIt& principal, Font::ConstPtr font, double size,
                     const MatrixOC2US& matrix)
    : TextObject(Type::Text, core, content, principal)
{
    StartNewText(font, size, matrix);
}

// The reference leads into the operator held by the content, so a change through it is a change of
// the page even from a const token. Callers back up the operator before writing. The type check
// guards the cast.
Operator_TJ& TextToken::TJ() const
{
    if ((*m_Op)->m_Type != OperatorType_TJ)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*m_Op)->m_Type));
    return *static_cast<Operator_TJ*>(*m_Op);
}

std::wstring TextToken::GetText() const
{
    CheckNotNull();
    // Font, size and scaling are read once, at the principal operator, and used for the whole
    // token.
    double th = GetTh(m_Op);
    const Tffs tffs = GetTffs(m_Op);
    const Helpers::BasicFont::Ptr font = FontHelper(tffs.first);
    // Horizontal scaling does not act on advances in vertical writing, which Walk in TextReplay
    // treats the same way.
    if (!font->IsHorWriteMode())
        th = 1.0;
    std::string spaceCode;
    // A font that cannot show a space measures gaps with the document's
    // fallback space width, as alignment does, rather than failing.
    const double space = TextEditing::SpaceWidth(*font, m_Core->GetOptions().gapFactor, spaceCode) * tffs.second * th;

    std::wstring text;
    const OpIt last = GetTokenLastOpIt();
    // The last operator belongs to the token, so the end is tested after the switch and not in the
    // loop head.
    for (OpIt it = GetTokenFirstOpIt();; ++it) {
        const Operator* op = *it;
        switch (op->m_Type) {
        case OperatorType_Tc:
        case OperatorType_Tw:
        case OperatorType_TL:
        case OperatorType_Null:
            break;
        case OperatorType_Td: {
            const auto* td = static_cast<const Operator_Td*>(op);
            // A move with any vertical part starts a new line, whatever its horizontal part; a
            // purely horizontal one is a gap and becomes as many spaces as fit it.
            if (td->m_TY != 0.0)
                text += L'\n';
            else
                text.append(TextEditing::SpacesIn(td->m_TX, space), L' ');
            break;
        }
        case OperatorType_T_star:
            text += L'\n';
            break;
        case OperatorType_TJ:
            for (const Item& item : static_cast<const Operator_TJ*>(op)->m_Items) {
                // An adjustment is stored as a fraction of the size, so it is scaled before being
                // compared with the space: 0.5 at size 10 and scaling 0.5 is a gap of 2.5.
                if (item.m_IsAdjustment)
                    text.append(TextEditing::SpacesIn(item.m_AdjTS * tffs.second * th, space), L' ');
                else
                    text += ToWide(font->GetU16Codes(item.m_Str));
            }
            break;
        default:
            // Operators such as Tf or Tz are refused here, since they would change the values read
            // once above in the middle of the walk.
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(op->m_Type));
        }
        if (it == last)
            break;
    }
    return text;
}

void TextToken::SetText(const std::wstring& text)
{
    CheckNotNull();
    // The codes are worked out before the operator is replaced, so if the font throws, the old
    // text is still in place.
    const std::string codes = FontHelper(GetTf(m_Op))->GetCharCodes(ToU16(text));
    // Empty text empties the token, as it does a text block.
    std::unique_ptr<Operator_TJ> tj(new Operator_TJ());
    if (!codes.empty())
        tj->m_Items.push_back(Item::MakeString(codes));
    // The whole TJ is exchanged, so its adjustments go along with the old strings.
    m_Content->ReplaceOperator(m_Op, std::unique_ptr<Operator>(tj.release()));
}

// Counts codes, not Unicode characters, so a code that stands for several letters counts once.
// Character indexes in the methods below are meant the same way.
std::size_t TextToken::GetCharsNum() const
{
    CheckNotNull();
    const Helpers::BasicFont::Ptr font = FontHelper(GetTf(m_Op));
    std::size_t count = 0;
    for (const Item& item : TJ().m_Items) {
        if (item.m_IsAdjustment)
            continue;
        for (std::size_t b = 0; b < item.m_Str.size(); ++count)
            b += TextEditing::CodeLength(*font, item.m_Str, b);
    }
    return count;
}

TextObject::OldChars TextToken::GetChars() const
{
    CheckNotNull();
    // The replay starts at the first operator of the line, so positions are measured from there
    // and include the advance of earlier text in the line.
    const OpIt start = GetLineFirstOpIt(m_Op);
    TextReplay state(*this, *m_Core, m_Content->GetResources(), start);
    // A code takes at least one byte: room for every character at once, so
    // that a long string's records are never moved to a larger block.
    std::size_t bytes = 0;
    for (const Item& item : TJ().m_Items)
        bytes += item.m_IsAdjustment ? 0 : item.m_Str.size();
    OldChars chars;
    chars.reserve(bytes);
    double x = 0.0, y = 0.0;
    for (OpIt it = start;; ++it) {
        const Operator* op = *it;
        if (op == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        // Apply must see every operator first, with line state on because the rise shifts the
        // boxes. It returns false for a TJ, which is then walked under the state gathered so far.
        if (!state.Apply(*op, true) && op->m_Type == OperatorType_TJ) {
            // Earlier TJs of the line only move x and y; characters are recorded for the token's
            // own.
            const bool record = it == m_Op;
            state.Walk(*static_cast<const Operator_TJ*>(op),
                       [&](double tx, double ty, const std::string& code, double w) {
                           // An empty code marks an adjustment, which moves the position but has
                           // no box.
                           if (record && !code.empty()) {
                               // The box spans the glyph alone, without character or word spacing.
                               // A width of 5 at scaling 0.5 gives a box 2.5 wide, while with a Tc
                               // of 1 the advance is 3.
                               const double x1 = x + w * state.m_Th;
                               const double yb = y + state.m_Rise + state.m_BoxLow;
                               const double yt = y + state.m_Rise + state.m_BoxHigh;
                               std::u16string u16;
                               state.Helper()->GetU16Code(code, u16);
                               // A negative size makes the width negative and puts x1 to the left
                               // of x, so the corners are ordered before the box is built.
                               chars.push_back(OldChar(ToWide(u16), code,
                                                       RectAltOC(std::fmin(x, x1), std::fmin(yb, yt),
                                                                 std::fmax(x, x1), std::fmax(yb, yt)),
                                                       SegmentOC(PointOC(x, y + state.m_Rise),
                                                                 PointOC(x1, y + state.m_Rise))));
                           }
                           // Moved on only after recording, because the box starts at the glyph's
                           // own origin.
                           x += tx;
                           y += ty;
                       });
        }
        if (it == m_Op)
            break;
    }
    return chars;
}

// For the first character this is the left edge measured from the start of the line, for others
// the gap to the box before. At size 10 with widths of 500 and a Tc of 1, the first box ends at 5
// and the second starts at 6, so the second offset is 1.
ObjectContextSpace::Unit TextToken::GetCharOffset(std::size_t i) const
{
    const OldChars chars = GetChars();
    if (i >= chars.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, i, chars.size());
    if (i == 0)
        return chars[0].box.GetX0();
    return chars[i].box.GetX0() - chars[i - 1].box.GetX1();
}

void TextToken::SetCharOffset(std::size_t i, double offset, bool moveFollowing)
{
    // Only the difference is applied: going from an offset of 1 to 3 moves the character by 2, and
    // asking for the present offset changes nothing.
    OffsetChar(i, offset - GetCharOffset(i), moveFollowing);
}

void TextToken::OffsetChar(std::size_t i, ObjectContextSpace::Unit distance, bool moveFollowing)
{
    CheckNotNull();
    if (distance == 0.0)
        return;
    const double th = GetTh(m_Op);
    const Tffs tffs = GetTffs(m_Op);
    // Worked out before anything changes: a size or scaling of 0 has no
    // adjustment for the move.
    const double a = TextEditing::Adjustment(distance, tffs.second, th);
    const Helpers::BasicFont::Ptr font = FontHelper(tffs.first);
    std::vector<Item>& items = TJ().m_Items;
    m_Content->BackupOperator(m_Op, Content::Modify);
    OptimizeOp(*m_Content, m_Op);

    const CharAt at = FindChar(*font, items, i);
    if (!at.found)
        FOLVEX_THROW(ERR_WRONG_PARAM, i);
    // The adjustment must stand directly before the character, so a string holding it in the
    // middle is cut there: moving index 1 of "abc" gives "a", the adjustment, "bc".
    const std::size_t j = SplitString(items, at.item, at.byte);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(j), Item::MakeAdjustment(a));
    const Content::Operators& ops = m_Content->GetOperators();
    // The rest of this TJ moves with the character either way; moveFollowing concerns the text
    // after it. The opposite adjustment at the end brings the position back, and is left out where
    // a changed text matrix does no harm.
    if (!moveFollowing && !IsGSParmSafeToChange(GSParamTextMatrix, std::next(m_Op), ops.end()))
        items.push_back(Item::MakeAdjustment(-a));
    // Joins the new adjustment with one already beside it, so repeated moves of a character do not
    // pile up items.
    OptimizeOp(*m_Content, m_Op);
}

// Puts the text directly behind character i - 1, so it takes that character's side of any gap: "X"
// at 1 in "a", 0.5, "b" gives "aX", 0.5, "b". Returns false, with nothing added, if there is no
// text or the font yields no codes for it.
bool TextToken::AddChars(std::size_t i, const std::wstring& text)
{
    CheckNotNull();
    if (text.empty())
        return false;
    OptimizeOp(*m_Content, m_Op);
    const Helpers::BasicFont::Ptr font = FontHelper(GetTf(m_Op));
    const std::string codes = font->GetCharCodes(ToU16(text));
    if (codes.empty())
        return false;
    std::vector<Item>& items = TJ().m_Items;
    // There is no character before index 0 to attach to, so the codes go to the front of the first
    // string, behind any leading adjustment.
    if (i == 0) {
        for (Item& item : items)
            if (!item.m_IsAdjustment) {
                m_Content->BackupOperator(m_Op, Content::Modify);
                item.m_Str.insert(0, codes);
                return true;
            }
        // Without any string the TJ shows nothing yet, and the codes become its first item.
        m_Content->BackupOperator(m_Op, Content::Modify);
        items.insert(items.begin(), Item::MakeString(codes));
        return true;
    }
    // An index equal to the number of characters is allowed and appends, since i - 1 is then the
    // last one.
    const CharAt at = FindChar(*font, items, i - 1);
    if (!at.found)
        FOLVEX_THROW(ERR_WRONG_PARAM, i);
    m_Content->BackupOperator(m_Op, Content::Modify);
    items[at.item].m_Str.insert(at.byte + at.length, codes);
    return true;
}

bool TextToken::AddChars(std::size_t i, const NewChars& chars)
{
    CheckNotNull();
    std::vector<Item>& items = TJ().m_Items;
    if (chars.empty())
        return false;
    OptimizeOp(*m_Content, m_Op);
    const Tffs tffs = GetTffs(m_Op);
    const Helpers::BasicFont::Ptr font = FontHelper(tffs.first);
    // The new characters may bring their own placing, so they are turned into items under the
    // size, spacing and scaling in effect at the token.
    const std::vector<Item> added = CharsToTJItems(chars, tffs.second, font->IsHorWriteMode(), GetTc(m_Op),
                                                   GetTw(m_Op), GetTh(m_Op));
    const auto insertAt = [&](std::size_t j) {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(j), added.begin(), added.end());
    };
    std::size_t count = 0;
    for (std::size_t j = 0; j < items.size(); ++j) {
        if (items[j].m_IsAdjustment) {
            // The first place with i characters before it wins, so the items go in front of an
            // adjustment found there. At index 0 this puts them before a leading adjustment,
            // unlike the text overload.
            if (count == i) {
                m_Content->BackupOperator(m_Op, Content::Modify);
                insertAt(j);
                return true;
            }
            continue;
        }
        const std::string& bytes = items[j].m_Str;
        for (std::size_t b = 0; b < bytes.size(); ++count) {
            if (count == i) {
                m_Content->BackupOperator(m_Op, Content::Modify);
                // Several items cannot stand inside one string, so it is split first: at byte 1 of
                // "abc" they land between "a" and "bc".
                if (added.size() == 1)
                    items[j].m_Str.insert(b, added.front().m_Str);
                else
                    insertAt(SplitString(items, j, b));
                return true;
            }
            b += TextEditing::CodeLength(*font, bytes, b);
        }
    }
    // Here count is the number of all characters; an index equal to it appends, a larger one is
    // refused.
    if (count != i)
        FOLVEX_THROW(ERR_WRONG_PARAM, i);
    m_Content->BackupOperator(m_Op, Content::Modify);
    if (!items.empty() && !items.back().m_IsAdjustment && added.size() == 1)
        items.back().m_Str += added.front().m_Str;
    else
        insertAt(items.size());
    return true;
}

// Erases one code at a time from character i onwards, going on into later strings as needed.
// Adjustments in between are kept.
void TextToken::RemoveChars(std::size_t i, std::size_t count)
{
    CheckNotNull();
    if (count == 0)
        return;
    OptimizeOp(*m_Content, m_Op);
    const Helpers::BasicFont::Ptr font = FontHelper(GetTf(m_Op));
    std::vector<Item>& items = TJ().m_Items;
    const CharAt at = FindChar(*font, items, i);
    if (!at.found)
        FOLVEX_THROW(ERR_WRONG_PARAM, i);
    std::size_t j = at.item, b = at.byte, left = count;
    while (left > 0) {
        // The string is used up, so the search goes on to the next one that holds bytes; b would
        // otherwise point past the end.
        if (b >= items[j].m_Str.size()) {
            std::size_t k = j + 1;
            while (k < items.size() && (items[k].m_IsAdjustment || items[k].m_Str.empty()))
                ++k;
            if (k == items.size())
                FOLVEX_THROW(ERR_WRONG_PARAM, left);
            j = k;
            b = 0;
        }
        m_Content->BackupOperator(m_Op, Content::Modify);
        // The next code slides down to b, so b does not move, and its length is read afresh
        // because codes may differ in length.
        items[j].m_Str.erase(b, TextEditing::CodeLength(*font, items[j].m_Str, b));
        --left;
    }
    // Strings emptied above are dropped and the adjustments around them added up: taking "b" out
    // of "a", 0.25, "b", 0.5, "c" leaves 0.75 between "a" and "c".
    OptimizeOp(*m_Content, m_Op);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
