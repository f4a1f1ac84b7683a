#include "Folvex/ADP/Document/Dictionary_Outline.h"

#include <type_traits>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Outline::Dictionary_Outline() = default;

Dictionary_Outline::Dictionary_Outline(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Items given directly inside one another are read recursively.
    ContainerDepthGuard depth;
    ReadFields(*this, document, object);
}

Dictionary_Outline::~Dictionary_Outline() = default;

// A /Count no 64-bit integer holds is a malformed entry like any other, not
// a reason to refuse the item.
bool Dictionary_Outline::ReadCount(Dictionary_Outline& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    try {
        self.count = std::decay_t<decltype(self.count)>::element_type::Create(document, value, false);
    } catch (const Bastra::Errors&) {
        self.count = IntegerPtr();
    }
    return !self.count.IsEmpty();
}

void Dictionary_Outline::WriteCount(const Dictionary_Outline& self, COS::Object& out)
{
    Serialize(out, "Count", self.count);
}

// /Dest in the member of its form, each offered with check: an array (or a
// reference to one) as an explicit destination, a name, a string. A target
// that cannot be read takes none, and the entry is kept as it was.
bool Dictionary_Outline::ReadDestination(Dictionary_Outline& self, Document& document,
                                         const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    CreateTolerantly(self.destination, document, value, true);
    self.destinationName = Name::Create(document, value, true);
    self.destinationString = ByteString::Create(document, value, true);
    return !self.destination.IsEmpty() || !self.destinationName.IsEmpty() || !self.destinationString.IsEmpty();
}

// Each set form in turn under the same key; the last one stands.
void Dictionary_Outline::WriteDestination(const Dictionary_Outline& self, COS::Object& out)
{
    Serialize(out, "Dest", self.destination);
    Serialize(out, "Dest", self.destinationName);
    Serialize(out, "Dest", self.destinationString);
}

const FieldTable<Dictionary_Outline>& Dictionary_Outline::Fields()
{
    using X = Dictionary_Outline;
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Handle<&X::first>("First"),
        Field::Handle<&X::last>("Last"),
        Field::Custom<X>("Count", &X::ReadCount, &X::WriteCount).KeepsAsRead<&X::count>(),
        Field::Handle<&X::title>("Title"),
        Field::Handle<&X::parent>("Parent"),
        Field::Handle<&X::prev>("Prev"),
        Field::Handle<&X::next>("Next"),
        Field::Custom<X>("Dest", &X::ReadDestination, &X::WriteDestination)
            .KeepsAsRead<&X::destination, &X::destinationName, &X::destinationString>(),
        Field::TolerantHandle<&X::action>("A"),
        Field::Plain<&X::color>("C").Strict(),
        Field::Plain<&X::flags>("F"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
