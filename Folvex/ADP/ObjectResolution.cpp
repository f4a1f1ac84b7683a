#include "ObjectResolution.h"

#include "Folvex/ADP/Document.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

template <typename Pointer>
Pointer Resolve(Document& document, Pointer object, bool throwOnError)
{
    if (!object || object->kind != COS::Object::Type::Reference)
        return object;
    COS::ObjectPtr out;
    Bastra::Errors errors = document.GetCOSObject(*object, out);
    if (!errors.empty()) {
        if (throwOnError)
            throw errors;
        return Pointer();
    }
    return out;
}

} // namespace

COS::ObjectPtr ReadObject(Document& document, COS::ObjectPtr object, bool throwOnError)
{
    return Resolve(document, std::move(object), throwOnError);
}

COS::ConstObjectPtr ReadObject(Document& document, COS::ConstObjectPtr object, bool throwOnError)
{
    return Resolve(document, std::move(object), throwOnError);
}

Memory::ObjRepPtr GetObjectPtr(Document& document, const COS::ConstObjectPtr& reference)
{
    return document.GetObjectPtr(reference);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
