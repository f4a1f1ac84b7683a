/*
 * Checks the error code texts, the recognition of environment failures, the temporary folder and
 * the library's name string. The error tests compare code texts from lists that are thrown or put
 * together by hand. The temporary folder is state of the whole process, set by InitFileSystem and
 * cleared by UnInitFileSystem, so a test that starts it must also end it. One test kills a forked
 * child and looks at what the next start in the same folder removes.
 */
#include "Folvex/COS/ErrorCodes.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/EnvironmentFailure.h"
#include "Folvex/COS/LibraryName.h"
#include "Folvex/COS/TempFolder.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

TEST(FolvexErrorCodes, Texts)
{
    // Valid codes run from 1 to 45, so 0 and 46 are the nearest values outside on either side.
    EXPECT_STREQ(GetErrorCodeString(static_cast<ErrorCode>(0)), "");
    EXPECT_STREQ(GetErrorCodeString(static_cast<ErrorCode>(46)), "");
    EXPECT_STREQ(GetErrorCodeString(static_cast<ErrorCode>(-1)), "");
    EXPECT_STREQ(GetErrorCodeString(ERR_UNKNOWN), "Folvex::ERR_UNKNOWN");
    EXPECT_STREQ(GetErrorCodeString(static_cast<ErrorCode>(18)), "Folvex::ERR_PDF_SYNTAX");
    EXPECT_STREQ(GetErrorCodeString(static_cast<ErrorCode>(45)), "Folvex::ERR_FORM_NO_DATA");
    // A set drops duplicates, so 45 entries mean that no two codes share a text.
    std::set<std::string> texts;
    for (int i = 1; i <= 45; ++i)
        texts.insert(GetErrorCodeString(static_cast<ErrorCode>(i)));
    EXPECT_EQ(texts.size(), 45u);

    Bastra::Errors errors = Bastra::CaughtErrors([] { FOLVEX_THROW(ERR_WRONG_PARAM, 3); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(errors[0].data.front(), L"3");
}

// Only a failure outside the data (memory, an abort, the system) counts as
// one of the environment, wherever it stands in the list; damage and every
// other code do not.
TEST(FolvexErrorCodes, EnvironmentFailures)
{
    // Makes one record per code, in the given order; the other arguments are fillers, because
    // IsEnvironmentFailure reads only the codes.
    const auto list = [](const std::vector<std::string>& codes) {
        Bastra::Errors errors;
        for (const std::string& code : codes)
            errors.push_back(Bastra::Error(Bastra::ErrorInfo(code), "f", 1));
        return errors;
    };
    const std::string noMemory = Bastra::GetErrorCodeString(Bastra::notEnoughMemory);
    const std::string wrongFormat = Bastra::GetErrorCodeString(Bastra::wrongFormat);
    const std::string damaged = GetErrorCodeString(ERR_PDF_OBJECT_DAMAGED);
    const struct
    {
        std::vector<std::string> codes;
        bool environment;
    } rows[] = {
        {{}, false},
        {{damaged}, false},
        {{wrongFormat, damaged}, false},
        {{GetErrorCodeString(ERR_PDF_UNSUPPORTED_FEATURE)}, false},
        {{noMemory}, true},
        {{noMemory, damaged}, true},
        {{damaged, Bastra::GetErrorCodeString(Bastra::aborted)}, true},
        {{Bastra::GetErrorCodeString(Bastra::fileSystem)}, true},
        {{Bastra::GetErrorCodeString(Bastra::system)}, true},
        {{GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)}, true},
        {{"C++::std::bad_alloc"}, true},
        {{"C::EIO: Input/output error", damaged}, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsEnvironmentFailure(list(row.codes)), row.environment) << ::testing::PrintToString(row.codes);
}

TEST(FolvexTempFolder, LifecycleAndUniquePaths)
{
    // This holds only while no folder is set, so a test running earlier in the process must have
    // ended its own.
    EXPECT_TRUE(Bastra::CaughtErrors([] { GetTempDirPath(); }).Has(GetErrorCodeString(ERR_NOT_INITIALIZED)));

    InitFileSystem(L"");
    std::wstring folder = GetTempDirPath();
    EXPECT_EQ(folder.back(), L'/');
    EXPECT_NE(folder.find(L"Folvex"), std::wstring::npos);
    // A second start keeps the first folder.
    EXPECT_TRUE(Bastra::CaughtErrors([] { InitFileSystem(L""); }).Has(GetErrorCodeString(ERR_INCONSISTENCY)));
    EXPECT_EQ(GetTempDirPath(), folder);

    std::wstring a = GetTempFilePath(L"p", L"tmp");
    std::wstring b = GetTempFilePath(L"p", L"tmp");
    EXPECT_NE(a, b);
    // A result of 0 means that the path begins with the folder, its closing slash included.
    EXPECT_EQ(a.compare(0, folder.size(), folder), 0);

    std::wstring created;
    FILE* file = CreateTempFile(L"x", L"bin", created);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(Bastra::IsFile(created));

    UnInitFileSystem();
    EXPECT_FALSE(Bastra::FileDirExists(created)); // this process's files go with the handle
    UnInitFileSystem();                           // nothing set: no effect
    InitFileSystem(L"");
    EXPECT_FALSE(GetTempDirPath().empty());
    UnInitFileSystem();
}

// A process killed outright cannot remove its temporary files: they go
// when the library starts next in the same folder.
TEST(FolvexTempFolder, FilesOfAKilledProcessGoAtTheNextStart)
{
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/folvex-killed-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::wstring root = Bastra::ToWStr(std::string(pattern), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The library starts only in the child, after the fork, so the temporary file belongs to
        // the process that is going to die.
        InitFileSystem(root);
        std::wstring path;
        std::fclose(CreateTempFile(L"doc", L"pdf", path));
        const std::string path8 = Bastra::ToU8Sys(path);
        // The path has to be sent before the kill, as the parent has no other way to learn the
        // name of the file.
        if (write(report[1], path8.data(), path8.size()) < 0)
            _exit(1);
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to remove the
        // file.
        raise(SIGKILL);
    }
    // The parent gives up its own write end, or read would wait forever if the child died without
    // writing: a pipe ends only when its last writer is closed.
    close(report[1]);
    char buffer[4096];
    const ssize_t got = read(report[0], buffer, sizeof buffer);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that left through _exit(1) fails here, since it did not end by a signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(got, 0);
    const std::wstring left = Bastra::ToWStr(std::string(buffer, std::size_t(got)), 0);
    // The file must have outlived the child, or its absence after the next start would prove
    // nothing.
    ASSERT_TRUE(Bastra::IsFile(left));

    InitFileSystem(root);
    EXPECT_FALSE(Bastra::FileDirExists(left));
    UnInitFileSystem();
    Bastra::DirRemove(root, true);
}

TEST(FolvexLibraryName, SameTextInAnyLocale)
{
    const std::string expected = "Vantrelle Inc. PDF Library 3.0.39";
    EXPECT_EQ(GetLibraryNameVersionString(), expected);
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    // Checked only where the German locale is installed; its number format must not change the
    // dots of the version.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        std::locale::global(std::locale(""));
        EXPECT_EQ(GetLibraryNameVersionString(), expected);
        std::locale::global(std::locale::classic());
    }
    // Comes last because setting the classic C++ locale also resets the C locale, and later tests
    // run in the same process.
    std::setlocale(LC_ALL, saved.c_str());
}
