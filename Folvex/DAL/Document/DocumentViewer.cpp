// How a viewer is to present the document: the entries of the catalog's
// viewer-preferences dictionary, and the catalog's page layout and page
// mode. A missing dictionary reads as its defaults and is only made when a
// value other than the default is stored.
#include <cstdint>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/CatalogAccess.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_ViewerPreferences Preferences;

// The dictionary of a document without viewer preferences: every value at
// its default.
const Preferences& Defaults()
{
    // Built on the first call and shared by every later one, whatever the document. It must stay
    // const, since a write to it would change what documents without a dictionary read.
    static const Preferences defaults;
    return defaults;
}

// A member may be an AssignedValue: the value it holds is what is read and
// compared.
template <class M>
typename ADP::PlainOf<M>::Type GetPreference(const Core& core, M Preferences::*member)
{
    // Fails when the core has no catalog, so a reader gets an error and not the defaults.
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(core);
    const ADP::Dictionary_ViewerPreferencesPtr preferences = catalog->viewerPreferences;
    // Reading never makes a dictionary. The answer comes from the shared defaults, so asking a
    // plain document for its preferences leaves it unmodified.
    if (preferences.IsEmpty())
        return ADP::PlainValue(Defaults().*member);
    // The arrow is called by name to get the raw pointer, because a pointer to member has to be
    // applied to the plain object.
    return ADP::PlainValue((*preferences.operator->()).*member);
}

// Stores value unless it is the one already there. The object about to
// change is flagged first: an indirect dictionary itself, else the catalog
// that holds it (or is about to hold a new one).
template <class M>
void SetPreference(const Core& core, M Preferences::*member, const typename ADP::PlainOf<M>::Type& value)
{
    // The comparison goes through the getter, so a missing dictionary compares as its defaults.
    // SetNumCopies(1) on a plain file compares 1 with 1 and returns, with nothing made and nothing
    // flagged.
    if (GetPreference(core, member) == value)
        return;
    // Needs no check of its own, because GetPreference above has already failed if there is no
    // catalog. Keep that call first.
    const ADP::Dictionary_CatalogPtr& catalog = core.m_Catalog;
    ADP::Dictionary_ViewerPreferencesPtr preferences = catalog->viewerPreferences;
    if (preferences.IsEmpty()) {
        MarkModified(catalog);
        // The new dictionary starts with every value at its default, so only the member stored
        // below differs.
        preferences = ADP::Dictionary_ViewerPreferencesPtr(new Preferences());
        catalog->viewerPreferences = preferences;
    } else if (!MarkModified(preferences)) {
        // MarkModified gave false, so the dictionary is no object of its own. It is saved as part
        // of the catalog, and without this flag the change could miss an incremental save.
        MarkModified(catalog);
    }
    (*preferences.operator->()).*member = value;
}

// Guards both accessors of the page mode outside full screen, which has a meaning only while the
// document opens in full screen.
bool IsFullScreen(const Core& core)
{
    return CheckedCatalog(core)->pageMode == ADP::Dictionary_Catalog::PageMode::FullScreen;
}

} // namespace

bool Document::GetHideToolbar() const
{
    return GetPreference(*m_Core, &Preferences::HideToolbar);
}

void Document::SetHideToolbar(bool value)
{
    SetPreference(*m_Core, &Preferences::HideToolbar, value);
}

bool Document::GetHideMenubar() const
{
    return GetPreference(*m_Core, &Preferences::HideMenubar);
}

void Document::SetHideMenubar(bool value)
{
    SetPreference(*m_Core, &Preferences::HideMenubar, value);
}

bool Document::GetHideWindowUI() const
{
    return GetPreference(*m_Core, &Preferences::HideWindowUI);
}

void Document::SetHideWindowUI(bool value)
{
    SetPreference(*m_Core, &Preferences::HideWindowUI, value);
}

bool Document::GetFitWindow() const
{
    return GetPreference(*m_Core, &Preferences::FitWindow);
}

void Document::SetFitWindow(bool value)
{
    SetPreference(*m_Core, &Preferences::FitWindow, value);
}

bool Document::GetCenterWindow() const
{
    return GetPreference(*m_Core, &Preferences::CenterWindow);
}

void Document::SetCenterWindow(bool value)
{
    SetPreference(*m_Core, &Preferences::CenterWindow, value);
}

bool Document::GetDisplayDocTitle() const
{
    return GetPreference(*m_Core, &Preferences::DisplayDocTitle);
}

void Document::SetDisplayDocTitle(bool value)
{
    SetPreference(*m_Core, &Preferences::DisplayDocTitle, value);
}

// The enum keyword is needed because the dictionary has a data member of the same name, which
// hides the type. Boundary has no such member and is written without it.
enum Preferences::NonFullScreenPageMode Document::GetNonFullScreenPageMode() const
{
    // Outside full screen a stored value is hidden, not removed. It is reported again once the
    // page mode returns to FullScreen.
    if (!IsFullScreen(*m_Core))
        return Preferences::NonFullScreenPageMode::UseNone;
    return GetPreference(*m_Core, &Preferences::NonFullScreenPageMode);
}

