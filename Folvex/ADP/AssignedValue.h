// A plain member of a typed class that can tell whether it still holds
// exactly what was read into it. A row that keeps the file's value as read
// (one it turned down, read only in part, or a default the file spells out)
// writes that value back only while the member is as read: any assignment,
// the default included, and any change in place (clear, insertion, an
// element written, a write through a reference) makes the member's own
// value the one written.
//
// It reads and writes as the plain type: a number converts to a reference
// to itself, so arithmetic, ++ and T& bindings work; a class value (an
// array, a rotation) derives from its type, so its members, element writes,
// at() and T& bindings stay as they were. A handle derives from its handle
// type in the same way; for it "as read" means the same object (for a list
// of handles, the same objects in the same slots). Telling an in-place
// change needs the value as read: the member keeps a copy of it (a class
// value apart, and only where it is not the type's empty value).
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

    AssignedValue& operator=(const T& assignedValue)
    {
        T::operator=(assignedValue);
        MarkAssigned();
        return *this;
    }
    AssignedValue& operator=(const AssignedValue& other) { return *this = other.Value(); }
    // A handle of another type sharing its block, as the handle takes it.
    template <class U = T, class = std::enable_if_t<AssignedDetail::IsHandle<U>>>
    AssignedValue& operator=(const Memory::RefPtr& other)
    {
        return *this = T(other);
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

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
