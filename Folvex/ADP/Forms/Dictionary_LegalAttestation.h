// The legal attestation of a signed document (the catalog's /Legal): how
// many items of each kind of content that may change the document's look
// it holds, whether it has optional content, and the author's attestation.
#pragma once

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
    IntegerPtr JavaScriptActions;
    IntegerPtr LaunchActions;
    IntegerPtr URIActions;
    IntegerPtr MovieActions;
    IntegerPtr SoundActions;
    IntegerPtr HideAnnotationActions;
    IntegerPtr GoToRemoteActions;
    IntegerPtr AlternateImages;
    IntegerPtr ExternalStreams;
    IntegerPtr TrueTypeFonts;
    IntegerPtr ExternalRefXobjects;
    IntegerPtr ExternalOPIdicts;
    IntegerPtr NonEmbeddedFonts;
    IntegerPtr DevDepGS_OP;
    IntegerPtr DevDepGS_HT;
    IntegerPtr DevDepGS_TR;
    IntegerPtr DevDepGS_UCR;
    IntegerPtr DevDepGS_BG;
    IntegerPtr DevDepGS_FL;
    IntegerPtr Annotations;
    BooleanPtr OptionalContent;
    StringPtr Attestation; // raw bytes, not decoded as text
};

typedef Memory::SwapablePtr<Dictionary_LegalAttestation> Dictionary_LegalAttestationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
