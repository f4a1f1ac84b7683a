/*
 * Exercises the file functions against the real file system and checks their results, the error
 * records they throw and what is left on disk. The fixture gives a test a fresh folder under the
 * system's temporary folder and deletes it afterwards, so its tests share no files. Names become
 * full paths through Path, Put writes the starting files, and Entries lists the folder to reveal
 * leftovers. Error records are compared by code and by data item. Some results depend on process
 * state: a umask of 022, and a file size limit lowered for a moment to make writes fail.
 */
#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Errors.h"

namespace fs = boost::filesystem;
using namespace Vantrelle::Bastra;

namespace {

// Returns a copy of one data item of one record. A missing record throws through at(), but the
// item index is not checked, so a caller must know that the record has enough items.
std::wstring Item(const Errors& errors, std::size_t record, std::size_t index)
{
    auto it = errors.at(record).data.begin();
    std::advance(it, static_cast<long>(index));
    return *it;
}

// Truth values as the error records write them.
std::wstring True()
{
    return Error::Type2WStr(true).text;
}
std::wstring False()
{
    return Error::Type2WStr(false).text;
}

// GoogleTest builds a new fixture object for each test, so the folder and both members belong to
// one test alone.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each % becomes a random hexadecimal digit, which keeps parallel test runs out of each
        // other's folders.
        m_Root = fs::temp_directory_path() / fs::unique_path("files-test-%%%%-%%%%-%%%%");
        fs::create_directory(m_Root);
        m_Dir = m_Root.wstring() + L"/";
    }
    // Runs after a failed ASSERT too. Symbolic links inside the folder are removed as links,
    // without touching their targets.
    void TearDown() override { fs::remove_all(m_Root); }

    // Plain concatenation with no clean-up: a trailing slash, a subfolder or a U+0000 in the name
    // reaches the tested function as written.
    std::wstring Path(const std::wstring& name) const { return m_Dir + name; }
    // Goes through FileWriteContent, so it throws when the name is already taken. Some tests use
    // that as the very action they check.
    void Put(const std::wstring& name, const std::string& content) const
    {
        FileWriteContent(Path(name), content);
    }
    // Names in the folder, to see that nothing is left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Root))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting lets tests compare with a fixed list,
        // which must itself be in sorted order.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_Root;
    std::wstring m_Dir;
};

TEST_F(FilesTest, QueriesTellKindsApartAndFollowLinks)
{
    Put(L"file", "x");
    DirCreate(Path(L"dir"));
    fs::create_symlink(m_Root / "file", m_Root / "link");
    // The target is not created, so queries that follow the link find nothing although the link
    // itself exists.
    fs::create_symlink(m_Root / "missing", m_Root / "dangling");
    fs::create_symlink(m_Root / "dir", m_Root / "dirlink");

    struct Case { const wchar_t* name; bool exists, dir, file; };
    // The row "file/below" goes through a regular file as if it were a folder. The system reports
    // that differently from a missing name, yet the answer must still be a plain false, not an
    // exception.
    const Case cases[] = {
        {L"file", true, false, true},      {L"dir", true, true, false},
        {L"dir/", true, true, false},      {L"link", true, false, true},
        {L"dirlink", true, true, false},   {L"dangling", false, false, false},
        {L"missing", false, false, false}, {L"file/below", false, false, false},
    };
    for (const Case& c : cases) {
        // Narrows each wide character to a char, which is enough because the names in the table
        // are ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(FileDirExists(Path(c.name)), c.exists);
        EXPECT_EQ(IsDir(Path(c.name)), c.dir);
        EXPECT_EQ(IsFile(Path(c.name)), c.file);
    }
}

