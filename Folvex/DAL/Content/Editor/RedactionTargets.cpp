// What a redaction works on and what it cannot take out, found before
// anything changes.
//
// The walk builds its own text tokens instead of taking the token view's:
// the token view leaves out text a redaction must not pass over (text after
// a Bates-number section that is never closed, text whose font was set
// before its text object). Only the closed sections of Bates numbers are
// left out, as the content editor keeps those apart from the page's text;
// their text over the area is reported instead.
#include "Folvex/DAL/Content/Editor/RedactionTargets.h"

#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/COS/EnvironmentFailure.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Content/Editor/BatesNumbers.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/TextHeadTokens.h"
#include "Folvex/DAL/Content/Tokens/ParamSetterIndex.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;

namespace {

typedef const Operator* const* Node;

const Operator& Checked(const Operator* op)
{
    if (op == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return *op;
}

// The bounding box of points in user space.
template <std::size_t N>
RectAltUS Bounds(const PointUS (&points)[N])
{
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const PointUS& p : points) {
        x0 = std::fmin(x0, p.GetX());
        x1 = std::fmax(x1, p.GetX());
        y0 = std::fmin(y0, p.GetY());
        y1 = std::fmax(y1, p.GetY());
    }
    return RectAltUS(x0, y0, x1, y1);
}

// The BMCs that open a Bates-number section and have the EMC that closes
// it: the nesting of marked content matched once over the whole list, each
// EMC closing the latest BMC or BDC still open. A section that is never
// closed is none: what follows it is the page's own content.
std::unordered_set<Node> ClosedBatesSections(const Content::Operators& ops)
{
    std::unordered_set<Node> closed;
    std::vector<Content::OpConstIt> open;
    for (Content::OpConstIt it = ops.begin(); it != ops.end(); ++it) {
        const Operator& op = Checked(*it);
        if (op.m_Type == OperatorType_BMC || op.m_Type == OperatorType_BDC) {
            open.push_back(it);
        } else if (op.m_Type == OperatorType_EMC && !open.empty()) {
            const Operator& opening = **open.back();
            if (opening.m_Type == OperatorType_BMC && static_cast<const Operator_BMC&>(opening).m_Tag == kBatesNumberTag)
                closed.insert(&*open.back());
            open.pop_back();
        }
    }
    return closed;
}

// The pattern an scn or SCN names; empty for another operator.
std::string PatternName(const Operator& op)
{
    if (op.m_Type == OperatorType_scn)
        return static_cast<const Operator_scn&>(op).m_Pattern;
    if (op.m_Type == OperatorType_SCN)
        return static_cast<const Operator_SCN&>(op).m_Pattern;
    return std::string();
}

// The tiling pattern of the name; empty when there is none.
ADP::Stream_Pattern_Type1Ptr Tiling(const ADP::Dictionary_ResourcePtr& resources, const std::string& name)
{
    if (name.empty() || resources.IsEmpty())
        return ADP::Stream_Pattern_Type1Ptr();
    const ADP::Memory::AutoLockPtr pin(resources);
    const auto& tilings = resources->pattern.first;
    const auto found = tilings.find(name);
    return found == tilings.end() ? ADP::Stream_Pattern_Type1Ptr() : found->second;
}

// The group of the soft mask the graphics state of the name sets; empty
// when it sets none.
ADP::Stream_XObject_FormPtr MaskGroup(const ADP::Dictionary_ResourcePtr& resources, const std::string& name)
{
    if (resources.IsEmpty())
        return ADP::Stream_XObject_FormPtr();
    const ADP::Memory::AutoLockPtr pin(resources);
    const auto& states = resources->extGState.values;
    const auto found = states.find(name);
    if (found == states.end() || found->second.IsEmpty())
        return ADP::Stream_XObject_FormPtr();
    const ADP::Memory::AutoLockPtr statePin(found->second);
    const ADP::Dictionary_SoftMaskPtr mask = found->second->SMask_SoftMask;
    if (mask.IsEmpty())
        return ADP::Stream_XObject_FormPtr();
    const ADP::Memory::AutoLockPtr maskPin(mask);
    return mask->G;
}

// What a content stream of the resources (a form, a tiling pattern's cell,
// a soft mask's group) can draw in turn.
class DrawnStreams
{
public:
    DrawnStreams(PDFVersion version) : m_Version(version) {}

