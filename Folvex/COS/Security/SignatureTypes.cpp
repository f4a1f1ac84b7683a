// The findings record of one certificate.
#include "Folvex/COS/Security/SignatureTypes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Bit-fields take no default member initialisers before C++20.
#define FOLVEX_SIG_CERT_FLAGS(X) \
    X(Other) \
    X(UnableToGetIssuerCert) \
    X(UnableToGetCrl) \
    X(UnableToDecryptSignature) \
    X(UnableToDecodeIssuerPublicKey) \
    X(CertSignatureFailure) \
    X(CrlSignatureFailure) \
    X(CertNotYetValid) \
    X(CertHasExpired) \
    X(CrlNotYetValid) \
    X(CrlHasExpired) \
    X(ErrorInCertNotBeforeField) \
    X(ErrorInCertNotAfterField) \
    X(ErrorInCrlLastUpdateField) \
    X(ErrorInCrlNextUpdateField) \
    X(OutOfMem) \
    X(DepthZeroSelfSignedCert) \
    X(SelfSignedCertInChain) \
    X(UnableToGetIssuerCertLocally) \
    X(UnableToVerifyLeafSignature) \
    X(CertRevoked) \
    X(InvalidCa) \
    X(PathLengthExceeded) \
    X(InvalidPurpose) \
    X(CertUntrusted) \
    X(CertRejected) \
    X(UnableToGetCrlIssuer) \
    X(UnhandledCriticalExtension) \
    X(KeyusageNoCrlSign) \
    X(UnhandledCriticalCrlExtension) \
    X(InvalidNonCa) \
    X(ProxyPathLengthExceeded) \
    X(KeyusageNoDigitalSignature) \
    X(ProxyCertificatesNotAllowed) \
    X(InvalidExtension) \
    X(InvalidPolicyExtension) \
    X(NoExplicitPolicy) \
    X(DifferentCrlScope) \
    X(UnnestedResource) \
    X(PermittedViolation) \
    X(ExcludedViolation) \
    X(SubtreeMinmax) \
    X(ApplicationVerification) \
    X(UnsupportedConstraintType) \
    X(UnsupportedConstraintSyntax) \
    X(UnsupportedNameSyntax) \
    X(CrlPathValidationError) \
    X(SuiteBInvalidVersion) \
    X(SuiteBInvalidAlgorithm) \
    X(SuiteBInvalidCurve) \
    X(SuiteBInvalidSignatureAlgorithm) \
    X(SuiteBLosNotAllowed) \
    X(SuiteBCannotSignP384WithP256) \
    X(InvalidCall) \
    X(StoreLookup) \
    X(ProxySubjectNameViolation) \
    X(SubjectIssuerMismatch) \
    X(AkidSkidMismatch) \
    X(AkidIssuerSerialMismatch) \
    X(KeyusageNoCertsign)

#define FOLVEX_CLEAR_FLAG(name) name = false;
#define FOLVEX_OR_FLAG(name) || name

SigCertStatus::SigCertStatus()
{
    FOLVEX_SIG_CERT_FLAGS(FOLVEX_CLEAR_FLAG)
}

bool SigCertStatus::HasFindings() const
{
    return false FOLVEX_SIG_CERT_FLAGS(FOLVEX_OR_FLAG);
}

#undef FOLVEX_OR_FLAG
#undef FOLVEX_CLEAR_FLAG
#undef FOLVEX_SIG_CERT_FLAGS

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
