/*
 * Exercises both guards on real files in a scratch folder. Each guard lives in an inner block, so
 * the checks after the block see what its destructor left on disk. The cases cover replacing,
 * detaching and clearing paths, files that are already gone, a symbolic link, a removal that fails
 * and the refusal of empty paths.
 */
#include "Mintor/FileAutoRemove.h"

#include <string>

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

// Returns the full path of the file it has just written, ready to hand to a guard.
std::wstring Made(const ScratchDir& dir, const std::wstring& name)
{
    Bastra::FileWriteContent(dir.Path() + name, std::string("data"));
    return dir.Path() + name;
}

TEST(MintorFileAutoRemove, OwnsOneFileAtATime)
{
    ScratchDir dir;
    const std::wstring a = Made(dir, L"a"), b = Made(dir, L"b"), c = Made(dir, L"c");
    {
        FileAutoRemove guard(a);
        guard.Attach(b);
        EXPECT_FALSE(Bastra::FileDirExists(a)) << "the first goes at once";
        EXPECT_TRUE(Bastra::FileDirExists(b));
    }
    EXPECT_FALSE(Bastra::FileDirExists(b));
    {
        FileAutoRemove guard;
        guard.Attach(c);
        guard.Detach();
    }
    EXPECT_TRUE(Bastra::FileDirExists(c)) << "detached files stay";
    {
        // Neither a path with no file behind it nor a guard without a path may let an exception
        // leave the destructor.
        FileAutoRemove guard(dir.Path() + L"vanished");
        FileAutoRemove empty;
    }
    {
        // A link is removed itself, never what it points to.
        boost::filesystem::create_symlink(Bastra::ToU8Sys(c), Bastra::ToU8Sys(dir.Path() + L"link"));
        FileAutoRemove guard(dir.Path() + L"link");
    }
    EXPECT_FALSE(boost::filesystem::is_symlink(Bastra::ToU8Sys(dir.Path() + L"link")));
    EXPECT_TRUE(Bastra::FileDirExists(c));

    FileAutoRemove guard;
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { guard.Attach(L""); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, GetErrorCodeString(ERR_WRONG_PARAM));
}

// A failure to delete the old file reaches the caller of Attach, and the new
// file is not taken over.
TEST(MintorFileAutoRemove, AttachReportsAFailedDeletion)
{
    ScratchDir dir;
    const std::wstring busy = dir.Path() + L"busy";
    Made(dir, L"new");
    // A folder that still has something in it cannot be removed, which makes the deletion inside
    // Attach fail.
    boost::filesystem::create_directories(Bastra::ToU8Sys(busy + L"/inner"));
    {
        FileAutoRemove guard(busy);
        EXPECT_FALSE(Bastra::CaughtErrors([&] { guard.Attach(dir.Path() + L"new"); }).empty());
    }
    // The guard still held the folder when it was destroyed, so its second, silent attempt did not
    // touch this file.
    EXPECT_TRUE(Bastra::FileDirExists(dir.Path() + L"new"));
}

TEST(MintorFilesAutoRemove, OwnsEveryAddedFile)
{
    ScratchDir dir;
    const std::wstring a = Made(dir, L"a"), b = Made(dir, L"b"), c = Made(dir, L"c");
    {
        FilesAutoRemove guard;
        guard.Add(a);
        guard.Clear();
        // The missing file is listed before b and c to show that it does not keep the later ones
        // from being deleted.
        guard.Add(dir.Path() + L"vanished");
        guard.Add(b);
        guard.Add(c);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { guard.Add(L""); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(ERR_WRONG_PARAM));
    }
    // Clear dropped a from the list before the guard ended, so only b and c were deleted.
    EXPECT_TRUE(Bastra::FileDirExists(a));
    EXPECT_FALSE(Bastra::FileDirExists(b));
    EXPECT_FALSE(Bastra::FileDirExists(c));
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