    // Whether the form, or what it draws (forms, tiling patterns, soft-mask
    // groups, each looked at once), shows text. Data that cannot be read,
    // or is still encoded, counts as showing text: nothing tells that it
    // does not.
    bool ShowsText(const ADP::Stream_XObject_FormPtr& form) { return Walk(Item{form, {}}); }
    bool ShowsText(const ADP::Stream_Pattern_Type1Ptr& pattern) { return Walk(Item{{}, pattern}); }

private:
    struct Item
    {
        ADP::Stream_XObject_FormPtr form;
        ADP::Stream_Pattern_Type1Ptr pattern;
    };

    template <class Handle>
    bool Read(const Handle& handle, Operators& ops, ADP::Dictionary_ResourcePtr& resources) const
    {
        const ADP::Memory::AutoLockPtr pin(handle);
        if (handle->keptEntries.Get("Filter"))
            return false;
        resources = handle->Resources;
        Load(boost::make_shared<IO::ConstStringBuffer>(handle->data), m_Version, false, ops);
        return true;
    }

    bool Walk(const Item& root)
    {
        std::unordered_set<const ADP::Memory::SwapableRef*> met;
        std::vector<Item> pending;
        const auto push = [&](const Item& item) {
            const ADP::Memory::SwapableRef* ref = item.form.IsEmpty() ? item.pattern.GetRef() : item.form.GetRef();
            if (met.insert(ref).second)
                pending.push_back(item);
        };
        push(root);
        while (!pending.empty()) {
            const Item item = pending.back();
            pending.pop_back();
            Operators ops;
            ADP::Dictionary_ResourcePtr resources;
            try {
                if (!(item.form.IsEmpty() ? Read(item.pattern, ops, resources) : Read(item.form, ops, resources)))
                    return true;
            } catch (const Bastra::Errors& errors) {
                if (IsEnvironmentFailure(errors))
                    throw;
                return true;
            } catch (const std::bad_cast&) {
                // A stream the document read as another class: as unreadable
                // as damaged data.
                return true;
            }
            if (resources.IsEmpty()) {
                for (const Operator* op : ops)
                    if (op->IsTextShowingOperator())
                        return true;
                continue;
            }
            const ADP::Memory::AutoLockPtr pin(resources);
            for (const Operator* op : ops) {
                if (op->IsTextShowingOperator())
                    return true;
                if (op->m_Type == OperatorType_Do) {
                    const auto& forms = resources->xObject.third;
                    const auto found = forms.find(static_cast<const Operator_Do*>(op)->m_Name);
                    if (found != forms.end() && !found->second.IsEmpty())
                        push(Item{found->second, {}});
                } else if (op->m_Type == OperatorType_scn || op->m_Type == OperatorType_SCN) {
                    const ADP::Stream_Pattern_Type1Ptr pattern = Tiling(resources, PatternName(*op));
                    if (!pattern.IsEmpty())
                        push(Item{{}, pattern});
                } else if (op->m_Type == OperatorType_gs) {
                    const ADP::Stream_XObject_FormPtr group =
                        MaskGroup(resources, static_cast<const Operator_gs*>(op)->m_Name);
                    if (!group.IsEmpty())
                        push(Item{group, {}});
                }
            }
        }
        return false;
    }

    PDFVersion m_Version;
};

// The walk's findings over what the content draws from its resources: a
// form that shows text whose box lands over the area (at its Do), a tiling
// pattern whose cell shows text painted over the area (at the painting
// operator), a soft mask whose group shows text and lies over the area (at
// its gs). Each form, pattern and group is reported once, and looked into
// once.
class DrawnOverArea
{
public:
    DrawnOverArea(const Content& content, const RectAltUS& area, PDFVersion version)
        : m_Resources(content.GetResources()), m_Area(area), m_Streams(version)
    {
        if (!m_Resources.IsEmpty())
            m_Pin.reset(new ADP::Memory::AutoLockPtr(m_Resources));
    }

