/*
 * Keeps dictionary entries in a vector in insertion order and, once there are more than eight, a
 * linear-probing hash table that maps keys to vector positions. Lookups go through Find, which
 * scans or probes depending on whether the table is empty. Append and EraseAt change the vector
 * and the table together, and the two must agree at every return. Erasing does not drop the table;
 * Clear and moving the contents away do.
 */
#include "Folvex/COS/Dictionary.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Up to this many entries a scan in order is cheaper than hashing.
constexpr std::size_t IndexFrom = 8;

// Placing and finding a key both use this hash. It depends on the bytes alone, so a table copied
// from another dictionary stays valid.
std::size_t HashKey(const std::string& key)
{
    return std::hash<std::string_view>()(std::string_view(key));
}

} // namespace

// The count starts at 1 for the values held directly here, and Object::CopyAt receives it with
// each value.
Dictionary::Dictionary(const Dictionary& other)
{
    CopyFrom(other, 1);
}

Dictionary::Dictionary(Dictionary&& other) noexcept
    : items(std::move(other.items)), index(std::move(other.index))
{
    // Both must end up empty: an index left without its items would send Find to positions that no
    // longer exist.
    other.items.clear();
    other.index.clear();
}

Dictionary::~Dictionary() = default;

Dictionary& Dictionary::operator=(const Dictionary& other)
{
    if (this != &other) {
        // If the copy throws, nothing has been swapped yet. After the swaps it owns the old
        // entries and releases them at the end of the block.
        Dictionary copy(other);
        items.swap(copy.items);
        index.swap(copy.index);
    }
    return *this;
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept
{
    if (this != &other) {
        // The old entries go with the temporary, after the new ones are in.
        Dictionary old(std::move(*this));
        // The source may live inside one of the old values. Those are kept alive by the temporary
        // until the block ends, so reading and clearing the source is still valid here.
        items = std::move(other.items);
        index = std::move(other.index);
        other.items.clear();
        other.index.clear();
    }
    return *this;
}

ObjectPtr Dictionary::Get(const std::string& key)
{
    const std::size_t position = Find(key);
    return position == npos ? ObjectPtr() : ValueAt(position);
}

const ConstObjectPtr Dictionary::Get(const std::string& key) const
{
    const std::size_t position = Find(key);
    return position == npos ? ConstObjectPtr() : ConstObjectPtr(ValueAt(position));
}

namespace {

// The earliest of the positions of the given spellings; key1 always counts,
// the others only when not empty.
template <typename FindFn>
std::size_t FirstOf(FindFn find, const std::string& key1, const std::string& key2,
                    const std::string& key3)
{
    // npos is the largest size_t, so an absent key loses every std::min. With key1 absent and key2
    // at 3 the result is 3; with all absent it stays npos.
    std::size_t position = find(key1);
    if (!key2.empty())
        position = std::min(position, find(key2));
    if (!key3.empty())
        position = std::min(position, find(key3));
    return position;
}

} // namespace

// Position decides, not argument order: with key1 at 4 and key2 at 1, the value of key2 is
// returned.
ObjectPtr Dictionary::GetAny(const std::string& key1, const std::string& key2,
                             const std::string& key3)
{
    const std::size_t position =
        FirstOf([this](const std::string& key) { return Find(key); }, key1, key2, key3);
    return position == npos ? ObjectPtr() : ValueAt(position);
}

const ConstObjectPtr Dictionary::GetAny(const std::string& key1, const std::string& key2,
                                        const std::string& key3) const
{
    const std::size_t position =
        FirstOf([this](const std::string& key) { return Find(key); }, key1, key2, key3);
    return position == npos ? ConstObjectPtr() : ConstObjectPtr(ValueAt(position));
}

void Dictionary::Set(const std::string& key, ObjectPtr value)
{
    // Tested first because the check below dereferences value; it also means that erasing never
    // complains about an invalid key.
    if (!value) {
        Erase(key);
        return;
    }
    if (!Object::IsValidName(key) || value->kind == Object::Type::Stream)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Uses Find and not ValueAt, so a slot that holds a null pointer can still be given a new
    // value.
    const std::size_t position = Find(key);
    if (position != npos) {
        // The old value is released after the slot holds the new one.
        value.swap(items[position].value);
        return;
    }
    Append(key, std::move(value));
}

void Dictionary::Erase(const std::string& key)
{
    const std::size_t position = Find(key);
    if (position != npos)
        EraseAt(position);
}

// Makes room in the entries only; the index grows by itself in Append.
void Dictionary::Reserve(std::size_t n)
{
    if (n > items.capacity())
        items.reserve(n);
}

void Dictionary::Clear()
{
    // Swapping with empty temporaries frees the memory, which clear() would keep. The empty index
    // also puts Find back to scanning.
    std::vector<DicItem>().swap(items);
    std::vector<std::size_t>().swap(index);
}

const Dictionary::DicItem& Dictionary::operator[](std::size_t position) const
{
    if (position >= items.size())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return items[position];
}

ObjectPtr& Dictionary::operator[](const std::string& key)
{
    // The reference returned points into the vector, so adding or erasing entries can invalidate
    // it.
    const std::size_t position = Find(key);
    if (position != npos) {
        if (!items[position].value)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return items[position].value;
    }
    // Stores a pointer to a null object, not a null pointer, so a later Get of this key does not
    // raise an error.
    Append(key, boost::make_shared<Object>(nullptr));
    return items.back().value;
}

std::size_t Dictionary::Find(const std::string& key) const
{
    if (index.empty()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].key == key)
                return i;
        }
        return npos;
    }
    // The table size is a power of two, so masking with size - 1 wraps a slot number round the
    // end.
    const std::size_t mask = index.size() - 1;
    // The loop has no other end than a match or a free slot. Append keeps the table at most half
    // full, so a free slot is always reached.
    for (std::size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
        const std::size_t entry = index[slot];
        if (entry == 0)
            return npos;
        if (items[entry - 1].key == key)
            return entry - 1;
    }
}

