// A named destination in dictionary form (a value of the catalog's /Dests
// or of the destinations name tree): /D holds the destination, an explicit
// destination array, or a name or string that names one. Each form has its
// own handle, of which at most one is set. No /Type is read or written.
#pragma once

#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Destination : public TypedDictionary<Dictionary_Destination>
{
public:
    // Every handle empty.
    Dictionary_Destination();
    // Only a non-dictionary fails. /D fills the handle of its kind, for a
    // reference the kind of its target; a /D of another kind, or a reference
    // to nothing, fills none and is kept as it was found.
    Dictionary_Destination(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Destination() override;

    // A dictionary without /S: one with /S is an action, not a destination.
    static Memory::SwapablePtr<Dictionary_Destination> Create(Document& document, const COS::ConstObjectPtr& object,
                                                              bool check);
    static const FieldTable<Dictionary_Destination>& Fields();

    // Only /D is written: the last of these that is set.
    AssignedValue<DestinationPtr> D_Array; // an explicit destination
    AssignedValue<NamePtr> D_Name;         // a name of a destination
    AssignedValue<ByteStringPtr> D_String; // a string naming a destination
};

typedef Memory::SwapablePtr<Dictionary_Destination> Dictionary_DestinationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
