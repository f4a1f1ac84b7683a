#include "Folvex/DAL/Document/PageScaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Annotations/Popup.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/ReadOrWarn.h"
#include "Folvex/DAL/Core/ToleratedFailure.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/PagePatterns.h"
#include "Folvex/DAL/Values/LoadTyped.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation Dict;
typedef ADP::Dictionary_AnnotationPtr DictPtr;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef std::set<const ADP::Memory::SwapableRef*> Visited;

void CheckFactors(double sx, double sy)
{
    if (!(std::isfinite(sx) && sx > 0 && std::isfinite(sy) && sy > 0))
        FOLVEX_THROW(ERR_WRONG_PARAM, sx, sy);
}

// A scaled number a file may hold: a product that overflows is refused
// rather than written as infinity.
double Scaled(double value, double factor)
{
    const double result = value * factor;
    if (!std::isfinite(result))
        FOLVEX_THROW(ERR_WRONG_PARAM, value, factor);
    return result;
}

struct Scaling
{
    double sx, sy;

    Dict::Point operator()(const Dict::Point& p) const { return Dict::Point(Scaled(p.GetX(), sx), Scaled(p.GetY(), sy)); }
    RectAltUS operator()(const RectAltUS& r) const
    {
        return RectAltUS(Scaled(r.GetX0(), sx), Scaled(r.GetY0(), sy), Scaled(r.GetX1(), sx), Scaled(r.GetY1(), sy));
    }
    template <class Points>
    Points Each(Points points) const
    {
        for (auto& point : points)
            point = (*this)(point);
        return points;
    }
    Dict::QuadrilateralList Each(Dict::QuadrilateralList quads) const
    {
        for (Dict::Quadrilateral& quad : quads)
            quad = Each(quad);
        return quads;
    }
    Dict::InkList Each(Dict::InkList paths) const
    {
        for (Dict::PointList& path : paths)
            path = Each(path);
        return paths;
    }
    ADP::RectangleDiffPtr Each(const std::array<double, 4>& rd) const
    {
        // Left and right are horizontal distances, top and bottom vertical.
        return ADP::RectangleDiffPtr(
            new ADP::RectangleDiff(Scaled(rd[0], sx), Scaled(rd[1], sy), Scaled(rd[2], sx), Scaled(rd[3], sy)));
    }
};

// An RD as its four numbers (left, top, right, bottom); empty without one.
std::vector<double> Values(const ADP::RectangleDiffPtr& rd)
{
    if (rd.IsEmpty())
        return {};
    const ADP::RectangleDiff& d = LoadTyped(rd);
    return {d.left.GetAsDouble(), d.top.GetAsDouble(), d.right.GetAsDouble(), d.bottom.GetAsDouble()};
}

// The points and inner distances an annotation carries beside its
// rectangle, by kind.
struct Carried
{
    Dict::QuadrilateralList linkQuads, quads;
    Dict::InkList ink;
    std::array<Dict::Point, 2> l;
    Dict::PointList polygon, polyLine, callout;
    std::array<std::vector<double>, 4> rd;

    explicit Carried(const Dict& d)
        : linkQuads(d.link.quadPoints), quads(d.quadPoints), ink(d.inkList), l(d.line.l),
          polygon(d.polygon.vertices), polyLine(d.polyLine.vertices), callout(d.freeText.cl),
          rd{{Values(d.freeText.rd), Values(d.square.rd), Values(d.circle.rd), Values(d.caret.rd)}}
    {
    }
};

// The carried numbers scaled, each refused (ERR_WRONG_PARAM) when it
// would overflow: asked for every entry before the page changes.
Carried ScaledCarried(const Carried& c, const Scaling& scale)
{
    Carried next = c;
    next.linkQuads = scale.Each(c.linkQuads);
    next.quads = scale.Each(c.quads);
    next.ink = scale.Each(c.ink);
    next.l = scale.Each(c.l);
    next.polygon = scale.Each(c.polygon);
    next.polyLine = scale.Each(c.polyLine);
    next.callout = scale.Each(c.callout);
    for (std::vector<double>& rd : next.rd)
        if (rd.size() == 4)
            rd = {Scaled(rd[0], scale.sx), Scaled(rd[1], scale.sy), Scaled(rd[2], scale.sx), Scaled(rd[3], scale.sy)};
    return next;
}

