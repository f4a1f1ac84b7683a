// Writing the W and W2 arrays of a CIDFont: the ranges in vector order,
// adjoining ones with equal values merged into one group "first last
// value...". The list form "c [w1 w2 ...]" is never written.
#pragma once

#include <cstdint>
#include <limits>

#include "Folvex/ADP/Makers.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The value of a W run: one width.
struct WItem
{
    double Width = 0;

    // Floating-point equality: a NaN never equals anything.
    bool operator==(const WItem& other) const { return Width == other.Width; }
    void WriteTo(COS::Object& array) const { array.arrayItems.PushBack(MakeDouble(Width)); }
};

// The value of a W2 run: the vertical displacement and the position vector.
struct W2Item
{
    double W1y = 0;
    double Vx = 0;
    double Vy = 0;

    bool operator==(const W2Item& other) const { return W1y == other.W1y && Vx == other.Vx && Vy == other.Vy; }
    void WriteTo(COS::Object& array) const
    {
        array.arrayItems.PushBack(MakeDouble(W1y));
        array.arrayItems.PushBack(MakeDouble(Vx));
        array.arrayItems.PushBack(MakeDouble(Vy));
    }
};

template <class Item>
class WArrayWriter
{
public:
    // Appends to array, a COS array the caller owns.
    explicit WArrayWriter(COS::Object& array) : array(array) {}

    // Extends the run being built when first follows its last CID and the
    // value is equal; otherwise writes the run out and starts a new one.
    void Add(std::uint32_t first, std::uint32_t last, const Item& value)
    {
        if (running && runLast != std::numeric_limits<std::uint32_t>::max() && first == runLast + 1 &&
            value == runValue) {
            runLast = last;
            return;
        }
        Flush();
        running = true;
        runFirst = first;
        runLast = last;
        runValue = value;
    }

    // Writes the run being built, if any, as "first last value...".
    void Flush()
    {
        if (!running)
            return;
        array.arrayItems.PushBack(MakeInteger(static_cast<unsigned int>(runFirst)));
        array.arrayItems.PushBack(MakeInteger(static_cast<unsigned int>(runLast)));
        runValue.WriteTo(array);
        running = false;
    }

private:
    COS::Object& array;
    bool running = false;
    std::uint32_t runFirst = 0;
    std::uint32_t runLast = 0;
    Item runValue;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
