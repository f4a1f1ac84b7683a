// The URI dictionary of a document: the base against which relative URIs
// of the document are resolved. No /Type.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_URI : public TypedDictionary<Dictionary_URI>
{
public:
    Dictionary_URI();
    // /Base, when present, must be a string (else ERR_PDF_SYNTAX) of 7-bit
    // characters (else ERR_WRONG_PARAM and ERR_PDF_SYNTAX). An empty one
    // stands for none and is kept as it was found.
    Dictionary_URI(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_URI() override;

    static const FieldTable<Dictionary_URI>& Fields();

    AssignedValue<ASCIIString> Base; // written when not empty
};

typedef Memory::SwapablePtr<Dictionary_URI> Dictionary_URIPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