TEST_F(FilesTest, EmptyPathIsRefusedBeforeTheFileSystem)
{
    const std::wstring none;
    const std::wstring some = Path(L"some");
    std::string content;
    std::uint8_t buffer[4];
    const std::vector<std::function<void()>> actions = {
        [&] { FileDirExists(none); },          [&] { IsDir(none); },
        [&] { IsFile(none); },                 [&] { FileRemove(none); },
        [&] { DirCreate(none); },              [&] { DirRemove(none, true); },
        [&] { GetFileSize(none); },            [&] { FileOpen(none, L"rb"); },
        [&] { FileReadContent(none, content); }, [&] { FileReadContent(none); },
        [&] { FileCreateExclusive(none, 0600); }, [&] { FileReplaceContent(none, "x"); },
    };
    for (std::size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        const Errors errors = ExpectErrors(actions[i]);
        // Must be an ASSERT: with no record, the index on the next line would be out of range.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
    }

    // With two parameters, the data items tell which one was empty, in parameter order: here true
    // for the source and false for the target.
    Errors errors = ExpectErrors([&] { FileCopy(none, some); });
    ASSERT_TRUE(errors.Has(wrongParam));
    EXPECT_EQ(Item(errors, 0, 0), True());
    EXPECT_EQ(Item(errors, 0, 1), False());
    errors = ExpectErrors([&] { FileMove(some, none); });
    ASSERT_TRUE(errors.Has(wrongParam));
    EXPECT_EQ(Item(errors, 0, 0), False());
    EXPECT_EQ(Item(errors, 0, 1), True());
    // For the buffer form the first item stands for an empty path and the second for a null
    // buffer, so this call gives true, false and the next one false, true.
    errors = ExpectErrors([&] { FileReadContent(none, buffer, sizeof buffer); });
    ASSERT_TRUE(errors.Has(wrongParam));
    EXPECT_EQ(Item(errors, 0, 0), True());
    EXPECT_EQ(Item(errors, 0, 1), False());
    errors = ExpectErrors([&] { FileReadContent(some, nullptr, 4); });
    ASSERT_TRUE(errors.Has(wrongParam));
    EXPECT_EQ(Item(errors, 0, 0), False());
    EXPECT_EQ(Item(errors, 0, 1), True());
    // Here the first item is the path itself and the second tells whether it was empty. A file
    // that already exists gives the same code with false in second place.
    errors = ExpectErrors([&] { FileWriteContent(none, "x"); });
    ASSERT_TRUE(errors.Has(wrongParam));
    EXPECT_EQ(Item(errors, 0, 0), L"");
    EXPECT_EQ(Item(errors, 0, 1), True());
}

// A path with U+0000 would reach the system cut off at the zero and name
// another file ("keep\0x" would be "keep").
TEST_F(FilesTest, PathHoldingZeroIsRefusedAndTouchesNothing)
{
    Put(L"keep", "old");
    DirCreate(Path(L"dir"));
    // The explicit length 6 counts k, e, e, p, the zero and x. Without it the constructor would
    // stop at the zero and the test would use the plain name "keep".
    const std::wstring zeroFile = Path(std::wstring(L"keep\0x", 6));
    const std::wstring zeroDir = Path(std::wstring(L"dir\0y", 5));
    const std::wstring other = Path(L"other");
    std::string content;
    // The file "other" does not exist, so the move from it must report wrongParam rather than a
    // missing source: both paths are checked before the system is asked.
    const std::vector<std::function<void()>> actions = {
        [&] { FileDirExists(zeroFile); },
        [&] { IsFile(zeroFile); },
        [&] { IsDir(zeroDir); },
        [&] { GetFileSize(zeroFile); },
        [&] { FileOpen(zeroFile, L"rb"); },
        [&] { FileReadContent(zeroFile, content); },
        [&] { FileRemove(zeroFile); },
        [&] { DirRemove(zeroDir, true); },
        [&] { DirCreate(Path(std::wstring(L"new\0z", 5))); },
        [&] { FileCopy(zeroFile, other); },
        [&] { FileMove(other, zeroFile); },
        [&] { FileWriteContent(Path(std::wstring(L"new\0z", 5)), "x"); },
        [&] { FileReplaceContent(zeroFile, "new"); },
        [&] { FileCreateExclusive(Path(std::wstring(L"new\0z", 5)), 0600); },
    };
    for (std::size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        const Errors errors = ExpectErrors(actions[i]);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
    }
    EXPECT_EQ(FileReadContent(Path(L"keep")), "old");
    EXPECT_TRUE(IsDir(Path(L"dir")));
    // Neither "new" nor "other" may appear, which a path cut off at its zero, or a copy that went
    // ahead, would have caused.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir", "keep"}));
}

TEST_F(FilesTest, CopyNeverOverwritesAndMoveReplaces)
{
    Put(L"a", "first");
    Put(L"b", "second");
    const Errors errors = ExpectErrors([&] { FileCopy(Path(L"a"), Path(L"b")); });
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // scanning the rest of the code.
    EXPECT_EQ(errors[0].code.rfind("C++::", 0), 0u) << errors[0].code;
    EXPECT_EQ(FileReadContent(Path(L"b")), "second");

    FileCopy(Path(L"a"), Path(L"c"));
    EXPECT_EQ(FileReadContent(Path(L"c")), "first");

    FileMove(Path(L"a"), Path(L"b"));
    EXPECT_FALSE(FileDirExists(Path(L"a")));
    EXPECT_EQ(FileReadContent(Path(L"b")), "first");

    // The earlier move took "a" away, so the source is now missing.
    EXPECT_THROW(FileMove(Path(L"a"), Path(L"d")), Errors);
}

