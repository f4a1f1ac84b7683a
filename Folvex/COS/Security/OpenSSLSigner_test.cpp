#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/OpenSSLBridge.h"
#include "Folvex/COS/Security/SignatureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace {

using SignatureTesting::DerLength;
using SignatureTesting::KeyKind;
using SignatureTesting::Q;

class OpenSSLSignerTest : public SignatureTesting::SignatureTest
{
protected:
    // Signs the pieces with the estimate as size, checks the size and the
    // zero padding, and writes the DER (without padding) and the content.
    std::string SignAndSave(const SigExtCert& signer, const SigHashOrData& pieces, const std::string& name)
    {
        const std::uint64_t size = OpenSSLEstimate(signer);
        const std::string signature = OpenSSLSign(pieces, signer, static_cast<size_t>(size));
        EXPECT_EQ(size, signature.size());
        const size_t der = DerLength(signature);
        EXPECT_GT(der, 0u);
        EXPECT_LE(der, signature.size());
        EXPECT_EQ(std::string(signature.size() - der, '\0'), signature.substr(der));
        SignatureTesting::WriteBytes(Path(name + ".der"), signature.substr(0, der));
        std::string content;
        for (const std::string& piece : pieces)
            content += piece;
        SignatureTesting::WriteBytes(Path(name + ".bin"), content);
        return signature;
    }

    bool OutsideVerify(const std::string& name, const std::string& caName = "ca")
    {
        return pki->CmsVerify(Path(name + ".der"), Path(name + ".bin"), caName);
    }

    // The printed structure of a saved signature.
    std::string Print(const std::string& name)
    {
        return SignatureTesting::Output("openssl cms -cmsout -print -inform DER -in " + Q(Path(name + ".der")) +
                                        " 2>/dev/null");
    }
};

TEST_F(OpenSSLSignerTest, CheckCertAcceptsSignerFilesThatCanSign)
{
    EXPECT_TRUE(OpenSSLCheckCert(Signer("rsa")));
    EXPECT_TRUE(OpenSSLCheckCert(Signer("ec")));
    EXPECT_TRUE(OpenSSLCheckCert(Signer("self")));
    // Older exports need OpenSSL's legacy provider.
    EXPECT_TRUE(OpenSSLCheckCert(Signer("rsa-legacy")));
    EXPECT_TRUE(OpenSSLCheckCert(Signer("rsa-nopass", "")));
}

TEST_F(OpenSSLSignerTest, SignerFileFailures)
{
    // Wrong password: OpenSSL's record, which never carries the password.
    const std::string secret = "not-the-password-4711";
    for (const std::string p12 : {"rsa", "rsa-legacy"}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { OpenSSLCheckCert(Signer(p12, secret)); });
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(0u, errors[0].code.rfind("OpenSSL::", 0)) << errors[0].code;
        EXPECT_FALSE(errors[0].data.empty());
        EXPECT_EQ(std::wstring::npos, errors.Print(true).find(SignatureTesting::Wide(secret)));
    }

    // Missing file.
    Bastra::Errors errors = Bastra::ExpectErrors([&] { OpenSSLCheckCert(Signer("missing")); });
    EXPECT_TRUE(errors.Has(GetErrorCodeString(ERR_FILE_OPEN)));

    // Not a PKCS#12 file.
    SignatureTesting::WriteBytes(Path("junk.p12"), "this is no signer file");
    errors = Bastra::ExpectErrors(
        [&] { OpenSSLCheckCert(SigExtCert(SignatureTesting::Wide(Path("junk.p12")), L"x")); });
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0u, errors[0].code.rfind("OpenSSL::", 0));

    // A file that cannot sign is refused by every operation that needs the
    // key, with OpenSSL's record; one without a certificate names no one.
    for (const char* p12 : {"certonly", "keyonly"}) {
        SCOPED_TRACE(p12);
        const SigExtCert signer = Signer(p12);
        std::vector<std::function<void()>> actions{[&] { OpenSSLCheckCert(signer); },
                                                   [&] { OpenSSLEstimate(signer); },
                                                   [&] { OpenSSLSign({"abc"}, signer, 4096); }};
        if (std::string(p12) == "keyonly")
            actions.push_back([&] { OpenSSLGetCertIssuedTo(signer); });
        for (const auto& action : actions) {
            errors = Bastra::ExpectErrors(action);
            ASSERT_EQ(1u, errors.size());
            EXPECT_EQ(0u, errors[0].code.rfind("OpenSSL::", 0));
        }
    }
}

