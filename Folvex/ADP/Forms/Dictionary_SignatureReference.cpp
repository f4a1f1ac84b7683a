#include "Folvex/ADP/Forms/Dictionary_SignatureReference.h"

#include "Folvex/ADP/Forms/SignatureRows.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_SignatureReference X;

bool ReadDigestLocation(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    self.DigestLocation.Take(SignatureRows::ReadOffsets(document, value));
    // An empty array is kept as read while the list is.
    return !self.DigestLocation.empty();
}

void WriteDigestLocation(const X& self, COS::Object& out)
{
    if (!self.DigestLocation.empty())
        out.dictItems.Set("DigestLocation", MakeArrayOfInteger(self.DigestLocation));
}

} // namespace

// The base holds the accepted /Type names: it writes the first of them, so
// a new object is saved with its /Type.
Dictionary_SignatureReference::Dictionary_SignatureReference() : TypedDictionary(TypeNames(), true) {}

Dictionary_SignatureReference::Dictionary_SignatureReference(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    KeepTypeAsRead(object);
    ReadFields(*this, document, object);
}

Dictionary_SignatureReference::~Dictionary_SignatureReference() = default;

const std::vector<COS::NameString>& Dictionary_SignatureReference::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("SigRef")};
    return names;
}

const FieldTable<Dictionary_SignatureReference>& Dictionary_SignatureReference::Fields()
{
    static const FieldTable<X> table = {
        Field::Plain<&X::TransformMethod, NameBytes>("TransformMethod").Strict().Always().Required(ERR_PDF_STRUCTURE),
        Field::Handle<&X::TransformParams>("TransformParams"),
        Field::Handle<&X::Data>("Data"),
        Field::TolerantHandle<&X::DigestMethod>("DigestMethod"),
        Field::TolerantHandle<&X::DigestValue>("DigestValue"),
        Field::Custom<X>("DigestLocation", &ReadDigestLocation, &WriteDigestLocation)
            .KeepsAsRead<&X::DigestLocation>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
