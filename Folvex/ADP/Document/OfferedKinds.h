// Whether a value is of a COS kind, directly or by reference, before it is
// offered to a class's Create: for entries whose form decides which member
// holds the value, while some of those members are held as generic stubs
// (which take any object).
#pragma once

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace OfferedKinds {

struct ArrayKind
{
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Array;
};

struct DictionaryKind
{
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Dictionary;
};

// Whether the value, or the object it refers to (read as a skeleton), is of
// Kind's kind and passes the test. Never throws: an unreadable target only
// means no.
template <class Kind, class Test = AcceptAny>
bool Offered(Document& document, const COS::ConstObjectPtr& value, const Test& test = Test())
{
    if (value->kind == Kind::cosKind)
        return CreateDetail::Passes(document, value, test);
    if (value->kind == COS::Object::Type::Reference)
        return CreateDetail::TargetAccepted<Kind>(document, value, test);
    return false;
}

} // namespace OfferedKinds
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
