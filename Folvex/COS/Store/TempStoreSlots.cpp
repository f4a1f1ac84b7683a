#include "TempStoreSlots.h"

#include <algorithm>
#include <new>

namespace Vantrelle {
namespace Folvex {
namespace COS {

const TempStoreSlots::Handle TempStoreSlots::None;
const std::int64_t TempStoreSlots::Unbounded;

TempStoreSlots::TempStoreSlots(std::int64_t maxFileLength) : maxFileLength(maxFileLength)
{
}

std::uint64_t TempStoreSlots::KeyOf(const Slot& slot)
{
    // Offsets of slots stay below 2^31: an object behind a slot never ends
    // beyond the file's cap, and every other one starts at 0.
    return (static_cast<std::uint64_t>(slot.fileIndex) << 32) | static_cast<std::uint64_t>(slot.offset);
}

std::uint32_t TempStoreSlots::NextPriority()
{
    // xorshift32: the shape of the tree does not depend on what is stored.
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return random;
}

void TempStoreSlots::Clear() noexcept
{
    nodes.clear();
    root = None;
    unused = None;
}

void TempStoreSlots::Pull(Handle node) noexcept
{
    Node& n = nodes[node];
    n.size = 1;
    n.maxRoom = n.room;
    if (n.left != None) {
        n.size += nodes[n.left].size;
        n.maxRoom = std::max(n.maxRoom, nodes[n.left].maxRoom);
    }
    if (n.right != None) {
        n.size += nodes[n.right].size;
        n.maxRoom = std::max(n.maxRoom, nodes[n.right].maxRoom);
    }
}

void TempStoreSlots::Split(Handle tree, std::uint64_t key, Handle& below, Handle& rest) noexcept
{
    if (tree == None) {
        below = None;
        rest = None;
        return;
    }
    if (nodes[tree].key < key) {
        Handle right = None;
        Split(nodes[tree].right, key, right, rest);
        nodes[tree].right = right;
        Pull(tree);
        below = tree;
    } else {
        Handle left = None;
        Split(nodes[tree].left, key, below, left);
        nodes[tree].left = left;
        Pull(tree);
        rest = tree;
    }
}

TempStoreSlots::Handle TempStoreSlots::Merge(Handle left, Handle right) noexcept
{
    if (left == None)
        return right;
    if (right == None)
        return left;
    if (nodes[left].priority > nodes[right].priority) {
        nodes[left].right = Merge(nodes[left].right, right);
        Pull(left);
        return left;
    }
    nodes[right].left = Merge(left, nodes[right].left);
    Pull(right);
    return right;
}

TempStoreSlots::Handle TempStoreSlots::EraseKey(Handle tree, std::uint64_t key) noexcept
{
    if (tree == None)
        return None;
    Node& n = nodes[tree];
    if (n.key == key)
        return Merge(n.left, n.right);
    if (key < n.key)
        n.left = EraseKey(n.left, key);
    else
        n.right = EraseKey(n.right, key);
    Pull(tree);
    return tree;
}

void TempStoreSlots::RefreshPath(Handle tree, std::uint64_t key) noexcept
{
    if (tree == None)
        return;
    if (key < nodes[tree].key)
        RefreshPath(nodes[tree].left, key);
    else if (key > nodes[tree].key)
        RefreshPath(nodes[tree].right, key);
    Pull(tree);
}

TempStoreSlots::Handle TempStoreSlots::Predecessor(std::uint64_t key) const
{
    Handle best = None;
    for (Handle t = root; t != None;) {
        if (nodes[t].key < key) {
            best = t;
            t = nodes[t].right;
        } else {
            t = nodes[t].left;
        }
    }
    return best;
}

TempStoreSlots::Handle TempStoreSlots::Successor(std::uint64_t key) const
{
    Handle best = None;
    for (Handle t = root; t != None;) {
        if (nodes[t].key > key) {
            best = t;
            t = nodes[t].left;
        } else {
            t = nodes[t].right;
        }
    }
    return best;
}

std::int64_t TempStoreSlots::ComputeRoom(const Slot& slot, Handle successor) const
{
    if (successor == None)
        return Unbounded;
    const Slot& next = nodes[successor].slot;
    if (next.fileIndex == slot.fileIndex)
        return next.offset - slot.End();
    if (next.fileIndex == slot.fileIndex + 1)
        return maxFileLength - slot.End();
    // The next file holds no slot: the object goes there when it does not
    // fit behind this slot.
    return Unbounded;
}

void TempStoreSlots::UpdateRoom(Handle handle) noexcept
{
    Node& n = nodes[handle];
    n.room = ComputeRoom(n.slot, Successor(n.key));
    RefreshPath(root, n.key);
}

TempStoreSlots::Handle TempStoreSlots::Insert(const Slot& slot)
{
    Handle handle = unused;
    if (handle != None) {
        unused = nodes[handle].left;
    } else {
        if (nodes.size() >= static_cast<std::size_t>(None))
            throw std::bad_alloc();
        nodes.emplace_back(); // the only step that can fail
        handle = static_cast<Handle>(nodes.size() - 1);
    }
    Node& n = nodes[handle];
    n.slot = slot;
    n.key = KeyOf(slot);
    n.priority = NextPriority();
    n.left = None;
    n.right = None;
    n.room = ComputeRoom(slot, Successor(n.key));
    Pull(handle);
    const Handle predecessor = Predecessor(n.key);

    Handle below = None;
    Handle rest = None;
    Split(root, n.key, below, rest);
    root = Merge(Merge(below, handle), rest);
    if (predecessor != None)
        UpdateRoom(predecessor);
    return handle;
}

void TempStoreSlots::Erase(Handle handle) noexcept
{
    const std::uint64_t key = nodes[handle].key;
    const Handle predecessor = Predecessor(key);
    root = EraseKey(root, key);
    nodes[handle].left = unused;
    nodes[handle].right = None;
    unused = handle;
    if (predecessor != None)
        UpdateRoom(predecessor);
}

TempStoreSlots::Handle TempStoreSlots::First() const
{
    Handle t = root;
    if (t == None)
        return None;
    while (nodes[t].left != None)
        t = nodes[t].left;
    return t;
}

TempStoreSlots::Handle TempStoreSlots::Next(Handle handle) const
{
    return Successor(nodes[handle].key);
}

TempStoreSlots::Handle TempStoreSlots::AtRank(std::size_t rank) const
{
    for (Handle t = root; t != None;) {
        const std::size_t leftSize = nodes[t].left == None ? 0 : nodes[nodes[t].left].size;
        if (rank < leftSize) {
            t = nodes[t].left;
        } else if (rank == leftSize) {
            return t;
        } else {
            rank -= leftSize + 1;
            t = nodes[t].right;
        }
    }
    return None;
}

TempStoreSlots::Handle TempStoreSlots::FirstFit(std::int64_t length) const
{
    Handle t = root;
    if (t == None || nodes[t].maxRoom < length)
        return None;
    for (;;) {
        const Node& n = nodes[t];
        if (n.left != None && nodes[n.left].maxRoom >= length)
            t = n.left;
        else if (n.room >= length)
            return t;
        else
            t = n.right;
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
