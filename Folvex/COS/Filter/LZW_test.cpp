#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS::Filter::Testing;
namespace Filter = Vantrelle::Folvex::COS::Filter;

namespace {

// Packs codes most significant bit first.
class CodeWriter
{
public:
    void Put(int code, int width)
    {
        for (int bit = width - 1; bit >= 0; --bit) {
            m_Byte = static_cast<std::uint8_t>((m_Byte << 1) | ((code >> bit) & 1));
            if (++m_Bits == 8) {
                m_Bytes.push_back(static_cast<char>(m_Byte));
                m_Bits = 0;
                m_Byte = 0;
            }
        }
    }
    std::string Bytes() const
    {
        std::string bytes = m_Bytes;
        if (m_Bits > 0)
            bytes.push_back(static_cast<char>(m_Byte << (8 - m_Bits)));
        return bytes;
    }

private:
    std::string m_Bytes;
    std::uint8_t m_Byte = 0;
    int m_Bits = 0;
};

// The code width a reader uses once the table's next free code is freeCode.
int WidthFor(int freeCode, int earlyChange)
{
    int n = freeCode + earlyChange;
    return n < 512 ? 9 : n < 1024 ? 10 : n < 2048 ? 11 : 12;
}

// A plain LZW writer for either EarlyChange, independent of the filter's
// codec: clear first, a clear whenever the table is full, end code last.
std::string ReferenceEncode(const std::string& input, int earlyChange)
{
    CodeWriter writer;
    std::map<std::string, int> table;
    int freeCode = 258;
    // The reader defines each entry one code later than the writer does.
    auto put = [&](int code) { writer.Put(code, WidthFor(freeCode - 1, earlyChange)); };
    writer.Put(256, 9);
    auto codeOf = [&](const std::string& s) {
        return s.size() == 1 ? static_cast<std::uint8_t>(s[0]) : table.at(s);
    };
    std::string current;
    for (char c : input) {
        std::string next = current + c;
        if (current.empty() || table.count(next) != 0) {
            current = next;
            continue;
        }
        put(codeOf(current));
        table[next] = freeCode++;
        current = std::string(1, c);
        if (freeCode == 4094) {
            // Full: the next code is read at 9 bits, as the first of a table.
            put(256);
            table.clear();
            freeCode = 258;
        }
    }
    if (!current.empty()) {
        put(codeOf(current));
        if (++freeCode == 4094) {
            put(256);
            freeCode = 258;
        }
    }
    put(257);
    return writer.Bytes();
}

std::string Samples(std::size_t size, unsigned seed)
{
    // Runs, repeats and noise, so that codes of every width and table
    // clears all occur.
    std::mt19937 random(seed);
    std::string samples;
    while (samples.size() < size) {
        switch (random() % 3) {
        case 0:
            samples.append(random() % 40 + 1, static_cast<char>(random() % 4));
            break;
        case 1:
            if (samples.size() > 50)
                samples.append(samples, random() % (samples.size() - 40), random() % 30 + 1);
            break;
        default:
            for (int i = random() % 20; i > 0; --i)
                samples.push_back(static_cast<char>(random()));
        }
    }
    samples.resize(size);
    return samples;
}

COS::ConstObjectPtr Parameters(const std::string& key, COS::ObjectPtr value)
{
    COS::ObjectPtr parameters(new COS::Object());
    parameters->MakeDictionary();
    parameters->dictItems.Set(key, value);
    return parameters;
}

COS::ObjectPtr Number(int value)
{
    return COS::ObjectPtr(new COS::Object(value));
}

std::string Decode(std::string data, COS::ConstObjectPtr parameters = COS::ConstObjectPtr())
{
    Filter::LZWDecode(data, parameters, nullptr);
    return data;
}

class LZWTest : public FilterTest
{
};

TEST_F(LZWTest, DecodesHandMadeCodes)
{
    struct Case
    {
        const char* name;
        std::vector<int> codes;
        std::string expected;
    } cases[] = {
        {"literals and a defined code", {256, 'A', 'B', 258, 257}, "ABAB"},
        {"code defined by itself", {256, 'A', 258, 257}, "AAA"},
        {"no clear first", {'A', 'B', 258, 257}, "ABAB"},
        {"no end code", {256, 'A', 'B', 258}, "ABAB"},
        {"clear in the middle", {256, 'A', 'B', 256, 'C', 258, 257}, "ABCCC"},
        {"nothing after the end code counts", {256, 'A', 257, 'B'}, "A"},
        {"only the end code", {257}, ""},
    };
    for (const Case& c : cases) {
        CodeWriter writer;
        for (int code : c.codes)
            writer.Put(code, 9);
        EXPECT_EQ(Decode(writer.Bytes()), c.expected) << c.name;
    }
    EXPECT_EQ(Decode(""), "");
}

TEST_F(LZWTest, ImpossibleCodesEndDecodingQuietly)
{
    // Damaged data keeps what was decoded before the bad code, as other
    // readers draw it.
    struct Case
    {
        const char* name;
        std::vector<int> codes;
        std::string expected;
    } cases[] = {
        {"code beyond the next free one", {256, 'A', 'B', 300, 'C', 257}, "AB"},
        {"first code no literal", {256, 258, 'A', 257}, ""},
        {"first code after a clear no literal", {256, 'A', 'B', 256, 259, 'C', 257}, "AB"},
        {"first code the end of the table", {256, 'A', 256, 258, 257}, "A"},
    };
    for (const Case& c : cases) {
        CodeWriter writer;
        for (int code : c.codes)
            writer.Put(code, 9);
        std::string data = writer.Bytes();
        EXPECT_NO_THROW(Filter::LZWDecode(data, COS::ConstObjectPtr(), nullptr)) << c.name;
        EXPECT_EQ(data, c.expected) << c.name;
        EXPECT_TRUE(BufferGivenBack());
    }
}

TEST_F(LZWTest, HonoursEarlyChange)
{
    // Long enough for every code width and several table clears.
    const std::string samples = Samples(200000, 7);
    for (int earlyChange : {0, 1}) {
        const std::string encoded = ReferenceEncode(samples, earlyChange);
        EXPECT_EQ(Decode(encoded, Parameters("EarlyChange", Number(earlyChange))), samples)
            << earlyChange;
        // Read with the other setting the widths change at the wrong code.
        EXPECT_NE(Decode(encoded, Parameters("EarlyChange", Number(1 - earlyChange))), samples);
    }
    // Without parameters, and with a value that is no number, 1 holds.
    const std::string early = ReferenceEncode(samples, 1);
    EXPECT_EQ(Decode(early), samples);
    EXPECT_EQ(Decode(early, Parameters("EarlyChange", COS::ObjectPtr(new COS::Object(false)))),
              samples);
}

TEST_F(LZWTest, WidthChangesAtTheRightCode)
{
    // Literals only: each one after the first defines an entry. With
    // EarlyChange 1 the width becomes 10 once entry 510 is defined, with 0
    // once entry 511 is; a literal written one code too early or too late
    // would be read wrongly.
    for (int earlyChange : {0, 1}) {
        CodeWriter writer;
        writer.Put(256, 9);
        int freeCode = 258;
        std::string expected;
        for (int i = 0; i < 600; ++i) {
            writer.Put('a' + i % 26, WidthFor(freeCode, earlyChange));
            if (i > 0)
                ++freeCode;
            expected.push_back(static_cast<char>('a' + i % 26));
        }
        writer.Put(257, WidthFor(freeCode, earlyChange));
        EXPECT_EQ(Decode(writer.Bytes(), Parameters("EarlyChange", Number(earlyChange))), expected)
            << earlyChange;
    }
}

TEST_F(LZWTest, FullTableStartsAfreshWithoutAClear)
{
    // 3,840 literals define entries 258 to 4,096; the next code, still 12
    // bits wide, is handled as the first code of a fresh table, and the codes
    // after it are 9 bits wide again.
    CodeWriter writer;
    writer.Put(256, 9);
    int freeCode = 258;
    for (int i = 0; i < 3840; ++i) {
        writer.Put('x', WidthFor(freeCode, 1));
        if (i > 0)
            ++freeCode;
    }
    ASSERT_EQ(freeCode, 4097);
    writer.Put('y', 12);
    writer.Put('z', 9);
    writer.Put(258, 9);
    writer.Put(257, 9);
    EXPECT_EQ(Decode(writer.Bytes()), std::string(3840, 'x') + "yzyz");
}

TEST_F(LZWTest, IndirectEarlyChangeIsReadThroughTheDocument)
{
    COS::ObjectPtr reference(new COS::Object(COS::ObjID(1, 0)));
    const std::string samples = Samples(5000, 3);
    std::string data = ReferenceEncode(samples, 0);
    Bastra::Errors errors = Bastra::ExpectErrors(
        [&] { Filter::LZWDecode(data, Parameters("EarlyChange", reference), nullptr); });
    EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_SYNTAX));
    EXPECT_TRUE(BufferGivenBack());

    TestDocument document;
    document.objects[1] = Number(0);
    Filter::LZWDecode(data, Parameters("EarlyChange", reference), &document);
    EXPECT_EQ(data, samples);
}

