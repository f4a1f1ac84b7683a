// Line editing of a text block: replacing the whole text or one line's,
// moving, adding and removing lines, and the offsets of line starts.
#include <cmath>
#include <iterator>
#include <memory>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextBlock.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
typedef Operator_TJ::Item Item;

namespace {

// Every CR and every LF ends a line of its own.
std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines(1);
    for (const wchar_t c : text) {
        if (c == L'\r' || c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

std::unique_ptr<Operator> NewTJ(const std::string& codes)
{
    std::unique_ptr<Operator_TJ> tj(new Operator_TJ());
    tj->m_Items.push_back(Item::MakeString(codes));
    return std::unique_ptr<Operator>(tj.release());
}

} // namespace

void TextBlock::SetText(const std::wstring& text)
{
    CheckNotNull();
    const std::vector<std::wstring> lines = SplitLines(text);
    // The lines get new starts, so the text after the block gets a text
    // matrix of its own rather than a move relative to the last of them.
    Detach(true);
    const auto opIts = GetOpIts();
    const std::vector<std::vector<OpIt>>& tjs = opIts.first;
    const std::vector<OpIt>& starts = opIts.second;
    const std::size_t n = lines.size(), m = tjs.size();
    const Tffs tffs = GetTffs(m_Op);
    const Helpers::BasicFont::Ptr font = FontHelper(tffs.first);
    const double s = tffs.second;
    const auto encode = [&](const std::wstring& line) {
        std::u16string u16;
        Bastra::WStrToU16(line, u16);
        return font->GetCharCodes(u16);
    };
    const auto newTd = [&] { return std::unique_ptr<Operator>(new Operator_Td(0, -s)); };

    OpIt lastText = m_Op;
    for (std::size_t i = 0; i < n && i < m; ++i) {
        const std::string codes = encode(lines[i]);
        if (!tjs[i].empty()) {
            const OpIt first = tjs[i].front();
            m_Content->BackupOperator(first, Content::Modify);
            std::vector<Item>& items = static_cast<Operator_TJ*>(*first)->m_Items;
            items.assign(1, Item::MakeString(codes));
            for (std::size_t k = 1; k < tjs[i].size(); ++k)
                m_Content->EraseOperator(tjs[i][k]);
            if (i >= 1)
                m_Content->ReplaceOperator(starts[i - 1], newTd());
            // Further lines go after the line's last TJ (now erased, its
            // node stays), so that a Tc or Tw between its TJs stays before
            // them as it stood before the text they follow.
            lastText = tjs[i].back();
        } else {
            if (i == 0)
                FOLVEX_THROW(ERR_INCONSISTENCY, i, true);
            lastText = m_Content->InsertOperator(std::next(starts[i - 1]), NewTJ(codes));
            m_Content->ReplaceOperator(starts[i - 1], newTd());
        }
    }
    for (std::size_t i = m; i < n; ++i) {
        const OpIt after = std::next(lastText);
        m_Content->InsertOperator(after, newTd());
        lastText = m_Content->InsertOperator(after, NewTJ(encode(lines[i])));
    }
    for (std::size_t i = n; i < m; ++i) {
        for (const OpIt& tj : tjs[i])
            m_Content->EraseOperator(tj);
        if (i + 1 < m)
            m_Content->EraseOperator(starts[i]);
    }
    OptimizeOps();
}

void TextBlock::SetText(std::size_t line, const std::wstring& text)
{
    CheckNotNull();
    if (text.find_first_of(L"\r\n") != std::wstring::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM, text);
    Detach(false);
    // The text is encoded at the line's first TJ, in the font in force
    // there: a line without a TJ stays as it is whatever the text holds.
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl(std::size_t line, const TextBlock& block, Content& content, const std::wstring& text)
            : GlyphProcessor(false, line, line), m_Block(block), m_Content(content), m_Text(text)
        {
        }
        bool OnTextOp(OpIt o) override
        {
            if (m_First) {
                m_First = false;
                m_Content.BackupOperator(o, Content::Modify);
                std::u16string u16;
                Bastra::WStrToU16(m_Text, u16);
                const std::string codes = m_Block.FontHelper(m_Block.GetTf(o))->GetCharCodes(u16);
                static_cast<Operator_TJ*>(*o)->m_Items.assign(1, Item::MakeString(codes));
            } else {
                // Erased after the walk: the walk still reads this operator.
                m_Later.push_back(o);
            }
            return true;
        }
        const TextBlock& m_Block;
        Content& m_Content;
        const std::wstring& m_Text;
        bool m_First = true;
        std::vector<OpIt> m_Later;
    };
    GlyphProcessorImpl p(line, *this, *m_Content, text);
    EnumGlyphs(p);
    for (const OpIt& it : p.m_Later)
        m_Content->EraseOperator(it);
    OptimizeOps();
}

void TextBlock::SetLineOffset(std::size_t line, const OffsetOC& offset)
{
    CheckNotNull();
    if (line == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!std::isfinite(offset.GetDX()) || !std::isfinite(offset.GetDY()))
        FOLVEX_THROW(ERR_WRONG_PARAM, offset.GetDX(), offset.GetDY());
    OptimizeOps();
    std::vector<OpIt> starts = GetOpIts().second;
    const std::size_t m = starts.size() + 1;
    if (line >= m)
        FOLVEX_THROW(ERR_WRONG_PARAM, line, m);
    if (line + 1 == m && TextFollows()) {
        // Nothing in the block makes up for the move of its last line, so
        // the text after the block gets a place of its own first. With no
        // text after it, only the line's start changes, even in a text
        // object that the content never closes. Text after the block in an
        // object never closed cannot be given its own place, so the move is
        // refused (ERR_PDF_STRUCTURE) rather than carrying that text along.
        ExcludeOpFromLinePar(true);
        OptimizeOps();
        starts = GetOpIts().second;
    }
    const OpIt start = starts[line - 1];
    const OffsetUTS d = SetOffset(start, OffsetUTS(offset.GetDX(), offset.GetDY()), GetTl(start));
    if (line + 1 < m) {
        const OpIt next = starts[line];
        UpdateOffset(next, OffsetUTS(-d.GetDX(), -d.GetDY()), GetTl(next));
    }
    OptimizeOps();
}

bool TextBlock::TextFollows() const
{
    const Content::Operators& ops = m_Content->GetOperators();
    for (auto it = std::next(Content::OpConstIt(GetTokenLastOpIt())); it != ops.end(); ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const OperatorType type = (*it)->m_Type;
        if (type == OperatorType_ET || type == OperatorType_Tm || type == OperatorType_BT)
            return false;
        if (type == OperatorType_TJ)
            return true;
    }
    return false;
}

namespace {

// What the offset operations may work on: a Td or a T*.
const Operator& LineStart(const Content::Operators& ops, Token::OpIt start)
{
    if (start == ops.end())
        FOLVEX_THROW(ERR_WRONG_PARAM, true);
    if (*start == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const Operator& op = **start;
    if (op.m_Type != OperatorType_Td && op.m_Type != OperatorType_T_star)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(op.m_Type));
    return op;
}

bool Finite(const OffsetUTS& offset)
{
    return std::isfinite(offset.GetDX()) && std::isfinite(offset.GetDY());
}

std::unique_ptr<Operator> NewStart(double x, double y, double leading)
{
    if (x == 0.0 && y == -leading)
        return std::unique_ptr<Operator>(new Operator_T_star());
    return std::unique_ptr<Operator>(new Operator_Td(x, y));
}

} // namespace

OffsetUTS TextBlock::GetOffset(OpIt start, UnscaledTextSpace::Unit leading) const
{
    const Operator& op = LineStart(m_Content->GetOperators(), start);
    if (op.m_Type == OperatorType_T_star)
        return OffsetUTS(0, -leading);
    const auto& td = static_cast<const Operator_Td&>(op);
    return OffsetUTS(td.m_TX, td.m_TY);
}

OffsetUTS TextBlock::SetOffset(OpIt start, const OffsetUTS& offset, UnscaledTextSpace::Unit leading)
{
    const Operator& op = LineStart(m_Content->GetOperators(), start);
    if (!Finite(offset))
        FOLVEX_THROW(ERR_WRONG_PARAM, offset.GetDX(), offset.GetDY());
    const double x = offset.GetDX(), y = offset.GetDY();
    if (op.m_Type == OperatorType_T_star) {
        if (x == 0.0 && y == -leading)
            return OffsetUTS(0, 0);
        m_Content->ReplaceOperator(start, std::unique_ptr<Operator>(new Operator_Td(x, y)));
        return OffsetUTS(x, y + leading);
    }
    const auto& td = static_cast<const Operator_Td&>(op);
    const OffsetUTS change(x - td.m_TX, y - td.m_TY);
    if (x == td.m_TX && y == td.m_TY)
        return OffsetUTS(0, 0);
    if (x == 0.0 && y == -leading) {
        m_Content->ReplaceOperator(start, std::unique_ptr<Operator>(new Operator_T_star()));
    } else {
        m_Content->BackupOperator(start, Content::Modify);
        auto* changed = static_cast<Operator_Td*>(*start);
        changed->m_TX = x;
        changed->m_TY = y;
    }
    return change;
}

void TextBlock::UpdateOffset(OpIt start, const OffsetUTS& change, UnscaledTextSpace::Unit leading)
{
    const Operator& op = LineStart(m_Content->GetOperators(), start);
    if (!Finite(change))
        FOLVEX_THROW(ERR_WRONG_PARAM, change.GetDX(), change.GetDY());
    if (change.GetDX() == 0.0 && change.GetDY() == 0.0)
        return;
    if (op.m_Type == OperatorType_T_star) {
        m_Content->ReplaceOperator(start,
                                   std::unique_ptr<Operator>(new Operator_Td(change.GetDX(), change.GetDY() - leading)));
        return;
    }
    const auto& td = static_cast<const Operator_Td&>(op);
    const double x = td.m_TX + change.GetDX(), y = td.m_TY + change.GetDY();
    if (x == 0.0 && y == -leading) {
        m_Content->ReplaceOperator(start, std::unique_ptr<Operator>(new Operator_T_star()));
        return;
    }
    m_Content->BackupOperator(start, Content::Modify);
    auto* changed = static_cast<Operator_Td*>(*start);
    changed->m_TX = x;
    changed->m_TY = y;
}

void TextBlock::LinesToOps(const NewLines& lines, double size, bool horizontal, double charSpacing,
                           double wordSpacing, double scaling, double leading, bool firstStart, Operators& out,
                           OffsetOC& total) const
{
    for (Operator* op : out)
        delete op;
    out.clear();
    if (lines.empty())
        return;
    double tx = 0.0, ty = 0.0;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const OffsetOC& offset = lines[j].offset;
        if (j >= 1 || firstStart) {
            if (!std::isfinite(offset.GetDX()) || !std::isfinite(offset.GetDY()))
                FOLVEX_THROW(ERR_WRONG_PARAM, offset.GetDX(), offset.GetDY());
            std::unique_ptr<Operator> start = NewStart(offset.GetDX(), offset.GetDY(), leading);
            out.push_back(start.release());
            tx += offset.GetDX();
            ty += offset.GetDY();
        }
        std::unique_ptr<Operator_TJ> tj(new Operator_TJ());
        tj->m_Items = CharsToTJItems(lines[j].chars, size, horizontal, charSpacing, wordSpacing, scaling);
        out.push_back(tj.release());
    }
    total = OffsetOC(tx, ty);
}

