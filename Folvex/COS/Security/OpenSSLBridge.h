// The PDF library's only way into OpenSSL for signatures: PKCS#7 validation
// and signing with a PKCS#12 signer file. Every operation takes the bridge
// lock, starts OpenSSL once, and releases what it obtained on every exit.
// OpenSSL failures are thrown as one OpenSSLErrorInfo record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Bastra/Errors.h"
#include "Folvex/COS/Security/SignatureTypes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The error record of an OpenSSL error code.
class OpenSSLErrorInfo : public Bastra::ErrorInfo
{
public:
    // For a non-zero code also empties the calling thread's error queue.
    explicit OpenSSLErrorInfo(unsigned long errorCode);
    static std::wstring GetDescription(unsigned long errorCode);
};

// Verifies the DER PKCS#7 signature over the pieces at the signing time.
SigBasicStatus OpenSSLValidate(const SigHashOrData& pieces, const std::string& signature, const bool detached,
                               const SigStatus::DateTime& signingTime);

// True when the signer file opens with its password and holds a key and a
// matching certificate; every failure throws.
bool OpenSSLCheckCert(const SigExtCert& signer);
// The signer certificate's subject name on one line.
std::wstring OpenSSLGetCertIssuedTo(const SigExtCert& signer);
// The number of bytes to reserve for a signature of this signer: never
// less than what OpenSSLSign makes.
std::uint64_t OpenSSLEstimate(const SigExtCert& signer);
// The detached SHA-1 PKCS#7 signature over the pieces, zero-padded to size
// bytes.
std::string OpenSSLSign(const SigHashOrData& pieces, const SigExtCert& signer, const std::size_t size);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