// Get and GetAny read through this, so a null pointer left in a slot by a caller of operator[]
// raises an error and is not taken for an absent key.
const ObjectPtr& Dictionary::ValueAt(std::size_t position) const
{
    const ObjectPtr& value = items[position].value;
    if (!value)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return value;
}

void Dictionary::Append(const std::string& key, ObjectPtr value)
{
    // Reserve first so that a failed allocation leaves everything unchanged.
    if (!index.empty() && 2 * (items.size() + 1) > index.size()) {
        // Keeps at least two slots per entry. A table of 32 takes 16 entries; for the 17th, 2 * 17
        // = 34 exceeds 32 and the table grows to 64.
        std::vector<std::size_t> larger(2 * index.size(), 0);
        items.reserve(items.size() + 1);
        index.swap(larger);
        // A larger table has a different mask, so each home slot is worked out again. The new
        // entry is not in items yet and is inserted further down.
        BuildIndex();
    }
    items.push_back(DicItem{key, std::move(value)});
    if (!index.empty())
        IndexInsert(items.size() - 1);
    else if (items.size() > IndexFrom) {
        // The ninth entry gets here: it needs 18 slots, so 32 is enough and the loop does not run.
        // Doubling keeps the size a power of two.
        std::size_t size = 32;
        while (size < 2 * items.size())
            size *= 2;
        index.assign(size, 0);
        BuildIndex();
    }
}

void Dictionary::EraseAt(std::size_t position)
{
    if (!index.empty()) {
        // Remove the position from its probe run, moving later members of the
        // run back so that every lookup still reaches them, then renumber the
        // positions after the removed one.
        const std::size_t mask = index.size() - 1;
        // The key must still be in items here. The search ends because each entry has its position
        // + 1 in the table.
        std::size_t hole = HomeSlot(items[position].key);
        while (index[hole] != position + 1)
            hole = (hole + 1) & mask;
        index[hole] = 0;
        // Say A and B have home 5 and sit in slots 5 and 6, and C has home 7 and sits there.
        // Erasing A moves B to slot 5 and makes 6 the hole; C stays, as its home 7 lies after the
        // hole. Without the move, a search for B would stop at the empty slot 5.
        for (std::size_t next = (hole + 1) & mask; index[next] != 0; next = (next + 1) & mask) {
            // The second form of the test below covers a run that wraps. With the hole at 31, next
            // at 1 and home 0, the entry stays because 0 <= 1.
            const std::size_t home = HomeSlot(items[index[next] - 1].key);
            // The entry stays when its home lies cyclically in (hole, next].
            const bool stays = hole <= next ? (hole < home && home <= next)
                                            : (hole < home || home <= next);
            if (!stays) {
                index[hole] = index[next];
                index[next] = 0;
                hole = next;
            }
        }
        // Erasing from the vector shifts later entries down by one. After position 2 is removed, a
        // stored 4 (position 3) becomes 3.
        for (std::size_t& entry : index) {
            if (entry > position + 1)
                --entry;
        }
    }
    // The value is released after the entries are consistent again.
    ObjectPtr removed(std::move(items[position].value));
    // Comes after the index work, which looks up keys by their old positions.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
}

// Needs a non-empty index, as size() - 1 would wrap round for an empty one.
std::size_t Dictionary::HomeSlot(const std::string& key) const
{
    return HashKey(key) & (index.size() - 1);
}

void Dictionary::BuildIndex()
{
    std::fill(index.begin(), index.end(), 0);
    for (std::size_t i = 0; i < items.size(); ++i)
        IndexInsert(i);
}

// Does not look for an equal key, so callers must pass a position whose key is not in the table
// yet. At least one slot must be free, or the loop would not end.
void Dictionary::IndexInsert(std::size_t position)
{
    const std::size_t mask = index.size() - 1;
    std::size_t slot = HomeSlot(items[position].key);
    while (index[slot] != 0)
        slot = (slot + 1) & mask;
    index[slot] = position + 1;
}

// Expects this dictionary to be empty, since the positions in the copied index only fit entries
// that start at 0.
void Dictionary::CopyFrom(const Dictionary& other, std::size_t depth)
{
    items.reserve(other.items.size());
    for (const DicItem& item : other.items) {
        if (!item.value)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        items.push_back(DicItem{item.key, Object::CopyAt(*item.value, depth)});
    }
    if (other.index.empty())
        return;
    // The source's keys are unique, so its table layout fits the copy.
    index = other.index;
}

void Dictionary::TakeValues(std::vector<ObjectPtr>& out)
{
    // Doubling keeps repeated calls cheap: with 90 pointers in a capacity of 100 and 20 to add, it
    // reserves 200 and not 110. Reserving first also means that no push_back below has to
    // allocate.
    if (out.size() + items.size() > out.capacity())
        out.reserve(std::max(out.size() + items.size(), 2 * out.capacity()));
    // Leaves null values under the keys, so Get on such a key raises an error until the entry is
    // replaced or removed.
    for (DicItem& item : items)
        out.push_back(std::move(item.value));
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
