/*
 * Talks to the desktop's secret service through libsecret's blocking calls while bounding how long
 * a caller can be held up. Store, Lookup and Remove share one path: both names are converted to
 * UTF-8, then a lambda that owns copies of its inputs goes to RunBounded, which runs it on a
 * detached thread and waits for the outcome. Failures of conversion, thread start, service or
 * time-out all come back as a plain false. Which store callers get is decided by one process-wide
 * atomic pointer.
 */
#include "Mintor/CredentialStore.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <libsecret/secret.h>

#include "Bastra/StringKinds.h"

namespace Vantrelle {
namespace Mintor {

namespace {

// Not owned; null selects the built-in store in GetCredentialStore.
std::atomic<CredentialStore*> g_Store{nullptr};

// Our own schema: one entry per option file and password element.
const SecretSchema* GetSchema()
{
    // Static, since a call that outlived its time-out may still be using it. With
    // SECRET_SCHEMA_NONE the schema name takes part in matching, so renaming it would hide the
    // entries already kept. The null name ends the attribute list.
    static const SecretSchema schema = {
        "org.vantrelle.Mintor.OptionFilePassword",
        SECRET_SCHEMA_NONE,
        {
            {"file", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"element", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

void Forget(GError* error)
{
    if (error != nullptr)
        g_error_free(error);
}

// One call to the secret service, shared by the thread that makes it and
// the caller that waits for it, whichever ends last.
struct BoundedCall
{
    BoundedCall()
        : cancellable(g_cancellable_new())
    {
    }
    // Runs when the last of caller and thread lets go, so a caller that gave up cannot free the
    // cancellable under a running call.
    ~BoundedCall() { g_object_unref(cancellable); }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    GCancellable* const cancellable;
    std::mutex mutex;
    std::condition_variable ended;
    // Guarded by the mutex, like the two results below; it lets the wait tell a real end from a
    // spurious wakeup.
    bool finished = false;
    bool succeeded = false;
    std::string secret;
};

// Runs the work (which gives its result and, for a lookup, the secret) on a
// thread of its own and waits at most the time-out for it. A call not done
// by then is cancelled and left to end on its own; it counts as failed.
template <typename Work>
bool RunBounded(std::chrono::milliseconds timeout, Work work, std::string* secret = nullptr)
{
    const auto call = std::make_shared<BoundedCall>();
    try {
        // The work is copied into the thread and may run on after this function has returned, so
        // it must not capture the caller's variables by reference.
        std::thread([call, work]() mutable {
            // Filled without the lock: the waiting caller has to retake the mutex to return at its
            // time-out, and a lock held during the work would block it.
            std::string found;
            const bool succeeded = work(call->cancellable, found);
            const std::lock_guard<std::mutex> lock(call->mutex);
            call->succeeded = succeeded;
            call->secret.swap(found);
            call->finished = true;
            call->ended.notify_all();
        }).detach();
    } catch (...) {
        return false;
    }
    std::unique_lock<std::mutex> lock(call->mutex);
    if (!call->ended.wait_for(lock, timeout, [&call] { return call->finished; })) {
        // The request may already have reached the service, so false after a time-out does not
        // prove that nothing was changed.
        g_cancellable_cancel(call->cancellable);
        return false;
    }
    if (call->succeeded && secret != nullptr)
        secret->swap(call->secret);
    return call->succeeded;
}

} // namespace

bool ToStoredName(const std::wstring& name, std::string& utf8)
{
    try {
        // Converted into a local first, so a name that fails to convert leaves the output as it
        // was.
        Bastra::U8String bytes;
        Bastra::WStrToU8(name, bytes);
        utf8.assign(bytes.begin(), bytes.end());
        return true;
    } catch (...) {
        return false;
    }
}

CredentialStore& GetCredentialStore()
{
    static SecretServiceStore secretService;
    // Loaded once, so the null check and the dereference see the same pointer even if another
    // thread replaces the store in between.
    CredentialStore* store = g_Store.load();
    return store != nullptr ? *store : secretService;
}

void SetCredentialStore(CredentialStore* store)
{
    g_Store.store(store);
}

SecretServiceStore::SecretServiceStore(std::chrono::milliseconds timeout)
    : m_Timeout(timeout)
{
}

bool SecretServiceStore::Store(const std::wstring& file, const std::wstring& element,
                               const std::string& secret)
{
    std::string fileAttribute;
    std::string elementAttribute;
    if (!ToStoredName(file, fileAttribute) || !ToStoredName(element, elementAttribute))
        return false;
    return RunBounded(m_Timeout, [fileAttribute, elementAttribute, secret](GCancellable* cancellable, std::string&) {
        const std::string label = "Creation option file password (" + elementAttribute + ") for " + fileAttribute;
        // Password bytes need not be UTF-8, so they travel as a binary value.
        SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()),
                                              "application/octet-stream");
        GError* error = nullptr;
        const gboolean stored = secret_password_store_binary_sync(
            GetSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, cancellable, &error, "file",
            fileAttribute.c_str(), "element", elementAttribute.c_str(), nullptr);
        secret_value_unref(value);
        Forget(error);
        return stored != FALSE;
    });
}

bool SecretServiceStore::Lookup(const std::wstring& file, const std::wstring& element,
                                std::string& secret)
{
    std::string fileAttribute;
    std::string elementAttribute;
    if (!ToStoredName(file, fileAttribute) || !ToStoredName(element, elementAttribute))
        return false;
    return RunBounded(
        m_Timeout,
        [fileAttribute, elementAttribute](GCancellable* cancellable, std::string& found) {
            GError* error = nullptr;
            // Null stands for both a failed call and no matching entry; either way the caller's
            // string stays untouched.
            SecretValue* value = secret_password_lookup_binary_sync(
                GetSchema(), cancellable, &error, "file", fileAttribute.c_str(), "element",
                elementAttribute.c_str(), nullptr);
            Forget(error);
            if (value == nullptr)
                return false;
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            // Copied by length, which keeps embedded zero bytes, and before the unref, because the
            // bytes belong to the value.
            found.assign(bytes, length);
            secret_value_unref(value);
            return true;
        },
        &secret);
}

bool SecretServiceStore::Remove(const std::wstring& file, const std::wstring& element)
{
    std::string fileAttribute;
    std::string elementAttribute;
    if (!ToStoredName(file, fileAttribute) || !ToStoredName(element, elementAttribute))
        return false;
    return RunBounded(m_Timeout, [fileAttribute, elementAttribute](GCancellable* cancellable, std::string&) {
        GError* error = nullptr;
        secret_password_clear_sync(GetSchema(), cancellable, &error, "file", fileAttribute.c_str(), "element",
                                   elementAttribute.c_str(), nullptr);
        // Judged by the error, not by the call's own result, which is also false when no entry
        // matched.
        const bool removed = error == nullptr;
        Forget(error);
        return removed;
    });
}

} // namespace Mintor
} // namespace Vantrelle
