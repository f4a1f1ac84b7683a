// The slots of a temporary object store, ordered by file and offset, with
// the first-fit search of free space that placing a new object needs.
//
// Every slot carries the room that follows it: up to the next slot of its
// file, up to the file's length cap when the next slot starts the next file,
// and unbounded when no slot follows in this or the next file (the object
// then goes behind the slot or to offset 0 of the next file). The slots are
// the nodes of a treap keyed by (file, offset); each node keeps the largest
// room in its subtree and its subtree's size, so that the first slot with
// enough room, the slot at a rank and a slot's neighbours are all found in
// logarithmic time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "Folvex/COS/ObjID.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class TempStoreSlots
{
public:
    struct Slot
    {
        ObjID id;
        std::uint8_t fileIndex = 0;
        std::int64_t offset = 0;
        std::int64_t length = 0;

        std::int64_t End() const { return offset + length; }
    };

    // A slot's handle; stays valid until the slot is erased or the set is
    // cleared.
    typedef std::uint32_t Handle;
    static const Handle None = std::numeric_limits<Handle>::max();

    // Room behind a slot that no length exceeds.
    static const std::int64_t Unbounded = std::numeric_limits<std::int64_t>::max();

    // maxFileLength: no object placed behind a slot may end beyond it.
    explicit TempStoreSlots(std::int64_t maxFileLength);

    std::size_t Size() const { return root == None ? 0 : nodes[root].size; }
    bool Empty() const { return root == None; }

    // Drops every slot.
    void Clear() noexcept;

    // Adds a slot, which must not overlap another one. Only the allocation
    // can fail (std::bad_alloc), and then nothing has changed.
    Handle Insert(const Slot& slot);
    // Never fails.
    void Erase(Handle handle) noexcept;

    const Slot& Get(Handle handle) const { return nodes[handle].slot; }
    // Free bytes behind the slot for an object placed there, as described
    // above; Unbounded or a count that may be negative.
    std::int64_t RoomAfter(Handle handle) const { return nodes[handle].room; }

    Handle First() const;
    Handle Next(Handle handle) const;
    // The slot with this rank (0 the first), None beyond the last.
    Handle AtRank(std::size_t rank) const;
    // The first slot whose room holds length bytes, None when there is none.
    Handle FirstFit(std::int64_t length) const;

private:
    struct Node
    {
        Slot slot;
        std::uint64_t key = 0;
        std::int64_t room = 0;
        std::int64_t maxRoom = 0;
        std::uint32_t size = 1;
        std::uint32_t priority = 0;
        Handle left = None; // also the link of the list of unused nodes
        Handle right = None;
    };

    static std::uint64_t KeyOf(const Slot& slot);
    std::uint32_t NextPriority();
    void Pull(Handle node) noexcept;
    // Splits the tree into keys below key and keys from key on.
    void Split(Handle tree, std::uint64_t key, Handle& below, Handle& rest) noexcept;
    Handle Merge(Handle left, Handle right) noexcept;
    Handle EraseKey(Handle tree, std::uint64_t key) noexcept;
    // Recomputes maxRoom along the path down to key after the room of the
    // slot with that key has changed.
    void RefreshPath(Handle tree, std::uint64_t key) noexcept;
    Handle Predecessor(std::uint64_t key) const;
    Handle Successor(std::uint64_t key) const;
    std::int64_t ComputeRoom(const Slot& slot, Handle successor) const;
    void UpdateRoom(Handle handle) noexcept;

    std::int64_t maxFileLength;
    std::vector<Node> nodes;
    Handle root = None;
    Handle unused = None;
    std::uint32_t random = 0x9E3779B9u;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
