/*
 * Reads and writes one optional-content group, whose /Type name is OCG. The field table ties /Name
 * to a pair of local functions, /Intent to the functions shared with configurations, and /Usage to
 * a plain handle. The name is held twice, as decoded text and as the bytes read, and writing
 * compares the two to choose which to use.
 */
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Structure/OptionalContentIntents.h"
#include "Folvex/COS/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// A group's name: a string holding text, decoded strictly. The bytes read
// are written back while they still spell the name, so that an unchanged
// name keeps its encoding.
bool ReadName(Dictionary_OC_Group& self, Document& document, const COS::ConstObjectPtr& value)
{
    // With no /Name, both name members keep their values.
    if (!value)
        return false;
    std::string bytes;
    GetString(document, value, bytes, true);
    std::u16string text;
    COS::TextStringDecode(bytes, text, true);
    self.name = text;
    self.nameAsRead = bytes;
    return true;
}

void WriteName(const Dictionary_OC_Group& self, COS::Object& out)
{
    std::u16string asRead;
    // Bytes FE FF 00 41 decode to A: while name is still A they are written unchanged, and once it
    // is B the name is encoded afresh. With no bytes remembered, as in a new group, the name is
    // always encoded.
    const bool same = !self.nameAsRead.empty() && COS::TextStringDecode(self.nameAsRead, asRead, false)
                      && asRead == self.name;
    // Set without a condition, so /Name is written even when the name is empty.
    out.dictItems.Set("Name", MakeString(same ? self.nameAsRead : COS::TextStringEncode(self.name)));
}

} // namespace

Dictionary_OC_Group::Dictionary_OC_Group() : TypedDictionary(TypeNames(), false) {}

Dictionary_OC_Group::Dictionary_OC_Group(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), false)
{
    ReadFields(*this, document, object);
}

Dictionary_OC_Group::~Dictionary_OC_Group() = default;

Dictionary_OC_GroupPtr Dictionary_OC_Group::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    // The names and the flag must match those given to the constructor, or the two would judge
    // /Type differently.
    return ADP::Create<Dictionary_OC_Group>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_OC_Group::TypeNames()
{
    // Built on first use, so constructors can call this whatever the order of static
    // initialisation.
    static const std::vector<COS::NameString> names = {COS::NameConvert("OCG")};
    return names;
}

const FieldTable<Dictionary_OC_Group>& Dictionary_OC_Group::Fields()
{
    using X = Dictionary_OC_Group;
    // KeepsAsRead is tied to intents, so /Intent can keep the form it was read in, a single name
    // or an array.
    static const FieldTable<X> table = {
        Field::Custom<X>("Name", &ReadName, &WriteName),
        Field::Custom<X>("Intent", &OptionalContentIntents::ReadRow<X>, &OptionalContentIntents::WriteRow<X>)
            .KeepsAsRead<&X::intents>(),
        Field::Handle<&X::usage>("Usage"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
