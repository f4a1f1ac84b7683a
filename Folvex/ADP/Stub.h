// An entry the model does not type, kept as its own copy and written back
// unchanged.
#pragma once

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stub : public CommonProperties
{
public:
    // No object until an owner sets one.
    Stub();
    // A deep copy of an object of any kind (a reference stays a reference);
    // a null object is ERR_WRONG_PARAM.
    Stub(Document& document, const COS::ConstObjectPtr& object);
    ~Stub() override;

    // A new deep copy of the kept object; ERR_INCONSISTENCY when there is none.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct object of any kind gives a stub; a reference is bound without
    // being read, whatever check says; null gives an empty handle.
    static Memory::SwapablePtr<Stub> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    COS::ObjectPtr object;
};

typedef Memory::SwapablePtr<Stub> StubPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
