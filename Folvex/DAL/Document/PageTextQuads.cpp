// The quadrilaterals of the text under a rectangle of a page, for the
// link and text-markup annotations made over it. The glyph and token boxes
// come from the page's content editor; pieces of one line (same bottom and
// top, or same left and right for vertical text) that lie at most a gap
// factor of the line height apart are joined.
//
// The join sorts each line's pieces along the line and sweeps once, so a
// page full of text under the rectangle costs n log n, not a rescan after
// every join. The joined pieces come out in the order of the first piece
// of each, which keeps its font extents.
#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef std::pair<TextSpace::Unit, TextSpace::Unit> Span;
typedef std::vector<Span> Spans;

enum Direction : int
{
    Deg0 = 0,
    Deg90 = 1,
    Deg180 = 2,
    Deg270 = 3,
    NoDirection = 4
};

// Text drawn along an axis, mirrored or not; any other angle, shear or a
// singular matrix has none. The comparisons with zero are exact.
Direction DirectionOf(const MatrixOC2US& m)
{
    const double a = m.GetA(), b = m.GetB(), c = m.GetC(), d = m.GetD();
    if (a * d - b * c == 0)
        return NoDirection;
    if (b == 0 && c == 0)
        return a > 0 ? Deg0 : (a < 0 ? Deg180 : NoDirection);
    if (a == 0 && d == 0)
        return c < 0 ? Deg90 : (c > 0 ? Deg270 : NoDirection);
    return NoDirection;
}

// Positive area in common; rectangles that only touch do not overlap.
bool Overlaps(const RectAltUS& r, const RectAltUS& area)
{
    return r.GetX0() < area.GetX1() && area.GetX0() < r.GetX1() && r.GetY0() < area.GetY1() &&
           area.GetY0() < r.GetY1();
}

bool NonEmpty(const RectAltUS& r)
{
    return r.GetX0() < r.GetX1() && r.GetY0() < r.GetY1();
}

// A rectangle along its line: lo/hi along the text, the band across it.
struct Along
{
    bool horizontal;
    double Lo(const RectAltUS& r) const { return horizontal ? r.GetX0() : r.GetY0(); }
    double Hi(const RectAltUS& r) const { return horizontal ? r.GetX1() : r.GetY1(); }
    std::pair<double, double> Band(const RectAltUS& r) const
    {
        return horizontal ? std::make_pair(r.GetY0(), r.GetY1()) : std::make_pair(r.GetX0(), r.GetX1());
    }
    // b joins a when one of b's ends lies within a widened by t.
    bool Reaches(const RectAltUS& a, const RectAltUS& b, double t) const
    {
        const double from = Lo(a) - t, to = Hi(a) + t;
        const double low = std::min(from, to), high = std::max(from, to);
        return (Lo(b) >= low && Lo(b) <= high) || (Hi(b) >= low && Hi(b) <= high);
    }
};

RectAltUS Union(const RectAltUS& a, const RectAltUS& b)
{
    return RectAltUS(std::min(a.GetX0(), b.GetX0()), std::min(a.GetY0(), b.GetY0()), std::max(a.GetX1(), b.GetX1()),
                     std::max(a.GetY1(), b.GetY1()));
}

// One direction's pieces, in the order they were found, with a span each
// when spans are wanted.
struct Candidates
{
    std::vector<RectAltUS> rects;
    Spans spans;
};

// Joins the pieces of each line: per band, sorted along the line, each
// piece joins the run before it when either reaches the other. A joined
// run stands where its earliest piece stood, with that piece's span.
void Join(Candidates& list, bool horizontal, double gapFactor, bool withSpans)
{
    const Along along{horizontal};
    std::map<std::pair<double, double>, std::vector<std::size_t>> bands;
    for (std::size_t i = 0; i < list.rects.size(); ++i)
        bands[along.Band(list.rects[i])].push_back(i);

    std::vector<bool> keep(list.rects.size(), true);
    for (auto& band : bands) {
        std::vector<std::size_t>& members = band.second;
        if (members.size() < 2)
            continue;
        const double t = (band.first.second - band.first.first) * gapFactor;
        std::stable_sort(members.begin(), members.end(), [&](std::size_t x, std::size_t y) {
            return along.Lo(list.rects[x]) < along.Lo(list.rects[y]);
        });
        std::size_t runFirst = members[0];
        RectAltUS hull = list.rects[runFirst];
        for (std::size_t k = 1; k < members.size(); ++k) {
            const std::size_t next = members[k];
            const RectAltUS& piece = list.rects[next];
            if (along.Reaches(hull, piece, t) || along.Reaches(piece, hull, t)) {
                hull = Union(hull, piece);
                // The earliest piece of the run carries it.
                if (next < runFirst) {
                    keep[runFirst] = false;
                    runFirst = next;
                } else {
                    keep[next] = false;
                }
                continue;
            }
            list.rects[runFirst] = hull;
            runFirst = next;
            hull = piece;
        }
        list.rects[runFirst] = hull;
    }

    Candidates joined;
    for (std::size_t i = 0; i < list.rects.size(); ++i) {
        if (!keep[i])
            continue;
        joined.rects.push_back(list.rects[i]);
        if (withSpans)
            joined.spans.push_back(list.spans[i]);
    }
    list = std::move(joined);
}

// The vertical extent of the font's box in text space; zeros when the font
// has no box.
Span FontSpan(const TextObject& text)
{
    RectAltTS box(0, 0, 0, 0);
    text.GetFont()->GetBoundingBox(box);
    return Span(box.GetY0(), box.GetY1());
}

