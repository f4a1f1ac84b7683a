// What a document still uses: the indirect objects reachable from its
// catalog and information dictionary, and how often each is referred to.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>

#include "Folvex/COS/ObjID.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The references to each object from the objects reachable, counted once
// per occurrence (a page's /Contents naming a stream counts 1).
typedef std::unordered_map<COS::ObjID, std::uint32_t, COS::ObjID::Hasher> ReferenceCounts;

// The ids of the objects reachable from the catalog and the information
// dictionary as the document stands; a page counts only when reached through
// a page tree's /Kids, so a page taken off the tree uses nothing any more.
// With references, the references made by the objects reached are counted
// into it too. An object that cannot be read refers to nothing.
std::set<COS::ObjID> ReachableObjects(const Core& core, ReferenceCounts* references = nullptr);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
