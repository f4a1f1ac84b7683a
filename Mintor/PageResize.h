// Bringing every page of a finished PDF to the paper size of the creation
// options, its content scaled by the scale percentage and kept centred.
#pragma once

#include "Folvex/DAL/Document/Document.h"
#include "Folvex/UserSpaceGeometry.h"
#include "Mintor/Options.h"
#include "Mintor/Progress.h"

namespace Vantrelle {
namespace Mintor {

// The paper width and height in millimetres, exchanged when the orientation
// is landscape. No unit conversion.
void GetPageDimensions(const Options& options, double& width, double& height);

// The size in points a page must have before it is scaled by the scale
// percentage, so that it has the paper size afterwards: the paper size in
// points divided by the scale factor. A named size counts with its exact
// points (Letter 612 x 792), the custom size with its millimetres.
void GetResizeTarget(const Options& options, double& width, double& height);

// The box grown or shrunk equally on both sides to width x height, so that
// what it held stays centred.
Folvex::RectAltUS CenteredBox(const Folvex::RectAltUS& box, double width, double height);

// Nothing when resizing is off. Otherwise every page gets the paper size:
// its media box grows or shrinks equally on both sides to the target size
// (a crop box that showed the whole page follows it), then the page is
// scaled by the scale factor. The monitor sees one step per page. Every
// page's media box is read before the first page changes, so a document
// that cannot be resized fails unchanged; any later failure fails the
// whole call, and the caller writes no output, so a document is never
// delivered half resized.
void ResizePages(const Options& options, Folvex::DAL::Document::Ptr document, ProgressMonitor* monitor);

} // namespace Mintor
} // namespace Vantrelle
