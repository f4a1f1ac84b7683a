// The user's credential store, where the passwords of saved creation option
// files are kept instead of in the files: on Linux the desktop's secret
// service (through libsecret), or a file of the user's own where there is
// no usable secret service (FileCredentialStore). Entries belong to an option
// file's full path and a password element's name.
//
// No operation throws and none ever reports a password: where no store
// answers, a password is simply not kept and a lookup finds nothing.
#pragma once

#include <chrono>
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

// A file's or element's name as the stores keep it: its UTF-8 form; false
// for a name that does not convert (it has no entry).
bool ToStoredName(const std::wstring& name, std::string& utf8);

// The store the option files use: the one set last, else the secret service.
CredentialStore& GetCredentialStore();
// Replaces the store the option files use (for a program that keeps
// passwords its own way, and for tests); null returns to the secret service.
// The caller keeps the store alive while it is set.
void SetCredentialStore(CredentialStore* store);

// The secret service of the user's desktop session. Every call runs on a
// thread of its own and is given up after the time-out: the call is then
// cancelled, which also dismisses a prompt it may have opened (to unlock or
// create a keyring), and it counts as not answered. A caller, the interface
// thread included, never waits longer than that, whatever the service does.
class SecretServiceStore : public CredentialStore
{
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{5000};

    explicit SecretServiceStore(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

    bool Store(const std::wstring& file, const std::wstring& element,
               const std::string& secret) override;
    bool Lookup(const std::wstring& file, const std::wstring& element,
                std::string& secret) override;
    bool Remove(const std::wstring& file, const std::wstring& element) override;

private:
    const std::chrono::milliseconds m_Timeout;
};

} // namespace Mintor
} // namespace Vantrelle
