/*
 * Holds a jump target as plain values, in one of two forms: an explicit page with a view, or a
 * name or string that stands for one. The constructors copy from typed objects or take checked
 * values, and m_Explicit tells the forms apart. The view getters go through ViewNumber, which
 * resolves a named target with Explicit and then tests that the view kind has the number asked
 * for. The MakeADPObject methods go the other way and build a new typed object for the matching
 * form. A named target marked remote keeps no core and is not resolved.
 */
#include "Folvex/DAL/Actions/Destination.h"

#include <cmath>
#include <initializer_list>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// A coordinate may be NOT_SET but never infinite.
void CheckCoordinate(double value)
{
    // NOT_SET is a NaN, which isinf lets through.
    if (std::isinf(value))
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// A FitR coordinate must be a number.
void CheckFitRCoordinate(double value)
{
    // isfinite refuses NaN as well as infinity, so NOT_SET fails here, unlike in CheckCoordinate.
    if (!std::isfinite(value))
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

[[noreturn]] void NotSupported()
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

} // namespace

// ---- Wrapping typed objects ----

Destination::Destination(bool remote, ADP::DestinationPtr destination, Core::Ptr core) : m_Remote(remote)
{
    if (destination.IsEmpty() || !core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Destination& typed = LoadTyped(destination);
    m_PageNo = typed.pageNo;
    m_Type = typed.type;
    m_Left = typed.left;
    m_Right = typed.right;
    m_Top = typed.top;
    m_Bottom = typed.bottom;
    m_Zoom = typed.zoom;
    // A remote destination points into another file, so it keeps the page number but neither a
    // page dictionary nor this core.
    if (!remote) {
        m_Core = core;
        m_Page = typed.page;
    }
}

Destination::Destination(bool remote, ADP::NamePtr name, Core::Ptr core)
    : m_Core(remote ? Core::Ptr() : core), m_Explicit(false), m_Remote(remote)
{
    if (name.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Name = LoadTyped(name).value;
}

Destination::Destination(bool remote, ADP::ByteStringPtr string, Core::Ptr core)
    : m_Core(remote ? Core::Ptr() : core), m_Explicit(false), m_Remote(remote)
{
    if (string.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_String = LoadTyped(string).value;
}

// ---- Built from values ----

Destination::Destination(Core::Ptr core, bool remote, std::uint32_t pageNo)
    : m_Core(remote ? Core::Ptr() : core), m_Remote(remote), m_PageNo(pageNo)
{
    // Page numbers start at 1. The constructors below that take a number and a view delegate here,
    // so this check runs before the view is set.
    if (pageNo == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Destination::Destination(const PagePtr& page)
{
    if (!page)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Core = page->GetCore();
    m_Page = page->GetPageADP();
    // A page handle always has both; a destination without them could
    // never be resolved or written.
    if (!m_Core || m_Page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Destination::Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, double left, double top, double zoom)
    : Destination(core, remote, pageNo)
{
    SetXYZ(left, top, zoom);
}

Destination::Destination(PagePtr page, double left, double top, double zoom) : Destination(page)
{
    SetXYZ(left, top, zoom);
}

Destination::Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, bool boundingBox)
    : Destination(core, remote, pageNo)
{
    m_Type = boundingBox ? ADP::Destination::FitB : ADP::Destination::Fit;
}

Destination::Destination(PagePtr page, bool boundingBox) : Destination(page)
{
    m_Type = boundingBox ? ADP::Destination::FitB : ADP::Destination::Fit;
}

Destination::Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, double coordinate, bool horizontal,
                         bool boundingBox)
    : Destination(core, remote, pageNo)
{
    SetOneCoordinate(coordinate, horizontal, boundingBox);
}

Destination::Destination(PagePtr page, double coordinate, bool horizontal, bool boundingBox) : Destination(page)
{
    SetOneCoordinate(coordinate, horizontal, boundingBox);
}

Destination::Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, double left, double bottom, double right,
                         double top)
    : Destination(core, remote, pageNo)
{
    SetFitR(left, bottom, right, top);
}

Destination::Destination(PagePtr page, double left, double bottom, double right, double top) : Destination(page)
{
    SetFitR(left, bottom, right, top);
}

Destination::Destination(Core::Ptr core, bool remote, const std::string& text, bool isName)
    : m_Core(remote ? Core::Ptr() : core), m_Explicit(false), m_Remote(remote)
{
    // Just one of the two texts is filled. MakeADPObjectN and MakeADPObjectS tell names from
    // strings by which is empty, so with an empty text neither could write the destination.
    if (text.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    (isName ? m_Name : m_String) = text;
}

Destination::~Destination() = default;

void Destination::SetXYZ(double left, double top, double zoom)
{
    // A NaN zoom compares false and passes as NOT_SET; plus infinity is caught by CheckCoordinate
    // below. The checks precede the first assignment, so a refused call changes nothing.
    if (zoom < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, zoom);
    CheckCoordinate(left);
    CheckCoordinate(top);
    CheckCoordinate(zoom);
    m_Type = ADP::Destination::XYZ;
    m_Left = left;
    m_Top = top;
    m_Zoom = zoom;
}

void Destination::SetOneCoordinate(double coordinate, bool horizontal, bool boundingBox)
{
    CheckCoordinate(coordinate);
    // Relies on the numeric values of the enum: 2 and 3 are the horizontal and vertical fits, and
    // their bounding-box variants lie 4 higher. Horizontal with bounding box gives 2 + 4 = 6. A
    // horizontal fit stores its number as the top and a vertical one as the left, where GetTop and
    // GetLeft look.
    const std::uint32_t type = (horizontal ? 2u : 3u) + (boundingBox ? 4u : 0u);
    m_Type = static_cast<ADP::Destination::Type>(type);
    (horizontal ? m_Top : m_Left) = coordinate;
}

void Destination::SetFitR(double left, double bottom, double right, double top)
{
    for (const double value : {left, bottom, right, top})
        CheckFitRCoordinate(value);
    m_Type = ADP::Destination::FitR;
    m_Left = left;
    m_Bottom = bottom;
    m_Right = right;
    m_Top = top;
}

// ---- Queries ----

ADP::Destination::Type Destination::GetType() const
{
    // Unlike the view getters, this does not resolve a name first.
    if (!m_Explicit)
        NotSupported();
    return m_Type;
}

// Returns this object or the one its name leads to. The reference may point into keep, so the
// caller must hold keep for as long as it uses the result.
const Destination& Destination::Explicit(Ptr& keep) const
{
    if (m_Explicit)
        return *this;
    if (m_Remote)
        NotSupported();
    keep = GetNamedDestination();
    return *keep;
}

namespace {

// Packs view kinds into a bit set, one bit per enum value, for ViewNumber to test; kinds 2 and 3
// give 4 + 8 = 12.
constexpr std::uint32_t Views(std::initializer_list<ADP::Destination::Type> types)
{
    std::uint32_t set = 0;
    for (const ADP::Destination::Type type : types)
        set |= 1u << type;
    return set;
}

} // namespace

double Destination::ViewNumber(double Destination::*number, std::uint32_t views) const
{
    Ptr keep;
    const Destination& d = Explicit(keep);
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    if (d.m_Type > ADP::Destination::FitBV || (views & (1u << d.m_Type)) == 0)
        NotSupported();
    return d.*number;
}

double Destination::GetLeft() const
{
    typedef ADP::Destination D;
    return ViewNumber(&Destination::m_Left, Views({D::XYZ, D::FitV, D::FitR, D::FitBV}));
}

double Destination::GetRight() const
{
    return ViewNumber(&Destination::m_Right, Views({ADP::Destination::FitR}));
}

double Destination::GetTop() const
{
    typedef ADP::Destination D;
    return ViewNumber(&Destination::m_Top, Views({D::XYZ, D::FitH, D::FitR, D::FitBH}));
}

double Destination::GetBottom() const
{
    return ViewNumber(&Destination::m_Bottom, Views({ADP::Destination::FitR}));
}

double Destination::GetZoom() const
{
    return ViewNumber(&Destination::m_Zoom, Views({ADP::Destination::XYZ}));
}

std::string Destination::GetName() const
{
    if (m_Explicit)
        NotSupported();
    return m_Name;
}

std::string Destination::GetString() const
{
    if (m_Explicit)
        NotSupported();
    return m_String;
}

// ---- Writing ----

ADP::DestinationPtr Destination::MakeADPObjectD() const
{
    if (!m_Explicit)
        NotSupported();
    // The numbers are copied whatever the type, including those its view does not use.
    ADP::DestinationPtr made(new ADP::Destination());
    made->page = m_Page;
    made->pageNo = m_PageNo;
    made->type = m_Type;
    made->left = m_Left;
    made->right = m_Right;
    made->top = m_Top;
    made->bottom = m_Bottom;
    made->zoom = m_Zoom;
    return made;
}

ADP::NamePtr Destination::MakeADPObjectN() const
{
    if (m_Explicit || m_Name.empty())
        NotSupported();
    return ADP::NamePtr(new ADP::Name(m_Name));
}

ADP::ByteStringPtr Destination::MakeADPObjectS() const
{
    if (m_Explicit || m_String.empty())
        NotSupported();
    ADP::ByteStringPtr made(new ADP::ByteString());
    made->value = m_String;
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
