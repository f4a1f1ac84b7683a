// Helpers for the cipher and digest tests: hexadecimal text, random data and
// running the openssl command on data written to a temporary file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/random.h>
#include <unistd.h>

namespace Vantrelle {
namespace CryptoTesting {

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

inline std::string FromHex(const std::string& text)
{
    std::string bytes;
    for (std::size_t n = 0; n + 1 < text.size(); n += 2)
        bytes += static_cast<char>(std::stoi(text.substr(n, 2), nullptr, 16));
    return bytes;
}

inline std::string Repeat(const std::string& s, std::size_t count)
{
    std::string result;
    result.reserve(s.size() * count);
    for (std::size_t n = 0; n < count; ++n)
        result += s;
    return result;
}

// A file in the temporary folder holding the given bytes, removed with the
// object.
class TempDataFile
{
public:
    explicit TempDataFile(const std::string& data)
    {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/vantrelle-crypto-XXXXXX";
        const int fd = mkstemp(&pattern[0]);
        if (fd < 0)
            return;
        m_path = pattern;
        const char* p = data.data();
        std::size_t left = data.size();
        while (left != 0) {
            const ssize_t written = write(fd, p, left);
            if (written <= 0)
                break;
            p += written;
            left -= static_cast<std::size_t>(written);
        }
        close(fd);
    }
    ~TempDataFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    TempDataFile(const TempDataFile&) = delete;
    TempDataFile& operator=(const TempDataFile&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Runs a shell command and gives its standard output; false when it cannot
// run or exits with a failure.
inline bool RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return false;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) != 0)
        output.append(chunk, got);
    return pclose(pipe) == 0;
}

inline bool HaveOpenSSL()
{
    std::string out;
    return RunCommand("openssl version", out);
}

inline std::string RandomData(std::size_t count)
{
    std::string data(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = getrandom(&data[got], count - got, 0);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return data;
}

} // namespace CryptoTesting
} // namespace Vantrelle
