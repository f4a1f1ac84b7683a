// Redaction: the characters that touch an area leave the content for good,
// filled boxes in their colour mark where they stood, and the next save
// writes the whole file anew so that no earlier revision, and no object an
// edit replaced, keeps them. What it cannot take out over the area is
// returned to the caller (RedactionTargets.cpp finds it).
//
// Every character is tested by the box its glyph box maps to in user space
// (the bounding box of the four mapped corners), so turned, skewed and
// invisible text goes as well: leaving such text in place would let a
// redaction report success while the words stay readable to any text
// extractor. Invisible text gets no box, as nothing showed there.
//
// The full rewrite is asked for before the first change: whatever fails
// after it (a box that cannot be drawn, a damaged operator), the text
// removed so far must not stay in an earlier revision.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/EnvironmentFailure.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/RedactionStructure.h"
#include "Folvex/DAL/Content/Editor/RedactionTargets.h"
#include "Folvex/DAL/Content/TransformationBefore.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

struct CoverBox
{
    RectAltUS rect;
    std::vector<double> colour;
};

// The operators of one text token or block, from its text-showing operator
// to its last.
typedef std::pair<Content::OpIt, Content::OpIt> Span;

// A null pointer in the list stops every walk.
const Operator& Checked(const Operator* op)
{
    if (op == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return *op;
}

// The entries of a property list that may spell out the marked content's
// text: a redaction that leaves them would leave the words.
const char* const AlternateTextKeys[] = {"ActualText", "Alt", "E"};

// One text token or block at a time: the colour of its boxes, and taking
// the hit characters out.
class TextRedaction
{
public:
    // The colour of the boxes, read before anything changes: the fill
    // colour of filled text, else the stroke colour of stroked text; false
    // for text that is neither. A colour that cannot be given in sRGB (a
    // pattern, a colour space the resources lack) gives a black box: the
    // place of removed text is marked whatever its colour.
    static bool Colour(const TextObject& text, std::vector<double>& colour)
    {
        try {
            if (text.GetFillMode() != FillMode::None)
                colour = text.GetFillColor(ColorSpace::SRGB);
            else if (text.GetStrokeMode())
                colour = text.GetStrokeColor(ColorSpace::SRGB);
            else
                return false;
        } catch (const Bastra::Errors& errors) {
            if (IsEnvironmentFailure(errors))
                throw;
            colour = {0.0, 0.0, 0.0};
        }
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
        kept.reserve(chars.size() - std::min(chars.size(), hits.size()));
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
};

// The characters of a text token as the one line PutBack compares; moved,
// not copied (a token may hold a million characters).
std::vector<TextObject::OldChars> OneLine(TextObject::OldChars&& chars)
{
    std::vector<TextObject::OldChars> lines(1);
    lines[0] = std::move(chars);
    return lines;
}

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
                if (delta == 0.0 || done.count({line, i}))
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

// Takes the characters under rect out of every text token and block,
// collecting the boxes to paint and the spans of the tokens that lost
// characters (in content order); starting is called before the first
// removal. Text whose characters cannot be read is reported and stays.
template <class Starting>
void RemoveText(const std::vector<Token::Ptr>& tokens, const RectAltUS& rect, std::vector<CoverBox>& boxes,
                std::vector<Span>& touched, std::vector<RedactionLeftover>& leftovers, Starting starting)
{
    // Last token first: an edit reaches only the text after the token it
    // changes, so every token is read before anything after it has moved
    // and the places it keeps cached are still those it shows. Each
    // token's boxes go in front of the later ones', in content order.
    // The boxes of each token, last token first; put in content order at
    // the end.
    std::vector<std::vector<CoverBox>> byToken;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        boxes.clear();
        bool any = false;
        if ((*it)->GetType() == Token::Type::Text) {
            const TextToken::Ptr text = boost::dynamic_pointer_cast<TextToken>(*it);
            if (!text)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            TextObject::OldChars chars;
            std::vector<std::pair<std::size_t, RectAltUS>> hits;
            const bool read = RedactionRead(
                [&] {
                    chars = text->GetChars();
                    hits = RedactionHitChars(text->GetTransMtxF(), chars, rect);
                },
                RedactionLeftover::Kind::UnreadableText, text->GetOpIt(), leftovers);
            any = read && !hits.empty();
            if (any) {
                std::vector<double> colour;
                const bool visible = TextRedaction::Colour(*text, colour);
                starting();
                // The text after the token on its line gets a place of its
                // own first, so that the characters going do not pull it
                // along.
                text->ExcludeOpFromLinePar(false);
                const std::vector<TextObject::OldChars> kept = OneLine(
                    TextRedaction::Remove(chars, hits, visible, colour, boxes, [&](std::size_t first, std::size_t count) {
                        text->RemoveChars(first, count);
                    }));
                // The text after the token is pinned already, so the
                // characters that follow may move with the one put back.
                PutBack(
                    kept, [&] { return OneLine(text->GetChars()); },
                    [&](std::size_t, std::size_t i, double delta) { text->OffsetChar(i, delta, true); });
            }
        } else {
            const TextBlock::Ptr block = boost::dynamic_pointer_cast<TextBlock>(*it);
            if (!block)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            TextBlock::OldLines lines;
            std::vector<std::vector<std::pair<std::size_t, RectAltUS>>> hits;
            const bool read = RedactionRead(
                [&] {
                    lines = block->GetLines();
                    const MatrixOC2US m = block->GetTransMtxF();
                    for (const TextBlock::OldLine& line : lines) {
                        hits.push_back(RedactionHitChars(m, line.chars, rect));
                        any = any || !hits.back().empty();
                    }
                },
                RedactionLeftover::Kind::UnreadableText, block->GetOpIt(), leftovers);
            any = read && any;
            if (any) {
                std::vector<double> colour;
                const bool visible = TextRedaction::Colour(*block, colour);
                starting();
                std::vector<TextObject::OldChars> kept;
                for (std::size_t line = 0; line < lines.size(); ++line)
                    kept.push_back(TextRedaction::Remove(lines[line].chars, hits[line], visible, colour, boxes,
                                                         [&](std::size_t first, std::size_t count) {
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
            }
        }
        if (any)
            touched.emplace_back((*it)->GetOpIt(), (*it)->GetTokenLastOpIt());
        if (!boxes.empty())
            byToken.push_back(std::move(boxes));
    }
    boxes.clear();
    for (auto it = byToken.rbegin(); it != byToken.rend(); ++it)
        boxes.insert(boxes.end(), it->begin(), it->end());
    std::reverse(touched.begin(), touched.end());
}

// Whether a property list holds an entry that may spell out its text.
bool HasAlternateText(const COS::Dictionary& list)
{
    for (const char* key : AlternateTextKeys)
        if (list.Get(key))
            return true;
    return false;
}

// The property lists (BDC) around the text-showing operators of the spans
// lose /ActualText, /Alt and /E: written into the content, the entries go;
// a list of the resources that holds one is reported, as other content may
// use it.
// The marked-content ids of those lists go to ids, for the structure
// elements that own that content.
void DropAlternateTexts(Content& content, const std::vector<Span>& spans,
                        std::vector<RedactionLeftover>& leftovers, std::set<std::int64_t>& ids)
{
    Content::Operators& ops = content.GetOperators();
    std::vector<Content::OpIt> open, marked;
    std::unordered_set<const Operator* const*> met;
    std::size_t span = 0;
    bool inSpan = false;
    for (Content::OpIt it = ops.begin(); it != ops.end() && span < spans.size(); ++it) {
        inSpan = inSpan || it == spans[span].first;
        const Operator& op = Checked(*it);
        if (op.m_Type == OperatorType_BMC || op.m_Type == OperatorType_BDC) {
            open.push_back(it);
        } else if (op.m_Type == OperatorType_EMC) {
            if (!open.empty())
                open.pop_back();
        } else if (inSpan && op.IsTextShowingOperator()) {
            for (const Content::OpIt& at : open)
                if ((*at)->m_Type == OperatorType_BDC && met.insert(&*at).second)
                    marked.push_back(at);
        }
        if (inSpan && it == spans[span].second) {
            inSpan = false;
            ++span;
        }
    }

    const ADP::Dictionary_ResourcePtr resources = content.GetResources();
    for (const Content::OpIt& at : marked) {
        const Operator_BDC& bdc = static_cast<const Operator_BDC&>(**at);
        if (bdc.m_PropertiesName.empty()) {
            const auto mcid = bdc.m_Properties.find("MCID");
            std::int64_t id = 0;
            if (mcid != bdc.m_Properties.end() && mcid->second && COS::IntegerOf(*mcid->second, id))
                ids.insert(id);
            bool holds = false;
            for (const char* key : AlternateTextKeys)
                holds = holds || bdc.m_Properties.count(key) != 0;
            if (!holds)
                continue;
            std::unique_ptr<Operator_BDC> kept(new Operator_BDC(bdc));
            for (const char* key : AlternateTextKeys)
                kept->m_Properties.erase(key);
            content.ReplaceOperator(at, std::move(kept));
            continue;
        }
        if (resources.IsEmpty())
            continue;
        const ADP::Memory::AutoLockPtr pin(resources);
        const auto& lists = resources->properties.third;
        const auto found = lists.find(bdc.m_PropertiesName);
        if (found == lists.end() || found->second.IsEmpty())
            continue;
        RedactionRead(
            [&] {
                const ADP::Memory::AutoLockPtr listPin(found->second);
                const COS::ObjectPtr& list = found->second->object;
                if (!list)
                    return;
                std::int64_t id = 0;
                const COS::ConstObjectPtr mcid = list->dictItems.Get("MCID");
                if (mcid && COS::IntegerOf(*mcid, id))
                    ids.insert(id);
                if (HasAlternateText(list->dictItems))
                    leftovers.push_back({RedactionLeftover::Kind::AlternateText, at, COS::ObjID()});
            },
            RedactionLeftover::Kind::AlternateText, at, leftovers);
    }
}

bool Invertible(const MatrixC2US& m)
{
    const double determinant = m.GetA() * m.GetD() - m.GetB() * m.GetC();
    return std::isfinite(m.GetA()) && std::isfinite(m.GetB()) && std::isfinite(m.GetC()) &&
           std::isfinite(m.GetD()) && std::isfinite(m.GetE()) && std::isfinite(m.GetF()) &&
           std::isfinite(determinant) && determinant != 0.0;
}

std::unique_ptr<Operator> New(Operator* op)
{
    return std::unique_ptr<Operator>(op);
}

// Closes what the content leaves open at its end, before the first change:
// a path left unpainted is ended (its clipping operators, which never took
// effect, dropped first), a text object left open is closed (text is edited
// within its BT ... ET), and states saved and never restored are restored.
// Well-formed content stays as it is.
void CloseEnd(Content& content)
{
    Content::Operators& ops = content.GetOperators();
    bool inText = false, pathOpen = false;
    std::size_t saved = 0;
    std::vector<Content::OpIt> pendingClips;
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        const Operator& op = Checked(*it);
        if (op.IsPathConstructionOperator()) {
            pathOpen = true;
        } else if (op.IsClippingPathOperator()) {
            pendingClips.push_back(it);
        } else if (op.IsPathPaintingOperator()) {
            pathOpen = false;
            pendingClips.clear();
        } else if (op.m_Type == OperatorType_BT || op.m_Type == OperatorType_ET) {
            inText = op.m_Type == OperatorType_BT;
        } else if (op.m_Type == OperatorType_q) {
            ++saved;
        } else if (op.m_Type == OperatorType_Q && saved > 0) {
            --saved;
        }
    }
    if (pathOpen || !pendingClips.empty()) {
        for (const Content::OpIt& clip : pendingClips)
            content.EraseOperator(clip);
        content.InsertOperator(ops.end(), New(new Operator_n()));
    }
    if (inText)
        content.InsertOperator(ops.end(), New(new Operator_ET()));
    for (; saved > 0; --saved)
        content.InsertOperator(ops.end(), New(new Operator_Q()));
}

// Makes the end of the content a place where boxes land as drawn in the
// content's initial state. When the state outside every q ... Q would hide
// or misplace them (a clipping path, a graphics-state dictionary, a
// transformation that cannot be inverted), the whole content goes inside a
// q ... Q of its own; restores without a save, which do nothing, are
// dropped first so that none ends it early. Otherwise a colour space set by
// name there (a pattern, a space the resources may lack) is set back to
// DeviceGray, so that the boxes' colours can be set after it.
void IsolateEnd(Content& content)
{
    Content::Operators& ops = content.GetOperators();
    bool stateSet = false, clipPending = false;
    // Whether the fill and the stroke colour space were set by name, for
    // each saved state and the current one.
    std::vector<std::pair<bool, bool>> named(1, {false, false});
    std::vector<Content::OpIt> unmatched;
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        const Operator& op = Checked(*it);
        const bool top = named.size() == 1;
        if (op.IsClippingPathOperator()) {
            clipPending = true;
        } else if (op.IsPathPaintingOperator()) {
            stateSet = stateSet || (top && clipPending);
            clipPending = false;
        }
        switch (op.m_Type) {
        case OperatorType_q:
            named.push_back(named.back());
            break;
        case OperatorType_Q:
            if (top)
                unmatched.push_back(it);
            else
                named.pop_back();
            break;
        case OperatorType_gs:
            stateSet = stateSet || top;
            break;
        case OperatorType_cs:
        case OperatorType_CS:
            (op.m_Type == OperatorType_cs ? named.back().first : named.back().second) = true;
            break;
        case OperatorType_g:
        case OperatorType_rg:
        case OperatorType_k:
            named.back().first = false;
            break;
        case OperatorType_G:
        case OperatorType_RG:
        case OperatorType_K:
            named.back().second = false;
            break;
        default:
            break;
        }
    }
    if (stateSet || !Invertible(TransformationBefore(ops, ops.end()))) {
        for (const Content::OpIt& restore : unmatched)
            content.EraseOperator(restore);
        content.InsertOperator(ops.begin(), New(new Operator_q()));
        content.InsertOperator(ops.end(), New(new Operator_Q()));
        return;
    }
    if (named.back().first)
        content.InsertOperator(ops.end(), New(new Operator_g(0.0)));
    if (named.back().second)
        content.InsertOperator(ops.end(), New(new Operator_G(0.0)));
}

// The boxes as filled paths on top of everything, one path for each run of
// boxes of one colour.
void Paint(ContentEditor& editor, const std::vector<CoverBox>& boxes)
{
    if (boxes.empty())
        return;
    IsolateEnd(*editor.GetContent());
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

} // namespace

std::vector<RedactionLeftover> ContentEditor::Redact(const RectAltUS& rect)
{
    // Written so that a NaN edge is refused as well.
    if (!(rect.GetX0() < rect.GetX1()) || !(rect.GetY0() < rect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A stream the content could not read may hold text over the area that
    // other readers show: refused before anything changes, rather than a
    // redaction that passes over it in silence.
    m_Content->CheckEditable();
    RedactionTargets targets = FindRedactionTargets(*this, rect);
    std::vector<RedactionLeftover> leftovers = std::move(targets.leftovers);
    bool removed = false;
    std::vector<CoverBox> boxes;
    std::vector<Span> touched;
    RemoveText(targets.text, rect, boxes, touched, leftovers, [&] {
        if (removed)
            return;
        // Asked for at the first removal, not after the boxes: whatever goes
        // (invisible text too, which gets no box) must leave the file, which
        // an update appended to the old one would keep.
        m_Core->m_Document.Rebuild();
        removed = true;
        CloseEnd(*m_Content);
    });
    if (!removed)
        return leftovers;
    std::set<std::int64_t> ids;
    DropAlternateTexts(*m_Content, touched, leftovers, ids);
    DropStructureAlternateTexts(m_Core->m_Document, *m_Content, ids, leftovers);
    Paint(*this, boxes);
    return leftovers;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
