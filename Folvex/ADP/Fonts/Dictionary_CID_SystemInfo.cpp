/*
 * Binds the character collection dictionary to its row table: the parsing constructor passes the
 * object to ReadFields, while the default constructor leaves the members at their initial values.
 */
#include "Folvex/ADP/Fonts/Dictionary_CID_SystemInfo.h"

#include "Folvex/ADP/Fonts/FontRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_CID_SystemInfo::Dictionary_CID_SystemInfo() = default;

Dictionary_CID_SystemInfo::Dictionary_CID_SystemInfo(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_CID_SystemInfo::~Dictionary_CID_SystemInfo() = default;

const FieldTable<Dictionary_CID_SystemInfo>& Dictionary_CID_SystemInfo::Fields()
{
    using X = Dictionary_CID_SystemInfo;
    // Row order is behaviour: keys are written in it whatever order the file had, and a missing
    // key is reported before later rows are looked at.
    static const FieldTable<X> table = {
        Field::Plain<&X::Registry, ASCIIText>("Registry").Strict().Always().Required(ERR_PDF_STRUCTURE),
        Field::Plain<&X::Ordering, ASCIIText>("Ordering").Strict().Always().Required(ERR_PDF_STRUCTURE),
        Field::Plain<&X::Supplement>("Supplement").Strict().Always().Required(ERR_PDF_STRUCTURE),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
