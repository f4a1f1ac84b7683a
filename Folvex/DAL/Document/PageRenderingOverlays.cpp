#include "Folvex/DAL/Document/PageRenderingOverlays.h"

#include <algorithm>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/FormFields.h"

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

// The root annotations of the page in /Annots order: neither replies nor
// popups of a parent; widgets belong to the fields. Every kind comes back
// as an object, one the library does not know as a generic annotation.
std::vector<Annotation::Ptr> RootAnnotations(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    std::vector<Annotation::Ptr> roots;
    for (const ADP::Dictionary_AnnotationPtr& entry : PageListedAnnots(page))
        if (AnnotIsRoot(entry))
            roots.push_back(Annotation::Create(core, page, entry));
    return roots;
}

// The field object of each widget of the page, in page order. A widget
// whose field is of a kind the library cannot tell (an unknown /FT, none,
// or a damaged chain of parents) has no drawing of its own here and is
// left out rather than failing the page.
std::vector<FormField::Ptr> Fields(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    std::vector<FormField::Ptr> fields;
    for (const FieldWidgetPair& pair : core->EnumTerminalFormFields(page)) {
        try {
            fields.push_back(FormField::Create(core, page, pair.m_Field, pair.m_Widget));
        } catch (const Bastra::Errors& errors) {
            bool unknownKind = false;
            for (const ErrorCode code : {ERR_OBJ_NOT_SUPPORTED_OPERATION, ERR_WRONG_PARAM, ERR_PDF_STRUCTURE})
                unknownKind |= !errors.empty() && errors.front().code == GetErrorCodeString(code);
            if (!unknownKind)
                throw;
        }
    }
    return fields;
}

// Draws each item whose rectangle overlaps the area, clipped to the
// overlap, with one progress step per item, drawn or not.
template <class Item, class Draw>
void DrawEach(const std::vector<boost::shared_ptr<Item>>& items, const RectAltUS& area,
              Bastra::ProgressMonitor* progress, Draw draw)
{
    if (items.empty())
        return;
    Bastra::ProgressReporter reporter(progress, 0, static_cast<long long>(items.size()));
    for (const boost::shared_ptr<Item>& item : items) {
        RectAltUS overlap;
        if (Overlap(item->GetRect(), area, overlap))
            draw(*item, overlap);
        reporter.IncProgress();
    }
}

} // namespace

void RenderAnnotationsAndFields(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                Rendering::Renderer& renderer, const RectAltUS& area,
                                const Bastra::RightAnglesDegs& rotation, Bastra::ProgressMonitor* progress)
{
    DrawEach(RootAnnotations(core, page), area, progress, [&](const Annotation& annotation, const RectAltUS& clip) {
        annotation.Render(renderer, Annotation::Normal, clip, rotation);
    });
    DrawEach(Fields(core, page), area, progress, [&](const FormField& field, const RectAltUS& clip) {
        field.Render(renderer, FormField::AppearanceNormal, clip, rotation);
    });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
