#include "Folvex/COS/Security/StandardSecurityKeys.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

EncryptionData Bytes(const std::string& text) { return ToEncryptionData(text); }

EncryptionData Hex(const std::string& hex)
{
    EncryptionData out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const EncryptionData& data)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : data) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string CodeOf(ErrorCode code) { return GetErrorCodeString(code); }

std::string FirstCode(const std::function<void()>& call)
{
    Bastra::Errors errors = Bastra::CaughtErrors(call);
    return errors.empty() ? std::string() : errors[0].code;
}

const EncryptionData& PadString()
{
    static const EncryptionData pad(l_PadString, 32);
    return pad;
}

// Values from an independent computation, in the form qpdf and poppler
// read (the 50 passes of revision 3 hash the first n bytes); the 128-bit
// revision-3 layout is the one qpdf writes.
struct Vector
{
    const char* user;
    const char* owner;
    std::uint8_t bits;
    std::uint8_t revision;
    std::uint32_t permissions;
    bool encryptMetadata;
    const char* fileID;
    const char* ownerValue;
    const char* userValue;
    const char* key;
};

const Vector Vectors[] = {
    {"user", "owner", 40, 2, 0xFFFFFFFC, true, "7a8f16a89c8b02eddb22300872b605bb",
     "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
     "a32b1f1c4aeedb8769a0b9566c78d769067d068eabde9c2a7dc0e60a944d3124", "7a16de2b8c"},
    // 40 bits at revision 3: every pass hashes 5 bytes; P enters low byte first.
    {"user", "owner", 40, 3, 0xFFFFF0C0, true, "7a8f16a89c8b02eddb22300872b605bb",
     "cf2662e6fb01997cc7651e17056d4dfad2c78dd5f3f4109bdffb50433bb04670",
     "063860e48ed8d79d2f1b050cff6b9d1800000000000000000000000000000000", "30c18aad1b"},
    {"", "secret", 64, 3, 0xFFFFF0C4, true, "7a8f16a89c8b02eddb22300872b605bb",
     "5539fda7d4f2ccf67a1c63723317cbd3d0559b1073f709b849292712f0dabe7a",
     "896bbf51cfffc6a82c3b98e9fd9941c600000000000000000000000000000000", "8667d2cd55337458"},
    {"user", "owner", 128, 3, 0xFFFFFFFC, true, "7a8f16a89c8b02eddb22300872b605bb",
     "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "9b460446e0a4906fc8cab9af0924b88300000000000000000000000000000000", "226253c398f9d76fb2209e1a2215f5a5"},
    // Revision 4 with the metadata in clear adds FF FF FF FF to the key hash.
    {"user", "owner", 128, 4, 0xFFFFFFFC, false, "7a8f16a89c8b02eddb22300872b605bb",
     "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "471e5eb3b03825b1bc7de42abd1a825d00000000000000000000000000000000", "5d0c39f0ebe4b994c4e40e20bc596ff8"},
    // An empty identifier contributes nothing.
    {"user", "owner", 96, 4, 0xFFFFFFFC, true, "", "ca01b90490b044d7a5d9112b83869be576d9cac5f8f3d07b57fe6c8c425a2442",
     "59fff583b47fe11c08e8728edf530c4b00000000000000000000000000000000", "d2462a39de3d7e576fb55072"},
    // A 40-byte user password counts with its first 32 bytes; an empty owner
    // password is replaced by the user password.
    {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "", 128, 3, 0xFFFFF0C0, true, "7a8f16a89c8b02eddb22300872b605bb",
     "5e96d91b0ef5842ae24b40f1555f92a5bfad920f3d49620cbd95c4d52301de5c",
     "5b94728e374b1f740d1b392ce907e90a00000000000000000000000000000000", "eead34cbe165c67803c6ff12ce6bf640"},
};

} // namespace

TEST(StandardSecurityKeys, Padding)
{
    EXPECT_EQ(PadPassword(EncryptionData()), PadString());
    const EncryptionData full = Bytes("0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ(PadPassword(full), full);
    EXPECT_EQ(PadPassword(full + Bytes("overflow")), full);
    EncryptionData expected = Bytes("abc");
    expected.append(l_PadString, 29);
    EXPECT_EQ(PadPassword(Bytes("abc")), expected);
    // Zero bytes are ordinary data.
    EncryptionData zeros(3, 0);
    EXPECT_EQ(PadPassword(zeros).substr(0, 3), zeros);
    EXPECT_EQ(PadPassword(zeros).size(), 32u);
}

TEST(StandardSecurityKeys, KeyLengths)
{
    for (int value = 1; value <= 12; ++value) {
        const auto length = static_cast<SecurityHandler::KeyLength>(value);
        EXPECT_EQ(KeyLengthBits(length, PDF_1_7), 32 + 8 * value);
        EXPECT_EQ(KeyLengthFromBits(32 + 8 * value), length);
    }
    EXPECT_EQ(KeyLengthBits(SecurityHandler::KeyLengthSmallest, PDF_1_7), 40);
    EXPECT_EQ(KeyLengthBits(SecurityHandler::KeyLengthLargest, PDF_1_4), 128);
    EXPECT_EQ(KeyLengthBits(SecurityHandler::KeyLengthLargest, PDF_1_3), 40);
    EXPECT_EQ(FirstCode([] { KeyLengthBits(static_cast<SecurityHandler::KeyLength>(14), PDF_1_7); }),
              CodeOf(ERR_WRONG_PARAM));
    for (std::int64_t bits : {0, 32, 44, 136, 256, -40})
        EXPECT_EQ(FirstCode([bits] { KeyLengthFromBits(bits); }), CodeOf(ERR_WRONG_PARAM)) << bits;
}

TEST(StandardSecurityKeys, KnownValues)
{
    for (const Vector& v : Vectors) {
        SCOPED_TRACE(std::string(v.user) + "/" + v.owner + " R" + std::to_string(v.revision) + " "
                     + std::to_string(v.bits));
        const EncryptionData user = Bytes(v.user), owner = Bytes(v.owner), id = Hex(v.fileID);
        const EncryptionData ownerValue = ComputeOwnerValue(owner, user, v.bits, v.revision);
        EXPECT_EQ(ToHex(ownerValue), v.ownerValue);

        StandardSecurityValues values =
            ComputeStandardSecurityValues(user, owner, id, v.bits, v.revision, v.permissions, v.encryptMetadata);
        EXPECT_EQ(ToHex(values.ownerValue), v.ownerValue);
        EXPECT_EQ(ToHex(values.userValue), v.userValue);
        EXPECT_EQ(ToHex(values.key), v.key);

        const EncryptionData key = Encrypt_Algorithm_3_2(user, id, v.bits, v.revision, ownerValue, v.permissions,
                                                         v.encryptMetadata);
        EXPECT_EQ(ToHex(key), v.key);
        const EncryptionData userValue =
            v.revision == 2
                ? Encrypt_Algorithm_3_4(user, id, v.bits, v.revision, ownerValue, v.permissions, v.encryptMetadata)
                : Encrypt_Algorithm_3_5(user, id, v.bits, v.revision, ownerValue, v.permissions, v.encryptMetadata);
        EXPECT_EQ(ToHex(userValue), v.userValue);

        EncryptionData found;
        EXPECT_TRUE(Encrypt_Algorithm_3_6(user, id, v.bits, v.revision, ownerValue, userValue, v.permissions,
                                          v.encryptMetadata, found));
        EXPECT_EQ(found, key);
        found.clear();
        EXPECT_TRUE(AuthenticateUserPassword(user, id, v.bits, v.revision, ownerValue, userValue, v.permissions,
                                             v.encryptMetadata, found));
        EXPECT_EQ(found, key);
        found.clear();
        const EncryptionData& ownerPassword = owner.empty() ? user : owner;
        EXPECT_TRUE(AuthenticateOwnerPassword(ownerPassword, id, v.bits, v.revision, ownerValue, userValue,
                                              v.permissions, v.encryptMetadata, found));
        EXPECT_EQ(found, key);
    }
}

TEST(StandardSecurityKeys, MetadataFlagCountsFromRevision4)
{
    const EncryptionData user = Bytes("u"), id = Hex("000102030405060708090a0b0c0d0e0f");
    const EncryptionData o = ComputeOwnerValue(Bytes("o"), user, 128, 3);
    EXPECT_EQ(Encrypt_Algorithm_3_2(user, id, 128, 3, o, 0xFFFFFFFC, false),
              Encrypt_Algorithm_3_2(user, id, 128, 3, o, 0xFFFFFFFC, true));
    EXPECT_NE(Encrypt_Algorithm_3_2(user, id, 128, 4, o, 0xFFFFFFFC, false),
              Encrypt_Algorithm_3_2(user, id, 128, 4, o, 0xFFFFFFFC, true));
    EXPECT_EQ(Encrypt_Algorithm_3_2(user, id, 128, 4, o, 0xFFFFFFFC, true),
              Encrypt_Algorithm_3_2(user, id, 128, 3, o, 0xFFFFFFFC, true));
}

TEST(StandardSecurityKeys, RefusedParameters)
{
    const EncryptionData user = Bytes("u"), o(32, 7), u(32, 9);
    EncryptionData key = Bytes("unchanged");
    // Identifiers of any length take part whole, as the PDF standard says.
    const EncryptionData shortID(8, 1), longID(17, 1);
    EXPECT_NE(Encrypt_Algorithm_3_2(user, shortID, 128, 3, o, 0, true),
              Encrypt_Algorithm_3_2(user, longID, 128, 3, o, 0, true));
    EXPECT_NE(Encrypt_Algorithm_3_5(user, shortID, 128, 3, o, 0, true),
              Encrypt_Algorithm_3_5(user, EncryptionData(16, 1), 128, 3, o, 0, true));
    const EncryptionData shortU = Encrypt_Algorithm_3_5(user, shortID, 128, 3, o, 0, true);
    EncryptionData shortKey;
    EXPECT_TRUE(Encrypt_Algorithm_3_6(user, shortID, 128, 3, o, shortU, 0, true, shortKey));

    // Keys of 5 to 16 bytes only.
    for (int bits : {0, 8, 32, 44, 127, 136, 255}) {
        SCOPED_TRACE(bits);
        const auto b = static_cast<std::uint8_t>(bits);
        EXPECT_EQ(FirstCode([&] { Encrypt_Algorithm_3_2(user, EncryptionData(), b, 3, o, 0, true); }),
                  CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(FirstCode([&] { ComputeOwnerValue(user, user, b, 3); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(FirstCode([&] { AuthenticateOwnerPassword(user, EncryptionData(), b, 3, o, u, 0, true, key); }),
                  CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(FirstCode([&] { AuthenticateUserPassword(user, EncryptionData(), b, 2, o, u, 0, true, key); }),
                  CodeOf(ERR_WRONG_PARAM));
    }
    for (int revision : {0, 1, 5, 6})
        EXPECT_EQ(FirstCode([&] { ComputeOwnerValue(user, user, 128, static_cast<std::uint8_t>(revision)); }),
                  CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(key, Bytes("unchanged"));
}

TEST(StandardSecurityKeys, UserCheck)
{
    const EncryptionData user = Bytes("pass"), id = Hex("ffeeddccbbaa99887766554433221100");
    for (std::uint8_t revision = 2; revision <= 4; ++revision) {
        SCOPED_TRACE(static_cast<int>(revision));
        const std::uint8_t bits = revision == 2 ? 40 : 80;
        const EncryptionData o = ComputeOwnerValue(Bytes("owner"), user, bits, revision);
        EncryptionData u = revision == 2 ? Encrypt_Algorithm_3_4(user, id, bits, revision, o, 0xFFFFF0C0, true)
                                         : Encrypt_Algorithm_3_5(user, id, bits, revision, o, 0xFFFFF0C0, true);
        ASSERT_EQ(u.size(), 32u);
        if (revision >= 3)
            EXPECT_EQ(u.substr(16), EncryptionData(16, 0));
        const EncryptionData expectedKey = Encrypt_Algorithm_3_2(user, id, bits, revision, o, 0xFFFFF0C0, true);
        EXPECT_EQ(expectedKey.size(), bits / 8u);

        EncryptionData key = Bytes("before");
        EXPECT_FALSE(Encrypt_Algorithm_3_6(Bytes("wrong"), id, bits, revision, o, u, 0xFFFFF0C0, true, key));
        EXPECT_FALSE(Encrypt_Algorithm_3_6(user, id, bits, revision, o, u, 0xFFFFF0C4, true, key));
        EXPECT_FALSE(Encrypt_Algorithm_3_6(user, id, bits, revision, o, u.substr(0, 15), 0xFFFFF0C0, true, key));
        EXPECT_FALSE(AuthenticateOwnerPassword(Bytes("wrong"), id, bits, revision, o, u, 0xFFFFF0C0, true, key));
        EXPECT_FALSE(AuthenticateOwnerPassword(Bytes("owner"), id, bits, revision, o.substr(0, 31), u, 0xFFFFF0C0,
                                               true, key));
        EXPECT_EQ(key, Bytes("before"));
        // Other revisions never match.
        EXPECT_FALSE(Encrypt_Algorithm_3_6(user, id, bits, 5, o, u, 0xFFFFF0C0, true, key));
        EXPECT_FALSE(AuthenticateOwnerPassword(Bytes("owner"), id, bits, 1, o, u, 0xFFFFF0C0, true, key));
        EXPECT_EQ(key, Bytes("before"));

        // Bytes after the 16th take no part from revision 3 on.
        u[20] ^= 0x5A;
        const bool tailCounts = revision == 2;
        EXPECT_EQ(Encrypt_Algorithm_3_6(user, id, bits, revision, o, u, 0xFFFFF0C0, true, key), !tailCounts);
        EXPECT_EQ(AuthenticateOwnerPassword(Bytes("owner"), id, bits, revision, o, u, 0xFFFFF0C0, true, key),
                  !tailCounts);
        if (!tailCounts)
            EXPECT_EQ(key, expectedKey);
        u[3] ^= 0x01;
        EXPECT_FALSE(Encrypt_Algorithm_3_6(user, id, bits, revision, o, u, 0xFFFFF0C0, true, key));
    }
}

TEST(StandardSecurityKeys, OwnerValueForms)
{
    const EncryptionData user = Bytes("u"), owner = Bytes("o");
    for (std::uint8_t revision : {3, 4}) {
        // The forms agree only for 128-bit keys.
        EXPECT_EQ(ComputeOwnerValue(owner, user, 128, revision, OwnerKeyForm::Standard),
                  ComputeOwnerValue(owner, user, 128, revision, OwnerKeyForm::Truncated));
        EXPECT_NE(ComputeOwnerValue(owner, user, 40, revision, OwnerKeyForm::Standard),
                  ComputeOwnerValue(owner, user, 40, revision, OwnerKeyForm::Truncated));
    }
    EXPECT_EQ(ComputeOwnerValue(owner, user, 40, 2, OwnerKeyForm::Standard),
              ComputeOwnerValue(owner, user, 40, 2, OwnerKeyForm::Truncated));
    // Revision 2 uses a 5-byte key whatever the length says.
    EXPECT_EQ(ComputeOwnerValue(owner, user, 128, 2, OwnerKeyForm::Standard), ComputeOwnerValue(owner, user, 40, 2));
    EXPECT_NE(ComputeOwnerValue(owner, user, 128, 2, OwnerKeyForm::Truncated), ComputeOwnerValue(owner, user, 40, 2));
    EXPECT_EQ(StandardFileKeyLength(128, 2), 40);
    EXPECT_EQ(StandardFileKeyLength(56, 3), 56);
}

// Documents written with the truncated owner key (and, at revision 2, with a
// file key as long as /Length) still open, after the standard form fails.
TEST(StandardSecurityKeys, TruncatedFormsOpen)
{
    const EncryptionData user = Bytes("reader"), owner = Bytes("admin"), id = Hex("0f0e0d0c0b0a09080706050403020100");
    const std::uint32_t p = 0xFFFFF0C0;
    for (std::uint8_t revision = 2; revision <= 4; ++revision) {
        for (std::uint8_t bits : {40, 48, 72, 120, 128}) {
            SCOPED_TRACE(std::to_string(revision) + "/" + std::to_string(bits));
            const EncryptionData o = ComputeOwnerValue(owner, user, bits, revision, OwnerKeyForm::Truncated);
            const EncryptionData u = revision == 2 ? Encrypt_Algorithm_3_4(user, id, bits, revision, o, p, true)
                                                   : Encrypt_Algorithm_3_5(user, id, bits, revision, o, p, true);
            const EncryptionData expected = Encrypt_Algorithm_3_2(user, id, bits, revision, o, p, true);
            EncryptionData key;
            EXPECT_TRUE(AuthenticateUserPassword(user, id, bits, revision, o, u, p, true, key));
            EXPECT_EQ(key, expected);
            key.clear();
            EXPECT_TRUE(AuthenticateOwnerPassword(owner, id, bits, revision, o, u, p, true, key));
            EXPECT_EQ(key, expected);
            EXPECT_FALSE(AuthenticateOwnerPassword(user, id, bits, revision, o, u, p, true, key));

            // The standard form of the same dictionary.
            StandardSecurityValues values = ComputeStandardSecurityValues(user, owner, id, bits, revision, p, true);
            EXPECT_EQ(values.key.size(), revision == 2 ? 5u : bits / 8u);
            key.clear();
            EXPECT_TRUE(AuthenticateOwnerPassword(owner, id, bits, revision, values.ownerValue, values.userValue, p,
                                                  true, key));
            EXPECT_EQ(key, values.key);
            key.clear();
            EXPECT_TRUE(AuthenticateUserPassword(user, id, bits, revision, values.ownerValue, values.userValue, p,
                                                 true, key));
            EXPECT_EQ(key, values.key);
        }
    }
}

TEST(StandardSecurityKeys, EveryKeyLengthRoundTrips)
{
    const EncryptionData id = Hex("00112233445566778899aabbccddeeff");
    const std::vector<std::pair<std::string, std::string>> passwords = {
        {"", ""}, {"", "owner"}, {"user", ""}, {std::string("a\0b", 3), "own\xe9r"}, {"same", "same"}};
    for (std::uint8_t revision = 2; revision <= 4; ++revision) {
        for (int bits = 40; bits <= 128; bits += 8) {
            for (const auto& pair : passwords) {
                SCOPED_TRACE(std::to_string(revision) + "/" + std::to_string(bits) + "/" + pair.first + "/"
                             + pair.second);
                const EncryptionData user = Bytes(pair.first), owner = Bytes(pair.second);
                const auto b = static_cast<std::uint8_t>(bits);
                const StandardSecurityValues v =
                    ComputeStandardSecurityValues(user, owner, id, b, revision, 0xFFFFFFFC, bits % 16 == 0);
                EncryptionData key;
                EXPECT_TRUE(AuthenticateUserPassword(user, id, b, revision, v.ownerValue, v.userValue, 0xFFFFFFFC,
                                                     bits % 16 == 0, key));
                EXPECT_EQ(key, v.key);
                key.clear();
                const EncryptionData& ownerPassword = owner.empty() ? user : owner;
                EXPECT_TRUE(AuthenticateOwnerPassword(ownerPassword, id, b, revision, v.ownerValue, v.userValue,
                                                      0xFFFFFFFC, bits % 16 == 0, key));
                EXPECT_EQ(key, v.key);
                if (user != ownerPassword)
                    EXPECT_FALSE(AuthenticateUserPassword(ownerPassword, id, b, revision, v.ownerValue, v.userValue,
                                                          0xFFFFFFFC, bits % 16 == 0, key));
            }
        }
    }
}

namespace {

// What qpdf made and reports for one encrypted file.
struct QpdfCase
{
    std::string user;
    std::string owner;
    std::string options; // after the key length
    int bits;
    std::uint8_t revision;
    bool encryptMetadata;
    // 0: qpdf makes the identifiers; else they come from the file qpdf
    // encrypts, this many bytes long. qpdf, pdftoppm and mutool open such
    // files with their passwords, the identifier hashed whole.
    std::size_t idLength = 0;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The file key qpdf finds with the password, as hexadecimal text.
std::string QpdfKey(const std::string& path, const std::string& password)
{
    std::istringstream lines(Testing::CommandOutput("qpdf --show-encryption-key --show-encryption --password="
                                                    + Quoted(password) + " " + Quoted(path) + " 2>/dev/null"));
    const std::string prefix = "Encryption key = ";
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return std::string();
}

// A one-page file whose identifiers are `length` bytes long.
void WriteFileWithID(const std::string& path, std::size_t length)
{
    std::string id;
    for (std::size_t i = 0; i < length; ++i)
        id += "0123456789abcdef"[i % 16];
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (const char* object : {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"}) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R /ID [(" + id + ") (" + id + ")] >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::fwrite(pdf.data(), 1, pdf.size(), file), pdf.size());
    EXPECT_EQ(std::fclose(file), 0);
}

void CheckQpdfFile(const QpdfCase& c, const std::string& path)
{
    std::string source = "--empty";
    if (c.idLength != 0) {
        source = Quoted(path + ".source");
        WriteFileWithID(path + ".source", c.idLength);
    }
    ASSERT_TRUE(Testing::RunCommand("qpdf " + source + " --object-streams=disable --allow-weak-crypto --encrypt "
                                    + Quoted(c.user) + " " + Quoted(c.owner) + " " + std::to_string(c.bits) + " "
                                    + c.options + " -- " + Quoted(path)));
    Testing::XrefTableDocument document(
        boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), false, true));
    ConstObjectPtr ids = document.trailer->dictItems.Get("ID");
    ASSERT_TRUE(ids && ids->arrayItems.Size() == 2);
    const EncryptionData id = ToEncryptionData(ids->arrayItems[0]->valueText);
    ASSERT_EQ(id.size(), c.idLength != 0 ? c.idLength : 16u);
    ConstObjectPtr encrypt = document.trailer->dictItems.Get("Encrypt");
    ASSERT_TRUE(encrypt);
    ObjectPtr dictionary = document.ReadIndirectObject(encrypt->objID);
    const Dictionary& entries = dictionary->dictItems;
    ASSERT_EQ(entries.Get("R")->ToInt(), c.revision);
    const std::int64_t length = entries.Get("Length") ? entries.Get("Length")->ToInt() : 40;
    ASSERT_EQ(length, c.bits);
    const auto bits = static_cast<std::uint8_t>(KeyLengthBits(KeyLengthFromBits(length), PDF_1_7));
    const auto permissions = static_cast<std::uint32_t>(entries.Get("P")->ToInt());
    const bool encryptMetadata = !entries.Get("EncryptMetadata") || entries.Get("EncryptMetadata")->ToBoolean();
    ASSERT_EQ(encryptMetadata, c.encryptMetadata);
    const EncryptionData o = ToEncryptionData(entries.Get("O")->valueText);
    const EncryptionData u = ToEncryptionData(entries.Get("U")->valueText);
    ASSERT_EQ(o.size(), 32u);
    ASSERT_EQ(u.size(), 32u);

    const EncryptionData user = Bytes(c.user), owner = Bytes(c.owner);
    EXPECT_EQ(ToHex(ComputeOwnerValue(owner, user, bits, c.revision)), ToHex(o));
    const StandardSecurityValues ours =
        ComputeStandardSecurityValues(user, owner, id, bits, c.revision, permissions, encryptMetadata);
    EXPECT_EQ(ours.ownerValue, o);
    const size_t compared = c.revision == 2 ? 32 : 16;
    EXPECT_EQ(ToHex(ours.userValue.substr(0, compared)), ToHex(u.substr(0, compared)));

    EncryptionData key;
    EXPECT_TRUE(AuthenticateUserPassword(user, id, bits, c.revision, o, u, permissions, encryptMetadata, key));
    EXPECT_EQ(key, ours.key);
    EXPECT_EQ(ToHex(key), QpdfKey(path, c.user));
    key.clear();
    EXPECT_TRUE(AuthenticateOwnerPassword(owner, id, bits, c.revision, o, u, permissions, encryptMetadata, key));
    EXPECT_EQ(ToHex(key), QpdfKey(path, c.owner));
    if (c.user != c.owner) {
        EXPECT_FALSE(AuthenticateUserPassword(owner, id, bits, c.revision, o, u, permissions, encryptMetadata, key));
        EXPECT_FALSE(AuthenticateOwnerPassword(user, id, bits, c.revision, o, u, permissions, encryptMetadata, key));
    }
}

} // namespace

// Files that qpdf encrypts: our values agree with theirs and both passwords
// open them with the key qpdf reports.
TEST(StandardSecurityKeys, AgreesWithQpdf)
{
    if (!Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf missing";
    ASSERT_TRUE(Bastra::Initialize().empty());
    char folderName[] = "/tmp/StandardSecurityKeysXXXXXX";
    ASSERT_TRUE(mkdtemp(folderName));
    const std::string folder = folderName;
    const QpdfCase cases[] = {
        {"u", "o", "", 40, 2, true},
        {"", "owner", "--print=n --modify=n", 40, 2, true},
        {"USERPW", "OWNERPW", "--use-aes=n", 128, 3, true},
        {"", "owner", "--use-aes=n --modify=none --print=low", 128, 3, true},
        {"user password that is longer than thirty-two bytes", "the owner", "--use-aes=n", 128, 3, true},
        {"USERPW", "OWNERPW", "--use-aes=n --force-V4", 128, 4, true},
        {"USERPW", "OWNERPW", "--use-aes=n --force-V4 --cleartext-metadata", 128, 4, false},
        {"u", "o", "", 40, 2, true, 8},
        {"USERPW", "OWNERPW", "--use-aes=n", 128, 3, true, 20},
    };
    int index = 0;
    for (const QpdfCase& c : cases) {
        SCOPED_TRACE(c.user + "/" + c.owner + " " + std::to_string(c.bits) + " " + c.options);
        Bastra::Errors errors =
            Bastra::CaughtErrors([&] { CheckQpdfFile(c, folder + "/" + std::to_string(index++) + ".pdf"); });
        EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(false));
    }
    boost::filesystem::remove_all(folder);
    Bastra::UnInitialize();
}
