// A signature value: the signing handler and format, the signature bytes,
// the byte ranges of the file they cover, the certificate chain, the
// references of an object signature and the signer's description. A
// signature field holds one as its value; the catalog's permissions hold up
// to three. The document store's validator reads the same entries from the
// COS dictionary this class writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureReference.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Signature : public TypedDictionary<Dictionary_Signature>
{
public:
    // One covered range of the file's bytes.
    typedef std::pair<std::uint64_t, std::uint64_t> OffsetLength;

    // Every member empty; written as /Type /Sig alone.
    Dictionary_Signature();
    // /Type, when present, must be the name Sig (else ERR_PDF_SYNTAX); a
    // dictionary read without /Type is written back without one. These are
    // refused with ERR_PDF_SYNTAX, never converted: a /Filter or /SubFilter
    // that is no name, a /Contents that is no string, a /Cert that is neither
    // a string nor an array of strings, a /ByteRange that is not an array of
    // numbers (a real counts by its whole part), is empty or of odd length (the count as data), or whose
    // ranges overlap (the two offsets as data). A negative /ByteRange value
    // is ERR_OUT_OF_RANGE. Every other value of the wrong kind or damaged
    // (a text string that is not valid UTF-16, a reference without a
    // transform method) leaves its member empty and is kept as found.
    Dictionary_Signature(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Signature() override;

    // Create looks at no /Type: a dictionary (by reference, with check on,
    // whatever its /Type) is taken, and a direct one with a wrong /Type
    // fails in the parse.
    static const FieldTable<Dictionary_Signature>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written after /Type in this order, each when set (not empty).
    AssignedValue<std::string> Filter;    // a name: the preferred signature handler
    AssignedValue<std::string> SubFilter; // a name: the signature's encoding
    AssignedValue<std::string> Contents;  // the signature's bytes, decoded from the file's string
    AssignedValue<std::vector<std::string>> Cert; // the certificate chain
    // Read from a single string rather than an array (a chain of one), and
    // written back so while Cert is as read; a chain a caller assigns is an
    // array.
    bool CertIsString = false;
    std::vector<OffsetLength> ByteRange; // the covered ranges, ascending, never overlapping
    AssignedValue<Array_SignatureReferencePtr> Reference;
    // Exactly three counts, or empty. A list the file spoiled is written
    // back as read until a caller assigns one; an empty one then leaves the
    // key out.
    AssignedValue<std::vector<std::uint32_t>> Changes;
    AssignedValue<TextStringPtr> Name;
    AssignedValue<DatePtr> M;
    AssignedValue<TextStringPtr> Location;
    AssignedValue<TextStringPtr> Reason;
    AssignedValue<TextStringPtr> ContactInfo;
    AssignedValue<IntegerPtr> R;
    AssignedValue<IntegerPtr> V;
    AssignedValue<StubPtr> Prop_Build; // any value, written back unchanged
    AssignedValue<IntegerPtr> Prop_AuthTime;
    AssignedValue<NamePtr> Prop_AuthType;
};

typedef Memory::SwapablePtr<Dictionary_Signature> Dictionary_SignaturePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
