/*
 * Writes a file under a temporary name in the target's folder and renames it once it is complete.
 * The constructor opens the sibling, the caller writes through the descriptor, and MoveToNew or
 * MoveOver closes it and gives it the final name. m_Fd is -1 when nothing is open, and m_Moved
 * tells the destructor whether there is still a sibling to remove.
 */
#include "SiblingFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "Bastra/Paths.h"
#include "Bastra/RandomHex.h"
#include "Bastra/StringKinds.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

SiblingFile::SiblingFile(const std::wstring& target) : m_Target(target)
{
    if (target.empty() || target.back() == L'/')
        MINTOR_THROW(ERR_WRONG_PARAM, target);
    // Only the start of the name, so that the sibling's name stays within the
    // file system's limit.
    const std::wstring prefix =
        Bastra::GetParentDirPath(target) + L"." + Bastra::GetFileDirName(target).substr(0, 32) + L".";
    for (int attempt = 0; attempt < 16 && m_Fd < 0; ++attempt) {
        m_Path = prefix + Bastra::RandomHex() + L".part";
        m_Fd = ::open(Bastra::ToU8Sys(m_Path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Just a taken name is worth another try with new digits; other errors end the attempts at
        // once.
        if (m_Fd < 0 && errno != EEXIST)
            MINTOR_THROW(ERR_FILE_CREATE, errno, m_Path);
    }
    if (m_Fd < 0)
        MINTOR_THROW(ERR_FILE_CREATE, EEXIST, m_Path);
}

SiblingFile::~SiblingFile()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    if (!m_Moved)
        ::unlink(Bastra::ToU8Sys(m_Path).c_str());
}

void SiblingFile::CloseDescriptor()
{
    const int fd = m_Fd;
    // Forgotten before the close, so that the destructor does not close the same number again when
    // close fails.
    m_Fd = -1;
    if (::close(fd) != 0)
        MINTOR_THROW(ERR_FILE_IO, errno, m_Path);
}

void SiblingFile::MoveToNew()
{
    // Closed before the rename, so that an error reported by close keeps the name from being
    // given.
    CloseDescriptor();
    const Bastra::U8StringSys path8 = Bastra::ToU8Sys(m_Path);
    const Bastra::U8StringSys target8 = Bastra::ToU8Sys(m_Target);
    if (::renameat2(AT_FDCWD, path8.c_str(), AT_FDCWD, target8.c_str(), RENAME_NOREPLACE) == 0) {
        m_Moved = true;
        return;
    }
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the exclusive rename: a hard link is just as
        // exclusive, and the sibling's name then goes.
        if (::link(path8.c_str(), target8.c_str()) == 0) {
            m_Moved = true;
            ::unlink(path8.c_str());
            return;
        }
        // The link's error replaces the rename's, so the EEXIST test below covers both ways.
        error = errno;
    }
    if (error == EEXIST)
        MINTOR_THROW(ERR_FILE_CREATE, m_Target);
    MINTOR_THROW(ERR_FILE_IO, error, m_Target);
}

void SiblingFile::MoveOver()
{
    // Needs the open descriptor, so it comes before CloseDescriptor.
    if (::fsync(m_Fd) != 0)
        MINTOR_THROW(ERR_FILE_IO, errno, m_Path);
    CloseDescriptor();
    if (::rename(Bastra::ToU8Sys(m_Path).c_str(), Bastra::ToU8Sys(m_Target).c_str()) != 0)
        MINTOR_THROW(ERR_FILE_IO, errno, m_Target);
    m_Moved = true;
}

} // namespace Mintor
} // namespace Vantrelle