    // Every operator outside the Bates numbers' sections, in list order;
    // text the text token at a text-showing operator (null elsewhere).
    void Check(Content::OpIt at, const Token::Ptr& text, std::vector<RedactionLeftover>& leftovers)
    {
        const Operator& op = **at;
        if (op.IsPathConstructionOperator())
            AddToPath(op);
        switch (op.m_Type) {
        case OperatorType_q:
            m_Saved.push_back(m_Paint);
            return;
        case OperatorType_Q:
            if (!m_Saved.empty()) {
                m_Paint = m_Saved.back();
                m_Saved.pop_back();
            }
            return;
        case OperatorType_scn:
        case OperatorType_cs:
        case OperatorType_sc:
        case OperatorType_g:
        case OperatorType_rg:
        case OperatorType_k:
            m_Paint.fill = PatternName(op);
            return;
        case OperatorType_SCN:
        case OperatorType_CS:
        case OperatorType_SC:
        case OperatorType_G:
        case OperatorType_RG:
        case OperatorType_K:
            m_Paint.stroke = PatternName(op);
            return;
        case OperatorType_gs:
            CheckMask(at, leftovers);
            return;
        case OperatorType_Do:
            CheckForm(at, leftovers);
            break;
        default:
            break;
        }
        if (op.IsPathPaintingOperator()) {
            const bool fills = op.m_Type != OperatorType_S && op.m_Type != OperatorType_s && op.m_Type != OperatorType_n;
            const bool strokes = op.m_Type == OperatorType_S || op.m_Type == OperatorType_s ||
                                 op.m_Type == OperatorType_B || op.m_Type == OperatorType_B_star ||
                                 op.m_Type == OperatorType_b || op.m_Type == OperatorType_b_star;
            const Extent path = m_Path;
            m_Path = Extent();
            if (!(path.x0 <= path.x1))
                return;
            CheckPainting(at, fills, strokes, [&] { return MapBox(op, path); }, leftovers);
        } else if (op.IsTextShowingOperator() && text) {
            CheckPainting(at, true, true, [&] { return TextHits(*text); }, leftovers);
        } else if (op.m_Type == OperatorType_BI_ID_EI || op.m_Type == OperatorType_Do) {
            // An image mask paints in the fill colour; a form may paint in
            // the colours it inherits.
            CheckPainting(at, true, op.m_Type == OperatorType_Do, [&] { return DrawnBox(at); }, leftovers);
        }
    }

private:
    // Bounds in content space; empty while x0 > x1.
    struct Extent
    {
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    };

    struct Paint
    {
        // The patterns the fill and stroke colours name; empty for a
        // colour that is none.
        std::string fill, stroke;
    };

    void AddToPath(const Operator& op)
    {
        const auto add = [&](double x, double y) {
            m_Path.x0 = std::fmin(m_Path.x0, x);
            m_Path.y0 = std::fmin(m_Path.y0, y);
            m_Path.x1 = std::fmax(m_Path.x1, x);
            m_Path.y1 = std::fmax(m_Path.y1, y);
        };
        switch (op.m_Type) {
        case OperatorType_m:
            add(static_cast<const Operator_m&>(op).m_X, static_cast<const Operator_m&>(op).m_Y);
            break;
        case OperatorType_l:
            add(static_cast<const Operator_l&>(op).m_X, static_cast<const Operator_l&>(op).m_Y);
            break;
        case OperatorType_c: {
            const Operator_c& c = static_cast<const Operator_c&>(op);
            add(c.m_X1, c.m_Y1);
            add(c.m_X2, c.m_Y2);
            add(c.m_X3, c.m_Y3);
            break;
        }
        case OperatorType_v:
            add(static_cast<const Operator_v&>(op).m_X2, static_cast<const Operator_v&>(op).m_Y2);
            add(static_cast<const Operator_v&>(op).m_X3, static_cast<const Operator_v&>(op).m_Y3);
            break;
        case OperatorType_y:
            add(static_cast<const Operator_y&>(op).m_X1, static_cast<const Operator_y&>(op).m_Y1);
            add(static_cast<const Operator_y&>(op).m_X3, static_cast<const Operator_y&>(op).m_Y3);
            break;
        case OperatorType_re: {
            const Operator_re& re = static_cast<const Operator_re&>(op);
            add(re.m_X, re.m_Y);
            add(re.m_X + re.m_Width, re.m_Y + re.m_Height);
            break;
        }
        default:
            break;
        }
    }

