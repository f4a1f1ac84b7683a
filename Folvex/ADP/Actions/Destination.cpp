#include "Folvex/ADP/Actions/Destination.h"

#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

const char* const ViewNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

// How a null element reads: NOT_SET where the viewer keeps its value, 0 for
// a zoom and for a FitR coordinate.
double ReadNumber(const COS::ConstObjectPtr& element, double nullValue)
{
    if (element->kind == COS::Object::Type::Null)
        return nullValue;
    if (element->kind != COS::Object::Type::Numeric)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // A number that gives no finite value is refused by the conversion.
    return element->ToDouble();
}

// A coordinate the viewer may keep: null when it is not a finite number.
COS::ObjectPtr CoordinateOrNull(double value)
{
    return std::isfinite(value) ? MakeDouble(value) : MakeNullObject();
}

// A FitR coordinate, which must be a number.
COS::ObjectPtr Coordinate(double value)
{
    return MakeDouble(std::isfinite(value) ? value : 0.0);
}

} // namespace

const double Destination::NOT_SET = std::numeric_limits<double>::quiet_NaN();

Destination::Destination() : CommonProperties(Memory::Swapable::PriorityValue) {}

Destination::Destination(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityValue, document, object)
{
    if (object->kind != COS::Object::Type::Array)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    const COS::Array& items = object->arrayItems;
    const std::size_t count = items.Size();
    if (count < 2)
        FOLVEX_THROW(ERR_PDF_SYNTAX);

    page = Dictionary_Page::Create(document, items[0], false);
    if (page.IsEmpty()) {
        if (items[0]->kind == COS::Object::Type::Null) {
            pageNo = 1;
        } else {
            std::uint32_t index = 0;
            GetInteger(document, items[0], index, true);
            // The last index has no number: plus one it would wrap to 0,
            // which means "no page".
            if (index == std::numeric_limits<std::uint32_t>::max())
                FOLVEX_THROW(ERR_OUT_OF_RANGE, index);
            pageNo = index + 1;
        }
    }

    const COS::ConstObjectPtr& name = items[1];
    if (name->kind != COS::Object::Type::Name)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    bool known = false;
    for (std::uint32_t i = 0; i < sizeof(ViewNames) / sizeof(ViewNames[0]) && !known; ++i) {
        if (name->valueText == ViewNames[i]) {
            type = static_cast<Type>(i);
            known = true;
        }
    }
    if (!known)
        FOLVEX_THROW(ERR_PDF_SYNTAX);

    // The members of the kind's number elements in order, and how a null
    // of each reads.
    struct Slot
    {
        double* member;
        double nullValue;
    };
    Slot slots[4] = {};
    std::size_t slotCount = 0;
    switch (type) {
    case XYZ:
        slots[0] = {&left, NOT_SET};
        slots[1] = {&top, NOT_SET};
        slots[2] = {&zoom, 0.0};
        slotCount = 3;
        break;
    case FitH:
    case FitBH:
        slots[0] = {&top, NOT_SET};
        slotCount = 1;
        break;
    case FitV:
    case FitBV:
        slots[0] = {&left, NOT_SET};
        slotCount = 1;
        break;
    case FitR:
        // All four numbers, counted before any is read.
        if (count != 6)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        slots[0] = {&left, 0.0};
        slots[1] = {&bottom, 0.0};
        slots[2] = {&right, 0.0};
        slots[3] = {&top, 0.0};
        slotCount = 4;
        break;
    case Fit:
    case FitB:
        break;
    }
    // The numbers present are read first, the length checked last.
    for (std::size_t i = 0; i < slotCount && 2 + i < count; ++i)
        *slots[i].member = ReadNumber(items[2 + i], slots[i].nullValue);
    if (count > 2 + slotCount)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

Destination::~Destination() = default;

const char* Destination::TypeName(Type type)
{
    return type < sizeof(ViewNames) / sizeof(ViewNames[0]) ? ViewNames[type] : nullptr;
}

COS::ObjectPtr Destination::SaveSerialize() const
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeArray();
    COS::Array& items = out->arrayItems;
    if (!page.IsEmpty())
        items.PushBack(Serialize(page));
    else if (pageNo != 0)
        items.PushBack(MakeInteger(pageNo - 1));
    const char* name = TypeName(type);
    if (!name)
        return out;
    items.PushBack(MakeName(std::string(name)));
    switch (type) {
    case XYZ:
        items.PushBack(CoordinateOrNull(left));
        items.PushBack(CoordinateOrNull(top));
        // 0 keeps the viewer's zoom, as null does.
        items.PushBack(std::isfinite(zoom) && zoom != 0 ? MakeDouble(zoom) : MakeNullObject());
        break;
    case FitH:
    case FitBH:
        items.PushBack(CoordinateOrNull(top));
        break;
    case FitV:
    case FitBV:
        items.PushBack(CoordinateOrNull(left));
        break;
    case FitR:
        items.PushBack(Coordinate(left));
        items.PushBack(Coordinate(bottom));
        items.PushBack(Coordinate(right));
        items.PushBack(Coordinate(top));
        break;
    case Fit:
    case FitB:
        break;
    }
    return out;
}

Memory::SwapablePtr<Destination> Destination::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Destination>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