// Writes the carried points, and each inner distance given (an empty one
// leaves its slot as it is).
void Write(Dict& d, const Carried& next, const std::array<ADP::RectangleDiffPtr, 4>& rd)
{
    d.link.quadPoints = next.linkQuads;
    d.quadPoints = next.quads;
    d.inkList = next.ink;
    d.line.l = next.l;
    d.polygon.vertices = next.polygon;
    d.polyLine.vertices = next.polyLine;
    d.freeText.cl = next.callout;
    ADP::RectangleDiffPtr* slots[] = {&d.freeText.rd, &d.square.rd, &d.circle.rd, &d.caret.rd};
    for (std::size_t i = 0; i < rd.size(); ++i)
        if (!rd[i].IsEmpty())
            *slots[i] = rd[i];
}

// An annotation scaled by its numbers alone: /Rect (as stored, normalised)
// and the carried points and distances, from what they were before. The
// way for an entry whose kind cannot scale it (its object cannot be made,
// or its SetRect fails on a damaged entry): it keeps its place, and an
// appearance stream is stretched onto the new /Rect by every viewer.
void ScaleNumbers(const ADP::Dictionary_PagePtr& page, const DictPtr& handle, const RectAltUS& rect,
                  const Carried& before, const Scaling& scale)
{
    const Carried next = ScaledCarried(before, scale);
    const RectAltUS scaled = scale(rect.GetNormalized());
    std::array<ADP::RectangleDiffPtr, 4> rd;
    for (std::size_t i = 0; i < rd.size(); ++i)
        if (next.rd[i].size() == 4)
            rd[i] = ADP::RectangleDiffPtr(
                new ADP::RectangleDiff(next.rd[i][0], next.rd[i][1], next.rd[i][2], next.rd[i][3]));
    AnnotPrepareChange(page, handle);
    Dict& d = *handle;
    d.rect = scaled;
    Write(d, next, rd);
}

// Each member the kind's SetRect left as it was is scaled with the
// rectangle; one the kind moved itself is its own business.
template <class T>
bool Follow(const T& before, const T& after, T& next, const Scaling& scale)
{
    if (!(before == after))
        return false;
    next = scale.Each(after);
    return !(next == after);
}

void ScaleOwnGeometry(Annotation& annotation, const Scaling& scale)
{
    const DictPtr& handle = annotation.GetAnnotationADP();
    const Carried before(LoadTyped(handle));
    annotation.SetRect(scale(annotation.GetRect().GetNormalized()));
    const Carried after(LoadTyped(handle));
    // Everything is computed first, so that a refused number leaves the
    // dictionary as SetRect left it.
    Carried next = after;
    bool changed = false;
    changed |= Follow(before.linkQuads, after.linkQuads, next.linkQuads, scale);
    changed |= Follow(before.quads, after.quads, next.quads, scale);
    changed |= Follow(before.ink, after.ink, next.ink, scale);
    changed |= Follow(before.l, after.l, next.l, scale);
    changed |= Follow(before.polygon, after.polygon, next.polygon, scale);
    changed |= Follow(before.polyLine, after.polyLine, next.polyLine, scale);
    changed |= Follow(before.callout, after.callout, next.callout, scale);
    std::array<ADP::RectangleDiffPtr, 4> rd;
    for (std::size_t i = 0; i < rd.size(); ++i)
        if (after.rd[i].size() == 4 && before.rd[i] == after.rd[i]) {
            const std::vector<double>& v = after.rd[i];
            if (v == std::vector<double>{Scaled(v[0], scale.sx), Scaled(v[1], scale.sy), Scaled(v[2], scale.sx),
                                         Scaled(v[3], scale.sy)})
                continue;
            rd[i] = scale.Each(std::array<double, 4>{{v[0], v[1], v[2], v[3]}});
            changed = true;
        }
    if (!changed)
        return;
    AnnotPrepareChange(annotation.GetPage()->GetPageADP(), handle);
    Write(*handle, next, rd);
}

// One widget of the page: through its field object, whose kind rebuilds
// what it needs, or by its /Rect alone.
struct WidgetScaling
{
    FieldPtr widget;
    FormField::Ptr field;
    std::array<double, 4> rect;
};

