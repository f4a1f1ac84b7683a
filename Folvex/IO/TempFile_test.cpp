/*
 * Follows a temporary file from creation to removal, checking it both through the stream and from
 * outside by its path. TempFolderScope must be alive before a TempFile is built, and being
 * declared first it is also destroyed last. The failure test lowers a limit of the whole process
 * for a moment and puts it back.
 */
#include "TempFile.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "StreamTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::IO;
using namespace Vantrelle::Folvex::IO::Testing;

namespace {

TEST(TempFile, NeedsTheTemporaryFolder)
{
    EXPECT_EQ(FirstCode([] { TempFile(L"t", L"bin"); }), Code(ERR_NOT_INITIALIZED));
}

TEST(TempFile, PrivateFileRemovedAtTheEnd)
{
    TempFolderScope folder;
    std::wstring path;
    {
        TempFile file(L"swap", L"bin");
        path = file.GetFilePath();
        EXPECT_EQ(path.compare(0, folder.Path().size(), folder.Path()), 0);
        EXPECT_FALSE(file.IsReadOnly());
        EXPECT_EQ(file.GetLength(), 0);
        struct stat status;
        // lstat does not follow links, so a symbolic link at the path would fail the regular-file
        // check.
        ASSERT_EQ(lstat(Bastra::ToU8Sys(path).c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        file.PutChars(0, nullptr, 0);
        file.PutChars(0, std::string("object data"));
        file.PutChar(0, 'O');
        EXPECT_EQ(file.GetChar(0), 'O');
        EXPECT_EQ(file.FindString("data", 0, -1, InputStream::Forward), 7);
        // The bytes are now "Object data"; cutting to 6 leaves "Object", so the fill character is
        // not used.
        EXPECT_TRUE(file.Resize(6, ' '));
        std::string out;
        file.GetChars(0, 6, out);
        EXPECT_EQ(out, "Object");
        // Needed before the file is read by its path, since written bytes may still sit in the
        // stream's buffer.
        file.Flush();
        EXPECT_EQ(Bastra::FileReadContent(path), "Object");
    }
    EXPECT_FALSE(Bastra::FileDirExists(path));

    {
        // Someone else removed the file first: no failure at the end.
        TempFile file(L"swap", L"bin");
        Bastra::FileRemove(file.GetFilePath());
    }
}

TEST(TempFile, ReportsFailuresWithItsOwnCode)
{
    TempFolderScope folder;
    TempFile file(L"t", L"bin");
    EXPECT_EQ(FirstCode([&] { file.PutChar(-1, 'x'); }), Code(ERR_WRONG_PARAM));
    // A new file has length 0, so even position 0 lies outside it.
    EXPECT_EQ(FirstCode([&] { file.GetChar(0); }), Code(ERR_WRONG_PARAM));
    // Creation that the system refuses (no descriptor left): the errno
    // record with the path, then the library's record.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor number. If that is 5, then 0 to 4 are taken, and a
    // limit of 5 leaves no number for another open, which fails with EMFILE.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    struct rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limited), 0);
    const Bastra::Errors errors = Bastra::CaughtErrors([] { TempFile(L"t", L"bin"); });
    // Restored before the results are checked, because a failing ASSERT leaves the test at once
    // and later tests would run without free descriptors. Only the soft limit was lowered, so
    // raising it again is allowed.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code.substr(0, 10), "C::EMFILE:");
    EXPECT_EQ(errors[1].code, Code(ERR_FILE_TEMP_CREATE));
    ASSERT_EQ(errors[1].data.size(), 1u);
    EXPECT_EQ(errors[1].data.front().compare(0, folder.Path().size(), folder.Path()), 0);
}

} // namespace
