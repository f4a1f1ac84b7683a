// What the nodes of the document's trees share (number trees, name trees,
// and the outline for its guards): a node loaded through its handle, the
// /Kids of a node read and written, the arrays of a node given by
// reference, and the walks over a tree.
//
// Trees come from files, so every walk keeps the set of nodes it entered
// and a bound on their depth: a node reached twice (a /Kids cycle, or a
// subtree two parents share) or nested deeper than MaxTreeDepth fails with
// ERR_PDF_STRUCTURE instead of looping or exhausting the stack. Walks are
// iterative, so a deep file costs no stack.
#pragma once

#include <cstddef>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// How many levels of kids a walk follows below the node it starts from.
constexpr std::size_t MaxTreeDepth = 512;

namespace TreeNodes {

// ERR_PDF_STRUCTURE carrying the node's object number and generation.
[[noreturn]] void ThrowStructure(const Memory::SwapablePtrBase& node);

// The nodes a walk has entered.
class VisitedNodes
{
public:
    // Adds the node; one entered before, or a depth beyond MaxTreeDepth, is
    // ERR_PDF_STRUCTURE.
    void Enter(const Memory::SwapablePtrBase& node, std::size_t depth);

private:
    std::unordered_set<const Memory::SwapableRef*> entered;
};

// The node behind a handle. One the document already holds as another
// class is a damaged tree, reported as an error list like every other
// fault; a node that cannot be read passes its errors on.
template <class Node>
const Node& Load(const Memory::SwapablePtr<Node>& node)
{
    try {
        return *node;
    } catch (const std::bad_cast&) {
        ThrowStructure(node);
    }
}

// The array a /Kids, /Nums or /Names value gives: the value itself, or the
// object it refers to. A reference to nothing is ERR_OBJECT_NOT_FOUND, one
// that cannot be read passes its errors on; anything but an array is
// ERR_PDF_SYNTAX.
COS::ConstObjectPtr RequireArray(Document& document, const COS::ConstObjectPtr& value);

// The key element of a pair array, with a reference followed one level; a
// reference to nothing is ERR_OBJECT_NOT_FOUND. The caller tests the kind.
COS::ConstObjectPtr ResolveKey(Document& document, const COS::ConstObjectPtr& element);

// A new, empty COS array with room for that many elements.
COS::ObjectPtr NewArray(std::size_t room);

// The Custom row of /Kids: each element through Node::Create without check,
// kept even when the handle is empty. An empty array is left to the kept
// entries (see EmptyAsRead).
template <class Node>
bool ReadKids(Node& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    const COS::ConstObjectPtr array = RequireArray(document, value);
    const std::size_t count = array->arrayItems.Size();
    self.kids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto kid = Node::Create(document, array->arrayItems[i], false);
        // An element no node takes is written back in its place as read,
        // until a caller assigns the slot.
        if (kid.IsEmpty())
            KeepElementInSlot({&kid}, array->arrayItems[i]);
        self.kids.push_back(kid);
    }
    return count != 0;
}

// The DropsKept test of a list member (kids, pairs) whose row leaves an
// empty array to the kept entries, so that it is written back as read
// while the list is: the kept entry goes once a caller assigned or cleared
// the list (a list the caller fills is written by its row).
template <auto P, class Node>
bool EmptyAsReadChanged(const Node& self)
{
    return (self.*P).Assigned();
}

// /Kids when there are kids; an empty kid is written as the element read
// for its slot, else as null.
template <class Node>
void WriteKids(const Node& self, COS::Object& out)
{
    if (self.kids.empty())
        return;
    COS::ObjectPtr array = NewArray(self.kids.size());
    for (const auto& kid : self.kids)
        array->arrayItems.PushBack(SerializeSlot({&kid}));
    out.dictItems.Set("Kids", array);
}

// /Limits as held: nothing for none, the two keys through make, and
// ERR_INCONSISTENCY for any other count.
template <class Key, class Make>
void WriteLimits(const std::vector<Key>& limits, COS::Object& out, Make make)
{
    if (limits.empty())
        return;
    if (limits.size() != 2)
        FOLVEX_THROW(ERR_INCONSISTENCY, limits.size());
    COS::ObjectPtr array = NewArray(2);
    array->arrayItems.PushBack(make(limits[0]));
    array->arrayItems.PushBack(make(limits[1]));
    out.dictItems.Set("Limits", array);
}

