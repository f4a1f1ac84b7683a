// The fax codec against itself and against the fax coders of libtiff and
// Ghostscript: whatever they code decodes to the source bitmap, and what we
// code decodes in libtiff.
#include "Folvex/COS/Filter/FaxCodec.h"

#include <gtest/gtest.h>

#include "Folvex/COS/Filter/FaxTesting.h"

using namespace Vantrelle::Folvex::COS::Filter;
using namespace Vantrelle::Folvex::COS::Filter::FaxTesting;

namespace {

struct DecodeOptions
{
    std::int32_t k = -1;
    bool endOfLine = false;
    bool encodedByteAlign = false;
    std::int32_t rows = 0;
    bool endOfBlock = true;
    bool blackIs1 = true;
    std::int32_t damagedRowsBeforeError = 0;
};

std::string DecodeOrThrow(const std::string& coded, std::int32_t columns, const DecodeOptions& o)
{
    Fax::MemoryInput input(coded.data(), coded.size());
    Fax::Decoder decoder(input, o.k, o.endOfLine, o.encodedByteAlign, columns, o.rows,
                         o.endOfBlock, o.blackIs1, o.damagedRowsBeforeError);
    Fax::MemoryOutput output(0);
    Fax::Copy(decoder, output);
    return std::string(reinterpret_cast<const char*>(output.Buffer()), output.Count());
}

// Decodes; a codec failure becomes a test failure with its message.
std::string Decode(const std::string& coded, std::int32_t columns, const DecodeOptions& o)
{
    try {
        return DecodeOrThrow(coded, columns, o);
    } catch (const Fax::Exception& e) {
        ADD_FAILURE() << "codec failure " << e.number << ": " << e.message;
        return std::string();
    }
}

std::string EncodeG4(const std::string& bitmap, std::int32_t columns, std::size_t workBuffer = 65536)
{
    Fax::MemoryOutput output(0);
    Fax::G4Encoder encoder(output, columns, workBuffer);
    Fax::MemoryInput input(bitmap.data(), bitmap.size());
    Fax::Copy(input, encoder);
    encoder.Flush();
    return std::string(reinterpret_cast<const char*>(output.Buffer()), output.Count());
}

struct Size
{
    std::uint32_t width;
    std::uint32_t height;
};

// Narrow, odd, byte-sized, fax-wide and wider than the longest make-up code.
const Size Sizes[] = {{1, 1}, {7, 5}, {8, 8}, {9, 13}, {33, 70}, {100, 50},
                      {1728, 40}, {2600, 9}, {5300, 6}};

TEST(FaxCodec, G4RoundTrip)
{
    for (const Size& size : Sizes) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                         " seed " + std::to_string(seed));
            const std::string bitmap = MakeBitmap(size.width, size.height, seed);
            const std::string coded = EncodeG4(bitmap, std::int32_t(size.width));
            DecodeOptions options;
            EXPECT_EQ(Decode(coded, std::int32_t(size.width), options), bitmap);
            options.blackIs1 = false;
            options.rows = std::int32_t(size.height);
            EXPECT_EQ(Decode(coded, std::int32_t(size.width), options), Inverted(bitmap, size.width));
        }
    }
    // Plain white and plain black pages, through a tiny working buffer.
    for (const char fill : {'\x00', '\xFF'}) {
        std::string bitmap(RowBytes(2600) * 30, fill);
        if (fill != 0)
            for (std::size_t row = 0; row < 30; ++row)
                bitmap[row * RowBytes(2600) + RowBytes(2600) - 1] = char(0xF0);
        EXPECT_EQ(Decode(EncodeG4(bitmap, 2600, 3), 2600, DecodeOptions()), bitmap);
    }
}

TEST(FaxCodec, G4EncoderCodesAPartialLastRowInWhite)
{
    const std::string bitmap = MakeBitmap(20, 4, 5);
    std::string expected = bitmap;
    expected[RowBytes(20) * 3 + 1] = 0;
    expected[RowBytes(20) * 3 + 2] = 0;
    EXPECT_EQ(Decode(EncodeG4(bitmap.substr(0, bitmap.size() - 2), 20), 20, DecodeOptions()),
              expected);
}

