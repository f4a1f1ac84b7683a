// The value types of PDF signatures: what a signature covers, the signed
// pieces of a document, the signer selection and the outcome of a
// validation.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// What part of a document a signature covers. Only 0 is used and accepted:
// the given byte ranges, or the catalog's object graph when none is given.
enum SigSelection : std::int32_t
{
    SigSelectionDefault = 0
};

// The digest applied to the gathered bytes.
enum SigDigestType : std::int32_t
{
    SigDigestNone = 0,
    SigDigestSHA1 = 1
};

// Signed pieces in document order (raw bytes of each range, one object
// serialisation, or one 20-byte SHA-1 digest).
typedef std::vector<std::string> SigHashOrData;

// Byte ranges of a document: (offset, length) pairs.
typedef std::vector<std::pair<std::int64_t, std::int64_t>> SigByteRanges;

// The signer's certificate file (PKCS#12) and its password.
typedef std::pair<std::wstring, std::wstring> SigExtCert;

// A certificate of a certificate list: two wide texts and a byte list. It is
// copied, never interpreted.
typedef std::tuple<std::wstring, std::wstring, std::vector<std::uint8_t>> SigCertID;

// The complete selection of a signer.
typedef std::pair<SigCertID, SigExtCert> SigCertSel;

// The findings of a validation for one certificate: one flag per
// verification error of the chain check.
struct SigCertStatus
{
    std::wstring Text;
    std::int32_t State = 0;

    bool Other : 1;
    bool UnableToGetIssuerCert : 1;
    bool UnableToGetCrl : 1;
    bool UnableToDecryptSignature : 1;
    bool UnableToDecodeIssuerPublicKey : 1;
    bool CertSignatureFailure : 1;
    bool CrlSignatureFailure : 1;
    bool CertNotYetValid : 1;
    bool CertHasExpired : 1;
    bool CrlNotYetValid : 1;
    bool CrlHasExpired : 1;
    bool ErrorInCertNotBeforeField : 1;
    bool ErrorInCertNotAfterField : 1;
    bool ErrorInCrlLastUpdateField : 1;
    bool ErrorInCrlNextUpdateField : 1;
    bool OutOfMem : 1;
    bool DepthZeroSelfSignedCert : 1;
    bool SelfSignedCertInChain : 1;
    bool UnableToGetIssuerCertLocally : 1;
    bool UnableToVerifyLeafSignature : 1;
    bool CertRevoked : 1;
    bool InvalidCa : 1;
    bool PathLengthExceeded : 1;
    bool InvalidPurpose : 1;
    bool CertUntrusted : 1;
    bool CertRejected : 1;
    bool UnableToGetCrlIssuer : 1;
    bool UnhandledCriticalExtension : 1;
    bool KeyusageNoCrlSign : 1;
    bool UnhandledCriticalCrlExtension : 1;
    bool InvalidNonCa : 1;
    bool ProxyPathLengthExceeded : 1;
    bool KeyusageNoDigitalSignature : 1;
    bool ProxyCertificatesNotAllowed : 1;
    bool InvalidExtension : 1;
    bool InvalidPolicyExtension : 1;
    bool NoExplicitPolicy : 1;
    bool DifferentCrlScope : 1;
    bool UnnestedResource : 1;
    bool PermittedViolation : 1;
    bool ExcludedViolation : 1;
    bool SubtreeMinmax : 1;
    bool ApplicationVerification : 1;
    bool UnsupportedConstraintType : 1;
    bool UnsupportedConstraintSyntax : 1;
    bool UnsupportedNameSyntax : 1;
    bool CrlPathValidationError : 1;
    bool SuiteBInvalidVersion : 1;
    bool SuiteBInvalidAlgorithm : 1;
    bool SuiteBInvalidCurve : 1;
    bool SuiteBInvalidSignatureAlgorithm : 1;
    bool SuiteBLosNotAllowed : 1;
    bool SuiteBCannotSignP384WithP256 : 1;
    bool InvalidCall : 1;
    bool StoreLookup : 1;
    bool ProxySubjectNameViolation : 1;

    // Errors reported while an issuer is looked for.
    bool SubjectIssuerMismatch : 1;
    bool AkidSkidMismatch : 1;
    bool AkidIssuerSerialMismatch : 1;
    bool KeyusageNoCertsign : 1;

    SigCertStatus();
    // True when any flag is set.
    bool HasFindings() const;
};

// The outcome of one PKCS#7 check.
struct SigBasicStatus
{
    // True unless the signature matched the signed data.
    bool Invalid = true;
    // True only when the signature matched, the chain ends at one of the
    // trusted certificates and no certificate has a finding. A matching
    // signature of an unknown or self-signed signer is valid but not
    // trusted.
    bool Trusted = false;
    std::vector<SigCertStatus> Certificates;
};

// The outcome of validating a signature dictionary.
struct SigStatus
{
    struct DateTime
    {
        std::uint16_t Year = 1900;
        std::uint8_t Month = 1;
        std::uint8_t Day = 1;
        std::uint8_t Hour = 0;
        std::uint8_t Minute = 0;
        std::uint8_t Second = 0;
        // Offset from UT; its sign is the sign of the whole offset.
        std::int8_t ZoneHour = 0;
        std::uint8_t ZoneMinute = 0;
    };

    bool Invalid = true;
    std::vector<SigCertStatus> Certificates;
    std::wstring SignerName;
    bool CoversWholeFile = false;
    bool SigningTimeSet = true;
    DateTime SigningTime;
    std::wstring FieldName;
    // See SigBasicStatus::Trusted: callers show a signature as good only
    // when it is valid and trusted.
    bool Trusted = false;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
