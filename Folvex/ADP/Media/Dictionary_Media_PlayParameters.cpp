/*
 * Binds the play parameters and their settings to dictionary keys through static field tables.
 * Each reading constructor hands the object to its base, then ReadFields fills the members the
 * table names. The parameters also carry a type name, which TypeNames() supplies to both
 * constructors and to Create, so that they agree on one /Type.
 */
#include "Folvex/ADP/Media/Dictionary_Media_PlayParameters.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Media_PlayParameters_MH_BE::Dictionary_Media_PlayParameters_MH_BE() = default;

Dictionary_Media_PlayParameters_MH_BE::Dictionary_Media_PlayParameters_MH_BE(Document& document,
                                                                             const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Members are constructed after the base, so this must run in the constructor body; a read
    // made from the base would touch members that do not exist yet.
    ReadFields(*this, document, object);
}

Dictionary_Media_PlayParameters_MH_BE::~Dictionary_Media_PlayParameters_MH_BE() = default;

const FieldTable<Dictionary_Media_PlayParameters_MH_BE>& Dictionary_Media_PlayParameters_MH_BE::Fields()
{
    typedef Dictionary_Media_PlayParameters_MH_BE X;
    // Row order is the written order: /RC 2 /A true /V 0 is saved as /V 0 /A true /RC 2.
    static const FieldTable<X> table = {
        Field::Handle<&X::V>("V"), Field::Handle<&X::C>("C"), Field::Handle<&X::F>("F"),
        Field::Handle<&X::D>("D"), Field::Handle<&X::A>("A"), Field::Handle<&X::RC>("RC"),
    };
    return table;
}

Dictionary_Media_PlayParameters::Dictionary_Media_PlayParameters() : TypedDictionary(TypeNames(), true) {}

Dictionary_Media_PlayParameters::Dictionary_Media_PlayParameters(Document& document,
                                                                 const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_PlayParameters::~Dictionary_Media_PlayParameters() = default;

Memory::SwapablePtr<Dictionary_Media_PlayParameters>
Dictionary_Media_PlayParameters::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    // For a reference to a /Type /Foo dictionary, check true gives an empty handle and false a
    // non-empty one; a direct /Foo is refused even with false.
    return ADP::Create<Dictionary_Media_PlayParameters>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_Media_PlayParameters::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("MediaPlayParams")};
    return names;
}

const FieldTable<Dictionary_Media_PlayParameters>& Dictionary_Media_PlayParameters::Fields()
{
    typedef Dictionary_Media_PlayParameters X;
    static const FieldTable<X> table = {
        // Damaged players leave the member empty and are kept as read.
        Field::TolerantHandle<&X::PL>("PL"),
        Field::Handle<&X::MH>("MH"),
        Field::Handle<&X::BE>("BE"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
