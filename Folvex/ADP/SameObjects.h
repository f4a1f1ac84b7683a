// A list of handles (or of pairs and lists holding handles) that is the same
// as another while it names the same objects in the same places, so that a
// member holding one (AssignedValue.h) tells whether a caller changed it.
// Handles have no value comparison of their own.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

#include "Folvex/ADP/MemoryHandles.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace SameObjectsDetail {

template <class T, class = void>
constexpr bool IsList = false;
template <class T>
constexpr bool IsList<T, std::void_t<typename T::value_type, decltype(std::declval<const T&>().begin())>> = true;

template <class T>
bool Same(const T& a, const T& b);

template <class K, class T>
bool Same(const std::pair<K, T>& a, const std::pair<K, T>& b)
{
    return a.first == b.first && Same(a.second, b.second);
}

template <class T>
bool Same(const T& a, const T& b)
{
    if constexpr (std::is_base_of<Memory::RefPtr, T>::value)
        return a.IsSameObject(b);
    else if constexpr (IsList<T>)
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return SameObjectsDetail::Same(x, y);
               });
    else
        return a == b;
}

} // namespace SameObjectsDetail

template <class Container>
struct SameObjects : Container
{
    using Container::Container;
    SameObjects() = default;
    SameObjects(const Container& values) : Container(values) {}
    SameObjects(Container&& values) : Container(std::move(values)) {}
    friend bool operator==(const SameObjects& left, const SameObjects& right)
    {
        return SameObjectsDetail::Same(static_cast<const Container&>(left), static_cast<const Container&>(right));
    }
    friend bool operator!=(const SameObjects& left, const SameObjects& right) { return !(left == right); }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
