/*
 * Deletes files by path from destructors, where an empty path stands for no file and exceptions
 * are swallowed.
 */
#include "FileAutoRemove.h"

#include "Bastra/Files.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

FileAutoRemove::FileAutoRemove(const std::wstring& path) : m_Path(path)
{
}

FileAutoRemove::~FileAutoRemove()
{
    try {
        if (!m_Path.empty())
            Bastra::FileRemove(m_Path);
    } catch (...) {
    }
}

void FileAutoRemove::Attach(const std::wstring& path)
{
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    // Removal comes before the assignment: if it throws, the guard keeps the old path and its
    // destructor tries again.
    if (!m_Path.empty())
        Bastra::FileRemove(m_Path);
    m_Path = path;
}

void FileAutoRemove::Detach()
{
    m_Path.clear();
}

FilesAutoRemove::~FilesAutoRemove()
{
    for (const std::wstring& path : m_Paths) {
        // The try sits inside the loop so that one failed removal does not stop the rest.
        try {
            if (!path.empty())
                Bastra::FileRemove(path);
        } catch (...) {
        }
    }
}

void FilesAutoRemove::Add(const std::wstring& path)
{
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    m_Paths.push_back(path);
}

void FilesAutoRemove::Clear()
{
    m_Paths.clear();
}

} // namespace Mintor
} // namespace Vantrelle
