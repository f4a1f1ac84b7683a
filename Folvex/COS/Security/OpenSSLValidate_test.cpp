#include <atomic>
#include <cstdio>
#include <ctime>
#include <list>
#include <thread>
#include <vector>

#include <openssl/err.h>
#include <openssl/pkcs7.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/OpenSSLBridge.h"
#include "Folvex/COS/Security/SignatureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace {

using SignatureTesting::KeyKind;

// A signing time from a UT time and a zone offset, written as local time.
SigStatus::DateTime At(std::time_t ut, int zoneHour, int zoneMinute)
{
    const int sign = zoneHour < 0 ? -1 : 1;
    const std::time_t local = ut + sign * ((zoneHour < 0 ? -zoneHour : zoneHour) * 3600 + zoneMinute * 60);
    std::tm parts;
    gmtime_r(&local, &parts);
    SigStatus::DateTime time;
    time.Year = static_cast<std::uint16_t>(parts.tm_year + 1900);
    time.Month = static_cast<std::uint8_t>(parts.tm_mon + 1);
    time.Day = static_cast<std::uint8_t>(parts.tm_mday);
    time.Hour = static_cast<std::uint8_t>(parts.tm_hour);
    time.Minute = static_cast<std::uint8_t>(parts.tm_min);
    time.Second = static_cast<std::uint8_t>(parts.tm_sec);
    time.ZoneHour = static_cast<std::int8_t>(zoneHour);
    time.ZoneMinute = static_cast<std::uint8_t>(zoneMinute);
    return time;
}

class OpenSSLValidateTest : public SignatureTesting::SignatureTest
{
protected:
    // A signature of our own over the pieces, zero-padded as it lands in a
    // document.
    static std::string Sign(const std::string& p12, const SigHashOrData& pieces)
    {
        const SigExtCert signer = Signer(p12);
        return OpenSSLSign(pieces, signer, static_cast<size_t>(OpenSSLEstimate(signer)));
    }

    // A signature made by the openssl command over the content.
    std::string ForeignSign(const std::string& name, const std::vector<std::string>& further,
                            const std::string& content, bool detached = true)
    {
        SignatureTesting::WriteBytes(Path("content.bin"), content);
        EXPECT_TRUE(pki->CmsSign(name, further, Path("content.bin"), Path("foreign.der"), detached));
        return SignatureTesting::ReadBytes(Path("foreign.der"));
    }

    static void ExpectTrusted(const SigBasicStatus& status, size_t records)
    {
        EXPECT_FALSE(status.Invalid);
        EXPECT_TRUE(status.Trusted);
        EXPECT_EQ(records, status.Certificates.size());
        for (const SigCertStatus& record : status.Certificates) {
            EXPECT_EQ(1, record.State);
            EXPECT_TRUE(record.Text.empty());
            EXPECT_FALSE(record.HasFindings());
        }
    }
};

TEST_F(OpenSSLValidateTest, CertStatusStartsWithoutFindings)
{
    SigCertStatus record;
    EXPECT_EQ(0, record.State);
    EXPECT_FALSE(record.HasFindings());
    record.KeyusageNoCertsign = true;
    EXPECT_TRUE(record.HasFindings());
    SigCertStatus other;
    other.Other = true;
    EXPECT_TRUE(other.HasFindings());
}

TEST_F(OpenSSLValidateTest, OwnSignaturesAreValidAndTrusted)
{
    const SigHashOrData pieces{"%PDF-1.7 before ", "after the contents"};
    for (const std::string p12 : {"rsa", "ec", "rsa-legacy"}) {
        SCOPED_TRACE(p12);
        const std::string signature = Sign(p12, pieces);
        // The signer and the CA, each with a record.
        ExpectTrusted(OpenSSLValidate(pieces, signature, true, SignatureTesting::Now()), 2);

        // One changed byte of content: not valid, and no exception.
        SigHashOrData changed = pieces;
        changed[1][3] ^= 1;
        SigBasicStatus status = OpenSSLValidate(changed, signature, true, SignatureTesting::Now());
        EXPECT_TRUE(status.Invalid);
        EXPECT_FALSE(status.Trusted);

        // A changed signature value (the last bytes of the DER object).
        std::string broken = signature;
        broken[SignatureTesting::DerLength(signature) - 2] ^= 0x5a;
        status = OpenSSLValidate(pieces, broken, true, SignatureTesting::Now());
        EXPECT_TRUE(status.Invalid);
        EXPECT_FALSE(status.Trusted);
    }
}

