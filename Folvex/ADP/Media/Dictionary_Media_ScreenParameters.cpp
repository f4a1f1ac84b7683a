/*
 * Maps the screen parameters and their two settings dictionaries to members by field tables. The
 * outer class has its /Type checked against TypeNames() and then reads MH and BE, which share one
 * settings class with a table of its own. Settings have no /Type, so their constructor hands the
 * base no names.
 */
#include "Folvex/ADP/Media/Dictionary_Media_ScreenParameters.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Media_ScreenParameters_MH_BE::Dictionary_Media_ScreenParameters_MH_BE() = default;

Dictionary_Media_ScreenParameters_MH_BE::Dictionary_Media_ScreenParameters_MH_BE(Document& document,
                                                                                 const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_ScreenParameters_MH_BE::~Dictionary_Media_ScreenParameters_MH_BE() = default;

const FieldTable<Dictionary_Media_ScreenParameters_MH_BE>& Dictionary_Media_ScreenParameters_MH_BE::Fields()
{
    typedef Dictionary_Media_ScreenParameters_MH_BE X;
    // Saving follows the rows, not the input: /M 3 /W 2 becomes /W 2 /M 3. A value of another
    // kind, such as /F 4, leaves its member empty and is written back in that key's place.
    static const FieldTable<X> table = {
        Field::Handle<&X::W>("W"), Field::Handle<&X::B>("B"), Field::Handle<&X::O>("O"),
        Field::Handle<&X::M>("M"), Field::Handle<&X::F>("F"),
    };
    return table;
}

// The names passed here give new parameters their /Type, so an object with nothing set still saves
// /Type /MediaScreenParams.
Dictionary_Media_ScreenParameters::Dictionary_Media_ScreenParameters() : TypedDictionary(TypeNames(), true) {}

Dictionary_Media_ScreenParameters::Dictionary_Media_ScreenParameters(Document& document,
                                                                     const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_ScreenParameters::~Dictionary_Media_ScreenParameters() = default;

Memory::SwapablePtr<Dictionary_Media_ScreenParameters>
Dictionary_Media_ScreenParameters::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    // The ADP:: is needed: inside the class a plain Create finds this static member, which is no
    // template.
    return ADP::Create<Dictionary_Media_ScreenParameters>(document, object, check,
                                                          AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_Media_ScreenParameters::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("MediaScreenParams")};
    return names;
}

const FieldTable<Dictionary_Media_ScreenParameters>& Dictionary_Media_ScreenParameters::Fields()
{
    typedef Dictionary_Media_ScreenParameters X;
    static const FieldTable<X> table = {
        Field::Handle<&X::MH>("MH"),
        Field::Handle<&X::BE>("BE"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
