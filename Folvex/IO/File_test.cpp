#include "File.h"

#include <cerrno>
#include <list>

#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "StreamTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::IO;
using namespace Vantrelle::Folvex::IO::Testing;

namespace {

class FileTest : public ::testing::Test
{
protected:
    std::wstring Path(const std::wstring& name) const { return m_Dir.Path() + name; }

    ScratchDir m_Dir;
};

TEST_F(FileTest, CreatesWritesAndReopens)
{
    const std::wstring path = Path(L"new.pdf");
    {
        File file(path, true, false);
        EXPECT_EQ(file.GetFilePath(), path);
        EXPECT_FALSE(file.IsReadOnly());
        EXPECT_EQ(file.GetLength(), 0);
        file.PutChars(0, std::string("%PDF-1.7\n"));
        file.PutChar(12, 'x'); // leaves a gap of zero bytes
        EXPECT_EQ(file.GetLength(), 13);
        file.Close();
        file.Close();
        EXPECT_EQ(FirstCode([&] { file.GetChar(0); }), Code(ERR_FILE_NOT_OPEN));
        EXPECT_EQ(FirstCode([&] { file.PutChar(0, 'x'); }), Code(ERR_FILE_NOT_OPEN));
    }
    EXPECT_EQ(Bastra::FileReadContent(path), std::string("%PDF-1.7\n\0\0\0x", 13));

    File reopened(path, false, false);
    EXPECT_EQ(reopened.GetLength(), 13);
    EXPECT_EQ(reopened.GetChar(0), '%');
    reopened.PutChars(1, "pdf", 3);
    reopened.Close();
    EXPECT_EQ(Bastra::FileReadContent(path).substr(0, 4), "%pdf");

    // Creating again truncates.
    File truncated(path, true, false);
    EXPECT_EQ(truncated.GetLength(), 0);
}

TEST_F(FileTest, RefusesBadOpens)
{
    const std::wstring path = Path(L"never.pdf");
    EXPECT_EQ(FirstCode([&] { File(path, true, true); }), Code(ERR_WRONG_PARAM));
    EXPECT_FALSE(Bastra::FileDirExists(path));
    // The zero character would cut the path short at the system.
    Bastra::FileWriteContent(Path(L"a"), std::string("x"));
    EXPECT_EQ(FirstCode([&] { File(Path(std::wstring(L"a\0b", 3)), false, true); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { File(Path(std::wstring(L"c\0b", 3)), true, false); }), Code(ERR_WRONG_PARAM));
    EXPECT_FALSE(Bastra::FileDirExists(Path(L"c")));
    // The empty path is a file that does not exist, with the path as the
    // record's one data item.
    for (const bool create : {false, true}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { File(L"", create, false); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, Bastra::CErrorInfo(ENOENT).code);
        EXPECT_EQ(errors[0].data, std::list<std::wstring>{L""});
    }

    const Bastra::Errors missing = Bastra::ExpectErrors([&] { File(path, false, true); });
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].code.substr(0, 10), "C::ENOENT:");
    EXPECT_EQ(std::vector<std::wstring>(missing[0].data.begin(), missing[0].data.end()),
              std::vector<std::wstring>{path});
    const Bastra::Errors folder = Bastra::ExpectErrors([&] { File(m_Dir.Path(), false, true); });
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0].code.substr(0, 3), "C::");
}

