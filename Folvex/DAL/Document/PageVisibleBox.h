// The part of a page that is shown: its crop box cut to its media box, as
// the crop box never reaches beyond the media. A crop box that misses the
// media box altogether leaves the media box; a media box of no area shows a
// Letter page.
#pragma once

#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Page;

// The box cut to the media box (both taken normalised); the media box
// when they do not overlap.
RectAltUS CutToMedia(const RectAltUS& crop, const RectAltUS& media);
// The page's crop box cut to its media box.
RectAltUS GetVisibleBox(const Page& page);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
