/*
 * Binds four page-box entries of a dictionary to members through one field table, which serves
 * reading at construction and writing at save.
 */
#include "Folvex/ADP/Dictionary_BoxColorInformation.h"

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_BoxColorInformation::Dictionary_BoxColorInformation() = default;

Dictionary_BoxColorInformation::Dictionary_BoxColorInformation(Document& document, const COS::ConstObjectPtr& object)
    : DictionaryBase(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_BoxColorInformation::~Dictionary_BoxColorInformation() = default;

COS::ObjectPtr Dictionary_BoxColorInformation::SaveSerialize() const
{
    return WriteFields(*this);
}

Memory::SwapablePtr<Dictionary_BoxColorInformation> Dictionary_BoxColorInformation::Create(
    Document& document, const COS::ConstObjectPtr& object, bool check)
{
    // The ADP qualifier is needed: inside this class plain Create finds the static member, which
    // hides the namespace's template.
    return ADP::Create<Dictionary_BoxColorInformation>(document, object, check);
}

const FieldTable<Dictionary_BoxColorInformation>& Dictionary_BoxColorInformation::Fields()
{
    using X = Dictionary_BoxColorInformation;
    // Each row ties a member to its exact, case-sensitive PDF key; a member without a row would be
    // neither read nor written.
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
