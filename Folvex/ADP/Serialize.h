// Writing a member handle of a typed class back as a COS value: nothing for
// an empty handle, a reference for an indirect object (which the document
// writes in its own right), the object's own serialisation for a direct one.
#pragma once

#include <cstddef>
#include <string>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// Direct objects may nest this deep inside one another when they are
// written; deeper nesting (or a direct object that contains itself) is
// ERR_INCONSISTENCY instead of exhausting the stack.
constexpr std::size_t MaxSerializeDepth = 512;

// The COS value that stands for the handle's object: a new null object for
// an empty handle; a new reference for an indirect object, which is neither
// loaded nor serialised (so a swapped-out object costs no file access); for
// a direct object what its SaveSerialize returns, inline.
COS::ObjectPtr Serialize(const Memory::SwapablePtrBase& handle);

// Sets key in the dictionary (or stream dictionary) to the handle's value as
// above; an empty handle leaves the dictionary alone, so an entry the key
// already holds stays. An existing key keeps its place. A direct object that
// serialises to nothing removes the key; one that serialises to a stream, a
// key with a NUL byte, or an object that is no dictionary is ERR_WRONG_PARAM,
// and the dictionary keeps its entries.
void Serialize(COS::Object& dictionary, const std::string& key, const Memory::SwapablePtrBase& handle);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
