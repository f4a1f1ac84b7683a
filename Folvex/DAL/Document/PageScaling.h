// Scaling the geometry a page carries besides its content and boxes: one
// annotation with what hangs on it, one form field's widget. Page::Scale
// (Page.h) uses the same pieces for every annotation and widget of a page.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Scales the annotation's rectangle about the origin through its kind's
// SetRect, and the points it carries (QuadPoints, InkList, L, Vertices, CL)
// and its RD where that SetRect left them; then, for a root or a reply, its
// replies at any depth, its state replies, and the popup of each markup
// annotation among them, each once. An empty pointer, or a factor that is
// not a finite number above 0 (data: both factors), is ERR_WRONG_PARAM;
// (1, 1) changes nothing.
void ScaleAnnot(const Annotation::Ptr annotation, const double sx, const double sy);

// Scales the field's widget rectangle about the origin through its kind's
// SetRect. Failures as ScaleAnnot's.
void ScaleFormFields(const FormField::Ptr field, const double sx, const double sy);

// The pairing of widgets with their fields for scaling many pages of one
// document: the form is walked once, at the first page whose widgets are
// scaled, and not at all when every page only changes its user unit.
// Scaling moves widgets but never changes the field tree, so the pairing
// stays true while the pages are scaled; a change of the tree needs a new
// object.
class LazyFormWidgetIndex
{
public:
    // An empty core is ERR_WRONG_PARAM.
    explicit LazyFormWidgetIndex(Core::Ptr core);
    ~LazyFormWidgetIndex();

    // The walk's failures pass on (and it is tried again next time).
    const FormWidgetIndex& Get();
    const Core::Ptr& GetCore() const { return m_Core; }
    // The content stream of one cm that scales by (sx, sy): made at the
    // first page that needs it and then shared by every page of the run
    // scaled by the same factors.
    ADP::StreamPtr ScalingStream(double sx, double sy);

private:
    Core::Ptr m_Core;
    std::unique_ptr<FormWidgetIndex> m_Index;
    std::map<std::pair<double, double>, ADP::StreamPtr> m_ScalingStreams;
};

// Gives the page the media box as its own, for a change of page size: a
// crop, bleed, trim or art box that showed the whole old media box follows
// it, any other box stays as it is (a box of the page's own that was absent
// stays absent). A box that is not finite: ERR_WRONG_PARAM, before anything
// changes.
void SetPageSize(Page& page, const RectAltUS& media);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
