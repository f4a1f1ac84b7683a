/*
 * Exercises the temporary folder handles on a real file system: where a handle's folder lies and
 * who may enter it, how names are built and counted, and what is removed when a handle or its
 * process ends. The fixture points TMPDIR at a scratch folder, and the expected paths are built on
 * m_Base and m_Private. File names are checked against the process id and counter in hex, which
 * Hex8 and Pid compute apart from the handles. Modes and owners come from the external stat tool,
 * and failures are caught as error lists and compared by code and data.
 */
#include "TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Errors.h"
#include "Files.h"
#include "Initialization.h"
#include "StringKinds.h"

namespace fs = boost::filesystem;
using namespace Vantrelle::Bastra;

namespace {

// Pads to eight lower-case hex digits, the form the names use for a process id: 4660 gives
// "00001234".
std::wstring Hex8(unsigned int value)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%08x", value);
    return text;
}

std::wstring Pid()
{
    return Hex8(static_cast<unsigned int>(getpid()));
}

// Mode, owner and kind as the stat tool reports them, links not followed.
std::string StatTool(const std::wstring& path)
{
    // Single quotes make the shell take the spaces and parentheses of the per-user folder name
    // literally. The trailing slash has to go, because with it stat would follow a link to a
    // folder instead of reporting the link.
    const std::string command = "stat -c '%a %u %F' '" + ToU8Sys(DirRemoveDelimiter(path)) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "popen failed";
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    // When stat fails, its message goes to standard error and no line arrives here, so the answer
    // is an empty text that matches no expected value.
    std::string text = read ? line : "";
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::vector<std::wstring> Items(const Error& error)
{
    return std::vector<std::wstring>(error.data.begin(), error.data.end());
}

// Every test gets a fresh system temporary folder through TMPDIR.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An unset TMPDIR is kept apart from an empty one, so that TearDown can restore either.
        // The value is copied because setenv may invalidate the pointer getenv returned.
        const char* old = std::getenv("TMPDIR");
        m_HadTmpDir = old != nullptr;
        if (m_HadTmpDir)
            m_OldTmpDir = old;
        // Must run before setenv below: temp_directory_path reads TMPDIR itself. Each % becomes a
        // random hex digit, so test runs side by side get separate folders.
        m_Root = fs::temp_directory_path() / fs::unique_path("tempdir-test-%%%%-%%%%-%%%%");
        fs::create_directory(m_Root);
        setenv("TMPDIR", m_Root.c_str(), 1);
        m_Base = m_Root.wstring() + L"/";
        // For a user "ann" this ends in "Vantrelle Inc (ann)/". Both expected paths end in a
        // slash, so tests append names directly.
        m_Private = m_Base + L"Vantrelle Inc (" + ToWStr(std::string(getpwuid(geteuid())->pw_name), 0) + L")/";
    }
    void TearDown() override
    {
        if (m_HadTmpDir)
            setenv("TMPDIR", m_OldTmpDir.c_str(), 1);
        else
            unsetenv("TMPDIR");
        fs::remove_all(m_Root);
    }

    static std::unique_ptr<TempDirHandle> Make(const std::wstring& root, const std::wstring& name, int major,
                                               int minor)
    {
        // Takes ownership of the raw pointer from Create, so that the handle is destroyed, and its
        // clean-up runs, even when a test returns early.
        return std::unique_ptr<TempDirHandle>(TempDirHandle::Create(root, name, major, minor));
    }

    bool m_HadTmpDir = false;
    std::string m_OldTmpDir;
    fs::path m_Root;
    std::wstring m_Base;
    std::wstring m_Private;
};

