// A PDF name as a typed object.
#pragma once

#include <string>

#include "Folvex/ADP/CommonProperties.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Name : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Name;

    Name();
    explicit Name(const std::string& value);
    // A direct COS name (else ERR_PDF_SYNTAX): its bytes without the solidus.
    Name(Document& document, const COS::ConstObjectPtr& object);
    ~Name() override;

    // Unchecked; a NUL byte fails only when the name is saved.
    bool SetValue(const std::string& newValue);

    // A name holding a NUL byte is ERR_WRONG_PARAM.
    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Name> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    std::string value;
};

typedef Memory::SwapablePtr<Name> NamePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