    // Reports the tiling patterns that show text and that the operator at
    // paints with (the fill colour's when it fills, the stroke colour's when
    // it strokes), when hits tells that it paints over the area; a painting
    // whose place cannot be read counts as over the area.
    template <class Hits>
    void CheckPainting(Content::OpIt at, bool fills, bool strokes, Hits hits,
                       std::vector<RedactionLeftover>& leftovers)
    {
        std::vector<ADP::Stream_Pattern_Type1Ptr> patterns;
        for (const std::string* name : {fills ? &m_Paint.fill : nullptr, strokes ? &m_Paint.stroke : nullptr}) {
            if (name == nullptr || name->empty())
                continue;
            const ADP::Stream_Pattern_Type1Ptr pattern = Tiling(m_Resources, *name);
            if (!pattern.IsEmpty() && m_Reported.count(pattern.GetRef()) == 0 && PatternShowsText(pattern))
                patterns.push_back(pattern);
        }
        if (patterns.empty())
            return;
        bool over = true;
        try {
            over = hits();
        } catch (const Bastra::Errors& errors) {
            if (IsEnvironmentFailure(errors))
                throw;
        } catch (const std::bad_cast&) {
        }
        if (!over)
            return;
        for (const ADP::Stream_Pattern_Type1Ptr& pattern : patterns)
            if (m_Reported.insert(pattern.GetRef()).second)
                leftovers.push_back({RedactionLeftover::Kind::Pattern, at,
                                     pattern.IsIndirect() ? pattern.GetObjID() : COS::ObjID()});
    }

    bool PatternShowsText(const ADP::Stream_Pattern_Type1Ptr& pattern)
    {
        const auto found = m_PatternText.find(pattern.GetRef());
        if (found != m_PatternText.end())
            return found->second;
        const bool shows = m_Streams.ShowsText(pattern);
        m_PatternText[pattern.GetRef()] = shows;
        return shows;
    }

    bool MapBox(const Operator& op, const Extent& box) const
    {
        const MatrixC2US ctm = Ctm(op);
        const PointUS corners[] = {ctm.Transform(PointC(box.x0, box.y0)), ctm.Transform(PointC(box.x1, box.y0)),
                                   ctm.Transform(PointC(box.x1, box.y1)), ctm.Transform(PointC(box.x0, box.y1))};
        return RedactionHits(Bounds(corners), m_Area);
    }

    bool TextHits(const Token& text) const
    {
        if (const TextBlock* block = dynamic_cast<const TextBlock*>(&text)) {
            const MatrixOC2US m = block->GetTransMtxF();
            for (const TextBlock::OldLine& line : block->GetLines())
                if (!RedactionHitChars(m, line.chars, m_Area).empty())
                    return true;
            return false;
        }
        const TextToken& token = dynamic_cast<const TextToken&>(text);
        return !RedactionHitChars(token.GetTransMtxF(), token.GetChars(), m_Area).empty();
    }

    // The box an image (its unit square) or a form covers.
    bool DrawnBox(Content::OpIt at) const
    {
        const ADP::Stream_XObject_FormPtr form = FormAt(**at);
        if (!form.IsEmpty())
            return RedactionHits(FormBox(form, Ctm(**at)), m_Area);
        Extent unit;
        unit.x0 = unit.y0 = 0;
        unit.x1 = unit.y1 = 1;
        return MapBox(**at, unit);
    }

