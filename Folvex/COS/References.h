// The references an object holds: the objects it leads to, for the walks
// that follow a document's object graph.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Calls visit(id, key) for every reference among the values inside object
// (array elements and dictionary values at any depth, a stream's dictionary
// included), in the order they stand. key is the key of the dictionary
// entry whose value holds the reference, directly or in arrays (a
// reference in /Kids [...] comes with "Kids"); an empty string outside any
// entry. The walk keeps its own stack, so deep nesting cannot exhaust the
// call stack.
template <class Visit>
void ForEachReference(const Object& object, Visit visit)
{
    static const std::string none;
    // Each value with the key it sits under; pushed in reverse, so that
    // the values come out in the order they stand.
    std::vector<std::pair<const Object*, const std::string*>> pending{{&object, &none}};
    while (!pending.empty()) {
        const std::pair<const Object*, const std::string*> top = pending.back();
        pending.pop_back();
        const Object& value = *top.first;
        switch (value.kind) {
        case Object::Type::Reference:
            visit(value.objID, *top.second);
            break;
        case Object::Type::Array:
            for (std::size_t i = value.arrayItems.Size(); i-- > 0;)
                if (value.arrayItems[i])
                    pending.emplace_back(value.arrayItems[i].get(), top.second);
            break;
        case Object::Type::Dictionary:
        case Object::Type::Stream:
            for (std::size_t i = value.dictItems.Size(); i-- > 0;) {
                const Dictionary::DicItem& entry = value.dictItems[i];
                if (entry.value)
                    pending.emplace_back(entry.value.get(), &entry.key);
            }
            break;
        default:
            break;
        }
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
