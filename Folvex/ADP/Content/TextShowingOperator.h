// The text-showing operator. Every text-showing operator of a stream becomes
// an Operator_TJ: "TJ" directly, and "Tj", "'" and '"' through the factory as
// a TJ of one string item. It is valid in every PDF version.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/PDFVersion.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// "TJ": the elements of its array as items, in stream order, exactly as they
// stand: adjacent strings are not merged, adjacent adjustments not summed,
// empty strings and zero adjustments kept. Text editing, rendering and the
// layout of form fields read and change the items in place.
class Operator_TJ : public Operator, public TextDrawingOperator
{
public:
    // One element: a string of character codes or a position adjustment.
    struct Item
    {
        // True for an adjustment, false for a string.
        bool m_IsAdjustment = false;
        // The displacement of the next glyph along the writing direction, in
        // thousandths turned into text space units before the font size and
        // horizontal scaling apply, positive forward: the array number
        // negated and divided by 1000 (-250 is 0.25, 100 is -0.1). 0 in a
        // string item.
        TextSpace::Unit m_AdjTS = 0.0;
        // The string's bytes as read: character codes, not decoded through
        // any font encoding. Empty in an adjustment item.
        std::string m_Str;

        // A string item holding the bytes.
        static Item MakeString(const std::string& bytes);
        // An adjustment item of the displacement (in the unit of m_AdjTS).
        static Item MakeAdjustment(TextSpace::Unit adjustment);

        // The adjustment of an adjustment item; on a string item
        // ERR_OBJ_NOT_SUPPORTED_OPERATION. The reference does not change the
        // item's kind.
        const TextSpace::Unit& AsAdjTS() const;
        TextSpace::Unit& AsAdjTS();
        // The bytes of a string item; on an adjustment item
        // ERR_OBJ_NOT_SUPPORTED_OPERATION.
        const std::string& AsStr() const;
        std::string& AsStr();
    };

    std::vector<Item> m_Items;

    // No items.
    Operator_TJ() : Operator(OperatorType_TJ) {}
    // One copy of the item; the factory builds Tj, ' and " this way.
    explicit Operator_TJ(const Item& item);
    // One array operand of numbers and strings; empty elements are skipped.
    // version and strict are not used.
    Operator_TJ(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // Copies the items and both cached matrices with their flag.
    Operator_TJ(const Operator_TJ&) = default;
    Operator_TJ& operator=(const Operator_TJ&) = default;

    // One array: each adjustment as a number (m_AdjTS times -1000), each
    // string as a string object. An adjustment that gives no finite number
    // cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
