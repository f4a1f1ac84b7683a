// Redaction: the characters that touch an area leave the content for good,
// filled boxes in their colour mark where they stood, and the next save
// writes the whole file anew so that no earlier revision keeps them.
//
// Every character is tested by the box its glyph box maps to in user space
// (the bounding box of the four mapped corners), so turned, skewed and
// invisible text goes as well: leaving such text in place would let a
// redaction report success while the words stay readable to any text
// extractor. Invisible text gets no box, as nothing showed there.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

struct CoverBox
{
    RectAltUS rect;
    std::vector<double> colour;
};

// Left edges closer than this are taken as the same place; writing an
// adjustment for rounding noise would only grow the content.
const double SamePlace = 1e-7;

// The bounding box of the character box's corners mapped to user space.
RectAltUS ToUser(const MatrixOC2US& m, const RectAltOC& box)
{
    const PointOC corners[] = {PointOC(box.GetX0(), box.GetY0()), PointOC(box.GetX1(), box.GetY0()),
                               PointOC(box.GetX1(), box.GetY1()), PointOC(box.GetX0(), box.GetY1())};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const PointOC& corner : corners) {
        const PointUS p = m.Transform(corner);
        x0 = std::fmin(x0, p.GetX());
        x1 = std::fmax(x1, p.GetX());
        y0 = std::fmin(y0, p.GetY());
        y1 = std::fmax(y1, p.GetY());
    }
    return RectAltUS(x0, y0, x1, y1);
}

// Whether the character's box r falls under the area: an overlap of
// positive area (touching edges do not count). A box without width or
// height (a glyph of no advance, text squeezed flat) counts when it lies
// strictly inside the area across its missing extent.
bool Hits(const RectAltUS& r, const RectAltUS& area)
{
    const auto across = [](double lo, double hi, double areaLo, double areaHi) {
        return lo < hi ? lo < areaHi && areaLo < hi : areaLo < lo && lo < areaHi && lo == hi;
    };
    return across(r.GetX0(), r.GetX1(), area.GetX0(), area.GetX1()) &&
           across(r.GetY0(), r.GetY1(), area.GetY0(), area.GetY1());
}

// One text token or block at a time: which characters go, their boxes, and
// putting the characters that stay back where they stood.
class TextRedaction
{
public:
    TextRedaction(const TextObject& text, const RectAltUS& area) : m_Matrix(text.GetTransMtxF()), m_Area(area) {}

    // The indices of the characters of one line that go, with their boxes.
    std::vector<std::pair<std::size_t, RectAltUS>> Hit(const TextObject::OldChars& chars) const
    {
        std::vector<std::pair<std::size_t, RectAltUS>> hits;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const RectAltUS r = ToUser(m_Matrix, chars[i].box);
            if (Hits(r, m_Area))
                hits.emplace_back(i, r);
        }
        return hits;
    }

    // The colour of the boxes, read before anything changes: the fill
    // colour of filled text, else the stroke colour of stroked text; false
    // for text that is neither.
    static bool Colour(const TextObject& text, std::vector<double>& colour)
    {
        if (text.GetFillMode() != FillMode::None)
            colour = text.GetFillColor(ColorSpace::SRGB);
        else if (text.GetStrokeMode())
            colour = text.GetStrokeColor(ColorSpace::SRGB);
        else
            return false;
        return true;
    }

    // Removes the hit characters of one line, each run with one call, last
    // run first so that the indices hold; a run gets one box. Returns the
    // characters that stay as they stood before.
    template <class Eraser>
    static TextObject::OldChars Remove(const TextObject::OldChars& chars,
                                       const std::vector<std::pair<std::size_t, RectAltUS>>& hits, bool visible,
                                       const std::vector<double>& colour, std::vector<CoverBox>& boxes,
                                       Eraser remove)
    {
        std::vector<std::pair<std::size_t, std::size_t>> runs; // first, count
        bool runHasBox = false;
        for (std::size_t h = 0; h < hits.size(); ++h) {
            const RectAltUS& r = hits[h].second;
            if (h > 0 && hits[h - 1].first + 1 == hits[h].first) {
                ++runs.back().second;
            } else {
                runs.emplace_back(hits[h].first, 1);
                runHasBox = false;
            }
            if (!visible || !(r.GetX0() < r.GetX1() && r.GetY0() < r.GetY1()))
                continue;
            if (runHasBox)
                boxes.back().rect = Union(boxes.back().rect, r);
            else
                boxes.push_back({r, colour});
            runHasBox = true;
        }
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            remove(run->first, run->second);
        TextObject::OldChars kept;
        std::size_t h = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (h < hits.size() && hits[h].first == i) {
                ++h;
                continue;
            }
            kept.push_back(chars[i]);
        }
        return kept;
    }

