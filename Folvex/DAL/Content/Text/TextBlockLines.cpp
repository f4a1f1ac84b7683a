// Line editing of a text block: replacing the whole text.
#include <iterator>
#include <memory>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextBlock.h"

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
    OptimizeOps();
    // The lines get new starts, so the text after the block gets a text
    // matrix of its own rather than a move relative to the last of them.
    ExcludeOpFromLinePar(true);
    OptimizeOps();
    const auto opIts = GetOpIts();
    const std::vector<std::vector<OpIt>>& tjs = opIts.first;
    const std::vector<OpIt>& starts = opIts.second;
    const std::size_t n = lines.size(), m = tjs.size();
    const Tffs tffs = GetTffs(m_Op);
    const Helpers::BasicFont::Ptr font = FontHelper(tffs.font);
    const double s = tffs.size;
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
            lastText = first;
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

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
