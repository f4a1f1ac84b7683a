// A plain member of a typed class that can tell whether it still holds
// exactly what was read into it. A row that keeps the file's value as read
// (one it turned down, read only in part, or a default the file spells out)
// writes that value back only while the member is as read: any assignment,
// the default included, and any change in place (clear, insertion, an
// element written, a write through a reference) that leaves something other
// than what was read makes the member's own value the one written.
//
// It reads and writes as the plain type, so that what a caller writes with
// that type compiles and means the same: a number or an enumeration
// converts to a reference to itself, so arithmetic, ++, switch and T&
// bindings work, and an enumeration casts to its integer (and an integer to
// an enumeration) as the plain type does; a class value (an array, a
// rotation, a text) derives from its type, so its members, element writes,
// at(), streaming and T& bindings stay as they were. Braces assign the
// default (m = {}) or a list (m = {1, 2}); swap exchanges the values as two
// assignments. Only what deduces a type from the member itself sees the
// wrapper: a pointer to the member, auto, a template of the caller's own
// given the member and a plain value (std::swap, std::min and std::max take
// them below), and a conditional of a const class member and a plain value
// (c ? m : T()), which the language converts to neither side for any type
// derived from the plain one; PlainValue(m) gives the plain value there.
//
// A handle derives from its handle type in the same way; for it "as read"
// means the same object (for a list of handles, the same objects in the
// same slots). Telling an in-place change needs the value as read: the
// member keeps a copy of it (a class value apart, and only where it is not
// the type's empty value).
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "Folvex/ADP/MemoryHandles.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace AssignedDetail {

template <class T>
constexpr bool IsHandle = std::is_base_of<Memory::RefPtr, T>::value;

// A list of handles tells its own sameness (Array.h: SameElements).
template <class T, class = void>
constexpr bool HasSameElements = false;
template <class T>
constexpr bool
    HasSameElements<T, std::void_t<decltype(std::declval<const T&>().SameElements(std::declval<const T&>()))>> = true;

// A parameter of this type takes the plain type without deducing it, so
// that an assignment from braces or from a value that converts to the plain
// type works as it does for the plain type.
template <class U>
struct NotDeduced
{
    using Type = U;
};

// A cast the plain value takes only when it is spelled out: an enumeration
// to its integer or to another enumeration, an integer to an enumeration.
template <class T, class U>
constexpr bool IsSpelledCast = (std::is_arithmetic<T>::value || std::is_enum<T>::value) &&
                               (std::is_arithmetic<U>::value || std::is_enum<U>::value) &&
                               !std::is_convertible<T, U>::value;

// Any other assignment the class value takes (a text from characters, a
// handle from a handle of another class); the member itself and its own
// kind are assigned as the plain type.
template <class T, class Member, class A>
constexpr bool IsOtherAssignment = !std::is_same<std::decay_t<A>, Member>::value &&
                                   std::is_assignable<T&, A>::value;

} // namespace AssignedDetail

template <class T, class = void>
class AssignedValue
{
public:
    constexpr AssignedValue() : value(), read() {}
    // Explicit, so that a number compared with the member stays a number.
    explicit constexpr AssignedValue(const T& initial) : value(initial), read(initial) {}
    AssignedValue(const AssignedValue&) = default;

    // Every assignment is the caller's, also one from another member.
    AssignedValue& operator=(const T& assignedValue)
    {
        value = assignedValue;
        assigned = true;
        return *this;
    }
    AssignedValue& operator=(const AssignedValue& other) { return *this = other.value; }

    operator T&() { return value; }
    operator const T&() const { return value; }
    template <class U, std::enable_if_t<AssignedDetail::IsSpelledCast<T, U>, int> = 0>
    explicit constexpr operator U() const
    {
        return static_cast<U>(value);
    }
    const T& Get() const { return value; }

    // Whether a caller assigned the member since it was made or read.
    bool Assigned() const { return assigned; }
    // Whether the member holds exactly what was read and no caller assigned it.
    bool AsRead() const { return !assigned && value == read; }
    // A value read from the file: held, but not the caller's.
    void Take(const T& taken)
    {
        value = taken;
        read = taken;
        assigned = false;
    }
    // What the member holds now counts as read (the read loop's last step).
    void Settle()
    {
        read = value;
        assigned = false;
    }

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

    // Both sides are assigned, as the plain swap assigns them.
    friend void swap(AssignedValue& left, AssignedValue& right)
    {
        const T kept = left.value;
        left = right.value;
        right = kept;
    }
    friend void swap(AssignedValue& left, T& right)
    {
        const T kept = left.value;
        left = right;
        right = kept;
    }
    friend void swap(T& left, AssignedValue& right)
    {
        const T kept = right.value;
        right = left;
        left = kept;
    }

private:
    T value;
    T read;
    bool assigned = false;
};

