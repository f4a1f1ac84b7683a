// How a widget annotation is drawn (its /MK entry): rotation, border and
// background colours, captions, icons, icon fit and caption position. No
// /Type is read or written.
#pragma once

#include <cstdint>
#include <vector>

#include "Bastra/GeometryAngle.h"
#include "Folvex/ADP/Annotations/Dictionary_IconFit.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_AppearanceCharacteristics : public TypedDictionary<Dictionary_AppearanceCharacteristics>
{
public:
    // Every handle empty, no colours, rotation 0, caption only.
    Dictionary_AppearanceCharacteristics();
    // Only a non-dictionary fails; a bad entry falls back to its default:
    // - R: only a whole multiple of 90 is taken;
    // - BC, BG: an array of 1, 3 or 4 numbers within 0 to 1 is taken; another
    //   array clears the colour; a value that cannot be read as numbers
    //   leaves the colour present with the numbers before the first that is
    //   not one;
    // - TP: only 0 to 6 is taken;
    // - captions, icons and icon fit: a value their class refuses is left.
    // What is not taken is kept as it was found and written back.
    Dictionary_AppearanceCharacteristics(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_AppearanceCharacteristics() override;

    static const FieldTable<Dictionary_AppearanceCharacteristics>& Fields();

    // Held clockwise; the file counts counter-clockwise. Always written
    // (R 0 too), unless an R the row turned down stands for a rotation no
    // caller assigned.
    AssignedValue<Bastra::RightAngles<Bastra::RightAnglesDegsCS>> R;
    // The border colour, written when present (an empty list as []). A
    // value the file spoiled is written back as read until a caller assigns
    // either member; clearing BC_Present then leaves the key out.
    AssignedValue<bool> BC_Present;
    AssignedValue<std::vector<double>> BC;
    // The background colour, the same way.
    AssignedValue<bool> BG_Present;
    AssignedValue<std::vector<double>> BG;
    AssignedValue<TextStringPtr> CA;          // normal caption
    AssignedValue<TextStringPtr> RC;          // rollover caption
    AssignedValue<TextStringPtr> AC;          // down caption
    AssignedValue<Stream_XObject_FormPtr> I;  // normal icon
    AssignedValue<Stream_XObject_FormPtr> RI; // rollover icon
    AssignedValue<Stream_XObject_FormPtr> IX; // down icon
    AssignedValue<Dictionary_IconFitPtr> IF;
    // Caption position: 0 caption only, 1 icon only, 2 caption below the
    // icon, 3 above, 4 right, 5 left, 6 overlaid. Written from 1 to 6 only.
    AssignedValue<std::int32_t> TP{0};
};

typedef Memory::SwapablePtr<Dictionary_AppearanceCharacteristics> Dictionary_AppearanceCharacteristicsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