TEST_F(FilesTest, RemoveAndCreateFolders)
{
    FileRemove(Path(L"missing"));
    DirRemove(Path(L"missing"), false);
    DirRemove(Path(L"missing"), true);

    DirCreate(Path(L"x/y/z"));
    // Repeats the call on a folder that exists by now, this time with a trailing slash; neither
    // may cause an error.
    DirCreate(Path(L"x/y/z/"));
    EXPECT_TRUE(IsDir(Path(L"x/y/z")));
    // 0777 less a umask of 022 gives 0755, so another umask in the test process makes this fail.
    // It looks at "x", a parent that was created on the way.
    EXPECT_EQ(fs::status(m_Root / "x").permissions(), fs::perms(0755)) << "umask 022 expected";
    Put(L"x/y/file", "1");

    // "x" still holds "y", so both ways of removing without recursion must fail and leave the
    // whole tree in place.
    Errors errors = ExpectErrors([&] { FileRemove(Path(L"x")); });
    EXPECT_EQ(errors.at(0).code.rfind("C++::", 0), 0u);
    errors = ExpectErrors([&] { DirRemove(Path(L"x"), false); });
    EXPECT_EQ(errors.at(0).code.rfind("C++::", 0), 0u);
    EXPECT_TRUE(IsFile(Path(L"x/y/file")));

    DirRemove(Path(L"x"), true);
    EXPECT_FALSE(FileDirExists(Path(L"x")));

    Put(L"f", "");
    // The parent is a regular file, so no folder can be made below it.
    EXPECT_THROW(DirCreate(Path(L"f/sub")), Errors);
    FileRemove(Path(L"f"));
    EXPECT_FALSE(FileDirExists(Path(L"f")));
}

TEST_F(FilesTest, WholeFileRoundTripKeepsEveryByte)
{
    std::string content;
    // As 7 is odd, i * 7 modulo 256 passes through all 256 byte values in every 256 steps, zero
    // and line ends included. 70000 bytes is also more than 64 KiB.
    for (int i = 0; i < 70000; ++i)
        content += static_cast<char>(i * 7);
    Put(L"data", content);
    EXPECT_EQ(GetFileSize(Path(L"data")), content.size());
    EXPECT_EQ(FileReadContent(Path(L"data")), content);

    // Five spare bytes filled with 0xEE follow the content; the check on the last one shows that
    // the read did not fill the buffer to its end.
    std::vector<std::uint8_t> buffer(content.size() + 5, 0xEE);
    EXPECT_EQ(FileReadContent(Path(L"data"), buffer.data(), buffer.size()), content.size());
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(content.size())), content);
    EXPECT_EQ(buffer.back(), 0xEE);

    const std::uint8_t bytes[] = {0, 1, 2, 0xFF};
    FileWriteContent(Path(L"bytes"), bytes, sizeof bytes);
    // The length 4 is needed because the literal begins with a zero byte and would otherwise give
    // an empty string.
    EXPECT_EQ(FileReadContent(Path(L"bytes")), std::string("\0\1\2\xFF", 4));

    // An empty file: the string form gives "", the buffer form 0 with a
    // buffer of any size.
    Put(L"empty", "");
    EXPECT_TRUE(IsFile(Path(L"empty")));
    std::string filled = "stale";
    FileReadContent(Path(L"empty"), filled);
    EXPECT_EQ(filled, "");
    std::uint8_t one = 0;
    EXPECT_EQ(FileReadContent(Path(L"empty"), &one, 0), 0u);
    // A null pointer is accepted for writing when the size is 0, and the file is still created.
    FileWriteContent(Path(L"empty2"), nullptr, 0);
    EXPECT_EQ(GetFileSize(Path(L"empty2")), 0u);
}

