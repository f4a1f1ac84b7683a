/*
 * Binds a dictionary's platform file name keys to five array fields; the reading constructor fills
 * them through ReadFields, and Fields supplies the rows.
 */
#include "Folvex/ADP/Document/Dictionary_RelatedFiles.h"

#include "Folvex/ADP/Document/PlatformFileNames.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_RelatedFiles::Dictionary_RelatedFiles() = default;

Dictionary_RelatedFiles::Dictionary_RelatedFiles(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_RelatedFiles::~Dictionary_RelatedFiles() = default;

const FieldTable<Dictionary_RelatedFiles>& Dictionary_RelatedFiles::Fields()
{
    using X = Dictionary_RelatedFiles;
    // Built on the first call, which C++ makes thread-safe, and then shared by later callers.
    static const FieldTable<X> table = PlatformFileNameRows<X>();
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
