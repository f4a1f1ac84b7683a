#include <vector>

#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/PageRenderingOverlays.h"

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
    GetContentEditor()->Render(renderer, area, rotation, adjustment, options, monitor, progress);
    if (drawAnnotations)
        RenderAnnotationsAndFields(m_Core, Checked(), renderer, area, rotation, progress);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
