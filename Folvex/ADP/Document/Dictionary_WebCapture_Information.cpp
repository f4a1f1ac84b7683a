/*
 * Ties the version and the command list to typed members through a two-row table, which the
 * parsing constructor hands to ReadFields and which fixes the order on writing.
 */
#include "Folvex/ADP/Document/Dictionary_WebCapture_Information.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_WebCapture_Information::Dictionary_WebCapture_Information() = default;

Dictionary_WebCapture_Information::Dictionary_WebCapture_Information(Document& document,
                                                                     const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_WebCapture_Information::~Dictionary_WebCapture_Information() = default;

const FieldTable<Dictionary_WebCapture_Information>& Dictionary_WebCapture_Information::Fields()
{
    using X = Dictionary_WebCapture_Information;
    // /C is read as an array of commands, so a direct command is parsed by its own class, with its
    // /URL required there.
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::V>("V"),
        Field::Handle<&X::C>("C"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