TEST_F(OpenSSLValidateTest, ForeignSignatures)
{
    const std::string content = "content signed by another program\n\x01\x02";
    std::string signature = ForeignSign("rsa", {"ca"}, content);
    ExpectTrusted(OpenSSLValidate({content.substr(0, 7), content.substr(7)}, signature, true,
                                  SignatureTesting::Now()),
                  2);
    // Padding after the DER object is ignored.
    ExpectTrusted(OpenSSLValidate({content}, signature + std::string(3000, '\0'), true, SignatureTesting::Now()), 2);

    std::string changed = content;
    changed[0] = 'C';
    EXPECT_TRUE(OpenSSLValidate({changed}, signature, true, SignatureTesting::Now()).Invalid);

    // The signer's issuer travels in the trust file only.
    signature = ForeignSign("ec", {}, content);
    ExpectTrusted(OpenSSLValidate({content}, signature, true, SignatureTesting::Now()), 2);

    // Not detached: the one piece stands in for the carried content.
    signature = ForeignSign("rsa", {"ca"}, content, false);
    ExpectTrusted(OpenSSLValidate({content}, signature, false, SignatureTesting::Now()), 2);
    EXPECT_TRUE(OpenSSLValidate({changed}, signature, false, SignatureTesting::Now()).Invalid);
}

TEST_F(OpenSSLValidateTest, NonDetachedNeedsExactlyOnePiece)
{
    const std::string signature = Sign("rsa", {"abc"});
    for (const SigHashOrData& pieces : {SigHashOrData{}, SigHashOrData{"a", "bc"}}) {
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { OpenSSLValidate(pieces, signature, false, SignatureTesting::Now()); });
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(GetErrorCodeString(ERR_NOT_IMPLEMENTED), errors[0].code);
        EXPECT_EQ(std::list<std::wstring>{std::to_wstring(pieces.size())}, errors[0].data);
    }
}

TEST_F(OpenSSLValidateTest, UntrustedSignersAreValidButNotTrusted)
{
    const SigHashOrData pieces{"data"};
    // Self-signed and not in the trust file.
    SigBasicStatus status = OpenSSLValidate(pieces, Sign("self", pieces), true, SignatureTesting::Now());
    EXPECT_FALSE(status.Invalid);
    EXPECT_FALSE(status.Trusted);
    ASSERT_EQ(1u, status.Certificates.size());
    EXPECT_TRUE(status.Certificates[0].DepthZeroSelfSignedCert);

    // Listed in the trust file, the same signer is trusted.
    pki->Trust(DataFolder(), {"ca", "self"});
    ExpectTrusted(OpenSSLValidate(pieces, Sign("self", pieces), true, SignatureTesting::Now()), 1);

    // The trust file is read anew: without the CA, the CA-issued signer
    // stops at a certificate whose issuer is unknown.
    pki->Trust(DataFolder(), {"self"});
    status = OpenSSLValidate(pieces, Sign("rsa", pieces), true, SignatureTesting::Now());
    EXPECT_FALSE(status.Invalid);
    EXPECT_FALSE(status.Trusted);
    bool flagged = false;
    for (const SigCertStatus& record : status.Certificates)
        flagged = flagged || record.UnableToGetIssuerCertLocally || record.SelfSignedCertInChain;
    EXPECT_TRUE(flagged);
}

TEST_F(OpenSSLValidateTest, ExtendedKeyUsageDecidesThePurposeFinding)
{
    ASSERT_TRUE(pki->MakeSigner("server", "ca", KeyKind::RSA, "/CN=TLS Server", "server_ext"));
    ASSERT_TRUE(pki->MakeSigner("code", "ca", KeyKind::EC, "/CN=Code Signer", "codesign_ext"));
    ASSERT_TRUE(pki->MakePKCS12("server", "server", "server", {"ca"}, Password()));
    ASSERT_TRUE(pki->MakePKCS12("code", "code", "code", {"ca"}, Password()));
    const SigHashOrData pieces{"data"};

    // A TLS server certificate is no document signer: the finding lands on
    // its own record only.
    SigBasicStatus status = OpenSSLValidate(pieces, Sign("server", pieces), true, SignatureTesting::Now());
    EXPECT_FALSE(status.Invalid);
    EXPECT_FALSE(status.Trusted);
    ASSERT_EQ(2u, status.Certificates.size());
    EXPECT_TRUE(status.Certificates[0].InvalidPurpose);
    EXPECT_FALSE(status.Certificates[1].HasFindings());

    // Code signing is accepted for documents.
    ExpectTrusted(OpenSSLValidate(pieces, Sign("code", pieces), true, SignatureTesting::Now()), 2);
}

