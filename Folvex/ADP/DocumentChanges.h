// The changes a typed document announces, counted for the caches kept over
// it: every PrepareChange on an indirect object (each time), every new and
// every deleted object is one change, and the ids of the last ones are
// kept, so that a cache made at one count can bring itself up to date with
// what changed since instead of starting over. A document's changes are
// kept only once a cache has asked for its count.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/COS/ObjID.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// The number of changes so far; from the first call on, the document's
// changes are kept.
std::uint64_t GetChangeCount(const Document& document);
// The ids of the objects changed after the count, in order, repeats
// included; false when they are no longer known (too many changes since,
// an undo or a redo, a save): the cache starts over then.
bool GetChangesSince(const Document& document, std::uint64_t count, std::vector<COS::ObjID>& ids);

// For the document itself: a change of the object; every change so far
// unknown (undo, redo, save); the document going away.
namespace DocumentChanges {
void Note(const Document& document, const COS::ObjID& id);
void Forget(const Document& document);
void Drop(const Document& document);
} // namespace DocumentChanges

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
