// The fixed-print dictionary of a watermark annotation (/FixedPrint): the
// matrix and translations that fix its size and place on the printed page,
// whatever the page size.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_FixedPrint : public TypedDictionary<Dictionary_FixedPrint>
{
public:
    // The identity matrix, no translation.
    Dictionary_FixedPrint();
    // /Type, when present, must be the name FixedPrint (else
    // ERR_PDF_SYNTAX); a dictionary without it is read all the same, so a
    // watermark stays readable. A /Matrix that is not six numbers leaves the
    // identity, an /H or /V that is no number 0; either is kept as it was
    // found and written back.
    Dictionary_FixedPrint(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_FixedPrint() override;

    static const FieldTable<Dictionary_FixedPrint>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written /Type /FixedPrint always, each member when it differs from
    // its default.
    AssignedValue<Matrix6> Matrix{IdentityMatrix6};
    AssignedValue<double> H{0.0}; // horizontal translation, a share of the page width
    AssignedValue<double> V{0.0}; // vertical translation, a share of the page height
};

typedef Memory::SwapablePtr<Dictionary_FixedPrint> Dictionary_FixedPrintPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
