// Name trees whose entries hold one of three kinds of value (the named
// destinations: explicit destinations, destination dictionaries, actions):
// looking one key up, reading the whole tree into a sorted map, giving an
// existing key new values in place, building a new tree from a map, and
// deleting the node objects below a node.
//
// Keys are byte strings in std::string order: the first differing byte
// decides as an unsigned value and a proper prefix sorts first.
//
// Trees come from files, so every walk keeps the set of nodes it entered
// and a bound on their depth; a node reached twice or nested deeper than
// ADP::MaxTreeDepth fails with ERR_PDF_STRUCTURE instead of looping.
#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Core;

// The typed document of a document core (defined with the core), for the
// forms below that take the core.
ADP::Document& CoreDocument(Core& core);

// The three values of one entry, and a whole tree as a sorted map.
template <class Node>
using Values3 = std::tuple<typename Node::ValueA, typename Node::ValueB, typename Node::ValueC>;
template <class Key, class Node>
using Map3 = std::map<Key, Values3<Node>>;

// The most entries a leaf of a tree built here receives.
constexpr std::size_t NameTreeLeafCapacity = 100;

namespace NameTrees3Detail {

// The kid of an intermediate node whose range holds key: kids are taken in
// order; one whose lower limit is above key is passed over, the first whose
// upper limit is not below key is chosen. A kid examined that has not
// exactly two limits is ERR_PDF_OBJECT_DAMAGED. Empty when none holds key.
template <class Key, class Node>
typename Node::Ptr SelectKid(const Key& key, const Node& node)
{
    for (const typename Node::Ptr& kid : node.kids) {
        const Node& loaded = ADP::TreeNodes::Load(kid);
        if (loaded.limits.size() != 2)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        if (key < loaded.limits[0])
            continue;
        if (!(loaded.limits[1] < key))
            return kid;
    }
    return typename Node::Ptr();
}

// Descends from node to the leaf whose range holds key, pinning every node
// on the way in pins; calls leaf(handle, node, holder) there, where holder
// is the innermost indirect node above the leaf (or the one given). Returns
// false when no kid's range holds key.
template <class Key, class Node, class Leaf>
bool Descend(const Key& key, typename Node::Ptr node, typename Node::Ptr holder, Leaf leaf)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ADP::TreeNodes::VisitedNodes visited;
    std::deque<ADP::Memory::AutoLockPtr> pins;
    for (std::size_t depth = 0;; ++depth) {
        visited.Enter(node, depth);
        const Node& loaded = ADP::TreeNodes::Load(node);
        pins.emplace_back(node);
        if (loaded.kids.empty()) {
            leaf(node, holder);
            return true;
        }
        const typename Node::Ptr kid = SelectKid(key, loaded);
        if (kid.IsEmpty())
            return false;
        if (node.IsIndirect())
            holder = node;
        node = kid;
    }
}

// The values of one entry as a tuple.
template <class Node>
Values3<Node> ValuesOf(const typename Node::Item& item)
{
    return Values3<Node>(item.valueA, item.valueB, item.valueC);
}

// A new direct node holding the entries [begin, end) of a map, as a leaf
// when they fit in capacity, else with leaf kids registered in document.
template <class Key, class Node, class Iterator>
typename Node::Ptr Build(ADP::Document& document, Iterator begin, Iterator end, std::size_t count,
                         std::size_t capacity)
{
    typename Node::Ptr node(new Node());
    Iterator last = end;
    --last;
    node->limits = {begin->first, last->first};
    if (count > capacity) {
        const std::size_t chunks = (count + capacity - 1) / capacity;
        const std::size_t per = (count + chunks - 1) / chunks;
        Iterator from = begin;
        for (std::size_t done = 0; done < count;) {
            const std::size_t take = count - done < per ? count - done : per;
            Iterator to = from;
            std::advance(to, take);
            // Each run is built as a tree of its own with the usual leaf size.
            typename Node::Ptr kid = Build<Key, Node>(document, from, to, take, NameTreeLeafCapacity);
            node->kids.push_back(kid);
            document.AddNewObject(kid);
            from = to;
            done += take;
        }
        return node;
    }
    node->items.reserve(count);
    for (Iterator at = begin; at != end; ++at) {
        typename Node::Item item;
        item.key = at->first;
        if (!std::get<0>(at->second).IsEmpty())
            item.valueA = std::get<0>(at->second);
        else if (!std::get<1>(at->second).IsEmpty())
            item.valueB = std::get<1>(at->second);
        else
            item.valueC = std::get<2>(at->second);
        node->items.push_back(std::move(item));
    }
    return node;
}

} // namespace NameTrees3Detail

// A copy of the leaf entry whose key equals key, or an empty item (empty
// key and values) when the tree does not hold it. Only the path to the key
// is read. An empty node is ERR_WRONG_PARAM; a kid examined on the way
// without exactly two limits is ERR_PDF_OBJECT_DAMAGED.
template <class Key, class Node>
typename Node::Item TreeLookup(const Key& key, typename Node::Ptr node)
{
    typename Node::Item found;
    NameTrees3Detail::Descend<Key, Node>(
        key, node, typename Node::Ptr(), [&](const typename Node::Ptr& leaf, const typename Node::Ptr&) {
            for (const typename Node::Item& item : ADP::TreeNodes::Load(leaf).items)
                if (item.key == key) {
                    found = item;
                    return;
                }
        });
    return found;
}

