// Shared pieces of the signature tests: a small public-key infrastructure
// made with the openssl command at test time (a test CA, RSA and EC signers
// issued by it, a self-signed signer, PKCS#12 signer files), a data folder
// whose "Certs/NN-1.crt" trusts the test CA, and the library started on that
// folder once per suite.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Security/SignatureTypes.h"

namespace Vantrelle {
namespace SignatureTesting {

// Outside tools, as the other library tests run them.
using Folvex::COS::Testing::HaveTool;
inline bool Run(const std::string& command)
{
    return Folvex::COS::Testing::RunCommand(command);
}
inline std::string Output(const std::string& command)
{
    return Folvex::COS::Testing::CommandOutput(command);
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::wstring Wide(const std::string& path)
{
    return Bastra::ToWStr(Bastra::U8String(path.begin(), path.end()));
}

// Quotes a path for the shell (paths here never hold a single quote).
inline std::string Q(const std::string& path)
{
    return "'" + path + "'";
}

// The current time in UT, as a signature's signing time.
inline Folvex::COS::SigStatus::DateTime Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts;
    gmtime_r(&now, &parts);
    Folvex::COS::SigStatus::DateTime time;
    time.Year = static_cast<std::uint16_t>(parts.tm_year + 1900);
    time.Month = static_cast<std::uint8_t>(parts.tm_mon + 1);
    time.Day = static_cast<std::uint8_t>(parts.tm_mday);
    time.Hour = static_cast<std::uint8_t>(parts.tm_hour);
    time.Minute = static_cast<std::uint8_t>(parts.tm_min);
    time.Second = static_cast<std::uint8_t>(parts.tm_sec);
    return time;
}

enum class KeyKind { RSA, EC };

// Keys, certificates and PKCS#12 files made with the openssl command in one
// folder. Every item is named: NAME.key, NAME.pem, NAME.p12. Each maker
// returns false when openssl fails.
class Pki
{
public:
    explicit Pki(const std::string& folder) : folder(folder)
    {
        WriteBytes(Path("openssl.cnf"),
                   "[req]\n"
                   "distinguished_name = dn\n"
                   "prompt = no\n"
                   "[dn]\n"
                   "CN = unused\n"
                   "[ca_ext]\n"
                   "basicConstraints = critical,CA:TRUE\n"
                   "keyUsage = critical,keyCertSign,cRLSign\n"
                   "subjectKeyIdentifier = hash\n"
                   "authorityKeyIdentifier = keyid:always\n"
                   "[leaf_ext]\n"
                   "basicConstraints = critical,CA:FALSE\n"
                   "keyUsage = critical,digitalSignature,nonRepudiation\n"
                   "extendedKeyUsage = emailProtection\n"
                   "subjectKeyIdentifier = hash\n"
                   "authorityKeyIdentifier = keyid:always\n"
                   "[server_ext]\n"
                   "basicConstraints = critical,CA:FALSE\n"
                   "keyUsage = critical,digitalSignature\n"
                   "extendedKeyUsage = serverAuth\n"
                   "subjectKeyIdentifier = hash\n"
                   "authorityKeyIdentifier = keyid:always\n"
                   "[codesign_ext]\n"
                   "basicConstraints = critical,CA:FALSE\n"
                   "keyUsage = critical,digitalSignature\n"
                   "extendedKeyUsage = codeSigning\n"
                   "subjectKeyIdentifier = hash\n"
                   "authorityKeyIdentifier = keyid:always\n");
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    std::wstring WPath(const std::string& name) const { return Wide(Path(name)); }

    bool MakeKey(const std::string& name, KeyKind kind) const
    {
        const std::string options = kind == KeyKind::RSA
                                        ? "-algorithm RSA -pkeyopt rsa_keygen_bits:2048"
                                        : "-algorithm EC -pkeyopt ec_paramgen_curve:P-256 -pkeyopt ec_param_enc:named_curve";
        return Run("openssl genpkey " + options + " -out " + Q(Path(name + ".key")) + " 2>/dev/null");
    }

    // A self-signed CA certificate NAME.pem with its key NAME.key.
    bool MakeCA(const std::string& name, const std::string& subject, KeyKind kind = KeyKind::RSA) const
    {
        return MakeKey(name, kind) &&
               Run("openssl req -x509 -new -config " + Q(Path("openssl.cnf")) + " -utf8 -extensions ca_ext -key " +
                   Q(Path(name + ".key")) + " -subj " + Q(subject) + " -days 3650 -sha256 -out " +
                   Q(Path(name + ".pem")) + " 2>/dev/null");
    }

    // A CA certificate NAME.pem issued by the CA ISSUER (an intermediate).
    bool MakeIntermediate(const std::string& name, const std::string& issuer, const std::string& subject) const
    {
        return MakeKey(name, KeyKind::RSA) && Issue(name, issuer, subject, "ca_ext");
    }

    // A signer certificate NAME.pem (key NAME.key) issued by ISSUER. The
    // default extensions are for signing documents (digital signature,
    // non-repudiation, e-mail protection); "server_ext" gives a TLS server
    // certificate, "codesign_ext" a code-signing one.
    bool MakeSigner(const std::string& name, const std::string& issuer, KeyKind kind, const std::string& subject,
                    const std::string& extensions = "leaf_ext") const
    {
        return MakeKey(name, kind) && Issue(name, issuer, subject, extensions);
    }

    // A self-signed signer certificate NAME.pem with its key NAME.key.
    bool MakeSelfSigned(const std::string& name, KeyKind kind, const std::string& subject) const
    {
        return MakeKey(name, kind) &&
               Run("openssl req -x509 -new -config " + Q(Path("openssl.cnf")) + " -utf8 -extensions leaf_ext -key " +
                   Q(Path(name + ".key")) + " -subj " + Q(subject) + " -days 3650 -sha256 -out " +
                   Q(Path(name + ".pem")) + " 2>/dev/null");
    }

    // NAME.p12 from the certificate CERT.pem (none when cert is empty), the
    // key KEY.key (none when key is empty) and further certificates in the
    // given order, under the password; legacy makes the old RC2/3DES form.
    bool MakePKCS12(const std::string& name, const std::string& cert, const std::string& key,
                    const std::vector<std::string>& further, const std::string& password, bool legacy = false) const
    {
        std::string chain;
        if (!further.empty()) {
            const std::string chainPath = Path(name + ".chain.pem");
            std::string bytes;
            for (const std::string& item : further)
                bytes += ReadBytes(Path(item + ".pem"));
            WriteBytes(chainPath, bytes);
            chain = cert.empty() ? " -in " + Q(chainPath) : " -certfile " + Q(chainPath);
        }
        std::string command = "openssl pkcs12 -export";
        if (!cert.empty())
            command += " -in " + Q(Path(cert + ".pem"));
        else if (further.empty())
            command += " -nocerts";
        if (!key.empty())
            command += " -inkey " + Q(Path(key + ".key"));
        else
            command += " -nokeys";
        command += chain + (legacy ? " -legacy" : "") + " -passout pass:" + password + " -out " +
                   Q(Path(name + ".p12")) + " 2>/dev/null";
        return Run(command);
    }

    // Writes DATAFOLDER/Certs/NN-1.crt holding the certificates NAME.pem.
    void Trust(const std::string& dataFolder, const std::vector<std::string>& names) const
    {
        boost::filesystem::create_directories(dataFolder + "/Certs");
        std::string bytes;
        for (const std::string& name : names)
            bytes += ReadBytes(Path(name + ".pem"));
        WriteBytes(dataFolder + "/Certs/NN-1.crt", bytes);
    }

    // A signature made by the openssl command: SHA-1, the signer NAME.pem
    // with NAME.key and the certificates of the given further items,
    // detached unless told otherwise, DER.
    bool CmsSign(const std::string& name, const std::vector<std::string>& further, const std::string& content,
                 const std::string& output, bool detached = true) const
    {
        std::string command = "openssl cms -sign -binary -outform DER -md sha1 -signer " + Q(Path(name + ".pem")) +
                              " -inkey " + Q(Path(name + ".key")) + " -in " + Q(content) + " -out " + Q(output);
        if (!further.empty()) {
            std::string bytes;
            for (const std::string& item : further)
                bytes += ReadBytes(Path(item + ".pem"));
            WriteBytes(output + ".certs.pem", bytes);
            command += " -certfile " + Q(output + ".certs.pem");
        }
        if (!detached)
            command += " -nodetach";
        return Run(command + " 2>/dev/null");
    }

    // True when the openssl command accepts the DER signature in the file
    // over the content file, trusting only CAFILE.pem.
    bool CmsVerify(const std::string& signature, const std::string& content, const std::string& caName) const
    {
        return Run("openssl cms -verify -binary -inform DER -in " + Q(signature) + " -content " + Q(content) +
                   " -CAfile " + Q(Path(caName + ".pem")) + " -out /dev/null 2>/dev/null");
    }

    std::string folder;

private:
    bool Issue(const std::string& name, const std::string& issuer, const std::string& subject,
               const std::string& extensions) const
    {
        return Run("openssl req -new -utf8 -config " + Q(Path("openssl.cnf")) + " -key " + Q(Path(name + ".key")) +
                   " -subj " + Q(subject) + " -out " + Q(Path(name + ".csr")) + " 2>/dev/null") &&
               Run("openssl x509 -req -in " + Q(Path(name + ".csr")) + " -CA " + Q(Path(issuer + ".pem")) +
                   " -CAkey " + Q(Path(issuer + ".key")) + " -CAcreateserial -CAserial " +
                   Q(Path(issuer + ".srl")) + " -days 3650 -sha256 -extfile " + Q(Path("openssl.cnf")) +
                   " -extensions " + extensions + " -out " + Q(Path(name + ".pem")) + " 2>/dev/null");
    }
};

// The length of the DER object at the start of the bytes (tag, length and
// content), without any padding after it; 0 when it does not parse.
inline size_t DerLength(const std::string& der)
{
    if (der.size() < 2)
        return 0;
    const unsigned char first = static_cast<unsigned char>(der[1]);
    if (first < 0x80)
        return 2 + first;
    const size_t count = first & 0x7f;
    if (count == 0 || count > 4 || der.size() < 2 + count)
        return 0;
    size_t length = 0;
    for (size_t i = 0; i < count; ++i)
        length = length << 8 | static_cast<unsigned char>(der[2 + i]);
    return 2 + count + length;
}

// A suite with one PKI made once, and the library started on a data folder
// whose trust file holds the test CA:
// - "ca": the test CA (RSA);
// - "rsa", "ec": signers issued by the CA;
// - "self": a self-signed RSA signer (not trusted);
// - PKCS#12 files under Password(): rsa.p12 and ec.p12 (signer and CA),
//   rsa-legacy.p12 (the old encryption), self.p12, rsa-nopass.p12 (empty
//   password), certonly.p12 (no key) and keyonly.p12 (no certificate).
// Tests skip when the openssl command is missing. Each test gets a fresh
// folder, Path(name).
class SignatureTest : public ::testing::Test
{
protected:
    static std::string Password() { return "test-pass"; }
    static Folvex::COS::SigExtCert Signer(const std::string& p12, const std::string& password = Password())
    {
        return Folvex::COS::SigExtCert(pki->WPath(p12 + ".p12"), Wide(password));
    }

