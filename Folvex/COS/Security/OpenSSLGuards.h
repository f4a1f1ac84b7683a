// Private to the OpenSSL bridge: the bridge lock with the one-time start-up,
// release guards for OpenSSL objects, and the throw of the OpenSSL record.
#pragma once

#include <memory>
#include <vector>

#include <boost/thread/lock_types.hpp>
#include <boost/thread/mutex.hpp>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include "Folvex/COS/Security/OpenSSLBridge.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Bridge {

// Held by every bridge operation from entry to exit: takes the process-wide
// bridge lock (not recursive; no bridge operation calls another), starts
// OpenSSL on first use and empties the thread's error queue, so that a
// failure reports only what this operation queued.
class Lock
{
public:
    Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // The index of the trust store's slot for the validation in progress.
    static int StoreDataIndex();

private:
    boost::unique_lock<boost::mutex> lock;
};

// The thread's whole error queue, emptied: the record it makes, and each
// queued code, oldest first, for decisions by library and reason.
struct OpenSSLError
{
    OpenSSLErrorInfo info;
    std::vector<unsigned long> codes;
};
OpenSSLError TakeErrors();

// A release guard: frees a non-null handle with the matching OpenSSL call
// when the scope ends; guards end in reverse order of creation.
template <typename T, void (*Free)(T*)>
struct Releaser
{
    void operator()(T* handle) const
    {
        if (handle)
            Free(handle);
    }
};

inline void FreeCertificates(STACK_OF(X509) * certificates)
{
    sk_X509_pop_free(certificates, X509_free);
}

typedef std::unique_ptr<BIO, Releaser<BIO, BIO_free_all>> BIOGuard;
typedef std::unique_ptr<PKCS7, Releaser<PKCS7, PKCS7_free>> PKCS7Guard;
typedef std::unique_ptr<PKCS12, Releaser<PKCS12, PKCS12_free>> PKCS12Guard;
typedef std::unique_ptr<X509_STORE, Releaser<X509_STORE, X509_STORE_free>> StoreGuard;
typedef std::unique_ptr<EVP_PKEY, Releaser<EVP_PKEY, EVP_PKEY_free>> KeyGuard;
typedef std::unique_ptr<X509, Releaser<X509, X509_free>> CertificateGuard;
typedef std::unique_ptr<STACK_OF(X509), Releaser<STACK_OF(X509), FreeCertificates>> CertificatesGuard;

} // namespace Bridge
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

// Throws the OpenSSL record of the earliest queued error of this thread.
#define FOLVEX_THROW_OPENSSL() \
    BASTRA_THROW_INFO(::Vantrelle::Folvex::COS::OpenSSLErrorInfo(ERR_peek_error()))
