/*
 * Tests RandomHex and a file replacement that depends on it, both with working and with failing
 * randomness. The program defines its own getentropy, which reads l_EntropyFailure on each call:
 * zero means real kernel bytes, another value is returned as the errno. Tests set that value
 * through an EntropyFails object, so the failure lasts exactly as long as the object's scope.
 */
#include "RandomHex.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <set>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Errors.h"
#include "Files.h"

namespace fs = boost::filesystem;
using namespace Vantrelle::Bastra;

namespace {

// While set, the system's random source fails with this errno.
std::atomic<int> l_EntropyFailure{0};

// Clearing the value in the destructor keeps a failure from leaking into later tests, even when an
// ASSERT returns early. A copy would clear it too soon, so copying is deleted.
class EntropyFails
{
public:
    explicit EntropyFails(int error) { l_EntropyFailure = error; }
    ~EntropyFails() { l_EntropyFailure = 0; }
    EntropyFails(const EntropyFails&) = delete;
    EntropyFails& operator=(const EntropyFails&) = delete;
};

} // namespace

// The test program's own getentropy, which the library's calls reach instead
// of the C library's: the kernel's random bytes, or the failure a test asks
// for.
extern "C" int getentropy(void* buffer, std::size_t length)
{
    if (const int error = l_EntropyFailure.load()) {
        errno = error;
        return -1;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        // The kernel may deliver fewer bytes than asked for, so the loop continues behind those
        // already written; a call interrupted by a signal is simply repeated.
        const long got = syscall(SYS_getrandom, bytes + done, length - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

TEST(RandomHexTest, GivesSixteenLowercaseHexDigitsThatDifferEachTime)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 64; ++i) {
        const std::wstring text = RandomHex();
        ASSERT_EQ(text.size(), 16u);
        EXPECT_EQ(text.find_first_not_of(L"0123456789abcdef"), std::wstring::npos) << text;
        seen.insert(text);
    }
    // Among 64 values of 64 bits there are 2016 pairs, so a chance repeat is practically
    // impossible.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(RandomHexTest, FailsWhenTheRandomSourceFailsInsteadOfMakingUpAName)
{
    EntropyFails failing(ENOSYS);
    const Errors errors = ExpectErrors([] { RandomHex(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, CErrorInfo(ENOSYS).code);
}

TEST(RandomHexTest, AReplacementWithoutARandomNameLeavesTheOldFileAlone)
{
    const fs::path root = fs::temp_directory_path() / fs::unique_path("random-hex-test-%%%%-%%%%-%%%%");
    fs::create_directory(root);
    const std::wstring path = (root / "precious").wstring();
    FileWriteContent(path, "old content");
    {
        // The inner block ends the failure before the file is read back and the directory is
        // counted.
        EntropyFails failing(EIO);
        const Errors errors = ExpectErrors([&] { FileReplaceContent(path, "new content"); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].code, CErrorInfo(EIO).code);
    }
    EXPECT_EQ(FileReadContent(path), "old content");
    std::size_t entries = 0;
    for (fs::directory_iterator it(root); it != fs::directory_iterator(); ++it)
        ++entries;
    // Only "precious" remains, so the failed replacement left no temporary sibling behind.
    EXPECT_EQ(entries, 1u);
    fs::remove_all(root);
}
