/*
 * Reads and writes the render mode of a 3D view through one field table.
 */
#include "Folvex/ADP/Media/Dictionary_RenderMode.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_RenderMode::Dictionary_RenderMode() = default;

Dictionary_RenderMode::Dictionary_RenderMode(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_RenderMode::~Dictionary_RenderMode() = default;

const FieldTable<Dictionary_RenderMode>& Dictionary_RenderMode::Fields()
{
    typedef Dictionary_RenderMode X;
    // Check looks behind a reference under /FC before binding it: one to a name is taken, one to
    // [1 0 0] leaves FC empty and is kept.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Subtype>("Subtype"),
        Field::Handle<&X::FC>("FC").Check(),
        Field::Handle<&X::O>("O"),
        Field::Handle<&X::CV>("CV"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
