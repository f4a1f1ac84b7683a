// Scope guards that delete files when they go out of scope, so that every
// way out of a conversion leaves no temporary or half-written file behind.
#pragma once

#include <string>
#include <vector>

#include <boost/core/noncopyable.hpp>

namespace Vantrelle {
namespace Mintor {

// Owns at most one file. Attach a path before writing to it, Detach once the
// writing has succeeded.
class FileAutoRemove : private boost::noncopyable
{
public:
    FileAutoRemove() = default;
    explicit FileAutoRemove(const std::wstring& path);
    // Deletes the attached file if it exists; never throws.
    ~FileAutoRemove();

    // Deletes the file attached so far (a failure is thrown and the new path
    // is not attached), then attaches path. Empty path: ERR_WRONG_PARAM.
    void Attach(const std::wstring& path);
    // Forgets the file; it is kept.
    void Detach();

private:
    std::wstring m_Path;
};

// Owns every added file until Clear or destruction.
class FilesAutoRemove : private boost::noncopyable
{
public:
    FilesAutoRemove() = default;
    // Deletes the listed files that exist, in order; never throws.
    ~FilesAutoRemove();

    // Empty path: ERR_WRONG_PARAM.
    void Add(const std::wstring& path);
    // Forgets every file; none is deleted.
    void Clear();

private:
    std::vector<std::wstring> m_Paths;
};

} // namespace Mintor
} // namespace Vantrelle
