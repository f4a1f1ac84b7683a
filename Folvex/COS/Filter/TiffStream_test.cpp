// The in-memory TIFF files: Group 4 coding of a bitmap through libtiff, and
// decoding one CCITT or LZW strip through libtiff, checked against our own
// codecs.
#include <map>
#include <random>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <tiffio.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/FaxTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterTesting.h"
#include "Folvex/COS/Filter/TiffStream.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;
using Vantrelle::Folvex::COS::Filter::FaxTesting::MakeBitmap;
using Vantrelle::Folvex::COS::Filter::FaxTesting::RowBytes;
namespace Filter = Vantrelle::Folvex::COS::Filter;

namespace {

// Runs and noise, so that LZW codes of every width occur.
std::string Samples(std::size_t size, unsigned seed)
{
    // The generator starts from the caller's seed, so the content depends on the arguments and not
    // on the time of the run.
    std::mt19937 random(seed);
    std::string samples;
    while (samples.size() < size) {
        // Half of the steps append a run of 1 to 30 equal bytes with a value from 0 to 3, the
        // others a single byte of any value.
        if (random() % 2 == 0)
            samples.append(random() % 30 + 1, static_cast<char>(random() % 4));
        else
            samples.push_back(static_cast<char>(random()));
    }
    // The last run can overshoot by up to 29 bytes, so the string is cut to exactly the size asked
    // for.
    samples.resize(size);
    return samples;
}

// The fixture gives the tests two independent views of the coder's and decoder's work: a Group 4
// strip read back without libtiff, and a generated TIFF header taken apart field by field. Both
// helpers work on copies or read-only data, so a strip can be checked in one way and then in the
// other.
class TiffStream : public FilterTest
{
protected:
    static ObjectPtr Number(long long value) { return boost::make_shared<Object>(value); }

    // Group 4 data through our own decoder. libtiff codes 0 bits as white
    // runs, so the bits come back as they were under BlackIs1.
    static std::string OwnDecode(std::string data, std::uint32_t width, std::uint32_t height)
    {
        Object image;
        // The decoder gets the strip as data and the image as an object, so the object's stream
        // stays empty and only its dictionary matters here.
        image.MakeStream(std::string());
        image.dictItems.Set("Width", Number(width));
        image.dictItems.Set("Height", Number(height));
        image.dictItems.Set("BitsPerComponent", Number(1));
        ObjectPtr parameters = boost::make_shared<Object>();
        parameters->MakeDictionary();
        // A negative K selects Group 4; Columns and Rows must match the coded image, since a Group
        // 4 strip does not carry its own size.
        parameters->dictItems.Set("K", Number(-1));
        parameters->dictItems.Set("Columns", Number(width));
        parameters->dictItems.Set("Rows", Number(height));
        parameters->dictItems.Set("BlackIs1", boost::make_shared<Object>(true));
        // Decoding replaces the by-value parameter, so the caller still holds the coded strip
        // afterwards.
        Filter::CCITTFaxDecode(data, image, parameters, nullptr);
        return data;
    }

