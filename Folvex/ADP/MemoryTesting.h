// Small typed classes for the tests of handles and of the object store: the
// real value classes are built elsewhere, and these count their lives.
#pragma once

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// Holds a copy of the COS object it was built from; stream-like when that
// is a stream. Parsing fails while failParse is set.
class Probe : public Memory::Swapable
{
public:
    explicit Probe(SwappingPriority priority = PriorityStream) : Swapable(priority), value(boost::make_shared<COS::Object>(nullptr))
    {
        ++alive;
    }
    Probe(Document&, const COS::ConstObjectPtr& object)
        : Swapable(object && object->kind == COS::Object::Type::Stream ? PriorityStream : PriorityContainer)
    {
        if (!object)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (failParse)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        value = boost::make_shared<COS::Object>(*object);
        ++built;
        ++alive;
    }
    ~Probe() override { --alive; }

    COS::ObjectPtr SaveSerialize() const override { return boost::make_shared<COS::Object>(*value); }

    COS::ObjectPtr value;

    static inline int built = 0;
    static inline int alive = 0;
    static inline bool failParse = false;
};

// Another class, for dereferences as the wrong one.
class Other : public Memory::Swapable
{
public:
    Other() : Swapable(PriorityValue) {}
    Other(Document&, const COS::ConstObjectPtr&) : Swapable(PriorityValue) {}
    COS::ObjectPtr SaveSerialize() const override { return boost::make_shared<COS::Object>(nullptr); }
};

typedef Memory::SwapablePtr<Probe> ProbePtr;
typedef Memory::SwapablePtr<Other> OtherPtr;

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
