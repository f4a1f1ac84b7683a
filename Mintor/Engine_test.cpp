#include "Mintor/Engine.h"

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"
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

// A failed start reports why and leaves nothing started below it.
TEST(MintorEngine, FailedStartsLeaveNothingStarted)
{
    ScratchDir root;
    struct Case
    {
        const char* name;
        std::wstring tempRoot;
        std::wstring gsDir;
        std::string code;
        std::wstring item;
    };
    const Case cases[] = {
        {"missing Ghostscript folder", root.Path(), root.Path() + L"no-gs", GetErrorCodeString(ERR_WRONG_PARAM),
         root.Path() + L"no-gs"},
        {"missing temporary root", root.Path() + L"no-root", L"", "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bastra::Errors errors = Initialize(L"P", DataFolders(), c.tempRoot, c.gsDir);
        ASSERT_FALSE(errors.empty());
        if (!c.code.empty()) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, c.code);
            ASSERT_EQ(errors[0].data.size(), 1u);
            EXPECT_EQ(errors[0].data.front(), c.item);
        }
        EXPECT_FALSE(IsInitialized());
        EXPECT_FALSE(Folvex::DAL::IsInitialized());
        EXPECT_EQ(CodeOf(UnInitialize()), GetErrorCodeString(ERR_NOT_INITIALIZED));
    }
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
