// The block cache of the file streams: reads that jump between parts of a
// file, as a document's reads do when its objects are not stored in number
// order, are served from cached blocks; the cache stays bounded on a large
// file; a file cut short behind the stream's back fails the read with an
// error, not with stale bytes.
#include "FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "StreamTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::IO;
using namespace Vantrelle::Folvex::IO::Testing;

namespace {

class FileAccessTest : public ::testing::Test
{
protected:
    // The access over the file at path, read-only, holding bytes.
    std::unique_ptr<FileAccess> Open(const std::string& name, const std::string& bytes)
    {
        m_File = m_Dir.Path() + std::wstring(name.begin(), name.end());
        Bastra::FileWriteContent(m_File, bytes);
        FILE* handle = Bastra::FileOpen(m_File, L"rb");
        EXPECT_NE(handle, nullptr);
        return std::unique_ptr<FileAccess>(
            new FileAccess(handle, static_cast<std::int64_t>(bytes.size()), FileAccess::ErrnoRecord));
    }

    ScratchDir m_Dir;
    std::wstring m_File;
};

TEST_F(FileAccessTest, ReadsThatJumpBetweenPartsOfAFileAreServedFromCachedBlocks)
{
    // Eight parts of a 4 MiB file, each read a little at a time in turn, as
    // the objects of Ghostscript's files are: every block is read from the
    // file once. One window over a single part would be read again at
    // almost every step.
    const std::string bytes = Pattern(4 << 20);
    const std::unique_ptr<FileAccess> access = Open("parts.bin", bytes);
    const std::int64_t part = 512 << 10, step = 300;
    std::set<std::int64_t> blocks;
    std::string out;
    for (std::int64_t offset = 0; offset < 40000; offset += step)
        for (std::int64_t k = 0; k < 8; ++k) {
            const std::int64_t pos = k * part + offset;
            access->GetChars(pos, static_cast<size_t>(step), out);
            ASSERT_EQ(out, bytes.substr(static_cast<size_t>(pos), static_cast<size_t>(step))) << pos;
            ASSERT_EQ(access->GetChar(pos + 7), bytes[static_cast<size_t>(pos + 7)]);
            for (std::int64_t at : {pos, pos + step - 1})
                blocks.insert(at / FileAccess::c_BlockSize);
        }
    EXPECT_EQ(access->GetSystemReads(), blocks.size());
}

TEST_F(FileAccessTest, TheCacheStaysBounded)
{
    // A pass over the whole file keeps only the blocks read last: the first
    // block is read from the file again, the last one is not.
    const std::string bytes = Pattern(2 << 20);
    const std::unique_ptr<FileAccess> access = Open("big.bin", bytes);
    for (std::int64_t pos = 0; pos < static_cast<std::int64_t>(bytes.size()); pos += 1000)
        ASSERT_EQ(access->GetChar(pos), bytes[static_cast<size_t>(pos)]);
    const std::uint64_t reads = access->GetSystemReads();
    EXPECT_EQ(reads, bytes.size() / FileAccess::c_BlockSize);
    EXPECT_EQ(access->GetChar(static_cast<std::int64_t>(bytes.size()) - 1), bytes.back());
    EXPECT_EQ(access->GetSystemReads(), reads);
    EXPECT_EQ(access->GetChar(1), bytes[1]);
    EXPECT_EQ(access->GetSystemReads(), reads + 1);
    // Large blocks go straight into the caller's memory, whole.
    std::string out;
    access->GetChars(5, 300000, out);
    EXPECT_EQ(out, bytes.substr(5, 300000));
}

TEST_F(FileAccessTest, AFileCutShortBehindTheStreamFailsTheRead)
{
    const std::string bytes = Pattern(100000);
    const std::unique_ptr<FileAccess> access = Open("cut.bin", bytes);
    EXPECT_EQ(access->GetChar(70000), bytes[70000]);
    ASSERT_EQ(truncate(std::string(m_File.begin(), m_File.end()).c_str(), 20000), 0);
    // Cached bytes still read as they were; uncached ones beyond the new end
    // fail with an I/O error, never as bytes of another position.
    EXPECT_EQ(access->GetChar(70001), bytes[70001]);
    const Bastra::Errors errors = Bastra::CaughtErrors([&] { access->GetChar(90000); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().code.substr(0, 7), "C::EIO:");
    std::string out;
    EXPECT_FALSE(Bastra::CaughtErrors([&] { access->GetChars(10000, 80000, out); }).empty());
    EXPECT_EQ(access->GetChar(100), bytes[100]);
    EXPECT_EQ(FirstCode([&] { access->GetChar(100000); }), Code(ERR_WRONG_PARAM));
}

} // namespace