    static MatrixC2US Ctm(const Operator& op)
    {
        const DrawingOperator* drawing = dynamic_cast<const DrawingOperator*>(&op);
        if (drawing == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return drawing->m_CTMCache.GetComposed();
    }

    ADP::Stream_XObject_FormPtr FormAt(const Operator& op) const
    {
        if (m_Resources.IsEmpty() || op.m_Type != OperatorType_Do)
            return ADP::Stream_XObject_FormPtr();
        const auto& forms = m_Resources->xObject.third;
        const auto found = forms.find(static_cast<const Operator_Do&>(op).m_Name);
        return found == forms.end() ? ADP::Stream_XObject_FormPtr() : found->second;
    }

    void CheckForm(Content::OpIt at, std::vector<RedactionLeftover>& leftovers)
    {
        const ADP::Stream_XObject_FormPtr form = FormAt(**at);
        if (form.IsEmpty())
            return;
        const COS::ObjID id = form.IsIndirect() ? form.GetObjID() : COS::ObjID();
        RectAltUS box;
        if (!RedactionRead([&] { box = FormBox(form, Ctm(**at)); }, RedactionLeftover::Kind::FormXObject, at,
                           leftovers, id))
            return;
        if (RedactionHits(box, m_Area) && m_Streams.ShowsText(form))
            leftovers.push_back({RedactionLeftover::Kind::FormXObject, at, id});
    }

    // The soft mask's group lies in the space in force at its gs.
    void CheckMask(Content::OpIt at, std::vector<RedactionLeftover>& leftovers)
    {
        ADP::Stream_XObject_FormPtr group;
        const COS::ObjID none;
        if (!RedactionRead([&] { group = MaskGroup(m_Resources, static_cast<const Operator_gs&>(**at).m_Name); },
                           RedactionLeftover::Kind::SoftMask, at, leftovers, none) ||
            group.IsEmpty() || !m_MasksMet.insert(group.GetRef()).second)
            return;
        const COS::ObjID id = group.IsIndirect() ? group.GetObjID() : COS::ObjID();
        if (!m_Streams.ShowsText(group))
            return;
        RectAltUS box;
        if (!RedactionRead([&] { box = FormBox(group, m_TransformationBefore(at)); },
                           RedactionLeftover::Kind::SoftMask, at, leftovers, id))
            return;
        if (RedactionHits(box, m_Area))
            leftovers.push_back({RedactionLeftover::Kind::SoftMask, at, id});
        else
            m_MasksMet.erase(group.GetRef());
    }

    // The form's box mapped to user space through its matrix and ctm.
    static RectAltUS FormBox(const ADP::Stream_XObject_FormPtr& form, const MatrixC2US& ctm)
    {
        const ADP::Memory::AutoLockPtr pin(form);
        const ADP::Box4& b = form->BBox;
        const ADP::Matrix6& f = form->Matrix;
        const auto place = [&](double x, double y) {
            return ctm.Transform(PointC(f[0] * x + f[2] * y + f[4], f[1] * x + f[3] * y + f[5]));
        };
        const PointUS corners[] = {place(b[0], b[1]), place(b[2], b[1]), place(b[2], b[3]), place(b[0], b[3])};
        return Bounds(corners);
    }

public:
    // The transformation in force at a gs of the list.
    std::function<DecomposedMatrixC2US::MatrixType(Content::OpIt)> m_TransformationBefore;

private:
    ADP::Dictionary_ResourcePtr m_Resources;
    std::unique_ptr<ADP::Memory::AutoLockPtr> m_Pin;
    RectAltUS m_Area;
    DrawnStreams m_Streams;
    Paint m_Paint;
    std::vector<Paint> m_Saved;
    // The bounds of the path under construction, in content space.
    Extent m_Path;
    std::unordered_map<const ADP::Memory::SwapableRef*, bool> m_PatternText;
    std::unordered_set<const ADP::Memory::SwapableRef*> m_Reported, m_MasksMet;
};

// The annotations of the page whose rectangles overlap the area.
void AnnotationsOverArea(Content& content, const RectAltUS& area, std::vector<RedactionLeftover>& leftovers)
{
    if (content.GetPage().IsEmpty())
        return;
    const Content::OpIt end = content.GetOperators().end();
    for (const ADP::Dictionary_AnnotationPtr& annotation : PageListedAnnots(content.GetPage())) {
        const COS::ObjID id = annotation.IsIndirect() ? annotation.GetObjID() : COS::ObjID();
        RectAltUS rect;
        const bool read = RedactionRead(
            [&] {
                const ADP::Memory::AutoLockPtr pin(annotation);
                rect = annotation->rect;
            },
            RedactionLeftover::Kind::Annotation, end, leftovers, id);
        if (read && RedactionHits(rect, area))
            leftovers.push_back({RedactionLeftover::Kind::Annotation, end, id});
    }
}

} // namespace

bool RedactionHits(const RectAltUS& r, const RectAltUS& area)
{
    const auto across = [](double lo, double hi, double areaLo, double areaHi) {
        return lo < hi ? lo < areaHi && areaLo < hi : areaLo < lo && lo < areaHi && lo == hi;
    };
    return across(r.GetX0(), r.GetX1(), area.GetX0(), area.GetX1()) &&
           across(r.GetY0(), r.GetY1(), area.GetY0(), area.GetY1());
}

RectAltUS RedactionUserBox(const MatrixOC2US& m, const RectAltOC& box)
{
    const PointUS corners[] = {m.Transform(PointOC(box.GetX0(), box.GetY0())),
                               m.Transform(PointOC(box.GetX1(), box.GetY0())),
                               m.Transform(PointOC(box.GetX1(), box.GetY1())),
                               m.Transform(PointOC(box.GetX0(), box.GetY1()))};
    return Bounds(corners);
}

std::vector<std::pair<std::size_t, RectAltUS>> RedactionHitChars(const MatrixOC2US& m,
                                                                 const TextObject::OldChars& chars,
                                                                 const RectAltUS& area)
{
    std::vector<std::pair<std::size_t, RectAltUS>> hits;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const RectAltUS r = RedactionUserBox(m, chars[i].box);
        if (RedactionHits(r, area))
            hits.emplace_back(i, r);
    }
    return hits;
}

