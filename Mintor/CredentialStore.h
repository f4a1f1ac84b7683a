// The user's credential store, where the passwords of saved creation option
// files are kept instead of in the files: on Linux the desktop's secret
// service (through libsecret). Entries belong to an option file's full path
// and a password element's name.
//
// No operation throws and none ever reports a password: where no store
// answers, a password is simply not kept and a lookup finds nothing.
#pragma once

#include <string>

namespace Vantrelle {
namespace Mintor {

class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Keeps the secret for the file and element, replacing an earlier one;
    // false when no store took it.
    virtual bool Store(const std::wstring& file, const std::wstring& element,
                       const std::string& secret) = 0;
    // The secret kept for the file and element; false when there is none or
    // no store answers.
    virtual bool Lookup(const std::wstring& file, const std::wstring& element,
                        std::string& secret) = 0;
    // Removes the entry; true also when there was none.
    virtual bool Remove(const std::wstring& file, const std::wstring& element) = 0;
};

// The store the option files use: the one set last, else the secret service.
CredentialStore& GetCredentialStore();
// Replaces the store the option files use (for a program that keeps
// passwords its own way, and for tests); null returns to the secret service.
// The caller keeps the store alive while it is set.
void SetCredentialStore(CredentialStore* store);

// The secret service of the user's desktop session.
class SecretServiceStore : public CredentialStore
{
public:
    bool Store(const std::wstring& file, const std::wstring& element,
               const std::string& secret) override;
    bool Lookup(const std::wstring& file, const std::wstring& element,
                std::string& secret) override;
    bool Remove(const std::wstring& file, const std::wstring& element) override;
};

} // namespace Mintor
} // namespace Vantrelle
