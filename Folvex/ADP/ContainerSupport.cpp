#include "Folvex/ADP/ContainerSupport.h"

#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

thread_local std::size_t l_Depth = 0;

} // namespace

COS::ConstObjectPtr ResolveContainerValue(Document& document, const COS::ConstObjectPtr& object,
                                          bool throwOnError)
{
    if (!object || object->kind != COS::Object::Type::Reference)
        return object;
    COS::ConstObjectPtr target;
    if (throwOnError) {
        target = ReadObject(document, object, true);
    } else {
        try {
            target = ReadObject(document, object, false);
        } catch (const Bastra::Errors&) {
            return COS::ConstObjectPtr();
        }
    }
    // A free or missing object reads as null: nothing to read either.
    if (target && (target->kind == COS::Object::Type::Null || target->kind == COS::Object::Type::None))
        return COS::ConstObjectPtr();
    return target;
}

ContainerDepthGuard::ContainerDepthGuard()
{
    if (l_Depth >= MaxContainerDepth)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxContainerDepth);
    ++l_Depth;
}

ContainerDepthGuard::~ContainerDepthGuard()
{
    --l_Depth;
}

COS::ObjectPtr SerializeSlot(const Memory::SwapablePtrBase& handle, const COS::ConstObjectPtr& kept)
{
    if (handle.IsEmpty() && kept)
        return boost::make_shared<COS::Object>(*kept);
    return Serialize(handle);
}

COS::ConstObjectPtr KeepElement(const COS::ConstObjectPtr& element)
{
    if (!element)
        return element;
    return boost::make_shared<COS::Object>(*element);
}

void AppendKeptEntries(COS::Object& out, const COS::Dictionary& kept)
{
    for (std::size_t i = 0; i < kept.Size(); ++i) {
        const COS::Dictionary::DicItem& item = kept[i];
        if (!out.dictItems.Get(item.key))
            out.dictItems.Set(item.key, boost::make_shared<COS::Object>(*item.value));
    }
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