    static void SetUpTestSuite()
    {
        suiteFolder = (boost::filesystem::temp_directory_path() /
                       boost::filesystem::unique_path("sig-test-%%%%-%%%%-%%%%"))
                          .string();
        boost::filesystem::create_directories(suiteFolder + "/pki");
        boost::filesystem::create_directories(suiteFolder + "/data");
        pki = new Pki(suiteFolder + "/pki");
        ready = HaveTool("openssl") && MakeStandardPki();
        if (ready)
            pki->Trust(DataFolder(), {"ca"});
        ASSERT_TRUE(Folvex::COS::Initialize({Wide(DataFolder())}, L"", nullptr, nullptr, 1 << 20).empty());
    }

    static void TearDownTestSuite()
    {
        Folvex::COS::UnInitialize();
        delete pki;
        pki = nullptr;
        boost::system::error_code ignored;
        boost::filesystem::remove_all(suiteFolder, ignored);
    }

    void SetUp() override
    {
        if (!ready)
            GTEST_SKIP() << "the openssl command is missing or failed";
        folder = (boost::filesystem::path(suiteFolder) / boost::filesystem::unique_path("t-%%%%-%%%%")).string();
        boost::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        boost::system::error_code ignored;
        if (!folder.empty())
            boost::filesystem::remove_all(folder, ignored);
        // A test may have replaced the trust file.
        if (ready)
            pki->Trust(DataFolder(), {"ca"});
    }

