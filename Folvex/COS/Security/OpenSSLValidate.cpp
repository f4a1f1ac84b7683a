// Validation of a PKCS#7 signature against the trust file "Certs/NN-1.crt".
//
// The chain check accepts every error it meets, so that the signature check
// itself always runs, and records for each certificate which errors were
// found. Whether the signature matches (Invalid) and whether the signer is
// trusted (Trusted: the chain ends at a certificate of the trust file and no
// certificate has a finding) are separate verdicts.
#include <climits>
#include <cstring>
#include <ctime>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <openssl/x509v3.h>

#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/COS/Security/OpenSSLGuards.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// What the chain check reported during one validation. It hangs off the
// trust store of that validation, so concurrent or nested OpenSSL use
// elsewhere never sees it.
struct ChainFindings
{
    // Certificates in first-seen order, compared by identity only; OpenSSL
    // owns them.
    std::vector<const X509*> certificates;
    // Record i belongs to certificates[i].
    std::vector<SigCertStatus> records;
    // The built chain ends at a certificate of the trust store.
    bool anchored = false;
    // An error was reported without a certificate to put it on.
    bool unattributed = false;
    // Collecting failed (out of memory); the result cannot be trusted.
    bool failed = false;
};

// Extended key usages under which a certificate may sign documents although
// OpenSSL's S/MIME purpose check refuses it: code signing, any usage, the
// document-signing usage, and the two common vendor usages for PDF
// signatures.
bool HasDocumentSigningUsage(X509* certificate)
{
    static const char* const usages[] = {
        "1.3.6.1.5.5.7.3.3",        // code signing
        "2.5.29.37.0",              // any extended key usage
        "1.3.6.1.5.5.7.3.36",       // document signing
        "1.2.840.113583.1.1.5",     // authentic documents trust
        "1.3.6.1.4.1.311.10.3.12",  // document signing (vendor)
    };
    if (!(X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE))
        return false;
    EXTENDED_KEY_USAGE* list =
        static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(certificate, NID_ext_key_usage, nullptr, nullptr));
    if (!list)
        return false;
    bool found = false;
    for (int i = 0; i < sk_ASN1_OBJECT_num(list) && !found; ++i) {
        char text[80];
        if (OBJ_obj2txt(text, sizeof text, sk_ASN1_OBJECT_value(list, i), 1) <= 0)
            continue;
        for (const char* usage : usages)
            found = found || std::strcmp(text, usage) == 0;
    }
    sk_ASN1_OBJECT_pop_free(list, ASN1_OBJECT_free);
    return found;
}

