// The copy of one print job into its spool file, piece by piece.
#include "SpoolCopy.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace Vantrelle {
namespace Spoolfeed {

const char kTitlePrefix[] = "%%Vorix: ";

namespace {

bool StartsWith(const char* data, std::size_t size, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    return size >= length && std::memcmp(data, prefix, length) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size, int& errorNumber)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            errorNumber = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Hands out pieces of the input as a line-oriented reader with a
// kPieceSize limit would, through one buffer of kPieceSize + 1 bytes.
class PieceReader
{
public:
    explicit PieceReader(int fd) : m_fd(fd), m_buffer(kPieceSize + 1) {}

    // 1: a piece in [data, data + size); 0: end of input; -1: read error.
    int Next(const char*& data, std::size_t& size, int& errorNumber)
    {
        if (m_begin == m_end)
        {
            const int filled = Fill(errorNumber);
            if (filled <= 0)
                return filled;
        }
        // A piece must be whole in the buffer unless the input ends first.
        for (;;)
        {
            const std::size_t available = m_end - m_begin;
            const std::size_t limit = available < kPieceSize ? available : kPieceSize;
            const void* newline = std::memchr(&m_buffer[m_begin], '\n', limit);
            if (newline != nullptr || available >= kPieceSize || m_eof)
            {
                const std::size_t length =
                    newline != nullptr
                        ? static_cast<const char*>(newline) - &m_buffer[m_begin] + 1
                        : limit;
                data = &m_buffer[m_begin];
                size = length;
                m_begin += length;
                return 1;
            }
            const int filled = Fill(errorNumber);
            if (filled < 0)
                return filled;
        }
    }

private:
    // Reads more input behind what is buffered: 1 read, 0 end, -1 failure.
    int Fill(int& errorNumber)
    {
        if (m_begin > 0)
        {
            std::memmove(m_buffer.data(), &m_buffer[m_begin], m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        for (;;)
        {
            const ssize_t got = ::read(m_fd, &m_buffer[m_end], m_buffer.size() - m_end);
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                errorNumber = errno;
                return -1;
            }
            if (got == 0)
            {
                m_eof = true;
                return 0;
            }
            m_end += static_cast<std::size_t>(got);
            return 1;
        }
    }

    int m_fd;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
};

} // namespace

std::string CleanTitle(const std::string& title, std::size_t maxBytes)
{
    std::string clean = title.substr(0, maxBytes);
    if (clean.size() < title.size())
    {
        // Drop a character whose bytes were cut: back up over continuation
        // bytes to the lead byte and drop it too when its sequence is short.
        std::size_t lead = clean.size();
        while (lead > 0 && (static_cast<unsigned char>(clean[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0)
        {
            const unsigned char first = static_cast<unsigned char>(clean[lead - 1]);
            const std::size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (clean.size() - (lead - 1) < need)
                clean.resize(lead - 1);
        }
    }
    for (char& c : clean)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return clean;
}

std::string TitleCommentLine(const std::string& title)
{
    const std::size_t room = kPieceSize - (sizeof(kTitlePrefix) - 1) - 1;
    return kTitlePrefix + CleanTitle(title, room) + "\n";
}

CopyOutcome CopyJob(int in, int out, const std::string& commentLine)
{
    CopyOutcome outcome;
    PieceReader reader(in);
    bool atLineStart = true;
    bool commentWritten = false;
    unsigned long long embeddedDepth = 0;
    for (;;)
    {
        const char* piece = nullptr;
        std::size_t size = 0;
        const int got = reader.Next(piece, size, outcome.errorNumber);
        if (got == 0)
            return outcome;
        if (got < 0)
        {
            outcome.status = CopyOutcome::ReadFailed;
            return outcome;
        }
        if (!WriteAll(out, piece, size, outcome.errorNumber))
        {
            outcome.status = CopyOutcome::WriteFailed;
            return outcome;
        }
        outcome.bytesCopied += size;
        if (!commentWritten && StartsWith(piece, size, "%!PS"))
        {
            if (!WriteAll(out, commentLine.data(), commentLine.size(), outcome.errorNumber))
            {
                outcome.status = CopyOutcome::WriteFailed;
                outcome.commentFailed = true;
                return outcome;
            }
            commentWritten = true;
        }
        // The end comments count only at the start of a line: the rest of a
        // long line that happens to hold "%%EOF" at a piece boundary would
        // otherwise cut the job short.
        const bool lineStart = atLineStart;
        atLineStart = piece[size - 1] == '\n';
        if (!lineStart)
            continue;
        if (StartsWith(piece, size, "%%BeginDocument"))
            ++embeddedDepth;
        else if (StartsWith(piece, size, "%%EndDocument"))
            embeddedDepth -= embeddedDepth > 0 ? 1 : 0;
        else if (embeddedDepth == 0 && StartsWith(piece, size, "%%EOF"))
            return outcome;
    }
}

} // namespace Spoolfeed
} // namespace Vantrelle
