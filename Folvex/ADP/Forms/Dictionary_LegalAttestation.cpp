/*
 * Maps a legal attestation dictionary to typed members and back through one table that pairs each
 * key with its member. The reading constructor fills the members from that table, and the order of
 * its rows is also the order in which the entries are written.
 */
#include "Folvex/ADP/Forms/Dictionary_LegalAttestation.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_LegalAttestation::Dictionary_LegalAttestation() = default;

Dictionary_LegalAttestation::Dictionary_LegalAttestation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // This has to run in the body: the handles it fills are constructed only after the base class,
    // so the base constructor could not set them.
    ReadFields(*this, document, object);
}

Dictionary_LegalAttestation::~Dictionary_LegalAttestation() = default;

const FieldTable<Dictionary_LegalAttestation>& Dictionary_LegalAttestation::Fields()
{
    using X = Dictionary_LegalAttestation;
    // Built on the first call and shared by all instances afterwards. Moving a row changes the
    // output: /OptionalContent true /DevDepGS_TR 1 /JavaScriptActions 2 is written as
    // /JavaScriptActions 2 /DevDepGS_TR 1 /OptionalContent true. A mistyped key would leave its
    // member empty on reading.
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::JavaScriptActions>("JavaScriptActions"),
        Field::TolerantHandle<&X::LaunchActions>("LaunchActions"),
        Field::TolerantHandle<&X::URIActions>("URIActions"),
        Field::TolerantHandle<&X::MovieActions>("MovieActions"),
        Field::TolerantHandle<&X::SoundActions>("SoundActions"),
        Field::TolerantHandle<&X::HideAnnotationActions>("HideAnnotationActions"),
        Field::TolerantHandle<&X::GoToRemoteActions>("GoToRemoteActions"),
        Field::TolerantHandle<&X::AlternateImages>("AlternateImages"),
        Field::TolerantHandle<&X::ExternalStreams>("ExternalStreams"),
        Field::TolerantHandle<&X::TrueTypeFonts>("TrueTypeFonts"),
        Field::TolerantHandle<&X::ExternalRefXobjects>("ExternalRefXobjects"),
        Field::TolerantHandle<&X::ExternalOPIdicts>("ExternalOPIdicts"),
        Field::TolerantHandle<&X::NonEmbeddedFonts>("NonEmbeddedFonts"),
        Field::TolerantHandle<&X::DevDepGS_OP>("DevDepGS_OP"),
        Field::TolerantHandle<&X::DevDepGS_HT>("DevDepGS_HT"),
        Field::TolerantHandle<&X::DevDepGS_TR>("DevDepGS_TR"),
        Field::TolerantHandle<&X::DevDepGS_UCR>("DevDepGS_UCR"),
        Field::TolerantHandle<&X::DevDepGS_BG>("DevDepGS_BG"),
        Field::TolerantHandle<&X::DevDepGS_FL>("DevDepGS_FL"),
        Field::TolerantHandle<&X::Annotations>("Annotations"),
        Field::TolerantHandle<&X::OptionalContent>("OptionalContent"),
        Field::TolerantHandle<&X::Attestation>("Attestation"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