TEST_F(FilesTest, ReadFailures)
{
    std::string content = "stale";
    // The string starts as "stale" to show that a failed open clears it instead of leaving old
    // content behind.
    Errors errors = ExpectErrors([&] { FileReadContent(Path(L"missing"), content); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, CErrorInfo(ENOENT).code);
    // The path is expected as the last data item, whatever number of items comes before it.
    EXPECT_EQ(Item(errors, 0, errors[0].data.size() - 1), Path(L"missing"));
    EXPECT_EQ(content, "");

    Put(L"ten", "0123456789");
    // One byte too small for the ten-byte file. The record gives the file's size first and the
    // buffer's size second.
    std::uint8_t buffer[9];
    errors = ExpectErrors([&] { FileReadContent(Path(L"ten"), buffer, sizeof buffer); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
    EXPECT_EQ(Item(errors, 0, 0), L"10");
    EXPECT_EQ(Item(errors, 0, 1), L"9");

    // A folder opens for reading but has no size.
    DirCreate(Path(L"dir"));
    EXPECT_THROW(FileReadContent(Path(L"dir")), Errors);

    // Cleared first so that the ENOENT found below must come from this call and not from an
    // earlier one.
    errno = 0;
    EXPECT_EQ(FileOpen(Path(L"missing"), L"rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FilesTest, WriteRefusesWhatExistsAndNeverFollowsLinks)
{
    Put(L"a", "old");
    const Errors errors = ExpectErrors([&] { Put(L"a", "new"); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
    EXPECT_EQ(Item(errors, 0, 0), Path(L"a"));
    EXPECT_EQ(Item(errors, 0, 1), False());
    EXPECT_EQ(FileReadContent(Path(L"a")), "old");

    // A dangling link counts as missing for the test, but the file is
    // created exclusively, so the link's target never comes into being.
    fs::create_symlink(m_Root / "target", m_Root / "link");
    EXPECT_THROW(Put(L"link", "x"), Errors);
    EXPECT_FALSE(fs::exists(m_Root / "target"));

    // Writing does not create missing parent folders.
    EXPECT_THROW(Put(L"no/such/folder", "x"), Errors);
}

TEST_F(FilesTest, CreateExclusiveMakesAPrivateNewFile)
{
    FILE* stream = FileCreateExclusive(Path(L"t"), 0600);
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(std::fputs("abc", stream), 0);
    // C requires a repositioning or a flush between writing and reading on the same stream; this
    // also goes back to the first byte.
    std::rewind(stream);
    // Four zeroed bytes for three characters, so the terminator needed by the string comparison is
    // already there.
    char read[4] = {};
    EXPECT_EQ(std::fread(read, 1, 3, stream), 3u);
    EXPECT_STREQ(read, "abc");
    EXPECT_EQ(std::fclose(stream), 0);
    struct stat st;
    ASSERT_EQ(stat(fs::path(m_Root / "t").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
    // sticky. A umask of 022 takes nothing from 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    errno = 0;
    EXPECT_EQ(FileCreateExclusive(Path(L"t"), 0600), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(FileReadContent(Path(L"t")), "abc");

    fs::create_symlink(m_Root / "target", m_Root / "link");
    errno = 0;
    EXPECT_EQ(FileCreateExclusive(Path(L"link"), 0600), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(fs::exists(m_Root / "target"));
}

TEST_F(FilesTest, ReplaceSwapsContentAndKeepsPermissions)
{
    FileReplaceContent(Path(L"new"), "first");
    EXPECT_EQ(FileReadContent(Path(L"new")), "first");
    EXPECT_EQ(fs::status(m_Root / "new").permissions(), fs::perms(0644)) << "umask 022 expected";

    // 0640 differs from the 0644 a new file gets, so the check below can tell kept permissions
    // from default ones.
    fs::permissions(m_Root / "new", fs::perms(0640));
    FileReplaceContent(Path(L"new"), std::string());
    EXPECT_EQ(FileReadContent(Path(L"new")), "");
    EXPECT_EQ(fs::status(m_Root / "new").permissions(), fs::perms(0640));

    // A link at the path is replaced by the file; its target is untouched.
    Put(L"target", "kept");
    fs::create_symlink(m_Root / "target", m_Root / "link");
    FileReplaceContent(Path(L"link"), "own");
    EXPECT_FALSE(fs::is_symlink(m_Root / "link"));
    EXPECT_EQ(FileReadContent(Path(L"link")), "own");
    EXPECT_EQ(FileReadContent(Path(L"target")), "kept");

    // Replacing a folder fails and leaves no sibling behind.
    DirCreate(Path(L"dir"));
    EXPECT_THROW(FileReplaceContent(Path(L"dir"), "x"), Errors);
    EXPECT_THROW(FileReplaceContent(Path(L"dir/"), "x"), Errors);
    EXPECT_THROW(FileReplaceContent(Path(L"no/such/file"), "x"), Errors);
    // The listing includes hidden names, so a sibling left by one of the three failed calls would
    // show up here.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir", "link", "new", "target"}));
}

// A private file is private from its first byte on: new, or replacing a
// file that others could read.
TEST_F(FilesTest, ReplaceWithFixedPermissions)
{
    FileReplaceContent(Path(L"private"), "secret", 0600);
    EXPECT_EQ(FileReadContent(Path(L"private")), "secret");
    EXPECT_EQ(fs::status(m_Root / "private").permissions(), fs::perms(0600));

    Put(L"open", "old");
    // Sets the bits explicitly, so the old file is readable by others whatever the umask, and 0600
    // afterwards cannot have been inherited from it.
    fs::permissions(m_Root / "open", fs::perms(0644));
    FileReplaceContent(Path(L"open"), "new", 0600);
    EXPECT_EQ(FileReadContent(Path(L"open")), "new");
    EXPECT_EQ(fs::status(m_Root / "open").permissions(), fs::perms(0600));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"open", "private"}));
}

// Writes beyond RLIMIT_FSIZE fail with EFBIG, which stands in for a full disk:
// a small content sits in the stdio buffer until the flush, a large one fails
// in fwrite already.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process. It has to be ignored before the limit
        // drops, so that a write over the limit returns EFBIG instead.
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Old);
        rlimit limit = m_Old;
        // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can
        // raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the old limit is back before the signal regains its former
    // handling. Both settings belong to the whole process, so an object should live only as long
    // as the write it is meant to break.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old;
    void (*m_OldHandler)(int);
};

TEST_F(FilesTest, FailedWriteIsReportedAndLeavesNoPartialFile)
{
    Put(L"precious", "old content");
    for (const std::size_t size : {std::size_t(100), std::size_t(200000)}) {
        SCOPED_TRACE(size);
        const std::string content(size, 'n');
        // Declared outside the block so that the results outlast the limit: the checks, and
        // whatever they print, run once it is lifted.
        Errors writeErrors, replaceErrors;
        {
            // Ten bytes is below both sizes, so the 100-byte and the 200000-byte content must each
            // fail.
            FileSizeLimit limit(10);
            writeErrors = ExpectErrors([&] { Put(L"new", content); });
            replaceErrors = ExpectErrors([&] { FileReplaceContent(Path(L"precious"), content); });
        }
        EXPECT_FALSE(writeErrors.empty());
        EXPECT_FALSE(replaceErrors.empty());
        EXPECT_EQ(FileReadContent(Path(L"precious")), "old content");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"precious"}));
    }
    // A short write is fileSystem without data items; a flush that fails
    // (the small content) is the system's reason with the path, and so is a
    // short write where the caller asks for the cause.
    const std::string tooLarge = CErrorInfo(EFBIG).code;
    const std::string noSpace = GetErrorCodeString(fileSystem);
    const std::list<std::wstring> thePath{Path(L"new")}, none;
    // The rows refer to the strings and lists declared above instead of copying them, so those
    // must outlive the table. Only the large content without cause expects the bare fileSystem
    // code; the other three rows expect EFBIG with the path.
    const struct {
        std::size_t size;
        bool withCause;
        const std::string& code;
        const std::list<std::wstring>& data;
    } rows[] = {
        {100, false, tooLarge, thePath},
        {200000, false, noSpace, none},
        {100, true, tooLarge, thePath},
        {200000, true, tooLarge, thePath},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + (row.withCause ? " with cause" : ""));
        const std::string content(row.size, 'n');
        const Errors errors = ExpectErrors([&] {
            // Lives inside the action, so the limit is lifted while the exception unwinds, before
            // the checks below run.
            FileSizeLimit limit(10);
            if (row.withCause)
                FileWriteContentWithCause(Path(L"new"), content);
            else
                FileWriteContent(Path(L"new"), content);
        });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, row.code);
        EXPECT_EQ(errors[0].data, row.data);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"precious"}));
    }
}

TEST(ModulePathTest, IsTheRunningExecutableAndIsCached)
{
    const std::wstring path = GetModuleFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], L'/');
    EXPECT_TRUE(IsFile(path));
    // /proc/self/exe is Linux's link to the running executable, and canonical resolves it. The
    // match holds only while the library is linked into the test program itself; in a shared
    // library, the image would be that library.
    EXPECT_EQ(fs::canonical("/proc/self/exe").wstring(), path);
    EXPECT_EQ(GetModuleFilePath(), path);
    // The folder with its trailing slash and the last name must join back into the full path, with
    // no slash lost or doubled.
    EXPECT_EQ(GetModuleDirPath() + GetFileDirName(path), path);
    EXPECT_EQ(GetModuleDirPath().back(), L'/');
}

TEST(CurrentDirTest, EndsWithOneSlash)
{
    const std::wstring current = GetCurrentDirPath();
    EXPECT_EQ(current, DirAddDelimiter(fs::current_path().wstring()));
    EXPECT_EQ(current.back(), L'/');
}

} // namespace
