// Inline images through the whole loading and saving road: decoded, encoded
// again by the settings, decoded once more; and pages whose images the
// encoder compressed, checked by outside PDF tools against the same page
// with raw images.
#include <cstdlib>
#include <sstream>

#include "Folvex/COS/Content/ContentDecoder.h"
#include "Folvex/COS/Content/ContentEncoder.h"
#include "Folvex/COS/Content/ContentStageTesting.h"
#include "Folvex/COS/Content/ContentWriter.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {
namespace {

using namespace Testing;
using Filter::Testing::HaveTool;
using Filter::Testing::ReadFile;
using Filter::Testing::RunCommand;
using Filter::Testing::TempDir;
using Filter::Testing::WriteFile;

class ContentInlineStagesTest : public FilterTest
{
};

Compression Settings(std::int32_t image, std::int32_t mono, bool ascii)
{
    Compression settings;
    settings.imageCompr = static_cast<Compression::CMImageCompr>(image);
    settings.imageComprQuality = 95;
    settings.bilevelImageCompr = static_cast<Compression::CMBilevelImageCompr>(mono);
    settings.asciiEncode = ascii;
    return settings;
}

// Raw samples of a test image: smooth ramps for 8 bits (JPEG keeps them
// close), stripes and a diagonal for 1 bit with the row padding clear.
struct Image
{
    const char* label;
    std::string entries;
    int width;
    int height;
    int components;
    int bits;
    const char* jpegSpace; // "" when JPEG does not apply

    std::size_t RowBytes() const { return (std::size_t(width) * components * bits + 7) / 8; }

    std::string Samples() const
    {
        std::string samples(RowBytes() * height, '\0');
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < components; ++c) {
                    if (bits == 8) {
                        samples[y * RowBytes() + x * components + c] =
                            static_cast<char>(20 + x * 9 + y * 5 + c * 40);
                    } else if ((x / 3 + y) % 2 == 0 || x == y) {
                        samples[y * RowBytes() + x / 8] |= static_cast<char>(0x80 >> (x % 8));
                    }
                }
            }
        }
        return samples;
    }
};

const Image c_Images[] = {
    {"gray", "/W 16 /H 8 /CS /G /BPC 8", 16, 8, 1, 8, "G"},
    {"RGB", "/Width 12 /Height 6 /ColorSpace /DeviceRGB /BitsPerComponent 8", 12, 6, 3, 8, "RGB"},
    {"mask", "/W 20 /H 5 /IM true", 20, 5, 1, 1, ""},
    {"bilevel", "/W 20 /H 5 /CS /DeviceGray /BPC 1", 20, 5, 1, 1, ""},
};

// The ways the image may arrive: its entries besides the geometry, and its
// data as made from the samples.
struct Arrival
{
    const char* label;
    std::string entries;
    std::string (*encode)(const Image& image, std::string samples);
    bool lossy;
};

std::string Hex(std::string data)
{
    Filter::ASCIIHexEncode(data);
    return data;
}
std::string A85(std::string data)
{
    Filter::ASCII85Encode(data);
    return data;
}
std::string Fl(std::string data)
{
    Filter::FlateEncode(data);
    return data;
}
std::string LZW(std::string data)
{
    Filter::LZWEncode(data);
    return data;
}
std::string RL(std::string data)
{
    Filter::RunLengthEncode(data);
    return data;
}
// PNG Up rows of the image's row size, then Flate.
std::string UpFl(const Image& image, std::string samples)
{
    std::string rows;
    std::string previous(image.RowBytes(), '\0');
    for (int y = 0; y < image.height; ++y) {
        std::string row = samples.substr(y * image.RowBytes(), image.RowBytes());
        std::string filtered = row;
        Filter::PNGUpEncode(reinterpret_cast<std::uint8_t*>(&filtered[0]),
                            reinterpret_cast<const std::uint8_t*>(previous.data()), row.size());
        rows += '\x02' + filtered;
        previous = row;
    }
    return Fl(rows);
}
std::string Fax(const Image& image, std::string samples)
{
    ObjectPtr parameters;
    Filter::CCITTFaxEncode(samples, parameters, image.width, image.height, 1);
    return samples;
}
std::string Jpeg(const Image& image, std::string samples)
{
    ObjectPtr parameters;
    Filter::DCTEncode(samples, parameters, image.width, image.height, 8, image.jpegSpace, 100);
    return samples;
}

