#include "Folvex/ADP/Annotations/Dictionary_Bead.h"

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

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
        XObjectRows::AlwaysUnlessKept<&X::R, XObjectRows::DoubleArrayTraits<4>>("R"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
