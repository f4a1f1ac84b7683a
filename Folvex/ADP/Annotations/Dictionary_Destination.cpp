#include "Folvex/ADP/Annotations/Dictionary_Destination.h"

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// An explicit destination is an array, given directly or by reference.
struct ArrayKind
{
    static bool Accepts(Document& document, const COS::ConstObjectPtr& value)
    {
        const COS::ConstObjectPtr target = XObjectRows::KindOf(document, value);
        return target && target->kind == COS::Object::Type::Array;
    }
};

// A dictionary with /S is an action dictionary.
struct WithoutActionType
{
    bool operator()(Document&, const COS::ConstObjectPtr& object) const { return !object->dictItems.Get("S"); }
};

} // namespace

Dictionary_Destination::Dictionary_Destination() = default;

Dictionary_Destination::Dictionary_Destination(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Destination::~Dictionary_Destination() = default;

Memory::SwapablePtr<Dictionary_Destination> Dictionary_Destination::Create(Document& document,
                                                                           const COS::ConstObjectPtr& object,
                                                                           bool check)
{
    return ADP::Create<Dictionary_Destination>(document, object, check, WithoutActionType());
}

const FieldTable<Dictionary_Destination>& Dictionary_Destination::Fields()
{
    using X = Dictionary_Destination;
    using XObjectRows::Typed;
    // A /D by reference is told by its target's kind, so that only the form
    // it is gets a handle: one lazy handle in every form would give callers,
    // who take the explicit destination first, an array handle to a name,
    // which fails on its first use and hides the destination it names.
    static const FieldTable<X> table = {
        XObjectRows::Alternatives<X, Typed<&X::D_Array>, Typed<&X::D_Name>, Typed<&X::D_String>>("D"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
