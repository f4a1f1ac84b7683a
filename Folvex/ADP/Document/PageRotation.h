// The rotation of a page: /Rotate as the page tree holds it, and the quarter
// turn a viewer applies.
#pragma once

#include <cstdint>

#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Serialize.h"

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

// Reads a /Rotate value (never null: an absent key leaves the handle as it
// is) into the handle. A multiple of 90 is taken as Integer::Create without
// check takes it, so a direct value is kept as it stands and a reference
// stays a reference. Any other number, direct or by reference, is replaced
// by a direct integer holding NormalizeRotation of it, and a warning with
// ERR_OUT_OF_RANGE, the object's number (0 for a direct value) and the new
// value goes to the warning handler: such a page is read, never refused.
// A value that is no number, or a reference that cannot be read, leaves the
// handle empty and answers false.
bool ReadRotation(Document& document, const COS::ConstObjectPtr& value, IntegerPtr& rotation);

// The /Rotate row of the page-tree classes: ReadRotation into their
// rotation member, written back as any handle is.
template <class X>
FieldDescriptor<X> RotationField()
{
    return Field::Custom<X>(
        "Rotate",
        [](X& self, Document& document, const COS::ConstObjectPtr& value) {
            return ReadRotation(document, value, self.rotation);
        },
        [](const X& self, COS::Object& out) { Serialize(out, "Rotate", self.rotation); });
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