class Collector
{
public:
    Collector(const RectAltUS& area, bool withSpans) : m_Area(area), m_WithSpans(withSpans) {}

    // Takes r for m's direction when it overlaps the area; span asked for
    // only then.
    template <class SpanOf>
    void Offer(const RectAltUS& r, const MatrixOC2US& m, SpanOf spanOf)
    {
        if (!NonEmpty(r) || !Overlaps(r, m_Area))
            return;
        const Direction direction = DirectionOf(m);
        if (direction == NoDirection)
            return;
        m_Lists[direction].rects.push_back(r);
        if (m_WithSpans)
            m_Lists[direction].spans.push_back(spanOf());
    }

    Candidates& operator[](int direction) { return m_Lists[direction]; }
    bool Empty() const
    {
        return std::all_of(std::begin(m_Lists), std::end(m_Lists),
                           [](const Candidates& list) { return list.rects.empty(); });
    }

private:
    RectAltUS m_Area;
    bool m_WithSpans;
    Candidates m_Lists[4];
};

void CollectBlocks(const ContentEditor& editor, Collector& collector)
{
    for (const TextBlock::Ptr& block : editor.GetTextBlocks()) {
        const MatrixOC2US m = block->GetTransMtxF();
        if (DirectionOf(m) == NoDirection)
            continue;
        bool spanKnown = false;
        Span span;
        const auto spanOf = [&]() {
            if (!spanKnown) {
                span = FontSpan(*block);
                spanKnown = true;
            }
            return span;
        };
        for (const TextBlock::OldLine& line : block->GetLines()) {
            const TextObject::OldChars& chars = line.chars;
            std::size_t first = 0, last = chars.size();
            while (first < last && chars[first].text == L" ")
                ++first;
            while (last > first && chars[last - 1].text == L" ")
                --last;
            for (std::size_t i = first; i < last; ++i)
                collector.Offer(m.TransformBounds(chars[i].box), m, spanOf);
        }
    }
}

void CollectTokens(const ContentEditor& editor, Collector& collector)
{
    for (const TextToken::Ptr& token : editor.GetTextTokens())
        collector.Offer(token->GetBoundingRectF(), token->GetTransMtxF(), [&]() { return FontSpan(*token); });
}

std::array<PointUS, 4> Corners(const RectAltUS& r, int direction)
{
    const double x0 = r.GetX0(), y0 = r.GetY0(), x1 = r.GetX1(), y1 = r.GetY1();
    switch (direction) {
    case Deg90:
        return {{PointUS(x1, y0), PointUS(x1, y1), PointUS(x0, y1), PointUS(x0, y0)}};
    case Deg180:
        return {{PointUS(x1, y1), PointUS(x0, y1), PointUS(x0, y0), PointUS(x1, y0)}};
    case Deg270:
        return {{PointUS(x0, y1), PointUS(x0, y0), PointUS(x1, y0), PointUS(x1, y1)}};
    default:
        return {{PointUS(x0, y0), PointUS(x1, y0), PointUS(x1, y1), PointUS(x0, y1)}};
    }
}

// Whole tokens reach beyond the rectangle; they are cut to it along the
// text, keeping the line's full height.
RectAltUS CutAlongText(const RectAltUS& r, const RectAltUS& area, int direction)
{
    if (direction == Deg0 || direction == Deg180)
        return RectAltUS(std::max(r.GetX0(), area.GetX0()), r.GetY0(), std::min(r.GetX1(), area.GetX1()),
                         r.GetY1());
    return RectAltUS(r.GetX0(), std::max(r.GetY0(), area.GetY0()), r.GetX1(), std::min(r.GetY1(), area.GetY1()));
}

QuadPointsUS FindQuads(const Page& page, const RectAltUS& rect, bool snapToContent, Spans* spans)
{
    if (!(rect.GetX0() < rect.GetX1()) || !(rect.GetY0() < rect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const bool withSpans = spans != nullptr;
    const DocumentOptions& options = page.GetCore()->GetOptions();
    Collector collector(rect, withSpans);
    if (snapToContent) {
        const ContentEditor::Ptr editor = page.GetContentEditor();
        if (options.textBlocks)
            CollectBlocks(*editor, collector);
        else
            CollectTokens(*editor, collector);
        for (int direction = Deg0; direction <= Deg270; ++direction)
            Join(collector[direction], direction == Deg0 || direction == Deg180, options.gapFactor, withSpans);
        if (!withSpans)
            for (const ImageToken::Ptr& image : editor->GetImageTokens())
                collector.Offer(image->GetBoundingRectF(), image->GetTransMtxF(), []() { return Span(); });
    }

    QuadPointsUS quads;
    Spans found;
    if (collector.Empty()) {
        quads.push_back(Corners(rect, Deg0));
    } else {
        for (int direction = Deg0; direction <= Deg270; ++direction) {
            const Candidates& list = collector[direction];
            for (const RectAltUS& r : list.rects)
                quads.push_back(Corners(options.textBlocks ? r : CutAlongText(r, rect, direction), direction));
            found.insert(found.end(), list.spans.begin(), list.spans.end());
        }
    }
    if (withSpans)
        *spans = std::move(found);
    return quads;
}

} // namespace

QuadPointsUS Page::GetAnnotQuadPoints(const RectAltUS& rect, bool snapToContent) const
{
    Checked();
    return FindQuads(*this, rect, snapToContent, nullptr);
}

QuadPointsUS Page::GetAnnotQuadPoints(const RectAltUS& rect, bool snapToContent, Spans& spans) const
{
    spans.clear();
    Checked();
    return FindQuads(*this, rect, snapToContent, &spans);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
