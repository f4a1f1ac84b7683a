// Unloading typed objects again: the automatic swapper, trimming on request
// and the swap store of changed objects.
//
// Loaded indirect objects sit in two intrusive lists ordered by time stamp,
// least recently used at the front: stream-like objects (the only ones the
// automatic swapper unloads, since they hold decoded data) and all others.
// Every access moves its block to the back, so the swapper takes its
// candidates from the front without walking the collection.
#include <algorithm>
#include <functional>
#include <iterator>

#include "Folvex/ADP/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using Memory::ObjRepPtr;
using Memory::Swapable;
using Memory::SwapableRef;

namespace {

constexpr std::size_t OptimalFloor = 500;

} // namespace

void Document::Link(SwapableRef& block)
{
    if (block.loadedList != 0 || block.object == nullptr)
        return;
    const std::uint8_t which = block.object->GetSwappingPriority() == Swapable::PriorityStream ? 1 : 2;
    LoadedList& list = ListOf(which);
    // Usually the newest stamp; objects touched while this one was being
    // parsed may have later ones. A new object, never used (stamp 0), goes
    // straight to the least recently used end.
    SwapableRef* after = list.back;
    if (list.front != nullptr && list.front->timeStamp >= block.timeStamp)
        after = nullptr;
    while (after != nullptr && after->timeStamp > block.timeStamp)
        after = after->lruPrev;
    block.lruPrev = after;
    block.lruNext = after != nullptr ? after->lruNext : list.front;
    if (block.lruNext != nullptr)
        block.lruNext->lruPrev = &block;
    else
        list.back = &block;
    if (after != nullptr)
        after->lruNext = &block;
    else
        list.front = &block;
    block.loadedList = which;
    ++list.count;
    if (which == 1)
        loadedStreamBytes += block.loadedBytes;
}

void Document::Unlink(SwapableRef& block) noexcept
{
    if (block.loadedList == 0)
        return;
    LoadedList& list = ListOf(block.loadedList);
    if (block.lruPrev != nullptr)
        block.lruPrev->lruNext = block.lruNext;
    else
        list.front = block.lruNext;
    if (block.lruNext != nullptr)
        block.lruNext->lruPrev = block.lruPrev;
    else
        list.back = block.lruPrev;
    if (block.loadedList == 1)
        loadedStreamBytes -= block.loadedBytes;
    --list.count;
    block.lruPrev = block.lruNext = nullptr;
    block.loadedList = 0;
}

void Document::DropObject(SwapableRef& block) noexcept
{
    Unlink(block);
    delete block.object;
    block.object = nullptr;
    block.loadedBytes = 0;
}

bool Document::DropUnchanged(SwapableRef& block) noexcept
{
    if (block.object == nullptr || block.modified || block.lockCount > 0)
        return false;
    DropObject(block);
    return true;
}

COS::TempStore& Document::SwapStore()
{
    if (!swapStore)
        swapStore.reset(new COS::TempStore());
    return *swapStore;
}

bool Document::IsInSwapStore(const COS::ObjID& id) const
{
    return swapStore && swapStore->CheckIfIndirectObjectExists(id);
}

void Document::Unload(SwapableRef& block)
{
    if (block.object == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
    if (block.modified)
    {
        // Written before the object goes, so a failure keeps the change in
        // memory.
        COS::ObjectPtr state = block.object->SaveSerialize();
        if (!state)
            FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
        SwapStore().WriteIndirectObject(block.objID, *state);
    }
    DropObject(block);
}

void Document::MakeRoom(std::uint64_t incomingBytes)
{
    for (;;)
    {
        const bool tooMany = loadedStreams.count > options.maxLoadedStreams;
        const bool tooLarge = loadedStreamBytes + incomingBytes > options.maxLoadedStreamBytes;
        if (!tooMany && !tooLarge)
            return;
        SwapableRef* candidate = loadedStreams.front;
        while (candidate != nullptr && candidate->lockCount > 0)
            candidate = candidate->lruNext;
        // Everything left is pinned: nothing more can be done now.
        if (candidate == nullptr)
            return;
        Unload(*candidate);
    }
}

void Document::SwapOne()
{
    MakeRoom(0);
}

void Document::Swap(ObjectCollection::iterator entry)
{
    if (entry == objects.end())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    SwapableRef& block = BlockOf(*entry, ERR_INCONSISTENCY);
    if (block.object == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
    Unload(block);
}

void Document::SwapOptimal()
{
    std::size_t loaded = 0, locked = 0;
    for (const ObjRepPtr& entry : objects)
    {
        const SwapableRef& block = BlockOf(entry, ERR_MM_INCONSISTENCY);
        if (block.object != nullptr)
        {
            ++loaded;
            if (block.lockCount > 0)
                ++locked;
        }
    }
    const std::size_t floor = std::max(locked, OptimalFloor);
    std::size_t toUnload = loaded > floor ? (loaded - floor) / 2 : 0;
    if (toUnload == 0)
        return;
    // A stable merge sort that relinks the nodes, so the index stays valid.
    objects.sort([](const ObjRepPtr& a, const ObjRepPtr& b) { return &a != &b && ObjRepPtr::Compare(a, b); });
    const ObjectCollection::iterator rangeEnd = std::next(objects.begin(), static_cast<std::ptrdiff_t>(toUnload));
    auto pass = [&](const std::function<bool(const SwapableRef&)>& wanted) {
        for (ObjectCollection::iterator it = objects.begin(); it != rangeEnd && toUnload > 0; ++it)
        {
            SwapableRef& block = *it->GetRef();
            if (block.object == nullptr || block.lockCount > 0)
                return;
            if (!wanted(block))
                continue;
            Unload(block);
            --toUnload;
        }
    };
    pass([](const SwapableRef& block) { return block.object->GetSwappingPriority() == Swapable::PriorityStream; });
    pass([](const SwapableRef& block) { return !block.modified; });
    pass([](const SwapableRef&) { return true; });
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
