/*
 * Follows references for the typed containers, bounds their nesting, and carries elements that no
 * class took from reading to writing. KeepElementInSlot lets the handles of a slot share one copy
 * of the element; SerializeSlot finds it again through SlotElementAsRead while the handles are
 * still empty and still share it.
 */
#include "Folvex/ADP/ContainerSupport.h"

#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Per thread, so parsing on one thread does not use up the allowance of another.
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
    // Checked before counting: no destructor runs for a constructor that throws, so counting first
    // would leave the depth one too high for good. With 512 guards alive, the next one fails.
    if (l_Depth >= MaxContainerDepth)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxContainerDepth);
    ++l_Depth;
}

ContainerDepthGuard::~ContainerDepthGuard()
{
    --l_Depth;
}

COS::ConstObjectPtr SlotElementAsRead(SlotHandles handles)
{
    const Memory::SwapablePtrBase* first = *handles.begin();
    // One handle that was set, or that stands for another element, is enough to give up the kept
    // one.
    for (const Memory::SwapablePtrBase* handle : handles)
        if (!handle->IsEmpty() || !handle->SameElementAsRead(*first))
            return COS::ConstObjectPtr();
    return first->ElementAsRead();
}

COS::ObjectPtr SerializeSlot(SlotHandles handles)
{
    for (const Memory::SwapablePtrBase* handle : handles)
        if (!handle->IsEmpty())
            return Serialize(*handle);
    if (const COS::ConstObjectPtr kept = SlotElementAsRead(handles))
        return boost::make_shared<COS::Object>(*kept);
    return Serialize(Memory::SwapablePtrBase());
}

COS::ConstObjectPtr KeepElement(const COS::ConstObjectPtr& element)
{
    if (!element)
        return element;
    return boost::make_shared<COS::Object>(*element);
}

void KeepElementInSlot(std::initializer_list<Memory::SwapablePtrBase*> handles, const COS::ConstObjectPtr& element)
{
    Memory::SwapablePtrBase* first = *handles.begin();
    // Copied once; the other handles take it over from the first, the one SlotElementAsRead
    // compares with.
    first->KeepElementAsRead(KeepElement(element));
    for (Memory::SwapablePtrBase* handle : handles)
        handle->ShareElementAsRead(*first);
}

void AppendKeptEntries(COS::Object& out, const COS::Dictionary& kept)
{
    AppendKeptEntries(out, kept, [](const std::string&) { return false; });
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