TEST_F(TempDirTest, OwnFolderIsPrivateToTheUser)
{
    const auto handle = Make(L"", L"Tool", 2, 10);
    // Major and minor form one folder name in plain decimal: 2 and 10 give "2.10".
    const std::wstring dir = m_Private + L"Tool/2.10/";
    EXPECT_EQ(handle->GetDirPath(), dir);
    EXPECT_TRUE(IsDir(dir));
    EXPECT_EQ(StatTool(m_Private), "700 " + std::to_string(geteuid()) + " directory");

    // The folder of an earlier run is used again.
    const auto again = Make(L"", L"Tool", 2, 10);
    EXPECT_EQ(again->GetDirPath(), dir);
    const auto other = Make(L"", L"Other", 1, 0);
    EXPECT_EQ(other->GetDirPath(), m_Private + L"Other/1.0/");
}

TEST_F(TempDirTest, OwnFolderIsPrivateWhateverTheUmask)
{
    // This umask strips every permission bit from a newly made folder, so mode 700 can only come
    // from setting it explicitly. The umask belongs to the whole process; EXPECT_NO_THROW, unlike
    // an assertion that returns, makes sure the line restoring it is reached.
    const mode_t old = umask(0777);
    std::unique_ptr<TempDirHandle> handle;
    EXPECT_NO_THROW(handle = Make(L"", L"Tool", 1, 0));
    umask(old);
    EXPECT_EQ(StatTool(m_Private), "700 " + std::to_string(geteuid()) + " directory");
}

// Anyone may create folders in a shared temporary folder; one planted under
// our name must never be used.
TEST_F(TempDirTest, PlantedPerUserFolderIsRefused)
{
    // The path has no trailing slash, so that a link or a plain file can be put at it as well as a
    // folder.
    const fs::path planted = fs::path(ToU8Sys(DirRemoveDelimiter(m_Private)));
    const fs::path elsewhere = m_Root / "elsewhere";
    struct Case
    {
        const char* what;
        std::function<void()> plant;
    };
    std::vector<Case> cases = {
        {"link to a private folder",
         [&] {
             // The target has the right owner and mode 700, so only the link itself gives the case
             // away; a check that followed the link would accept it.
             fs::create_directory(elsewhere);
             fs::permissions(elsewhere, fs::perms(0700));
             fs::create_directory_symlink(elsewhere, planted);
         }},
        {"dangling link", [&] { fs::create_symlink(elsewhere, planted); }},
        {"group-writable folder",
         [&] {
             fs::create_directory(planted);
             fs::permissions(planted, fs::perms(0770));
         }},
        {"world-writable sticky folder",
         [&] {
             // The mode is set in a second step because the umask would cut bits from the one
             // given at creation. The sticky bit limits who may remove entries but still lets
             // anyone add them, so it does not make the folder private.
             fs::create_directory(planted);
             fs::permissions(planted, fs::perms(01777));
         }},
        {"file", [&] { FileWriteContent(DirRemoveDelimiter(m_Private), "x"); }},
    };
    // Only root may give a folder to another user, so other users run the test without this case.
    if (geteuid() == 0) {
        cases.push_back({"folder of another user", [&] {
                             fs::create_directory(planted);
                             fs::permissions(planted, fs::perms(0700));
                             // A failed assertion here leaves only the lambda, not the test; it
                             // needs the lambda to return void.
                             ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
                         }});
    }
    const std::wstring dir = m_Private + L"Tool/2.10/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const Errors errors = ExpectErrors([&] { Make(L"", L"Tool", 2, 10); });
        ASSERT_TRUE(errors.Has(cannotCreateTempDir));
        EXPECT_EQ(errors.back().code, GetErrorCodeString(cannotCreateTempDir));
        // The first data item names the full folder asked for, down to "Tool/2.10/", although the
        // refusal concerns the per-user folder two levels above it.
        EXPECT_EQ(Items(errors.back()).at(0), dir);
        // Refusal must come before anything is written: neither the target of the link nor the
        // planted folder may have gained a "Tool" entry.
        EXPECT_FALSE(fs::exists(elsewhere / "Tool"));
        EXPECT_FALSE(fs::exists(planted / "Tool"));
        // Clears the way for the next case. For a link this removes the link and not its target,
        // so the target needs its own call; a missing path is no error.
        fs::remove_all(planted);
        fs::remove_all(elsewhere);
    }
}

