// The frame every typed dictionary class derives from: it gives the class
// its SaveSerialize (the generic write loop over the class's field table)
// and its Create (the generic factory without a kind test; a class with a
// test declares its own Create, which hides this one). The class itself
// only declares its members, its parse constructor (base, own checks, then
// ReadFields) and its field table. See FieldDescriptors.h.
#pragma once

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryBase.h"
#include "Folvex/ADP/FieldDescriptors.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

template <class X, class Base = DictionaryBase>
class TypedDictionary : public Base
{
public:
    using Base::Base;

    COS::ObjectPtr SaveSerialize() const override { return WriteFields(static_cast<const X&>(*this)); }

    static Memory::SwapablePtr<X> Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<X>(document, object, check);
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
