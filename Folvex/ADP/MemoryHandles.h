// Handles to typed objects.
//
// Every typed object is reached through a handle that points to a control
// block (SwapableRef) shared by all handles to the same object. The block
// owns the object while it is in memory. For an indirect PDF object the
// block also carries the object id and the owning typed document, so the
// document can unload (swap out) the object while every handle stays valid;
// the next dereference loads it again. A direct object (a value stored
// inline in its container) lives in its block for as long as a handle
// refers to it and is never unloaded.
//
// Handles are used by one thread at a time together with their document; no
// count here is atomic.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include "Folvex/ADP/MemoryClassMismatch.h"
#include "Folvex/ADP/MemorySwapable.h"
#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

namespace Memory {

// The control block of one object. The document links loaded indirect
// blocks into its least-recently-used lists through the last fields; nothing
// else touches them.
struct SwapableRef
{
    // Handles sharing the block.
    std::int32_t refCount = 0;
    // The typed object while it is in memory; owned.
    Swapable* object = nullptr;
    // The document's access counter at the last access; the swap order.
    std::uint64_t timeStamp = 0;
    // (0, 0) for a direct object.
    COS::ObjID objID;
    // The owning document; null for a direct object and once the document
    // is gone.
    Document* document = nullptr;
    // Live AutoLockPtr pins.
    std::uint16_t lockCount = 0;
    // The current state differs from what the COS document holds.
    bool modified = false;

    // ---- Kept by the document ----
    // Decoded stream bytes held by the loaded object, as far as known (the
    // data of the COS stream it was built from).
    std::uint64_t loadedBytes = 0;
    // Which list of loaded objects holds the block (0: none).
    std::uint8_t loadedList = 0;
    SwapableRef* lruPrev = nullptr;
    SwapableRef* lruNext = nullptr;

    bool IsIndirect() const { return objID.IsValid(); }
};

// The plain shared handle: a pointer to a block and nothing else.
class RefPtr
{
public:
    static constexpr std::uint16_t MaxLocks = 65535;

    RefPtr() noexcept = default;
    // A new direct block owning object; null gives an empty handle.
    explicit RefPtr(Swapable* object);
    // A new indirect, unloaded block for the id, stamped at once. A null
    // document or an invalid id: ERR_WRONG_PARAM.
    RefPtr(Document* document, const COS::ObjID& id);
    RefPtr(const RefPtr& other) noexcept;
    RefPtr& operator=(const RefPtr& other);
    virtual ~RefPtr();

    // Shares block (null: becomes empty); the same block as now: nothing.
    void AssignRef(SwapableRef* block);
    // Drops this handle's share; the last one deletes the object and the
    // block. A count already 0: ERR_INCONSISTENCY.
    void ReleaseRef() const;
    // Stamps an indirect block with the document's next access count (and
    // moves it to the most recently used end); nothing for a direct block.
    // An empty handle: ERR_MM_GENERAL_FAILURE; an indirect block whose
    // document is gone: ERR_MM_INCONSISTENCY.
    void IncTimeStamp() const;

    bool IsEmpty() const noexcept { return ref == nullptr; }
    explicit operator bool() const noexcept { return ref != nullptr; }
    // The block, for the document and for tests; null when empty.
    SwapableRef* GetRef() const noexcept { return ref; }
    // Both handles share one block (two empty handles count as the same).
    bool IsSameObject(const RefPtr& other) const noexcept { return ref == other.ref; }

protected:
    mutable SwapableRef* ref = nullptr;
};

// The element of a file a container read into an empty handle because no
// class took it (see SwapablePtrBase::ElementAsRead).
struct KeptElement : boost::intrusive_ref_counter<KeptElement, boost::thread_safe_counter>
{
    explicit KeptElement(const COS::ConstObjectPtr& element) : element(element) {}
    const COS::ConstObjectPtr element;
};

// The base of the typed handles: everything that does not depend on the
// class of the object.
class SwapablePtrBase : public RefPtr
{
public:
    // Builds a new typed object from its COS object (the parse constructor).
    typedef Swapable* (*CreatorFunc)(Document& document, const COS::ConstObjectPtr& object);

