// A counted reference on one of the XML library's reference-counted DOM
// objects (in practice the Poco::XML::Document that XML::Doc and XML::Node
// share). The DOM object deletes itself when its last reference goes.
//
// The DOM's counts are plain integers: a document and every handle on it
// belong to one thread at a time.
#pragma once

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {
namespace XML {

template <class T>
class PocoAutoPtr
{
public:
    PocoAutoPtr() noexcept = default;

    // Takes over the reference that the caller holds on the object (as the
    // parser and the create functions hand it out); adds none.
    explicit PocoAutoPtr(T* object) noexcept : m_Object(object) {}

    PocoAutoPtr(const PocoAutoPtr& other) noexcept : m_Object(other.m_Object)
    {
        if (m_Object)
            m_Object->duplicate();
    }

    ~PocoAutoPtr()
    {
        if (m_Object)
            m_Object->release();
    }

    PocoAutoPtr& operator=(const PocoAutoPtr& other) noexcept
    {
        if (other.m_Object != m_Object) {
            T* old = m_Object;
            m_Object = other.m_Object;
            if (m_Object)
                m_Object->duplicate();
            if (old)
                old->release();
        }
        return *this;
    }

    // Takes over the caller's reference, as the constructor above does.
    // Assigning the object already held changes nothing.
    PocoAutoPtr& operator=(T* object) noexcept
    {
        if (object != m_Object) {
            T* old = m_Object;
            m_Object = object;
            if (old)
                old->release();
        }
        return *this;
    }

    T* operator->()
    {
        if (!m_Object)
            BASTRA_THROW(inconsistency);
        return m_Object;
    }

    const T* operator->() const
    {
        if (!m_Object)
            BASTRA_THROW(inconsistency);
        return m_Object;
    }

    // The held object, or null; never throws.
    T* Get() const noexcept { return m_Object; }
    bool IsNull() const noexcept { return m_Object == nullptr; }

private:
    T* m_Object = nullptr;
};

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
