#include "Mintor/Engine.h"

#include <string>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/Initialization.h"
#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"
#include "Bastra/TempDir.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Mintor/EngineTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using Testing::DataFolders;
using Testing::ScratchDir;

std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

unsigned int ModeOf(const std::wstring& path)
{
    struct stat st;
    if (lstat(Bastra::ToU8Sys(Bastra::DirRemoveDelimiter(path)).c_str(), &st) != 0)
        return 0xFFFFFFFF;
    return st.st_mode & 07777;
}

TEST(MintorEngine, NotStarted)
{
    ASSERT_FALSE(IsInitialized());
    const Bastra::Errors errors = UnInitialize();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, GetErrorCodeString(ERR_NOT_INITIALIZED));
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([] { GetTempFilePath(L"a", L"ps"); })),
              GetErrorCodeString(ERR_NOT_INITIALIZED));
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([] { GetTempDirPath(); })), GetErrorCodeString(ERR_NOT_INITIALIZED));
}

// Starts count; only the last stop removes the temporary folder, which is
// private and not at a name anyone could have guessed.
TEST(MintorEngine, CountedStartsAndThePrivateTemporaryFolder)
{
    ScratchDir root;
    ASSERT_TRUE(Initialize(L"", DataFolders(), root.Path(), L"").empty());
    EXPECT_TRUE(IsInitialized());
    EXPECT_TRUE(Folvex::DAL::IsInitialized());
    EXPECT_EQ(GetProductName(), L"Vantrelle Inc. Pressmint 5");

    const std::wstring dir = GetTempDirPath();
    EXPECT_EQ(Bastra::GetParentDirPath(dir), root.Path());
    const std::wstring name = Bastra::GetFileDirName(dir);
    EXPECT_EQ(name.size(), std::wstring(L"Mintor_XXXXXX").size());
    EXPECT_EQ(name.compare(0, 7, L"Mintor_"), 0);
    EXPECT_EQ(ModeOf(dir), 0700u);

    const std::wstring first = GetTempFilePath(L"ps", L"pdf");
    const std::wstring second = GetTempFilePath(L"ps", L"pdf");
    EXPECT_NE(first, second);
    EXPECT_EQ(Bastra::GetParentDirPath(first), dir);
    EXPECT_FALSE(Bastra::FileDirExists(first)) << "names only";
    Bastra::FileWriteContent(first, std::string("%!PS\n"));
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([] { GetTempFilePath(L"a/b", L""); })), "Bastra::wrongParam");

    ASSERT_TRUE(Initialize(L"Other", DataFolders(), L"", L"").empty());
    EXPECT_EQ(GetProductName(), L"Vantrelle Inc. Pressmint 5");
    EXPECT_EQ(GetTempDirPath(), dir);
    ASSERT_TRUE(UnInitialize().empty());
    EXPECT_TRUE(IsInitialized());
    EXPECT_TRUE(Bastra::IsFile(first));

    ASSERT_TRUE(UnInitialize().empty());
    EXPECT_FALSE(IsInitialized());
    EXPECT_FALSE(Folvex::DAL::IsInitialized());
    EXPECT_FALSE(Bastra::FileDirExists(dir)) << "removed with its files";
    EXPECT_EQ(GetProductName(), L"Vantrelle Inc. Pressmint 5") << "kept after the stop";

    // Without a root the folder is made in the user's own place.
    ASSERT_TRUE(Initialize(L"Named", DataFolders(), L"", L"").empty());
    EXPECT_EQ(GetProductName(), L"Named");
    const std::wstring own = GetTempDirPath();
    EXPECT_EQ(ModeOf(own), 0700u);
    EXPECT_NE(own.find(L"/Mintor/5.0/"), std::wstring::npos);
    ASSERT_TRUE(UnInitialize().empty());
    EXPECT_FALSE(Bastra::FileDirExists(own));
}

// A process that makes the engine's kind of private folder in root and
// holds it as the engine does, until it is killed.
class FolderHolder
{
public:
    explicit FolderHolder(const std::wstring& root)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0) {
            close(ready[0]);
            std::string path;
            try {
                Bastra::TempDirHandle* handle = Bastra::TempDirHandle::CreatePrivate(root, L"Mintor", 5, 0);
                path = Bastra::ToU8Sys(handle->GetDirPath());
                Bastra::FileWriteContent(handle->GetDirPath() + L"job.pdf", std::string(4096, 'x'));
            } catch (...) {
            }
            ssize_t ignored = write(ready[1], path.data(), path.size());
            (void)ignored;
            close(ready[1]);
            for (;;)
                pause();
        }
        close(ready[1]);
        char buffer[4096];
        ssize_t got;
        while ((got = read(ready[0], buffer, sizeof buffer)) > 0)
            m_Dir.append(buffer, static_cast<std::size_t>(got));
        close(ready[0]);
    }
    ~FolderHolder() { Kill(); }
    void Kill()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
            m_Pid = -1;
        }
    }
    // The folder, ending with a slash; empty when it could not be made.
    std::string Dir() const { return m_Dir; }

private:
    pid_t m_Pid = -1;
    std::string m_Dir;
};

