// The ciphers and digests of document security beside OpenSSL's EVP
// routines on the same data:
//  - the AES block cipher, 128-bit key, CBC over many blocks, against EVP
//    aes-128-cbc without padding;
//  - the object cipher (object-key derivation, then RC4 or AES-CBC with a
//    random vector and padding) on data of 1 KiB, 64 KiB and 16 MiB, and on
//    10-byte strings (strings per second, where the key derivation is most
//    of the cost), against the same steps through EVP: an MD5 digest for the
//    object key, then rc4 or aes-128-cbc with a vector from RAND_bytes;
//  - MD5 and SHA-1 on 64 bytes (the size of a key derivation) and 16 MiB,
//    against EVP md5 and sha1.
// Every case reports bytes (or strings) per second; a table at the end puts
// each of ours beside OpenSSL's with the ratio.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include "Bastra/Initialization.h"
#include "Dep/AES/AES.h"
#include "Folvex/COS/Security/MD5.h"
#include "Folvex/COS/Security/ObjectCipher.h"
#include "Folvex/COS/Security/SHA1.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

const std::int64_t c_KiB = 1024;
const std::int64_t c_MiB = 1024 * 1024;
const std::size_t c_StringLength = 10;
const unsigned char c_Key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

void Start()
{
    static const bool started = [] {
        if (!Bastra::Initialize().empty())
            std::abort();
        // RC4 lives in the legacy provider; loading it alone would hide the
        // default one.
        if (OSSL_PROVIDER_load(nullptr, "legacy") == nullptr || OSSL_PROVIDER_load(nullptr, "default") == nullptr)
            std::abort();
        return true;
    }();
    (void)started;
}

// Fixed pseudo-random bytes, the same for every case.
const std::string& Data(std::size_t size)
{
    static std::map<std::size_t, std::string> made;
    std::string& data = made[size];
    if (data.size() != size) {
        data.resize(size);
        std::uint32_t state = 0x9E3779B9u;
        for (char& c : data) {
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
    }
    return data;
}

const EncryptionData& FileKey()
{
    static const EncryptionData key(c_Key, sizeof c_Key);
    return key;
}

unsigned char* Bytes(std::string& data)
{
    return reinterpret_cast<unsigned char*>(&data[0]);
}

const unsigned char* Bytes(const std::string& data)
{
    return reinterpret_cast<const unsigned char*>(data.data());
}

int Int(std::size_t n)
{
    return static_cast<int>(n);
}

// ---- The table at the end ----

struct Pair
{
    double ours = 0;
    double openssl = 0;
    const char* unit = "MB/s";
};

std::map<std::string, Pair>& Table()
{
    static std::map<std::string, Pair> table;
    return table;
}

// Times the loop itself, so that the table holds the same rates the
// counters show; the last run (the one reported) wins.
class Rate
{
public:
    Rate(benchmark::State& state, std::string row, bool ours, double unitsPerIteration, bool items)
        : state(state), row(std::move(row)), ours(ours), unitsPerIteration(unitsPerIteration), items(items),
          start(std::chrono::steady_clock::now())
    {
    }
    ~Rate()
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double units = unitsPerIteration * static_cast<double>(state.iterations());
        if (items)
            state.SetItemsProcessed(static_cast<std::int64_t>(units));
        else
            state.SetBytesProcessed(static_cast<std::int64_t>(units));
        if (seconds <= 0 || state.iterations() == 0)
            return;
        Pair& pair = Table()[row];
        const double rate = units / seconds / 1e6;
        pair.unit = items ? "M strings/s" : "MB/s";
        (ours ? pair.ours : pair.openssl) = rate;
    }

private:
    benchmark::State& state;
    std::string row;
    bool ours;
    double unitsPerIteration;
    bool items;
    std::chrono::steady_clock::time_point start;
};

std::string SizeName(std::int64_t size)
{
    return size >= c_MiB ? std::to_string(size / c_MiB) + " MiB" : std::to_string(size / c_KiB) + " KiB";
}

// ---- The AES block cipher, CBC ----

