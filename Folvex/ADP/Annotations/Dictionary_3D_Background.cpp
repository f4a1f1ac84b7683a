/*
 * Reads the background of a 3D view into five members and defines their writing order, with the
 * colour space ahead of the colour that depends on it.
 */
#include "Folvex/ADP/Annotations/Dictionary_3D_Background.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_3D_Background::Dictionary_3D_Background() = default;

Dictionary_3D_Background::Dictionary_3D_Background(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Runs after the members have been constructed, which the base class initialiser above could
    // not ensure.
    ReadFields(*this, document, object);
}

Dictionary_3D_Background::~Dictionary_3D_Background() = default;

const FieldTable<Dictionary_3D_Background>& Dictionary_3D_Background::Fields()
{
    // One table serves every instance, which is why the rows name members by pointer to member and
    // not by address.
    static const FieldTable<Dictionary_3D_Background> table = {
        Field::TolerantHandle<&Dictionary_3D_Background::Type>("Type"),
        Field::TolerantHandle<&Dictionary_3D_Background::Subtype>("Subtype"),
        Field::TolerantHandle<&Dictionary_3D_Background::CS>("CS").Check(),
        Field::TolerantHandle<&Dictionary_3D_Background::C>("C").Check(),
        Field::TolerantHandle<&Dictionary_3D_Background::EA>("EA"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
