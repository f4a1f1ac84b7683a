// PDF rectangles: Rectangle (normalised on reading) and RectangleDiff
// (four non-negative differences).
#pragma once

#include "Folvex/ADP/ArrayBase.h"
#include "Folvex/ADP/Number.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Rectangle : public ArrayBase
{
public:
    Rectangle();
    // Kept as given: neither reordered nor checked.
    Rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    Rectangle(double x1, double y1, double x2, double y2);
    Rectangle(const Number& x1, const Number& y1, const Number& x2, const Number& y2);
    // A direct array (else ERR_WRONG_PARAM) of exactly four numbers (else
    // ERR_PDF_SYNTAX); an element may be a reference to a number. The corners
    // are swapped where needed so that lower-left <= upper-right; each member
    // keeps the integer or real form of the element it came from.
    Rectangle(Document& document, const COS::ConstObjectPtr& object);
    ~Rectangle() override;

    // The four numbers in member order, as they stand.
    COS::ObjectPtr SaveSerialize() const override;
    // Accepts only arrays of exactly four elements.
    static Memory::SwapablePtr<Rectangle> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    Number llx, lly, urx, ury;
};

class RectangleDiff : public ArrayBase
{
public:
    RectangleDiff();
    // A negative argument is ERR_WRONG_PARAM.
    RectangleDiff(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
    RectangleDiff(double left, double top, double right, double bottom);
    RectangleDiff(const Number& left, const Number& top, const Number& right, const Number& bottom);
    // As for Rectangle; a negative element reads as the integer 0.
    RectangleDiff(Document& document, const COS::ConstObjectPtr& object);
    ~RectangleDiff() override;

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<RectangleDiff> Create(Document& document, const COS::ConstObjectPtr& object,
                                                     bool check);

    Number left, top, right, bottom;
};

typedef Memory::SwapablePtr<Rectangle> RectanglePtr;
typedef Memory::SwapablePtr<RectangleDiff> RectangleDiffPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
