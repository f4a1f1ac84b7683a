/*
 * Turns a handle whose object is loaded as another class into a readable copy, by serializing that
 * object and reading the result as a resource dictionary; where that is not needed or not
 * possible, the handle comes back as given.
 */
#include "Folvex/DAL/Core/ResourceView.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

ADP::Dictionary_ResourcePtr ResourceView(const ADP::Dictionary_ResourcePtr& resources)
{
    // The loaded test comes first, so an object not in memory is not loaded here.
    if (!resources.IsLoaded() || !resources.IsIndirect())
        return resources;
    const ADP::Memory::SwapableRef* block = resources.GetRef();
    if (block->document == nullptr || dynamic_cast<const ADP::Dictionary_Resource*>(block->object) != nullptr)
        return resources;
    try {
        const COS::ObjectPtr state = block->object->SaveSerialize();
        if (!state || state->kind != COS::Object::Type::Dictionary)
            return resources;
        return ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource(*block->document, state));
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        return resources;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
