/*
 * Exercises the file helpers on a scratch folder, checking what is left on disk as well as the
 * error codes. The copy tests compare the complete folder listing after their failures, which
 * would expose a leftover sibling or a half-made target. They also use links that lead nowhere,
 * since such a name looks free to any check that follows links.
 */
#include "Mintor/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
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

using Testing::ScratchDir;

TEST(MintorFileClearReadOnlyFlag, AddsOwnerWriteOnly)
{
    ScratchDir dir;
    const std::wstring path = dir.Path() + L"copy.ps";
    const std::string path8 = Bastra::ToU8Sys(path);
    // Two modes without any write bit, one that already has the owner's, and one with execute bits
    // that must survive: 0555 becomes 0755, while 0644 stays as it is.
    for (const unsigned int mode : {0444u, 0400u, 0644u, 0555u}) {
        Bastra::FileWriteContent(path, std::string("x"));
        chmod(path8.c_str(), mode);
        FileClearReadOnlyFlag(path);
        struct stat st;
        ASSERT_EQ(stat(path8.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode | 0200u) << std::oct << mode;
        // Lets the next round start with a new file, and after the last round leaves nothing at
        // the path for the failure case below.
        Bastra::FileRemove(path);
    }

    const Bastra::Errors missing = Bastra::ExpectErrors([&] { FileClearReadOnlyFlag(path); });
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].code, GetErrorCodeString(ERR_FILE_IO));
    // The error's data must be errno as text followed by the system's message, in that order.
    const std::vector<std::wstring> items(missing[0].data.begin(), missing[0].data.end());
    EXPECT_EQ(items, (std::vector<std::wstring>{std::to_wstring(ENOENT),
                                                Bastra::ToWStr(std::generic_category().message(ENOENT), L'?')}));

    const Bastra::Errors empty = Bastra::ExpectErrors([] { FileClearReadOnlyFlag(L""); });
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].code, GetErrorCodeString(ERR_WRONG_PARAM));
}

TEST(MintorPopulateMergeFileArray, OnlyQuotedPathsCount)
{
    using List = std::vector<std::wstring>;
    // The cases cover separators between pairs, paths without quotes, a pair cut short, and empty
    // pairs. In the one with five quotes before the a, the first four form two empty pairs and the
    // fifth opens the pair that counts.
    const struct
    {
        std::wstring text;
        List paths;
    } cases[] = {
        {L"\"/a/one.pdf\";\"/b/two.pdf\"", {L"/a/one.pdf", L"/b/two.pdf"}},
        {L"/a/one.pdf;/b/two.pdf", {}},
        {L"\"/a/one.pdf\"; \"/b/tw", {L"/a/one.pdf"}},
        {L"\"\" \"x y.ps\" junk \"\"", {L"x y.ps"}},
        {L"", {}},
        {L"\"", {}},
        {L"text \"", {}},
        {L"\"\"\"\"\"a\"", {L"a"}},
        {L"\"caf\u00e9.pdf\"", {L"caf\u00e9.pdf"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopulateMergeFileArray(c.text), c.paths) << Bastra::ToU8Sys(c.text);
}

// The folder's entries, so that a test sees a sibling left behind.
std::vector<std::string> Entries(const std::wstring& folder)
{
    std::vector<std::string> names;
    // Names that start with a full stop are listed as well, so a hidden sibling can't go
    // unnoticed.
    for (const auto& entry : boost::filesystem::directory_iterator(Bastra::ToU8Sys(folder)))
        names.push_back(entry.path().filename().string());
    // The iterator's order is unspecified, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MintorFileCopyToNew, CopiesWholeOrLeavesEverythingAsItWas)
{
    ScratchDir dir;
    const std::wstring source = dir.Path() + L"source.pdf";
    // 3 MiB, three times the buffer of the read and write loop, so a copy that takes that way
    // needs several rounds.
    std::string content(3 << 20, 'x');
    // One differing byte, so that the comparison also notices data that has the right length but
    // is out of place.
    content[12345] = 'y';
    Bastra::FileWriteContent(source, content);

    const std::wstring target = dir.Path() + L"r\u00e9sultat final.pdf";
    FileCopyToNew(source, target);
    EXPECT_EQ(Bastra::FileReadContent(target), content);
    // The expected name is spelled in UTF-8 bytes, which shows how the wide path reaches the disk.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"r\xc3\xa9sultat final.pdf", "source.pdf"}));

    // An existing output is never replaced.
    const std::wstring existing = dir.Path() + L"existing.pdf";
    Bastra::FileWriteContent(existing, "keep me");
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { FileCopyToNew(source, existing); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().code, GetErrorCodeString(ERR_FILE_CREATE));
    EXPECT_EQ(Bastra::FileReadContent(existing), "keep me");

    // Nor is a link, even one that leads nowhere.
    const std::wstring link = dir.Path() + L"link.pdf";
    ASSERT_EQ(symlink("/nonexistent/target.pdf", Bastra::ToU8Sys(link).c_str()), 0);
    // The link's target doesn't exist, so a check with stat would find the name free.
    EXPECT_EQ(Bastra::CaughtErrors([&] { FileCopyToNew(source, link); }).front().code,
              GetErrorCodeString(ERR_FILE_CREATE));

    EXPECT_EQ(Bastra::CaughtErrors([&] { FileCopyToNew(dir.Path() + L"missing.pdf", dir.Path() + L"new.pdf"); })
                  .front()
                  .code,
              GetErrorCodeString(ERR_FILE_OPEN));
    // Nothing can be found at this target, so the early check lets it through and the error comes
    // from the sibling, which has no folder to be created in.
    EXPECT_EQ(Bastra::CaughtErrors([&] { FileCopyToNew(source, dir.Path() + L"no/such/folder.pdf"); }).front().code,
              GetErrorCodeString(ERR_FILE_CREATE));
    EXPECT_EQ(Bastra::CaughtErrors([&] { FileCopyToNew(source, L""); }).front().code,
              GetErrorCodeString(ERR_WRONG_PARAM));
    // Neither "new.pdf" nor any sibling appears, and the link is still there.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"existing.pdf", "link.pdf", "r\xc3\xa9sultat final.pdf",
                                                             "source.pdf"}));
}