TEST_F(TempDirTest, FolderReplacedAfterCreationIsRefusedAndRemovedOneComesBack)
{
    const auto handle = Make(L"", L"Tool", 2, 10);
    // The whole per-user tree goes while the handle is alive. The next request for a name has to
    // build it again, with mode 700 as on the first creation.
    fs::remove_all(ToU8Sys(m_Private));
    const std::wstring first = handle->GetFilePath(L"", L"");
    EXPECT_EQ(GetParentDirPath(first), handle->GetDirPath());
    EXPECT_EQ(StatTool(m_Private), "700 " + std::to_string(geteuid()) + " directory");

    fs::remove_all(ToU8Sys(m_Private));
    fs::create_directories(m_Root / "elsewhere");
    fs::create_directory_symlink(m_Root / "elsewhere", ToU8Sys(DirRemoveDelimiter(m_Private)));
    // The same handle passed its check before the swap, so this fails only if the folder is
    // examined again on each request. The target must also stay empty.
    const Errors errors = ExpectErrors([&] { handle->GetFilePath(L"", L""); });
    EXPECT_TRUE(errors.Has(cannotCreateTempDir));
    EXPECT_TRUE(fs::is_empty(m_Root / "elsewhere"));

    // A caller's folder is simply created again.
    const std::wstring root = m_Base + L"r";
    DirCreate(root);
    const auto rooted = Make(root, L"Tool", 0, 0);
    // The root existed when the handle was made, as creation requires; it disappears only
    // afterwards.
    DirRemove(root, true);
    rooted->GetFilePath(L"", L"");
    EXPECT_TRUE(IsDir(root));
}