TEST_F(OpenSSLValidateTest, ValidityIsJudgedAtTheSigningTimeInUT)
{
    const SigHashOrData pieces{"data"};
    const std::string signature = Sign("rsa", pieces);
    const std::time_t now = std::time(nullptr);
    const std::time_t notBefore = now - 600; // the certificates were made moments ago, at most

    // Before the certificates existed, after they expire.
    SigBasicStatus status = OpenSSLValidate(pieces, signature, true, At(notBefore - 86400, 0, 0));
    EXPECT_FALSE(status.Invalid);
    EXPECT_FALSE(status.Trusted);
    ASSERT_FALSE(status.Certificates.empty());
    EXPECT_TRUE(status.Certificates[0].CertNotYetValid);
    status = OpenSSLValidate(pieces, signature, true, At(now + 20 * 366 * 86400, 0, 0));
    EXPECT_TRUE(status.Certificates[0].CertHasExpired);
    EXPECT_FALSE(status.Trusted);

    // The zone offset is taken off the local time, minutes with the sign of
    // the hours. Each of these names a moment just after the certificates
    // were made; for -05'30' the local time alone, or minutes of the wrong
    // sign, would lie before.
    for (const auto& zone : {std::make_pair(2, 0), std::make_pair(-5, 30), std::make_pair(0, 45)}) {
        SCOPED_TRACE(zone.first * 100 + zone.second);
        ExpectTrusted(OpenSSLValidate(pieces, signature, true, At(now + 5, zone.first, zone.second)), 2);
    }
    // An hour before, written as +02'00' local time (an hour ahead of now).
    status = OpenSSLValidate(pieces, signature, true, At(now - 3600, 2, 0));
    EXPECT_TRUE(status.Certificates[0].CertNotYetValid);
}

TEST_F(OpenSSLValidateTest, MalformedSigningTimesAreErrorLists)
{
    const SigHashOrData pieces{"data"};
    const std::string signature = Sign("rsa", pieces);
    struct Case
    {
        int year, month, day, hour, minute, second, zoneHour, zoneMinute;
    };
    for (const Case& item : {Case{2021, 2, 31, 0, 0, 0, 0, 0}, Case{999, 1, 1, 0, 0, 0, 0, 0},
                             Case{2019, 2, 29, 0, 0, 0, 0, 0}, Case{2020, 13, 1, 0, 0, 0, 0, 0},
                             Case{2020, 0, 1, 0, 0, 0, 0, 0}, Case{2020, 1, 1, 25, 0, 0, 0, 0},
                             Case{2020, 1, 1, 0, 60, 0, 0, 0}, Case{2020, 1, 1, 0, 0, 61, 0, 0},
                             Case{2020, 1, 1, 0, 0, 0, 24, 0}, Case{2020, 1, 1, 0, 0, 0, -3, 99}}) {
        SigStatus::DateTime time;
        time.Year = static_cast<std::uint16_t>(item.year);
        time.Month = static_cast<std::uint8_t>(item.month);
        time.Day = static_cast<std::uint8_t>(item.day);
        time.Hour = static_cast<std::uint8_t>(item.hour);
        time.Minute = static_cast<std::uint8_t>(item.minute);
        time.Second = static_cast<std::uint8_t>(item.second);
        time.ZoneHour = static_cast<std::int8_t>(item.zoneHour);
        time.ZoneMinute = static_cast<std::uint8_t>(item.zoneMinute);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { OpenSSLValidate(pieces, signature, true, time); });
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(GetErrorCodeString(ERR_WRONG_PARAM), errors[0].code);
        EXPECT_EQ(std::to_wstring(item.year), errors[0].data.front());
    }
    // The lock is free afterwards.
    EXPECT_FALSE(OpenSSLValidate(pieces, signature, true, SignatureTesting::Now()).Invalid);
}

