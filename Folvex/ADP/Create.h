// The one factory of every typed class: Create<T>(document, object, check, test).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "Bastra/Errors.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The acceptance test of a class beyond its COS kind: called with an object
// of that kind (for a reference, the target read without its stream data).
// Tests may throw; a throw counts as "not accepted".
struct AcceptAny
{
    bool operator()(Document&, const COS::ConstObjectPtr&) const { return true; }
};

// A dictionary whose /Type is one of a class's names (or absent, where the
// class accepts that); a mismatch answers false.
struct AcceptTypeNames
{
    const std::vector<COS::NameString>& names;
    bool absentAccepted;

    bool operator()(Document& document, const COS::ConstObjectPtr& object) const
    {
        return CheckDictionaryType(document, object, names, false, absentAccepted);
    }
};

namespace CreateDetail {

// Whether a test reads the text of a dictionary's string entries (a /Type
// given as a string); such a test declares
// `static constexpr bool readsStrings = true;`.
template <class Test, class = void>
struct ReadsStrings : std::false_type
{
};
template <class Test>
struct ReadsStrings<Test, std::enable_if_t<Test::readsStrings>> : std::true_type
{
};

inline bool HoldsStringEntry(const COS::Object& dictionary)
{
    for (std::size_t i = 0; i < dictionary.dictItems.Size(); ++i)
        if (dictionary.dictItems[i].value && dictionary.dictItems[i].value->kind == COS::Object::Type::String)
            return true;
    return false;
}

// Whether T is made from a direct object of the kind: T::cosKind, or for a
// class made from objects of several kinds (a colour space from a name or an
// array, a function from a dictionary or a stream) its own IsOwnKind.
template <class T, class = void>
struct OwnKind
{
    static bool Is(COS::Object::Type kind) { return kind == T::cosKind; }
};
template <class T>
struct OwnKind<T, std::void_t<decltype(T::IsOwnKind(COS::Object::Type::None))>>
{
    static bool Is(COS::Object::Type kind) { return T::IsOwnKind(kind); }
};

// The object a reference names as T's test sees it, or null when it is not
// of T's kind; a read that fails throws. The target is read as a skeleton,
// so a stream is never decoded just to see its kind. A skeleton holds its
// strings empty; a string target, and for a test that reads strings a
// dictionary with a string entry, is read in full for the test, which costs
// no stream data.
template <class T, class Test>
COS::ObjectPtr TestedTarget(Document& document, const COS::ConstObjectPtr& reference)
{
    COS::ObjectPtr target;
    if (!document.GetCOSObjectSkeleton(*reference, target).empty() || !target || !OwnKind<T>::Is(target->kind))
        return COS::ObjectPtr();
    if (target->kind == COS::Object::Type::String
        && (!document.GetCOSObject(*reference, target).empty() || !target
            || target->kind != COS::Object::Type::String))
        return COS::ObjectPtr();
    if constexpr (ReadsStrings<Test>::value) {
        if (target->kind == COS::Object::Type::Dictionary && HoldsStringEntry(*target)
            && (!document.GetCOSObject(*reference, target).empty() || !target
                || target->kind != COS::Object::Type::Dictionary))
            return COS::ObjectPtr();
    }
    return target;
}

// Whether the object a reference names is of T's kind and passes the test;
// an unreadable target only means "no".
template <class T, class Test>
bool TargetAccepted(Document& document, const COS::ConstObjectPtr& reference, const Test& test)
{
    try {
        const COS::ObjectPtr target = TestedTarget<T, Test>(document, reference);
        return target && test(document, target);
    } catch (const Bastra::Errors&) {
        return false;
    }
}

template <class Test>
bool Passes(Document& document, const COS::ConstObjectPtr& object, const Test& test)
{
    try {
        return test(document, object);
    } catch (const Bastra::Errors&) {
        return false;
    }
}

// The document's shared lazy handle for a reference; empty for an id no
// document can hold (number 0, generation 65535).
template <class T>
Memory::SwapablePtr<T> Bind(Document& document, const COS::ConstObjectPtr& reference)
{
    Memory::SwapablePtr<T> handle;
    try {
        handle = document.GetObjectPtr(reference);
    } catch (const Bastra::Errors&) {
        handle = Memory::SwapablePtr<T>();
    }
    return handle;
}

} // namespace CreateDetail

// A null object, or one of another kind, gives an empty handle; an object of
// T's own kind (T::cosKind, or a kind T::IsOwnKind accepts) that passes the test is parsed into a direct T,
// whose parse errors pass on; a reference gives the document's shared lazy
// handle, with check only once its target was read and accepted. Apart from a
// direct object's parse errors nothing is thrown.
template <class T, class Test = AcceptAny>
Memory::SwapablePtr<T> Create(Document& document, const COS::ConstObjectPtr& object, bool check,
                              const Test& test = Test())
{
    Memory::SwapablePtr<T> handle;
    if (!object)
        return handle;
    if (CreateDetail::OwnKind<T>::Is(object->kind)) {
        if (CreateDetail::Passes(document, object, test)) {
            std::unique_ptr<T> made(new T(document, object));
            handle.Reset(made.get());
            made.release();
        }
        return handle;
    }
    if (object->kind != COS::Object::Type::Reference)
        return handle;
    if (check && !CreateDetail::TargetAccepted<T>(document, object, test))
        return handle;
    return CreateDetail::Bind<T>(document, object);
}

// The factory of a dictionary class whose test is a predicate: the object
// must be a dictionary for which predicate(document, object) holds.
template <class Predicate>
struct AcceptDictionaryWhere
{
    static constexpr bool readsStrings = CreateDetail::ReadsStrings<Predicate>::value;
    const Predicate& predicate;

    bool operator()(Document& document, const COS::ConstObjectPtr& object) const
    {
        return object && object->kind == COS::Object::Type::Dictionary && predicate(document, object);
    }
};

template <class T, class Predicate>
Memory::SwapablePtr<T> CreateDict(Document& document, const COS::ConstObjectPtr& object, bool check,
                                  const Predicate& predicate)
{
    return Create<T>(document, object, check, AcceptDictionaryWhere<Predicate>{predicate});
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
