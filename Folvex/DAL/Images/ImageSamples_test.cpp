// Packed-sample conversion, colour-key masks, resampling and the byte
// buffer, with sizes that do not fit what they describe.
#include "Folvex/DAL/Images/ImageSamples.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Images/FreeImageExport.h"
#include "Folvex/DAL/Images/MemoryObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

typedef std::vector<std::uint8_t> Bytes;

using Testing::CodeOf;

// Converts one image row per case, with the smallest strides that hold it. The expected bytes thus
// also fix the target's size.
TEST(ImageSamplesTest, SamplesConvertToEightAndSixteenBits)
{
    struct Row
    {
        const char* name;
        std::uint32_t width;
        std::uint8_t components, srcBits;
        std::vector<double> decode;
        Bytes src;
        std::uint8_t dstBits;
        Bytes expected;
    };
    // In the first case sample 9 is the second bit of 0x7F, a 1; the six 1 bits after it are
    // padding and must not show. 0x1B is 00 01 10 11, hence 0, 85, 170, 255. The 4-bit value 1
    // scales to 65535 / 15 = 0x1111, and 0x8000 to about 127.502, which rounds to 128.
    const std::vector<Row> rows = {
        {"1 bit, padding ignored", 10, 1, 1, {}, {0xA0, 0x7F}, 8, {255, 0, 255, 0, 0, 0, 0, 0, 0, 255}},
        {"1 bit inverted by decode", 3, 1, 1, {1, 0}, {0xA0}, 8, {0, 255, 0}},
        {"2 bits", 4, 1, 2, {}, {0x1B}, 8, {0, 85, 170, 255}},
        {"4 bits to 16", 2, 1, 4, {}, {0xF1}, 16, {0xFF, 0xFF, 0x11, 0x11}},
        {"16 bits to 8", 2, 1, 16, {}, {0xFF, 0xFF, 0x80, 0x00}, 8, {255, 128}},
        {"decode to half range", 2, 1, 8, {0, 0.5}, {255, 0}, 8, {128, 0}},
        {"two components, each its decode", 1, 2, 8, {0, 1, 1, 0}, {255, 255}, 8, {255, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The filler 0x5A appears in none of the expected rows, so a byte left unwritten makes the
        // comparison fail.
        Bytes out(row.expected.size(), 0x5A);
        const std::uint64_t srcStride = Helpers::CalcMinStride(row.width, row.components, row.srcBits);
        const std::uint64_t dstStride = Helpers::CalcMinStride(row.width, row.components, row.dstBits);
        Helpers::ResampleAndDecodeImage(row.width, 1, row.components, row.decode, row.srcBits,
                                        std::int32_t(srcStride), row.src.data(), row.src.size(), row.components,
                                        row.dstBits, std::int32_t(dstStride), out.data(), out.size());
        EXPECT_EQ(out, row.expected);
    }
    // Strides in 64 bits: the widest row of 16-bit samples does not wrap.
    EXPECT_EQ(Helpers::CalcMinStride(4294967295u, 4, 16), 34359738360u);
    EXPECT_EQ(Helpers::CalcMinStride(9, 1, 1), 2u);
}

TEST(ImageSamplesTest, SizesThatDoNotFitAreRefusedBeforeAnyByteIsRead)
{
    // Shared by the cases: 8 source bytes hold one row of eight 8-bit samples, and 64 target bytes
    // are ample unless a case passes a smaller size.
    Bytes src(8, 0), dst(64, 0);
    const std::vector<std::uint16_t> ranges = {0, 10};
    struct Row
    {
        const char* name;
        // Holds the call back until the loop runs it inside Testing::Failure, which reports the
        // error it raises.
        std::function<void()> call;
        ErrorCode code;
    };
    // The target that is too small needs 8 samples x 2 bytes = 16 and is said to have 15. It gives
    // ERR_SMALL_BUFFER, while faults of the source or the parameters give ERR_WRONG_PARAM.
    const std::vector<Row> rows = {
        {"a target of 4 bits",
         [&] { Helpers::ResampleAndDecodeImage(8, 1, 1, {}, 8, 8, src.data(), 8, 1, 4, 4, dst.data(), 64); },
         ERR_WRONG_PARAM},
        {"a source of 3 bits",
         [&] { Helpers::ResampleAndDecodeImage(8, 1, 1, {}, 3, 3, src.data(), 8, 1, 8, 8, dst.data(), 64); },
         ERR_WRONG_PARAM},
        {"a source shorter than its rows",
         [&] { Helpers::ResampleAndDecodeImage(8, 2, 1, {}, 8, 8, src.data(), 8, 1, 8, 8, dst.data(), 64); },
         ERR_WRONG_PARAM},
        {"a source stride below the row",
         [&] { Helpers::ResampleAndDecodeImage(8, 1, 1, {}, 8, 7, src.data(), 8, 1, 8, 8, dst.data(), 64); },
         ERR_WRONG_PARAM},
        {"a huge height against a small source",
         [&] { Helpers::ResampleAndDecodeImage(8, 4000000000u, 1, {}, 8, 8, src.data(), 8, 1, 8, 8, dst.data(), 64); },
         ERR_WRONG_PARAM},
        {"a destination too small",
         [&] { Helpers::ResampleAndDecodeImage(8, 1, 1, {}, 8, 8, src.data(), 8, 1, 16, 16, dst.data(), 15); },
         ERR_SMALL_BUFFER},
        {"a decode array of three",
         [&] { Helpers::ResampleAndDecodeImage(8, 1, 1, {0, 1, 0}, 8, 8, src.data(), 8, 1, 8, 8, dst.data(), 64); },
         ERR_WRONG_PARAM},
        {"no width", [&] { Helpers::ResampleAndDecodeImage(0, 1, 1, {}, 8, 8, src.data(), 8, 1, 8, 8, dst.data(), 64); },
         ERR_WRONG_PARAM},
        {"a key of the wrong length",
         [&] {
             // Strides and sizes fit here: 2 pixels x 3 components = 6 bytes. What fails is the
             // key, with 2 values where 3 components need 6.
             Helpers::GenerateColorKeyMask(2, 1, 3, 8, 6, src.data(), 8, ranges, 8, 2, dst.data(), 64);
         },
         ERR_WRONG_PARAM},
        {"a key above the largest sample",
         [&] {
             // The largest 4-bit sample is 15, so a limit of 16 is refused; eight such samples
             // fill the stride of 4 exactly.
             Helpers::GenerateColorKeyMask(8, 1, 1, 4, 4, src.data(), 8, {0, 16}, 8, 8, dst.data(), 64);
         },
         ERR_WRONG_PARAM},
        {"a key over a short source",
         [&] {
             // Two rows of stride 8 need 16 bytes, and the source has 8.
             Helpers::GenerateColorKeyMask(8, 2, 1, 8, 8, src.data(), 8, ranges, 8, 8, dst.data(), 64);
         },
         ERR_WRONG_PARAM},
        {"a key into a short destination",
         [&] {
             // Same arguments as a valid call except the target size, 7 bytes for a row of 8.
             Helpers::GenerateColorKeyMask(8, 1, 1, 8, 8, src.data(), 8, ranges, 8, 8, dst.data(), 7);
         },
         ERR_SMALL_BUFFER},
        {"rescaling 16 bits",
         [&] { FreeImage::Rescale(2, 4, 1, 16, 1, src.data(), 4, 8, 1, false); }, ERR_WRONG_PARAM},
        {"rescaling two components",
         [&] { FreeImage::Rescale(2, 4, 1, 8, 2, src.data(), 4, 8, 1, false); }, ERR_WRONG_PARAM},
        {"rescaling to no width",
         [&] { FreeImage::Rescale(2, 2, 1, 8, 1, src.data(), 0, 0, 1, false); }, ERR_WRONG_PARAM},
        {"rescaling from a stride below the row",
         [&] { FreeImage::Rescale(8, 4, 1, 8, 1, src.data(), 4, 4, 1, false); }, ERR_WRONG_PARAM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Compares the error code alone, not the values the error carries.
        EXPECT_EQ(Testing::Failure(row.call).first, CodeOf(row.code));
    }
}

TEST(ImageSamplesTest, ColourKeysMaskPixelsInsideEveryRange)
{
    // Two RGB pixels per row; the key holds red 10-20, green 0-255, blue 5-5.
    const Bytes src = {15, 99, 5, 15, 99, 6, 21, 0, 5, 10, 255, 5};
    // Pixel by pixel: (15, 99, 5) is inside; (15, 99, 6) fails on blue; (21, 0, 5) fails on red;
    // (10, 255, 5) sits on the limits and still counts as inside.
    const std::vector<std::uint16_t> key = {10, 20, 0, 255, 5, 5};
    Bytes eight(4, 0x5A);
    Helpers::GenerateColorKeyMask(2, 2, 3, 8, 6, src.data(), src.size(), key, 8, 2, eight.data(), eight.size());
    EXPECT_EQ(eight, (Bytes{0, 255, 255, 0}));
    // Packed into one bit per pixel, each row its own byte.
    Bytes one(2, 0);
    // The pixels 0 1 and 1 0 become 01000000 and 10000000. The buffer starts at zero because the
    // six padding bits of a row are not written.
    Helpers::GenerateColorKeyMask(2, 2, 3, 8, 6, src.data(), src.size(), key, 1, 1, one.data(), one.size());
    EXPECT_EQ(one, (Bytes{0x40, 0x80}));
}

TEST(ImageSamplesTest, RescalingKeepsUniformRowsAndTheirOrder)
{
    // Top row 200, bottom row 10: the order of rows survives FreeImage's
    // bottom-up storage.
    const Bytes src = {200, 200, 10, 10};
    // Enlarges 2 x 2 to 4 x 4 with a target stride of 6, hence 24 bytes. Offsets 0 and 3 are the
    // ends of the top row, 18 and 21 those of the bottom row; the last two bytes of a row are
    // padding and are not compared.
    const MemoryObject scaled = FreeImage::Rescale(2, 2, 2, 8, 1, src.data(), 4, 6, 4, false);
    ASSERT_EQ(scaled.Size(), 24u);
    EXPECT_EQ(scaled.Data()[0], 200);
    EXPECT_EQ(scaled.Data()[3], 200);
    EXPECT_EQ(scaled.Data()[18], 10);
    EXPECT_EQ(scaled.Data()[21], 10);
}

TEST(ImageSamplesTest, TheBufferOwnsExactCopies)
{
    MemoryObject buffer;
    const Bytes bytes = {1, 2, 3};
    buffer.Assign(bytes.data(), bytes.size());
    // Must stop the test on failure, since the next line reads three bytes through the raw
    // pointer.
    ASSERT_EQ(buffer.Size(), 3u);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 3), bytes);
    // Growing from 3 to 5 bytes must keep the old content and fill the new tail with the second
    // argument.
    buffer.Realloc(5, 9);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 5), (Bytes{1, 2, 3, 9, 9}));
    // After the move the source must be empty with a null pointer, so that two objects never hold
    // the same block.
    MemoryObject taken(std::move(buffer));
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(taken.Size(), 5u);
    // Shrinking to nothing must leave a null pointer, the same state as after a move.
    taken.Realloc(0, 0);
    EXPECT_EQ(taken.Data(), nullptr);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