    SwapablePtrBase() noexcept = default;
    explicit SwapablePtrBase(Swapable* object) : RefPtr(object) {}
    SwapablePtrBase(Document* document, const COS::ObjID& id) : RefPtr(document, id) {}
    // Shares the other handle's block, whatever its type.
    SwapablePtrBase(const RefPtr& other) noexcept : RefPtr(other) {}
    SwapablePtrBase(const SwapablePtrBase& other) noexcept = default;
    // The element as read is taken before the block: releasing the old block
    // may destroy the object that holds other (h = h->Base).
    SwapablePtrBase& operator=(const SwapablePtrBase& other)
    {
        boost::intrusive_ptr<const KeptElement> taken = other.asRead;
        RefPtr::operator=(other);
        asRead = std::move(taken);
        return *this;
    }
    ~SwapablePtrBase() override = default;

    // (0, 0) for a direct object. Empty: ERR_MM_GENERAL_FAILURE (also below).
    COS::ObjID GetObjID() const;
    bool IsIndirect() const;
    bool IsDirect() const;
    // Whether the object is in memory now, and whether it is marked as
    // changed; false for an empty handle.
    bool IsLoaded() const noexcept { return ref != nullptr && ref->object != nullptr; }
    bool IsModified() const noexcept { return ref != nullptr && ref->modified; }

    // Loads an unloaded indirect object with creator. An empty handle, a
    // direct block or a loaded object: ERR_MM_INCONSISTENCY. When reading or
    // building fails the block stays unloaded, and a modified object keeps
    // its state in the document's swap store.
    void LoadObject(CreatorFunc creator) const;
    // Unloads the indirect object when it is loaded, unchanged and not
    // pinned, as the automatic swapper would: the next dereference reads it
    // again from the COS document. For a reader that made the document load
    // an object only to take what it needs from it. Returns whether it did;
    // an empty or direct handle, or one whose document is gone: false.
    bool UnloadIfUnchanged() const noexcept;
    // Announces a coming change of the indirect object to the document's
    // undo recording. Empty, direct or without document: ERR_MM_INCONSISTENCY.
    void OnSetNew() const;
    // Drops the current share and wraps object in a new direct block (null:
    // the handle stays empty). An element kept as read stays with the handle:
    // emptied again, the handle stands for it as before.
    void Reset(Swapable* object);

    // The slot of a container (an array element, a tree entry) whose file
    // element no class took holds an empty handle that stands for that
    // element as read, which the container writes back in the slot's place.
    // The handle itself carries it, so that it goes with the handle where the
    // slot's handle goes (copies, moves, swaps), and any assignment to the
    // handle, through the slot or through a reference to it and even of an
    // empty handle, replaces it by what is assigned: a caller's write is
    // always told from the slot left as read. Null when there is none.
    COS::ConstObjectPtr ElementAsRead() const { return asRead ? asRead->element : COS::ConstObjectPtr(); }
    // Whether both handles carry the same element as read (or both none).
    bool SameElementAsRead(const SwapablePtrBase& other) const noexcept { return asRead == other.asRead; }
    // For the containers' reading: the handle stands for element (kept as
    // it is; null: for none).
    void KeepElementAsRead(const COS::ConstObjectPtr& element);
    // For a slot of several handles (one per class) that stand for one
    // element together: shares the other handle's element as read.
    void ShareElementAsRead(const SwapablePtrBase& other) { asRead = other.asRead; }

protected:
    // An assignment of a handle of another class: it carries no element as
    // read into this one.
    void DropElementAsRead() noexcept { asRead.reset(); }

