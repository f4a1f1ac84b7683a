/*
 * Keeps secrets in a small text file that is read afresh for each operation, with no copy held in
 * memory between calls. Store, Lookup and Remove all go through WithEntries, which builds the key,
 * takes the lock, loads the entries and runs the operation on them. Changes are made to that
 * loaded map and then written back as a whole. Failures in reading, parsing or writing come back
 * as false rather than as exceptions.
 */
#include "Mintor/FileCredentialStore.h"

#include <sstream>

#include "Bastra/Errors.h"
#include "Bastra/Files.h"

namespace Vantrelle {
namespace Mintor {

namespace {

// The file: this line, then one line per entry with the option file's name,
// the element's name and the secret, each as hexadecimal digits of its
// bytes (secrets need not be text), separated by single blanks.
const char* const FileHeader = "Vantrelle credential store 1";

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where plain char is signed, byte 0xE9 would be negative and index before the digits; as
        // unsigned it gives 14 and 9, hence "e9".
        const unsigned char byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Uppercase digits are refused as well, since ToHex writes only lowercase ones.
    return -1;
}

bool FromHex(const std::string& text, std::string& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

bool Parse(const std::string& content, std::map<std::pair<std::string, std::string>, std::string>& entries)
{
    std::istringstream lines(content);
    std::string line;
    // An empty file has no header line and so counts as damaged, unlike a file that does not
    // exist.
    if (!std::getline(lines, line) || line != FileHeader)
        return false;
    while (std::getline(lines, line)) {
        // Exactly three fields; an empty secret is an empty field.
        const std::size_t first = line.find(' ');
        // With no first blank, second becomes npos too and the next check refuses the line. For
        // "6f 70 " the blanks are at 2 and 5, and the third field is empty.
        const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos)
            return false;
        std::pair<std::string, std::string> key;
        std::string value;
        if (!FromHex(line.substr(0, first), key.first) ||
            !FromHex(line.substr(first + 1, second - first - 1), key.second) ||
            !FromHex(line.substr(second + 1), value) || key.first.empty() || key.second.empty())
            return false;
        entries[key] = value;
    }
    // Every line ends with a line feed; anything else was cut short.
    return !content.empty() && content.back() == '\n';
}

} // namespace

FileCredentialStore::FileCredentialStore(const std::wstring& path)
    : m_Path(path)
{
}

bool FileCredentialStore::Read(Entries& entries) const
{
    entries.clear();
    try {
        if (!Bastra::FileDirExists(m_Path))
            return true;
        std::string content;
        Bastra::FileReadContent(m_Path, content);
        if (Parse(content, entries))
            return true;
    } catch (...) {
    }
    // Parse fills the map line by line, so damage further down would otherwise leave the earlier
    // entries behind.
    entries.clear();
    return false;
}

bool FileCredentialStore::Write(const Entries& entries) const
{
    std::string content = std::string(FileHeader) + "\n";
    for (const auto& entry : entries)
        content += ToHex(entry.first.first) + " " + ToHex(entry.first.second) + " " + ToHex(entry.second) + "\n";
    try {
        Bastra::FileReplaceContent(m_Path, content, 0600);
        return true;
    } catch (...) {
        return false;
    }
}

template <typename Work>
bool FileCredentialStore::WithEntries(const std::wstring& file, const std::wstring& element, Work work)
{
    std::pair<std::string, std::string> key;
    if (!ToStoredName(file, key.first) || !ToStoredName(element, key.second))
        return false;
    // Held until work returns, which makes load, change and rewrite one step; otherwise two
    // concurrent stores could start from the same entries and the later rewrite would drop the
    // other's secret.
    const std::lock_guard<std::mutex> lock(m_Mutex);
    Entries entries;
    return Read(entries) && work(entries, key);
}

bool FileCredentialStore::Store(const std::wstring& file, const std::wstring& element, const std::string& secret)
{
    return WithEntries(file, element, [this, &secret](Entries& entries, const Entries::key_type& key) {
        entries[key] = secret;
        return Write(entries);
    });
}

bool FileCredentialStore::Lookup(const std::wstring& file, const std::wstring& element, std::string& secret)
{
    return WithEntries(file, element, [&secret](Entries& entries, const Entries::key_type& key) {
        const auto found = entries.find(key);
        if (found == entries.end())
            return false;
        // The caller's secret is assigned only on success; a failed lookup leaves it as it was.
        secret = found->second;
        return true;
    });
}

bool FileCredentialStore::Remove(const std::wstring& file, const std::wstring& element)
{
    return WithEntries(file, element, [this](Entries& entries, const Entries::key_type& key) {
        // Removing an entry that is not there succeeds without rewriting the file, or creating
        // one.
        return entries.erase(key) == 0 || Write(entries);
    });
}

} // namespace Mintor
} // namespace Vantrelle