void Document::SetNonFullScreenPageMode(enum Preferences::NonFullScreenPageMode value)
{
    // Refused for any value, the default included, and before the dictionary is touched. Callers
    // must set the page mode to FullScreen first.
    if (!IsFullScreen(*m_Core))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    SetPreference(*m_Core, &Preferences::NonFullScreenPageMode, value);
}

enum Preferences::Direction Document::GetDirection() const
{
    return GetPreference(*m_Core, &Preferences::Direction);
}

void Document::SetDirection(enum Preferences::Direction value)
{
    SetPreference(*m_Core, &Preferences::Direction, value);
}

Preferences::Boundary Document::GetViewArea() const
{
    return GetPreference(*m_Core, &Preferences::ViewArea);
}

void Document::SetViewArea(Preferences::Boundary value)
{
    SetPreference(*m_Core, &Preferences::ViewArea, value);
}

Preferences::Boundary Document::GetViewClip() const
{
    return GetPreference(*m_Core, &Preferences::ViewClip);
}

void Document::SetViewClip(Preferences::Boundary value)
{
    SetPreference(*m_Core, &Preferences::ViewClip, value);
}

Preferences::Boundary Document::GetPrintArea() const
{
    return GetPreference(*m_Core, &Preferences::PrintArea);
}

void Document::SetPrintArea(Preferences::Boundary value)
{
    SetPreference(*m_Core, &Preferences::PrintArea, value);
}

Preferences::Boundary Document::GetPrintClip() const
{
    return GetPreference(*m_Core, &Preferences::PrintClip);
}

void Document::SetPrintClip(Preferences::Boundary value)
{
    SetPreference(*m_Core, &Preferences::PrintClip, value);
}

enum Preferences::PrintScaling Document::GetPrintScaling() const
{
    return GetPreference(*m_Core, &Preferences::PrintScaling);
}

void Document::SetPrintScaling(enum Preferences::PrintScaling value)
{
    SetPreference(*m_Core, &Preferences::PrintScaling, value);
}

enum Preferences::Duplex Document::GetDuplex() const
{
    return GetPreference(*m_Core, &Preferences::Duplex);
}

void Document::SetDuplex(enum Preferences::Duplex value)
{
    SetPreference(*m_Core, &Preferences::Duplex, value);
}

enum Preferences::PickTrayByPDFSize Document::GetPickTrayByPDFSize() const
{
    return GetPreference(*m_Core, &Preferences::PickTrayByPDFSize);
}

void Document::SetPickTrayByPDFSize(enum Preferences::PickTrayByPDFSize value)
{
    SetPreference(*m_Core, &Preferences::PickTrayByPDFSize, value);
}

void Document::GetPrintPageRange(struct Preferences::PrintPageRange& range) const
{
    // Emptied before the read, so a caller's old pages do not survive when the read below throws.
    range.clear();
    range = GetPreference(*m_Core, &Preferences::PrintPageRange);
}

void Document::SetPrintPageRange(const struct Preferences::PrintPageRange& range)
{
    // Pages come in pairs of first and last, so {1, 2, 3, 3} passes and {1, 3, 5} is refused. An
    // empty range has size 0, passes, and puts the default back.
    if (range.size() % 2 != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    SetPreference(*m_Core, &Preferences::PrintPageRange, range);
}

std::uint32_t Document::GetNumCopies() const
{
    const std::uint8_t count = GetPreference(*m_Core, &Preferences::NumCopies);
    // Only 2 to 5 are reported as stored. A file that says 9 reads as 1 here, while the 9 itself
    // stays in the dictionary.
    return count >= 2 && count <= 5 ? count : 1;
}

void Document::SetNumCopies(std::uint32_t count)
{
    // Tested on the full 32 bits before the cast below, which would otherwise turn 257 into 1.
    if (count < 1 || count > 5)
        FOLVEX_THROW(ERR_OUT_OF_RANGE, count);
    // Compared with the stored count, not the reported one: where the file holds 9, setting 1 does
    // replace it although GetNumCopies already gave 1.
    SetPreference(*m_Core, &Preferences::NumCopies, static_cast<std::uint8_t>(count));
}

ADP::Dictionary_Catalog::PageLayout Document::GetPageLayout() const
{
    return CheckedCatalog(*m_Core)->pageLayout;
}

void Document::SetPageLayout(ADP::Dictionary_Catalog::PageLayout value)
{
    // Layout and mode are entries of the catalog itself, so no preferences dictionary is involved
    // and the catalog is always what gets flagged.
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
    if (catalog->pageLayout == value)
        return;
    MarkModified(catalog);
    catalog->pageLayout = value;
}

ADP::Dictionary_Catalog::PageMode Document::GetPageMode() const
{
    return CheckedCatalog(*m_Core)->pageMode;
}

void Document::SetPageMode(ADP::Dictionary_Catalog::PageMode value)
{
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
    if (catalog->pageMode == value)
        return;
    MarkModified(catalog);
    // Leaving FullScreen does not touch the stored NonFullScreenPageMode, which from then on is
    // only hidden by its getter.
    catalog->pageMode = value;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
