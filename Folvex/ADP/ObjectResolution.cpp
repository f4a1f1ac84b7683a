#include "ObjectResolution.h"

#include "Folvex/ADP/Document.h"
#include "Folvex/COS/ErrorCodes.h"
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
    Bastra::Errors errors;
    try {
        errors = document.GetCOSObject(*object, out);
    } catch (const Bastra::Errors& thrown) {
        // A reference to an object the file does not hold stands for null in
        // PDF: a lenient read answers "no value" instead of failing the
        // whole object that holds it. Other failures pass on.
        if (throwOnError || thrown.empty()
            || thrown.back().code != GetErrorCodeString(ERR_OBJECT_NOT_FOUND))
            throw;
        return Pointer();
    }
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
