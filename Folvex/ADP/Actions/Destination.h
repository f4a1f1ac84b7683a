// An explicit destination: the array of a page, a view name and up to four
// numbers that names a place to show. The page is a page dictionary of this
// document, or a page number for a destination in another file.
//
// Coordinates a viewer keeps unchanged are NOT_SET (a quiet NaN, tested with
// std::isnan, never with ==) and are written as null. A number that is not
// finite never reaches the file: a coordinate of the kinds that allow null
// is written as null, a FitR coordinate (which must be a number) as 0, the
// value a null there reads as.
#pragma once

#include <cstdint>

#include "Folvex/ADP/CommonProperties.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Destination : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Array;

    // The view kinds; the names are those of the file.
    enum Type : std::uint32_t
    {
        XYZ = 0,
        Fit = 1,
        FitH = 2,
        FitV = 3,
        FitR = 4,
        FitB = 5,
        FitBH = 6,
        FitBV = 7
    };

    static const double NOT_SET;

    // XYZ on no page, left and top NOT_SET, zoom 0.
    Destination();
    // A direct array: a page (a page dictionary or a reference, else a page
    // index, null meaning the first), a view name and the numbers of its
    // kind, each a direct number or null. ERR_PDF_SYNTAX for anything else:
    // not an array, fewer than 2 elements, a view name that is not one of
    // the eight (compared exactly), a number given by reference or of
    // another kind, more elements than the kind takes. A page index beyond
    // 32 bits, negative, or 4294967295 (whose number would wrap to "no
    // page") is ERR_OUT_OF_RANGE; a number that is not finite is
    // ERR_WRONG_FORMAT.
    Destination(Document& document, const COS::ConstObjectPtr& object);
    ~Destination() override;

    // The array as the members give it: the page (the page dictionary's
    // reference or inline form, else pageNo - 1, else nothing), the view
    // name and the numbers of the kind. A type outside the eight writes the
    // page alone.
    COS::ObjectPtr SaveSerialize() const override;

    // A direct array is parsed; a reference gives the lazy handle (with
    // check only when it names an array); a name, a string or anything else
    // gives an empty handle, which is how a holder tells a named destination
    // from an explicit one.
    static Memory::SwapablePtr<Destination> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    // The name of a view kind; null for a value outside the eight.
    static const char* TypeName(Type type);

    Dictionary_PagePtr page;   // the page of this document; wins over pageNo
    std::uint32_t pageNo = 0;  // page index plus one for a page in another file; 0 for none
    Type type = XYZ;
    double left = NOT_SET;
    double right = 0;
    double top = NOT_SET;
    double bottom = 0;
    double zoom = 0;           // 0: the viewer keeps its zoom
};

typedef Memory::SwapablePtr<Destination> DestinationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
