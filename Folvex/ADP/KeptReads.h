// Reads kept for an object's first load. Telling the kids of a page-tree
// node apart reads every page the node lists; a long document then loads
// those same pages one by one, which read and parsed each page again. The
// read a kind test made is kept, and the page's load takes it instead of
// reading the file once more.
//
// Only a read that is the whole object is kept: a dictionary or array
// holding no string and no stream, which is all a skeleton read leaves out,
// of an object that is neither loaded, changed nor in the swap store. A
// kept read is given out once. A change of the object drops its read; an
// object made or deleted, a save, an undo or a redo drops every read of the
// document, as each can change what reading the file gives (a reference to
// an object that does not exist reads as null). At most MaxKeptReads reads
// are kept per document; once as many are kept, later ones are not.
#pragma once

#include <cstddef>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

namespace KeptReads {

const std::size_t MaxKeptReads = 8192;

// Whether the read holds all of the object: no string, no stream, at any
// depth.
bool IsWhole(const COS::Object& object);
// Keeps the read of the object with the id, if it is whole and the object
// is neither loaded, changed nor in the swap store.
void Keep(const Document& document, const COS::ObjID& id, const COS::ObjectPtr& object);
// The kept read of the id, given out once; null when none is kept.
COS::ObjectPtr Take(const Document& document, const COS::ObjID& id);
// The object changed (drops its read), or objects were made or deleted
// (drops every read of the document).
void Changed(const Document& document, const COS::ObjID& id, bool objectsMadeOrDeleted);
// Drops every read of the document: a save, an undo, a redo, its end.
void Forget(const Document& document);

} // namespace KeptReads

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
