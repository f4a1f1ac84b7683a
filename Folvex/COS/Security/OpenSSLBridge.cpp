// The services shared by every bridge operation: the bridge lock, the
// one-time start-up of OpenSSL and the error record of OpenSSL's queue.
#include <iomanip>
#include <sstream>

#include <openssl/crypto.h>
#include <openssl/provider.h>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Security/OpenSSLGuards.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Touched only while l_Mutex is held.
boost::mutex l_Mutex;
bool l_OpenSSLInitialized = false;
int l_StoreDataIndex = -1;
// Kept for the life of the process.
OSSL_PROVIDER* l_LegacyProvider = nullptr;
OSSL_PROVIDER* l_DefaultProvider = nullptr;

void StartOpenSSL()
{
    // Only libcrypto is needed; its error strings are loaded with it.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS |
                            OPENSSL_INIT_ADD_ALL_DIGESTS,
                        nullptr);
    // Signer files exported with the older PKCS#12 encryption (RC2, 3DES)
    // need the legacy provider. Loading any provider explicitly stops the
    // default one from loading by itself, so it is loaded too. A missing
    // legacy module only means such files cannot be opened; that is
    // reported when one is met. Providers stay loaded for the process.
    l_LegacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
    l_DefaultProvider = OSSL_PROVIDER_load(nullptr, "default");
    l_StoreDataIndex = X509_STORE_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    ERR_clear_error();
    l_OpenSSLInitialized = true;
}

std::string CodeText(unsigned long errorCode)
{
    std::ostringstream text;
    Bastra::InitStreamStdLocale(text);
    text << "OpenSSL::" << std::hex << std::nouppercase << std::setfill('0') << std::setw(8) << errorCode;
    return text.str();
}

} // namespace

namespace Bridge {

Lock::Lock() : lock(l_Mutex)
{
    if (!l_OpenSSLInitialized)
        StartOpenSSL();
    ERR_clear_error();
}

int Lock::StoreDataIndex()
{
    return l_StoreDataIndex;
}

OpenSSLError TakeErrors()
{
    OpenSSLError taken{OpenSSLErrorInfo(0), {}};
    while (const unsigned long code = ERR_peek_error()) {
        if (taken.codes.empty())
            taken.info.code = CodeText(code);
        taken.info.data.push_back(OpenSSLErrorInfo::GetDescription(code));
        taken.codes.push_back(code);
        ERR_get_error();
    }
    return taken;
}

} // namespace Bridge

OpenSSLErrorInfo::OpenSSLErrorInfo(unsigned long errorCode) : Bastra::ErrorInfo(CodeText(errorCode))
{
    if (errorCode == 0)
        return;
    data.push_back(GetDescription(errorCode));
    ERR_get_error();
    while (const unsigned long next = ERR_peek_error()) {
        data.push_back(GetDescription(next));
        ERR_get_error();
    }
}

// The description of the earliest queued error, which is the one the code
// was taken from: "file(line): function(): reason, D: data, F:xFLAGS". The reason is looked up from the code; the rest comes from the
// queue.
std::wstring OpenSSLErrorInfo::GetDescription(unsigned long errorCode)
{
    const char* file = nullptr;
    int line = 0;
    const char* function = nullptr;
    const char* extra = nullptr;
    int flags = 0;
    ERR_peek_error_all(&file, &line, &function, &extra, &flags);
    const char* reason = ERR_reason_error_string(errorCode);

    std::ostringstream text;
    Bastra::InitStreamStdLocale(text);
    if (file && *file)
        text << file;
    if (line != 0)
        text << '(' << line << ')';
    if (function && *function)
        text << ": " << function << "()";
    if (reason && *reason)
        text << ": " << reason;
    if (extra && (flags & ERR_TXT_STRING) && *extra)
        text << ", D: " << extra;
    if (flags != 0)
        text << ", F:x" << std::hex << std::uppercase << std::setfill('0') << std::setw(8) << flags;
    // OpenSSL's texts are ASCII; each byte becomes one character.
    std::wstring wide;
    for (const unsigned char c : text.str())
        wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
