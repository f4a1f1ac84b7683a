#include "Folvex/DAL/Document/Page.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/Document/PageRotation.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/ReadOrWarn.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

RectAltUS Normalized(const ADP::RectanglePtr& rectangle)
{
    const ADP::Rectangle& r = *rectangle;
    return RectAltUS(r.llx.GetAsDouble(), r.lly.GetAsDouble(), r.urx.GetAsDouble(), r.ury.GetAsDouble())
        .GetNormalized();
}

// What a page is shown on when it gives no media box that can be read: US
// Letter, as other readers show it.
const RectAltUS c_DefaultMediaBox(0, 0, 612, 792);

// The box that find gives, normalised, into box; false when there is none,
// or when damage in the file keeps it (or the nodes above the page) from
// being read, which is reported as a warning: the page then shows another
// box rather than nothing. Other failures pass on.
template <class Find>
bool ReadableBox(const Find& find, RectAltUS& box)
{
    bool found = false;
    ReadOrWarn([&] {
        const ADP::RectanglePtr rectangle = find();
        if (rectangle.IsEmpty())
            return;
        box = Normalized(rectangle);
        found = true;
    });
    return found;
}

// A new rectangle holding the four values as given.
ADP::RectanglePtr MakeRectangle(const RectAltUS& box)
{
    return ADP::RectanglePtr(new ADP::Rectangle(box.GetX0(), box.GetY0(), box.GetX1(), box.GetY1()));
}

// A box a setter may store: a PDF number has no NaN or infinity.
void CheckFinite(const RectAltUS& box)
{
    for (const double value : {box.GetX0(), box.GetY0(), box.GetX1(), box.GetY1()})
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM, value);
}

// What a setter accepts.
bool UsableUserUnit(double value)
{
    return std::isfinite(value) && value >= 1;
}

// What a file may hold: a positive number.
bool ReadableUserUnit(double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

Page::Page(boost::shared_ptr<Core> core, ADP::Dictionary_PagePtr page) : m_Core(core), m_Page(page)
{
    if (!m_Core || m_Page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Page::Page(boost::shared_ptr<Core> core, ADP::Dictionary_PagePtr page, std::size_t index) : Page(core, page)
{
    m_IndexHint = index;
}

Page::~Page() = default;

const ADP::Dictionary_PagePtr& Page::Checked() const
{
    if (m_Page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return m_Page;
}

bool Page::operator==(const Page& other) const
{
    return Checked().IsSameObject(other.m_Page) && !other.m_Page.IsEmpty();
}

bool Page::operator!=(const Page& other) const
{
    return !(*this == other);
}

bool Page::IsValid() const
{
    return m_Core && !m_Page.IsEmpty();
}

std::uint32_t Page::GetPageNo() const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    // The list itself, not the vector it converts to, which is all pages.
    const PageList& pages = m_Core->m_Pages;
    if (pages.Has(m_IndexHint) && pages[m_IndexHint].IsSameObject(page))
        return static_cast<std::uint32_t>(m_IndexHint + 1);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].IsSameObject(page)) {
            m_IndexHint = i;
            return static_cast<std::uint32_t>(i + 1);
        }
    const COS::ObjID id = page.GetObjID();
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint64_t>(id.number), static_cast<std::uint16_t>(id.generation));
}

Date Page::GetLastModified() const
{
    const ADP::DatePtr date = Checked()->lastModified;
    if (date.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return Date(date);
}

double Page::GetUserUnit() const
{
    const double value = Checked()->userUnit;
    return ReadableUserUnit(value) ? value : 1.0;
}

void Page::SetUserUnit(double userUnit)
{
    const ADP::Dictionary_PagePtr& page = Checked();
    if (!UsableUserUnit(userUnit))
        FOLVEX_THROW(ERR_WRONG_PARAM, userUnit);
    if (page->userUnit == userUnit)
        return;
    page.PrepareChange();
    page->userUnit = userUnit;
}

namespace {

// The /Rotate in effect for the page, as the file holds it; false when none
// is, or when it cannot be read (with a warning).
bool InheritedRotation(const ADP::Dictionary_PagePtr& page, std::int64_t& value)
{
    bool present = false;
    ReadOrWarn([&] {
        const ADP::IntegerPtr rotation = ADP::GetInheritedElement_Rotate(page);
        if (rotation.IsEmpty())
            return;
        value = rotation->value;
        present = true;
    });
    return present;
}

} // namespace

Bastra::RightAnglesDegs Page::GetRotation() const
{
    // A rotation that cannot be read shows the page upright. One that is no
    // quarter turn stays in the file as it is, and the page shows at the
    // nearest quarter turn, as it is drawn, instead of failing every caller
    // (a print job among them) that asks for it.
    std::int64_t value = 0;
    if (!InheritedRotation(Checked(), value))
        return Bastra::RightAnglesDegs();
    return Bastra::RightAnglesDegs(static_cast<std::uint16_t>(ADP::NormalizeRotation(value)), true);
}

void Page::SetRotation(const Bastra::RightAnglesDegs& rotation)
{
    const ADP::Dictionary_PagePtr& page = Checked();
    // The rotation in effect changes nothing, unless it is no quarter turn:
    // then the page gets the one asked for, so that every reader shows it so.
    std::int64_t value = 0;
    const bool present = InheritedRotation(page, value);
    if (GetRotation() == rotation && (!present || value % 90 == 0))
        return;
    page.PrepareChange();
    page->rotation = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(rotation.GetDegrees())));
}

