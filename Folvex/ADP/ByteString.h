// A byte string typed apart from String: entries held as raw bytes.
#pragma once

#include <string>

#include "Folvex/ADP/StringBase.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class ByteString : public StringBase
{
public:
    ByteString();
    // A direct COS string (else ERR_PDF_SYNTAX): its bytes, after any
    // decryption and without text decoding.
    ByteString(Document& document, const COS::ConstObjectPtr& object);
    ~ByteString() override;

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<ByteString> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    std::string value;
};

typedef Memory::SwapablePtr<ByteString> ByteStringPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