// Every entry of the leaves below node, by key. Within a leaf the last of
// two equal keys wins, across leaves the first in tree order. Limits are
// neither read nor checked. An empty node is ERR_WRONG_PARAM.
template <class Key, class Node>
Map3<Key, Node> TreeToMap3(typename Node::Ptr node)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Map3<Key, Node> all;
    ADP::TreeNodes::ForEachNode(node, [&](const typename Node::Ptr& handle) {
        const Node& loaded = ADP::TreeNodes::Load(handle);
        if (!loaded.kids.empty())
            return;
        Map3<Key, Node> leaf;
        for (const typename Node::Item& item : loaded.items)
            leaf[item.key] = NameTrees3Detail::ValuesOf<Node>(item);
        all.insert(leaf.begin(), leaf.end());
    });
    return all;
}

// Gives the existing entry key the values (a, b, c), exactly one of which
// must be set (else ERR_WRONG_PARAM with three booleans: which are set).
// The leaf is flagged modified first when it is indirect, else the
// innermost indirect node above it, else holder (the nearest indirect
// object holding node; empty when the caller flagged it already). An
// absent key changes nothing. Keys and limits never change.
template <class Key, class Node>
void TreeUpdate3(const Key& key, typename Node::Ptr node, typename Node::Ptr holder, typename Node::ValueA a,
                 typename Node::ValueB b, typename Node::ValueC c)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const int set = int(!a.IsEmpty()) + int(!b.IsEmpty()) + int(!c.IsEmpty());
    if (set != 1)
        FOLVEX_THROW(ERR_WRONG_PARAM, !a.IsEmpty(), !b.IsEmpty(), !c.IsEmpty());
    NameTrees3Detail::Descend<Key, Node>(
        key, node, holder, [&](const typename Node::Ptr& leaf, const typename Node::Ptr& above) {
            Node& loaded = *leaf;
            for (typename Node::Item& item : loaded.items) {
                if (item.key != key)
                    continue;
                if (!MarkModified(leaf))
                    MarkModified(above);
                item.valueA = a;
                item.valueB = b;
                item.valueC = c;
                return;
            }
        });
}

// The root of a new tree holding the entries of map, or an empty handle for
// an empty map. The root is a direct object for the caller to store, and
// carries Limits like every node built here. Up to capacity entries make a
// leaf root; more make a root whose kids are leaves of nearly equal size,
// none above capacity, each registered as a new indirect object of
// document. Each entry is written with its first value set (A, B, C).
// capacity 0, an empty key or an entry without a value is ERR_WRONG_PARAM
// (the latter with the key), found before anything is created.
template <class Key, class Node>
typename Node::Ptr MapToTree3(ADP::Document& document, const Map3<Key, Node>& map,
                              const std::size_t capacity = NameTreeLeafCapacity)
{
    if (capacity == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const auto& entry : map) {
        if (entry.first.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (std::get<0>(entry.second).IsEmpty() && std::get<1>(entry.second).IsEmpty() &&
            std::get<2>(entry.second).IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM, entry.first);
    }
    if (map.empty())
        return typename Node::Ptr();
    return NameTrees3Detail::Build<Key, Node>(document, map.begin(), map.end(), map.size(), capacity);
}

// Deletes from document every indirect node below node: kids in order,
// each after everything below it. node itself and the values of the
// entries stay: a new tree built from the same map may share them. An
// empty node or a leaf changes nothing.
template <class Key, class Node>
void DeepDeleteTree(ADP::Document& document, typename Node::Ptr node)
{
    if (node.IsEmpty())
        return;
    // Visiting the kids last to first and reversing the visit gives every
    // node after its kids, the kids in order.
    std::vector<typename Node::Ptr> below;
    ADP::TreeNodes::VisitedNodes visited;
    std::vector<std::pair<typename Node::Ptr, std::size_t>> pending{{node, 0}};
    while (!pending.empty()) {
        const typename Node::Ptr current = pending.back().first;
        const std::size_t depth = pending.back().second;
        pending.pop_back();
        visited.Enter(current, depth);
        if (!current.IsSameObject(node) && current.IsIndirect())
            below.push_back(current);
        const Node& loaded = ADP::TreeNodes::Load(current);
        for (const typename Node::Ptr& kid : loaded.kids)
            if (!kid.IsEmpty())
                pending.emplace_back(kid, depth + 1);
    }
    for (auto at = below.rbegin(); at != below.rend(); ++at)
        document.DeleteObject(*at);
}

// The same two over the core's typed document.
template <class Key, class Node>
typename Node::Ptr MapToTree3(Core& core, const Map3<Key, Node>& map, const std::size_t capacity = NameTreeLeafCapacity)
{
    return MapToTree3<Key, Node>(CoreDocument(core), map, capacity);
}
template <class Key, class Node>
void DeepDeleteTree(Core& core, typename Node::Ptr node)
{
    DeepDeleteTree<Key, Node>(CoreDocument(core), node);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
