/*
 * Reads the attributes of a DeviceN colour space and the two dictionaries nested in them. Each
 * class lists its keys and members in a static table, and its reading constructor hands the object
 * to ReadFields to fill the members from it. The attributes table refers to the other two classes
 * through handles, so the nested dictionaries are typed objects in their own right.
 */
#include "Folvex/ADP/Graphics/Dictionary_CS_DeviceN_Attributes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_CS_DeviceN_Process::Dictionary_CS_DeviceN_Process() = default;

Dictionary_CS_DeviceN_Process::Dictionary_CS_DeviceN_Process(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Has to be called from this constructor's body: the members are constructed only after the
    // base class, so the base could not fill them.
    ReadFields(*this, document, object);
}

Dictionary_CS_DeviceN_Process::~Dictionary_CS_DeviceN_Process() = default;

const FieldTable<Dictionary_CS_DeviceN_Process>& Dictionary_CS_DeviceN_Process::Fields()
{
    typedef Dictionary_CS_DeviceN_Process X;
    // A function-local static is built on the first call and shared by all later ones, so the
    // reference returned stays valid.
    static const FieldTable<X> table = {
        Field::Handle<&X::ColorSpace>("ColorSpace").Check(),
        Field::Handle<&X::Components>("Components"),
    };
    return table;
}

Dictionary_CS_DeviceN_MixingHints::Dictionary_CS_DeviceN_MixingHints() = default;

Dictionary_CS_DeviceN_MixingHints::Dictionary_CS_DeviceN_MixingHints(Document& document,
                                                                     const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_CS_DeviceN_MixingHints::~Dictionary_CS_DeviceN_MixingHints() = default;

const FieldTable<Dictionary_CS_DeviceN_MixingHints>& Dictionary_CS_DeviceN_MixingHints::Fields()
{
    typedef Dictionary_CS_DeviceN_MixingHints X;
    // Solidities and DotGain are dictionaries keyed by colorant name, while PrintingOrder is an
    // array of names whose order carries the meaning.
    static const FieldTable<X> table = {
        Field::Handle<&X::Solidities>("Solidities"),
        Field::Handle<&X::PrintingOrder>("PrintingOrder"),
        Field::Handle<&X::DotGain>("DotGain"),
    };
    return table;
}

Dictionary_CS_DeviceN_Attributes::Dictionary_CS_DeviceN_Attributes() = default;

Dictionary_CS_DeviceN_Attributes::Dictionary_CS_DeviceN_Attributes(Document& document,
                                                                   const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_CS_DeviceN_Attributes::~Dictionary_CS_DeviceN_Attributes() = default;

const FieldTable<Dictionary_CS_DeviceN_Attributes>& Dictionary_CS_DeviceN_Attributes::Fields()
{
    typedef Dictionary_CS_DeviceN_Attributes X;
    // A new entry needs a member in the class and a row here. Without a row, a key is not modelled
    // and is merely kept for writing back, as the tests show with /Vendor.
    static const FieldTable<X> table = {
        Field::Handle<&X::Subtype>("Subtype"),
        Field::Handle<&X::Colorants>("Colorants"),
        Field::Handle<&X::Process>("Process"),
        Field::Handle<&X::MixingHints>("MixingHints"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
