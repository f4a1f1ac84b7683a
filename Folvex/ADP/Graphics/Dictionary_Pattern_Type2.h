// A shading pattern: a shading placed in pattern space, with an optional
// graphics state.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Shading.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Pattern_Type2 : public TypedDictionary<Dictionary_Pattern_Type2>
{
public:
    Dictionary_Pattern_Type2();
    // /Type, when present, must be Pattern; PatternType must be 2
    // (ERR_PDF_SYNTAX); Matrix is six numbers when present.
    Dictionary_Pattern_Type2(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Pattern_Type2() override;

    // A direct dictionary whose /Type is absent or Pattern; for a reference,
    // with check, the same test on the object it names.
    static Memory::SwapablePtr<Dictionary_Pattern_Type2> Create(Document& document,
                                                                const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Pattern_Type2>& Fields();

    AssignedValue<ShadingPtr> Shading;
    AssignedValue<Matrix6> Matrix{IdentityMatrix6}; // written unless the identity
    AssignedValue<Dictionary_GraphicsStateParameterPtr> ExtGState;
};

typedef Memory::SwapablePtr<Dictionary_Pattern_Type2> Dictionary_Pattern_Type2Ptr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
