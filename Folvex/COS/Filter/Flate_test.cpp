#include "Filter.h"
#include "FilterTesting.h"
#include "Folvex/COS/WarningTesting.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <zlib.h>

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class Flate : public FilterTest
{
};

// Text-like bytes that compress, but not to nothing.
std::string SemiCompressible(std::size_t n)
{
    std::string bytes;
    std::uint32_t state = 12345;
    while (bytes.size() < n) {
        state = state * 1103515245u + 12345u;
        bytes += "word" + std::to_string((state >> 16) % 1000) + (state & 0x100 ? " " : "\n");
    }
    bytes.resize(n);
    return bytes;
}

TEST_F(Flate, RoundTrips)
{
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(1000), 20 * c_TestBufferSize}) {
        const std::string input = SemiCompressible(n);
        std::string data = input;
        Filter::FlateEncode(data);
        EXPECT_FALSE(data.empty());
        EXPECT_EQ(data[0], '\x78'); // zlib format
        Filter::FlateDecode(data);
        EXPECT_EQ(data, input) << n;
    }
    std::string empty;
    Filter::FlateDecode(empty);
    EXPECT_EQ(empty, "");
}

TEST_F(Flate, IncompressibleInputLargerThanTheBuffer)
{
    std::string input;
    std::uint32_t state = 1;
    for (std::size_t k = 0; k < 3 * c_TestBufferSize; ++k) {
        state = state * 1664525u + 1013904223u;
        input += static_cast<char>(state >> 24);
    }
    std::string data = input;
    Filter::FlateEncode(data);
    EXPECT_GT(data.size(), input.size());
    Filter::FlateDecode(data);
    EXPECT_EQ(data, input);
}

TEST_F(Flate, BrokenDataIsCorrupt)
{
    std::string good = SemiCompressible(5000);
    Filter::FlateEncode(good);
    // Raw deflate data without the zlib header, and a block of no type:
    // damaged before anything inflates.
    std::string raw = good.substr(2);
    const std::string cases[] = {raw, Bytes({0x78, 0x9c, 0xff})};
    for (const std::string& input : cases) {
        std::string data = input;
        auto failure = Failure([&] { Filter::FlateDecode(data); });
        EXPECT_EQ(failure.first, Code(ERR_PDF_STREAM_CORRUPTED));
        EXPECT_TRUE(failure.second.empty());
        EXPECT_EQ(data, input);
    }
}

// Damage after some data inflated keeps what inflated before it, with a
// warning: a wrong check value keeps everything, damage in the middle the
// part before it (and what inflated of the damage until zlib saw it).
TEST_F(Flate, DamagedDataKeepsWhatInflatedBefore)
{
    const std::string input = SemiCompressible(50000);
    std::string good = input;
    Filter::FlateEncode(good);
    std::string badCheck = good;
    badCheck.back() ^= 1;
    std::string damaged = good;
    for (std::size_t i = damaged.size() / 2; i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    {
        COS::Testing::WarningCollector warnings;
        std::string data = badCheck;
        Filter::FlateDecode(data);
        EXPECT_EQ(data, input);
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{Code(ERR_PDF_STREAM_CORRUPTED)});
    }
    COS::Testing::WarningCollector warnings;
    std::string data = damaged;
    Filter::FlateDecode(data);
    // What inflated from the undamaged half is the input's beginning.
    ASSERT_GT(data.size(), 1000u);
    EXPECT_EQ(data.substr(0, 1000), input.substr(0, 1000));
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{Code(ERR_PDF_STREAM_CORRUPTED)});
}

TEST_F(Flate, TruncatedDataGivesWhatInflated)
{
    const std::string input = SemiCompressible(50000);
    std::string whole = input;
    Filter::FlateEncode(whole);

    // Cut inside the deflate data: a prefix of the input.
    std::string data = whole.substr(0, whole.size() / 2);
    Filter::FlateDecode(data);
    EXPECT_GT(data.size(), 0u);
    EXPECT_LT(data.size(), input.size());
    EXPECT_EQ(data, input.substr(0, data.size()));

    // Cut just before the check value: everything. The input runs out long
    // before the output of highly repetitive data has been written, so this
    // also needs the decoder to go on while zlib holds output.
    data = whole.substr(0, whole.size() - 4);
    Filter::FlateDecode(data);
    EXPECT_EQ(data, input);
    const std::string repeated(c_TestBufferSize + 3, 'a');
    data = repeated;
    Filter::FlateEncode(data);
    data.resize(data.size() - 4);
    Filter::FlateDecode(data);
    EXPECT_EQ(data, repeated);
}