// Visits the tree under root in tree order: for each node enter(handle,
// node), then visit(item) for each of its items, then each kid's subtree in
// turn. visit answers false to stop the walk. Kids are loaded as needed;
// empty kids are skipped.
template <class Node, class Enter, class Visit>
void Walk(const Memory::SwapablePtr<Node>& root, Enter enter, Visit visit)
{
    typedef Memory::SwapablePtr<Node> Ptr;
    if (root.IsEmpty())
        return;
    struct Frame
    {
        Ptr node;
        std::size_t nextKid;
    };
    std::vector<Frame> stack;
    VisitedNodes visited;
    // Enters a node; false when visit asked to stop.
    auto start = [&](const Ptr& node) -> bool {
        visited.Enter(node, stack.size());
        const Node& loaded = Load(node);
        // Pinned while its items are visited, so that nothing visit loads
        // can unload it under us.
        const Memory::AutoLockPtr pin(node);
        enter(node, loaded);
        for (const auto& item : loaded.items)
            if (!visit(item))
                return false;
        stack.push_back(Frame{node, 0});
        return true;
    };
    if (!start(root))
        return;
    while (!stack.empty()) {
        const Ptr node = stack.back().node;
        const std::size_t at = stack.back().nextKid++;
        const Node& loaded = Load(node);
        if (at >= loaded.kids.size()) {
            stack.pop_back();
            continue;
        }
        const Ptr kid = loaded.kids[at];
        if (kid.IsEmpty())
            continue;
        if (!start(kid))
            return;
    }
}

// Every item of the tree under root in tree order, visit(item) answering
// false to stop; see Walk.
template <class Node, class Visit>
void ForEachItem(const Memory::SwapablePtr<Node>& root, Visit visit)
{
    Walk(root, [](const Memory::SwapablePtr<Node>&, const Node&) {}, visit);
}

// Every node of the tree under root, root first, in tree order; see Walk.
template <class Node, class Visit>
void ForEachNode(const Memory::SwapablePtr<Node>& root, Visit visit)
{
    Walk(
        root,
        [&](const Memory::SwapablePtr<Node>& node, const Node&) { visit(node); },
        [](const auto&) { return true; });
}

// Where a key lies against the limits of a node.
enum class Placement
{
    Below,  // before the least key
    Within, // between the two keys, both included
    Above,  // after the greatest key
    Unknown // the node has no limits to tell
};

// The kids of a node that may hold the key, in order, into chosen. Kids are
// ordered by their limits in a well-formed tree, so a binary search over
// them loads only the few it probes; an empty kid or one without limits
// makes every kid whose limits do not leave the key out a candidate.
template <class Ptr, class Place>
void ChooseKids(const std::vector<Ptr>& kids, Place place, std::vector<Ptr>& chosen)
{
    std::size_t low = 0, high = kids.size();
    bool ordered = true;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const Placement where = kids[middle].IsEmpty() ? Placement::Unknown : place(Load(kids[middle]));
        if (where == Placement::Unknown) {
            ordered = false;
            break;
        }
        if (where == Placement::Above)
            low = middle + 1;
        else
            high = middle;
    }
    if (ordered) {
        if (low < kids.size() && place(Load(kids[low])) == Placement::Within)
            chosen.push_back(kids[low]);
        return;
    }
    for (const Ptr& kid : kids)
        if (!kid.IsEmpty()) {
            const Placement where = place(Load(kid));
            if (where == Placement::Within || where == Placement::Unknown)
                chosen.push_back(kid);
        }
}

// Looks a key up in the tree under root: the root's items and then, below
// each node, only the kids whose limits may hold the key (place(node) tells
// where the key lies against a node's limits). match(item) answers true for
// the item sought, and the search ends there; false when no item matched.
// In a balanced tree with limits this reads one path from the root. Fails
// as Walk does.
template <class Node, class Place, class Match>
bool Search(const Memory::SwapablePtr<Node>& root, Place place, Match match)
{
    typedef Memory::SwapablePtr<Node> Ptr;
    if (root.IsEmpty())
        return false;
    struct Pending
    {
        Ptr node;
        std::size_t depth;
    };
    std::vector<Pending> pending{Pending{root, 0}};
    std::vector<Ptr> chosen;
    VisitedNodes visited;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        visited.Enter(next.node, next.depth);
        const Node& loaded = Load(next.node);
        const Memory::AutoLockPtr pin(next.node);
        for (const auto& item : loaded.items)
            if (match(item))
                return true;
        chosen.clear();
        ChooseKids(loaded.kids, place, chosen);
        for (auto kid = chosen.rbegin(); kid != chosen.rend(); ++kid)
            pending.push_back(Pending{*kid, next.depth + 1});
    }
    return false;
}

// The placement of a key against a node's limits, for keys that compare
// with <.
template <class Key, class Limit, class Value>
Placement PlaceKey(const Key& key, const std::vector<Limit>& limits, Value value)
{
    if (limits.size() != 2)
        return Placement::Unknown;
    if (key < value(limits[0]))
        return Placement::Below;
    if (value(limits[1]) < key)
        return Placement::Above;
    return Placement::Within;
}

} // namespace TreeNodes
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
