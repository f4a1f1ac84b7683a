#include "Folvex/ADP/Document/Dictionary_BoxColorInformation.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_BoxColorInformation::Dictionary_BoxColorInformation() = default;

Dictionary_BoxColorInformation::Dictionary_BoxColorInformation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_BoxColorInformation::~Dictionary_BoxColorInformation() = default;

const FieldTable<Dictionary_BoxColorInformation>& Dictionary_BoxColorInformation::Fields()
{
    using X = Dictionary_BoxColorInformation;
    static const FieldTable<X> table = {
        Field::Handle<&X::cropBox>("CropBox"),
        Field::Handle<&X::bleedBox>("BleedBox"),
        Field::Handle<&X::trimBox>("TrimBox"),
        Field::Handle<&X::artBox>("ArtBox"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
