/*
 * Keeps a deep copy of a COS object and hands out a fresh copy on each save, so neither the
 * caller's object nor a saved one shares state with the stub.
 */
#include "Folvex/ADP/Stub.h"

#include <memory>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Stub::Stub() : CommonProperties(Memory::Swapable::PriorityStream) {}

Stub::Stub(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityStream, document, object),
      object(boost::make_shared<COS::Object>(*object))
{
}

Stub::~Stub() = default;

COS::ObjectPtr Stub::SaveSerialize() const
{
    if (!object)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return boost::make_shared<COS::Object>(*object);
}

Memory::SwapablePtr<Stub> Stub::Create(Document& document, const COS::ConstObjectPtr& object, bool)
{
    Memory::SwapablePtr<Stub> handle;
    if (!object)
        return handle;
    if (object->kind == COS::Object::Type::Reference)
        return CreateDetail::Bind<Stub>(document, object);
    std::unique_ptr<Stub> made(new Stub(document, object));
    // The unique_ptr owns the stub until Reset has returned, so an exception there does not leak
    // it; release then leaves the handle as owner.
    handle.Reset(made.get());
    made.release();
    return handle;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
