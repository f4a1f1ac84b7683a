// The document store as the object parser sees it: something that can hand
// out an indirect object by its id. The parser needs it only to resolve a
// stream's /Length when that is an indirect reference.
#pragma once

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Document
{
public:
    virtual ~Document() = default;

    // The indirect object with this id, stream data included; never null.
    // A failure is thrown as an Errors list.
    virtual ObjectPtr ReadIndirectObject(const ObjID& id) const = 0;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
