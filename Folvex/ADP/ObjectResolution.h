// Following an indirect reference through a typed document: the one way in
// which typed code reads the object a COS reference names.
#pragma once

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// The object itself when it is null or not a reference (the same pointer,
// not a copy). A reference is resolved through the document, which answers
// with the newest state of the object (a loaded or swapped-out typed object
// serialised, else the object read from the file, a stream's data decoded).
// One call follows one level: a target that is itself a reference comes back
// as it is. When the document reports a failure in its returned list,
// throwOnError throws that list and otherwise the answer is null; failures
// the document throws pass through, except that without throwOnError a
// reference to an object the file lacks (ERR_OBJECT_NOT_FOUND) reads as null,
// as PDF defines it.
COS::ObjectPtr ReadObject(Document& document, COS::ObjectPtr object, bool throwOnError);
COS::ConstObjectPtr ReadObject(Document& document, COS::ConstObjectPtr object, bool throwOnError);

// The document's one shared handle for the indirect object a reference
// names, made (unloaded) the first time the id is seen; nothing is read. The
// caller passes a reference; an id out of range is ERR_WRONG_PARAM.
Memory::ObjRepPtr GetObjectPtr(Document& document, const COS::ConstObjectPtr& reference);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
