// The certificate seed value of a signature field's seed value dictionary
// (its /Cert entry): the constraints on the certificate that may sign the
// field. The class models /Type, /URL, /URLType and /Ff; the other
// constraints (/Subject, /SubjectDN, /KeyUsage, /Issuer, /OID, ...) are kept
// as they were read, a single certificate string in place of an array
// included, and written back unchanged after the modelled entries.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_CertificateSeedValue : public TypedDictionary<Dictionary_CertificateSeedValue>
{
public:
    // Every handle empty, no URL, no /Type.
    Dictionary_CertificateSeedValue();
    // Only a non-dictionary fails. /Type is taken as any name and not
    // checked. A /URL that is no string, or holds a byte of 0x80 or more,
    // leaves URL empty and is kept as it was found, like any value of the
    // wrong kind.
    Dictionary_CertificateSeedValue(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CertificateSeedValue() override;

    static const FieldTable<Dictionary_CertificateSeedValue>& Fields();

    // Written in this order, each when set.
    AssignedValue<NamePtr> Type;    // as read; SVCert by the standard
    AssignedValue<ASCIIString> URL; // where a suitable certificate can be had; written when not empty
    AssignedValue<NamePtr> URLType; // how URL is used
    AssignedValue<IntegerPtr> Ff;   // which constraints are required
};

typedef Memory::SwapablePtr<Dictionary_CertificateSeedValue> Dictionary_CertificateSeedValuePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