private:
    static RectAltUS Union(const RectAltUS& a, const RectAltUS& b)
    {
        return RectAltUS(std::min(a.GetX0(), b.GetX0()), std::min(a.GetY0(), b.GetY0()),
                         std::max(a.GetX1(), b.GetX1()), std::max(a.GetY1(), b.GetY1()));
    }

    MatrixOC2US m_Matrix;
    RectAltUS m_Area;
};

// Puts the characters that stayed back where they stood: each time the
// first one (line by line) that moved and was not put back yet is moved
// back with the rest of its line, until none is left. Each character is
// put back at most once, so the loop ends.
template <class Lines, class Offset>
void PutBack(const std::vector<TextObject::OldChars>& kept, Lines lines, Offset offset)
{
    std::set<std::pair<std::size_t, std::size_t>> done;
    for (;;) {
        const std::vector<TextObject::OldChars> now = lines();
        if (now.size() != kept.size())
            FOLVEX_THROW(ERR_INCONSISTENCY, kept.size(), now.size());
        bool moved = false;
        for (std::size_t line = 0; line < now.size() && !moved; ++line) {
            if (now[line].size() != kept[line].size())
                FOLVEX_THROW(ERR_INCONSISTENCY, kept[line].size(), now[line].size());
            for (std::size_t i = 0; i < now[line].size() && !moved; ++i) {
                const double delta = kept[line][i].box.GetX0() - now[line][i].box.GetX0();
                if (std::fabs(delta) <= SamePlace || done.count({line, i}))
                    continue;
                offset(line, i, delta);
                done.insert({line, i});
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

// The boxes as filled paths on top of everything, one path for each run of
// boxes of one colour.
void Paint(ContentEditor& editor, const std::vector<CoverBox>& boxes)
{
    for (std::size_t first = 0; first < boxes.size();) {
        std::size_t end = first;
        PathOC path;
        for (; end < boxes.size() && boxes[end].colour == boxes[first].colour; ++end) {
            const RectAltUS& r = boxes[end].rect;
            const PointOC corners[] = {PointOC(r.GetX0(), r.GetY0()), PointOC(r.GetX1(), r.GetY0()),
                                       PointOC(r.GetX1(), r.GetY1()), PointOC(r.GetX0(), r.GetY1()),
                                       PointOC(r.GetX0(), r.GetY0())};
            path.emplace_back(PathElementOC::Move, corners[0]);
            for (std::size_t k = 1; k < 5; ++k)
                path.emplace_back(PathElementOC::Line, corners[k]);
            path.emplace_back(PathElementOC::Close, PointOC());
        }
        const VectorToken::Ptr cover =
            editor.AddVectorToken(Token::Ptr(), path, FillMode::NonZeroWinding, false, MatrixOC2US());
        cover->SetFillColor(ColorSpace::SRGB, boxes[first].colour);
        first = end;
    }
}

// Takes the characters under rect out of every text token and block,
// collecting the boxes to paint; removed is set before the first removal.
void RedactTokens(const ContentEditor& editor, const RectAltUS& rect, std::vector<CoverBox>& boxes, bool& removed)
{
    // Last token first: an edit reaches only the text after the token it
    // changes, so every token is read before anything after it has moved
    // and the places it keeps cached are still those it shows. Each
    // token's boxes go in front of the later ones', in content order.
    const std::vector<Token::Ptr> tokens = editor.GetTokens();
    std::vector<CoverBox> later;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        const Token::Ptr& token = *it;
        later.swap(boxes);
        boxes.clear();
        switch (token->GetType()) {
        case Token::Type::Vector:
            if (!boost::dynamic_pointer_cast<VectorToken>(token))
                FOLVEX_THROW(ERR_INCONSISTENCY);
            break;
        case Token::Type::Image:
            if (!boost::dynamic_pointer_cast<ImageToken>(token))
                FOLVEX_THROW(ERR_INCONSISTENCY);
            break;
        case Token::Type::Text: {
            const TextToken::Ptr text = boost::dynamic_pointer_cast<TextToken>(token);
            if (!text)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            const TextRedaction redaction(*text, rect);
            const TextObject::OldChars chars = text->GetChars();
            const auto hits = redaction.Hit(chars);
            if (hits.empty())
                break;
            std::vector<double> colour;
            const bool visible = TextRedaction::Colour(*text, colour);
            // The text after the token on its line gets a place of its own
            // first, so that the characters going do not pull it along.
            text->ExcludeOpFromLinePar(false);
            const std::vector<TextObject::OldChars> kept = {TextRedaction::Remove(
                chars, hits, visible, colour, boxes,
                [&](std::size_t first, std::size_t count) {
                    removed = true;
                    text->RemoveChars(first, count);
                })};
            PutBack(
                kept, [&] { return std::vector<TextObject::OldChars>{text->GetChars()}; },
                [&](std::size_t, std::size_t i, double delta) { text->OffsetChar(i, delta, true); });
            break;
        }
        default: {
            const TextBlock::Ptr block = boost::dynamic_pointer_cast<TextBlock>(token);
            if (!block)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            const TextRedaction redaction(*block, rect);
            const TextBlock::OldLines lines = block->GetLines();
            std::vector<std::vector<std::pair<std::size_t, RectAltUS>>> hits;
            bool any = false;
            for (const TextBlock::OldLine& line : lines) {
                hits.push_back(redaction.Hit(line.chars));
                any = any || !hits.back().empty();
            }
            if (!any)
                break;
            std::vector<double> colour;
            const bool visible = TextRedaction::Colour(*block, colour);
            std::vector<TextObject::OldChars> kept;
            for (std::size_t line = 0; line < lines.size(); ++line)
                kept.push_back(TextRedaction::Remove(lines[line].chars, hits[line], visible, colour, boxes,
                                                     [&](std::size_t first, std::size_t count) {
                                                         removed = true;
                                                         block->RemoveChars(line, first, count);
                                                     }));
            PutBack(
                kept,
                [&] {
                    std::vector<TextObject::OldChars> now;
                    for (const TextBlock::OldLine& line : block->GetLines())
                        now.push_back(line.chars);
                    return now;
                },
                [&](std::size_t line, std::size_t i, double delta) { block->OffsetChar(line, i, delta, true); });
            break;
        }
        }
        boxes.insert(boxes.end(), later.begin(), later.end());
    }
}

} // namespace

void ContentEditor::Redact(const RectAltUS& rect)
{
    // Written so that a NaN edge is refused as well.
    if (!(rect.GetX0() < rect.GetX1()) || !(rect.GetY0() < rect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::vector<CoverBox> boxes;
    bool removed = false;
    try {
        RedactTokens(*this, rect, boxes, removed);
    } catch (...) {
        // Whatever went before the failure is gone from the content; the
        // next save must not keep it in an earlier revision either.
        if (removed)
            m_Core->m_Document.Rebuild();
        throw;
    }
    if (!removed)
        return;
    Paint(*this, boxes);
    m_Core->m_Document.Rebuild();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
