// The JPEG 2000 filter pair on its own: arguments, the image dictionary,
// sample depths, colour spaces and what the codec library must never be
// handed.
#include <chrono>

#include "Folvex/COS/Filter/Jp2Boxes.h"
#include "Folvex/COS/Filter/JpxTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;
using namespace Vantrelle::Folvex::COS::Filter::JpxTesting;

namespace {

class JPX : public FilterTest
{
};

// How far a sample may move at quality 100, where the irreversible
// wavelet keeps every coding pass: in 8-bit and in 16-bit units.
const std::uint32_t c_Nearly = 4;
const std::uint32_t c_Nearly16 = 16;

std::string Text(const std::list<std::wstring>& data)
{
    std::string text;
    for (const std::wstring& item : data)
        text += (text.empty() ? "" : " ") + std::string(item.begin(), item.end());
    return text;
}

TEST_F(JPX, EncodesJp2ThatDecodesBack)
{
    const std::string samples = RandomSamples(2, 2, 3, 8, 1);
    const std::string jp2 = Encode(samples, 2, 2, 3);
    EXPECT_EQ(jp2.substr(0, 12), std::string("\x00\x00\x00\x0cjP  \r\n\x87\n", 12));
    EXPECT_EQ(jp2.substr(20, 4), "jp2 ");
    EXPECT_LE(LargestDifference(Decode(jp2, 2, 2), samples), c_Nearly);
    EXPECT_TRUE(BufferGivenBack());

    // A file larger than the buffer's standing size of 4 KiB: the buffer
    // grows.
    const std::string large = RandomSamples(300, 200, 3, 8, 2);
    const std::string big = Encode(large, 300, 200, 3);
    EXPECT_GT(big.size(), c_TestBufferSize);
    EXPECT_LE(LargestDifference(Decode(big, 300, 200), large), c_Nearly);
}

TEST_F(JPX, ColorSpaceNamesGiveTheComponents)
{
    const struct
    {
        const char* name;
        unsigned components;
    } cases[] = {{"DeviceGray", 1}, {"G", 1},    {"CalGray", 1},    {"DeviceRGB", 3}, {"RGB", 3},
                 {"CalRGB", 3},     {"CMYK", 4}, {"DeviceCMYK", 4}, {"CalCMYK", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = RandomSamples(9, 5, c.components, 8, 3);
        const std::string samples = data;
        Object image;
        Filter::JPXEncode(data, image, 9, 5, 8, c.name, 100);
        EXPECT_LE(LargestDifference(Decode(data, 9, 5), samples), c_Nearly);
    }
    for (const char* name : {"Indexed", "ICCBased", "Lab", "Separation", ""}) {
        SCOPED_TRACE(name);
        std::string data = RandomSamples(4, 4, 3, 8, 4);
        const std::string before = data;
        Object image;
        EXPECT_EQ(Failure([&] { Filter::JPXEncode(data, image, 4, 4, 8, name, 90); }).first,
                  Code(ERR_INCONSISTENCY));
        EXPECT_EQ(data, before);
    }
}

TEST_F(JPX, EncodingChecksItsArguments)
{
    const struct
    {
        const char* what;
        std::uint32_t width, height;
        unsigned bits;
        std::size_t size;
        int quality;
        ErrorCode code; // ERR_UNKNOWN here: none
        const char* data;
    } cases[] = {
        {"99 bytes for 10 x 10", 10, 10, 8, 99, 90, ERR_PDF_OBJECT_DAMAGED, ""},
        {"100 bytes", 10, 10, 8, 100, 90, ERR_UNKNOWN, ""},
        {"more than needed", 10, 10, 8, 150, 90, ERR_UNKNOWN, ""},
        // Rows are padded to a byte: 3 one-bit pixels take a byte a row.
        {"1-bit rows padded", 3, 2, 1, 1, 90, ERR_PDF_OBJECT_DAMAGED, ""},
        {"1-bit rows whole", 3, 2, 1, 2, 90, ERR_UNKNOWN, ""},
        {"quality 0", 10, 10, 8, 100, 0, ERR_WRONG_PARAM, "0"},
        {"quality 101", 10, 10, 8, 100, 101, ERR_WRONG_PARAM, "101"},
        {"quality 1", 10, 10, 8, 100, 1, ERR_UNKNOWN, ""},
        {"width 0, no data", 0, 10, 8, 0, 90, ERR_WRONG_PARAM, "0"},
        {"height 0, no data", 10, 0, 8, 0, 90, ERR_WRONG_PARAM, "0"},
        {"depth 0", 10, 10, 0, 100, 90, ERR_WRONG_PARAM, "0"},
        {"depth 39", 10, 10, 39, 500, 90, ERR_WRONG_PARAM, "39"},
        {"depth 32, which the library cannot code", 10, 10, 32, 400, 90, ERR_UNKNOWN, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data(c.size, '\x5a');
        Object image;
        const auto failure = Outcome(
            [&] { Filter::JPXEncode(data, image, c.width, c.height, std::uint8_t(c.bits), "G", c.quality); });
        if (c.code == ERR_UNKNOWN && std::string(c.data).empty()) {
            EXPECT_EQ(failure.first, "");
            EXPECT_NE(data, std::string(c.size, '\x5a'));
        } else {
            EXPECT_EQ(failure.first, Code(c.code));
            EXPECT_EQ(Text(failure.second), c.data);
            EXPECT_EQ(data, std::string(c.size, '\x5a'));
        }
        EXPECT_TRUE(BufferGivenBack());
    }
}

// Quality 100 keeps every sample value within a step or two: packed depths
// are not read a byte a sample, and samples of fewer than 8 bits come back
// as 8-bit samples of nearly the same values.
TEST_F(JPX, SamplesKeepTheirValues)
{
    for (unsigned bits : {1u, 2u, 4u, 8u, 16u}) {
        for (unsigned components : {1u, 3u, 4u}) {
            for (std::uint32_t width : {13u, 64u}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(components) + " components, width " +
                             std::to_string(width));
                const std::string samples = RandomSamples(width, 7, components, bits, bits * 10 + components);
                Object image;
                const std::string decoded = Decode(Encode(samples, width, 7, components, bits), width, 7, &image);
                EXPECT_LE(LargestDifference(decoded, Widened(samples, width, 7, components, bits), bits),
                          bits > 8 ? c_Nearly16 : c_Nearly);
                EXPECT_EQ(image.dictItems.Get("BitsPerComponent")->ToInt(), std::max(bits, 8u));
                EXPECT_EQ(image.dictItems.Get("ColorSpace")->valueText, SpaceOf(components));
            }
        }
    }
}

TEST_F(JPX, LowerQualityLosesMore)
{
    const std::string samples = SmoothSamples(96, 64, 3);
    std::size_t previousSize = 0;
    double previousPSNR = 1e9;
    for (int quality : {100, 90, 50, 10}) {
        SCOPED_TRACE(quality);
        const std::string jp2 = Encode(samples, 96, 64, 3, 8, quality);
        const double psnr = PSNR(Decode(jp2, 96, 64), samples);
        if (quality == 100) {
            // Every coding pass, through the irreversible wavelet: above
            // what any lower quality aims at, but not without loss.
            EXPECT_GT(psnr, 50);
            EXPECT_LT(psnr, 1000);
        } else {
            // The aim, 24 + quality / 4 dB or so, less a margin.
            EXPECT_GT(psnr, 22 + 0.24 * quality);
            EXPECT_LT(jp2.size(), previousSize);
        }
        EXPECT_LE(psnr, previousPSNR);
        previousSize = jp2.size();
        previousPSNR = psnr;
    }
}

TEST_F(JPX, LargeImagesAreCodedInTiles)
{
    const std::string samples = RandomSamples(1100, 1030, 1, 8, 5);
    const std::string jp2 = Encode(samples, 1100, 1030, 1);
    const std::string codestream = CodestreamOf(jp2);
    Filter::CodestreamSize size;
    ASSERT_TRUE(Filter::ReadCodestreamSize(reinterpret_cast<const std::uint8_t*>(codestream.data()),
                                           codestream.size(), size));
    EXPECT_EQ(size.tiles, 4u);
    EXPECT_LE(LargestDifference(Decode(jp2, 1100, 1030), samples), c_Nearly);
}

TEST_F(JPX, DecodingReadsTheImageDictionary)
{
    const std::string jp2 = Encode(RandomSamples(3, 2, 1, 8, 6), 3, 2, 1);
    const ObjectPtr yes = boost::make_shared<Object>(true);
    struct Case
    {
        const char* what;
        Object image;
        ErrorCode code; // ERR_UNKNOWN here: decodes
    };
    const Case cases[] = {
        {"full keys", ImageStream({{"Width", Num(3)}, {"Height", Num(2)}}), ERR_UNKNOWN},
        {"abbreviations", ImageStream({{"W", Num(3)}, {"H", Num(2)}}), ERR_UNKNOWN},
        {"no width", ImageStream({{"Height", Num(2)}}), ERR_IMG_UNRECOGNIZED_FORMAT},
        {"width a name", ImageStream({{"Width", Name("W")}, {"Height", Num(2)}}), ERR_PDF_SYNTAX},
        {"width 0", ImageStream({{"Width", Num(0)}, {"Height", Num(2)}}), ERR_IMG_UNRECOGNIZED_FORMAT},
        {"no height", ImageStream({{"Width", Num(3)}}), ERR_IMG_UNRECOGNIZED_FORMAT},
        {"negative height", ImageStream({{"Width", Num(3)}, {"Height", Num(-2)}}), ERR_IMG_UNRECOGNIZED_FORMAT},
        {"width by reference, no document", ImageStream({{"Width", Ref(1)}, {"Height", Num(2)}}), ERR_PDF_SYNTAX},
        {"ImageMask a number", ImageStream({{"Width", Num(3)}, {"Height", Num(2)}, {"ImageMask", Num(1)}}),
         ERR_PDF_SYNTAX},
        {"SMask with SMaskInData 1",
         ImageStream({{"Width", Num(3)}, {"Height", Num(2)}, {"SMask", Ref(9)}, {"SMaskInData", Num(1)}}),
         ERR_PDF_OBJECT_DAMAGED},
        {"SMask with SMaskInData 0",
         ImageStream({{"Width", Num(3)}, {"Height", Num(2)}, {"SMask", Ref(9)}, {"SMaskInData", Num(0)}}),
         ERR_UNKNOWN},
        {"SMaskInData 2", ImageStream({{"Width", Num(3)}, {"Height", Num(2)}, {"SMaskInData", Num(2)}}),
         ERR_UNKNOWN},
        {"SMaskInData 3", ImageStream({{"Width", Num(3)}, {"Height", Num(2)}, {"SMaskInData", Num(3)}}),
         ERR_IMG_UNRECOGNIZED_FORMAT},
        {"SMaskInData -1", ImageStream({{"Width", Num(3)}, {"Height", Num(2)}, {"SMaskInData", Num(-1)}}),
         ERR_IMG_UNRECOGNIZED_FORMAT},
        {"SMaskInData true", ImageStream({{"Width", Num(3)}, {"Height", Num(2)}, {"SMaskInData", yes}}),
         ERR_NOT_IMPLEMENTED},
        {"width one more than the data's", ImageStream({{"Width", Num(4)}, {"Height", Num(2)}}),
         ERR_PDF_OBJECT_DAMAGED},
        {"height one less", ImageStream({{"Width", Num(3)}, {"Height", Num(1)}}), ERR_PDF_OBJECT_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = jp2;
        Object image = c.image;
        const auto failure = Outcome([&] { Filter::JPXDecode(data, image, nullptr); });
        if (c.code == ERR_UNKNOWN) {
            EXPECT_EQ(failure.first, "");
            EXPECT_EQ(data.size(), 6u);
        } else {
            EXPECT_EQ(failure.first, Code(c.code));
            EXPECT_EQ(data, jp2);
            EXPECT_EQ(image, c.image);
        }
        EXPECT_TRUE(BufferGivenBack());
    }

    // Indirect sizes come through the document.
    TestDocument document;
    document.objects[1] = Num(3);
    std::string data = jp2;
    Object image = ImageStream({{"Width", Ref(1)}, {"Height", Num(2)}});
    Filter::JPXDecode(data, image, &document);
    EXPECT_EQ(data.size(), 6u);
    EXPECT_EQ(document.reads, 1);
}

TEST_F(JPX, DictionaryGetsDepthAndColourSpace)
{
    const std::string rgb = RandomSamples(2, 2, 3, 8, 7);
    const std::string jp2 = Encode(rgb, 2, 2, 3);

    // A colour space given stays, whatever the data says; the depth is the
    // data's.
    std::string data = jp2;
    Object image = ImageStream(
        {{"Width", Num(2)}, {"Height", Num(2)}, {"ColorSpace", Name("CalRGB")}, {"BitsPerComponent", Num(16)}});
    Filter::JPXDecode(data, image, nullptr);
    EXPECT_LE(LargestDifference(data, rgb), c_Nearly);
    EXPECT_EQ(image.dictItems.Get("ColorSpace")->valueText, "CalRGB");
    EXPECT_EQ(image.dictItems.Get("BitsPerComponent")->ToInt(), 8);

    // An image mask keeps its dictionary as it is.
    data = jp2;
    Object mask = ImageStream({{"Width", Num(2)}, {"Height", Num(2)}, {"ImageMask", boost::make_shared<Object>(true)}});
    const Object maskBefore = mask;
    Filter::JPXDecode(data, mask, nullptr);
    EXPECT_LE(LargestDifference(data, rgb), c_Nearly);
    EXPECT_EQ(mask, maskBefore);

    // Without a colour space the data's names one.
    const std::string gray = CodestreamOf(Encode(RandomSamples(8, 8, 1, 8, 8), 8, 8, 1));
    const std::string four = CodestreamOf(Encode(RandomSamples(8, 8, 4, 8, 9), 8, 8, 4));
    const std::string three = CodestreamOf(Encode(RandomSamples(8, 8, 3, 8, 10), 8, 8, 3));
    const struct
    {
        const char* what;
        std::string data;
        const char* name; // or the code's number
    } cases[] = {
        {"our grey file", Encode(RandomSamples(8, 8, 1, 8, 8), 8, 8, 1), "DeviceGray"},
        {"our RGB file", Encode(RandomSamples(8, 8, 3, 8, 8), 8, 8, 3), "DeviceRGB"},
        {"our CMYK file", Encode(RandomSamples(8, 8, 4, 8, 8), 8, 8, 4), "DeviceCMYK"},
        {"grey code-stream", gray, "DeviceGray"},
        {"three-component code-stream", three, "DeviceRGB"},
        {"four-component code-stream", four, "DeviceCMYK"},
        {"ICC profile", Jp2File(ImageHeaderBox(8, 8, 3, 8), ProfileColourBox("RGB "), three), "ICCBased"},
        {"CIELab", Jp2File(ImageHeaderBox(8, 8, 3, 8), EnumeratedColourBox(14), three), "Lab"},
        {"sYCC", Jp2File(ImageHeaderBox(8, 8, 3, 8), EnumeratedColourBox(18), three), "30"},
        {"no colour box", Jp2File(ImageHeaderBox(8, 8, 3, 8), "", three), "0"},
        {"sRGB of one component", Jp2File(ImageHeaderBox(8, 8, 1, 8), EnumeratedColourBox(16), gray), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.data;
        Object dictionary = ImageStream({{"Width", Num(8)}, {"Height", Num(8)}});
        const auto failure = Outcome([&] { Filter::JPXDecode(bytes, dictionary, nullptr); });
        if (std::isdigit(static_cast<unsigned char>(c.name[0]))) {
            EXPECT_EQ(failure.first, Code(ERR_IMG_UNRECOGNIZED_FORMAT));
            EXPECT_EQ(Text(failure.second), c.name);
            EXPECT_EQ(bytes, c.data);
            EXPECT_EQ(dictionary, ImageStream({{"Width", Num(8)}, {"Height", Num(8)}}));
        } else {
            ASSERT_EQ(failure.first, "");
            EXPECT_EQ(dictionary.dictItems.Get("ColorSpace")->valueText, c.name);
        }
    }
}

TEST_F(JPX, ExtraChannelsAreLeftOut)
{
    // Four channels: three colours and an opacity channel, as the channel
    // definitions say, or a fourth channel the colour space has no use for.
    const std::string samples = RandomSamples(6, 5, 4, 8, 11);
    const std::string four = CodestreamOf(Encode(samples, 6, 5, 4));
    std::string colours;
    for (std::size_t i = 0; i < samples.size(); i += 4)
        colours += samples.substr(i, 3);
    std::string channels = BigEndian(4, 2);
    for (unsigned c = 0; c < 4; ++c)
        channels += BigEndian(c, 2) + BigEndian(c == 3 ? 1 : 0, 2) + BigEndian(c == 3 ? 0 : c + 1, 2);
    const std::string files[] = {
        Jp2File(ImageHeaderBox(6, 5, 4, 8), EnumeratedColourBox(16) + Box("cdef", channels), four),
        Jp2File(ImageHeaderBox(6, 5, 4, 8), EnumeratedColourBox(16), four),
        Jp2File(ImageHeaderBox(6, 5, 4, 8), EnumeratedColourBox(17), four),
    };
    Object image;
    EXPECT_LE(LargestDifference(Decode(files[0], 6, 5, &image), colours), c_Nearly);
    EXPECT_EQ(image.dictItems.Get("ColorSpace")->valueText, "DeviceRGB");
    EXPECT_LE(LargestDifference(Decode(files[1], 6, 5), colours), c_Nearly);
    // A colour space the dictionary gives holds over the data's: all four
    // channels, but never an opacity channel.
    for (int k = 0; k < 2; ++k) {
        std::string data = files[k];
        Object given = ImageStream({{"Width", Num(6)}, {"Height", Num(5)}, {"ColorSpace", Name("DeviceCMYK")}});
        Filter::JPXDecode(data, given, nullptr);
        EXPECT_LE(LargestDifference(data, k == 0 ? colours : samples), c_Nearly);
    }
    std::string first;
    for (std::size_t i = 0; i < samples.size(); i += 4)
        first += samples[i];
    EXPECT_LE(LargestDifference(Decode(files[2], 6, 5, &image), first), c_Nearly);
    EXPECT_EQ(image.dictItems.Get("ColorSpace")->valueText, "DeviceGray");
}

TEST_F(JPX, PalettesAreRefused)
{
    const std::string indices = CodestreamOf(Encode(RandomSamples(8, 8, 1, 1, 12), 8, 8, 1, 1));
    std::string palette = BigEndian(2, 2) + char(3) + std::string(3, char(7)) + std::string("\x00\x00\x00\xff\xff\xff", 6);
    std::string mapping;
    for (unsigned c = 0; c < 3; ++c)
        mapping += BigEndian(0, 2) + char(1) + char(c);
    const std::string file = Jp2File(ImageHeaderBox(8, 8, 1, 1),
                                     EnumeratedColourBox(16) + Box("pclr", palette) + Box("cmap", mapping), indices);
    std::string data = file;
    Object image = ImageStream({{"Width", Num(8)}, {"Height", Num(8)}});
    EXPECT_EQ(Failure([&] { Filter::JPXDecode(data, image, nullptr); }).first, Code(ERR_PDF_UNSUPPORTED_FEATURE));
    EXPECT_EQ(data, file);
    EXPECT_TRUE(BufferGivenBack());
}

TEST_F(JPX, BrokenDataFails)
{
    const std::string jp2 = Encode(SmoothSamples(64, 64, 3), 64, 64, 3, 8, 90);
    const std::string codestream = CodestreamOf(jp2);
    const std::string inputs[] = {
        std::string(),
        "not JPEG 2000 at all",
        jp2.substr(0, 12),                       // the signature alone
        jp2.substr(0, 60),                       // cut in the header box
        jp2.substr(0, jp2.size() / 2),           // cut in the code-stream
        codestream.substr(0, codestream.size() / 3),
        jp2.substr(0, 12) + Box("jp2c", codestream), // no header box before the code-stream
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.size());
        std::string data = input;
        Object image = ImageStream({{"Width", Num(64)}, {"Height", Num(64)}});
        const auto failure = Failure([&] { Filter::JPXDecode(data, image, nullptr); });
        EXPECT_EQ(failure.first, Code(ERR_UNKNOWN));
        ASSERT_EQ(failure.second.size(), 1u);
        EXPECT_EQ(failure.second.front().substr(0, 1), L"-");
        EXPECT_EQ(data, input);
        EXPECT_TRUE(BufferGivenBack());
    }
}

TEST_F(JPX, DecodingStopsAtTheSizeLimit)
{
    const std::string jp2 = Encode(RandomSamples(40, 30, 3, 8, 13), 40, 30, 3);
    Filter::SetDecodedSizeLimit(40 * 30 * 3 - 1);
    std::string data = jp2;
    Object image = ImageStream({{"Width", Num(40)}, {"Height", Num(30)}});
    EXPECT_EQ(Failure([&] { Filter::JPXDecode(data, image, nullptr); }).first, Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(data, jp2);
    EXPECT_TRUE(BufferGivenBack());
    Filter::SetDecodedSizeLimit(40 * 30 * 3);
    EXPECT_EQ(Decode(jp2, 40, 30).size(), 40u * 30u * 3u);
}

// A header of a few hundred bytes that asks for tiles of one pixel and a
// hundred components would make the library reserve gigabytes as it reads
// the header; it is refused before the library sees it.
TEST_F(JPX, HostileTileCountsAreRefusedFirst)
{
    std::string codestream = "\xff\x4f\xff\x51";
    const unsigned components = 100;
    codestream += BigEndian(38 + 3 * components, 2) + BigEndian(0, 2) + BigEndian(255, 4) + BigEndian(255, 4) +
                  BigEndian(0, 8) + BigEndian(1, 4) + BigEndian(1, 4) + BigEndian(0, 8) + BigEndian(components, 2);
    for (unsigned c = 0; c < components; ++c)
        codestream += std::string("\x07\x01\x01", 3);
    codestream += std::string("\xff\x52\x00\x0c\x00\x00\x00\x01\x00\x05\x04\x04\x00\x00", 14);
    codestream += std::string("\xff\x5c\x00\x04\x40\x40\xff\xd9", 8);
    for (const std::string& input :
         {codestream, Jp2File(ImageHeaderBox(255, 255, components, 8), EnumeratedColourBox(17), codestream)}) {
        std::string data = input;
        Object image = ImageStream({{"Width", Num(255)}, {"Height", Num(255)}});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Failure([&] { Filter::JPXDecode(data, image, nullptr); }).first, Code(ERR_PDF_STREAM_CORRUPTED));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(data, input);
    }
}

TEST_F(JPX, ScanOfBoxes)
{
    const std::string three = CodestreamOf(Encode(RandomSamples(8, 8, 3, 8, 14), 8, 8, 3));
    auto scan = [](const std::string& data) {
        return Filter::ScanJpeg2000(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    };
    Filter::Jpeg2000Layout layout = scan(three);
    EXPECT_EQ(layout.format, Filter::Jpeg2000Format::Codestream);
    EXPECT_EQ(layout.codestreamLength, three.size());

    // A palette after the header box counts too: the library reads it
    // there.
    const std::string file = Jp2File(ImageHeaderBox(8, 8, 3, 8), EnumeratedColourBox(14), three);
    layout = scan(file);
    EXPECT_EQ(layout.format, Filter::Jpeg2000Format::File);
    EXPECT_EQ(layout.colourMethod, 1);
    EXPECT_EQ(layout.enumeratedColourSpace, 14u);
    EXPECT_FALSE(layout.palette);
    EXPECT_EQ(file.substr(layout.codestreamOffset), three);
    const std::size_t jp2c = file.find("jp2c") - 4;
    EXPECT_TRUE(scan(file.substr(0, jp2c) + Box("pclr", "x") + file.substr(jp2c)).palette);
    EXPECT_FALSE(scan(file.substr(0, 12) + Box("pclr", "x") + file.substr(12)).palette);

    // A code-stream box of length 0 runs to the end; one with an extended
    // length is read as well; lengths past the end stop the scan.
    const std::string header = file.substr(0, jp2c);
    EXPECT_EQ(scan(header + BigEndian(0, 4) + "jp2c" + three).codestreamLength, three.size());
    EXPECT_EQ(scan(header + BigEndian(1, 4) + "jp2c" + BigEndian(three.size() + 16, 8) + three).codestreamLength,
              three.size());
    std::string broken = file;
    broken.replace(12 + 20, 4, BigEndian(100000, 4)); // the header box's length
    EXPECT_EQ(scan(broken).codestreamLength, 0u);
}

} // namespace