    static std::string DataFolder() { return suiteFolder + "/data"; }
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    static bool MakeStandardPki()
    {
        const Pki& p = *pki;
        return p.MakeCA("ca", "/CN=Folvex Test CA/O=Vantrelle Test") &&
               p.MakeSigner("rsa", "ca", KeyKind::RSA, "/CN=RSA Signer/O=Vantrelle Test/C=DE") &&
               p.MakeSigner("ec", "ca", KeyKind::EC, "/CN=EC Signer/O=Vantrelle Test/C=DE") &&
               p.MakeSelfSigned("self", KeyKind::RSA, "/CN=Self Signer/O=Nobody") &&
               p.MakePKCS12("rsa", "rsa", "rsa", {"ca"}, Password()) &&
               p.MakePKCS12("ec", "ec", "ec", {"ca"}, Password()) &&
               p.MakePKCS12("rsa-legacy", "rsa", "rsa", {"ca"}, Password(), true) &&
               p.MakePKCS12("self", "self", "self", {}, Password()) &&
               p.MakePKCS12("rsa-nopass", "rsa", "rsa", {"ca"}, "") &&
               p.MakePKCS12("certonly", "rsa", "", {"ca"}, Password()) &&
               p.MakePKCS12("keyonly", "", "rsa", {}, Password());
    }

    static inline std::string suiteFolder;
    static inline Pki* pki = nullptr;
    static inline bool ready = false;
    std::string folder;
};

} // namespace SignatureTesting
} // namespace Vantrelle
