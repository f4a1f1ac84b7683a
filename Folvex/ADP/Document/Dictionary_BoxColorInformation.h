// A page's box colour information: one box style per page box.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_BoxStyle.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_BoxColorInformation : public TypedDictionary<Dictionary_BoxColorInformation>
{
public:
    Dictionary_BoxColorInformation();
    Dictionary_BoxColorInformation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_BoxColorInformation() override;

    static const FieldTable<Dictionary_BoxColorInformation>& Fields();

    AssignedValue<Dictionary_BoxStylePtr> cropBox;  // CropBox
    AssignedValue<Dictionary_BoxStylePtr> bleedBox; // BleedBox
    AssignedValue<Dictionary_BoxStylePtr> trimBox;  // TrimBox
    AssignedValue<Dictionary_BoxStylePtr> artBox;   // ArtBox
};

typedef Memory::SwapablePtr<Dictionary_BoxColorInformation> Dictionary_BoxColorInformationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
