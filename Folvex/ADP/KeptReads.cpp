/*
 * Keeps parsed objects in one process-wide table, keyed by document address and then by object id,
 * from the read that made them until a load takes them. Keep puts a read in, Take moves it out,
 * and Changed and Forget drop reads that may be stale. An atomic total over all documents is
 * tested before the mutex is taken. Since the key is a bare address, a document has to be
 * forgotten before its memory is used for another one.
 */
#include "Folvex/ADP/KeptReads.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Folvex/ADP/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace KeptReads {

namespace {

typedef std::unordered_map<COS::ObjID, COS::ObjectPtr, COS::ObjID::Hasher> Reads;

// Documents live on several threads (conversions run side by side): one
// lock over the kept reads, and no lookup at all while none is kept.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<const Document*, Reads>& All()
{
    static std::unordered_map<const Document*, Reads> all;
    return all;
}

// Equals the sum of the sizes of all inner maps. It changes only with the lock held but is read
// without it.
std::atomic<std::size_t>& Count()
{
    static std::atomic<std::size_t> count{0};
    return count;
}

// With the lock held.
void DropAll(const Document& document)
{
    const auto found = All().find(&document);
    if (found == All().end())
        return;
    // Subtracted before the erase, which destroys the map whose size is needed.
    Count() -= found->second.size();
    All().erase(found);
}

} // namespace

// Stops at the first string or stream. A reference such as 7 0 R ends in the default case and is
// not followed.
bool IsWhole(const COS::Object& object)
{
    // Without recursion: the reader bounds the nesting, this walk need not.
    std::vector<const COS::Object*> pending{&object};
    while (!pending.empty()) {
        const COS::Object* current = pending.back();
        pending.pop_back();
        if (current == nullptr)
            continue;
        switch (current->kind) {
        case COS::Object::Type::String:
        case COS::Object::Type::Stream:
            return false;
        case COS::Object::Type::Dictionary:
            for (std::size_t i = 0; i < current->dictItems.Size(); ++i)
                pending.push_back(current->dictItems[i].value.get());
            break;
        case COS::Object::Type::Array:
            for (std::size_t i = 0; i < current->arrayItems.Size(); ++i)
                pending.push_back(current->arrayItems[i].get());
            break;
        default:
            break;
        }
    }
    return true;
}

void Keep(const Document& document, const COS::ObjID& id, const COS::ObjectPtr& object)
{
    if (!object || !id.IsValid() || !IsWhole(*object))
        return;
    // The document is asked before the lock is taken, so other threads do not wait on these calls.
    const Memory::ObjRepPtr entry = document.GetObjectPtr(id);
    const Memory::SwapableRef* block = entry.GetRef();
    if (block == nullptr || block->object != nullptr || block->modified || document.IsInSwapStore(id))
        return;
    const std::lock_guard<std::mutex> hold(Lock());
    Reads& reads = All()[&document];
    // A full map refuses new ids and evicts nothing. An id already present keeps its first read,
    // and the total then stays as it is.
    if (reads.size() < MaxKeptReads && reads.emplace(id, object).second)
        ++Count();
}

COS::ObjectPtr Take(const Document& document, const COS::ObjID& id)
{
    if (Count() == 0)
        return COS::ObjectPtr();
    const std::lock_guard<std::mutex> hold(Lock());
    const auto found = All().find(&document);
    if (found == All().end())
        return COS::ObjectPtr();
    const auto read = found->second.find(id);
    if (read == found->second.end())
        return COS::ObjectPtr();
    // Copied out first, because the erase destroys the map's own pointer.
    COS::ObjectPtr object = read->second;
    found->second.erase(read);
    --Count();
    if (found->second.empty())
        All().erase(found);
    return object;
}

void Changed(const Document& document, const COS::ObjID& id, bool objectsMadeOrDeleted)
{
    if (Count() == 0)
        return;
    const std::lock_guard<std::mutex> hold(Lock());
    if (objectsMadeOrDeleted) {
        DropAll(document);
        return;
    }
    const auto found = All().find(&document);
    // An erase result of 0 means the id had no read, so the total must not go down.
    if (found == All().end() || found->second.erase(id) == 0)
        return;
    --Count();
    if (found->second.empty())
        All().erase(found);
}

void Forget(const Document& document)
{
    if (Count() == 0)
        return;
    const std::lock_guard<std::mutex> hold(Lock());
    DropAll(document);
}

} // namespace KeptReads
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
