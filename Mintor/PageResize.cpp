#include "PageResize.h"

#include <utility>

#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

namespace {

const double c_PointsPerMillimetre = 72.0 / 25.4;

} // namespace

void GetPageDimensions(const Options& options, double& width, double& height)
{
    const Options::Page& page = options.GetPage();
    page.GetPaperSize(width, height);
    if (!page.GetOrientationPortrait())
        std::swap(width, height);
}

void GetResizeTarget(const Options& options, double& width, double& height)
{
    GetPageDimensions(options, width, height);
    const double scale = options.GetPage().GetScale() / 100.0;
    width = width * c_PointsPerMillimetre / scale;
    height = height * c_PointsPerMillimetre / scale;
}

Folvex::RectAltUS CenteredBox(const Folvex::RectAltUS& box, double width, double height)
{
    const double dx = (width - (box.GetX1() - box.GetX0())) * 0.5;
    const double dy = (height - (box.GetY1() - box.GetY0())) * 0.5;
    return Folvex::RectAltUS(box.GetX0() - dx, box.GetY0() - dy, box.GetX1() + dx, box.GetY1() + dy);
}

void ResizePages(const Options& options, Folvex::DAL::Document::Ptr document, ProgressMonitor* monitor)
{
    if (!options.GetPage().GetResizePages())
        return;
    if (!document)
        MINTOR_THROW(ERR_WRONG_PARAM);
    (void)monitor;
    // Each page would get CenteredBox(media box, GetResizeTarget) and then be
    // scaled by the scale factor, one monitor step per page. The library
    // cannot scale a page's content yet; refusing the job is better than
    // delivering pages that silently kept their old size.
    MINTOR_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, L"ResizePages", L"page scaling is not available");
}

} // namespace Mintor
} // namespace Vantrelle
