// A stream over a file on disk, read through a small cache of file blocks
// (FileAccess.h). Writes go to the file through the C library's buffer:
// Flush or Close report whether they reached the system, the destructor
// cannot.
#pragma once

#include "FileAccess.h"
#include "Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

class File : public Stream
{
public:
    typedef boost::shared_ptr<File> Ptr;
    typedef boost::shared_ptr<const File> ConstPtr;

    // create: a new or truncated file ("w+b"), writable, length 0.
    // Otherwise the existing file, opened "rb" when readOnly, else "r+b".
    // create together with readOnly, an empty path or one holding U+0000 is
    // ERR_WRONG_PARAM and touches no file; a failing open is an errno record
    // with the path. Read-only, what is no regular file fails at once (a
    // folder with EISDIR, a FIFO or device with ESPIPE).
    File(const std::wstring& filePath, bool create, bool readOnly);
    // Closes the file; a failure here is not reported, so writers call
    // Close first.
    ~File() override;

    std::wstring GetFilePath() const;

    // Hands buffered writes to the system; errno record on failure.
    void Flush();
    // Flushes and closes the file, reporting a failure of either. Every
    // later operation fails with ERR_FILE_NOT_OPEN; closing again does
    // nothing.
    void Close();

    char GetChar(std::int64_t pos) const override;
    void GetChars(std::int64_t pos, size_t count, std::string& out) const override;
    void GetChars(std::int64_t pos, size_t count, char* out) const override;
    std::int64_t GetLength() const override;
    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override;

    // On a read-only file every write fails with ERR_FILE_READ_ONLY.
    void PutChar(std::int64_t pos, char c) override;
    void PutChars(std::int64_t pos, const std::string& bytes) override;
    void PutChars(std::int64_t pos, const char* bytes, size_t count) override;
    bool IsReadOnly() const override;
    bool Resize(std::int64_t newLength, char fill) override;

private:
    void CheckWritable() const;

    std::wstring m_FilePath;
    bool m_ReadOnly;
    std::unique_ptr<FileAccess> m_Access;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
