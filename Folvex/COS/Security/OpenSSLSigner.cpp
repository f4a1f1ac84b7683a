// The signer side of the bridge: PKCS#12 signer files, the signer's name,
// the room to reserve for a signature, and detached SHA-1 PKCS#7 signing.
#include <climits>
#include <cstdio>

#include <openssl/crypto.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/OpenSSLGuards.h"
#include "Folvex/COS/Security/SHA1.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Room added to a trial signature's length to cover what can differ in the
// real one: the signing time switches from UTCTime to the two bytes longer
// GeneralizedTime after 2049, and every enclosing DER length field may grow
// by one byte when a length crosses 128, 256 or 65,536. About ten lengths
// enclose the signature value, so 32 bytes cover both with room to spare.
const std::uint64_t EncodingMargin = 32;

// What a signer file holds, each part under its release guard.
struct SignerFile
{
    Bridge::PKCS12Guard p12;
    Bridge::KeyGuard key;
    Bridge::CertificateGuard certificate;
    Bridge::CertificatesGuard further;
};

// Opens and decrypts the signer file. The further certificates are taken
// only when asked for (in file order).
SignerFile OpenSignerFile(const SigExtCert& signer, bool withFurther)
{
    FILE* file = Bastra::FileOpenToRead(signer.first);
    if (!file)
        FOLVEX_THROW(ERR_FILE_OPEN);
    SignerFile result;
    result.p12.reset(d2i_PKCS12_fp(file, nullptr));
    std::fclose(file);
    if (!result.p12)
        FOLVEX_THROW_OPENSSL();

    std::string password = Bastra::ToU8Sys(signer.second);
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* further = nullptr;
    const int parsed = PKCS12_parse(result.p12.get(), password.c_str(), &key, &certificate,
                                    withFurther ? &further : nullptr);
    // The password copy is wiped at once; no error text ever carries it.
    OPENSSL_cleanse(&password[0], password.size());
    result.key.reset(key);
    result.certificate.reset(certificate);
    result.further.reset(further);
    if (parsed != 1)
        FOLVEX_THROW_OPENSSL();
    return result;
}

// A signer file that can sign: a private key and a certificate that belongs
// to it.
void RequireSigner(const SignerFile& file)
{
    // A file without a key or a certificate is OpenSSL's failure: its record
    // describes what the parse queued.
    if (!file.key || !file.certificate)
        FOLVEX_THROW_OPENSSL();
    if (X509_check_private_key(file.certificate.get(), file.key.get()) != 1)
        FOLVEX_THROW_OPENSSL();
}

// The detached signed-data structure over a SHA-1 digest: one signer info
// with the content-type, signing-time (now) and message-digest attributes,
// the signer certificate followed by the file's further certificates.
Bridge::PKCS7Guard BuildSignature(const SignerFile& file, const std::string& digest)
{
    Bridge::PKCS7Guard p7(PKCS7_new());
    if (!p7 || !PKCS7_set_type(p7.get(), NID_pkcs7_signed))
        FOLVEX_THROW_OPENSSL();
    PKCS7_SIGNER_INFO* si = PKCS7_add_signature(p7.get(), file.certificate.get(), file.key.get(), EVP_sha1());
    if (!si)
        FOLVEX_THROW_OPENSSL();
    if (!PKCS7_add_attrib_content_type(si, OBJ_nid2obj(NID_pkcs7_data)) ||
        !PKCS7_add0_attrib_signing_time(si, nullptr) ||
        !PKCS7_add1_attrib_digest(si, reinterpret_cast<const unsigned char*>(digest.data()),
                                  static_cast<int>(digest.size())))
        FOLVEX_THROW_OPENSSL();
    if (!PKCS7_add_certificate(p7.get(), file.certificate.get()))
        FOLVEX_THROW_OPENSSL();
    for (int i = 0; file.further && i < sk_X509_num(file.further.get()); ++i) {
        X509* certificate = sk_X509_value(file.further.get(), i);
        if (!certificate || !PKCS7_add_certificate(p7.get(), certificate))
            FOLVEX_THROW_OPENSSL();
    }
    if (!PKCS7_ctrl(p7.get(), PKCS7_OP_SET_DETACHED_SIGNATURE, 1, nullptr) ||
        !PKCS7_content_new(p7.get(), NID_pkcs7_data) || !PKCS7_SIGNER_INFO_sign(si))
        FOLVEX_THROW_OPENSSL();
    return p7;
}