TEST_F(TempDirTest, CallersFolderAndTheFormOfNames)
{
    const std::wstring root = m_Base + L"r";
    DirCreate(root);
    const auto handle = Make(root, L"Tool", 7, 8);
    // In a caller's folder the version 7.8 appears nowhere, and the tool's name moves into the
    // file names as "Tool_".
    EXPECT_EQ(handle->GetDirPath(), root + L"/");
    // The three requests share one counter, whatever their prefix and extension: 0, 1, 2. An
    // extension gets one dot whether or not it brings its own, and an empty prefix or extension
    // leaves out its separator too.
    EXPECT_EQ(handle->GetFilePath(L"swp", L"tmp"), root + L"/Tool_" + Pid() + L"_swp_00000000.tmp");
    EXPECT_EQ(handle->GetFilePath(L"swp", L".tmp"), root + L"/Tool_" + Pid() + L"_swp_00000001.tmp");
    EXPECT_EQ(handle->GetFilePath(L"", L""), root + L"/Tool_" + Pid() + L"_00000002");
    EXPECT_FALSE(FileDirExists(root + L"/Tool_" + Pid() + L"_00000002")) << "names are not created";
    // A default-constructed iterator is the end iterator, so equality means the folder has no
    // entries.
    EXPECT_EQ(fs::directory_iterator(ToU8Sys(root)), fs::directory_iterator()) << "nothing made on disk";

    const Errors errors = ExpectErrors([&] { Make(m_Base + L"missing", L"Tool", 1, 0); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
    EXPECT_EQ(Items(errors[0]), std::vector<std::wstring>{L"Temporary directoy does not exist at: " + m_Base + L"missing"});
}

TEST_F(TempDirTest, NamesSkipWhateverExistsAndNeverComeBack)
{
    const auto handle = Make(L"", L"Tool", 1, 0);
    const std::wstring dir = handle->GetDirPath();
    FileWriteContent(dir + Pid() + L"_x_00000000.tmp", "left over");
    // The link's target does not exist. A test that followed links would call this name free, yet
    // opening it for writing could create a file somewhere else.
    fs::create_symlink(m_Root / "nowhere", ToU8Sys(dir + Pid() + L"_x_00000001.tmp"));
    // Numbers 0 and 1 are taken by the file and the link, so the first answer is 2. Nothing is
    // created under that name, and still the next answer is 3: the counter moves on with each name
    // handed out.
    EXPECT_EQ(handle->GetFilePath(L"x", L"tmp"), dir + Pid() + L"_x_00000002.tmp");
    EXPECT_EQ(handle->GetFilePath(L"x", L"tmp"), dir + Pid() + L"_x_00000003.tmp");
}

TEST_F(TempDirTest, PrefixOrExtensionThatLeavesTheFolderIsRefused)
{
    const auto handle = Make(L"", L"Tool", 1, 0);
    // Both kinds of slash count as separators. The strings with a zero character need an explicit
    // length, since building them from the literal alone would stop at the zero.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a/b", L"tmp"}, {L"x", L"x\\y"}, {L"..\\up", L""}, {std::wstring(L"a\0b", 3), L""}, {L"", std::wstring(L"t\0", 2)},
    };
    for (const auto& c : cases) {
        const Errors errors = ExpectErrors([&] { handle->GetFilePath(c.first, c.second); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
        EXPECT_EQ(errors[0].data.size(), 2u);
    }
    // The counter is still at zero: refused requests used up no number.
    EXPECT_EQ(handle->GetFilePath(L"", L""), handle->GetDirPath() + Pid() + L"_00000000");

    // A name the existence test cannot look at fails as that test fails.
    const std::wstring longPrefix(300, L'p');
    const Errors tooLong = ExpectErrors([&] { handle->GetFilePath(longPrefix, L""); });
    ASSERT_FALSE(tooLong.empty());
    EXPECT_EQ(tooLong.back().code, ExpectErrors([&] {
                                       FileDirExists(handle->GetDirPath() + longPrefix);
                                   }).back().code);
    EXPECT_EQ(tooLong.back().code, "C++::std::exception");
}

TEST_F(TempDirTest, DestructionRemovesOnlyThisProcessEntries)
{
    // Flipping the lowest bit gives an id that differs from this process's own: 00001234 becomes
    // 00001235.
    const std::wstring otherPid = Hex8(static_cast<unsigned int>(getpid()) ^ 1u);
    const std::wstring root = m_Base + L"r/";
    DirCreate(root + L"nested");
    auto named = Make(root, L"Tool", 0, 0);
    FileWriteContent(named->GetFilePath(L"a", L"tmp"), "x");
    DirCreate(root + L"Tool_" + Pid() + L"_sub/deeper");
    FileWriteContent(root + L"Tool_" + Pid() + L"_sub/deeper/f", "x");
    DirCreate(root + L"Tool_" + Pid() + L"_empty");
    // Each name misses in one respect: another process id, another tool, no tool name, or a
    // matching name inside a folder that does not match.
    const std::vector<std::wstring> kept = {
        L"Tool_" + otherPid + L"_a_00000000.tmp", L"Other_" + Pid() + L"_00000000", Pid() + L"_00000000",
        L"nested/Tool_" + Pid() + L"_00000000",
    };
    for (const std::wstring& name : kept)
        FileWriteContent(root + name, "x");
    // The destructor does the removal, so the handle is released before the checks and not at the
    // end of the test.
    named.reset();
    for (const std::wstring& name : kept)
        EXPECT_TRUE(FileDirExists(root + name)) << ToU8Sys(name);
    EXPECT_FALSE(FileDirExists(root + L"Tool_" + Pid() + L"_a_00000000.tmp"));
    // A matching folder is tried before its content: an empty one goes,
    // the others stay behind, emptied.
    EXPECT_FALSE(FileDirExists(root + L"Tool_" + Pid() + L"_empty"));
    EXPECT_FALSE(FileDirExists(root + L"Tool_" + Pid() + L"_sub/deeper/f"));
    // Traced: "_sub" still holds "deeper" when it is tried, and "deeper" still holds "f", so both
    // folders stay and only the file goes.
    EXPECT_TRUE(IsDir(root + L"Tool_" + Pid() + L"_sub/deeper"));

    auto own = Make(L"", L"Tool", 1, 0);
    const std::wstring dir = own->GetDirPath();
    FileWriteContent(own->GetFilePath(L"", L""), "x");
    FileWriteContent(own->GetFilePath(L"p", L"pdf"), "x");
    FileWriteContent(dir + otherPid + L"_00000000", "x");
    // In the user's own folder names start with the process id, without the tool's name. Both
    // files of this process go; the folder itself stays, with the other process's file.
    own.reset();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(ToU8Sys(dir)))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{ToU8Sys(otherPid) + "_00000000"});

    // A folder that is gone is no reason to fail.
    auto gone = Make(root, L"Tool", 0, 0);
    DirRemove(root, true);
    EXPECT_NO_THROW(gone.reset());
}

// A child that makes a file under its handle's names and is then killed
// outright (when kill) or waits until its pipe closes; answers its pid.
pid_t MakeFileInChild(const std::wstring& root, bool kill, int& keepAlive)
{
    // Over "ready" the child reports one byte once its file exists. Over "hold" nothing is ever
    // sent: the parent keeps the write end, and closing it is the signal to end.
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // Without this the child would hold a write end of its own pipe, and its read below would
        // never see the end.
        close(hold[1]);
        // Created after the fork, so that the names carry the child's process id.
        std::unique_ptr<TempDirHandle> handle(TempDirHandle::Create(root, L"Tool", 0, 0));
        std::wstring path;
        // Open, and so locked, until the child ends.
        FILE* file = CreateTempFile(*handle, L"a", L"tmp", path);
        // SIGKILL runs no destructors, so the handle cannot clean up and the file is left behind,
        // which is what the stale removal needs to find.
        if (file == nullptr || write(ready[1], "x", 1) != 1 || kill)
            raise(SIGKILL);
        char byte;
        while (read(hold[0], &byte, 1) > 0) {
        }
        raise(SIGKILL);
    }
    // With the parent's copy closed, the read below returns zero if the child dies before
    // reporting, instead of blocking for ever.
    close(ready[1]);
    close(hold[0]);
    char byte = 0;
    const bool made = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    keepAlive = hold[1];
    // A killed child keeps its process id as a zombie until it is waited for, so it is reaped here
    // before anyone asks whether that id is still in use.
    if (kill || !made) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    return made ? child : -1;
}

