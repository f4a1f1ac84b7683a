// A plain member of a typed class that tells a value a caller assigned from
// one it holds by default or as read. A row that keeps a file value it
// turned down writes that value back only while the member is untouched;
// any value a caller assigns, the default included, is written instead.
//
// It reads as the plain type: a number converts and compares as a number,
// and a class value (an array, a rotation) derives from its type, so its
// members and const element access stay as they were. Elements are read
// only: an element written alone would not be seen as the caller's.
#pragma once

#include <cstddef>
#include <type_traits>

namespace Vantrelle {
namespace Folvex {
namespace ADP {

template <class T, class = void>
class AssignedValue
{
public:
    constexpr AssignedValue() : value() {}
    // Explicit, so that a number compared with the member stays a number.
    explicit constexpr AssignedValue(const T& initial) : value(initial) {}
    AssignedValue(const AssignedValue&) = default;

    // Every assignment is the caller's, also one from another member.
    AssignedValue& operator=(const T& assignedValue)
    {
        value = assignedValue;
        assigned = true;
        return *this;
    }
    AssignedValue& operator=(const AssignedValue& other) { return *this = other.value; }

    operator const T&() const { return value; }
    const T& Get() const { return value; }

    // Whether a caller assigned the member since it was made or read.
    bool Assigned() const { return assigned; }
    // A value read from the file: held, but not the caller's.
    void Take(const T& read) { value = read; }

    // Preferred to the built-in comparisons, which would need a conversion.
    template <class U>
    friend bool operator==(const AssignedValue& left, const U& right)
    {
        return left.value == right;
    }
    template <class U>
    friend bool operator!=(const AssignedValue& left, const U& right)
    {
        return !(left.value == right);
    }

private:
    T value;
    bool assigned = false;
};

template <class T>
class AssignedValue<T, std::enable_if_t<std::is_class<T>::value>> : public T
{
public:
    AssignedValue() : T() {}
    explicit AssignedValue(const T& initial) : T(initial) {}
    AssignedValue(const AssignedValue&) = default;

    AssignedValue& operator=(const T& assignedValue)
    {
        T::operator=(assignedValue);
        assigned = true;
        return *this;
    }
    AssignedValue& operator=(const AssignedValue& other) { return *this = other.Get(); }

    const T& Get() const { return *this; }

    bool Assigned() const { return assigned; }
    void Take(const T& read) { T::operator=(read); }

    // Read only, see above.
    template <class I>
    decltype(auto) operator[](I index) const
    {
        return T::operator[](index);
    }

private:
    bool assigned = false;
};

// The plain type of a member: T for an AssignedValue<T>, else the member's.
template <class M>
struct PlainOf
{
    using Type = M;
};
template <class T>
struct PlainOf<AssignedValue<T>>
{
    using Type = T;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