// Every widget of the page once, its field object made and its scaled
// /Rect checked, before the page changes. A widget whose field object
// cannot be made (a kind the library has no class for, a field whose kind
// cannot be told), or whose rectangle is empty (as that of an invisible
// signature), keeps its place through its /Rect alone: it never stops its
// page from being scaled.
std::vector<WidgetScaling> PlanWidgets(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                       const Scaling& scale, const FormWidgetIndex& index)
{
    std::vector<WidgetScaling> plan;
    Visited done;
    auto add = [&](const FieldPtr& widget, const FieldWidgetPair* pair) {
        if (!done.insert(widget.GetRef()).second)
            return;
        WidgetScaling step{widget, FormField::Ptr(), LoadTyped(widget).rect};
        for (std::size_t i = 0; i < 4; ++i)
            Scaled(step.rect[i], i % 2 == 0 ? scale.sx : scale.sy);
        const std::array<double, 4>& r = step.rect;
        if (pair != nullptr && r[0] != r[2] && r[1] != r[3])
            RunTolerated([&] { step.field = FormField::Create(core, page, pair->m_Field, pair->m_Widget); });
        plan.push_back(step);
    };
    for (const FieldWidgetPair& pair : index.PageFields(page))
        add(pair.m_Widget, &pair);
    // Widgets of no field of the form still sit on the page.
    for (const FieldPtr& widget : core->EnumWidgets(page))
        add(widget, nullptr);
    return plan;
}

// The widget's /Rect as the scaled old one.
void ScaleWidgetRect(const WidgetScaling& step, const Scaling& scale)
{
    const std::array<double, 4>& r = step.rect;
    const std::array<double, 4> next{
        {Scaled(r[0], scale.sx), Scaled(r[1], scale.sy), Scaled(r[2], scale.sx), Scaled(r[3], scale.sy)}};
    if (next == LoadTyped(step.widget).rect)
        return;
    step.widget.PrepareChange();
    step.widget->rect = next;
}

// A field whose kind fails to rebuild what it needs (a damaged entry) is
// reported and keeps its place through its /Rect alone.
void ScaleWidgets(const std::vector<WidgetScaling>& plan, const Scaling& scale)
{
    for (const WidgetScaling& step : plan)
        if (!step.field || !RunTolerated([&] { ScaleFormFields(step.field, scale.sx, scale.sy); }))
            ScaleWidgetRect(step, scale);
}

// One annotation entry of the page: through its object, whose kind moves
// what it draws with the rectangle, or by its numbers alone.
struct AnnotationScaling
{
    DictPtr entry;
    Annotation::Ptr object;
};

// Every annotation entry once (roots, replies and popups alike, so that
// none is missed, an orphaned reply or popup, or scaled twice), its object
// made and its numbers checked, before the page changes. An entry that is
// no readable annotation is reported and left as it is; one whose object
// cannot be made or whose kind cannot give its rectangle is scaled by its
// numbers alone; a number that would overflow refuses the whole scaling.
std::vector<AnnotationScaling> PlanAnnotations(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                               const Scaling& scale)
{
    std::vector<AnnotationScaling> plan;
    if (page->annotations.IsEmpty())
        return plan;
    std::vector<DictPtr> entries;
    Visited seen;
    for (const auto& item : *page->annotations)
        if (!item.second.IsEmpty() && seen.insert(item.second.GetRef()).second)
            entries.push_back(item.second);
    // A popup that only its markup annotation names, missing from /Annots,
    // joins the list: viewers show it with its annotation all the same.
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const DictPtr entry = entries[at];
        if (!RunTolerated([&] { LoadTyped(entry); }))
            continue;
        const DictPtr& popup = LoadTyped(entry).markup.popup;
        if (!popup.IsEmpty() && seen.insert(popup.GetRef()).second)
            entries.push_back(popup);
        AnnotationScaling step{entry, Annotation::Ptr()};
        if (!RunTolerated([&] {
                step.object = Annotation::Create(core, page, entry);
                scale(step.object->GetRect().GetNormalized());
            }))
            step.object.reset();
        const Dict& d = LoadTyped(entry);
        scale(d.rect.GetNormalized());
        ScaledCarried(Carried(d), scale);
        plan.push_back(step);
    }
    return plan;
}

void ScaleAnnotations(const ADP::Dictionary_PagePtr& page, const std::vector<AnnotationScaling>& plan,
                      const Scaling& scale)
{
    for (const AnnotationScaling& step : plan) {
        const Dict& d = LoadTyped(step.entry);
        const RectAltUS rect = d.rect;
        const Carried before(d);
        // A kind that fails on a damaged entry is reported, and the entry
        // is scaled from its old numbers whatever the kind changed.
        if (!step.object || !RunTolerated([&] { ScaleOwnGeometry(*step.object, scale); }))
            ScaleNumbers(page, step.entry, rect, before, scale);
    }
}

