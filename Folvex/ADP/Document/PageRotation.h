// The rotation of a page: /Rotate as the page tree holds it, and the quarter
// turn a viewer applies.
#pragma once

#include <cstdint>

#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The quarter turn nearest to a number of degrees clockwise, in 0, 90, 180
// or 270: the value is reduced modulo 360 (-90 is 270, 450 is 90), and a
// value between two quarter turns goes to the nearer one, a value halfway
// to the next one clockwise (44 is 0, 45 and 100 are 90, 315 is 0).
int NormalizeRotation(std::int64_t degrees);
// The same for a real number of degrees; NaN and the infinities give 0.
int NormalizeRotation(double degrees);

// The /Rotate row of the page-tree classes: Integer::Create without check,
// as any handle row. The value is held and written back as the file has it,
// a quarter turn or not (45 stays 45); only what a viewer shows goes through
// NormalizeRotation. A value Integer cannot read (a number beyond 64 bits)
// leaves the member empty and the entry as read, with a warning.
template <class X>
FieldDescriptor<X> RotationField()
{
    return Field::TolerantHandle<&X::rotation>("Rotate");
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
