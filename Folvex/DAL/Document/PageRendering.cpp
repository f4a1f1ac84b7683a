#include <vector>

#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/PageRenderingOverlays.h"
#include "Folvex/DAL/Document/PageVisibleBox.h"
#include "Folvex/DAL/Rendering/BlendModesInUse.h"
#include "Folvex/DAL/Rendering/PageGroup.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void Page::Render(unsigned char* buffer, unsigned int width, unsigned int height, ColorSpace colorSpace,
                  const std::vector<double>& background, bool alpha, int stride, const RectAltUS& pageRect,
                  const RectAltUS& area, const Bastra::RightAnglesDegs& rotation,
                  Rendering::Renderer::RectAdjustment adjustment, const Rendering::Renderer::Options& options,
                  bool drawAnnotations, Rendering::Renderer::Monitor* monitor,
                  Bastra::ProgressMonitor* progress) const
{
    // One renderer for the call, destroyed on every way out; the buffer
    // stays the caller's.
    const std::vector<double> backgroundCopy(background);
    Rendering::Renderer renderer(buffer, width, height, colorSpace, backgroundCopy, alpha, stride, pageRect);
    // Nothing beyond the media box is shown, whatever part of the page the
    // caller asks for.
    // An area that misses the media box is left to the renderer to refuse.
    const RectAltUS media = GetMediaBox().GetNormalized();
    const RectAltUS asked = area.GetNormalized();
    const bool overlap = asked.GetX0() < media.GetX1() && media.GetX0() < asked.GetX1() &&
                         asked.GetY0() < media.GetY1() && media.GetY0() < asked.GetY1();
    const RectAltUS shown = overlap ? CutToMedia(asked, media) : area;
    // The page, its annotations included, is one isolated group over the
    // background: on a target without alpha, an annotation whose appearance
    // paints under a blend mode paints with the page into one layer, which
    // is composited once at the end (the renderer's first call makes a
    // layer of the content alone where only the content blends).
    const Rendering::PageGroup pageGroup(
        renderer, drawAnnotations && !alpha && Rendering::AnnotationBlendModesInUse(m_Core->m_Document, Checked()));
    GetContentEditor()->Render(renderer, shown, rotation, adjustment, options, monitor, progress);
    if (drawAnnotations)
        RenderAnnotationsAndFields(m_Core, Checked(), renderer, shown, rotation, progress);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