TEST_F(TempDirTest, StaleRemovalTakesOnlyWhatEndedProcessesLeft)
{
    const std::wstring root = m_Base + L"r/";
    DirCreate(root);
    int killedPipe = -1, livingPipe = -1;
    const pid_t killed = MakeFileInChild(root, true, killedPipe);
    const pid_t living = MakeFileInChild(root, false, livingPipe);
    ASSERT_GT(killed, 0);
    ASSERT_GT(living, 0);
    close(killedPipe);
    const std::wstring killedFile = root + L"Tool_" + Hex8(unsigned(killed)) + L"_a_00000000.tmp";
    const std::wstring livingFile = root + L"Tool_" + Hex8(unsigned(living)) + L"_a_00000000.tmp";
    // Another handle's name and a folder of the killed process.
    const std::wstring otherName = root + L"Other_" + Hex8(unsigned(killed)) + L"_00000000";
    const std::wstring folder = root + L"Tool_" + Hex8(unsigned(killed)) + L"_sub";
    FileWriteContent(otherName, "x");
    DirCreate(folder + L"/deeper");
    ASSERT_TRUE(FileDirExists(killedFile));
    ASSERT_TRUE(FileDirExists(livingFile));

    auto own = Make(root, L"Tool", 0, 0);
    const std::wstring ownFile = own->GetFilePath(L"", L"");
    FileWriteContent(ownFile, "x");
    std::vector<std::wstring> removed = own->RemoveStale();
    // The order of the answer is not relied on. After sorting, "_a_..." comes before "_sub". The
    // folder is reported once, without its nested "deeper".
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::wstring>{killedFile, folder}));
    EXPECT_FALSE(FileDirExists(killedFile));
    EXPECT_TRUE(FileDirExists(livingFile));
    EXPECT_TRUE(FileDirExists(ownFile));
    EXPECT_TRUE(FileDirExists(otherName));

    close(livingPipe);
    int status = 0;
    // Closing the pipe only lets the child end; waiting makes sure it is gone, and its lock with
    // it, before the next sweep.
    ASSERT_EQ(waitpid(living, &status, 0), living);
    EXPECT_EQ(own->RemoveStale(), std::vector<std::wstring>{livingFile});

    // A process this one cannot see (another PID namespace sharing the
    // folder) still holds its file's lock: the file stays until it ends.
    const std::wstring hidden = root + L"Tool_3ffffff0_00000000";
    FileWriteContent(hidden, "x");
    const int held = open(ToU8Sys(hidden).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file, not to the process, so it also conflicts with a second
    // open made by this same process. Closing the only descriptor releases it.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_TRUE(own->RemoveStale().empty());
    EXPECT_TRUE(FileDirExists(hidden));
    close(held);
    EXPECT_EQ(own->RemoveStale(), std::vector<std::wstring>{hidden});
}

