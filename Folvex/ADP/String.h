// A PDF string whose bytes are data, kept untouched.
#pragma once

#include <string>

#include "Folvex/ADP/StringBase.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class String : public StringBase
{
public:
    String();
    // A direct COS string (else ERR_PDF_SYNTAX): its bytes, after any
    // decryption and without text decoding.
    String(Document& document, const COS::ConstObjectPtr& object);
    ~String() override;

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<String> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    std::string value;
};

typedef Memory::SwapablePtr<String> StringPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
