// A signature reference: how a signature covers a part of the document (its
// transform method and parameters) and, for object digests, the digest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_SignatureReference : public TypedDictionary<Dictionary_SignatureReference>
{
public:
    // Every handle empty, no transform method; written as /Type /SigRef and
    // an empty /TransformMethod name.
    Dictionary_SignatureReference();
    // /Type, when present, must be the name SigRef (else ERR_PDF_SYNTAX); a
    // dictionary read without /Type is written back without one. An absent
    // /TransformMethod is ERR_PDF_STRUCTURE, one that is no name
    // ERR_PDF_SYNTAX; a /DigestLocation that is not an array of numbers is
    // ERR_PDF_SYNTAX (a real counts by its whole part) and a negative one ERR_OUT_OF_RANGE. Other values of the
    // wrong kind leave their member empty and are kept as found.
    Dictionary_SignatureReference(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_SignatureReference() override;

    // Create looks at no /Type: a dictionary (by reference, with check on,
    // whatever its /Type) is taken, and a direct one with a wrong /Type
    // fails in the parse.
    static const FieldTable<Dictionary_SignatureReference>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written after /Type in this order.
    AssignedValue<std::string> TransformMethod; // a name; written always, even empty
    AssignedValue<StubPtr> TransformParams;     // any value, written back unchanged
    AssignedValue<StubPtr> Data;                // any value, written back unchanged
    AssignedValue<NamePtr> DigestMethod;
    AssignedValue<StringPtr> DigestValue;
    AssignedValue<std::vector<std::uint64_t>> DigestLocation; // written when not empty, or as read
};

typedef Memory::SwapablePtr<Dictionary_SignatureReference> Dictionary_SignatureReferencePtr;
// The references of a signature, in array order; an element that is no
// dictionary is an empty handle in its place and written back as found.
typedef Array<Dictionary_SignatureReferencePtr> Array_SignatureReference;
typedef Memory::SwapablePtr<Array_SignatureReference> Array_SignatureReferencePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
