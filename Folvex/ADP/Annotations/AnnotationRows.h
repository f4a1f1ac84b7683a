// Readings of plain values that the annotation dictionaries share: number
// lists written as arrays even when empty, and whole numbers that a real
// with a fraction does not pass for.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

namespace AnnotationRows {

// An array of the numbers; an empty list is the empty array (an absent
// entry would mean something else: the default).
COS::ObjectPtr MakeNumberList(const std::vector<double>& values);

// A number without fraction (an integer, or a real such as 90.0) within
// the 64-bit range; anything else answers false and leaves out untouched.
bool GetWholeNumber(Document& document, const COS::ConstObjectPtr& value, long long& out);

// Exactly N numbers within [low, high] or nothing: a value that is not such
// an array leaves the member as it was, so a damaged entry never replaces a
// sound value (and the row keeps the entry as it was found).
template <std::size_t N, int Low, int High>
struct BoundedNumbersTraits
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::array<double, N>& out, bool strict)
    {
        std::array<double, N> read{};
        if (!GetArrayOfDouble(document, value, read.data(), N, strict))
            return false;
        for (const double number : read)
            if (!(number >= Low && number <= High))
                return false;
        out = read;
        return true;
    }
    static COS::ObjectPtr Make(const std::array<double, N>& value) { return MakeArrayOfDouble(value.data(), N); }
};

} // namespace AnnotationRows
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