    // The object for a dereference: stamps, loads with creator when needed
    // (a null creator never loads and gives null). Empty:
    // ERR_MM_GENERAL_FAILURE.
    Swapable* Access(CreatorFunc creator) const;
    // Marks the indirect object as changed, loading it first (see
    // SwapablePtr::PrepareChange).
    void PrepareChangeWith(CreatorFunc creator) const;
    // An unloaded object behind a handle whose class cannot build it:
    // ERR_MM_GENERAL_FAILURE.
    [[noreturn]] void ThrowNotLoadable() const;
    // A loaded object that is not of the class asked for: ClassMismatch.
    [[noreturn]] void ThrowClassMismatch(const std::type_info& expected, const Swapable& held) const;

private:
    // Beyond the block, the one member a handle holds: without it an empty
    // handle assigned onto an empty slot would leave no trace, and the file's
    // element would come back in the caller's place.
    boost::intrusive_ptr<const KeptElement> asRead;
};

namespace Detail {

// A class may build its objects through a static
// "Swapable* ParseNew(Document&, const COS::ConstObjectPtr&)" instead of a
// parse constructor, for example to choose a subclass from the COS data.
template <class T, class = void>
struct HasParseNew : std::false_type
{
};
template <class T>
struct HasParseNew<T, std::void_t<decltype(T::ParseNew(std::declval<Document&>(),
                                                        std::declval<const COS::ConstObjectPtr&>()))>>
    : std::true_type
{
};

} // namespace Detail

// The handle of a typed class T: the type of every member of a typed class
// that refers to another typed object. Handles of different classes may
// share one block; the class is tested only on dereference.
template <class T>
class SwapablePtr : public SwapablePtrBase
{
public:
    typedef T element_type;

    SwapablePtr() noexcept = default;
    explicit SwapablePtr(T* object) : SwapablePtrBase(static_cast<Swapable*>(object)) {}
    SwapablePtr(Document* document, const COS::ObjID& id) : SwapablePtrBase(document, id) {}
    // Shares the block of a handle of any type.
    SwapablePtr(const RefPtr& other) noexcept : SwapablePtrBase(other) {}
    SwapablePtr(const SwapablePtr& other) noexcept = default;
    SwapablePtr& operator=(const SwapablePtr& other) = default;
    // A template, so that braces (h = {}) take the copy above and empty the
    // handle, where both would otherwise offer the empty handle alike.
    template <class R = RefPtr>
    SwapablePtr& operator=(const typename std::enable_if<true, R>::type& other)
    {
        AssignRef(other.GetRef());
        DropElementAsRead();
        return *this;
    }
    ~SwapablePtr() override = default;

    // The object, loaded if needed; neither form marks it as changed. Empty:
    // ERR_MM_GENERAL_FAILURE. A loaded object of another class: ClassMismatch
    // (a std::bad_cast that is also an ERR_PDF_STRUCTURE error list), and the
    // handle stays bound (another handle may rightly see the object as that
    // class). The untyped handle (T = Swapable) never loads and gives null
    // for an object that is not in memory (operator*: std::bad_cast).
    T* operator->() const { return Get(); }
    T& operator*() const
    {
        T* object = Get();
        if (object == nullptr)
            throw std::bad_cast();
        return *object;
    }
    T* Get() const
    {
        Swapable* object = Access(GetCreator());
        if constexpr (std::is_same<T, Swapable>::value)
            return object;
        else
        {
            if (object == nullptr)
                ThrowNotLoadable();
            T* typed = dynamic_cast<T*>(object);
            if (typed == nullptr)
                ThrowClassMismatch(typeid(T), *object);
            return typed;
        }
    }

    // Call before changing the members of an indirect object: announces the
    // change for undo and, the first time, loads the object and sets its
    // modified flag, so that swapping keeps the change and saving writes it.
    // Nothing for an empty or a direct handle (a direct object is written
    // with the indirect object that contains it).
    void PrepareChange() const { PrepareChangeWith(GetCreator()); }

