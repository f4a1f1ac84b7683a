#include "Folvex/DAL/Document/PageVisibleBox.h"

#include <algorithm>

#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

RectAltUS CutToMedia(const RectAltUS& crop, const RectAltUS& media)
{
    const RectAltUS c = crop.GetNormalized();
    const RectAltUS m = media.GetNormalized();
    const double x0 = std::max(c.GetX0(), m.GetX0());
    const double y0 = std::max(c.GetY0(), m.GetY0());
    const double x1 = std::min(c.GetX1(), m.GetX1());
    const double y1 = std::min(c.GetY1(), m.GetY1());
    if (!(x0 < x1 && y0 < y1))
        return m;
    return RectAltUS(x0, y0, x1, y1);
}

RectAltUS GetVisibleBox(const Page& page)
{
    const RectAltUS media = page.GetMediaBox().GetNormalized();
    // A media box of no area shows a Letter page, as other readers do,
    // rather than no page at all.
    if (!(media.GetX0() < media.GetX1() && media.GetY0() < media.GetY1()))
        return RectAltUS(0, 0, 612, 792);
    return CutToMedia(page.GetCropBox(), media);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
