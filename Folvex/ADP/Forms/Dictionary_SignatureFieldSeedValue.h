// The /SV entry of a signature field: constraints on how it may be signed.
// /Type is kept as whatever name it is; the entries without a member here
// (SubFilter, DigestMethod, Reasons, MDP, TimeStamp, LegalAttestation, ...)
// travel on unchanged.
#pragma once

#include "Folvex/ADP/Annotations/Dictionary_CertificateSeedValue.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_SignatureFieldSeedValue : public TypedDictionary<Dictionary_SignatureFieldSeedValue>
{
public:
    Dictionary_SignatureFieldSeedValue();
    Dictionary_SignatureFieldSeedValue(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_SignatureFieldSeedValue() override;

    static const FieldTable<Dictionary_SignatureFieldSeedValue>& Fields();

    AssignedValue<NamePtr> Type;                           // Type, any name, not checked
    AssignedValue<NamePtr> Filter;                         // Filter
    AssignedValue<NumberPtr> V;                            // V
    AssignedValue<Dictionary_CertificateSeedValuePtr> Cert; // Cert
    AssignedValue<BooleanPtr> AddRevInfo;                  // AddRevInfo
    AssignedValue<IntegerPtr> Ff;                          // Ff
};

typedef Memory::SwapablePtr<Dictionary_SignatureFieldSeedValue> Dictionary_SignatureFieldSeedValuePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
