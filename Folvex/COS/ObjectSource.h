// Anything that hands out indirect objects by their id: the document store,
// the FDF store and the typed object model.
#pragma once

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class ObjectSource
{
public:
    // The object with this id, newly made for the caller; never null.
    // Failures are thrown as an Errors list.
    virtual ObjectPtr GetObject(const ObjID& id) const = 0;
    virtual ~ObjectSource() = default;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
