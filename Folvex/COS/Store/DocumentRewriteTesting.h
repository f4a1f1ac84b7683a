// A complete rewrite of an opened document, for tests and benchmarks: every
// object under its old id in a new file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// Writes every object of `opened` under its old id into a new document over
// `output`, in the given form, with the old catalog, information dictionary
// and file identifier, and finalizes it, encrypted by the handler when one
// is given. Returns the number of objects; a finalize that writes nothing is
// ERR_INCONSISTENCY.
inline std::size_t RewriteInto(const Document& opened, const IO::Stream::Ptr& output, const PDFFormat& format,
                               const SecurityHandler::Ptr& handler = SecurityHandler::Ptr())
{
    std::string id0, id1;
    opened.GetID(id0, id1);
    Document rewritten(output, false, format, handler, opened.GetCatalogObjID(),
                       opened.GetDocInfoObjID(), id0, id1, Options());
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
    if (!rewritten.Finalize(nullptr))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return ids.size();
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
