// The paragraph search: the page's text tokens in reading order, each
// offered to the most recent paragraphs, dropped capitals split off and
// short paragraphs dropped.
#include <algorithm>
#include <list>

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Content/Editor/ContentEditor.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Text of nothing but spaces and tabs shows no words.
bool ShowsWords(const TextToken& token)
{
    const std::wstring text = token.GetText();
    return text.find_first_not_of(L" \t") != std::wstring::npos;
}

// Rows top to bottom, tokens left to right within a row: each token goes
// after the last one, scanning back from the end, that it follows on its
// row or that stands higher on another row; else to the front. Content
// written in reading order costs one comparison per token.
std::list<TextToken::Ptr> ReadingOrder(const std::vector<TextToken::Ptr>& tokens, const RecognizingParams& p)
{
    std::list<TextToken::Ptr> ordered;
    for (const TextToken::Ptr& token : tokens) {
        if (!ShowsWords(*token))
            continue;
        const MatrixOC2US t = token->GetTransMtxF();
        auto at = ordered.end();
        while (at != ordered.begin()) {
            const TextToken::Ptr& before = *std::prev(at);
            const MatrixOC2US e = before->GetTransMtxF();
            const bool sameRow = Paragraph::SameRow(token, before, p);
            if ((sameRow && t.GetE() > e.GetE()) || (!sameRow && e.GetF() > t.GetF()))
                break;
            --at;
        }
        ordered.insert(at, token);
    }
    return ordered;
}

} // namespace

std::vector<Paragraph::Ptr> ContentEditor::GetParagraphs(const RecognizingParams& params) const
{
    std::vector<Paragraph::Ptr> result;
    const std::vector<TextToken::Ptr> tokens = GetTextTokens();
    if (!params.recognizeParagraphs)
        return result;
    const std::size_t tried = params.maxParagraphsBack;
    for (const TextToken::Ptr& token : ReadingOrder(tokens, params)) {
        bool taken = false;
        for (std::size_t n = 0; n < tried && n < result.size() && !taken; ++n)
            taken = result[result.size() - 1 - n]->AddTextTokenToEnd(token, params);
        if (!taken)
            result.push_back(boost::make_shared<Paragraph>(m_Core, m_Content, token));
    }
    if (params.droppedCapitals && !params.keepDroppedCapital) {
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (!result[i]->HasDroppedCapital(params))
                continue;
            Paragraph::Row row;
            result[i]->GetRow(0, row);
            result.insert(result.begin() + static_cast<std::ptrdiff_t>(i),
                          boost::make_shared<Paragraph>(m_Core, m_Content, row.front()));
            ++i;
        }
    }
    if (params.minRowsNum >= 2)
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&](const Paragraph::Ptr& paragraph) {
                                        return paragraph->GetNumberOfRows() < params.minRowsNum;
                                    }),
                     result.end());
    return result;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
