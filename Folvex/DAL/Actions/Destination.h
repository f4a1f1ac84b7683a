// A destination: the place a go-to action, a link, an outline item or the
// open action shows. It is explicit (a page and one of the eight views with
// its numbers) or named (by a PDF name, looked up in the catalog's /Dests
// dictionary, or by a PDF string, looked up in the /Dests name tree), and
// local (this document) or remote (another document, whose page is a page
// number and which keeps no core).
//
// A coordinate the viewer keeps is ADP::Destination::NOT_SET (a quiet NaN,
// tested with std::isnan) and is written as null; so is a zoom of 0 or
// NOT_SET. Numbers that are not finite otherwise are refused.
//
// Destinations are values: built complete, never changed, shared through
// Ptr. Nothing is cached: resolving a named destination or finding a page
// asks the document each time.
#pragma once

#include <cstdint>
#include <string>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Page;

class Destination : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Destination> Ptr;
    typedef boost::shared_ptr<const Destination> ConstPtr;
    typedef boost::shared_ptr<Page> PagePtr;

    // Every refusal below is ERR_WRONG_PARAM.
    //
    // Wrapping a typed object. An explicit destination is refused with an
    // empty handle or an empty core (also when remote); a local one keeps
    // the typed destination's page handle. A name or string needs no core.
    Destination(bool remote, ADP::DestinationPtr destination, Core::Ptr core);
    Destination(bool remote, ADP::NamePtr name, Core::Ptr core);
    Destination(bool remote, ADP::ByteStringPtr string, Core::Ptr core);

    // XYZ. Page number 0 is refused, and so is a zoom below 0 (with the
    // zoom) or a number that is infinite; NOT_SET is held.
    Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, double left, double top, double zoom);
    // XYZ on a page: local, with the page's core and page dictionary. An
    // empty page, or a page handle without core or page, is refused.
    Destination(PagePtr page, double left, double top, double zoom);
    // Fit, or FitB with boundingBox.
    Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, bool boundingBox);
    Destination(PagePtr page, bool boundingBox);
    // FitH (horizontal), FitV, FitBH, FitBV (boundingBox): the coordinate is
    // the top of the horizontal views and the left of the vertical ones.
    Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, double coordinate, bool horizontal,
                bool boundingBox);
    Destination(PagePtr page, double coordinate, bool horizontal, bool boundingBox);
    // FitR; none of the four may be NOT_SET.
    Destination(Core::Ptr core, bool remote, std::uint32_t pageNo, double left, double bottom, double right,
                double top);
    Destination(PagePtr page, double left, double bottom, double right, double top);
    // Named: by a name when isName, else by a string. An empty text is
    // refused.
    Destination(Core::Ptr core, bool remote, const std::string& text, bool isName);

    virtual ~Destination();

    bool IsExplicit() const { return m_Explicit; }
    bool IsNamed() const { return !m_Explicit; }
    bool IsRemote() const { return m_Remote; }

    // The view; ERR_OBJ_NOT_SUPPORTED_OPERATION for a named destination.
    ADP::Destination::Type GetType() const;
    // The numbers of the view; asking for one the view does not use is
    // ERR_OBJ_NOT_SUPPORTED_OPERATION. A local named destination answers
    // for the destination it resolves to; a remote one fails.
    double GetLeft() const;
    double GetRight() const;
    double GetTop() const;
    double GetBottom() const;
    double GetZoom() const;
    // The key of a named destination (one of the two is empty);
    // ERR_OBJ_NOT_SUPPORTED_OPERATION for an explicit one.
    std::string GetName() const;
    std::string GetString() const;

    // ---- Resolution (DestinationResolution.cpp) ----
    // The explicit local destination a local named destination stands for:
    // a string is looked up in the name tree, a name in the /Dests
    // dictionary; an entry that is an action must be a go-to whose own
    // destination is explicit (else ERR_PDF_STRUCTURE). An explicit
    // destination or one without a core is ERR_WRONG_PARAM, a remote one
    // ERR_OBJ_NOT_SUPPORTED_OPERATION; a key not found ERR_OBJECT_NOT_FOUND.
    Ptr GetNamedDestination() const;
    // The page dictionary shown; empty for a destination that names no page
    // at all. A page number beyond the document is ERR_OBJECT_NOT_FOUND
    // with the number and the page count; a page reference to something
    // that is no page ERR_PDF_STRUCTURE with its object number and
    // generation; a remote destination ERR_OBJ_NOT_SUPPORTED_OPERATION.
    ADP::Dictionary_PagePtr GetPageADP() const;
    // A new page handle over the page GetPageADP finds, with the same
    // failures; empty for a destination that names no page at all.
    PagePtr GetPage() const;
    // The 1-based page number; 0 for a destination that names no page. A
    // page dictionary not in the document's page list is ERR_INCONSISTENCY
    // with its object number and generation.
    std::uint32_t GetPageNo() const;

    // ---- Writing: new typed objects that belong to no document yet ----
    // ERR_OBJ_NOT_SUPPORTED_OPERATION when the destination has no such form.
    virtual ADP::DestinationPtr MakeADPObjectD() const;
    virtual ADP::NamePtr MakeADPObjectN() const;
    virtual ADP::ByteStringPtr MakeADPObjectS() const;

    // Destinations are never compared by content: every pair differs, a
    // destination and itself included.
    bool operator==(const Destination&) const { return false; }
    bool operator!=(const Destination&) const { return true; }

private:
    Core::Ptr m_Core;
    bool m_Explicit = true;
    bool m_Remote = false;
    ADP::Dictionary_PagePtr m_Page;
    std::uint32_t m_PageNo = 0;
    ADP::Destination::Type m_Type = ADP::Destination::XYZ;
    double m_Left = ADP::Destination::NOT_SET;
    double m_Right = 0;
    double m_Top = ADP::Destination::NOT_SET;
    double m_Bottom = 0;
    double m_Zoom = 0;
    std::string m_Name;
    std::string m_String;

    // The shared start of the page-number constructors and of the page
    // constructors.
    Destination(Core::Ptr core, bool remote, std::uint32_t pageNo);
    explicit Destination(const PagePtr& page);
    void SetXYZ(double left, double top, double zoom);
    void SetOneCoordinate(double coordinate, bool horizontal, bool boundingBox);
    void SetFitR(double left, double bottom, double right, double top);

    // The explicit destination whose numbers the getters answer: this one,
    // or for a named one the resolved one (held by keep).
    const Destination& Explicit(Ptr& keep) const;
    // The number of the explicit destination when its view is one of the
    // set (bit n for view n), else ERR_OBJ_NOT_SUPPORTED_OPERATION.
    double ViewNumber(double Destination::*number, std::uint32_t views) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
