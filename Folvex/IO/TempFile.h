// A stream over a new file in the library's temporary folder, removed when
// the stream is destroyed. The file is created exclusively with mode 0600,
// since it may hold decrypted document data.
#pragma once

#include "FileAccess.h"
#include "Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

class TempFile : public Stream
{
public:
    typedef boost::shared_ptr<TempFile> Ptr;
    typedef boost::shared_ptr<const TempFile> ConstPtr;

    // ERR_NOT_INITIALIZED before the library's temporary folder exists; a
    // file that cannot be created gives its errno record with the path, then
    // ERR_FILE_TEMP_CREATE with the path. System failures of later
    // operations are ERR_FILE_IO.
    TempFile(const std::wstring& prefix, const std::wstring& extension);
    // Closes and removes the file; never reports.
    ~TempFile() override;

    std::wstring GetFilePath() const;

    // Hands buffered writes to the system; ERR_FILE_IO on failure.
    void Flush();

    char GetChar(std::int64_t pos) const override;
    void GetChars(std::int64_t pos, size_t count, std::string& out) const override;
    void GetChars(std::int64_t pos, size_t count, char* out) const override;
    std::int64_t GetLength() const override;
    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override;

    void PutChar(std::int64_t pos, char c) override;
    void PutChars(std::int64_t pos, const std::string& bytes) override;
    void PutChars(std::int64_t pos, const char* bytes, size_t count) override;
    bool IsReadOnly() const override;
    bool Resize(std::int64_t newLength, char fill) override;

private:
    std::wstring m_FilePath;
    std::unique_ptr<FileAccess> m_Access;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