    // The directory of a head: tag to (type, value).
    static std::map<std::uint16_t, std::pair<std::uint16_t, std::uint32_t>> Directory(
        const std::vector<std::uint8_t>& head)
    {
        // Numbers are little-endian, low byte first: the bytes 9E 00 give 158. Access through at()
        // makes a head that is too short throw instead of being read past its end.
        auto get16 = [&](std::size_t at) { return std::uint16_t(head.at(at) | head.at(at + 1) << 8); };
        auto get32 = [&](std::size_t at) { return std::uint32_t(get16(at) | get16(at + 2) << 16); };
        std::map<std::uint16_t, std::pair<std::uint16_t, std::uint32_t>> entries;
        // The directory is expected right behind the 8-byte file header and starts with its number
        // of entries.
        const std::uint16_t count = get16(8);
        for (std::uint16_t i = 0; i < count; ++i) {
            // An entry takes 12 bytes: tag (2), type (2), value count (4), value (4). Entry 0
            // starts at 10, entry 1 at 22.
            const std::size_t at = 10 + 12 * std::size_t(i);
            EXPECT_EQ(get32(at + 4), 1u);
            // The value is read as 32 bits even for a SHORT, so its two padding bytes must be
            // zero. A repeated tag would overwrite the earlier one and make the map smaller than
            // the count.
            entries[get16(at)] = {get16(at + 2), get32(at + 8)};
        }
        // 14 is the header (8), the entry count (2) and the offset of the next directory (4);
        // nothing may follow these and the entries.
        EXPECT_EQ(head.size(), 14 + 12 * std::size_t(count));
        return entries;
    }
};

TEST_F(TiffStream, GroupFourCodingChecksTheLengthAndGivesTheParameters)
{
    // 10 x 2 pixels take 2 bytes a row.
    std::int64_t k = 5;
    // byteAlign starts true and k at 5, so the later checks for false and -1 pass only if Encode
    // has set them.
    bool endOfLine = true, byteAlign = true, endOfBlock = false;
    std::uint32_t columns = 0, rows = 0;
    std::string shortData(3, '\xFF');
    Bastra::Errors errors = Bastra::ExpectErrors([&] {
        Filter::TiffStreamEnc stream;
        stream.Encode(shortData, 10, 2, k, endOfLine, byteAlign, columns, rows, endOfBlock);
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
    EXPECT_EQ(std::vector<std::wstring>(errors[0].data.begin(), errors[0].data.end()),
              (std::vector<std::wstring>{L"3", L"4"}));
    EXPECT_EQ(shortData, std::string(3, '\xFF'));
    // An untouched k shows that the length is checked before the outputs are written.
    EXPECT_EQ(k, 5);

    // Longer data is cut to the image: the two bytes past it never count.
    const std::string image("\xFF\xC0\x12\x40", 4);
    std::string data = image + "\x55\xAA";
    {
        // The encoder holds the scratch buffer while it lives, so this block must end before
        // OwnDecode runs another filter.
        Filter::TiffStreamEnc stream;
        stream.Encode(data, 10, 2, k, endOfLine, byteAlign, columns, rows, endOfBlock);
    }
    EXPECT_EQ(k, -1);
    EXPECT_EQ(columns, 10u);
    EXPECT_EQ(rows, 2u);
    // libtiff's Group 4 mode: no alignment and no closing end-of-block code.
    EXPECT_TRUE(endOfLine);
    EXPECT_FALSE(byteAlign);
    EXPECT_FALSE(endOfBlock);
    // Whole bytes are compared, padding included: 0xC0 and 0x40 both end in the six 0 bits that
    // fill a 10-pixel row.
    EXPECT_EQ(OwnDecode(data, 10, 2), image);
}

TEST_F(TiffStream, GroupFourStripsDecodeBackThroughBothCodecs)
{
    // Widths 1, 10 and 333 leave padding bits at the end of each row; 64 and 1728 fill their last
    // byte.
    const struct
    {
        std::uint32_t width, height;
    } sizes[] = {{1, 1}, {10, 2}, {64, 40}, {333, 77}, {1728, 50}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string bitmap = MakeBitmap(size.width, size.height, size.width + size.height);
        std::string data = bitmap;
        std::int64_t k = 0;
        bool endOfLine = false, byteAlign = false, endOfBlock = false;
        std::uint32_t columns = 0, rows = 0;
        {
            Filter::TiffStreamEnc stream;
            stream.Encode(data, size.width, size.height, k, endOfLine, byteAlign, columns, rows, endOfBlock);
        }
        // The buffer must be free here, because both decoders below need it.
        EXPECT_TRUE(BufferGivenBack());
        EXPECT_EQ(OwnDecode(data, size.width, size.height), bitmap);

        // The same strip read back through libtiff, declared black-is-zero
        // like the coder declared it.
        std::string strip = data;
        {
            // Room for fewer bytes than the strip holds grows as needed.
            Filter::TiffStreamDec stream(strip, bitmap.size() / 2, columns, rows, rows, k, false, endOfLine,
                                         byteAlign, endOfBlock);
            // The size given was half the bitmap: 1617 bytes for the 3234 (42 x 77) of 333 x 77,
            // and 0 for the single byte of 1 x 1.
            stream.Decode();
        }
        EXPECT_EQ(strip, bitmap);
        EXPECT_TRUE(BufferGivenBack());
    }
}

TEST_F(TiffStream, LZWStripsDecodeThroughLibtiff)
{
    // One byte is the smallest strip; 300000 bytes yield far more codes than a 12-bit code table
    // can hold, so its limit is reached as well.
    for (std::size_t length : {std::size_t(1), std::size_t(1000), std::size_t(300000)}) {
        const std::string samples = Samples(length, 3);
        std::string data = samples;
        // Our encoder writes what libtiff reads, so both must agree on the bit order and on the
        // point where codes grow wider.
        Filter::LZWEncode(data);
        {
            Filter::TiffStreamDec stream(data, length);
            // 12 entries: 14 + 12 * 12 = 158.
            EXPECT_EQ(stream.Head().size(), 158u);
            stream.Decode();
        }
        EXPECT_EQ(data, samples);
        EXPECT_TRUE(BufferGivenBack());
    }
}

TEST_F(TiffStream, DirectoriesFollowTheCodingParameters)
{
    // These bytes are never decoded in this test; only their number, 2, shows up in the directory.
    std::string data("\x00\x01", 2);
    struct Case
    {
        std::int64_t k;
        bool blackIs1;
        std::size_t entries;
        std::uint32_t compression;
        // Of these cases only k = 1, mixed one- and two-dimensional Group 3, has this entry, hence
        // 15 entries instead of 14.
        bool t4Options;
        std::uint32_t photometric;
    } cases[] = {
        {0, false, 14, COMPRESSION_CCITTFAX3, false, PHOTOMETRIC_MINISBLACK},
        {1, true, 15, COMPRESSION_CCITTFAX3, true, PHOTOMETRIC_MINISWHITE},
        {-1, false, 14, COMPRESSION_CCITTFAX4, false, PHOTOMETRIC_MINISBLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        // Each pass destroys its stream before the next one is built, as two cannot hold the
        // scratch buffer at once.
        Filter::TiffStreamDec stream(data, 16, 30, 4, 4, c.k, c.blackIs1, false, true, true);
        auto directory = Directory(stream.Head());
        // The size is checked before the lookups below, because operator[] would add an entry for
        // a missing tag.
        EXPECT_EQ(directory.size(), c.entries);
        EXPECT_EQ(directory[TIFFTAG_COMPRESSION].second, c.compression);
        // With blackIs1 a 0 bit is white, which TIFF calls min-is-white; without it a 0 bit is
        // black.
        EXPECT_EQ(directory[TIFFTAG_PHOTOMETRIC].second, c.photometric);
        EXPECT_EQ(directory.count(TIFFTAG_T4OPTIONS), c.t4Options ? 1u : 0u);
        // The caller's bytes follow the head directly, so the strip starts where the head ends.
        EXPECT_EQ(directory[TIFFTAG_STRIPOFFSETS].second, stream.Head().size());
        EXPECT_EQ(directory[TIFFTAG_STRIPBYTECOUNTS].second, 2u);
        EXPECT_EQ(directory[TIFFTAG_IMAGEWIDTH].second, 30u);
    }
    Filter::TiffStreamDec lzw(data, 9);
    auto directory = Directory(lzw.Head());
    EXPECT_EQ(directory.size(), 12u);
    EXPECT_EQ(directory[TIFFTAG_COMPRESSION].second, std::uint32_t(COMPRESSION_LZW));
    EXPECT_EQ(directory[TIFFTAG_IMAGEWIDTH].second, 9u);
    EXPECT_EQ(directory.count(TIFFTAG_ORIENTATION), 0u);
}

TEST_F(TiffStream, DamagedStripsFailAndLeaveTheData)
{
    // Every Group 4 mode code has a 1 within its first seven bits, so zeros alone cannot even
    // start a row.
    const std::string garbage("\x00\x00\x00\x00\x00\x00\x00\x00", 8);
    std::string data = garbage;
    Bastra::Errors errors = Bastra::ExpectErrors([&] {
        Filter::TiffStreamDec stream(data, 64, 64, 8, 8, -1, false, false, false, true);
        stream.Decode();
    });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, Code(ERR_UNKNOWN));
    EXPECT_EQ(data, garbage);
    // The buffer has to come back when an exception ends the stream's life, too.
    EXPECT_TRUE(BufferGivenBack());
}

} // namespace
