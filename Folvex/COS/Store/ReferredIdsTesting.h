// The ids a file's objects refer to, as qpdf lists them: a rewrite writes
// only what the document reaches, so an object of a source may be missing
// from its rewrite only when nothing in the rewrite refers to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "Folvex/COS/Store/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// The ids that the values of the objects refer to (qpdf's "N G R"), at any
// depth, stream dictionaries included.
inline std::set<ObjID> ReferredIds(const std::map<ObjID, Json>& objects)
{
    std::set<ObjID> ids;
    std::vector<const Json*> pending;
    for (const auto& object : objects)
        pending.push_back(&object.second);
    while (!pending.empty()) {
        const Json& value = *pending.back();
        pending.pop_back();
        unsigned long long number = 0;
        unsigned generation = 0;
        char r = 0;
        if (value.kind == Json::String &&
            std::sscanf(value.text.c_str(), "%llu %u %c", &number, &generation, &r) == 3 && r == 'R')
            ids.insert(ObjID(number, static_cast<std::uint16_t>(generation)));
        for (const Json& item : value.items)
            pending.push_back(&item);
        for (const auto& member : value.members)
            pending.push_back(&member.second);
    }
    return ids;
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
