/*
 * Runs the file wrappers against real files, mostly in a scratch directory, and checks both the
 * reported error and what is left on disk. An operation runs inside a lambda, its errors are
 * collected, and the first code is compared as text with the expected one, an empty text meaning
 * success. Object scope is part of the tests: a block ends to let the destructor act, and the path
 * is examined afterwards.
 */
#include "Mintor/File.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"
#include "Mintor/EngineTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using Testing::EngineScope;
using Testing::ScratchDir;

// Looks at the first error alone, so further errors in the list do not affect a comparison. No
// error gives an empty string, which the cases use as the code for success.
std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

TEST(MintorFile, OpenModes)
{
    ScratchDir dir;
    const std::wstring existing = dir.Path() + L"existing";
    Bastra::FileWriteContent(existing, std::string("abc"));
    const std::wstring fresh = dir.Path() + L"fresh";
    struct Case
    {
        const char* name;
        std::wstring path;
        bool create, read, write;
        std::string code;  // empty: opens
    };
    // The order matters: "open a missing file" needs the fresh path to be absent, and the last
    // case creates it. The failing creation attempts before it must therefore leave nothing
    // behind.
    const Case cases[] = {
        {"no access", existing, false, false, false, Code(ERR_WRONG_PARAM)},
        {"create read-only", fresh, true, true, false, Code(ERR_WRONG_PARAM)},
        {"create over a file", existing, true, false, true, Code(ERR_FILE_CREATE)},
        {"open a missing file", fresh, false, true, false, Code(ERR_FILE_OPEN)},
        {"read", existing, false, true, false, ""},
        {"read and write", existing, false, true, true, ""},
        {"write", existing, false, false, true, ""},
        {"create", fresh, true, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] {
                      File file(c.path, c.create, c.read, c.write, true);
                      // Without this call the destructor would remove a file made by the "create"
                      // case.
                      file.Close();
                  })),
                  c.code);
        EXPECT_EQ(Bastra::FileReadContent(existing), "abc") << "never touched";
    }
    EXPECT_FALSE(Bastra::FileDirExists(dir.Path() + L"fresh2"));

    // A new file is open for reading too only when reading was asked for.
    for (const bool read : {false, true}) {
        // The object is not closed, so its destructor removes the file at the end of each round.
        // The second round could not create the same path otherwise, since creating over a file
        // fails.
        File file(dir.Path() + L"made", true, read, true, true);
        // O_ACCMODE masks off the other status flags, leaving just the access mode to compare.
        EXPECT_EQ(fcntl(fileno(file.GetHandle()), F_GETFL) & O_ACCMODE, read ? O_RDWR : O_WRONLY) << read;
    }

    // A planted link is never written through.
    boost::filesystem::create_symlink(Bastra::ToU8Sys(existing), Bastra::ToU8Sys(dir.Path() + L"link"));
    // The link counts as something already there, so creation fails with the same code as over a
    // plain file.
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { File(dir.Path() + L"link", true, false, true, true); })),
              Code(ERR_FILE_CREATE));
    EXPECT_EQ(Bastra::FileReadContent(existing), "abc");
}

TEST(MintorFile, CreatedFileSurvivesOnlyWhenClosed)
{
    ScratchDir dir;
    const std::wstring path = dir.Path() + L"out.pdf";
    {
        File file(path, true, true, true, true);
        file.Write("half", 4);
        EXPECT_TRUE(Bastra::FileDirExists(path));
    }
    // The block ended without Close, so the destructor discarded the four bytes along with the
    // file.
    EXPECT_FALSE(Bastra::FileDirExists(path)) << "abandoned half-written";
    {
        File file(path, true, false, true, true);
        file.Write("whole", 5);
        file.Close();
        // A second Close is harmless and raises no error.
        file.Close();
        // Once closed, the object refuses each of these calls with an error instead of using the
        // closed handle.
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.GetSize(); })), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.GetHandle(); })), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.Write("x", 1); })), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
    EXPECT_EQ(Bastra::FileReadContent(path), "whole");
    {
        // Not closed either, but opened without the create flag, so the destructor leaves the file
        // in place.
        File opened(path, false, true, false, true);
    }
    EXPECT_TRUE(Bastra::FileDirExists(path)) << "only files it created";
}

TEST(MintorFile, TransfersAreWholeOrFail)
{
    ScratchDir dir;
    const std::wstring path = dir.Path() + L"data";
    Bastra::FileWriteContent(path, std::string("0123456789"));
    File file(path, false, true, false, true);
    char buffer[16] = {};
    file.Read(buffer, 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(file.GetSize(), 10u);
    file.Read(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "34") << "the position stayed";
    // Five of the ten bytes are consumed by now, so a request for six cannot be met in full and
    // fails instead of returning five.
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.Read(buffer, 6); })), Code(ERR_FILE_IO));
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.Write("x", 1); })), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_NE(file.GetHandle(), nullptr);

    File writeOnly(path, false, false, true, true);
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { writeOnly.Read(buffer, 1); })),
              Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Writing starts at offset 0 and replaces "01"; the other eight bytes stay.
    writeOnly.Write("AB", 2);
    writeOnly.Close();
    EXPECT_EQ(Bastra::FileReadContent(path), "AB23456789") << "opened for update, not truncated";
}

// A length that does not fit the size type is refused, not cut short.
TEST(MintorFile, SizeBeyondTheSizeTypeFails)
{
    ScratchDir dir;
    const std::wstring path = dir.Path() + L"sparse";
    Bastra::FileWriteContent(path, std::string("x"));
    // Extends the file to 4294967301 bytes without writing them. Cut to 32 bits that length would
    // be 5, a believable but wrong answer.
    ASSERT_EQ(truncate(Bastra::ToU8Sys(path).c_str(), (1LL << 32) + 5), 0);
    File file(path, false, true, false, true);
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.GetSize(); })), Code(ERR_FILE_IO));
}

TEST(MintorTempFile, PrivateAndAlwaysRemoved)
{
    // Must outlive the temporary file, which cannot be made without a running engine.
    EngineScope engine;
    std::wstring path;
    {
        TempFile file(L"job", L"ps", true, true);
        path = file.GetFilePath();
        EXPECT_EQ(Bastra::GetParentDirPath(path), GetTempDirPath());
        struct stat st;
        ASSERT_EQ(stat(Bastra::ToU8Sys(path).c_str(), &st), 0);
        // The mask drops the file type bits; 0600 gives the owner reading and writing and everyone
        // else nothing.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        file.Write("%!PS", 4);
        EXPECT_EQ(file.GetSize(), 4u);
        file.Close();
        // Unlike with File, Close does not decide whether the file survives: it is still there now
        // and goes when the object does.
        EXPECT_TRUE(Bastra::FileDirExists(path));
        char c;
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.Read(&c, 1); })), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
    EXPECT_FALSE(Bastra::FileDirExists(path));
    {
        // Empty name parts are accepted. With the third argument false, reading is refused even
        // while the file is open.
        TempFile file(L"", L"", false, true);
        char c;
        EXPECT_EQ(CodeOf(Bastra::CaughtErrors([&] { file.Read(&c, 1); })), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
}

TEST(MintorTempFile, NeedsTheEngine)
{
    // No EngineScope here, so the test also relies on earlier tests having ended theirs.
    EXPECT_EQ(CodeOf(Bastra::CaughtErrors([] { TempFile file(L"a", L"b", true, true); })),
              Code(ERR_NOT_INITIALIZED));
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
