// The shared check of the exports that write a file the user names (sound
// samples, movies, media clips): the bytes replace a file there whole and
// keep its permission bits, a link there is replaced rather than followed,
// and a failure leaves what was there as it was, with nothing beside it.
#pragma once

#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/Errors.h"
#include "Bastra/Files.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

inline std::string ReadFile(const std::string& path)
{
    return Bastra::FileReadContent(COS::Testing::Wide(path));
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::set<std::string> FolderEntries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// folder is a new, empty folder of the test's own; exportTo writes bytes.
inline void ExpectExportReplaces(const std::string& folder, const std::function<void(const std::wstring&)>& exportTo,
                                 const std::string& bytes)
{
    ASSERT_TRUE(boost::filesystem::create_directory(folder));

    const std::string older = folder + "/older";
    WriteFile(older, "an older file, longer than what replaces it, and only its owner's to read");
    ASSERT_EQ(chmod(older.c_str(), 0600), 0);
    exportTo(COS::Testing::Wide(older));
    EXPECT_EQ(ReadFile(older), bytes);
    struct stat written;
    ASSERT_EQ(stat(older.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0600u);

    const std::string victim = folder + "/victim";
    const std::string link = folder + "/link";
    WriteFile(victim, "what the link points at");
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    exportTo(COS::Testing::Wide(link));
    struct stat replaced;
    ASSERT_EQ(lstat(link.c_str(), &replaced), 0);
    EXPECT_TRUE(S_ISREG(replaced.st_mode));
    EXPECT_EQ(ReadFile(link), bytes);
    EXPECT_EQ(ReadFile(victim), "what the link points at");

    // A folder in the way cannot be replaced: the export fails and leaves
    // the folder, and no part of a file beside it.
    const std::string taken = folder + "/taken";
    ASSERT_TRUE(boost::filesystem::create_directory(taken));
    WriteFile(taken + "/inside", "kept");
    const std::set<std::string> before = FolderEntries(folder);
    bool failed = false;
    try {
        exportTo(COS::Testing::Wide(taken));
    } catch (const Bastra::Errors&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(FolderEntries(folder), before);
    EXPECT_EQ(ReadFile(taken + "/inside"), "kept");
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
