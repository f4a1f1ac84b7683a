#include "Serialize.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Makers.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// How deep direct objects are being written on this thread right now.
thread_local std::size_t l_Depth = 0;

class DepthGuard
{
public:
    DepthGuard()
    {
        if (l_Depth >= MaxSerializeDepth)
            FOLVEX_THROW(ERR_INCONSISTENCY, MaxSerializeDepth);
        ++l_Depth;
    }
    ~DepthGuard() { --l_Depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

COS::ObjectPtr Serialize(const Memory::SwapablePtrBase& handle)
{
    // A share of our own keeps the object alive while it serialises itself.
    const Memory::SwapablePtr<Memory::Swapable> share(handle);
    if (share.IsEmpty())
        return MakeNullObject();
    if (share.IsIndirect())
        return boost::make_shared<COS::Object>(share.GetObjID());
    // Direct objects are never unloaded, so the untyped access (which
    // stamps but never loads) always finds it.
    const Memory::Swapable* object = share.operator->();
    if (object == nullptr)
        FOLVEX_THROW(ERR_MM_INCONSISTENCY);
    DepthGuard guard;
    return object->SaveSerialize();
}

void Serialize(COS::Object& dictionary, const std::string& key, const Memory::SwapablePtrBase& handle)
{
    if (handle.IsEmpty())
        return;
    if (dictionary.kind != COS::Object::Type::Dictionary && dictionary.kind != COS::Object::Type::Stream)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(dictionary.kind));
    dictionary.dictItems.Set(key, Serialize(handle));
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