RectAltUS Page::GetMediaBox() const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    RectAltUS box;
    if (ReadableBox([&] { return ADP::GetInheritedElement_MediaBox(page); }, box))
        return box;
    COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_OBJECT_DAMAGED, "MediaBox")));
    return c_DefaultMediaBox;
}

RectAltUS Page::GetCropBox() const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    RectAltUS box;
    if (ReadableBox([&] { return ADP::GetInheritedElement_CropBox(page); }, box))
        return box;
    return GetMediaBox();
}

RectAltUS Page::GetOwnOrCropBox(ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*slot) const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    RectAltUS box;
    if (ReadableBox([&] { return (*page).*slot; }, box))
        return box;
    return GetCropBox();
}

RectAltUS Page::GetBleedBox() const
{
    return GetOwnOrCropBox(&ADP::Dictionary_Page::bleedBox);
}

RectAltUS Page::GetTrimBox() const
{
    return GetOwnOrCropBox(&ADP::Dictionary_Page::trimBox);
}

RectAltUS Page::GetArtBox() const
{
    return GetOwnOrCropBox(&ADP::Dictionary_Page::artBox);
}

void Page::StoreOwnBox(ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*slot, const RectAltUS& box)
{
    const ADP::Dictionary_PagePtr& page = Checked();
    CheckFinite(box);
    if (GetOwnOrCropBox(slot) == box)
        return;
    page.PrepareChange();
    (*page).*slot = MakeRectangle(box);
}

void Page::SetMediaBox(const RectAltUS& box)
{
    const ADP::Dictionary_PagePtr& page = Checked();
    CheckFinite(box);
    const RectAltUS current = GetMediaBox();
    if (current == box)
        return;
    // Read before the first change, so that a failing walk changes nothing;
    // a crop box that cannot be read showed the media box as well.
    RectAltUS cropBox;
    const bool cropBoxGiven = ReadableBox([&] { return ADP::GetInheritedElement_CropBox(page); }, cropBox);
    page.PrepareChange();
    // A page that showed its media box as crop box keeps showing that area.
    if (!cropBoxGiven)
        page->cropBox = MakeRectangle(current);
    page->mediaBox = MakeRectangle(box);
}

void Page::SetCropBox(const RectAltUS& box)
{
    const ADP::Dictionary_PagePtr& page = Checked();
    CheckFinite(box);
    const RectAltUS current = GetCropBox();
    if (current == box)
        return;
    // Bleed, trim and art boxes that followed the crop box keep their area,
    // those that cannot be read among them, as they showed the crop box too.
    // Read before the first change.
    std::vector<ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*> following;
    for (ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*slot :
         {&ADP::Dictionary_Page::bleedBox, &ADP::Dictionary_Page::trimBox, &ADP::Dictionary_Page::artBox}) {
        RectAltUS own;
        if (!ReadableBox([&] { return (*page).*slot; }, own))
            following.push_back(slot);
    }
    page.PrepareChange();
    for (ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*slot : following)
        (*page).*slot = MakeRectangle(current);
    page->cropBox = MakeRectangle(box);
}

void Page::SetBleedBox(const RectAltUS& box)
{
    StoreOwnBox(&ADP::Dictionary_Page::bleedBox, box);
}

void Page::SetTrimBox(const RectAltUS& box)
{
    StoreOwnBox(&ADP::Dictionary_Page::trimBox, box);
}

void Page::SetArtBox(const RectAltUS& box)
{
    StoreOwnBox(&ADP::Dictionary_Page::artBox, box);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
