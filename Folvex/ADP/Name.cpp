/*
 * Converts between a parsed COS name and a plain string: the reading constructor copies the text
 * out, and SaveSerialize builds a new COS object from whatever the string holds at that moment.
 */
#include "Folvex/ADP/Name.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Name::Name() : CommonProperties(Memory::Swapable::PriorityValue) {}

Name::Name(const std::string& value) : CommonProperties(Memory::Swapable::PriorityValue), value(value) {}

Name::Name(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityValue, document, object)
{
    // Tested before the text is taken, because numbers keep their text in valueText too.
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    value = object->valueText;
}

Name::~Name() = default;

bool Name::SetValue(const std::string& newValue)
{
    value = newValue;
    return true;
}

COS::ObjectPtr Name::SaveSerialize() const
{
    return boost::make_shared<COS::Object>(value, true);
}

Memory::SwapablePtr<Name> Name::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Name>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