void AESOurs(benchmark::State& state, bool decrypt)
{
    Start();
    const std::int64_t size = state.range(0);
    std::string buffer = Data(static_cast<std::size_t>(size));
    const Rate rate(state, std::string("AES-128-CBC ") + (decrypt ? "decrypt " : "encrypt ") + SizeName(size), true,
                    static_cast<double>(size), false);
    for (auto _ : state) {
        AES aes;
        aes.SetParameters(128, 128);
        if (decrypt) {
            aes.StartDecryption(c_Key);
            aes.Decrypt(Bytes(buffer), Bytes(buffer), buffer.size() / 16, AES::CBC);
        } else {
            aes.StartEncryption(c_Key);
            aes.Encrypt(Bytes(buffer), Bytes(buffer), buffer.size() / 16, AES::CBC);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

void AESOpenSSL(benchmark::State& state, bool decrypt)
{
    Start();
    const std::int64_t size = state.range(0);
    std::string buffer = Data(static_cast<std::size_t>(size));
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char zero[16] = {};
    {
        const Rate rate(state, std::string("AES-128-CBC ") + (decrypt ? "decrypt " : "encrypt ") + SizeName(size),
                        false, static_cast<double>(size), false);
        for (auto _ : state) {
            int length = 0;
            if (EVP_CipherInit_ex(context, cipher, nullptr, c_Key, zero, decrypt ? 0 : 1) != 1 ||
                EVP_CIPHER_CTX_set_padding(context, 0) != 1 ||
                EVP_CipherUpdate(context, Bytes(buffer), &length, Bytes(buffer), Int(buffer.size())) != 1) {
                state.SkipWithError("EVP aes-128-cbc failed");
                break;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
}

void BM_AESCBCEncrypt_Ours(benchmark::State& state)
{
    AESOurs(state, false);
}
void BM_AESCBCEncrypt_OpenSSL(benchmark::State& state)
{
    AESOpenSSL(state, false);
}
void BM_AESCBCDecrypt_Ours(benchmark::State& state)
{
    AESOurs(state, true);
}
void BM_AESCBCDecrypt_OpenSSL(benchmark::State& state)
{
    AESOpenSSL(state, true);
}
BENCHMARK(BM_AESCBCEncrypt_Ours)->Arg(64 * c_KiB)->Arg(16 * c_MiB);
BENCHMARK(BM_AESCBCEncrypt_OpenSSL)->Arg(64 * c_KiB)->Arg(16 * c_MiB);
BENCHMARK(BM_AESCBCDecrypt_Ours)->Arg(64 * c_KiB)->Arg(16 * c_MiB);
BENCHMARK(BM_AESCBCDecrypt_OpenSSL)->Arg(64 * c_KiB)->Arg(16 * c_MiB);

// ---- The object cipher ----

// The object cipher's steps through EVP, reusing one digest and one cipher
// context as a careful caller would.
class OpenSSLObjectCipher
{
public:
    explicit OpenSSLObjectCipher(CipherType type)
        : type(type), md5(EVP_MD_fetch(nullptr, "MD5", nullptr)),
          cipher(EVP_CIPHER_fetch(nullptr, type == CipherType::RC4 ? "RC4" : "AES-128-CBC", nullptr)),
          digestContext(EVP_MD_CTX_new()), cipherContext(EVP_CIPHER_CTX_new())
    {
    }
    ~OpenSSLObjectCipher()
    {
        EVP_CIPHER_CTX_free(cipherContext);
        EVP_MD_CTX_free(digestContext);
        EVP_CIPHER_free(cipher);
        EVP_MD_free(md5);
    }
    OpenSSLObjectCipher(const OpenSSLObjectCipher&) = delete;
    OpenSSLObjectCipher& operator=(const OpenSSLObjectCipher&) = delete;

    bool Ready() const
    {
        return md5 != nullptr && cipher != nullptr && digestContext != nullptr &&
               cipherContext != nullptr;
    }

    // Enciphers data into out; false on a failure.
    bool Encrypt(const std::string& data, const ObjID& id, std::string& out)
    {
        unsigned char input[16 + 9];
        std::size_t n = 0;
        for (unsigned char c : c_Key)
            input[n++] = c;
        input[n++] = static_cast<unsigned char>(id.number & 0xFF);
        input[n++] = static_cast<unsigned char>((id.number >> 8) & 0xFF);
        input[n++] = static_cast<unsigned char>((id.number >> 16) & 0xFF);
        input[n++] = static_cast<unsigned char>(id.generation & 0xFF);
        input[n++] = static_cast<unsigned char>(id.generation >> 8);
        if (type == CipherType::AES) {
            const unsigned char salt[4] = {0x73, 0x41, 0x6C, 0x54};
            for (unsigned char c : salt)
                input[n++] = c;
        }
        unsigned char objectKey[16];
        unsigned int keyLength = 0;
        if (EVP_DigestInit_ex(digestContext, md5, nullptr) != 1 ||
            EVP_DigestUpdate(digestContext, input, n) != 1 ||
            EVP_DigestFinal_ex(digestContext, objectKey, &keyLength) != 1)
            return false;

        int written = 0, last = 0;
        if (type == CipherType::RC4) {
            out.resize(data.size());
            return EVP_EncryptInit_ex(cipherContext, cipher, nullptr, objectKey, nullptr) == 1 &&
                   EVP_EncryptUpdate(cipherContext, Bytes(out), &written, Bytes(data), Int(data.size())) == 1;
        }
        out.resize(16 + data.size() + 16);
        if (RAND_bytes(Bytes(out), 16) != 1 ||
            EVP_EncryptInit_ex(cipherContext, cipher, nullptr, objectKey, Bytes(out)) != 1 ||
            EVP_EncryptUpdate(cipherContext, Bytes(out) + 16, &written, Bytes(data), Int(data.size())) != 1 ||
            EVP_EncryptFinal_ex(cipherContext, Bytes(out) + 16 + written, &last) != 1)
            return false;
        out.resize(16 + static_cast<std::size_t>(written + last));
        return true;
    }

private:
    CipherType type;
    EVP_MD* md5;
    EVP_CIPHER* cipher;
    EVP_MD_CTX* digestContext;
    EVP_CIPHER_CTX* cipherContext;
};

const char* CipherName(CipherType type)
{
    return type == CipherType::RC4 ? "RC4" : "AES";
}

// state.range(0): the data size, 0 for 10-byte strings under a new object
// number each.
void ObjectCipherOurs(benchmark::State& state, CipherType type)
{
    Start();
    const std::int64_t size = state.range(0);
    const bool strings = size == 0;
    const std::string& plain = Data(strings ? c_StringLength : static_cast<std::size_t>(size));
    const Rate rate(state,
                    std::string("object cipher ") + CipherName(type) + " " +
                        (strings ? std::string("10-byte strings") : SizeName(size)),
                    true, strings ? 1.0 : static_cast<double>(size), strings);
    ObjNo number = 1;
    for (auto _ : state) {
        std::string data = plain;
        Encrypt_Algorithm_3_1(data, ObjID(number, 0), FileKey(), type, false);
        number = number % 1000000 + 1;
        benchmark::DoNotOptimize(data.data());
    }
}

void ObjectCipherOpenSSL(benchmark::State& state, CipherType type)
{
    Start();
    const std::int64_t size = state.range(0);
    const bool strings = size == 0;
    const std::string& plain = Data(strings ? c_StringLength : static_cast<std::size_t>(size));
    OpenSSLObjectCipher cipher(type);
    if (!cipher.Ready()) {
        state.SkipWithError("EVP cipher or digest not available");
        return;
    }
    const Rate rate(state,
                    std::string("object cipher ") + CipherName(type) + " " +
                        (strings ? std::string("10-byte strings") : SizeName(size)),
                    false, strings ? 1.0 : static_cast<double>(size), strings);
    ObjNo number = 1;
    for (auto _ : state) {
        // A fresh output each time, as the object cipher makes one.
        std::string out;
        if (!cipher.Encrypt(plain, ObjID(number, 0), out)) {
            state.SkipWithError("EVP failed");
            break;
        }
        number = number % 1000000 + 1;
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ObjectCipherRC4_Ours(benchmark::State& state)
{
    ObjectCipherOurs(state, CipherType::RC4);
}
void BM_ObjectCipherRC4_OpenSSL(benchmark::State& state)
{
    ObjectCipherOpenSSL(state, CipherType::RC4);
}
void BM_ObjectCipherAES_Ours(benchmark::State& state)
{
    ObjectCipherOurs(state, CipherType::AES);
}
void BM_ObjectCipherAES_OpenSSL(benchmark::State& state)
{
    ObjectCipherOpenSSL(state, CipherType::AES);
}

void CipherSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(0)->Arg(c_KiB)->Arg(64 * c_KiB)->Arg(16 * c_MiB)->ArgName("bytes");
}
BENCHMARK(BM_ObjectCipherRC4_Ours)->Apply(CipherSizes);
BENCHMARK(BM_ObjectCipherRC4_OpenSSL)->Apply(CipherSizes);
BENCHMARK(BM_ObjectCipherAES_Ours)->Apply(CipherSizes);
BENCHMARK(BM_ObjectCipherAES_OpenSSL)->Apply(CipherSizes);

// ---- Digests ----

template <class Engine>
void DigestOurs(benchmark::State& state, const char* name)
{
    Start();
    const std::int64_t size = state.range(0);
    const std::string& data = Data(static_cast<std::size_t>(size));
    const Rate rate(state, std::string(name) + " " + (size < c_KiB ? std::to_string(size) + " B" : SizeName(size)),
                    true, static_cast<double>(size), false);
    for (auto _ : state) {
        Engine engine;
        engine.Add(data);
        const std::string digest = engine.Finalize();
        benchmark::DoNotOptimize(digest.data());
    }
}

void DigestOpenSSL(benchmark::State& state, const char* name, const char* algorithm)
{
    Start();
    const std::int64_t size = state.range(0);
    const std::string& data = Data(static_cast<std::size_t>(size));
    EVP_MD* md = EVP_MD_fetch(nullptr, algorithm, nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    {
        const Rate rate(state,
                        std::string(name) + " " + (size < c_KiB ? std::to_string(size) + " B" : SizeName(size)),
                        false, static_cast<double>(size), false);
        for (auto _ : state) {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (EVP_DigestInit_ex(context, md, nullptr) != 1 ||
                EVP_DigestUpdate(context, data.data(), data.size()) != 1 ||
                EVP_DigestFinal_ex(context, digest, &length) != 1) {
                state.SkipWithError("EVP digest failed");
                break;
            }
            benchmark::DoNotOptimize(digest);
        }
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(md);
}

void BM_MD5_Ours(benchmark::State& state)
{
    DigestOurs<MD5>(state, "MD5");
}
void BM_MD5_OpenSSL(benchmark::State& state)
{
    DigestOpenSSL(state, "MD5", "MD5");
}
void BM_SHA1_Ours(benchmark::State& state)
{
    DigestOurs<SHA1>(state, "SHA-1");
}
void BM_SHA1_OpenSSL(benchmark::State& state)
{
    DigestOpenSSL(state, "SHA-1", "SHA1");
}
BENCHMARK(BM_MD5_Ours)->Arg(64)->Arg(16 * c_MiB);
BENCHMARK(BM_MD5_OpenSSL)->Arg(64)->Arg(16 * c_MiB);
BENCHMARK(BM_SHA1_Ours)->Arg(64)->Arg(16 * c_MiB);
BENCHMARK(BM_SHA1_OpenSSL)->Arg(64)->Arg(16 * c_MiB);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-36s %14s %14s %12s %8s\n", "case", "ours", "OpenSSL", "unit", "ours/OpenSSL");
    for (const auto& entry : Table()) {
        const Pair& pair = entry.second;
        std::printf("%-36s %14.2f %14.2f %12s %13.2f\n", entry.first.c_str(), pair.ours, pair.openssl, pair.unit,
                    pair.openssl > 0 ? pair.ours / pair.openssl : 0.0);
    }
    return 0;
}
