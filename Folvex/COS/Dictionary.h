// The entries of a COS dictionary or stream dictionary, in insertion order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Entries keep the order in which their keys were first added; the writer
// writes them in that order. Keys are the name bytes without the solidus and
// match only byte for byte. Small dictionaries are searched in order; larger
// ones keep a hash index of positions beside the ordered entries, so building
// and reading a dictionary of n keys costs O(n).
//
// Values are held through shared pointers: Set and the non-const operator[]
// share the caller's object, while copying and assignment copy every value
// deeply. Set keeps the keys unique and free of NUL bytes, and no value null
// or a stream.
class Dictionary
{
public:
    struct DicItem
    {
        std::string key;
        ObjectPtr value;
    };

    Dictionary() = default;
    // Deep copy; a null value raises ERR_INCONSISTENCY, and so does nesting
    // deeper than MaxNestingDepth (see Object.h).
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept;
    ~Dictionary();
    // Deep assignment. The copy is made before the old entries are released,
    // so the source may live inside this dictionary; on failure nothing
    // changes.
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&& other) noexcept;

    std::size_t Size() const { return items.size(); }
    bool Empty() const { return items.empty(); }

    // The value of the key (shared), or null when the key is absent. A null
    // value stored under the key raises ERR_INCONSISTENCY.
    ObjectPtr Get(const std::string& key);
    const ConstObjectPtr Get(const std::string& key) const;

    // The value of whichever entry comes first in the dictionary under key1,
    // or key2 or key3 when they are not empty (key1 is always looked for).
    // Results and errors as for Get.
    ObjectPtr GetAny(const std::string& key1, const std::string& key2,
                     const std::string& key3 = std::string());
    const ConstObjectPtr GetAny(const std::string& key1, const std::string& key2,
                                const std::string& key3 = std::string()) const;

    // Replaces the value of an existing key in place, or appends a new entry.
    // A null value erases the key instead. A key with a NUL byte or a stream
    // value raises ERR_WRONG_PARAM and changes nothing.
    void Set(const std::string& key, ObjectPtr value);
    // Removes the key's entry; the later entries keep their order. An absent
    // key is no error.
    void Erase(const std::string& key);
    // Makes room for n entries at once.
    void Reserve(std::size_t n);
    // Releases all entries and the storage.
    void Clear();

    // The entry at a position, in insertion order. An index of Size() or more
    // raises ERR_WRONG_PARAM.
    const DicItem& operator[](std::size_t index) const;
    // The same; lets dict[0] on a non-const dictionary pick the position.
    const DicItem& operator[](std::size_t index)
    {
        return static_cast<const Dictionary&>(*this)[index];
    }
    // The key's value slot, adding the key with a new null object when it is
    // absent. The key is not checked, and whatever the caller stores through
    // the reference is not checked either. A null value already stored under
    // the key raises ERR_INCONSISTENCY.
    ObjectPtr& operator[](const std::string& key);
    const ConstObjectPtr operator[](const std::string& key) const { return Get(key); }

    void Enable(bool) {}

private:
    friend class Object;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t Find(const std::string& key) const;
    const ObjectPtr& ValueAt(std::size_t position) const;
    void Append(const std::string& key, ObjectPtr value);
    void EraseAt(std::size_t position);
    void BuildIndex();
    void IndexInsert(std::size_t position);
    std::size_t HomeSlot(const std::string& key) const;

    void CopyFrom(const Dictionary& other, std::size_t depth);
    // Moves every value pointer to the end of out; the keys stay.
    void TakeValues(std::vector<ObjectPtr>& out);

    std::vector<DicItem> items;
    // Open-addressing table of positions + 1 (0 = free slot), a power of two
    // in size; empty while the dictionary is small.
    std::vector<std::size_t> index;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
