// The legal attestation of a signed document (the catalog's /Legal): how
// many items of each kind of content that may change the document's look
// it holds, whether it has optional content, and the author's attestation.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_LegalAttestation : public TypedDictionary<Dictionary_LegalAttestation>
{
public:
    // Every handle empty; written as an empty dictionary.
    Dictionary_LegalAttestation();
    // Only a non-dictionary fails: a value of the wrong kind leaves its
    // member empty and is kept as it was found.
    Dictionary_LegalAttestation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_LegalAttestation() override;

    static const FieldTable<Dictionary_LegalAttestation>& Fields();

    // Written in this order, each when set.
    AssignedValue<IntegerPtr> JavaScriptActions;
    AssignedValue<IntegerPtr> LaunchActions;
    AssignedValue<IntegerPtr> URIActions;
    AssignedValue<IntegerPtr> MovieActions;
    AssignedValue<IntegerPtr> SoundActions;
    AssignedValue<IntegerPtr> HideAnnotationActions;
    AssignedValue<IntegerPtr> GoToRemoteActions;
    AssignedValue<IntegerPtr> AlternateImages;
    AssignedValue<IntegerPtr> ExternalStreams;
    AssignedValue<IntegerPtr> TrueTypeFonts;
    AssignedValue<IntegerPtr> ExternalRefXobjects;
    AssignedValue<IntegerPtr> ExternalOPIdicts;
    AssignedValue<IntegerPtr> NonEmbeddedFonts;
    AssignedValue<IntegerPtr> DevDepGS_OP;
    AssignedValue<IntegerPtr> DevDepGS_HT;
    AssignedValue<IntegerPtr> DevDepGS_TR;
    AssignedValue<IntegerPtr> DevDepGS_UCR;
    AssignedValue<IntegerPtr> DevDepGS_BG;
    AssignedValue<IntegerPtr> DevDepGS_FL;
    AssignedValue<IntegerPtr> Annotations;
    AssignedValue<BooleanPtr> OptionalContent;
    AssignedValue<StringPtr> Attestation; // raw bytes, not decoded as text
};

typedef Memory::SwapablePtr<Dictionary_LegalAttestation> Dictionary_LegalAttestationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