TEST_F(LZWTest, OutputStopsAtTheDecodedSizeLimit)
{
    // Each code repeats the previous one's bytes plus one more: about four
    // kilobytes that decode to two megabytes.
    CodeWriter writer;
    writer.Put(256, 9);
    writer.Put('q', 9);
    int freeCode = 258;
    for (int code = 258; code < 258 + 2000; ++code) {
        writer.Put(code, WidthFor(freeCode, 1));
        ++freeCode;
    }
    writer.Put(257, WidthFor(freeCode, 1));
    std::string data = writer.Bytes();
    const std::string input = data;
    ASSERT_LT(data.size(), 20000u);
    Filter::SetDecodedSizeLimit(1 << 20);
    Bastra::Errors errors =
        Bastra::ExpectErrors([&] { Filter::LZWDecode(data, COS::ConstObjectPtr(), nullptr); });
    EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(data, input);
    EXPECT_TRUE(BufferGivenBack());

    // A caller's own, smaller cap (an inline image's size) holds too.
    Filter::SetDecodedSizeLimit(Filter::c_DefaultDecodedSizeLimit);
    errors = Bastra::ExpectErrors([&] { Filter::LZWDecode(data, COS::ConstObjectPtr(), nullptr, 4096); });
    EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(data, input);
    Filter::SetDecodedSizeLimit(1 << 20);

    // Exactly at the limit is accepted.
    data = std::string(1 << 20, 'q');
    Filter::LZWEncode(data);
    Filter::LZWDecode(data, COS::ConstObjectPtr(), nullptr);
    EXPECT_EQ(data.size(), std::size_t(1) << 20);

    // The buffer's own limit caps the output the same way.
    Filter::SetDecodedSizeLimit(Filter::c_DefaultDecodedSizeLimit);
    COS::SetBufferSizeLimit(1 << 20);
    data = input;
    errors = Bastra::ExpectErrors([&] { Filter::LZWDecode(data, COS::ConstObjectPtr(), nullptr); });
    EXPECT_EQ(FirstCode(errors), Code(ERR_PDF_STREAM_CORRUPTED));
}