// A class value or a handle: the member derives from its type.
template <class T>
class AssignedValue<T, std::enable_if_t<std::is_class<T>::value>> : public T
{
public:
    AssignedValue() : T() {}
    explicit AssignedValue(const T& initial) : T(initial) { Remember(); }
    AssignedValue(const AssignedValue& other) : T(other.Value()), read(Copy(other.read)) {}
    ~AssignedValue() { Forget(); }

    // A template, so that for braces (m = {}) the copy below is the better
    // match: both give the default value, which the two would otherwise
    // offer alike.
    template <class U = T>
    AssignedValue& operator=(const typename AssignedDetail::NotDeduced<U>::Type& assignedValue)
    {
        T::operator=(assignedValue);
        MarkAssigned();
        return *this;
    }
    AssignedValue& operator=(const AssignedValue& other) { return *this = other.Value(); }
    // Whatever else the plain type takes: a plain value (moved where it can
    // be), characters for a text, a handle of another class sharing its
    // block.
    template <class A, std::enable_if_t<AssignedDetail::IsOtherAssignment<T, AssignedValue, A>, int> = 0>
    AssignedValue& operator=(A&& assignedValue)
    {
        T::operator=(std::forward<A>(assignedValue));
        MarkAssigned();
        return *this;
    }

    // The value; a handle's own Get() (its object) stays as it was.
    template <class U = T, std::enable_if_t<!AssignedDetail::IsHandle<U>, int> = 0>
    const T& Get() const
    {
        return *this;
    }
    template <class U = T, std::enable_if_t<AssignedDetail::IsHandle<U>, int> = 0>
    auto Get() const
    {
        return T::Get();
    }
    const T& Value() const { return *this; }

    // A clear is the caller's even where the value was empty as read.
    template <class U = T, class = decltype(std::declval<U&>().clear())>
    void clear()
    {
        T::clear();
        MarkAssigned();
    }

    // So is a reset (of an optional value).
    template <class U = T, class = decltype(std::declval<U&>().reset())>
    void reset()
    {
        T::reset();
        MarkAssigned();
    }

    bool Assigned() const { return read == Mark(); }
    bool AsRead() const { return !Assigned() && Same(Value(), read ? *read : T()); }
    void Take(const T& taken)
    {
        T::operator=(taken);
        Remember();
    }
    void Settle() { Remember(); }

    // Both sides are assigned, as the plain swap assigns them.
    friend void swap(AssignedValue& left, AssignedValue& right)
    {
        T kept = left.Value();
        left = right.Value();
        right = std::move(kept);
    }
    friend void swap(AssignedValue& left, T& right)
    {
        T kept = left.Value();
        left = right;
        right = std::move(kept);
    }
    friend void swap(T& left, AssignedValue& right)
    {
        T kept = right.Value();
        right = left;
        left = std::move(kept);
    }

private:
    // The value as read is kept apart, and only where it is not the type's
    // empty value, which most members of a typed object hold; once a caller
    // assigned the member it is no longer needed, and a mark stands in its
    // place. So an object keeps its size near that of its plain members.
    //
    // The mark: storage no object is made in, so that it outlives every
    // member, those of static objects too; only its address is used.
    static const T* Mark()
    {
        alignas(T) static const unsigned char mark[sizeof(T)] = {};
        return reinterpret_cast<const T*>(mark);
    }
    static const T* Copy(const T* kept) { return kept && kept != Mark() ? new T(*kept) : kept; }
    void Forget()
    {
        if (read != Mark())
            delete read;
        read = nullptr;
    }
    void MarkAssigned()
    {
        Forget();
        read = Mark();
    }
    void Remember()
    {
        Forget();
        if (!Same(Value(), T()))
            read = new T(Value());
    }

    // A handle is as read while it names the same object.
    static bool Same(const T& left, const T& right)
    {
        if constexpr (AssignedDetail::IsHandle<T>)
            return left.IsSameObject(right);
        else if constexpr (AssignedDetail::HasSameElements<T>)
            return left.SameElements(right);
        else
            return left == right;
    }

    // None: the type's empty value; Mark(): assigned by a caller.
    const T* read = nullptr;
};

// The plain type of a member: T for an AssignedValue<T>, else the member's.
template <class M>
struct PlainOf
{
    using Type = M;
    static constexpr bool assigned = false;
};
template <class T>
struct PlainOf<AssignedValue<T>>
{
    using Type = T;
    static constexpr bool assigned = true;
};