std::string Digest(const SigHashOrData& pieces)
{
    SHA1 digest;
    for (const std::string& piece : pieces)
        digest.Add(piece.data(), piece.size());
    return digest.Finalize();
}

} // namespace

bool OpenSSLCheckCert(const SigExtCert& signer)
{
    Bridge::Lock lock;
    RequireSigner(OpenSignerFile(signer, false));
    return true;
}

std::wstring OpenSSLGetCertIssuedTo(const SigExtCert& signer)
{
    Bridge::Lock lock;
    const SignerFile file = OpenSignerFile(signer, false);
    if (!file.certificate)
        FOLVEX_THROW_OPENSSL();
    X509_NAME* subject = X509_get_subject_name(file.certificate.get());
    if (!subject)
        FOLVEX_THROW_OPENSSL();
    Bridge::BIOGuard stream(BIO_new(BIO_s_mem()));
    if (!stream)
        FOLVEX_THROW(ERR_FILE_OPEN);
    // The one-line form (short names, " = ", ", " between parts) with every
    // byte above 0x7F escaped, so the text is ASCII. An empty subject
    // prints nothing and is refused.
    if (X509_NAME_print_ex(stream.get(), subject, 0, XN_FLAG_ONELINE) <= 0)
        FOLVEX_THROW_OPENSSL();
    char* text = nullptr;
    const long length = BIO_get_mem_data(stream.get(), &text);
    if (length <= 0 || !text)
        FOLVEX_THROW_OPENSSL();
    return Bastra::ToWStr(std::string(text, static_cast<size_t>(length)), 0);
}

// A trial signature over an empty digest, made with the signer's real key
// and certificates, measured, plus room for what the real one may add: the
// variable length of ECDSA (and DSA) values, up to the key's largest
// signature, and EncodingMargin. OpenSSLSign pads its result with zero bytes
// to this size; validation ignores bytes after the DER object.
std::uint64_t OpenSSLEstimate(const SigExtCert& signer)
{
    Bridge::Lock lock;
    const SignerFile file = OpenSignerFile(signer, true);
    RequireSigner(file);
    Bridge::PKCS7Guard p7 = BuildSignature(file, SHA1().Finalize());
    const int length = i2d_PKCS7(p7.get(), nullptr);
    if (length <= 0)
        FOLVEX_THROW_OPENSSL();
    PKCS7_SIGNER_INFO* si = sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(p7.get()), 0);
    const int trialValue = si && si->enc_digest ? ASN1_STRING_length(si->enc_digest) : 0;
    const int largestValue = EVP_PKEY_get_size(file.key.get());
    const std::uint64_t valueRoom = largestValue > trialValue ? static_cast<std::uint64_t>(largestValue - trialValue) : 0;
    return static_cast<std::uint64_t>(length) + valueRoom + EncodingMargin;
}

std::string OpenSSLSign(const SigHashOrData& pieces, const SigExtCert& signer, const std::size_t size)
{
    Bridge::Lock lock;
    const SignerFile file = OpenSignerFile(signer, true);
    RequireSigner(file);
    Bridge::PKCS7Guard p7 = BuildSignature(file, Digest(pieces));
    const int length = i2d_PKCS7(p7.get(), nullptr);
    if (length <= 0)
        FOLVEX_THROW_OPENSSL();
    if (static_cast<std::size_t>(length) > size)
        FOLVEX_THROW(ERR_INCONSISTENCY, length, size);
    std::string result(size, '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(&result[0]);
    if (i2d_PKCS7(p7.get(), &out) != length)
        FOLVEX_THROW_OPENSSL();
    return result;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