TEST_F(FileTest, ReadOnlyRefusesEveryWrite)
{
    const std::wstring path = Path(L"ro.pdf");
    Bastra::FileWriteContent(path, std::string("0123456789"));
    File file(path, false, true);
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(file.GetLength(), 10);
    const std::string readOnly = Code(ERR_FILE_READ_ONLY);
    EXPECT_EQ(FirstCode([&] { file.PutChars(0, nullptr, 0); }), readOnly);
    EXPECT_EQ(FirstCode([&] { file.PutChar(0, 'x'); }), readOnly);
    EXPECT_EQ(FirstCode([&] { file.PutChars(0, std::string("x")); }), readOnly);
    EXPECT_EQ(FirstCode([&] { file.Resize(1, 'x'); }), readOnly);
    EXPECT_EQ(FirstCode([&] { file.GetChar(10); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Bastra::FileReadContent(path), "0123456789");
}

TEST_F(FileTest, ReadWindowFollowsWrites)
{
    const std::wstring path = Path(L"big.bin");
    const std::string bytes = Pattern(300000);
    Bastra::FileWriteContent(path, bytes);
    File file(path, false, false);
    ASSERT_EQ(file.GetLength(), 300000);
    // The last block is short: the file ends inside it.
    EXPECT_EQ(file.GetChar(299999), bytes[299999]);
    EXPECT_EQ(file.GetChar(262144), bytes[262144]);
    EXPECT_EQ(file.GetChar(10), bytes[10]);

    file.PutChar(10, 'Q'); // inside a cached block
    EXPECT_EQ(file.GetChar(10), 'Q');
    file.PutChar(270000, 'R'); // outside them
    EXPECT_EQ(file.GetChar(270000), 'R');
    file.PutChars(5, "SSSS", 4); // overlapping one
    EXPECT_EQ(file.GetChar(6), 'S');
    std::string out;
    file.GetChars(4, 8, out);
    EXPECT_EQ(out, bytes.substr(4, 1) + "SSSS" + bytes.substr(9, 1) + "Q" + bytes.substr(11, 1));

    // Small blocks go through the cached blocks, large ones around them;
    // both see every write, across block boundaries too.
    std::string expected = bytes;
    expected.replace(5, 4, "SSSS");
    expected[10] = 'Q';
    expected[270000] = 'R';
    file.GetChars(262140, 8, out);
    EXPECT_EQ(out, expected.substr(262140, 8));
    for (size_t step : {size_t(4093), size_t(100000)}) {
        std::string whole(bytes.size(), '\0');
        for (std::int64_t pos = 0; pos < file.GetLength();)
            pos += static_cast<std::int64_t>(file.GetAvailableChars(pos, step, &whole[pos]));
        EXPECT_EQ(whole, expected) << step;
    }
}

TEST_F(FileTest, AppendsInterleavedWithReadsLandInPlace)
{
    // Consecutive writes skip the seek; a read in between must not make the
    // next write land at the read's position.
    const std::wstring path = Path(L"append.bin");
    const std::string bytes = Pattern(600000);
    {
        File file(path, true, false);
        std::int64_t pos = 0;
        for (size_t chunk = 1; pos < static_cast<std::int64_t>(bytes.size()); chunk = chunk % 9000 + 7) {
            const size_t count = std::min(chunk, bytes.size() - static_cast<size_t>(pos));
            file.PutChars(pos, bytes.data() + pos, count);
            pos += static_cast<std::int64_t>(count);
            if (chunk % 3 == 0)
                EXPECT_EQ(file.GetChar(pos / 2), bytes[static_cast<size_t>(pos / 2)]);
            if (chunk % 5 == 0)
                file.PutChar(pos - 1, bytes[static_cast<size_t>(pos - 1)]); // rewrite in place
        }
        file.Close();
    }
    EXPECT_EQ(Bastra::FileReadContent(path), bytes);
}

TEST_F(FileTest, ResizeCutsAndFills)
{
    const std::wstring path = Path(L"resize.bin");
    Bastra::FileWriteContent(path, std::string("0123456789"));
    File file(path, false, false);
    EXPECT_EQ(file.GetChar(9), '9');
    EXPECT_FALSE(file.Resize(10, '#'));
    EXPECT_TRUE(file.Resize(13, '#'));
    EXPECT_EQ(file.GetLength(), 13);
    for (std::int64_t pos = 10; pos < 13; ++pos)
        EXPECT_EQ(file.GetChar(pos), '#');

    // Cut, then grow again past a gap: the gap reads as zero bytes, never
    // as the bytes that were cut off.
    EXPECT_TRUE(file.Resize(4, '#'));
    EXPECT_EQ(FirstCode([&] { file.GetChar(4); }), Code(ERR_WRONG_PARAM));
    file.PutChar(8, 'E');
    EXPECT_EQ(file.GetChar(6), '\0');
    EXPECT_EQ(file.GetChar(8), 'E');

    // Writes still buffered when the file is cut must not reappear.
    file.PutChars(20, "late", 4);
    EXPECT_TRUE(file.Resize(2, 'x'));
    EXPECT_TRUE(file.Resize(3, '\0'));
    file.Close();
    EXPECT_EQ(Bastra::FileReadContent(path), std::string("01\0", 3));

    File other(Path(L"other.bin"), true, false);
    EXPECT_EQ(FirstCode([&] { other.Resize(-1, 'x'); }), Code(ERR_WRONG_PARAM));
    EXPECT_TRUE(other.Resize(200000, 'z'));
    other.Close();
    EXPECT_EQ(Bastra::FileReadContent(Path(L"other.bin")), std::string(200000, 'z'));
}

TEST_F(FileTest, RefusesNegativeAndOverflowingPositions)
{
    File file(Path(L"pos.bin"), true, false);
    const std::string wrongParam = Code(ERR_WRONG_PARAM);
    EXPECT_EQ(FirstCode([&] { file.PutChar(-1, 'x'); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { file.PutChar(INT64_MAX, 'x'); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { file.PutChars(-1, "x", 1); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { file.PutChars(0, nullptr, 1); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { file.PutChars(INT64_MAX - 1, "xy", 2); }), wrongParam);
    file.PutChars(-1, nullptr, 0); // nothing to write
    EXPECT_EQ(file.GetLength(), 0);
}

// A write that the system refuses is reported, by the write or at the
// latest by Close, never taken for success.
TEST_F(FileTest, ReportsFailedWrites)
{
    File full(L"/dev/full", false, false);
    full.PutChars(0, "x", 1); // the C library only buffers it
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { full.Close(); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code.substr(0, 10), "C::ENOSPC:");

    // A block larger than the C library's buffer fails at once.
    File direct(L"/dev/full", false, false);
    const Bastra::Errors large = Bastra::ExpectErrors([&] { direct.PutChars(0, std::string(100000, 'x')); });
    ASSERT_FALSE(large.empty());
    EXPECT_EQ(large[0].code.substr(0, 10), "C::ENOSPC:");
    EXPECT_EQ(direct.GetLength(), 0);

    File flushed(L"/dev/full", false, false);
    flushed.PutChar(0, 'x');
    EXPECT_FALSE(Bastra::CaughtErrors([&] { flushed.Flush(); }).empty());
}

} // namespace