TEST(FaxCodec, G4OutputDecodesInLibtiff)
{
    if (!HasTool("tiffcp"))
        GTEST_SKIP() << "tiffcp is not installed";
    TempFolder folder;
    for (const Size& size : Sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string bitmap = MakeBitmap(size.width, size.height, 11);
        WriteFile(folder / "g4.tif",
                  MakeTiff(size.width, size.height, 4, EncodeG4(bitmap, std::int32_t(size.width))));
        ASSERT_TRUE(RunCommand("tiffcp -c none -r " + std::to_string(size.height) + " " +
                        (folder / "g4.tif").string() + " " + (folder / "raw.tif").string()));
        std::uint16_t compression = 0;
        EXPECT_EQ(TiffStrips(ReadFile(folder / "raw.tif"), &compression), bitmap);
        EXPECT_EQ(compression, 1);
    }
}

TEST(FaxCodec, DecodesWhatLibtiffCodes)
{
    if (!HasTool("tiffcp"))
        GTEST_SKIP() << "tiffcp is not installed";
    struct Case
    {
        const char* compression;
        std::int32_t k;
        bool encodedByteAlign;
    };
    const Case cases[] = {{"g3", 0, false}, {"g3:2d", 1, false}, {"g3:fill", 0, true},
                          {"g3:2d:fill", 1, true}, {"g4", -1, false}};
    TempFolder folder;
    for (const Size& size : Sizes) {
        const std::string bitmap = MakeBitmap(size.width, size.height, 23);
        WriteFile(folder / "raw.tif", MakeTiff(size.width, size.height, 1, bitmap));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.compression) + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            ASSERT_TRUE(RunCommand(std::string("tiffcp -c ") + c.compression + " -r " +
                            std::to_string(size.height) + " " + (folder / "raw.tif").string() +
                            " " + (folder / "fax.tif").string()));
            const std::string coded = TiffStrips(ReadFile(folder / "fax.tif"));
            ASSERT_FALSE(coded.empty());
            DecodeOptions options;
            options.k = c.k;
            options.endOfLine = c.k >= 0;
            options.encodedByteAlign = c.encodedByteAlign;
            options.rows = std::int32_t(size.height);
            EXPECT_EQ(Decode(coded, std::int32_t(size.width), options), bitmap);
        }
    }
}

