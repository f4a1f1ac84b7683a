#include "Folvex/COS/Array.h"

#include <algorithm>
#include <utility>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

Array::Array(const Array& other)
{
    CopyFrom(other, 1);
}

Array::~Array() = default;

Array& Array::operator=(const Array& other)
{
    if (this != &other) {
        Array copy(other);
        items.swap(copy.items);
    }
    return *this;
}

Array& Array::operator=(Array&& other) noexcept
{
    if (this != &other) {
        // The old elements go with the temporary, after the new ones are in.
        std::vector<ObjectPtr> old(std::move(items));
        items = std::move(other.items);
        other.items.clear();
    }
    return *this;
}

void Array::PushBack(ObjectPtr object)
{
    if (!object || object->kind == Object::Type::Stream)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    items.push_back(std::move(object));
}

void Array::Insert(std::size_t index, ObjectPtr object)
{
    if (index > items.size() || !object || object->kind == Object::Type::Stream)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
}

void Array::Erase(std::size_t index)
{
    if (index >= items.size())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The element is released after the vector is consistent again.
    ObjectPtr removed(std::move(items[index]));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void Array::Clear()
{
    items.clear();
}

void Array::CopyFrom(const Array& other, std::size_t depth)
{
    items.reserve(other.items.size());
    for (const ObjectPtr& item : other.items) {
        if (!item)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        items.push_back(Object::CopyAt(*item, depth));
    }
}

void Array::TakeItems(std::vector<ObjectPtr>& out)
{
    // Grows geometrically: teardown calls this once per object.
    if (out.size() + items.size() > out.capacity())
        out.reserve(std::max(out.size() + items.size(), 2 * out.capacity()));
    for (ObjectPtr& item : items)
        out.push_back(std::move(item));
    items.clear();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
