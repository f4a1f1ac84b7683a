/*
 * Binds the streams of an /EF dictionary to one handle per platform file name, by a table that
 * PlatformFileNameRows supplies.
 */
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileStreams.h"

#include "Folvex/ADP/Document/PlatformFileNames.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_EmbeddedFileStreams::Dictionary_EmbeddedFileStreams() = default;

Dictionary_EmbeddedFileStreams::Dictionary_EmbeddedFileStreams(Document& document,
                                                               const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Has to run in the body: the base constructor runs before the members it fills exist.
    ReadFields(*this, document, object);
}

Dictionary_EmbeddedFileStreams::~Dictionary_EmbeddedFileStreams() = default;

const FieldTable<Dictionary_EmbeddedFileStreams>& Dictionary_EmbeddedFileStreams::Fields()
{
    using X = Dictionary_EmbeddedFileStreams;
    // Built on the first call and shared by all objects of the class.
    static const FieldTable<X> table = PlatformFileNameRows<X>();
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