// Sets the flag of one verification error; errors without a flag of their
// own set Other.
void SetFlag(SigCertStatus& record, int error, X509* certificate)
{
    switch (error) {
    case X509_V_OK: break;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT: record.UnableToGetIssuerCert = true; break;
    case X509_V_ERR_UNABLE_TO_GET_CRL: record.UnableToGetCrl = true; break;
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE: record.UnableToDecryptSignature = true; break;
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY: record.UnableToDecodeIssuerPublicKey = true; break;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE: record.CertSignatureFailure = true; break;
    case X509_V_ERR_CRL_SIGNATURE_FAILURE: record.CrlSignatureFailure = true; break;
    case X509_V_ERR_CERT_NOT_YET_VALID: record.CertNotYetValid = true; break;
    case X509_V_ERR_CERT_HAS_EXPIRED: record.CertHasExpired = true; break;
    case X509_V_ERR_CRL_NOT_YET_VALID: record.CrlNotYetValid = true; break;
    case X509_V_ERR_CRL_HAS_EXPIRED: record.CrlHasExpired = true; break;
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD: record.ErrorInCertNotBeforeField = true; break;
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD: record.ErrorInCertNotAfterField = true; break;
    case X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD: record.ErrorInCrlLastUpdateField = true; break;
    case X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD: record.ErrorInCrlNextUpdateField = true; break;
    case X509_V_ERR_OUT_OF_MEM: record.OutOfMem = true; break;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT: record.DepthZeroSelfSignedCert = true; break;
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: record.SelfSignedCertInChain = true; break;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY: record.UnableToGetIssuerCertLocally = true; break;
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: record.UnableToVerifyLeafSignature = true; break;
    case X509_V_ERR_CERT_REVOKED: record.CertRevoked = true; break;
    case X509_V_ERR_INVALID_CA: record.InvalidCa = true; break;
    case X509_V_ERR_PATH_LENGTH_EXCEEDED: record.PathLengthExceeded = true; break;
    case X509_V_ERR_INVALID_PURPOSE:
        if (!HasDocumentSigningUsage(certificate))
            record.InvalidPurpose = true;
        break;
    case X509_V_ERR_CERT_UNTRUSTED: record.CertUntrusted = true; break;
    case X509_V_ERR_CERT_REJECTED: record.CertRejected = true; break;
    case X509_V_ERR_SUBJECT_ISSUER_MISMATCH: record.SubjectIssuerMismatch = true; break;
    case X509_V_ERR_AKID_SKID_MISMATCH: record.AkidSkidMismatch = true; break;
    case X509_V_ERR_AKID_ISSUER_SERIAL_MISMATCH: record.AkidIssuerSerialMismatch = true; break;
    case X509_V_ERR_KEYUSAGE_NO_CERTSIGN: record.KeyusageNoCertsign = true; break;
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER: record.UnableToGetCrlIssuer = true; break;
    case X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION: record.UnhandledCriticalExtension = true; break;
    case X509_V_ERR_KEYUSAGE_NO_CRL_SIGN: record.KeyusageNoCrlSign = true; break;
    case X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION: record.UnhandledCriticalCrlExtension = true; break;
    case X509_V_ERR_INVALID_NON_CA: record.InvalidNonCa = true; break;
    case X509_V_ERR_PROXY_PATH_LENGTH_EXCEEDED: record.ProxyPathLengthExceeded = true; break;
    case X509_V_ERR_KEYUSAGE_NO_DIGITAL_SIGNATURE: record.KeyusageNoDigitalSignature = true; break;
    case X509_V_ERR_PROXY_CERTIFICATES_NOT_ALLOWED: record.ProxyCertificatesNotAllowed = true; break;
    case X509_V_ERR_INVALID_EXTENSION: record.InvalidExtension = true; break;
    case X509_V_ERR_INVALID_POLICY_EXTENSION: record.InvalidPolicyExtension = true; break;
    case X509_V_ERR_NO_EXPLICIT_POLICY: record.NoExplicitPolicy = true; break;
    case X509_V_ERR_DIFFERENT_CRL_SCOPE: record.DifferentCrlScope = true; break;
    case X509_V_ERR_UNNESTED_RESOURCE: record.UnnestedResource = true; break;
    case X509_V_ERR_PERMITTED_VIOLATION: record.PermittedViolation = true; break;
    case X509_V_ERR_EXCLUDED_VIOLATION: record.ExcludedViolation = true; break;
    case X509_V_ERR_SUBTREE_MINMAX: record.SubtreeMinmax = true; break;
    case X509_V_ERR_APPLICATION_VERIFICATION: record.ApplicationVerification = true; break;
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_TYPE: record.UnsupportedConstraintType = true; break;
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_SYNTAX: record.UnsupportedConstraintSyntax = true; break;
    case X509_V_ERR_UNSUPPORTED_NAME_SYNTAX: record.UnsupportedNameSyntax = true; break;
    case X509_V_ERR_CRL_PATH_VALIDATION_ERROR: record.CrlPathValidationError = true; break;
#ifdef X509_V_ERR_SUITE_B_INVALID_VERSION
    case X509_V_ERR_SUITE_B_INVALID_VERSION: record.SuiteBInvalidVersion = true; break;
    case X509_V_ERR_SUITE_B_INVALID_ALGORITHM: record.SuiteBInvalidAlgorithm = true; break;
    case X509_V_ERR_SUITE_B_INVALID_CURVE: record.SuiteBInvalidCurve = true; break;
    case X509_V_ERR_SUITE_B_INVALID_SIGNATURE_ALGORITHM: record.SuiteBInvalidSignatureAlgorithm = true; break;
    case X509_V_ERR_SUITE_B_LOS_NOT_ALLOWED: record.SuiteBLosNotAllowed = true; break;
    case X509_V_ERR_SUITE_B_CANNOT_SIGN_P_384_WITH_P_256: record.SuiteBCannotSignP384WithP256 = true; break;
#endif
#ifdef X509_V_ERR_INVALID_CALL
    case X509_V_ERR_INVALID_CALL: record.InvalidCall = true; break;
#endif
#ifdef X509_V_ERR_STORE_LOOKUP
    case X509_V_ERR_STORE_LOOKUP: record.StoreLookup = true; break;
#endif
#ifdef X509_V_ERR_PROXY_SUBJECT_NAME_VIOLATION
    case X509_V_ERR_PROXY_SUBJECT_NAME_VIOLATION: record.ProxySubjectNameViolation = true; break;
#endif
    default: record.Other = true; break;
    }
}

