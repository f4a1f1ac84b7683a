// The Mac OS information of an embedded file (the /Mac of its parameters):
// file type and creator as integers, and the resource fork.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_MacOS_FileInformation : public TypedDictionary<Dictionary_MacOS_FileInformation>
{
public:
    Dictionary_MacOS_FileInformation();
    Dictionary_MacOS_FileInformation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MacOS_FileInformation() override;

    static const FieldTable<Dictionary_MacOS_FileInformation>& Fields();

    AssignedValue<IntegerPtr> fileType;     // Subtype
    AssignedValue<IntegerPtr> creator;      // Creator
    AssignedValue<StreamPtr> resourceFork;  // ResFork
};

typedef Memory::SwapablePtr<Dictionary_MacOS_FileInformation> Dictionary_MacOS_FileInformationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