// A temporary copy: private, made exclusively, never through a link.
TEST(MintorFileCopyToTemp, CopiesIntoANewPrivateFile)
{
    ScratchDir dir;
    const std::wstring source = dir.Path() + L"job.ps";
    std::string content(3 << 20, 'p');
    content[54321] = 'q';
    Bastra::FileWriteContent(source, content);
    // A read-only source, to show that the copy's mode comes from the call that creates it and not
    // from the source.
    ASSERT_EQ(chmod(Bastra::ToU8Sys(source).c_str(), 0444), 0);

    const std::wstring copy = dir.Path() + L"copy.ps";
    FileCopyToTemp(source, copy);
    EXPECT_EQ(Bastra::FileReadContent(copy), content);
    struct stat st;
    ASSERT_EQ(stat(Bastra::ToU8Sys(copy).c_str(), &st), 0);
    // Owner read and write only: less than the source gives to others, and more than it gives to
    // the owner.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const std::wstring link = dir.Path() + L"link.ps";
    ASSERT_EQ(symlink("/nonexistent/target.ps", Bastra::ToU8Sys(link).c_str()), 0);
    // One name is held by a regular file and the other by a dangling link; exclusive creation
    // refuses both.
    for (const std::wstring& taken : {copy, link})
        EXPECT_EQ(Bastra::CaughtErrors([&] { FileCopyToTemp(source, taken); }).front().code,
                  GetErrorCodeString(ERR_FILE_CREATE));
    // The refused copy must not have truncated or removed the file that holds the name.
    EXPECT_EQ(Bastra::FileReadContent(copy), content);
    // The source is opened first, so "new.ps" is never created, as the listing below confirms.
    EXPECT_EQ(Bastra::CaughtErrors([&] { FileCopyToTemp(dir.Path() + L"missing.ps", dir.Path() + L"new.ps"); })
                  .front()
                  .code,
              GetErrorCodeString(ERR_FILE_OPEN));
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"copy.ps", "job.ps", "link.ps"}));
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
