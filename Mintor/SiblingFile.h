// A new file written beside its final name and given that name only once it
// is complete, so that the name never holds a part of a file.
#pragma once

#include <string>

#include <boost/core/noncopyable.hpp>

namespace Vantrelle {
namespace Mintor {

class SiblingFile : private boost::noncopyable
{
public:
    // Creates a hidden file in the folder of target: a dot, the start of
    // target's name, random digits and ".part". It is made exclusively,
    // never through a link, with the permissions of any new file of the
    // user's (0666 less the umask), and stays open for writing. An empty
    // target, or one that ends with "/": ERR_WRONG_PARAM; a file that cannot
    // be made: ERR_FILE_CREATE with errno and the path.
    explicit SiblingFile(const std::wstring& target);
    // Removes the sibling unless it has taken the target's name. Never
    // throws.
    ~SiblingFile();

    const std::wstring& GetPath() const { return m_Path; }
    // Open for writing until the sibling takes the target's name.
    int GetDescriptor() const { return m_Fd; }

    // Gives the complete sibling the target's name, only while nothing is
    // there: something at the target (a link included) is ERR_FILE_CREATE
    // with the target, and is left as it is.
    void MoveToNew();
    // Gives the complete sibling the target's name in one step, replacing a
    // file there: the name holds the old file or the new one, never a part.
    // The bytes are forced to disk first, so that not even a crash right
    // after can leave the replaced file's name on an empty file.
    void MoveOver();
    // Failures of either: ERR_FILE_IO with errno and the path; the sibling
    // then goes when this object does.

private:
    void CloseDescriptor();

    std::wstring m_Target;
    std::wstring m_Path;
    int m_Fd = -1;
    bool m_Moved = false;
};

} // namespace Mintor
} // namespace Vantrelle