// The plain value of a member, whichever it is.
template <class M>
const typename PlainOf<M>::Type& PlainValue(const M& member)
{
    return member;
}

namespace AssignedDetail {

// The member's own swap, found by argument-dependent lookup.
template <class A, class B>
void SwapAssigned(A& left, B& right)
{
    swap(left, right);
}

} // namespace AssignedDetail

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

// A call spelled std::swap, std::min, std::max, std::minmax or std::clamp
// with members and plain values (a member in any place) would deduce two types for one parameter
// type of the standard templates, where the plain type compiles; these take
// the member as its plain value, so that such a call means what it means for
// the plain type. (A list of values in braces cannot mix the two.)
namespace std {

template <class T, class E>
void swap(Vantrelle::Folvex::ADP::AssignedValue<T, E>& left, T& right)
{
    Vantrelle::Folvex::ADP::AssignedDetail::SwapAssigned(left, right);
}

template <class T, class E>
void swap(T& left, Vantrelle::Folvex::ADP::AssignedValue<T, E>& right)
{
    Vantrelle::Folvex::ADP::AssignedDetail::SwapAssigned(left, right);
}

template <class T, class E>
const T& min(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& left, const T& right)
{
    const T& plain = left;
    return right < plain ? right : plain;
}

template <class T, class E>
const T& min(const T& left, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& right)
{
    const T& plain = right;
    return plain < left ? plain : left;
}

template <class T, class E>
const T& max(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& left, const T& right)
{
    const T& plain = left;
    return plain < right ? right : plain;
}

template <class T, class E>
const T& max(const T& left, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& right)
{
    const T& plain = right;
    return left < plain ? plain : left;
}

template <class T, class E>
std::pair<const T&, const T&> minmax(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& left, const T& right)
{
    const T& plain = left;
    return std::minmax(plain, right);
}

template <class T, class E>
std::pair<const T&, const T&> minmax(const T& left, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& right)
{
    const T& plain = right;
    return std::minmax(left, plain);
}

template <class T, class E>
const T& clamp(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& value, const T& low, const T& high)
{
    const T& plain = value;
    return plain < low ? low : high < plain ? high : plain;
}

template <class T, class E>
const T& clamp(const T& value, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& low, const T& high)
{
    const T& plain = low;
    return std::clamp(value, plain, high);
}

template <class T, class E>
const T& clamp(const T& value, const T& low, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& high)
{
    const T& plain = high;
    return std::clamp(value, low, plain);
}

template <class T, class E>
const T& clamp(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& value,
               const Vantrelle::Folvex::ADP::AssignedValue<T, E>& low, const T& high)
{
    const T& plain = value;
    const T& bound = low;
    return std::clamp(plain, bound, high);
}

template <class T, class E>
const T& clamp(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& value, const T& low,
               const Vantrelle::Folvex::ADP::AssignedValue<T, E>& high)
{
    const T& plain = value;
    const T& bound = high;
    return std::clamp(plain, low, bound);
}

template <class T, class E>
const T& clamp(const T& value, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& low,
               const Vantrelle::Folvex::ADP::AssignedValue<T, E>& high)
{
    const T& lower = low;
    const T& upper = high;
    return std::clamp(value, lower, upper);
}

// The same with a comparison of the caller's own.
template <class T, class E, class Compare>
const T& min(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& left, const T& right, Compare compare)
{
    const T& plain = left;
    return std::min(plain, right, compare);
}

template <class T, class E, class Compare>
const T& min(const T& left, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& right, Compare compare)
{
    const T& plain = right;
    return std::min(left, plain, compare);
}

template <class T, class E, class Compare>
const T& max(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& left, const T& right, Compare compare)
{
    const T& plain = left;
    return std::max(plain, right, compare);
}

template <class T, class E, class Compare>
const T& max(const T& left, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& right, Compare compare)
{
    const T& plain = right;
    return std::max(left, plain, compare);
}

template <class T, class E, class Compare>
const T& clamp(const Vantrelle::Folvex::ADP::AssignedValue<T, E>& value, const T& low, const T& high,
               Compare compare)
{
    const T& plain = value;
    return std::clamp(plain, low, high, compare);
}

template <class T, class E, class Compare>
const T& clamp(const T& value, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& low, const T& high,
               Compare compare)
{
    const T& plain = low;
    return std::clamp(value, plain, high, compare);
}

template <class T, class E, class Compare>
const T& clamp(const T& value, const T& low, const Vantrelle::Folvex::ADP::AssignedValue<T, E>& high,
               Compare compare)
{
    const T& plain = high;
    return std::clamp(value, low, plain, compare);
}

} // namespace std