// Called by OpenSSL during the chain check of PKCS7_verify, on this thread
// and under the bridge lock. Records each error on the certificate that had
// it and accepts it, so the signature check always runs. Also called once per
// certificate of the finished chain with ok set; those calls only make sure
// the certificate has a record.
int ValidationCallback(int ok, X509_STORE_CTX* context)
{
    X509_STORE* store = X509_STORE_CTX_get0_store(context);
    ChainFindings* findings =
        store ? static_cast<ChainFindings*>(X509_STORE_get_ex_data(store, Bridge::Lock::StoreDataIndex())) : nullptr;
    if (!findings)
        return ok;
    try {
        if (STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(context))
            findings->anchored = sk_X509_num(chain) > X509_STORE_CTX_get_num_untrusted(context);
        X509* certificate = X509_STORE_CTX_get_current_cert(context);
        if (!certificate) {
            if (!ok)
                findings->unattributed = true;
            return 1;
        }
        size_t index = 0;
        while (index < findings->certificates.size() && findings->certificates[index] != certificate)
            ++index;
        if (index == findings->certificates.size()) {
            findings->records.emplace_back();
            findings->records.back().State = 1;
            findings->certificates.push_back(certificate);
        }
        if (!ok)
            SetFlag(findings->records[index], X509_STORE_CTX_get_error(context), certificate);
        return 1;
    } catch (...) {
        // No exception may cross OpenSSL's C frames.
        findings->failed = true;
        return 0;
    }
}

// The signing time as seconds since 1970-01-01 00:00:00 UT. The time comes
// from the document, so a value that is no real date or time is refused
// with an error list.
std::int64_t VerificationTime(const SigStatus::DateTime& time)
{
    const bool timeOk = time.Hour <= 23 && time.Minute <= 59 && time.Second <= 59 && time.ZoneHour >= -23 &&
                        time.ZoneHour <= 23 && time.ZoneMinute <= 59;
    std::int64_t days = 0;
    bool dateOk = true;
    try {
        const boost::gregorian::date date(time.Year, time.Month, time.Day);
        days = (date - boost::gregorian::date(1970, 1, 1)).days();
    } catch (const std::out_of_range&) {
        dateOk = false;
    }
    if (!timeOk || !dateOk)
        FOLVEX_THROW(ERR_WRONG_PARAM, time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second,
                     time.ZoneHour, time.ZoneMinute);
    const std::int64_t local = days * 86400 + time.Hour * 3600 + time.Minute * 60 + time.Second;
    // The minutes take the sign of the hours; an offset of 0 hours counts
    // as positive.
    std::int64_t offset = (time.ZoneHour < 0 ? -time.ZoneHour : time.ZoneHour) * 3600 + time.ZoneMinute * 60;
    if (time.ZoneHour < 0)
        offset = -offset;
    return local - offset;
}

// A read-only stream over the signed data; one piece is read in place, more
// are copied once into one memory stream.
Bridge::BIOGuard DataStream(const SigHashOrData& pieces)
{
    // An empty piece is a zero-byte write, which fails: no signed range is
    // empty.
    for (const std::string& piece : pieces)
        if (piece.empty())
            FOLVEX_THROW_OPENSSL();
    if (pieces.size() == 1 && pieces[0].size() <= INT_MAX) {
        Bridge::BIOGuard stream(BIO_new_mem_buf(pieces[0].data(), static_cast<int>(pieces[0].size())));
        if (!stream)
            FOLVEX_THROW_OPENSSL();
        return stream;
    }
    Bridge::BIOGuard stream(BIO_new(BIO_s_mem()));
    if (!stream)
        FOLVEX_THROW_OPENSSL();
    for (const std::string& piece : pieces) {
        for (size_t done = 0; done < piece.size();) {
            const int chunk = static_cast<int>(std::min<size_t>(piece.size() - done, 1 << 30));
            if (BIO_write(stream.get(), piece.data() + done, chunk) != chunk)
                FOLVEX_THROW_OPENSSL();
            done += static_cast<size_t>(chunk);
        }
    }
    return stream;
}