bool Present(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Engines killed with their jobs leave their private folders behind; the
// next start removes those of ended processes and nothing else.
TEST(MintorEngine, StartRemovesTheFoldersOfEndedEngines)
{
    namespace fs = boost::filesystem;
    ScratchDir root, elsewhere;
    const std::string r = Bastra::ToU8Sys(root.Path());

    FolderHolder killed(root.Path());
    FolderHolder living(root.Path());
    ASSERT_FALSE(killed.Dir().empty());
    ASSERT_FALSE(living.Dir().empty());
    killed.Kill();
    ASSERT_TRUE(Present(killed.Dir() + "job.pdf"));

    // A folder that no process ever locked, as older engines left them.
    fs::create_directory(r + "Mintor_0ld3r1");
    Bastra::FileWriteContent(root.Path() + L"Mintor_0ld3r1/job.pdf", std::string("x"));
    // Things that are not the engine's folders.
    fs::create_directory(Bastra::ToU8Sys(elsewhere.Path()) + "target");
    Bastra::FileWriteContent(elsewhere.Path() + L"target/keep.txt", std::string("keep"));
    fs::create_directory_symlink(Bastra::ToU8Sys(elsewhere.Path()) + "target", r + "Mintor_L1nked");
    const char* const untouched[] = {"Mintor_Seven77", "Mintor_ab-cde", "Mintor_abc", "Other_abc123",
                                     "mintor_abc123", "Mintor_abc123.d"};
    for (const char* name : untouched) {
        fs::create_directory(r + name);
        Bastra::FileWriteContent(root.Path() + Bastra::ToWStr(std::string(name), 0) + L"/keep.txt",
                                 std::string("keep"));
    }
    Bastra::FileWriteContent(root.Path() + L"Mintor_F1le00", std::string("a file"));
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        fs::create_directory(r + "Mintor_N0body");
        ASSERT_EQ(chown((r + "Mintor_N0body").c_str(), 65534, 65534), 0);
    }

    ASSERT_TRUE(Initialize(L"", DataFolders(), root.Path(), L"").empty());
    EXPECT_FALSE(Present(killed.Dir())) << "the folder of a killed engine";
    EXPECT_FALSE(Present(r + "Mintor_0ld3r1")) << "a folder no one holds";
    EXPECT_TRUE(Present(living.Dir() + "job.pdf")) << "the folder of a running engine";
    EXPECT_TRUE(Bastra::IsDir(GetTempDirPath())) << "its own";
    EXPECT_TRUE(Present(r + "Mintor_L1nked"));
    EXPECT_EQ(Bastra::FileReadContent(elsewhere.Path() + L"target/keep.txt"), "keep");
    for (const char* name : untouched)
        EXPECT_TRUE(Present(r + name + "/keep.txt")) << name;
    EXPECT_TRUE(Present(r + "Mintor_F1le00"));
    if (asRoot)
        EXPECT_TRUE(Present(r + "Mintor_N0body")) << "another user's folder";

    // The running engine's folder goes once that engine is killed too.
    living.Kill();
    ASSERT_TRUE(UnInitialize().empty());
    ASSERT_TRUE(Initialize(L"", DataFolders(), root.Path(), L"").empty());
    EXPECT_FALSE(Present(living.Dir()));
    ASSERT_TRUE(UnInitialize().empty());
}

// A failed start reports why, leaves the count at 0 and keeps what its
// earlier steps did: the libraries below stay started, and the product name
// and Ghostscript folder stay stored once their steps have passed.
TEST(MintorEngine, FailedStartsKeepTheStepsBeforeTheFailure)
{
    ScratchDir root;
    ScratchDir ghost;
    const std::wstring ghostFolder = ghost.Path().substr(0, ghost.Path().size() - 1);
    struct Case
    {
        const char* name;
        std::wstring productName;
        // What GetProductName and GetGSDirPath give after the failed start.
        std::wstring storedName;
        std::wstring storedGSDir;
        std::wstring tempRoot;
        std::wstring gsDir;
        bool dalStarted;
        std::string code;
        std::wstring item;
    };
    const Case cases[] = {
        {"missing Ghostscript folder", L"Product A", L"Product A", L"", root.Path(), root.Path() + L"no-gs", true,
         GetErrorCodeString(ERR_WRONG_PARAM), root.Path() + L"no-gs"},
        // The document access layer refuses the root: nothing is stored.
        {"missing temporary root", L"Product B", L"Product A", L"", root.Path() + L"no-root", ghostFolder, false,
         "", L""},
        // No folder can be made under /proc, not even by root.
        {"temporary folder refused", L"Product C", L"Product C", ghost.Path(), L"/proc", ghostFolder, true, "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bastra::Errors errors = Initialize(c.productName, DataFolders(), c.tempRoot, c.gsDir);
        EXPECT_EQ(GetProductName(), c.storedName);
        EXPECT_EQ(GetGSDirPath(), c.storedGSDir);
        ASSERT_FALSE(errors.empty());
        if (!c.code.empty()) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, c.code);
            ASSERT_EQ(errors[0].data.size(), 1u);
            EXPECT_EQ(errors[0].data.front(), c.item);
        }
        EXPECT_FALSE(IsInitialized());
        EXPECT_TRUE(Bastra::IsInitialized());
        EXPECT_EQ(Folvex::DAL::IsInitialized(), c.dalStarted);
        EXPECT_EQ(CodeOf(UnInitialize()), GetErrorCodeString(ERR_NOT_INITIALIZED));
        // The starts it kept are the caller's to give back.
        if (c.dalStarted)
            EXPECT_TRUE(Folvex::DAL::UnInitialize().empty());
        EXPECT_TRUE(Bastra::UnInitialize().empty());
        EXPECT_FALSE(Bastra::IsInitialized());
    }
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
