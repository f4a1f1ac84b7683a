/*
 * Pairs the keys of the name dictionary with the members that hold the tree roots, and fills those
 * members when constructed from an object.
 */
#include "Folvex/ADP/Document/Dictionary_Name.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Name::Dictionary_Name() = default;

Dictionary_Name::Dictionary_Name(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Must run in the body: the base is constructed before the members, so only here do they exist
    // to be filled.
    ReadFields(*this, document, object);
}

Dictionary_Name::~Dictionary_Name() = default;

const FieldTable<Dictionary_Name>& Dictionary_Name::Fields()
{
    using X = Dictionary_Name;
    // Built once, on the first call, so the returned reference stays valid. Pages and Templates
    // share a member type, as do IDS and URLS, so swapping their keys would still compile.
    static const FieldTable<X> table = {
        Field::Handle<&X::dests>("Dests"),
        Field::Handle<&X::appearances>("AP"),
        Field::Handle<&X::javaScript>("JavaScript"),
        Field::Handle<&X::pages>("Pages"),
        Field::Handle<&X::templates>("Templates"),
        Field::Handle<&X::ids>("IDS"),
        Field::Handle<&X::urls>("URLS"),
        Field::Handle<&X::embeddedFiles>("EmbeddedFiles"),
        Field::Handle<&X::alternatePresentations>("AlternatePresentations"),
        Field::Handle<&X::renditions>("Renditions"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
