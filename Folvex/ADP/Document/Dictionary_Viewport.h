// A viewport of a page: a rectangular region with a name and a measure
// dictionary that gives it a coordinate system. /Type is kept as read.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_Measure.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Viewport : public TypedDictionary<Dictionary_Viewport>
{
public:
    Dictionary_Viewport();
    // A direct member is parsed at once; a measure dictionary of another
    // /Type is no measure and stays as read.
    Dictionary_Viewport(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Viewport() override;

    static const FieldTable<Dictionary_Viewport>& Fields();

    AssignedValue<NamePtr> Type;                  // Type
    AssignedValue<RectanglePtr> BBox;             // BBox
    AssignedValue<StringPtr> Name;                // Name: the string's bytes, not decoded as text
    AssignedValue<Dictionary_MeasurePtr> Measure; // Measure
};

typedef Memory::SwapablePtr<Dictionary_Viewport> Dictionary_ViewportPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
