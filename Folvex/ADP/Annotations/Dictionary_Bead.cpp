#include "Folvex/ADP/Annotations/Dictionary_Bead.h"

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// An array of four numbers fills the rectangle; in an array of four with an
// element that is no number, the numbers before it count and the rest stay
// 0. A value not read whole is written back as read until a caller assigns
// the rectangle.
bool ReadRectangle(Dictionary_Bead& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::array<double, 4> read{};
    const bool whole = GetArrayOfDouble(document, value, read.data(), read.size(), false);
    self.R.Take(read);
    return whole;
}

void WriteRectangle(const Dictionary_Bead& self, COS::Object& out)
{
    if (self.R.AsRead() && self.keptEntries.Get("R"))
        return;
    out.dictItems.Set("R", MakeArrayOfDouble(self.R.Get().data(), 4));
}

} // namespace

Dictionary_Bead::Dictionary_Bead() : TypedDictionary(TypeNames(), true) {}

Dictionary_Bead::Dictionary_Bead(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // Direct beads nest inside one another; the depth is bounded.
    ContainerDepthGuard depth;
    ReadFields(*this, document, object);
}

Dictionary_Bead::~Dictionary_Bead() = default;

Dictionary_BeadPtr Dictionary_Bead::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_Bead>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_Bead::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Bead")};
    return names;
}

const FieldTable<Dictionary_Bead>& Dictionary_Bead::Fields()
{
    using X = Dictionary_Bead;
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::T>("T"),
        Field::TolerantHandle<&X::N>("N"),
        Field::TolerantHandle<&X::V>("V"),
        Field::TolerantHandle<&X::P>("P"),
        Field::Custom<X>("R", &ReadRectangle, &WriteRectangle).KeepsAsRead<&X::R>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
