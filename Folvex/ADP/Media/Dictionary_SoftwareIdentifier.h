// A software identifier: the URI of a piece of software and the bounds of
// its versions. It names a player of a media player info and an element of
// the viewer versions of media criteria. Its /Type is kept as read and not
// checked; the version bounds /L and /H and the systems /OS are kept as
// read with the other entries no member models.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_SoftwareIdentifier : public TypedDictionary<Dictionary_SoftwareIdentifier>
{
public:
    Dictionary_SoftwareIdentifier();
    // A missing /U is ERR_PDF_STRUCTURE; a /U that is no string, or holds a
    // byte above 127, ERR_PDF_SYNTAX.
    Dictionary_SoftwareIdentifier(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_SoftwareIdentifier() override;

    static const FieldTable<Dictionary_SoftwareIdentifier>& Fields();

    AssignedValue<NamePtr> Type;  // Type, as read; a new object writes none
    AssignedValue<ASCIIString> U; // U, written always, even empty
    AssignedValue<BooleanPtr> LI; // LI, lower bound inclusive
    AssignedValue<BooleanPtr> HI; // HI, upper bound inclusive
};

typedef Memory::SwapablePtr<Dictionary_SoftwareIdentifier> Dictionary_SoftwareIdentifierPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
