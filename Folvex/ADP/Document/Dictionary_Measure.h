// A measure dictionary, of which the type and the subtype are modelled.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Measure : public TypedDictionary<Dictionary_Measure>
{
public:
    Dictionary_Measure();
    // /Type, when present, must be the name Measure; a /Subtype that is not a
    // name is ERR_PDF_SYNTAX.
    Dictionary_Measure(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Measure() override;

    // A direct dictionary whose /Type is absent or Measure.
    static Memory::SwapablePtr<Dictionary_Measure> Create(Document& document, const COS::ConstObjectPtr& object,
                                                          bool check);
    static const FieldTable<Dictionary_Measure>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    AssignedValue<COS::NameString> subtype{COS::NameConvert("RL")}; // Subtype
};

typedef Memory::SwapablePtr<Dictionary_Measure> Dictionary_MeasurePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
