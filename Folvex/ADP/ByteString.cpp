/*
 * Carries a PDF string's bytes between its COS object and a typed object without decoding them as
 * text.
 */
#include "Folvex/ADP/ByteString.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

ByteString::ByteString() = default;

// The base is built before value, so an object it rejects throws before valueText is copied.
ByteString::ByteString(Document& document, const COS::ConstObjectPtr& object)
    : StringBase(document, object), value(object->valueText)
{
}

ByteString::~ByteString() = default;

COS::ObjectPtr ByteString::SaveSerialize() const
{
    return boost::make_shared<COS::Object>(value, false);
}

Memory::SwapablePtr<ByteString> ByteString::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<ByteString>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