TEST_F(LZWTest, EncodingRoundTrips)
{
    // Larger than the buffer's standing size of 4 KiB, and incompressible
    // data, which libtiff writes in several pieces.
    std::mt19937 random(11);
    std::string noise(300000, 0);
    for (char& c : noise)
        c = static_cast<char>(random());
    for (const std::string& samples :
         {std::string("A"), std::string("ABABABA"), Samples(100000, 5), noise}) {
        std::string data = samples;
        Filter::LZWEncode(data);
        EXPECT_EQ(Decode(data), samples) << samples.size();
        // Short data gives the same stream as a plain writer for EarlyChange
        // 1 (on longer data libtiff also clears the table when its
        // compression ratio drops).
        if (samples.size() < 100)
            EXPECT_EQ(data, ReferenceEncode(samples, 1)) << samples.size();
        EXPECT_TRUE(BufferGivenBack());
    }
}

TEST_F(LZWTest, EncodingEmptyDataFails)
{
    std::string data;
    Bastra::Errors errors = Bastra::ExpectErrors([&] { Filter::LZWEncode(data); });
    EXPECT_EQ(FirstCode(errors), Code(ERR_UNKNOWN));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(BufferGivenBack());
}

TEST_F(LZWTest, QpdfDecodesOurEncoding)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    TempDir folder;
    for (const std::string& samples : {Samples(150000, 21), std::string(70000, 'z')}) {
        std::string data = samples;
        Filter::LZWEncode(data);
        std::string decoded;
        ASSERT_TRUE(QpdfDecodedStream(folder, PdfWithStream("/Filter /LZWDecode", data), decoded));
        EXPECT_EQ(decoded, samples);
    }
    // And our EarlyChange 0 stream as qpdf reads it.
    const std::string samples = Samples(60000, 22);
    std::string decoded;
    ASSERT_TRUE(QpdfDecodedStream(
        folder,
        PdfWithStream("/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", ReferenceEncode(samples, 0)),
        decoded));
    EXPECT_EQ(decoded, samples);
}

TEST_F(LZWTest, DecodesTheStripOfAnLZWTiff)
{
    if (!HaveTool("tiffcp"))
        GTEST_SKIP() << "tiffcp is not installed";
    TempDir folder;
    const std::uint32_t width = 400, height = 300;
    const std::string samples = Samples(width * height, 31);

    // An uncompressed greyscale TIFF, which tiffcp recompresses as one strip.
    const std::string source = folder.File("source.tif"), target = folder.File("lzw.tif");
    TIFF* tiff = TIFFOpen(source.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::string strip = samples;
    ASSERT_EQ(TIFFWriteEncodedStrip(tiff, 0, &strip[0], static_cast<tmsize_t>(strip.size())),
              static_cast<tmsize_t>(strip.size()));
    TIFFClose(tiff);
    std::string output;
    ASSERT_TRUE(RunCommand("tiffcp -c lzw -r " + std::to_string(height) + " '" + source + "' '"
                            + target + "'", output) == 0);

    // Where the strip lies, from the file's image directory.
    tiff = TIFFOpen(target.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::uint16_t compression = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    ASSERT_EQ(TIFFNumberOfStrips(tiff), 1u);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets));
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts));
    const std::uint64_t offset = offsets[0], count = counts[0];
    TIFFClose(tiff);

    std::string data = ReadFile(target).substr(offset, count);
    ASSERT_EQ(data.size(), count);
    EXPECT_EQ(Decode(data), samples);
}

} // namespace
