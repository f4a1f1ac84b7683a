// The document's permissions (the catalog's /Perms): the signatures that
// set what may be changed in the document (/DocMDP) and which usage rights
// a viewer grants (/UR, /UR3).
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Permissions : public TypedDictionary<Dictionary_Permissions>
{
public:
    // Every handle empty; written as an empty dictionary.
    Dictionary_Permissions();
    // Only a non-dictionary fails. A signature given by reference stays an
    // unread handle; one given directly is read at once, and one it refuses
    // (a bad /ByteRange, say) leaves its member empty and its entry as it was
    // found, with a warning, so that the permissions stay readable.
    Dictionary_Permissions(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Permissions() override;

    static const FieldTable<Dictionary_Permissions>& Fields();

    // Written in this order, each when set.
    AssignedValue<Dictionary_SignaturePtr> DocMDP;
    AssignedValue<Dictionary_SignaturePtr> UR;
    AssignedValue<Dictionary_SignaturePtr> UR3;
};

typedef Memory::SwapablePtr<Dictionary_Permissions> Dictionary_PermissionsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
