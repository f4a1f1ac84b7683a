/*
 * Reads and writes streams with a table that has no rows: the base class takes the data, and the
 * shared field functions treat every dictionary entry as one to keep.
 */
#include "Folvex/ADP/Stream.h"

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Stream::Stream() = default;

Stream::Stream(Document& document, const COS::ConstObjectPtr& object) : StreamBase(document, object)
{
    ReadFields(*this, document, object);
}

Stream::~Stream() = default;

COS::ObjectPtr Stream::SaveSerialize() const
{
    return WriteFields(*this);
}

Memory::SwapablePtr<Stream> Stream::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Stream>(document, object, check);
}

const FieldTable<Stream>& Stream::Fields()
{
    // Built on the first call and shared by all objects of the class.
    static const FieldTable<Stream> table = {};
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