TEST_F(OpenSSLValidateTest, UnusableInputFails)
{
    const SigHashOrData pieces{"data"};
    // Not a PKCS#7 object at all: OpenSSL's record.
    Bastra::Errors errors =
        Bastra::ExpectErrors([&] { OpenSSLValidate(pieces, "\x30\x03junk", true, SignatureTesting::Now()); });
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0u, errors[0].code.rfind("OpenSSL::", 0));
    EXPECT_FALSE(errors[0].data.empty());
    EXPECT_EQ(0u, ERR_peek_error());

    // An empty piece of signed data: the zero-byte write fails.
    const std::string signature = Sign("rsa", pieces);
    for (const SigHashOrData& empty : {SigHashOrData{""}, SigHashOrData{"data", ""}}) {
        errors = Bastra::ExpectErrors([&] { OpenSSLValidate(empty, signature, true, SignatureTesting::Now()); });
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(0u, errors[0].code.rfind("OpenSSL::", 0));
    }

    // No trust file, and a signing time that is no date: the signature is
    // parsed first, so a signature that is no PKCS#7 object still gives
    // OpenSSL's record.
    std::remove((DataFolder() + "/Certs/NN-1.crt").c_str());
    SigStatus::DateTime noDate = SignatureTesting::Now();
    noDate.Month = 13;
    errors = Bastra::ExpectErrors([&] { OpenSSLValidate(pieces, "\x30\x03junk", true, noDate); });
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0u, errors[0].code.rfind("OpenSSL::", 0));
    errors = Bastra::ExpectErrors([&] { OpenSSLValidate(pieces, signature, true, noDate); });
    EXPECT_TRUE(errors.Has(Bastra::externalResourceNotFound));
    errors = Bastra::ExpectErrors([&] { OpenSSLValidate(pieces, signature, true, SignatureTesting::Now()); });
    EXPECT_TRUE(errors.Has(Bastra::externalResourceNotFound));

    // A trust file without certificates.
    SignatureTesting::WriteBytes(DataFolder() + "/Certs/NN-1.crt", "no certificates here\n");
    errors = Bastra::ExpectErrors([&] { OpenSSLValidate(pieces, signature, true, SignatureTesting::Now()); });
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0u, errors[0].code.rfind("OpenSSL::", 0));
}

TEST_F(OpenSSLValidateTest, EachValidationReportsOnlyItsOwnChain)
{
    ASSERT_TRUE(pki->MakeIntermediate("int", "ca", "/CN=Folvex Test Intermediate"));
    ASSERT_TRUE(pki->MakeSigner("leaf", "int", KeyKind::EC, "/CN=Leaf Signer"));
    ASSERT_TRUE(pki->MakePKCS12("leaf", "leaf", "leaf", {"int", "ca"}, Password()));
    const SigHashOrData pieces{"data"};
    const std::string leaf = Sign("leaf", pieces);
    const std::string self = Sign("self", pieces);
    ExpectTrusted(OpenSSLValidate(pieces, leaf, true, SignatureTesting::Now()), 3);
    EXPECT_EQ(1u, OpenSSLValidate(pieces, self, true, SignatureTesting::Now()).Certificates.size());

    // Validations on several threads at once keep apart.
    std::atomic<int> wrong(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const bool useLeaf = (t + i) % 2 == 0;
                const SigBasicStatus status =
                    OpenSSLValidate(pieces, useLeaf ? leaf : self, true, SignatureTesting::Now());
                if (status.Invalid || status.Trusted != useLeaf || status.Certificates.size() != (useLeaf ? 3u : 1u))
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(OpenSSLValidateTest, ErrorRecordDrainsTheQueueOldestFirst)
{
    const OpenSSLErrorInfo none(0);
    EXPECT_EQ("OpenSSL::00000000", none.code);
    EXPECT_TRUE(none.data.empty());

    ERR_raise_data(ERR_LIB_PKCS7, PKCS7_R_DIGEST_FAILURE, "first %s", "detail");
    ERR_raise(ERR_LIB_PKCS7, PKCS7_R_SIGNATURE_FAILURE);
    const unsigned long code = ERR_peek_error();
    const OpenSSLErrorInfo info(code);
    EXPECT_EQ(0u, ERR_peek_error());
    EXPECT_EQ(17u, info.code.size());
    EXPECT_EQ(0u, info.code.rfind("OpenSSL::", 0));
    ASSERT_EQ(2u, info.data.size());
    // file(line): function(): reason, D: data, F:xFLAGS, with nothing between
    // the function and the reason.
    const std::string reason = ERR_reason_error_string(code);
    EXPECT_NE(std::wstring::npos,
              info.data.front().find(L"(): " + std::wstring(reason.begin(), reason.end()) + L", D: first detail, F:x"))
        << Bastra::ToU8Sys(info.data.front());
    EXPECT_EQ(std::wstring::npos, info.data.back().find(L", D: "));
}

} // namespace
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
