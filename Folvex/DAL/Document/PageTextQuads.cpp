// The quadrilaterals of the text under a rectangle of a page, for the
// link and text-markup annotations made over it. The glyph and token boxes
// come from the page's content editor; pieces of one line (same bottom and
// top, or same left and right for vertical text) that lie at most a gap
// factor of the line height apart are joined.
//
// The join gives what rescanning the pieces from the first after every join
// gives (the first piece that reaches another takes it), but finds each
// join through the pieces' ends sorted along the line, so a page full of
// text under the rectangle costs n log n, not a rescan after every join.
// The piece that takes the others keeps its place and its font extents.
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

// The smallest value over a range of slots, with point updates.
class MinTree
{
public:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    explicit MinTree(std::size_t size) : m_Size(size), m_Values(2 * size, None) {}

    void Set(std::size_t slot, std::size_t value)
    {
        std::size_t at = slot + m_Size;
        m_Values[at] = value;
        for (at /= 2; at >= 1; at /= 2)
            m_Values[at] = std::min(m_Values[2 * at], m_Values[2 * at + 1]);
    }
    std::size_t Get(std::size_t slot) const { return m_Values[slot + m_Size]; }
    // Over the slots from..to-1.
    std::size_t Min(std::size_t from, std::size_t to) const
    {
        std::size_t best = None;
        for (from += m_Size, to += m_Size; from < to; from /= 2, to /= 2) {
            if (from & 1)
                best = std::min(best, m_Values[from++]);
            if (to & 1)
                best = std::min(best, m_Values[--to]);
        }
        return best;
    }

private:
    std::size_t m_Size;
    std::vector<std::size_t> m_Values;
};

// Joins the pieces of one band (equal extents across the line), given by
// their places in the list in ascending order. The rule: the first piece A
// (in list order) that reaches another piece B, one of whose ends lies
// within A widened by t, takes the first such B, A becoming the smallest
// rectangle holding both, B going; then the search starts again from the
// first piece. A piece that reaches nothing never reaches anything later:
// every end that remains stands where an end stood before. So one pass in
// list order, each piece joining until it reaches nothing, gives the same
// joins in the same order, and the first piece that reaches a piece is
// found by the smallest place among the ends in range.
void JoinBand(std::vector<RectAltUS>& rects, const std::vector<std::size_t>& members, const Along& along,
              double t, std::vector<bool>& keep)
{
    const std::size_t count = members.size();
    // Each piece's two ends as slots sorted along the line.
    struct End
    {
        double at;
        std::size_t piece; // index into members
    };
    std::vector<End> ends;
    ends.reserve(2 * count);
    for (std::size_t m = 0; m < count; ++m) {
        ends.push_back(End{along.Lo(rects[members[m]]), m});
        ends.push_back(End{along.Hi(rects[members[m]]), m});
    }
    std::stable_sort(ends.begin(), ends.end(), [](const End& x, const End& y) { return x.at < y.at; });
    std::vector<double> positions(ends.size());
    std::vector<std::size_t> loSlot(count), hiSlot(count);
    std::vector<bool> seenLo(count, false);
    MinTree owners(ends.size());
    for (std::size_t slot = 0; slot < ends.size(); ++slot) {
        positions[slot] = ends[slot].at;
        const std::size_t m = ends[slot].piece;
        // Of a piece's two slots, the lower is its low end (equal ends
        // cannot occur in a piece with extent, but either order is sound).
        if (!seenLo[m]) {
            loSlot[m] = slot;
            seenLo[m] = true;
        } else {
            hiSlot[m] = slot;
        }
        owners.Set(slot, m);
    }

    for (std::size_t a = 0; a < count; ++a) {
        if (!keep[members[a]])
            continue;
        for (;;) {
            RectAltUS& piece = rects[members[a]];
            const double from = along.Lo(piece) - t, to = along.Hi(piece) + t;
            const double low = std::min(from, to), high = std::max(from, to);
            const std::size_t first =
                static_cast<std::size_t>(std::lower_bound(positions.begin(), positions.end(), low) - positions.begin());
            const std::size_t last =
                static_cast<std::size_t>(std::upper_bound(positions.begin(), positions.end(), high) - positions.begin());
            // The piece's own ends do not count.
            owners.Set(loSlot[a], MinTree::None);
            owners.Set(hiSlot[a], MinTree::None);
            const std::size_t b = first < last ? owners.Min(first, last) : MinTree::None;
            owners.Set(loSlot[a], a);
            owners.Set(hiSlot[a], a);
            if (b == MinTree::None)
                break;
            const RectAltUS& other = rects[members[b]];
            // The joined piece's ends are the outer ones of the two.
            if (along.Lo(other) < along.Lo(piece)) {
                owners.Set(loSlot[a], MinTree::None);
                loSlot[a] = loSlot[b];
                owners.Set(loSlot[a], a);
            } else {
                owners.Set(loSlot[b], MinTree::None);
            }
            if (along.Hi(other) > along.Hi(piece)) {
                owners.Set(hiSlot[a], MinTree::None);
                hiSlot[a] = hiSlot[b];
                owners.Set(hiSlot[a], a);
            } else {
                owners.Set(hiSlot[b], MinTree::None);
            }
            piece = Union(piece, other);
            keep[members[b]] = false;
        }
    }
}

// Joins the pieces of each line, band by band (pieces of two bands never
// join); the pieces that remain keep their order and their own spans.
void Join(Candidates& list, bool horizontal, double gapFactor, bool withSpans)
{
    const Along along{horizontal};
    std::map<std::pair<double, double>, std::vector<std::size_t>> bands;
    for (std::size_t i = 0; i < list.rects.size(); ++i)
        bands[along.Band(list.rects[i])].push_back(i);

    std::vector<bool> keep(list.rects.size(), true);
    for (const auto& band : bands)
        if (band.second.size() >= 2)
            JoinBand(list.rects, band.second, along, (band.first.second - band.first.first) * gapFactor, keep);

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
