/*
 * Maps Open Prepress Interface dictionaries to typed members, for versions 1.3 and 2.0 and for the
 * outer dictionary that holds them by version. Each constructor hands the object to its base and
 * then lets ReadFields fill the members from the class's table.
 */
#include "Folvex/ADP/Graphics/Dictionary_OPI.h"

#include "Folvex/ADP/Graphics/XObjectRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_OPI_1_3::Dictionary_OPI_1_3() = default;

// No type names go to the base here; /Type is an ordinary row of the table and is read into a
// member like the other entries.
Dictionary_OPI_1_3::Dictionary_OPI_1_3(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_OPI_1_3::~Dictionary_OPI_1_3() = default;

const FieldTable<Dictionary_OPI_1_3>& Dictionary_OPI_1_3::Fields()
{
    typedef Dictionary_OPI_1_3 X;
    using namespace XObjectRows;
    // F has two members for one key. The file specification is tried first and the string only
    // when that form turns the value down, so swapping the two could change which member is
    // filled.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Version>("Version"),
        Alternatives<X, Typed<&X::F_FileSpecification>, Typed<&X::F_String>>("F"),
        Field::Handle<&X::ID>("ID"),
        Field::Handle<&X::Comments>("Comments"),
        Field::Handle<&X::CropRect>("CropRect"),
        Field::Handle<&X::ColorType>("ColorType"),
        Field::Handle<&X::Tint>("Tint"),
        Field::Handle<&X::Overprint>("Overprint"),
        Field::Handle<&X::Transparency>("Transparency"),
    };
    return table;
}

Dictionary_OPI_2_0::Dictionary_OPI_2_0() = default;

Dictionary_OPI_2_0::Dictionary_OPI_2_0(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_OPI_2_0::~Dictionary_OPI_2_0() = default;

const FieldTable<Dictionary_OPI_2_0>& Dictionary_OPI_2_0::Fields()
{
    typedef Dictionary_OPI_2_0 X;
    using namespace XObjectRows;
    // The rows follow the order in which entries are written, so moving one changes the output.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Version>("Version"),
        Alternatives<X, Typed<&X::F_FileSpecification>, Typed<&X::F_String>>("F"),
        Field::Handle<&X::MainImage>("MainImage"),
        Field::Handle<&X::CropRect>("CropRect"),
        Field::Handle<&X::Overprint>("Overprint"),
        Field::Handle<&X::Inks>("Inks").Check(),
        Field::Handle<&X::IncludedImageQuality>("IncludedImageQuality"),
    };
    return table;
}

Dictionary_OPI_Version::Dictionary_OPI_Version() = default;

Dictionary_OPI_Version::Dictionary_OPI_Version(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_OPI_Version::~Dictionary_OPI_Version() = default;

const FieldTable<Dictionary_OPI_Version>& Dictionary_OPI_Version::Fields()
{
    typedef Dictionary_OPI_Version X;
    // The keys are the version numbers themselves, as PDF names. They are separate entries, so one
    // dictionary can carry both versions.
    static const FieldTable<X> table = {
        Field::Handle<&X::Version_1_3>("1.3"),
        Field::Handle<&X::Version_2_0>("2.0"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
