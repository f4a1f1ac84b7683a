/*
 * Maps a requirement handler dictionary to three fields through one static table, whose row order
 * is the order the keys are written in.
 */
#include "Folvex/ADP/Document/Dictionary_RequirementHandler.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_RequirementHandler::Dictionary_RequirementHandler() = default;

Dictionary_RequirementHandler::Dictionary_RequirementHandler(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_RequirementHandler::~Dictionary_RequirementHandler() = default;

const FieldTable<Dictionary_RequirementHandler>& Dictionary_RequirementHandler::Fields()
{
    using X = Dictionary_RequirementHandler;
    // The script row is the tolerant one: /Script /Name leaves script empty, and the entry is
    // still written back.
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Handle<&X::handlerType>("S"),
        Field::TolerantHandle<&X::script>("Script"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
