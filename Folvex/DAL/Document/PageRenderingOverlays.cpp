#include "Folvex/DAL/Document/PageRenderingOverlays.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Core/ToleratedFailure.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Rendering/OptionalContent.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Where the rectangle and the area overlap with positive width and height;
// false when they only touch or one of them is empty. The rectangle is
// taken normalised, as viewers place an annotation whose corners a file
// stores in the other order.
bool Overlap(const RectAltUS& rect, const RectAltUS& area, RectAltUS& overlap)
{
    const RectAltUS r = rect.GetNormalized();
    if (!(r.GetX0() < r.GetX1() && r.GetY0() < r.GetY1() && area.GetX0() < area.GetX1() &&
          area.GetY0() < area.GetY1()))
        return false;
    overlap = RectAltUS(std::max(r.GetX0(), area.GetX0()), std::max(r.GetY0(), area.GetY0()),
                        std::min(r.GetX1(), area.GetX1()), std::min(r.GetY1(), area.GetY1()));
    return overlap.GetX0() < overlap.GetX1() && overlap.GetY0() < overlap.GetY1();
}

// The flag of /F that keeps an annotation or a widget out of every picture,
// on screen and on paper: Hidden. NoView (32) is no reason to leave one out,
// since a drawing into a buffer may be bound for paper as well as a screen.
const std::uint32_t c_Hidden = 2u;

// The field object of each widget of the page, in page order. A widget
// whose field object cannot be made (a kind the library cannot tell, a
// damaged chain of parents, a damaged part of the field tree, no field
// owning it) has no drawing here: it is reported and left out rather than
// failing the page.
std::vector<FormField::Ptr> Fields(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    std::vector<FormField::Ptr> fields;
    if (core->m_Catalog->acroForm.IsEmpty())
        return fields;
    for (const FieldWidgetPair& pair : FormWidgetIndex(core->m_Catalog, true).PageFields(page))
        RunTolerated([&] { fields.push_back(FormField::Create(core, page, pair.m_Field, pair.m_Widget)); });
    return fields;
}

// Draws each item shown whose rectangle overlaps the area, clipped to the
// overlap, with one progress step per item, drawn or not. An item the file
// holds damaged is reported and the next one drawn, as other viewers draw
// the rest of such a page; any other failure ends the call, the buffer
// keeping what was drawn.
template <class Item, class Shown, class Draw>
void DrawEach(const std::vector<boost::shared_ptr<Item>>& items, const RectAltUS& area,
              Bastra::ProgressMonitor* progress, Shown shown, Draw draw)
{
    if (items.empty())
        return;
    Bastra::ProgressReporter reporter(progress, 0, static_cast<long long>(items.size()));
    for (const boost::shared_ptr<Item>& item : items) {
        RunToleratingBadData([&] {
            RectAltUS overlap;
            if (shown(*item) && Overlap(item->GetRect(), area, overlap))
                draw(*item, overlap);
        });
        reporter.IncProgress();
    }
}

} // namespace

void RenderAnnotationsAndFields(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                Rendering::Renderer& renderer, const RectAltUS& area,
                                const Bastra::RightAnglesDegs& rotation, Bastra::ProgressMonitor* progress)
{
    // Annotations in optional content that the document turns off are not
    // drawn, as their page's content in it is not.
    const Rendering::OptionalContent optionalContent(*core);
    DrawEach(
        Page(core, page).GetRootAnnotations(), area, progress,
        [&](const Annotation& annotation) {
            if ((annotation.GetFlags() & c_Hidden) != 0)
                return false;
            const ADP::Dictionary_Annotation& typed = *annotation.GetAnnotationADP();
            return !optionalContent.Hidden(typed.ocGroup, typed.ocMembership);
        },
        [&](const Annotation& annotation, const RectAltUS& clip) {
            annotation.Render(renderer, Annotation::Normal, clip, rotation);
        });
    DrawEach(
        Fields(core, page), area, progress,
        [&](const FormField& field) {
            const auto& widget = LoadTyped(field.GetWidgetADP());
            return (widget.annotationFlags & c_Hidden) == 0 &&
                   !optionalContent.Hidden(widget.ocGroup, widget.ocMembership);
        },
        [&](const FormField& field, const RectAltUS& clip) {
            field.Render(renderer, FormField::AppearanceNormal, clip, rotation);
        });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