namespace {

// Moves the operators of the list, in order, before the position.
void InsertAll(Content& content, Token::OpIt before, Operators& ops)
{
    while (!ops.empty()) {
        std::unique_ptr<Operator> op(ops.front());
        ops.pop_front();
        content.InsertOperator(before, std::move(op));
    }
}

} // namespace

void TextBlock::AddLines(std::size_t index, const NewLines& lines)
{
    CheckNotNull();
    if (lines.empty())
        return;
    Detach(true);
    const auto opIts = GetOpIts();
    const std::vector<OpIt>& starts = opIts.second;
    const std::size_t m = opIts.first.size();
    if (index > m)
        FOLVEX_THROW(ERR_WRONG_PARAM, index, m);
    const Tffs tffs = GetTffs(m_Op);
    const bool horizontal = FontHelper(tffs.first)->IsHorWriteMode();
    const double s = tffs.second;
    Operators ops;
    OffsetOC total(0, 0);
    // The old line that now follows the new ones keeps the place the new
    // lines lead it to; the lines after it keep their horizontal places
    // (their vertical ones move down with it).
    const auto compensate = [&](OpIt next, double leading) {
        if (total.GetDX() != 0.0)
            UpdateOffset(next, OffsetUTS(-total.GetDX(), 0), leading);
    };

    if (index == 0) {
        const OffsetOC& first = lines.front().offset;
        if (first.GetDX() != 0.0 || first.GetDY() != 0.0)
            FOLVEX_THROW(ERR_WRONG_PARAM, first.GetDX(), first.GetDY());
        if ((*m_Op)->m_Type != OperatorType_TJ)
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*m_Op)->m_Type));
        LinesToOps(lines, s, horizontal, GetTc(m_Op), GetTw(m_Op), GetTh(m_Op), GetTl(m_Op), false, ops, total);
        const OpIt copy = m_Content->InsertOperator(std::next(m_Op), (*m_Op)->Clone());
        const OpIt td = m_Content->InsertOperator(copy, std::unique_ptr<Operator>(new Operator_Td(0, -s)));
        std::unique_ptr<Operator> firstOp(ops.front());
        ops.pop_front();
        m_Content->ReplaceOperator(m_Op, std::move(firstOp));
        InsertAll(*m_Content, td, ops);
        if (m >= 2)
            compensate(starts[0], GetTl(m_Op));
    } else if (index == m) {
        const OpIt after = std::next(GetTokenLastOpIt());
        LinesToOps(lines, s, horizontal, GetTc(after), GetTw(after), GetTh(after), GetTl(after), true, ops, total);
        InsertAll(*m_Content, after, ops);
    } else {
        const OpIt start = starts[index - 1];
        LinesToOps(lines, s, horizontal, GetTc(start), GetTw(start), GetTh(start), GetTl(start), true, ops, total);
        InsertAll(*m_Content, start, ops);
        if (index + 1 < m)
            compensate(starts[index], GetTl(start));
    }
    OptimizeOps();
}

