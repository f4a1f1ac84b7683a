/*
 * Carries the bytes of a PDF string from a COS object into value and back into a new COS object,
 * with no text decoding on either way.
 */
#include "Folvex/ADP/String.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

String::String() = default;

// The base is built before value, so its checks come before valueText is read.
String::String(Document& document, const COS::ConstObjectPtr& object)
    : StringBase(document, object), value(object->valueText)
{
}

String::~String() = default;

COS::ObjectPtr String::SaveSerialize() const
{
    return boost::make_shared<COS::Object>(value, false);
}

Memory::SwapablePtr<String> String::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<String>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
