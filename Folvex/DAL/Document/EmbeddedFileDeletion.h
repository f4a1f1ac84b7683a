// Removing an embedded file for good: once its holders (a name-tree entry,
// a caller's handle) let go of a file specification, the specification,
// its "EF" dictionary and its embedded file streams are deleted from the
// document, so that a save no longer writes the data. Objects that
// anything else in the document still refers to stay.
#pragma once

#include <vector>

#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Appends the indirect objects that carry the file, each once: the
// specification, its "EF" dictionary and the embedded file streams that
// dictionary names ("DOS" included). Read before anything is deleted.
void GatherEmbeddedFileObjects(const ADP::Dictionary_FileSpecificationPtr& specification,
                               std::vector<ADP::Memory::SwapablePtrBase>& objects);

// Deletes each of the objects that no object reachable from the catalog or
// the document information dictionary refers to any more. The walk covers
// the current state of the document (changed objects as they now are);
// an object it cannot read (a deleted one) is passed over as a leaf.
void DeleteUnreachableObjects(Core& core, const std::vector<ADP::Memory::SwapablePtrBase>& objects);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
