// Test and benchmark support for complete rewrites: every object of an
// opened document copied into a new one.
#pragma once

#include <cstddef>
#include <vector>

#include "Folvex/COS/Store/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// Writes every object the opened document lists into the new document under
// its own number, streams encoded for it; the new document was made with the
// opened one's catalog and information ids. Returns the number of objects.
inline std::size_t CopyEveryObject(const Document& opened, Document& rewritten)
{
    std::vector<ObjID> ids;
    opened.GetExistingIndirectObjects(ids, 0, 0);
    for (const ObjID& id : ids)
        if (id != opened.GetCatalogObjID() && id != opened.GetDocInfoObjID())
            rewritten.CreateIndirectObject(id);
    for (const ObjID& id : ids) {
        ObjectPtr object = opened.ReadIndirectObject(id);
        if (object->kind == Object::Type::Stream)
            rewritten.EncodeIndirectObject(*object, nullptr, false);
        rewritten.WriteIndirectObject(id, *object);
    }
    return ids.size();
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
