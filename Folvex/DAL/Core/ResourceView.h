// Reading a resource dictionary that the document already holds as another
// class. A page may name itself as its /Resources, so that its fonts and
// forms sit beside its own entries (other readers draw such pages); the
// store hands out one indirect object as one typed instance only, and that
// instance is the page, so the resource handle cannot be dereferenced.
// Readers that only look names up take a view instead.
#pragma once

#include "Folvex/ADP/Document/Dictionary_Resource.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The handle itself when it can be read as a resource dictionary: empty,
// direct, not in memory (the next dereference loads it as one) or loaded as
// one. For an indirect object loaded as another class, a new direct
// resource dictionary read from that object's current state: a read-only
// snapshot for lookups, which the document neither saves nor records for
// undo, and whose changes are lost; the object keeps its one typed
// instance, unchanged and still loaded.
// Where the object's state is no dictionary, or reading it fails on
// damaged data, the handle itself (whose dereference then fails as
// before); other failures (memory) pass on.
ADP::Dictionary_ResourcePtr ResourceView(const ADP::Dictionary_ResourcePtr& resources);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
