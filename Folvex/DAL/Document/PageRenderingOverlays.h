// What Page::Render draws over a page's content: the normal appearances of
// its root annotations and of its form fields' widgets.
#pragma once

#include "Bastra/GeometryAngle.h"
#include "Bastra/Progress.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Draws the root annotations of the page in /Annots order (as
// Page::GetRootAnnotations lists them), then its form fields' widgets in
// page order, each whose rectangle overlaps the area with positive width
// and height, clipped to the overlap; annotations and widgets flagged
// Hidden are not drawn. The progress gets one range per list (when not
// empty) and one step per item, drawn or not; an abort asked for ends the
// call after the current item. An annotation of a kind the library does not
// know draws its appearance as any other; an annotation or widget the file
// holds damaged (a damaged appearance, a field whose kind cannot be told) is
// reported as a warning and the drawing goes on. Any other failure of one
// item passes on, the buffer keeping what was drawn before it.
void RenderAnnotationsAndFields(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                Rendering::Renderer& renderer, const RectAltUS& area,
                                const Bastra::RightAnglesDegs& rotation, Bastra::ProgressMonitor* progress);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