TEST_F(OpenSSLSignerTest, IssuedToIsTheSubjectOnOneLine)
{
    EXPECT_EQ(L"CN = RSA Signer, O = Vantrelle Test, C = DE", OpenSSLGetCertIssuedTo(Signer("rsa")));
    EXPECT_EQ(L"CN = EC Signer, O = Vantrelle Test, C = DE", OpenSSLGetCertIssuedTo(Signer("ec")));

    // A long subject comes back whole; bytes above 0x7F come back escaped.
    std::string subject = "/CN=M\xc3\xbcller";
    std::wstring expected = L"CN = M\\C3\\BCller";
    for (char c = 'a'; c < 'f'; ++c) {
        subject += "/OU=" + std::string(60, c);
        expected += L", OU = " + std::wstring(60, static_cast<wchar_t>(c));
    }
    ASSERT_TRUE(pki->MakeSelfSigned("long", KeyKind::EC, subject));
    ASSERT_TRUE(pki->MakePKCS12("long", "long", "long", {}, Password()));
    const std::wstring name = OpenSSLGetCertIssuedTo(Signer("long"));
    EXPECT_GT(name.size(), 255u);
    EXPECT_EQ(expected, name);
}

TEST_F(OpenSSLSignerTest, RSASignatureIsAcceptedByOpenSSL)
{
    SignAndSave(Signer("rsa"), {"first range ", "", "second range"}, "rsa");
    EXPECT_TRUE(OutsideVerify("rsa"));

    // SHA-1, the three signed attributes, signer certificate then CA.
    const std::string printed = Print("rsa");
    EXPECT_NE(std::string::npos, printed.find("sha1"));
    EXPECT_NE(std::string::npos, printed.find("contentType"));
    EXPECT_NE(std::string::npos, printed.find("signingTime"));
    EXPECT_NE(std::string::npos, printed.find("messageDigest"));
    const std::string subjects = SignatureTesting::Output("openssl pkcs7 -inform DER -print_certs -noout -in " +
                                                          Q(Path("rsa.der")) + " | grep '^subject'");
    EXPECT_EQ("subject=CN = RSA Signer, O = Vantrelle Test, C = DE\n"
              "subject=CN = Folvex Test CA, O = Vantrelle Test\n",
              subjects);

    // Changed content is refused by the outside check.
    SignatureTesting::WriteBytes(Path("rsa.bin"), "first range second rangE");
    EXPECT_FALSE(OutsideVerify("rsa"));

    // The pieces count as their concatenation.
    SignAndSave(Signer("rsa-legacy"), {"first range second range"}, "whole");
    SignatureTesting::WriteBytes(Path("whole.bin"), "first range second range");
    EXPECT_TRUE(OutsideVerify("whole"));
}

TEST_F(OpenSSLSignerTest, ECSignaturesAlwaysFitTheEstimate)
{
    // ECDSA values vary in length from one signature to the next; the
    // estimate is an upper bound and the rest is zero padding.
    const SigExtCert signer = Signer("ec");
    const std::uint64_t size = OpenSSLEstimate(signer);
    for (int i = 0; i < 40; ++i) {
        const std::string name = "ec" + std::to_string(i);
        const std::string signature = SignAndSave(signer, {"piece one", std::string(1, char(i)), "piece two"}, name);
        EXPECT_EQ(size, signature.size());
        EXPECT_TRUE(OutsideVerify(name)) << i;
    }
}

TEST_F(OpenSSLSignerTest, SignRefusesASizeBelowTheSignature)
{
    const SigExtCert signer = Signer("rsa");
    const std::uint64_t size = OpenSSLEstimate(signer);
    const std::string signature = OpenSSLSign({"abc"}, signer, static_cast<size_t>(size));
    const size_t der = DerLength(signature);
    // An RSA signature has a fixed length, so the DER size is reproducible.
    EXPECT_EQ(der, DerLength(OpenSSLSign({"abc"}, signer, der)));
    for (const size_t small : {der - 1, size_t(0)}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { OpenSSLSign({"abc"}, signer, small); });
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(GetErrorCodeString(ERR_INCONSISTENCY), errors[0].code);
    }
}

TEST_F(OpenSSLSignerTest, CertificatesFollowTheSignerInFileOrder)
{
    ASSERT_TRUE(pki->MakeIntermediate("int", "ca", "/CN=Folvex Test Intermediate"));
    ASSERT_TRUE(pki->MakeSigner("leaf", "int", KeyKind::RSA, "/CN=Leaf Signer"));
    ASSERT_TRUE(pki->MakePKCS12("leaf", "leaf", "leaf", {"int", "ca"}, Password()));
    SignAndSave(Signer("leaf"), {"data"}, "leaf");
    EXPECT_TRUE(OutsideVerify("leaf"));
    const std::string subjects = SignatureTesting::Output("openssl pkcs7 -inform DER -print_certs -noout -in " +
                                                          Q(Path("leaf.der")) + " | grep '^subject'");
    EXPECT_EQ("subject=CN = Leaf Signer\n"
              "subject=CN = Folvex Test Intermediate\n"
              "subject=CN = Folvex Test CA, O = Vantrelle Test\n",
              subjects);
}

} // namespace
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
