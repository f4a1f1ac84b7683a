// Passwords kept in a file of the user's own, for sessions without a usable
// secret service (a start without a desktop): no bus, no daemon and never a
// prompt. The file is readable and writable by its owner alone (mode 0600)
// and is only ever replaced whole, through a fresh private sibling renamed
// over it, so it is never seen half-written. It is the store of whoever
// selects it (SetCredentialStore); the option files never hold passwords.
//
// A file that exists but cannot be read, or is damaged, is never
// overwritten (it may hold the user's other passwords): lookups find
// nothing and stores and removals fail until it is repaired or removed.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Mintor/CredentialStore.h"

namespace Vantrelle {
namespace Mintor {

class FileCredentialStore : public CredentialStore
{
public:
    // The file need not exist yet; its folder must when something is kept.
    explicit FileCredentialStore(const std::wstring& path);

    bool Store(const std::wstring& file, const std::wstring& element, const std::string& secret) override;
    bool Lookup(const std::wstring& file, const std::wstring& element, std::string& secret) override;
    bool Remove(const std::wstring& file, const std::wstring& element) override;

    const std::wstring& GetPath() const { return m_Path; }

private:
    // Keyed by the UTF-8 names of the option file and the element.
    using Entries = std::map<std::pair<std::string, std::string>, std::string>;

    // False when a file exists that cannot be read or is damaged; no file
    // gives no entries.
    bool Read(Entries& entries) const;
    bool Write(const Entries& entries) const;
    // Under the lock, hands the file's entries and the key of the file and
    // element to the work and gives its result; false without it when a name
    // does not convert or the file cannot be read.
    template <typename Work>
    bool WithEntries(const std::wstring& file, const std::wstring& element, Work work);

    const std::wstring m_Path;
    // Reads and rewrites of one store object never interleave.
    std::mutex m_Mutex;
};

} // namespace Mintor
} // namespace Vantrelle