    // The creator of T: its static ParseNew when it has one, else its parse
    // constructor T(Document&, const COS::ConstObjectPtr&). On failure the
    // memory is freed and the error passes on.
    static Swapable* Creator(Document& document, const COS::ConstObjectPtr& object)
    {
        if constexpr (Detail::HasParseNew<T>::value)
            return T::ParseNew(document, object);
        else if constexpr (std::is_constructible<T, Document&, const COS::ConstObjectPtr&>::value)
            return static_cast<Swapable*>(new T(document, object));
        else
            return nullptr;
    }

    // Null for a class that cannot be built from COS data (the untyped
    // handle, an abstract base): such a handle only reaches loaded objects.
    static constexpr CreatorFunc GetCreator()
    {
        if constexpr (Detail::HasParseNew<T>::value ||
                      std::is_constructible<T, Document&, const COS::ConstObjectPtr&>::value)
            return &SwapablePtr::Creator;
        else
            return nullptr;
    }
};

// The typed document's own handle of one indirect object: the entry type of
// its object collection.
class ObjRepPtr : public RefPtr
{
public:
    ObjRepPtr() noexcept = default;
    // A new indirect, unloaded block for the id (see RefPtr).
    ObjRepPtr(Document* document, const COS::ObjID& id) : RefPtr(document, id) {}
    // Shares the handle's block and makes it indirect in place: modified,
    // owned by document, under id; object, stamp and pins stay. Every handle
    // on the block sees the change. A null document, an empty handle or an
    // invalid id: ERR_WRONG_PARAM.
    ObjRepPtr(Document* document, const COS::ObjID& id, const SwapablePtrBase& handle);
    ObjRepPtr(const ObjRepPtr& other) noexcept = default;
    ObjRepPtr& operator=(const ObjRepPtr& other);
    ~ObjRepPtr() override = default;

    // The swap order: loaded and unpinned first (least recently used
    // first), then loaded and pinned, then not loaded (these two by the
    // address of the handle). The same handle twice: ERR_INCONSISTENCY;
    // an empty one: ERR_MM_INCONSISTENCY.
    static bool Compare(const ObjRepPtr& a, const ObjRepPtr& b);
};

// Pins an indirect object in memory for the pin's lifetime: swapping never
// unloads it, and the document refuses to delete it (ERR_OBJECT_BUSY). Hold
// one while keeping a plain pointer from operator-> across anything that
// may load a stream.
class AutoLockPtr : private RefPtr
{
public:
    // An empty or direct handle gives an empty pin. The 65,536th pin of one
    // object: ERR_NOT_ENOUGH_RESOURCES, nothing changed.
    explicit AutoLockPtr(const SwapablePtrBase& handle);
    ~AutoLockPtr() override;

    AutoLockPtr(const AutoLockPtr&) = delete;
    AutoLockPtr& operator=(const AutoLockPtr&) = delete;

    bool IsEmpty() const noexcept { return RefPtr::IsEmpty(); }
};

// Unloads an indirect object again when the scope ends, if it was not in
// memory when the scope began and is unchanged and unpinned by then: a
// reader that makes the document load an object only to take what it needs
// from it lets go of it again, while an object someone had loaded before
// stays (whoever loaded it may hold a pointer into it or a handle to one of
// its direct parts).
class AutoUnload
{
public:
    // An empty or direct handle, or an object in memory now: nothing to do.
    explicit AutoUnload(const SwapablePtrBase& handle) : m_Handle(handle.IsLoaded() ? SwapablePtrBase() : handle) {}
    ~AutoUnload() { m_Handle.UnloadIfUnchanged(); }

    AutoUnload(const AutoUnload&) = delete;
    AutoUnload& operator=(const AutoUnload&) = delete;

private:
    const SwapablePtrBase m_Handle;
};

} // namespace Memory
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