TEST_F(TempDirTest, CreateTempFileMakesAPrivateFile)
{
    const auto handle = Make(L"", L"Tool", 1, 0);
    std::wstring path;
    FILE* stream = CreateTempFile(*handle, L"doc", L"pdf", path);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(path, handle->GetDirPath() + Pid() + L"_doc_00000000.pdf");
    EXPECT_EQ(std::fputs("secret", stream) >= 0, true);
    // A stream open for both directions must be repositioned between writing and reading. The
    // zero-filled buffer supplies the terminator after the six characters read.
    std::rewind(stream);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 6, stream), 6u);
    EXPECT_STREQ(text, "secret");
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(StatTool(path), "600 " + std::to_string(geteuid()) + " regular file");
}

// Opens up the inherited counter, so that a test can start near its end instead of asking for some
// four billion names.
class CounterAtHandle : public TempDirHandleImpl
{
public:
    using TempDirHandleImpl::TempDirHandleImpl;
    void SetCounter(std::uint32_t value) { m_Counter = value; }
};

TEST_F(TempDirTest, NamesRunOutAtTheLastCounter)
{
    CounterAtHandle handle(L"", m_Base, L"");
    handle.SetCounter(0xFFFFFFFE);
    EXPECT_EQ(handle.GetFilePath(L"", L"t"), m_Base + Pid() + L"_fffffffe.t");
    // Asked twice to show that the refusal lasts: a counter that still advanced on failure would
    // wrap from ffffffff to 0 and hand out old numbers again.
    for (int i = 0; i < 2; ++i) {
        const Errors errors = ExpectErrors([&] { handle.GetFilePath(L"", L"t"); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(notEnoughResources));
        EXPECT_EQ(Items(errors[0]), std::vector<std::wstring>{L"Cannot generate unique temp file name"});
    }
}

TEST_F(TempDirTest, ThreadsSharingAHandleGetDistinctNames)
{
    const auto handle = Make(L"", L"Tool", 1, 0);
    // Sized before any thread starts and not resized later, so the references stay valid. Each
    // thread fills only its own list and needs no lock.
    std::vector<std::vector<std::wstring>> names(4);
    std::vector<std::thread> threads;
    for (auto& list : names)
        threads.emplace_back([&handle, &list] {
            for (int i = 0; i < 200; ++i)
                list.push_back(handle->GetFilePath(L"t", L""));
        });
    for (auto& thread : threads)
        thread.join();
    std::set<std::wstring> all;
    for (const auto& list : names)
        all.insert(list.begin(), list.end());
    // Four threads with 200 names each make 800; a repeated name would collapse in the set and
    // lower the count. No files are made, so only the counter keeps the names apart.
    EXPECT_EQ(all.size(), 800u);
}

} // namespace