void TextBlock::RemoveLines(std::size_t first, std::size_t count)
{
    CheckNotNull();
    if (count == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Detach(true);
    const auto opIts = GetOpIts();
    const std::vector<std::vector<OpIt>>& tjs = opIts.first;
    const std::vector<OpIt>& starts = opIts.second;
    const std::size_t m = tjs.size();
    if (first > m || count > m - first)
        FOLVEX_THROW(ERR_WRONG_PARAM, first, count, m);
    double x = 0.0;
    for (std::size_t j = first; j < first + count; ++j) {
        if (!tjs[j].empty()) {
            const OpIt last = tjs[j].back();
            for (OpIt it = tjs[j].front();; ++it) {
                if (*it == nullptr)
                    FOLVEX_THROW(ERR_INCONSISTENCY);
                if ((*it)->m_Type == OperatorType_TJ) {
                    if (it == m_Op || (j + 1 == m && it == last)) {
                        m_Content->BackupOperator(it, Content::Modify);
                        static_cast<Operator_TJ*>(*it)->m_Items.clear();
                    } else {
                        m_Content->EraseOperator(it);
                    }
                }
                if (it == last)
                    break;
            }
        }
        if (j + 1 < m) {
            x += GetOffset(starts[j], GetTl(starts[j])).GetDX();
            m_Content->EraseOperator(starts[j]);
        }
    }
    // The line after the removed ones starts where the first of them did,
    // so it lies x further left than before; the line after it gets that
    // back, and with it the rest of the block keeps its horizontal places.
    if (x != 0.0 && first + count + 1 < m)
        UpdateOffset(starts[first + count], OffsetUTS(x, 0), GetTl(starts[first + count]));
    OptimizeOps();
}

TextBlock::NewLines TextBlock::Convert(const OldLines& lines)
{
    NewLines result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        OffsetOC offset(0, 0);
        if (i > 0) {
            const PointOC& a = lines[i - 1].baseline.GetStart();
            const PointOC& b = lines[i].baseline.GetStart();
            offset = OffsetOC(b.GetX() - a.GetX(), b.GetY() - a.GetY());
        }
        // The characters' boxes are measured from the first line's start;
        // the first character's gap is from its own line's start, which the
        // line's offset already carries.
        NewChars chars = Convert(lines[i].chars);
        if (!chars.empty())
            chars.front().offset -= lines[i].baseline.GetStart().GetX();
        result.push_back(NewLine{chars, offset});
    }
    return result;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
