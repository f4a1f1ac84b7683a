// The references an object holds: the objects it leads to, for the walks
// that follow a document's object graph.
#pragma once

#include <cstddef>
#include <vector>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Calls visit(id) for every reference among the values inside object (array
// elements and dictionary values at any depth, a stream's dictionary
// included), in the order they stand. The walk keeps its own stack, so deep
// nesting cannot exhaust the call stack.
template <class Visit>
void ForEachReference(const Object& object, Visit visit)
{
    // Pushed in reverse, so that the values come out in the order they
    // stand.
    std::vector<const Object*> pending{&object};
    while (!pending.empty()) {
        const Object& value = *pending.back();
        pending.pop_back();
        switch (value.kind) {
        case Object::Type::Reference:
            visit(value.objID);
            break;
        case Object::Type::Array:
            for (std::size_t i = value.arrayItems.Size(); i-- > 0;)
                if (value.arrayItems[i])
                    pending.push_back(value.arrayItems[i].get());
            break;
        case Object::Type::Dictionary:
        case Object::Type::Stream:
            for (std::size_t i = value.dictItems.Size(); i-- > 0;)
                if (value.dictItems[i].value)
                    pending.push_back(value.dictItems[i].value.get());
            break;
        default:
            break;
        }
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
