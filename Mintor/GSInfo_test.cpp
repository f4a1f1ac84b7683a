/*
 * Builds small folder trees on disk, runs the Ghostscript search over them and compares the path
 * and base folder it reports. Most tests pass their own folders to FindGSInfo, so the outcome does
 * not depend on what the machine has installed. The last one goes through GetGSInfo with an engine
 * set up around it, and so also meets the real /bin and /usr/bin. Expected paths are made by
 * appending names straight to a scratch path, which relies on that path ending in a slash.
 */
#include "Mintor/GSInfo.h"

#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Mintor/EngineTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

namespace fs = boost::filesystem;
using Testing::EngineScope;
using Testing::ScratchDir;

// Builders of a Ghostscript folder's content, relative to the folder.
void MakeFile(const std::wstring& path)
{
    fs::create_directories(fs::path(Bastra::ToU8Sys(path)).parent_path());
    Bastra::FileWriteContent(path, std::string("#!/bin/sh\n"));
}

// The target is stored as given and resolved from the link's own folder: "../real/ghostscript-10"
// in bin/gs leads to real/ghostscript-10. It need not exist, which allows dangling links.
void MakeLink(const std::string& target, const std::wstring& path)
{
    fs::create_directories(fs::path(Bastra::ToU8Sys(path)).parent_path());
    fs::create_symlink(fs::path(target), fs::path(Bastra::ToU8Sys(path)));
}

// The search over the configured folder alone, then over a system folder of
// the test's own.
TEST(MintorGSInfo, WhatCountsAsTheExecutable)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::wstring& dir)> build;
        std::wstring file;  // relative to the configured folder; empty: none there
        // Also relative to the configured folder, and compared only when file is set. Two levels
        // up from a/b/c/gs is a/b/; from bin/gs it is the configured folder itself, hence empty.
        std::wstring base;
    };
    const Case cases[] = {
        {"bin/gs", [](const std::wstring& d) { MakeFile(d + L"bin/gs"); }, L"bin/gs", L""},
        {"deeper", [](const std::wstring& d) { MakeFile(d + L"a/b/c/gs"); }, L"a/b/c/gs", L"a/b/"},
        {"link to a file",
         [](const std::wstring& d) {
             MakeFile(d + L"real/ghostscript-10");
             MakeLink("../real/ghostscript-10", d + L"bin/gs");
         },
         L"bin/gs", L""},
        {"names that are not gs",
         [](const std::wstring& d) {
             // A folder named gs must not match, though the search still descends into it.
             fs::create_directories(Bastra::ToU8Sys(d + L"gs/inner"));
             MakeFile(d + L"bin/GS");
             MakeFile(d + L"bin/gs.sh");
             MakeFile(d + L"bin/xgs");
             MakeFile(d + L"bin/gsx");
         },
         L"", L""},
        {"link to a folder, dangling link",
         [](const std::wstring& d) {
             // Both links bear the right name but fail the file check: one resolves to nothing,
             // the other to a folder. The file is reported by its real path, not through lib/gs.
             MakeFile(d + L"elsewhere/gs");
             MakeLink("/nonexistent/gs", d + L"bin/gs");
             MakeLink("../elsewhere", d + L"lib/gs");
         },
         L"elsewhere/gs", L""},
        {"links to folders are not followed",
         [](const std::wstring& d) {
             // Following this link could turn up the machine's own gs under the configured folder;
             // following the next would lead back up the tree.
             MakeLink("/usr/bin", d + L"bin/system");
             MakeLink("..", d + L"bin/loop");
         },
         L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir configured;
        ScratchDir system;
        c.build(configured.Path());
        // Present in each case, so a configured match has to win over it and a case without one
        // has to fall through to it.
        MakeFile(system.Path() + L"sub/gs");
        const GSInfo info = FindGSInfo(configured.Path(), {system.Path() + L"missing", system.Path()});
        if (c.file.empty()) {
            EXPECT_EQ(info.filePath, system.Path() + L"sub/gs");
            EXPECT_EQ(info.baseDirPath, L"") << "none for a system folder";
        } else {
            EXPECT_EQ(info.filePath, configured.Path() + c.file);
            EXPECT_EQ(info.baseDirPath, configured.Path() + c.base);
        }
    }
}

TEST(MintorGSInfo, NoneFound)
{
    ScratchDir empty;
    fs::create_directories(Bastra::ToU8Sys(empty.Path() + L"gs"));
    MakeFile(empty.Path() + L"x/gs.exe");
    for (const std::wstring& configured : {std::wstring(), empty.Path()}) {
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { FindGSInfo(configured, {empty.Path(), empty.Path() + L"missing"}); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(ERR_GS_NOT_FOUND));
        EXPECT_TRUE(errors[0].data.empty());
    }
}

// A folder that cannot be read is passed over, not the end of the search.
// Root reads every folder, so then the search runs in a child process as an
// unprivileged user.
TEST(MintorGSInfo, UnreadableFolderIsPassedOver)
{
    ScratchDir configured;
    MakeFile(configured.Path() + L"a/closed/gs");
    MakeFile(configured.Path() + L"z/gs");
    // The unprivileged child must be able to enter these folders, or it would miss z/gs for the
    // wrong reason.
    for (const wchar_t* folder : {L"", L"a", L"z"})
        chmod(Bastra::ToU8Sys(configured.Path() + folder).c_str(), 0755);
    // No execute bit: the search asks for a regular file, not a runnable one.
    chmod(Bastra::ToU8Sys(configured.Path() + L"z/gs").c_str(), 0644);
    chmod(Bastra::ToU8Sys(configured.Path() + L"a/closed").c_str(), 0);
    // Exceptions become false so that none unwinds out of the forked child into the test runner's
    // code.
    const auto search = [&]() -> bool {
        try {
            return FindGSInfo(configured.Path(), {}).filePath == configured.Path() + L"z/gs";
        } catch (...) {
            return false;
        }
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(search());
    } else {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The group goes first, because after setuid the process may no longer change it. _exit
        // leaves without running destructors or exit handlers that belong to the parent.
        if (child == 0)
            _exit(setgid(65534) == 0 && setuid(65534) == 0 && search() ? 0 : 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Without access to the folder, an owner other than root could not delete the file inside.
    chmod(Bastra::ToU8Sys(configured.Path() + L"a/closed").c_str(), 0700);
}

// The engine's own search: the configured folder first, then this machine's
// Ghostscript in the system folders.
TEST(MintorGSInfo, ConfiguredFolderWinsOverTheSystem)
{
    ScratchDir ghost;
    MakeFile(ghost.Path() + L"bin/gs");
    {
        // Passed without its trailing slash, while the base expected below still has one.
        EngineScope engine(ghost.Path().substr(0, ghost.Path().size() - 1));
        const GSInfo info = GetGSInfo();
        EXPECT_EQ(info.filePath, ghost.Path() + L"bin/gs");
        EXPECT_EQ(info.baseDirPath, ghost.Path());
    }

    ScratchDir empty;
    // Same order as the search: /bin/gs is expected even if /usr/bin/gs exists too.
    const std::wstring expected =
        Bastra::IsFile(L"/bin/gs") ? L"/bin/gs" : Bastra::IsFile(L"/usr/bin/gs") ? L"/usr/bin/gs" : L"";
    if (expected.empty())
        GTEST_SKIP() << "no Ghostscript in /bin or /usr/bin";
    EngineScope engine(empty.Path());
    const GSInfo info = GetGSInfo();
    EXPECT_EQ(info.filePath, expected);
    EXPECT_EQ(info.baseDirPath, L"");
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