// True when a queued error says that the signature does not match the
// signed data (changed content, changed signature value), as opposed to a
// signature that cannot be processed at all.
bool IsMismatch(const std::vector<unsigned long>& codes)
{
    for (const unsigned long code : codes) {
        if (ERR_GET_LIB(code) != ERR_LIB_PKCS7)
            continue;
        switch (ERR_GET_REASON(code)) {
        case PKCS7_R_DIGEST_FAILURE:
        case PKCS7_R_SIGNATURE_FAILURE:
        case PKCS7_R_CERTIFICATE_VERIFY_ERROR:
        case PKCS7_R_SMIME_TEXT_ERROR: return true;
        default: break;
        }
    }
    return false;
}

} // namespace

SigBasicStatus OpenSSLValidate(const SigHashOrData& pieces, const std::string& signature, const bool detached,
                               const SigStatus::DateTime& signingTime)
{
    if (!detached && pieces.size() != 1)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, pieces.size());
    if (signature.size() > INT_MAX)
        FOLVEX_THROW(ERR_WRONG_PARAM, signature.size());
    // Both are found before the lock (the look-up takes the layer's own
    // lock), but a failure of either counts only where its step comes: after
    // the signature is parsed.
    Bastra::Errors timeFailure, trustFailure;
    std::int64_t verificationTime = 0;
    std::string trustFile;
    try {
        verificationTime = VerificationTime(signingTime);
    } catch (const Bastra::Errors& errors) {
        timeFailure = errors;
    }
    try {
        trustFile = Bastra::ToU8Sys(GetResourceFullPath(Bastra::DirAddDelimiter(L"Certs") + L"NN-1.crt", false));
    } catch (const Bastra::Errors& errors) {
        trustFailure = errors;
    }

    Bridge::Lock lock;
    Bridge::BIOGuard data = DataStream(pieces);
    Bridge::BIOGuard signatureStream(BIO_new_mem_buf(signature.data(), static_cast<int>(signature.size())));
    if (!signatureStream)
        FOLVEX_THROW_OPENSSL();
    // Reads one DER object; the zero padding after it is never looked at.
    Bridge::PKCS7Guard p7(d2i_PKCS7_bio(signatureStream.get(), nullptr));
    if (!p7)
        FOLVEX_THROW_OPENSSL();
    Bridge::StoreGuard store(X509_STORE_new());
    if (!store)
        FOLVEX_THROW_OPENSSL();
    if (!trustFailure.empty())
        throw trustFailure;
    // Read anew for every validation, so a changed trust file counts at once.
    if (X509_STORE_load_file(store.get(), trustFile.c_str()) != 1)
        FOLVEX_THROW_OPENSSL();

    ChainFindings findings;
    if (X509_STORE_set_ex_data(store.get(), Bridge::Lock::StoreDataIndex(), &findings) != 1)
        FOLVEX_THROW_OPENSSL();
    X509_STORE_set_verify_cb(store.get(), ValidationCallback);
    X509_VERIFY_PARAM* param = X509_STORE_get0_param(store.get());
    // Revocation lists in the trust file are not consulted: no CRL_CHECK.
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_USE_CHECK_TIME | X509_V_FLAG_CRL_CHECK_ALL |
                                           X509_V_FLAG_X509_STRICT | X509_V_FLAG_POLICY_CHECK |
                                           X509_V_FLAG_CHECK_SS_SIGNATURE);
    if (!timeFailure.empty())
        throw timeFailure;
    X509_VERIFY_PARAM_set_time(param, static_cast<time_t>(verificationTime));

    // The certificates in the signature supply the signer and the
    // intermediates. Without the detached flag the given piece still
    // stands in for any content the signature carries.
    const int verified =
        PKCS7_verify(p7.get(), nullptr, store.get(), data.get(), nullptr, detached ? PKCS7_DETACHED : 0);
    if (findings.failed) {
        ERR_clear_error();
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    }

    SigBasicStatus status;
    if (verified != 1) {
        Bridge::OpenSSLError error = Bridge::TakeErrors();
        if (!IsMismatch(error.codes))
            BASTRA_THROW_INFO(error.info);
    }
    status.Invalid = verified != 1;
    status.Certificates = findings.records;
    bool findingsFree = !findings.unattributed;
    for (const SigCertStatus& record : findings.records)
        findingsFree = findingsFree && !record.HasFindings();
    status.Trusted = !status.Invalid && findings.anchored && !findings.records.empty() && findingsFree;
    return status;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
