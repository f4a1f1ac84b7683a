// How a viewer draws one page box: line width and line style.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_BoxStyle : public TypedDictionary<Dictionary_BoxStyle>
{
public:
    Dictionary_BoxStyle();
    Dictionary_BoxStyle(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_BoxStyle() override;

    static const FieldTable<Dictionary_BoxStyle>& Fields();

    AssignedValue<NumberPtr> width; // W
    AssignedValue<NamePtr> style;   // S
};

typedef Memory::SwapablePtr<Dictionary_BoxStyle> Dictionary_BoxStylePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
