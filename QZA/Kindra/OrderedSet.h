// An unordered set that yields its members in a given order. The tables list
// a set's members in the order callers see them (file-dialog masks, the
// default extension first); an unordered set iterates in the order its
// buckets chain the nodes, which is not the order of insertion, so the set is
// filled in whichever order makes it yield the list's. A copy of the set keeps
// that order.
#pragma once

#include <vector>

namespace Vantrelle {
namespace Kindra {

template <typename Set>
Set MakeOrderedSet(const std::vector<typename Set::value_type>& members)
{
    // The standard library chains a node that starts a bucket in front of
    // the others; a library that appends is caught by the check below.
    Set set(members.rbegin(), members.rend());
    if (std::vector<typename Set::value_type>(set.begin(), set.end()) != members)
        set = Set(members.begin(), members.end());
    return set;
}

} // namespace Kindra
} // namespace Vantrelle
