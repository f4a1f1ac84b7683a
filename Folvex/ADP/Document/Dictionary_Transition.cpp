/*
 * Binds a transition dictionary's entries to members through one static table, which the reading
 * constructor applies by way of ReadFields. Di is the one key with two members, as its value may
 * be a number or a name; each other key has a single member.
 */
#include "Folvex/ADP/Document/Dictionary_Transition.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Transition::Dictionary_Transition() = default;

Dictionary_Transition::Dictionary_Transition(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Transition::~Dictionary_Transition() = default;

const FieldTable<Dictionary_Transition>& Dictionary_Transition::Fields()
{
    using X = Dictionary_Transition;
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::S>("S"),
        Field::Handle<&X::D>("D"),
        Field::Handle<&X::Dm>("Dm"),
        Field::Handle<&X::M>("M"),
        Field::Alternatives<&X::Di_Number, &X::Di_Name>("Di"),
        Field::Handle<&X::SS>("SS"),
        Field::Handle<&X::B>("B"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
