/*
 * Reads and writes PDF arrays of four numbers for two classes that share the same helpers. Reading
 * checks the count, fetches the elements in order through Element, then adjusts the values:
 * Rectangle swaps corners, RectangleDiff raises negatives to zero. Saving passes the members to
 * FourNumbers in the order they were read. The constructors taking plain values do not adjust:
 * Rectangle keeps what it is given, and RectangleDiff throws on a negative.
 */
#include "Folvex/ADP/Rectangle.h"

#include <utility>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Condition handed to ADP::Create by both classes. It looks at the count alone, so [/A 0 1 1]
// meets it and is refused only when Element reads the name.
struct FourElements
{
    bool operator()(Document&, const COS::ConstObjectPtr& object) const { return object->arrayItems.Size() == 4; }
};

void CheckFour(const COS::ConstObjectPtr& object)
{
    // Must run before Element, which indexes the array without a bounds test of its own.
    if (object->arrayItems.Size() != 4)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

// Element i as a number; a reference to a number is followed, since PDF
// allows one there.
Number Element(Document& document, const COS::ConstObjectPtr& array, std::size_t i)
{
    COS::ConstObjectPtr element = array->arrayItems[i];
    if (element->kind == COS::Object::Type::Reference) {
        // A missing object reads as null, which is no number; other
        // failures of reading pass on.
        COS::ObjectPtr target;
        // Failure can arrive in two ways, as a returned list or as an exception. A returned list
        // clears the target, so it ends in the syntax error below.
        try {
            if (!document.GetCOSObject(*element, target).empty())
                target.reset();
        } catch (const Bastra::Errors& errors) {
            if (errors.empty() || errors.back().code != GetErrorCodeString(ERR_OBJECT_NOT_FOUND))
                throw;
        }
        if (!target)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        element = target;
    }
    // Number refuses any other kind, including a target that is itself a reference, so just one
    // level is followed.
    return Number(document, element);
}

COS::ObjectPtr FourNumbers(const Number& a, const Number& b, const Number& c, const Number& d)
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeArray();
    out->arrayItems.Reserve(4);
    // Each number serialises itself, so integers and reals can stand side by side in one array.
    for (const Number* number : {&a, &b, &c, &d})
        out->arrayItems.PushBack(number->SaveSerialize());
    return out;
}

void RefuseNegative(const Number& a, const Number& b, const Number& c, const Number& d)
{
    // Comparing as doubles covers both forms of Number with one test. Zero is accepted.
    for (const Number* number : {&a, &b, &c, &d})
        if (number->GetAsDouble() < 0)
            FOLVEX_THROW(ERR_WRONG_PARAM);
}

} // namespace

Rectangle::Rectangle() = default;

Rectangle::Rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
    : llx(static_cast<long long>(x1)), lly(static_cast<long long>(y1)), urx(static_cast<long long>(x2)),
      ury(static_cast<long long>(y2))
{
}

Rectangle::Rectangle(double x1, double y1, double x2, double y2) : llx(x1), lly(y1), urx(x2), ury(y2) {}

Rectangle::Rectangle(const Number& x1, const Number& y1, const Number& x2, const Number& y2)
    : llx(x1), lly(y1), urx(x2), ury(y2)
{
}

Rectangle::Rectangle(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
{
    // The base constructor has already refused anything but a direct array, so arrayItems can be
    // counted here.
    CheckFour(object);
    llx = Element(document, object, 0);
    lly = Element(document, object, 1);
    urx = Element(document, object, 2);
    ury = Element(document, object, 3);
    // Swapping members keeps each element's own form; NaN cannot occur, as
    // numbers read are finite.
    if (llx.GetAsDouble() > urx.GetAsDouble())
        std::swap(llx, urx);
    // The axes are ordered independently: [10 0 5 8] swaps only x and becomes 5 0 10 8, while [10
    // 20 5 8] swaps both and becomes 5 8 10 20.
    if (lly.GetAsDouble() > ury.GetAsDouble())
        std::swap(lly, ury);
}

Rectangle::~Rectangle() = default;

COS::ObjectPtr Rectangle::SaveSerialize() const
{
    // Nothing is reordered on writing: a rectangle built from 10, 0, 5, 8 is saved in that order,
    // and its corners are swapped only when it is read back.
    return FourNumbers(llx, lly, urx, ury);
}

Memory::SwapablePtr<Rectangle> Rectangle::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Rectangle>(document, object, check, FourElements());
}

RectangleDiff::RectangleDiff() = default;

RectangleDiff::RectangleDiff(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
    : left(static_cast<long long>(l)), top(static_cast<long long>(t)), right(static_cast<long long>(r)),
      bottom(static_cast<long long>(b))
{
    // Runs once the members are built; a throw here means that no object comes into being.
    RefuseNegative(left, top, right, bottom);
}

RectangleDiff::RectangleDiff(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b)
{
    RefuseNegative(left, top, right, bottom);
}

RectangleDiff::RectangleDiff(const Number& l, const Number& t, const Number& r, const Number& b)
    : left(l), top(t), right(r), bottom(b)
{
    RefuseNegative(left, top, right, bottom);
}

RectangleDiff::RectangleDiff(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
{
    CheckFour(object);
    left = Element(document, object, 0);
    // The second element is the top here, whereas in Rectangle it is the lower y.
    top = Element(document, object, 1);
    right = Element(document, object, 2);
    bottom = Element(document, object, 3);
    // Reading tolerates what the other constructors refuse: [-0.5 2 3 4] gives 0 2 3 4, and the
    // first member changes from a real to an integer.
    for (Number* number : {&left, &top, &right, &bottom})
        if (number->GetAsDouble() < 0)
            number->SetValue(static_cast<long long>(0));
}

RectangleDiff::~RectangleDiff() = default;

COS::ObjectPtr RectangleDiff::SaveSerialize() const
{
    return FourNumbers(left, top, right, bottom);
}

Memory::SwapablePtr<RectangleDiff> RectangleDiff::Create(Document& document, const COS::ConstObjectPtr& object,
                                                         bool check)
{
    return ADP::Create<RectangleDiff>(document, object, check, FourElements());
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
