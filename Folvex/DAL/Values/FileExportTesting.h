// The shared checks of the exports that write a file the user names (sound
// samples, movies, media clips): the bytes replace a file there whole and
// keep its permission bits, a link there is replaced rather than followed,
// and a failure leaves what was there as it was, with nothing beside it; a
// path that cannot be written fails as opening or creating the file there
// fails, naming the caller's path.
#pragma once

#include <fstream>
#include <functional>
#include <list>
#include <set>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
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

// folder is a new folder of the test's own. Every failure is the C error
// with the path exportTo was given, never the name of the sibling the bytes
// go to, and leaves nothing behind; an empty path is Bastra::wrongParam.
inline void ExpectExportFailsAsOpeningWould(const std::string& folder,
                                            const std::function<void(const std::wstring&)>& exportTo)
{
    ASSERT_TRUE(boost::filesystem::create_directory(folder));
    WriteFile(folder + "/afile", "a file");
    ASSERT_TRUE(boost::filesystem::create_directory(folder + "/adir"));
    struct Row
    {
        std::string path;
        std::string code;
    };
    const Row rows[] = {
        {folder + "/adir", "C::EISDIR"},       {folder + "/adir/", "C::EISDIR"},
        {folder + "/nodir/x", "C::ENOENT"},    {folder + "/nodir/", "C::EISDIR"},
        {folder + "/afile/x", "C::ENOTDIR"},   {folder + "/afile/sub/x", "C::ENOTDIR"},
    };
    const std::set<std::string> before = FolderEntries(folder);
    for (const Row& row : rows) {
        const std::wstring path = COS::Testing::Wide(row.path);
        const auto failure = COS::Testing::Failure([&] { exportTo(path); });
        EXPECT_EQ(failure.first.rfind(row.code + ":", 0), 0u) << row.path << ": " << failure.first;
        EXPECT_EQ(failure.second, std::list<std::wstring>{path}) << row.path;
    }
    EXPECT_EQ(COS::Testing::Failure([&] { exportTo(L""); }).first, "Bastra::wrongParam");
    EXPECT_EQ(FolderEntries(folder), before);
    EXPECT_EQ(ReadFile(folder + "/afile"), "a file");

    // A folder the user may not write: neither a new file nor a file of the
    // user's own in it can be written, since the bytes go to a sibling.
    // Permissions bind only a user other than root, so these run in a child
    // process that gives up its rights.
    const std::string locked = folder + "/locked";
    const std::string own = locked + "/own";
    ASSERT_TRUE(boost::filesystem::create_directory(locked));
    WriteFile(own, "the user's");
    for (const std::string& open : {boost::filesystem::path(folder).parent_path().string(), folder, locked})
        ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    // A folder everyone may write, with the sticky bit: the user may add a
    // file but not replace another user's, writable as it is.
    const std::string sticky = folder + "/sticky";
    const std::string others = sticky + "/others";
    ASSERT_TRUE(boost::filesystem::create_directory(sticky));
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    WriteFile(others, "another user's");
    ASSERT_EQ(chmod(others.c_str(), 0666), 0);
    const std::string refused[] = {locked + "/new", own, others};
    const char* const codes[] = {"C::EACCES:", "C::EACCES:", "C::EPERM:"};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        int wrong = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::wstring path = COS::Testing::Wide(refused[i]);
            const auto failure = COS::Testing::Failure([&] { exportTo(path); });
            if (failure.first.rfind(codes[i], 0) != 0 || failure.second != std::list<std::wstring>{path})
                wrong |= 1 << i;
        }
        _exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "bit 0: a new file, bit 1: the user's own file, bit 2: another user's file in a shared folder";
    EXPECT_EQ(ReadFile(own), "the user's");
    EXPECT_EQ(FolderEntries(locked), std::set<std::string>{"own"});
    EXPECT_EQ(ReadFile(others), "another user's");
    EXPECT_EQ(FolderEntries(sticky), std::set<std::string>{"others"});
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
