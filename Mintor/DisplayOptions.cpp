/*
 * Carries the view options over to a PDF document: viewer-preference flags, page mode, page layout
 * and the action on opening. AddDisplayOptions ends with the open action, for which it first moves
 * a start page beyond the document back to the last page. MakeOpenDestination then builds the
 * destination from page and zoom mode; it corrects nothing and throws on a page the document
 * lacks.
 */
#include "DisplayOptions.h"

#include <boost/make_shared.hpp>

#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

using Folvex::ADP::Dictionary_Catalog;
using Folvex::ADP::Dictionary_ViewerPreferences;
using Folvex::DAL::Destination;

Destination::Ptr MakeOpenDestination(const Options::View& view, const Folvex::DAL::Document& document)
{
    const int number = view.GetPageNumber();
    // The sign test comes first because -1 cast to an unsigned 32-bit number would be 4294967295.
    if (number < 1 || !document.HasPage(static_cast<std::uint32_t>(number)))
        MINTOR_THROW(ERR_WRONG_PARAM, number);
    const Folvex::DAL::Page::Ptr page = document.GetPage(static_cast<std::uint32_t>(number));
    // The vertical axis of a PDF page points up, so Y1 is the top edge.
    const Folvex::RectAltUS box = page->GetCropBox();
    switch (view.GetZoomMode()) {
    case Options::View::ZoomToPercentage:
        return boost::make_shared<Destination>(page, box.GetX0(), box.GetY1(), view.GetZoomPercentage() / 100.0);
    case Options::View::ZoomFitPage:
        return boost::make_shared<Destination>(page, false);
    case Options::View::ZoomFitWidth:
        return boost::make_shared<Destination>(page, box.GetY1(), true, false);
    }
    return Destination::Ptr();
}

void AddDisplayOptions(const Options& options, Folvex::DAL::Document::Ptr document)
{
    if (!document)
        MINTOR_THROW(ERR_WRONG_PARAM);
    const Options::View& view = options.GetView();

    document->SetHideToolbar(view.GetHideToolbar());
    document->SetHideMenubar(view.GetHideMenubar());
    document->SetHideWindowUI(view.GetHideUI());
    document->SetFitWindow(view.GetResizeWindowToPageSize());
    document->SetCenterWindow(view.GetCenterWindow());
    document->SetDisplayDocTitle(view.GetShowTitle());

    const Options::View::PageMode mode = view.GetPageMode();
    // The cast goes by number alone, so both enumerations must give a mode the same value.
    if (mode >= Options::View::PageModeUseNone && mode <= Options::View::PageModeFullScreen) {
        document->SetPageMode(static_cast<Dictionary_Catalog::PageMode>(mode));
        const Options::View::PageModeAfterFullScreen after = view.GetPageModeAfterFullScreen();
        if (mode == Options::View::PageModeFullScreen && after >= Options::View::AfterFullScreenUseNone &&
            after <= Options::View::AfterFullScreenUseThumbs)
            document->SetNonFullScreenPageMode(static_cast<enum Dictionary_ViewerPreferences::NonFullScreenPageMode>(after));
    }

    const Options::View::PageLayout layout = view.GetPageLayout();
    if (layout >= Options::View::LayoutSinglePage && layout <= Options::View::LayoutTwoPageRight)
        document->SetPageLayout(static_cast<Dictionary_Catalog::PageLayout>(layout));

    // A start page beyond a short print job opens it at its last page: the
    // option is one for every job, and failing the job for it would lose the
    // printed document.
    // Only a start page that is not there needs the count, which reads the
    // whole page tree.
    Options::View openView = view;
    // Zero and negative numbers skip the correction, so MakeOpenDestination throws on them after
    // the settings above are already made. With 2 pages, a start page of 3 becomes 2, in the copy
    // only.
    if (view.GetPageNumber() > 0 && !document->HasPage(static_cast<std::uint32_t>(view.GetPageNumber()))) {
        const std::uint32_t pages = document->GetPagesNum();
        if (pages > 0)
            openView.SetPageNumber(static_cast<int>(pages));
    }
    document->SetOpenAction(MakeOpenDestination(openView, *document));
}

} // namespace Mintor
} // namespace Vantrelle
