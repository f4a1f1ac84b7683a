// The ordered element list of a COS array object.
#pragma once

#include <cstddef>
#include <vector>

#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Elements are held through shared pointers: PushBack and Insert share the
// caller's object, while copying and assignment copy every element deeply.
// No element added through PushBack or Insert is null or a stream; the
// non-const operator[] gives unchecked write access.
class Array
{
public:
    Array() = default;
    // Deep copy; a null element raises ERR_INCONSISTENCY, and so does nesting
    // deeper than MaxNestingDepth (see Object.h).
    Array(const Array& other);
    Array(Array&& other) noexcept = default;
    ~Array();
    // Deep assignment. The copy is made before the old elements are released,
    // so the source may live inside this array; on failure nothing changes.
    Array& operator=(const Array& other);
    Array& operator=(Array&& other) noexcept;

    std::size_t Size() const { return items.size(); }
    bool Empty() const { return items.empty(); }

    // Appends the pointer itself (shared). A null pointer or a stream raises
    // ERR_WRONG_PARAM.
    void PushBack(ObjectPtr object);
    // The pointer becomes element index (index == Size() appends). An index
    // above Size(), a null pointer or a stream raises ERR_WRONG_PARAM.
    void Insert(std::size_t index, ObjectPtr object);
    // An index of Size() or more raises ERR_WRONG_PARAM.
    void Erase(std::size_t index);
    // Releases all elements and keeps the capacity.
    void Clear();

    // Unchecked: the caller keeps the index below Size().
    ObjectPtr& operator[](std::size_t index) { return items[index]; }
    ConstObjectPtr operator[](std::size_t index) const { return items[index]; }

    void Reserve(std::size_t n) { items.reserve(n); }
    void Enable(bool) {}

private:
    friend class Object;

    void CopyFrom(const Array& other, std::size_t depth);
    // Moves every element pointer to the end of out; the array is left empty.
    void TakeItems(std::vector<ObjectPtr>& out);

    std::vector<ObjectPtr> items;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
