/*
 * Checks the path functions against literal texts, with no file system involved. Tables run each
 * path through a pair of functions that cut at the same place, parent with name and stem with
 * extension, so a change to one half shows beside the other. The last test covers the empty path,
 * which these four functions refuse.
 */
#include "Paths.h"

#include <gtest/gtest.h>

#include "Errors.h"

using namespace Vantrelle::Bastra;

namespace {

TEST(PathsTest, Delimiters)
{
    EXPECT_TRUE(IsDelimiter(L'/'));
    EXPECT_FALSE(IsDelimiter(L'\\'));

    EXPECT_EQ(DirAddDelimiter(L""), L"");
    EXPECT_EQ(DirAddDelimiter(L"/a"), L"/a/");
    EXPECT_EQ(DirAddDelimiter(L"/a/"), L"/a/");
    // A backslash is an ordinary character here, so the path does not yet end in a delimiter.
    EXPECT_EQ(DirAddDelimiter(L"a\\"), L"a\\/");

    EXPECT_EQ(DirRemoveDelimiter(L""), L"");
    EXPECT_EQ(DirRemoveDelimiter(L"/a///"), L"/a");
    EXPECT_EQ(DirRemoveDelimiter(L"///"), L"");
    EXPECT_EQ(DirRemoveDelimiter(L"a/b"), L"a/b");

    EXPECT_EQ(ToNativeDelimiters(L"a\\b\\\\c/"), L"a/b//c/");
    EXPECT_EQ(ToNativeDelimiters(L""), L"");
}

TEST(PathsTest, ParentAndName)
{
    struct Case { const wchar_t* path; const wchar_t* parent; const wchar_t* name; };
    // "/" gives two empty texts and no error: the check for an empty path runs before the slashes
    // are stripped.
    const Case cases[] = {
        {L"/a/b", L"/a/", L"b"},   {L"/a/b/", L"/a/", L"b"},   {L"/a/b//", L"/a/", L"b"},
        {L"/a", L"/", L"a"},       {L"/", L"", L""},           {L"name", L"", L"name"},
        {L"a//b", L"a//", L"b"},   {L"./..", L"./", L".."},    {L"x\\y", L"", L"x\\y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetParentDirPath(c.path), c.parent) << c.path;
        EXPECT_EQ(GetFileDirName(c.path), c.name) << c.path;
    }
}

TEST(PathsTest, StemAndExtension)
{
    struct Case { const wchar_t* path; const wchar_t* stem; const wchar_t* ext; };
    // "/x/dir.d/" shows that a folder's own name is split like a file's once the trailing slash is
    // gone.
    const Case cases[] = {
        {L"/x/archive.tar.gz", L"archive.tar", L".gz"},
        {L"/x/.profile", L"", L".profile"},
        {L"/x/name.", L"name", L"."},
        {L"/x.d/file", L"file", L""},
        {L"/x/dir.d/", L"dir", L".d"},
        {L"plain", L"plain", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileDirStemName(c.path), c.stem) << c.path;
        EXPECT_EQ(GetFileDirExt(c.path), c.ext) << c.path;
    }

    EXPECT_EQ(ExtAddDot(L"pdf"), L".pdf");
    EXPECT_EQ(ExtAddDot(L".pdf"), L".pdf");
    EXPECT_EQ(ExtAddDot(L""), L"");
    EXPECT_EQ(ExtRemoveDot(L".pdf"), L"pdf");
    EXPECT_EQ(ExtRemoveDot(L"..pdf"), L".pdf");
    EXPECT_EQ(ExtRemoveDot(L"pdf"), L"pdf");
    EXPECT_EQ(ExtRemoveDot(L""), L"");
}

TEST(PathsTest, EmptyPathIsWrongParam)
{
    // A braced list needs one pointer type. These two take a const reference and the pair below
    // takes its path by value, hence two loops.
    for (auto split : {&GetFileDirStemName, &GetFileDirExt}) {
        try {
            split(L"");
            // Records the missing exception without leaving the test, so the other function is
            // still tried.
            ADD_FAILURE();
        } catch (const Errors& errors) {
            EXPECT_EQ(errors.at(0).code, GetErrorCodeString(wrongParam));
            EXPECT_TRUE(errors[0].data.empty());
        }
    }
    for (auto split : {&GetParentDirPath, &GetFileDirName}) {
        try {
            split(L"");
            ADD_FAILURE();
        } catch (const Errors& errors) {
            EXPECT_EQ(errors.at(0).code, GetErrorCodeString(wrongParam));
        }
    }
}

} // namespace
