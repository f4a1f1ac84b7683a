// A PDF array whose elements are all of one typed class, held as the vector
// of their handles: Array<NamePtr>, Array<Dictionary_ThreadPtr>, ...
//
// T is a handle type, Memory::SwapablePtr of the element class; the class's
// static Create decides what it accepts. Callers read and edit the elements
// with the vector's own operations; an element may be an empty handle. An
// element is the handle itself (ArrayElement derives from T), so it is
// used, copied and assigned as one.
#pragma once

#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayBase.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// One slot of an Array: its handle and, for a value the element class did
// not take, that value as read, which is written back in the slot's place
// while the handle stays empty. Assigning a handle replaces the value, so a
// slot the caller sets (even to an empty handle) no longer writes it.
template <class T>
class ArrayElement : public T
{
public:
    ArrayElement() = default;
    ArrayElement(const T& handle) : T(handle) {}
    ArrayElement(const T& handle, const COS::ConstObjectPtr& asRead) : T(handle), kept(asRead) {}
    ArrayElement(const ArrayElement&) = default;
    ArrayElement& operator=(const ArrayElement&) = default;
    ArrayElement& operator=(const T& handle)
    {
        T::operator=(handle);
        kept.reset();
        return *this;
    }

    COS::ConstObjectPtr kept; // the value as read, when no handle took it
};

template <class T>
class Array : public ArrayBase, public std::vector<ArrayElement<T>>
{
public:
    typedef T ElementPtr;
    typedef typename T::element_type Element;

    Array() = default;
    // A direct COS array (anything else, a reference included, is
    // ERR_WRONG_PARAM), read by Fill with throwOnError set.
    Array(Document& document, const COS::ConstObjectPtr& object) : ArrayBase(document, object)
    {
        Fill(document, object, true);
    }
    ~Array() override = default;

    // Appends the elements of a COS array, direct or given by reference, and
    // never clears what the container holds. Each element goes to the
    // element class's Create without check, so a referenced element stays
    // an unread lazy handle and a direct one of another kind (null included)
    // becomes an empty handle that keeps the value as read. A null pointer or a reference to nothing
    // gives false; a value that is not an array is ERR_PDF_SYNTAX with
    // throwOnError set, else false; both leave the container unchanged.
    bool Fill(Document& document, COS::ConstObjectPtr object, bool throwOnError)
    {
        const COS::ConstObjectPtr array = ResolveContainerValue(document, object, throwOnError);
        if (!array)
            return false;
        if (array->kind != COS::Object::Type::Array) {
            if (throwOnError)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            return false;
        }
        const std::size_t count = array->arrayItems.Size();
        this->reserve(this->size() + count);
        if (count == 0)
            return true;
        ContainerDepthGuard depth;
        for (std::size_t i = 0; i < count; ++i) {
            const COS::ConstObjectPtr element = array->arrayItems[i];
            const T handle = Element::Create(document, element, false);
            this->push_back(ArrayElement<T>(handle, handle.IsEmpty() ? KeepElement(element) : nullptr));
        }
        return true;
    }

    // A new direct COS array, one slot per element: a reference for an
    // indirect element, the element's own form for a direct one; for an
    // empty handle the value as read it kept, else null.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = boost::make_shared<COS::Object>();
        out->MakeArray();
        out->arrayItems.Reserve(this->size());
        for (const ArrayElement<T>& element : *this)
            out->arrayItems.PushBack(SerializeSlot(element, element.kept));
        return out;
    }

    // A direct COS array gives a new array parsed from it; a reference the
    // document's lazy handle (with check only when it names an array);
    // anything else an empty handle.
    static Memory::SwapablePtr<Array> Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<Array>(document, object, check);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
