// The kit's own images (slider and scroll-bar artwork) under ":/Images/".
#pragma once

namespace Vantrelle {
namespace QZA {

// Makes them reachable, together with the application's other images;
// the widgets that name them call it before they do. Safe to call often.
void InitWidgetsResources();

} // namespace QZA
} // namespace Vantrelle
