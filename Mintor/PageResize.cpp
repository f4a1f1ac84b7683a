/*
 * Turns the paper options into a target size in points and applies it to a document's pages.
 * ResizePages computes the target once, then gives each page a centred box of that size and scales
 * the page by the factor the target was divided by. The division and the scaling cancel out, so
 * the page ends at paper size while its content is scaled.
 */
#include "PageResize.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "Folvex/DAL/Document/PageScaling.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionRules.h"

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
    const Options::Page& page = options.GetPage();
    // A named size in its exact points: Letter's rounded millimetres would
    // make a page of 612.28 x 790.87 that nobody takes for Letter.
    if (OptionRules::GetNamedPaperPoints(page.GetPaperSize(width, height), width, height)) {
        if (!page.GetOrientationPortrait())
            std::swap(width, height);
    } else {
        // The sides come back already swapped for landscape; a second swap here would undo that.
        GetPageDimensions(options, width, height);
        width *= c_PointsPerMillimetre;
        height *= c_PointsPerMillimetre;
    }
    // At 50 % a width of 612 becomes 612 / 0.5 = 1224, which scaling the page by 0.5 brings back
    // to 612.
    const double scale = page.GetScale() / 100.0;
    width /= scale;
    height /= scale;
}

Folvex::RectAltUS CenteredBox(const Folvex::RectAltUS& box, double width, double height)
{
    // Negative when the box shrinks: 612 to 595.28 gives -8.36, moving edges 0 and 612 to 8.36 and
    // 603.64.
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
    double width = 0, height = 0;
    GetResizeTarget(options, width, height);
    const double scale = options.GetPage().GetScale() / 100.0;

    std::vector<Folvex::DAL::Page::Ptr> pages;
    document->GetPages(pages);
    // The result is dropped; the call is made for its failure, ahead of the first SetPageSize.
    for (const Folvex::DAL::Page::Ptr& page : pages)
        page->GetMediaBox();

    Bastra::ProgressReporter reporter(monitor, 0, static_cast<long long>(pages.size()));
    // One pairing of widgets and fields for the whole document, not a walk
    // of the form per page.
    Folvex::DAL::LazyFormWidgetIndex fields(document->GetCore());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Folvex::DAL::Page& page = *pages[i];
        Folvex::DAL::SetPageSize(page, CenteredBox(page.GetMediaBox(), width, height));
        page.Scale(scale, scale, fields);
        reporter.SetProgress(static_cast<std::int64_t>(i + 1));
    }
}

} // namespace Mintor
} // namespace Vantrelle