// Ghostscript's CCITTFaxEncode filter takes the PDF parameters themselves,
// so every combination of coding, alignment, end-of-line and end-of-block
// codes and black value can be produced and read back.
TEST(FaxCodec, DecodesWhatGhostscriptCodes)
{
    if (!HasTool("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    TempFolder folder;
    std::ostringstream script;
    struct Case
    {
        Size size;
        DecodeOptions options;
        std::string bitmap;
    };
    std::vector<Case> cases;
    int index = 0;
    for (const Size size : {Size{33, 70}, Size{1728, 12}, Size{2600, 5}}) {
        for (const std::int32_t k : {-1, 0, 1, 4}) {
            for (int flags = 0; flags < 16; ++flags) {
                Case c{size, DecodeOptions(), MakeBitmap(size.width, size.height, 40 + flags)};
                c.options.k = k;
                c.options.encodedByteAlign = flags & 1;
                c.options.endOfLine = flags & 2;
                c.options.endOfBlock = flags & 4;
                c.options.blackIs1 = flags & 8;
                c.options.rows = std::int32_t(size.height);
                std::string hex;
                for (unsigned char byte : c.bitmap) {
                    static const char digits[] = "0123456789ABCDEF";
                    hex += digits[byte >> 4];
                    hex += digits[byte & 15];
                }
                auto flag = [](bool value) { return value ? "true" : "false"; };
                script << "/out (" << (folder / std::to_string(index)).string()
                       << ") (w) file def\n/f out << /K " << k << " /Columns " << size.width
                       << " /Rows " << size.height << " /EncodedByteAlign "
                       << flag(c.options.encodedByteAlign) << " /EndOfLine "
                       << flag(c.options.endOfLine) << " /EndOfBlock "
                       << flag(c.options.endOfBlock) << " /BlackIs1 " << flag(c.options.blackIs1)
                       << " >> /CCITTFaxEncode filter def\nf <" << hex
                       << "> writestring\nf closefile\nout closefile\n";
                cases.push_back(c);
                ++index;
            }
        }
    }
    WriteFile(folder / "encode.ps", script.str());
    ASSERT_TRUE(RunCommand("gs -q -dNOSAFER -dNODISPLAY -dBATCH " + (folder / "encode.ps").string()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("K " + std::to_string(c.options.k) + " width " +
                     std::to_string(c.size.width) + " align " +
                     std::to_string(c.options.encodedByteAlign) + " eol " +
                     std::to_string(c.options.endOfLine) + " eob " +
                     std::to_string(c.options.endOfBlock) + " blackIs1 " +
                     std::to_string(c.options.blackIs1));
        const std::string coded = ReadFile(folder / std::to_string(i));
        ASSERT_FALSE(coded.empty());
        EXPECT_EQ(Decode(coded, std::int32_t(c.size.width), c.options), c.bitmap);
        // Without the row count the end-of-block code, or the end of the
        // data, ends the image.
        DecodeOptions open = c.options;
        open.rows = 0;
        EXPECT_EQ(Decode(coded, std::int32_t(c.size.width), open), c.bitmap);
    }
}

// The bit positions just after each end-of-line code (11 or more zeros,
// then a 1).
std::vector<std::size_t> EndOfLinePositions(const std::string& coded)
{
    std::vector<std::size_t> positions;
    std::size_t zeros = 0;
    for (std::size_t bit = 0; bit < coded.size() * 8; ++bit) {
        if ((std::uint8_t(coded[bit / 8]) >> (7 - bit % 8)) & 1) {
            if (zeros >= 11)
                positions.push_back(bit + 1);
            zeros = 0;
        } else {
            ++zeros;
        }
    }
    return positions;
}

void SetBit(std::string& coded, std::size_t bit, bool value)
{
    const char mask = char(0x80 >> (bit % 8));
    coded[bit / 8] = value ? char(coded[bit / 8] | mask) : char(coded[bit / 8] & ~mask);
}

TEST(FaxCodec, DamagedRowsAreReplacedUpToTheLimit)
{
    if (!HasTool("tiffcp"))
        GTEST_SKIP() << "tiffcp is not installed";
    const std::uint32_t width = 300, height = 12;
    const std::string bitmap = MakeBitmap(width, height, 77);
    TempFolder folder;
    WriteFile(folder / "raw.tif", MakeTiff(width, height, 1, bitmap));
    for (const std::int32_t k : {0, 1}) {
        SCOPED_TRACE("K " + std::to_string(k));
        ASSERT_TRUE(RunCommand(std::string("tiffcp -c ") + (k ? "g3:2d" : "g3") + " -r 12 " +
                        (folder / "raw.tif").string() + " " + (folder / "fax.tif").string()));
        std::string coded = TiffStrips(ReadFile(folder / "fax.tif"));
        const std::vector<std::size_t> eols = EndOfLinePositions(coded);
        ASSERT_GE(eols.size(), height);
        // Rows 3 and 4 start with a code that exists in neither colour
        // (eight zeros, then a 1), after the tag bit of mixed coding; the
        // end-of-line codes stay intact.
        for (const std::size_t row : {3, 4}) {
            const std::size_t start = eols[row] + std::size_t(k);
            ASSERT_GT(eols[row + 1], start + 10 + 12);
            for (std::size_t i = 0; i < 10; ++i)
                SetBit(coded, start + i, i >= 8);
            SetBit(coded, start + 8, true);
        }
        DecodeOptions options;
        options.k = k;
        options.endOfLine = true;
        options.rows = height;
        // Mixed coding: rows coded against a damaged row may be damaged too.
        options.damagedRowsBeforeError = k == 0 ? 2 : std::int32_t(height);
        const std::string decoded = Decode(coded, width, options);
        // Row 3 repeats row 2; row 4 follows a damaged row, so it is white.
        std::string expected = bitmap;
        const std::size_t rowBytes = RowBytes(width);
        expected.replace(3 * rowBytes, rowBytes, bitmap.substr(2 * rowBytes, rowBytes));
        expected.replace(4 * rowBytes, rowBytes, std::string(rowBytes, '\0'));
        if (k == 0) {
            EXPECT_EQ(decoded, expected);
        } else {
            // Rows coded against a damaged row differ until the next
            // one-dimensional row; the rows before are exact.
            EXPECT_EQ(decoded.size(), expected.size());
            EXPECT_EQ(decoded.substr(0, 5 * rowBytes), expected.substr(0, 5 * rowBytes));
        }

        options.damagedRowsBeforeError = 1;
        try {
            DecodeOrThrow(coded, width, options);
            ADD_FAILURE() << "no failure";
        } catch (const Fax::Exception& e) {
            EXPECT_EQ(e.number, Fax::TooManyDamagedRows);
        }
        // Without end-of-line codes to resynchronise on, damage fails at once.
        options.endOfLine = false;
        options.damagedRowsBeforeError = 10;
        try {
            DecodeOrThrow(coded, width, options);
            ADD_FAILURE() << "no failure";
        } catch (const Fax::Exception& e) {
            EXPECT_EQ(e.number, Fax::InvalidCode);
        }
    }
}

TEST(FaxCodec, DataCutShortGivesTheRowsItHolds)
{
    const std::uint32_t width = 200, height = 60;
    const std::string bitmap = MakeBitmap(width, height, 9);
    const std::string coded = EncodeG4(bitmap, width);
    const std::size_t rowBytes = RowBytes(width);
    for (const std::size_t length : {std::size_t(0), std::size_t(1), coded.size() / 3,
                                     coded.size() / 2, coded.size() - 3}) {
        SCOPED_TRACE(length);
        DecodeOptions options;
        options.rows = height;
        const std::string decoded = Decode(coded.substr(0, length), width, options);
        EXPECT_EQ(decoded.size() % rowBytes, 0u);
        EXPECT_LE(decoded.size(), bitmap.size());
        // Every row but the one the data broke off in is exact.
        if (decoded.size() > rowBytes)
            EXPECT_EQ(decoded.substr(0, decoded.size() - rowBytes),
                      bitmap.substr(0, decoded.size() - rowBytes));
    }
}

TEST(FaxCodec, RowCountEndsDecodingBeforeTrailingData)
{
    const std::string bitmap = MakeBitmap(64, 10, 3);
    DecodeOptions options;
    options.rows = 4;
    EXPECT_EQ(Decode(EncodeG4(bitmap, 64) + "garbage", 64, options), bitmap.substr(0, 4 * 8));
}

TEST(FaxCodec, InvalidInputFails)
{
    struct Case
    {
        std::string coded;
        std::int32_t columns;
        int number;
    };
    const Case cases[] = {
        {std::string(1, '\x01') + "\xFF\xFF", 8, Fax::InvalidCode},  // 7 zeros: no mode code
        {"\x02\x00", 8, Fax::InvalidCode},  // uncompressed mode
        {"\x10", 0, Fax::InvalidParameter},
        {"\x10", Fax::MaxColumns + 1, Fax::InvalidParameter},
    };
    for (const Case& c : cases) {
        try {
            DecodeOrThrow(c.coded, c.columns, DecodeOptions());
            ADD_FAILURE() << "no failure";
        } catch (const Fax::Exception& e) {
            EXPECT_EQ(e.number, c.number);
            EXPECT_NE(e.function, nullptr);
            EXPECT_FALSE(e.message.empty());
        }
    }
    Fax::MemoryOutput output(0, 10);
    const std::uint8_t bytes[11] = {};
    output.Write(bytes, 10);
    try {
        output.Write(bytes, 1);
        ADD_FAILURE() << "no failure";
    } catch (const Fax::Exception& e) {
        EXPECT_EQ(e.number, Fax::OutputLimit);
    }
    EXPECT_EQ(output.Count(), 10u);
}

} // namespace