TEST_F(Flate, OutputStopsAtTheCap)
{
    const std::string input(100000, 'z');
    std::string packed = input;
    Filter::FlateEncode(packed);

    std::string data = packed;
    Filter::FlateDecode(data, input.size()); // exactly the cap
    EXPECT_EQ(data, input);

    data = packed;
    EXPECT_EQ(Failure([&] { Filter::FlateDecode(data, input.size() - 1); }).first,
              Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(data, packed);

    Filter::SetDecodedSizeLimit(50000);
    EXPECT_EQ(Failure([&] { Filter::FlateDecode(data); }).first, Code(ERR_PDF_STREAM_CORRUPTED));
    // The smaller of the two caps holds.
    EXPECT_EQ(Failure([&] { Filter::FlateDecode(data, 1u << 30); }).first,
              Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_TRUE(BufferGivenBack());
}

TEST_F(Flate, BombDoesNotKeepTheBufferLarge)
{
    // 16 MiB of zeros from a few KiB; the cap lets half of it through.
    std::string bomb(16u << 20, '\0');
    Filter::FlateEncode(bomb);
    EXPECT_LT(bomb.size(), 64u << 10);
    Filter::SetDecodedSizeLimit(8u << 20);
    EXPECT_EQ(Failure([&] { Filter::FlateDecode(bomb); }).first, Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_FALSE(Filter::IsThreadBufferHeld());
    EXPECT_EQ(Filter::GetThreadBufferSize(), c_TestBufferSize);
}

TEST_F(Flate, DecodesWhatZlibFlateCompresses)
{
    if (!HaveTool("zlib-flate"))
        GTEST_SKIP() << "zlib-flate not installed";
    TempDir dir;
    const std::string input = SemiCompressible(300000);
    WriteFile(dir.File("plain"), input);
    std::string packed;
    ASSERT_EQ(RunCommand("zlib-flate -compress < '" + dir.File("plain") + "'", packed), 0);
    std::string data = packed;
    Filter::FlateDecode(data);
    EXPECT_EQ(data, input);

    // And the other way round.
    data = input;
    Filter::FlateEncode(data);
    WriteFile(dir.File("ours"), data);
    std::string unpacked;
    ASSERT_EQ(RunCommand("zlib-flate -uncompress < '" + dir.File("ours") + "'", unpacked), 0);
    EXPECT_EQ(unpacked, input);
}

TEST_F(Flate, DecodesWhatQpdfCompresses)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf not installed";
    TempDir dir;
    const std::string input = SemiCompressible(100000);
    WriteFile(dir.File("plain.pdf"), PdfWithStream("", input));
    std::string output;
    ASSERT_EQ(RunCommand("qpdf --stream-data=compress '" + dir.File("plain.pdf") + "' '" +
                      dir.File("packed.pdf") + "'",
                  output),
              0);
    // qpdf numbers the objects afresh: find the stream through the catalog.
    std::string catalog;
    ASSERT_EQ(RunCommand("qpdf --show-object=1 '" + dir.File("packed.pdf") + "'", catalog), 0);
    const std::size_t at = catalog.find("/Extra ");
    ASSERT_NE(at, std::string::npos) << catalog;
    const std::string number = catalog.substr(at + 7, catalog.find(' ', at + 7) - at - 7);
    std::string raw;
    ASSERT_EQ(RunCommand("qpdf --show-object=" + number + " --raw-stream-data '" +
                             dir.File("packed.pdf") + "'",
                         raw),
              0);
    ASSERT_LT(raw.size(), input.size());
    Filter::FlateDecode(raw);
    EXPECT_EQ(raw, input);
}

} // namespace

namespace {

// The chunks handed to a sink make what the whole decoding gives, with the
// same warnings, for whole, cut and damaged data; each chunk is a bounded
// window, never the whole output collected; a sink's failure passes on.
TEST_F(Flate, DecodingIntoASinkGivesTheWholeResultInChunks)
{
    const std::string input = SemiCompressible(3 * c_TestBufferSize + 77);
    std::string good = input;
    Filter::FlateEncode(good);
    std::string badCheck = good;
    badCheck.back() ^= 1;
    std::string damaged = good;
    for (std::size_t i = damaged.size() / 2; i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    const std::string cases[] = {good, badCheck, damaged, good.substr(0, good.size() / 2)};
    for (const std::string& encoded : cases) {
        std::string whole = encoded;
        std::vector<std::string> wholeWarnings;
        {
            COS::Testing::WarningCollector warnings;
            Filter::FlateDecode(whole);
            wholeWarnings = warnings.Codes();
        }
        COS::Testing::WarningCollector warnings;
        std::string joined;
        std::size_t chunks = 0, largest = 0;
        Filter::FlateDecode(encoded, std::numeric_limits<std::size_t>::max(),
                            [&](const std::uint8_t* bytes, std::size_t length) {
                                joined.append(reinterpret_cast<const char*>(bytes), length);
                                ++chunks;
                                largest = std::max(largest, length);
                            });
        EXPECT_EQ(joined, whole);
        EXPECT_EQ(warnings.Codes(), wholeWarnings);
        EXPECT_GT(chunks, 1u);
        EXPECT_LE(largest, c_TestBufferSize);
    }
    auto failure = Failure([&] {
        Filter::FlateDecode(good, std::numeric_limits<std::size_t>::max(),
                            [](const std::uint8_t*, std::size_t) { FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY); });
    });
    EXPECT_EQ(failure.first, Code(ERR_NOT_ENOUGH_MEMORY));
}

} // namespace