RedactionTargets FindRedactionTargets(const ContentEditor& editor, const RectAltUS& area)
{
    const Core::Ptr& core = editor.GetCore();
    const Content::Ptr& content = editor.GetContent();
    Content::Operators& ops = content->GetOperators();
    const bool blocks = core->GetOptions().textBlocks;
    const std::unordered_set<Node> closed = ClosedBatesSections(ops);
    DrawnOverArea drawn(*content, area, core->m_Document.GetFormat().version);
    // As the replay from the list's start has it, from the index's one pass:
    // same results, without a replay for every mask met.
    drawn.m_TransformationBefore = [&](Content::OpIt at) {
        return content->GetParamSetterIndex().TransformationBefore(at);
    };

    // A walk of its own rather than the token view: text the view leaves
    // out (after a Bates-number section left open, or shown before any font
    // is set in its text object) is still text other readers show.
    RedactionTargets targets;
    std::vector<TextToken::Ptr> batesText;
    std::vector<RedactionLeftover> formsOver;
    // The nesting of marked content inside a closed Bates-number section;
    // 0 outside one.
    std::size_t bates = 0;
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        const Operator& op = Checked(*it);
        if (bates > 0) {
            if (op.IsTextShowingOperator())
                batesText.push_back(boost::make_shared<TextToken>(core, content, it));
            else if (op.m_Type == OperatorType_BMC || op.m_Type == OperatorType_BDC)
                ++bates;
            else if (op.m_Type == OperatorType_EMC)
                --bates;
            continue;
        }
        if (op.m_Type == OperatorType_BMC && closed.count(&*it) != 0) {
            bates = 1;
        } else if (op.IsTextShowingOperator()) {
            Token::Ptr token = MakeTextHeadToken(core, content, it, blocks);
            drawn.Check(it, token, formsOver);
            // A text block spans lines: the walk goes on after its last.
            it = token->GetTokenLastOpIt();
            targets.text.push_back(std::move(token));
        } else {
            drawn.Check(it, Token::Ptr(), formsOver);
        }
    }

    for (const TextToken::Ptr& number : batesText) {
        bool hit = false;
        // A number that cannot be read may stand anywhere.
        if (RedactionRead([&] { hit = !RedactionHitChars(number->GetTransMtxF(), number->GetChars(), area).empty(); },
                          RedactionLeftover::Kind::BatesNumber, number->GetOpIt(), targets.leftovers) &&
            hit)
            targets.leftovers.push_back({RedactionLeftover::Kind::BatesNumber, number->GetOpIt(), COS::ObjID()});
    }
    targets.leftovers.insert(targets.leftovers.end(), formsOver.begin(), formsOver.end());
    AnnotationsOverArea(*content, area, targets.leftovers);
    return targets;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
