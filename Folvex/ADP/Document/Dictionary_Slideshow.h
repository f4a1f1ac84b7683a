// A slideshow of the alternate presentations: its type, subtype and the
// name of the resource it starts with. The presentation's own resources
// are not modelled; they are kept as read.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Slideshow : public TypedDictionary<Dictionary_Slideshow>
{
public:
    Dictionary_Slideshow();
    Dictionary_Slideshow(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Slideshow() override;

    static const FieldTable<Dictionary_Slideshow>& Fields();

    AssignedValue<NamePtr> Type;                 // Type
    AssignedValue<NamePtr> Subtype;              // Subtype
    AssignedValue<ByteStringPtr> StartResource;  // StartResource
};

typedef Memory::SwapablePtr<Dictionary_Slideshow> Dictionary_SlideshowPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
