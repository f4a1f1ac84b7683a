#include "Folvex/ADP/Annotations/Dictionary_BorderEffect.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_BorderEffect::Dictionary_BorderEffect() = default;

Dictionary_BorderEffect::Dictionary_BorderEffect(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_BorderEffect::~Dictionary_BorderEffect() = default;

const Bimap<COS::NameString, enum Dictionary_BorderEffect::S>& Dictionary_BorderEffect::SMap()
{
    static const Bimap<COS::NameString, enum S> table = {
        {COS::NameConvert("S"), S::None},
        {COS::NameConvert("C"), S::Cloudy},
    };
    return table;
}

namespace {

// The table under the name the file's readers know it by (the class's
// SMap() builds it on first use, never half built during another unit's
// static initialisation).
const Bimap<COS::NameString, enum Dictionary_BorderEffect::S>& s_SMap = Dictionary_BorderEffect::SMap();

} // namespace

const FieldTable<Dictionary_BorderEffect>& Dictionary_BorderEffect::Fields()
{
    using X = Dictionary_BorderEffect;
    static const FieldTable<X> table = {
        Field::Enum<&X::S>("S", s_SMap),
        Field::Plain<&X::I>("I"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