const Arrival c_Arrivals[] = {
    {"raw", "", [](const Image&, std::string s) { return s; }, false},
    {"AHx", "/F /AHx", [](const Image&, std::string s) { return Hex(s); }, false},
    {"full hex names", "/Filter /ASCIIHexDecode", [](const Image&, std::string s) { return Hex(s); }, false},
    {"A85", "/F /A85", [](const Image&, std::string s) { return A85(s); }, false},
    {"Fl", "/F /Fl", [](const Image&, std::string s) { return Fl(s); }, false},
    {"LZW", "/F /LZW", [](const Image&, std::string s) { return LZW(s); }, false},
    {"RL", "/F /RL", [](const Image&, std::string s) { return RL(s); }, false},
    {"A85 over Fl", "/F [/A85 /Fl]", [](const Image&, std::string s) { return A85(Fl(s)); }, false},
    {"full names, hex over LZW", "/Filter [/ASCIIHexDecode /LZWDecode]",
     [](const Image&, std::string s) { return Hex(LZW(s)); }, false},
    {"A85 over RL", "/Filter [/ASCII85Decode /RunLengthDecode]",
     [](const Image&, std::string s) { return A85(RL(s)); }, false},
    {"predicted Flate", "/F /Fl /DP << /Predictor 15 /Colors COLORS /BitsPerComponent BITS /Columns WIDTH >>",
     UpFl, false},
    {"predicted Flate, full keys", "/Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Colors COLORS "
     "/BitsPerComponent BITS /Columns WIDTH >>]", UpFl, false},
};

std::string Substitute(std::string text, const Image& image)
{
    for (const auto& pair : {std::make_pair(std::string("COLORS"), image.components),
                             std::make_pair(std::string("BITS"), image.bits),
                             std::make_pair(std::string("WIDTH"), image.width)}) {
        for (std::size_t at; (at = text.find(pair.first)) != std::string::npos;)
            text.replace(at, pair.first.size(), std::to_string(pair.second));
    }
    return text;
}

// Decoder, encoder and decoder again, as a page is loaded, saved and loaded.
const Operator& Cycle(const Operator& op, const Compression& settings, Recorder& recorder)
{
    Decoder second(PDF_1_7, true, recorder);
    Encoder encoder(PDF_1_7, settings, second);
    Decoder first(PDF_1_7, true, encoder);
    recorder = Recorder();
    EXPECT_TRUE(first.Consume(op));
    EXPECT_EQ(recorder.ops.size(), 1u);
    return recorder.ops.back();
}

::testing::AssertionResult SamplesMatch(const std::string& actual, const std::string& expected,
                                        int tolerance)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " bytes against " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const int difference = int(static_cast<unsigned char>(actual[i]))
                               - int(static_cast<unsigned char>(expected[i]));
        if (std::abs(difference) > tolerance)
            return ::testing::AssertionFailure() << "sample " << i << " off by " << difference;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ContentInlineStagesTest, SamplesSurviveDecodingAndEncoding)
{
    const Compression settings[] = {Settings(0, 0, false), Settings(0, 0, true), Settings(1, 0, false),
                                    Settings(1, 0, true), Settings(2, 1, true), Settings(2, 1, false)};
    std::vector<Arrival> arrivals(std::begin(c_Arrivals), std::end(c_Arrivals));
    arrivals.push_back({"DCT", "/F /DCT", Jpeg, true});
    arrivals.push_back({"full JPEG name over A85", "/Filter [/ASCII85Decode /DCTDecode]",
                        [](const Image& i, std::string s) { return A85(Jpeg(i, s)); }, true});
    arrivals.push_back({"CCF", "/F /CCF /DP << /K -1 /Columns 20 /Rows 5 /BlackIs1 true >>", Fax, false});
    arrivals.push_back({"full fax names over hex",
                        "/Filter [/AHx /CCITTFaxDecode] /DecodeParms [null << /K -1 /Columns 20 /BlackIs1 true >>]",
                        [](const Image& i, std::string s) { return Hex(Fax(i, s)); }, false});
    Recorder recorder;
    for (const Image& image : c_Images) {
        const std::string samples = image.Samples();
        for (const Arrival& arrival : arrivals) {
            const bool jpeg = arrival.lossy || std::string(arrival.entries).find("DCT") != std::string::npos;
            const bool fax = std::string(arrival.entries).find("CC") != std::string::npos;
            if ((jpeg && !*image.jpegSpace) || (fax && image.bits != 1))
                continue;
            const Operator op = InlineImage(image.entries + " " + Substitute(arrival.entries, image) + " /I false",
                                            arrival.encode(image, samples));
            for (const Compression& setting : settings) {
                SCOPED_TRACE(std::string(image.label) + ", " + arrival.label + ", settings "
                             + std::to_string(setting.imageCompr) + std::to_string(setting.bilevelImageCompr)
                             + (setting.asciiEncode ? " ASCII" : ""));
                const Bastra::Errors errors = Bastra::CaughtErrors([&] { Cycle(op, setting, recorder); });
                ASSERT_TRUE(errors.empty()) << errors.front().code;
                const Operator& result = recorder.ops.back();
                const bool lossy = jpeg || (setting.imageCompr == 1 && *image.jpegSpace);
                EXPECT_TRUE(SamplesMatch(Data(result), samples, lossy ? 12 : 0));
                EXPECT_FALSE(Dict(result).GetAny("F", "Filter", "") || Dict(result).GetAny("DP", "DecodeParms", "DecodeParams"));
                // Only the filter entries are gone, the rest keeps its order.
                EXPECT_EQ(Keys(result), Keys(InlineImage(image.entries + " /I false", "")));
            }
        }
    }
}

