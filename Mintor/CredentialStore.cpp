#include "Mintor/CredentialStore.h"

#include <atomic>

#include <libsecret/secret.h>

#include "Bastra/StringKinds.h"

namespace Vantrelle {
namespace Mintor {

namespace {

std::atomic<CredentialStore*> g_Store{nullptr};

// Our own schema: one entry per option file and password element.
const SecretSchema* GetSchema()
{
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

// Attribute values are UTF-8; a name that does not convert has no entry.
bool ToAttribute(const std::wstring& text, std::string& utf8)
{
    try {
        Bastra::U8String bytes;
        Bastra::WStrToU8(text, bytes);
        utf8.assign(bytes.begin(), bytes.end());
        return true;
    } catch (...) {
        return false;
    }
}

void Forget(GError* error)
{
    if (error != nullptr)
        g_error_free(error);
}

} // namespace

CredentialStore& GetCredentialStore()
{
    static SecretServiceStore secretService;
    CredentialStore* store = g_Store.load();
    return store != nullptr ? *store : secretService;
}

void SetCredentialStore(CredentialStore* store)
{
    g_Store.store(store);
}

bool SecretServiceStore::Store(const std::wstring& file, const std::wstring& element,
                               const std::string& secret)
{
    std::string fileAttribute;
    std::string elementAttribute;
    if (!ToAttribute(file, fileAttribute) || !ToAttribute(element, elementAttribute))
        return false;
    const std::string label = "Creation option file password (" + elementAttribute + ") for " + fileAttribute;
    // Password bytes need not be UTF-8, so they travel as a binary value.
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()),
                                          "application/octet-stream");
    GError* error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        GetSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error, "file",
        fileAttribute.c_str(), "element", elementAttribute.c_str(), nullptr);
    secret_value_unref(value);
    Forget(error);
    return stored != FALSE;
}

bool SecretServiceStore::Lookup(const std::wstring& file, const std::wstring& element,
                                std::string& secret)
{
    std::string fileAttribute;
    std::string elementAttribute;
    if (!ToAttribute(file, fileAttribute) || !ToAttribute(element, elementAttribute))
        return false;
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(
        GetSchema(), nullptr, &error, "file", fileAttribute.c_str(), "element",
        elementAttribute.c_str(), nullptr);
    Forget(error);
    if (value == nullptr)
        return false;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    secret.assign(bytes, length);
    secret_value_unref(value);
    return true;
}

bool SecretServiceStore::Remove(const std::wstring& file, const std::wstring& element)
{
    std::string fileAttribute;
    std::string elementAttribute;
    if (!ToAttribute(file, fileAttribute) || !ToAttribute(element, elementAttribute))
        return false;
    GError* error = nullptr;
    secret_password_clear_sync(GetSchema(), nullptr, &error, "file", fileAttribute.c_str(),
                               "element", elementAttribute.c_str(), nullptr);
    const bool removed = error == nullptr;
    Forget(error);
    return removed;
}

} // namespace Mintor
} // namespace Vantrelle
