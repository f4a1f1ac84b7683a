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
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/COS/EnvironmentFailure.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Content/Editor/BatesNumbers.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/TextHeadTokens.h"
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

// Whether the form, or a form it draws, shows text; each form looked at
// once. A form whose content cannot be read counts as showing text: nothing
// tells that it does not.
bool ShowsText(const ADP::Stream_XObject_FormPtr& root, PDFVersion version)
{
    std::unordered_set<const ADP::Memory::SwapableRef*> met{root.GetRef()};
    std::vector<ADP::Stream_XObject_FormPtr> pending{root};
    while (!pending.empty()) {
        const ADP::Stream_XObject_FormPtr form = pending.back();
        pending.pop_back();
        Operators ops;
        ADP::Dictionary_ResourcePtr resources;
        try {
            const ADP::Memory::AutoLockPtr pin(form);
            resources = form->Resources;
            Load(boost::make_shared<IO::ConstStringBuffer>(form->data), version, false, ops);
        } catch (const Bastra::Errors& errors) {
            if (IsEnvironmentFailure(errors))
                throw;
            return true;
        }
        for (const Operator* op : ops) {
            if (op->IsTextShowingOperator())
                return true;
            if (op->m_Type != OperatorType_Do || resources.IsEmpty())
                continue;
            const ADP::Memory::AutoLockPtr pin(resources);
            const auto& forms = resources->xObject.third;
            const auto found = forms.find(static_cast<const Operator_Do*>(op)->m_Name);
            if (found != forms.end() && !found->second.IsEmpty() && met.insert(found->second.GetRef()).second)
                pending.push_back(found->second);
        }
    }
    return false;
}

// The walk's findings over forms: a Do of a form of the resources whose box
// lands over the area and that shows text.
class FormsOverArea
{
public:
    FormsOverArea(const Content& content, const RectAltUS& area, PDFVersion version)
        : m_Resources(content.GetResources()), m_Area(area), m_Version(version)
    {
        if (!m_Resources.IsEmpty())
            m_Pin.reset(new ADP::Memory::AutoLockPtr(m_Resources));
    }

    void Check(Content::OpIt at, std::vector<RedactionLeftover>& leftovers) const
    {
        if (m_Resources.IsEmpty())
            return;
        const auto& forms = m_Resources->xObject.third;
        const auto found = forms.find(static_cast<const Operator_Do&>(**at).m_Name);
        if (found == forms.end() || found->second.IsEmpty())
            return;
        const ADP::Stream_XObject_FormPtr& form = found->second;
        const COS::ObjID id = form.IsIndirect() ? form.GetObjID() : COS::ObjID();
        RectAltUS box;
        if (!RedactionRead([&] { box = Box(form, **at); }, RedactionLeftover::Kind::FormXObject, at, leftovers, id))
            return;
        if (RedactionHits(box, m_Area) && ShowsText(form, m_Version))
            leftovers.push_back({RedactionLeftover::Kind::FormXObject, at, id});
    }

private:
    // The form's box mapped to user space through its matrix and the
    // transformation at the Do.
    static RectAltUS Box(const ADP::Stream_XObject_FormPtr& form, const Operator& doOp)
    {
        const DrawingOperator* drawing = dynamic_cast<const DrawingOperator*>(&doOp);
        if (drawing == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const MatrixC2US ctm = drawing->m_CTMCache.GetComposed();
        const ADP::Memory::AutoLockPtr pin(form);
        const ADP::Box4& b = form->BBox;
        const ADP::Matrix6& f = form->Matrix;
        const auto place = [&](double x, double y) {
            return ctm.Transform(PointC(f[0] * x + f[2] * y + f[4], f[1] * x + f[3] * y + f[5]));
        };
        const PointUS corners[] = {place(b[0], b[1]), place(b[2], b[1]), place(b[2], b[3]), place(b[0], b[3])};
        return Bounds(corners);
    }

    ADP::Dictionary_ResourcePtr m_Resources;
    std::unique_ptr<ADP::Memory::AutoLockPtr> m_Pin;
    RectAltUS m_Area;
    PDFVersion m_Version;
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
    const FormsOverArea forms(*content, area, core->m_Document.GetFormat().version);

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
            // A text block spans lines: the walk goes on after its last.
            it = token->GetTokenLastOpIt();
            targets.text.push_back(std::move(token));
        } else if (op.m_Type == OperatorType_Do) {
            forms.Check(it, formsOver);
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
