// An output intent, one element of the catalog's OutputIntents: the intended
// printing condition and, where given, its profile.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_PDF_X_OutputIntent : public TypedDictionary<Dictionary_PDF_X_OutputIntent>
{
public:
    Dictionary_PDF_X_OutputIntent();
    // A dictionary (else ERR_PDF_SYNTAX); Type is held, not checked.
    // OutputConditionIdentifier is required (absent: ERR_PDF_STRUCTURE; not
    // a text string: ERR_PDF_SYNTAX). The optional texts are read
    // leniently: one that is no text string, or an empty one, leaves its
    // member empty and is kept as read, so that a malformed optional entry
    // never fails the catalog's list. The profile stays unread.
    Dictionary_PDF_X_OutputIntent(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_PDF_X_OutputIntent() override;

    static const FieldTable<Dictionary_PDF_X_OutputIntent>& Fields();

    AssignedValue<NamePtr> Type;
    AssignedValue<NamePtr> S;
    AssignedValue<TextString> OutputCondition;           // written when not empty
    AssignedValue<TextString> OutputConditionIdentifier; // written always
    AssignedValue<TextString> RegistryName;              // written when not empty
    AssignedValue<TextStringPtr> Info;
    AssignedValue<StreamPtr> DestOutputProfile;
};

typedef Memory::SwapablePtr<Dictionary_PDF_X_OutputIntent> Dictionary_PDF_X_OutputIntentPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
