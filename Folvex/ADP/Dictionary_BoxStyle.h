// How a viewer draws one page box: line width and line style.
#pragma once

#include "Folvex/ADP/DictionaryBase.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_BoxStyle : public DictionaryBase
{
public:
    Dictionary_BoxStyle();
    Dictionary_BoxStyle(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_BoxStyle() override;

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Dictionary_BoxStyle> Create(Document& document, const COS::ConstObjectPtr& object,
                                                           bool check);
    static const FieldTable<Dictionary_BoxStyle>& Fields();

    NumberPtr width; // W
    NamePtr style;   // S
};

typedef Memory::SwapablePtr<Dictionary_BoxStyle> Dictionary_BoxStylePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
