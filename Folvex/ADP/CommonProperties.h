// The base of every typed object: fixes its swapping priority.
#pragma once

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

class CommonProperties : public Memory::Swapable
{
public:
    explicit CommonProperties(Memory::Swapable::SwappingPriority priority);
    // For an object parsed from COS: a null object is ERR_WRONG_PARAM. Keeps
    // neither the document nor the object.
    CommonProperties(Memory::Swapable::SwappingPriority priority, Document& document,
                     const COS::ConstObjectPtr& object);
    ~CommonProperties() override;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