// -- The outside check: pages whose inline images went through the encoder.

// A PDF of one 200 × 200 page per content, with an exact cross-reference
// table.
std::string PdfWithPages(const std::vector<std::string>& contents)
{
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string kids;
    for (std::size_t i = 0; i < contents.size(); ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>");
    for (std::size_t i = 0; i < contents.size(); ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents "
               + std::to_string(4 + 2 * i) + " 0 R >>");
        object("<< /Length " + std::to_string(contents[i].size()) + " >>\nstream\n" + contents[i]
               + "\nendstream");
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A page of every test image, drawn large, plus a 4-bit image and one that
// arrives ASCII85-encoded; masks paint in blue.
std::string RawPageContent()
{
    std::string content = "0 0 1 rg\n";
    const int places[][2] = {{5, 105}, {105, 105}, {5, 5}, {105, 5}};
    int k = 0;
    for (const Image& image : c_Images) {
        content += "q 90 0 0 90 " + std::to_string(places[k][0]) + " " + std::to_string(places[k][1])
                   + " cm BI " + image.entries + " ID " + image.Samples() + " EI Q\n";
        ++k;
    }
    std::string nibbles;
    for (int i = 0; i < 8 * 4; ++i)
        nibbles += static_cast<char>(((i % 16) << 4) | (15 - i % 16));
    content += "q 40 0 0 40 80 80 cm BI /W 16 /H 4 /CS /G /BPC 4 ID " + nibbles + " EI Q\n";
    content += "q 30 0 0 30 160 160 cm BI /W 12 /H 6 /CS /RGB /BPC 8 /F /A85 ID "
               + A85(c_Images[1].Samples()) + " EI Q\n";
    return content;
}

// The content read, decoded, encoded by the settings and written back.
std::string EncodedPageContent(const std::string& raw, const Compression& settings)
{
    std::string out;
    Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_4);
    Encoder encoder(PDF_1_4, settings, writer);
    Decoder decoder(PDF_1_4, false, encoder);
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(raw), PDF_1_4, false);
    reader.Enumerate(decoder);
    return out;
}

// The inline images of a content, read and decoded.
std::vector<Operator> DecodedImages(const std::string& content)
{
    Recorder recorder;
    Decoder decoder(PDF_1_4, true, recorder);
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(content), PDF_1_4, false);
    reader.Enumerate(decoder);
    std::vector<Operator> images;
    for (const Operator& op : recorder.ops)
        if (op.IsInlineImage())
            images.push_back(op);
    return images;
}

TEST_F(ContentInlineStagesTest, EncodedPagesRenderLikeRawOnes)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf or pdftoppm not installed";
    const TempDir dir;
    const std::string raw = RawPageContent();
    if (const char* keep = std::getenv("INLINE_STAGES_KEEP"))
        WriteFile(keep, PdfWithPages({raw, EncodedPageContent(raw, Settings(0, 0, true))}));
    const std::vector<Operator> rawImages = DecodedImages(raw);
    ASSERT_EQ(rawImages.size(), 6u);

    for (bool ascii : {false, true}) {
        SCOPED_TRACE(ascii ? "ASCII85" : "binary");
        const std::string encoded = EncodedPageContent(raw, Settings(0, 0, ascii));
        // Every image got a filter, and reading back gives the raw samples.
        const std::vector<Operator> images = DecodedImages(encoded);
        ASSERT_EQ(images.size(), rawImages.size());
        for (std::size_t i = 0; i < images.size(); ++i)
            EXPECT_EQ(Data(images[i]), Data(rawImages[i])) << "image " << i;
        for (const char* filter : {"/CCF", "/Fl", ascii ? "/A85" : "/CCF"})
            EXPECT_NE(encoded.find(filter), std::string::npos) << filter;
        EXPECT_EQ(encoded.find("/F /A85"), std::string::npos) << "the A85 image got nothing on top";

        const std::string file = dir.File(ascii ? "ascii.pdf" : "binary.pdf");
        WriteFile(file, PdfWithPages({raw, encoded}));
        std::string output;
        EXPECT_EQ(RunCommand("qpdf --check '" + file + "' 2>&1", output), 0) << output;
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;

        const std::string prefix = dir.File(ascii ? "ascii" : "binary");
        ASSERT_EQ(RunCommand("pdftoppm -r 72 '" + file + "' '" + prefix + "' 2>&1", output), 0) << output;
        const std::string rawPixels = ReadFile(prefix + "-1.ppm");
        const std::string encodedPixels = ReadFile(prefix + "-2.ppm");
        ASSERT_GT(rawPixels.size(), 200u * 200u * 3u);
        EXPECT_TRUE(rawPixels == encodedPixels) << "the pages render differently";
        // The page is not blank: the images did render.
        EXPECT_GT(std::count(rawPixels.begin(), rawPixels.end(), '\xff'), 0);
        EXPECT_NE(rawPixels.find('\0'), std::string::npos);
    }
}

} // namespace
} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