// The box that find gives; empty when there is none, or when damage keeps
// it (or the nodes above the page) from being read, which is reported as a
// warning: the page then shows the box it defaults to, which is scaled.
template <class Find>
ADP::RectanglePtr ReadableBox(const Find& find)
{
    ADP::RectanglePtr box;
    ReadOrWarn([&] {
        const ADP::RectanglePtr found = find();
        if (found.IsEmpty())
            return;
        LoadTyped(found);
        box = found;
    });
    return box;
}

ADP::RectanglePtr ScaledBox(const ADP::RectanglePtr& box, const Scaling& scale)
{
    const ADP::Rectangle& r = LoadTyped(box);
    return ADP::RectanglePtr(new ADP::Rectangle(Scaled(r.llx.GetAsDouble(), scale.sx),
                                                Scaled(r.lly.GetAsDouble(), scale.sy),
                                                Scaled(r.urx.GetAsDouble(), scale.sx),
                                                Scaled(r.ury.GetAsDouble(), scale.sy)));
}

} // namespace

void ScaleAnnot(const Annotation::Ptr annotation, const double sx, const double sy)
{
    if (!annotation)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFactors(sx, sy);
    if (sx == 1 && sy == 1)
        return;
    const Scaling scale{sx, sy};
    // Depth first without recursion, each annotation once: a thread of
    // replies can be long, and a damaged file can make it loop.
    Visited visited;
    std::vector<Annotation::Ptr> pending{annotation};
    while (!pending.empty()) {
        const Annotation::Ptr current = pending.back();
        pending.pop_back();
        if (!visited.insert(current->GetAnnotationADP().GetRef()).second)
            continue;
        ScaleOwnGeometry(*current, scale);
        std::vector<Annotation::Ptr> next;
        const bool root = current->IsRoot();
        const bool markup = current->IsMarkupAnnotation();
        const bool reply = markup && current->IsReply();
        if (root || reply)
            for (const auto& r : current->GetReplies())
                next.push_back(r);
        if (root || (markup && (reply || current->IsStateReply())))
            for (const auto& r : current->GetStateReplies())
                next.push_back(r);
        if (markup)
            if (const boost::shared_ptr<Popup> popup = current->AsMarkupAnnotation().GetMarkupPopup())
                next.push_back(popup);
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
}

void ScaleFormFields(const FormField::Ptr field, const double sx, const double sy)
{
    if (!field)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFactors(sx, sy);
    if (sx == 1 && sy == 1)
        return;
    field->SetRect(Scaling{sx, sy}(field->GetRect().GetNormalized()));
}

LazyFormWidgetIndex::LazyFormWidgetIndex(Core::Ptr core) : m_Core(std::move(core))
{
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

LazyFormWidgetIndex::~LazyFormWidgetIndex() = default;

const FormWidgetIndex& LazyFormWidgetIndex::Get()
{
    // Tolerant: a damaged field is reported and its widgets keep their
    // places through their /Rect alone, as widgets of no field do.
    if (!m_Index)
        m_Index.reset(new FormWidgetIndex(m_Core->m_Catalog, true));
    return *m_Index;
}

ADP::StreamPtr LazyFormWidgetIndex::ScalingStream(double sx, double sy)
{
    ADP::StreamPtr& stream = m_ScalingStreams[std::make_pair(sx, sy)];
    if (stream.IsEmpty()) {
        ADP::Content::Operators ops;
        ops.push_back(new ADP::Content::Operator_cm(sx, 0, 0, sy, 0, 0));
        const ADP::StreamPtr made(new ADP::Stream());
        ADP::Document& document = m_Core->m_Document;
        ADP::Content::Save(ops, document.GetFormat().version, COS::Compression(),
                           boost::make_shared<IO::StringBuffer>(made->data));
        made->data += '\n';
        document.AddNewObject(made);
        stream = made;
    }
    return stream;
}

void Page::Scale(double sx, double sy)
{
    Checked();
    LazyFormWidgetIndex fields(m_Core);
    Scale(sx, sy, fields);
}

void Page::Scale(double sx, double sy, LazyFormWidgetIndex& fields)
{
    const ADP::Dictionary_PagePtr& page = Checked();
    if (fields.GetCore() != m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFactors(sx, sy);
    if (sx == 1 && sy == 1)
        return;
    const double unit = GetUserUnit();
    if (sx == sy && std::isfinite(unit * sx) && unit * sx >= 1) {
        SetUserUnit(unit * sx);
        return;
    }
    const Scaling scale{Scaled(sx, unit), Scaled(sy, unit)};

    // What can refuse the scaling is asked before anything changes: the
    // media box, the boxes' numbers, the content's matrices.
    // A page without a media box that can be read is scaled from the box
    // its getters show (US Letter, with their warning), as every other page
    // operation uses it.
    ADP::RectanglePtr media = ReadableBox([&] { return ADP::GetInheritedElement_MediaBox(page); });
    if (media.IsEmpty()) {
        const RectAltUS shown = GetMediaBox();
        media = ADP::RectanglePtr(new ADP::Rectangle(shown.GetX0(), shown.GetY0(), shown.GetX1(), shown.GetY1()));
    }
    // The pairing of widgets with fields (a damaged part of the form left
    // out with a warning); then every annotation and widget, each made into
    // its object and its numbers checked.
    const FormWidgetIndex& index = fields.Get();
    const std::vector<AnnotationScaling> annotations = PlanAnnotations(m_Core, page, scale);
    const std::vector<WidgetScaling> widgets = PlanWidgets(m_Core, page, scale, index);
    const ADP::RectanglePtr crop = ReadableBox([&] { return ADP::GetInheritedElement_CropBox(page); });
    ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*const own[] = {
        &ADP::Dictionary_Page::bleedBox, &ADP::Dictionary_Page::trimBox, &ADP::Dictionary_Page::artBox};
    std::vector<ADP::RectanglePtr> boxes{ScaledBox(media, scale), crop.IsEmpty() ? crop : ScaledBox(crop, scale)};
    for (const auto slot : own) {
        const ADP::RectanglePtr box = ReadableBox([&] { return (*page).*slot; });
        boxes.push_back(box.IsEmpty() ? box : ScaledBox(box, scale));
    }
    // The patterns of the page's resources, which the content's cm leaves
    // at their old size.
    PagePatterns patterns(m_Core, page, scale.sx, scale.sy);
    ScaleContent(scale.sx, scale.sy, fields);
    patterns.Apply();

    SetUserUnit(1);
    page.PrepareChange();
    page->mediaBox = boxes[0];
    if (!boxes[1].IsEmpty())
        page->cropBox = boxes[1];
    for (std::size_t i = 0; i < 3; ++i)
        if (!boxes[i + 2].IsEmpty())
            (*page).*own[i] = boxes[i + 2];

    ScaleAnnotations(page, annotations, scale);
    ScaleWidgets(widgets, scale);
}

void SetPageSize(Page& page, const RectAltUS& media)
{
    const ADP::Dictionary_PagePtr handle = page.GetPageADP();
    for (const double value : {media.GetX0(), media.GetY0(), media.GetX1(), media.GetY1()})
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM, value);
    const RectAltUS old = page.GetMediaBox();
    if (old == media)
        return;
    auto box = [](const RectAltUS& r) {
        return ADP::RectanglePtr(new ADP::Rectangle(r.GetX0(), r.GetY0(), r.GetX1(), r.GetY1()));
    };
    // Each box as the page shows it: one that cannot be read shows the box
    // it defaults to (a crop box the media box, the others the crop box),
    // and follows the page size when that one showed the whole page.
    bool cropGiven = false;
    ReadOrWarn([&] { cropGiven = !ADP::GetInheritedElement_CropBox(handle).IsEmpty(); });
    const bool cropFollows = cropGiven && page.GetCropBox() == old;
    ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*const own[] = {
        &ADP::Dictionary_Page::bleedBox, &ADP::Dictionary_Page::trimBox, &ADP::Dictionary_Page::artBox};
    const RectAltUS shown[] = {page.GetBleedBox(), page.GetTrimBox(), page.GetArtBox()};
    handle.PrepareChange();
    handle->mediaBox = box(media);
    if (cropFollows)
        handle->cropBox = box(media);
    for (std::size_t i = 0; i < 3; ++i)
        if (!((*handle).*own[i]).IsEmpty() && shown[i] == old)
            (*handle).*own[i] = box(media);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