// Documents that outside programs write by path go into a folder that no one
// else can guess or enter, in the user's own place as well as in a shared
// root; the folder goes away with the handle.
TEST_F(TempDirTest, PrivateFolderHasARandomNameAndGoesWithItsHandle)
{
    const std::wstring shared = m_Base + L"shared";
    DirCreate(shared);
    // Mode 1777 is that of a usual shared temporary folder: anyone may add entries, but only their
    // owners may remove them.
    chmod(ToU8Sys(shared).c_str(), 01777);
    struct Case
    {
        std::wstring root;
        std::wstring parent;  // where the folder must appear
        std::wstring stem;    // its name up to the random part
    };
    // An empty root means the user's own place, where tool and version are parent folders. In a
    // shared root the tool's name leads the folder name and the version is left out.
    const Case cases[] = {{L"", m_Private + L"Engine/5.0/", L""}, {shared, shared + L"/", L"Engine_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToU8Sys(c.root));
        std::unique_ptr<TempDirHandle> one(TempDirHandle::CreatePrivate(c.root, L"Engine", 5, 0));
        std::unique_ptr<TempDirHandle> two(TempDirHandle::CreatePrivate(c.root, L"Engine", 5, 0));
        const std::wstring dir = one->GetDirPath();
        ASSERT_EQ(GetParentDirPath(dir), c.parent);
        const std::wstring name = GetFileDirName(dir);
        // Six random characters follow the stem: 6 in all in the user's own place, 7 + 6 = 13
        // after "Engine_".
        EXPECT_EQ(name.size(), c.stem.size() + 6);
        EXPECT_EQ(name.compare(0, c.stem.size(), c.stem), 0);
        EXPECT_NE(dir, two->GetDirPath());
        EXPECT_EQ(StatTool(dir), "700 " + std::to_string(geteuid()) + " directory");

        const std::wstring file = one->GetFilePath(L"doc", L"pdf");
        EXPECT_EQ(file, dir + Pid() + L"_doc_00000000.pdf");
        FileWriteContent(file, std::string("%PDF-1.4\n"));
        // This name carries no process id, so an ordinary handle would leave it; a private folder
        // goes with everything in it.
        DirCreate(dir + L"sub");
        one.reset();
        EXPECT_FALSE(FileDirExists(dir)) << "removed with all it held";
        EXPECT_TRUE(IsDir(two->GetDirPath()));
    }

    // Removed from outside, it comes back private at the same name.
    std::unique_ptr<TempDirHandle> handle(TempDirHandle::CreatePrivate(L"", L"Engine", 5, 0));
    fs::remove_all(ToU8Sys(DirRemoveDelimiter(handle->GetDirPath())));
    const std::wstring path = handle->GetFilePath(L"", L"ps");
    EXPECT_EQ(StatTool(handle->GetDirPath()), "700 " + std::to_string(geteuid()) + " directory");
    EXPECT_EQ(GetParentDirPath(path), handle->GetDirPath());
    // ... held again, so that a sweep for folders left behind keeps it.
    EXPECT_TRUE(TempDirHandle::RemoveStalePrivate(L"", L"Engine", 5, 0).empty());
    EXPECT_TRUE(IsDir(handle->GetDirPath()));

    const Errors missing = ExpectErrors([&] { TempDirHandle::CreatePrivate(m_Base + L"missing", L"E", 1, 0); });
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].code, GetErrorCodeString(wrongParam));
    // The root is valid here, so the slash in the tool's name is the only reason to refuse.
    const Errors slash = ExpectErrors([&] { TempDirHandle::CreatePrivate(shared, L"a/b", 1, 0); });
    ASSERT_EQ(slash.size(), 1u);
    EXPECT_EQ(slash[0].code, GetErrorCodeString(wrongParam));
}
