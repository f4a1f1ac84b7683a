// One entry of an image's Alternates: another version of the image, and
// whether it is the one to print.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_XObject_Image;

class Dictionary_AlternateImage : public TypedDictionary<Dictionary_AlternateImage>
{
public:
    Dictionary_AlternateImage();
    // No /Type; every key optional.
    Dictionary_AlternateImage(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_AlternateImage() override;

    static const FieldTable<Dictionary_AlternateImage>& Fields();

    AssignedValue<Memory::SwapablePtr<Stream_XObject_Image>> Image;
    AssignedValue<BooleanPtr> DefaultForPrinting;
    AssignedValue<Dictionary_OC_GroupPtr> OC_Group; // OC: an optional-content group
    AssignedValue<Dictionary_OC_MembershipPtr> OC_Membership; // OC: an optional-content membership dictionary
};

typedef Memory::SwapablePtr<Dictionary_AlternateImage> Dictionary_AlternateImagePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
