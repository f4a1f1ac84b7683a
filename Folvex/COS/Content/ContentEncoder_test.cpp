#include "Folvex/COS/Content/ContentEncoder.h"

#include "Folvex/COS/Content/ContentDecoder.h"
#include "Folvex/COS/Content/ContentStageTesting.h"
#include "Folvex/COS/Filter/Filter.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {
namespace {

using namespace Testing;

Compression Settings(std::int32_t image, std::int32_t mono, bool ascii)
{
    Compression settings;
    settings.imageCompr = static_cast<Compression::CMImageCompr>(image);
    settings.imageComprQuality = 90;
    settings.bilevelImageCompr = static_cast<Compression::CMBilevelImageCompr>(mono);
    settings.asciiEncode = ascii;
    return settings;
}

const Compression c_Lossless = Settings(0, 0, false);
const Compression c_Lossy = Settings(1, 0, false);

class ContentEncoderTest : public FilterTest
{
protected:
    const Operator& Encode(const Operator& op, const Compression& settings,
                           PDFVersion version = PDF_1_7)
    {
        recorder = Recorder();
        Encoder encoder(version, settings, recorder);
        EXPECT_TRUE(encoder.Consume(op));
        EXPECT_EQ(recorder.ops.size(), 1u);
        return recorder.ops.back();
    }

    std::string EncodeFailure(const Operator& op, const Compression& settings,
                              PDFVersion version = PDF_1_7)
    {
        recorder = Recorder();
        Encoder encoder(version, settings, recorder);
        const std::string code = FailureCode([&] { encoder.Consume(op); });
        EXPECT_TRUE(recorder.ops.empty());
        return code;
    }

    Recorder recorder;
};

std::string Samples(std::size_t size)
{
    std::string samples(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        samples[i] = static_cast<char>((i * 7) & 0xff);
    return samples;
}

std::string Inflated(std::string data)
{
    Filter::FlateDecode(data);
    return data;
}

TEST_F(ContentEncoderTest, HandsOnWhatItDoesNotChangeWithoutCopying)
{
    Operator text;
    text.Make_Tj("hello");
    Operator broken;
    broken.keyword = "BI";
    const Operator filtered = InlineImage("/W 2 /H 1 /CS /G /BPC 8 /Filter /Fl", "ab");
    const Operator filteredRaw = InlineImage("/Filter [] /W 2 /H 1 /CS /G /BPC 8", "ab");
    const Operator empty = InlineImage("/CS /Pattern", "");
    const Operator leftAlone = InlineImage("/W 2 /H 1 /CS /RGB /BPC 8", Samples(6));
    const Operator monoLeftAlone = InlineImage("/W 8 /H 1 /CS /G /BPC 1", "\x0f");

    Encoder encoder(PDF_1_7, Settings(2, 1, false), recorder);
    recorder.answer = false;
    for (const Operator* op : std::vector<const Operator*>{&text, &broken, &filtered, &filteredRaw,
                                                           &empty, &leftAlone, &monoLeftAlone}) {
        EXPECT_FALSE(encoder.Consume(*op));
        EXPECT_EQ(recorder.addresses.back(), op);
    }
    // The settings leave it alone, but the geometry is still checked.
    EXPECT_EQ(FailureCode([&] { encoder.Consume(InlineImage("/W 2 /H 1 /BPC 8", "ab")); }),
              Code(ERR_PDF_OBJECT_DAMAGED));
}

TEST_F(ContentEncoderTest, RefusesMalformedInlineImages)
{
    Operator one;
    one.keyword = kInlineImageKeyword;
    one.operands.push_back(Parse("<< /W 1 >>"));
    Operator swapped = InlineImage("/W 1", "a");
    std::swap(swapped.operands[0], swapped.operands[1]);
    for (const Operator* op : std::vector<const Operator*>{&one, &swapped}) {
        EXPECT_EQ(EncodeFailure(*op, c_Lossless), Code(ERR_WRONG_PARAM));
        Operator copy = *op;
        Encoder encoder(PDF_1_7, c_Lossless, recorder);
        EXPECT_EQ(FailureCode([&] { encoder.Encode(copy, Encoder::Flate, false, 0, 0, 0, ""); }),
                  Code(ERR_WRONG_PARAM));
    }
}

TEST_F(ContentEncoderTest, ChoosesTheFilterFromTheSettings)
{
    struct Case
    {
        const char* label;
        std::string entries;
        std::size_t size;
        Compression settings;
        PDFVersion version;
        const char* filters;
        const char* parameters;
    } cases[] = {
        {"RGB lossy", "/W 4 /H 2 /CS /RGB /BPC 8", 24, c_Lossy, PDF_1_7, "/DCT", "null"},
        {"RGB lossy in ASCII", "/W 4 /H 2 /CS /DeviceRGB /BPC 8", 24, Settings(1, 0, true), PDF_1_7,
         "[/A85 /DCT]", "[null null]"},
        {"CalGray array lossy", "/W 4 /H 2 /CS [/CalGray << /WhitePoint [1 1 1] >>] /BPC 8", 8, c_Lossy,
         PDF_1_7, "/DCT", "null"},
        {"CMYK lossy", "/W 4 /H 2 /CS /CMYK /BPC 8", 32, c_Lossy, PDF_1_7, "/DCT", "null"},
        {"bilevel", "/W 16 /H 2 /CS /G /BPC 1", 4, c_Lossless, PDF_1_7, "/CCF",
         "<< /K -1 /Columns 16 /Rows 2 /BlackIs1 true /EndOfBlock true >>"},
        {"bilevel left alone in ASCII", "/W 16 /H 2 /ColorSpace /DeviceGray /BitsPerComponent 1", 4,
         Settings(0, 1, true), PDF_1_7, "/A85", "null"},
        {"RGB lossless in PDF 1.1", "/W 4 /H 2 /CS /RGB /BPC 8", 24, c_Lossless, PDF_1_1, "/LZW", "null"},
        {"mask", "/W 16 /H 2 /IM true", 4, c_Lossless, PDF_1_7, "/Fl", "null"},
        {"mask in PDF 1.1", "/W 16 /H 2 /ImageMask true", 4, c_Lossy, PDF_1_1, "/LZW", "null"},
        {"mask with mono left alone", "/W 16 /H 2 /IM true", 4, Settings(0, 1, false), PDF_1_7, "/Fl", "null"},
        {"1-bit CalGray", "/W 16 /H 2 /CS /CalGray /BPC 1", 4, c_Lossless, PDF_1_7, "/Fl", "null"},
        {"1-bit CalGray with mono left alone", "/W 16 /H 2 /CS /CalGray /BPC 1", 4,
         Settings(0, 1, false), PDF_1_1, "/LZW", "null"},
        {"Indexed lossy", "/W 4 /H 2 /CS [/Indexed /RGB 1 <000000ffffff>] /BPC 8", 8, c_Lossy,
         PDF_1_7, "/Fl", "null"},
        {"4 bits lossy", "/W 4 /H 2 /CS /G /BPC 4", 4, c_Lossy, PDF_1_7, "/Fl", "null"},
        {"16 bits in PDF 1.5", "/W 4 /H 2 /CS /RGB /BPC 16", 48, c_Lossy, PDF_1_5, "/Fl", "null"},
        {"Lab lossy", "/W 4 /H 2 /CS [/Lab << /WhitePoint [1 1 1] >>] /BPC 8", 24, c_Lossy, PDF_1_7,
         "/Fl", "null"},
        {"fraction dropped", "/W 4.7 /H 2 /CS /G /BPC 8", 8, c_Lossless, PDF_1_7, "/Fl", "null"},
        // Sizes the image codecs cannot carry still get saved, losslessly.
        {"wider than JPEG", "/W 65501 /H 1 /CS /G /BPC 8", 65501, c_Lossy, PDF_1_7, "/Fl", "null"},
        {"taller than JPEG", "/W 1 /H 65501 /CS /G /BPC 8", 65501, c_Lossy, PDF_1_7, "/Fl", "null"},
        {"wider than fax", "/W 1000001 /H 1 /CS /G /BPC 1", 125001, c_Lossy, PDF_1_7, "/Fl", "null"},
        // A colour space of the resources, whose components are not known
        // here: never an image codec, whatever the settings ask.
        {"resource colour space lossy", "/W 4 /H 2 /CS /CS0 /BPC 8", 24, c_Lossy, PDF_1_7, "/Fl", "null"},
        {"1-bit resource colour space", "/W 16 /H 2 /CS /CS0 /BPC 1", 4, c_Lossless, PDF_1_1, "/LZW", "null"},
        {"RGB left alone in ASCII", "/W 4 /H 2 /CS /RGB /BPC 8", 24, Settings(2, 0, true), PDF_1_7,
         "/A85", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Operator op = InlineImage(c.entries + " /Extra 1", Samples(c.size));
        const Operator before = op;
        const Operator& encoded = Encode(op, c.settings, c.version);
        EXPECT_TRUE(EntryIs(encoded, "F", c.filters));
        EXPECT_TRUE(EntryIs(encoded, "DP", c.parameters));
        EXPECT_NE(Data(encoded), Data(op));
        // The new entries come last; the operator given is not touched.
        EXPECT_EQ(Keys(encoded), Keys(op) + " F DP");
        EXPECT_TRUE(op.operands[0]->IsEqual(*before.operands[0]));
        EXPECT_EQ(Data(op), Data(before));
    }
}

// Bytes beyond the samples would decode to more than the image holds, which
// loading refuses: they are not encoded.
TEST_F(ContentEncoderTest, EncodesOnlyTheSamples)
{
    struct Case
    {
        const char* label;
        std::string entries;
        Compression settings;
        std::size_t size;
    } cases[] = {
        {"gray", "/W 3 /H 2 /CS /G /BPC 8", c_Lossless, 6},
        {"ASCII85 only", "/W 3 /H 2 /CS /G /BPC 8", Settings(2, 0, true), 6},
        {"bilevel", "/W 16 /H 2 /CS /G /BPC 1", c_Lossless, 4},
        {"mask of 4 bits", "/W 3 /H 2 /IM true /BPC 4", c_Lossless, 4},
        {"RGB JPEG", "/W 2 /H 2 /CS /RGB /BPC 8", c_Lossy, 12},
        {"no width", "/W 0 /H 2 /CS /RGB /BPC 8", c_Lossy, 0},
        {"no height", "/W 16 /H 0 /CS /G /BPC 1", c_Lossless, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string samples = Samples(100);
        const Operator& encoded = Encode(InlineImage(c.entries, samples), c.settings);
        if (c.size == 0) {
            EXPECT_EQ(Data(encoded), "");
            EXPECT_FALSE(Dict(encoded).Get("F"));
            continue;
        }
        // Loading takes it back.
        Recorder loaded;
        Decoder decoder(PDF_1_7, true, loaded);
        decoder.Consume(encoded);
        ASSERT_EQ(Data(loaded.ops.at(0)).size(), c.size);
        if (c.settings.imageCompr != 1)
            EXPECT_EQ(Data(loaded.ops.at(0)), samples.substr(0, c.size));
    }
    // Without a filter added, the data stay whole.
    EXPECT_EQ(Data(Encode(InlineImage("/W 1 /H 1 /CS /G /BPC 8", "abc"), Settings(2, 1, false))), "abc");
    // Data already under a filter are not cut.
    EXPECT_EQ(Inflated(Data(Encode(InlineImage("/W 1 /H 1 /CS /G /BPC 8 /F /AHx", "616263"), c_Lossless))),
              "616263");
}

TEST_F(ContentEncoderTest, RefusesImagesItCannotDescribe)
{
    struct Case
    {
        const char* label;
        std::string entries;
        ErrorCode code;
    } cases[] = {
        {"no width", "/H 2 /CS /G /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"negative height", "/W 2 /H -1 /CS /G /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"width a name", "/W /Two /H 1 /CS /G /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"width beyond 32 bits", "/W 4294967296 /H 1 /CS /G /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"width beyond 64 bits", "/W 99999999999999999999999 /H 1 /CS /G /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"mask flag a number", "/W 2 /H 1 /IM 1", ERR_PDF_OBJECT_DAMAGED},
        {"no depth", "/W 2 /H 1 /CS /G", ERR_PDF_OBJECT_DAMAGED},
        {"depth 3", "/W 2 /H 1 /CS /G /BPC 3", ERR_PDF_OBJECT_DAMAGED},
        {"depth 0", "/W 2 /H 1 /CS /G /BPC 0", ERR_PDF_OBJECT_DAMAGED},
        {"depth -8", "/W 2 /H 1 /CS /G /BPC -8", ERR_PDF_OBJECT_DAMAGED},
        {"depth 32", "/W 2 /H 1 /CS /G /BPC 32", ERR_PDF_OBJECT_DAMAGED},
        {"16 bits before PDF 1.5", "/W 2 /H 1 /CS /RGB /BPC 16", ERR_PDF_UNSUPPORTED_FEATURE},
        {"mask with a colour space", "/W 2 /H 1 /IM true /CS /G", ERR_PDF_OBJECT_DAMAGED},
        {"no colour space", "/W 2 /H 1 /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"resource colour space in an array", "/W 2 /H 1 /CS [/CS0] /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"Pattern", "/W 2 /H 1 /CS /Pattern /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"empty array", "/W 2 /H 1 /CS [] /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"array of no name", "/W 2 /H 1 /CS [1] /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"colour space a number", "/W 2 /H 1 /CS 1 /BPC 8", ERR_PDF_OBJECT_DAMAGED},
        {"parameters without filters", "/W 2 /H 1 /CS /G /BPC 8 /DecodeParms << /K -1 >>",
         ERR_PDF_OBJECT_DAMAGED},
        {"filters neither name nor array", "/W 2 /H 1 /CS /G /BPC 8 /F 1", ERR_PDF_OBJECT_DAMAGED},
        {"name with parameter array", "/W 2 /H 1 /CS /G /BPC 8 /F /AHx /DP [null]", ERR_PDF_OBJECT_DAMAGED},
        {"array with parameters of another size", "/W 2 /H 1 /CS /G /BPC 8 /F [/AHx] /DP [null null]",
         ERR_PDF_OBJECT_DAMAGED},
        {"array with a parameter dictionary", "/W 2 /H 1 /CS /G /BPC 8 /F [/AHx] /DP << >>",
         ERR_PDF_OBJECT_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(EncodeFailure(InlineImage(c.entries, "ab"), c_Lossy, PDF_1_4), Code(c.code));
    }
}

// Empty data pass unchanged, whatever the dictionary says (a size they fall
// short of, no size, a filter, sizes no codec takes), under every setting.
// ASCII data that hold no byte are data: they get their filter like any
// other. Short samples are encoded as they are.
TEST_F(ContentEncoderTest, EmptyDataPassUnchangedAndShortDataAreEncodedAsTheyAre)
{
    const Operator& flate = Encode(InlineImage("/W 4 /H 1 /CS /G /BPC 8", "ab"), c_Lossless);
    EXPECT_TRUE(EntryIs(flate, "F", "/Fl"));
    EXPECT_EQ(Inflated(Data(flate)), "ab");
    for (const char* entries : {"/W 4 /H 1 /CS /G /BPC 8", "/W 4 /CS /G /BPC 8", "/F /AHx /W 4 /H 1 /CS /G /BPC 8",
                                "/F [/A85 /Fl] /W 1 /H 1 /BPC 8", "/W 2 /H 1 /CS /G /BPC 3", "/CS /Pattern /W -1"}) {
        SCOPED_TRACE(entries);
        const Operator empty = InlineImage(entries, "");
        for (const Compression& settings : {c_Lossless, c_Lossy, Settings(2, 1, true)}) {
            recorder = Recorder();
            EXPECT_TRUE(Encoder(PDF_1_7, settings, recorder).Consume(empty));
            ASSERT_EQ(recorder.addresses.size(), 1u);
            EXPECT_EQ(recorder.addresses.back(), &empty);
        }
    }
    const Operator& blank = Encode(InlineImage("/F /AHx /W 4 /H 1 /CS /G /BPC 8", " >"), c_Lossless);
    EXPECT_TRUE(EntryIs(blank, "F", "[/Fl /AHx]"));
    EXPECT_EQ(Inflated(Data(blank)), " >");
    EXPECT_EQ(EncodeFailure(InlineImage("/F /AHx / 1 /CS -0 /W 2 /H 1", " >"), c_Lossless),
              Code(ERR_PDF_OBJECT_DAMAGED));
    // The image codecs need the whole image: their own error reaches the
    // caller.
    EXPECT_EQ(EncodeFailure(InlineImage("/W 100 /H 1 /CS /G /BPC 8", "ab"), c_Lossy), Code(ERR_PDF_OBJECT_DAMAGED));
    EXPECT_EQ(EncodeFailure(InlineImage("/W 100 /H 100 /CS /G /BPC 1", "ab"), c_Lossless),
              Code(ERR_PDF_OBJECT_DAMAGED));
}

// Data under a filter are no samples: never JPEG or fax over them, only a
// lossless filter (or nothing) on top.
TEST_F(ContentEncoderTest, PutsOnlyLosslessFiltersOverEncodedData)
{
    std::string hex = Samples(24);
    Filter::ASCIIHexEncode(hex);
    std::string base85 = Samples(24);
    Filter::ASCII85Encode(base85);
    struct Case
    {
        const char* label;
        std::string entries;
        std::string data;
        Compression settings;
        const char* filters;
        const char* parameters;
    } cases[] = {
        {"ASCII85 under F", "/W 4 /H 2 /CS /RGB /BPC 8 /F [/A85]", base85, c_Lossless, "[/Fl /A85]",
         "[null null]"},
        {"ASCII85 under F, lossy", "/W 4 /H 2 /CS /RGB /BPC 8 /F [/A85]", base85, c_Lossy, "[/Fl /A85]",
         "[null null]"},
        {"full name under F, lossy", "/W 4 /H 2 /CS /RGB /BPC 8 /F /ASCIIHexDecode", hex, c_Lossy,
         "[/Fl /ASCIIHexDecode]", "[null null]"},
        {"hex bilevel", "/W 96 /H 2 /CS /G /BPC 1 /F /AHx", hex, c_Lossless, "[/Fl /AHx]", "[null null]"},
        {"hex bilevel with parameters", "/W 96 /H 2 /CS /G /BPC 1 /F /AHx /DecodeParms << /A 1 >>", hex,
         c_Lossless, "[/Fl /AHx]", "[null << /A 1 >>]"},
        {"array of parameters renamed", "/W 4 /H 2 /CS /RGB /BPC 8 /F [/AHx] /DecodeParams [<< /A 1 >>]",
         hex, Settings(1, 0, true), "[/A85 /Fl /AHx]", "[null null << /A 1 >>]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Operator op = InlineImage(c.entries, c.data);
        const Operator& encoded = Encode(op, c.settings, PDF_1_4);
        EXPECT_TRUE(EntryIs(encoded, "F", c.filters));
        EXPECT_TRUE(EntryIs(encoded, "DP", c.parameters));
        EXPECT_FALSE(Dict(encoded).Get("DecodeParms") || Dict(encoded).Get("DecodeParams"));
        if (std::string(c.filters).compare(0, 4, "[/Fl") == 0)
            EXPECT_EQ(Inflated(Data(encoded)), c.data);
    }
    // 1.1: LZW instead of Flate.
    const Operator& old = Encode(InlineImage("/W 4 /H 2 /CS /RGB /BPC 8 /F /A85", base85), c_Lossy, PDF_1_1);
    EXPECT_TRUE(EntryIs(old, "F", "[/LZW /A85]"));
    // Data already under Flate or LZW gain nothing from it again: such an
    // image (kept as it came when its data cannot be decoded) stays as it
    // is, so saving it again gives the same bytes.
    for (const char* filters : {"[/Fl]", "/FlateDecode", "[/LZW /AHx]"}) {
        SCOPED_TRACE(filters);
        const Operator& kept =
            Encode(InlineImage(std::string("/W 4 /H 2 /CS /RGB /BPC 8 /F ") + filters, "not decodable"), c_Lossless,
                   PDF_1_4);
        EXPECT_TRUE(EntryIs(kept, "F", filters));
        EXPECT_EQ(Data(kept), "not decodable");
    }
}

TEST_F(ContentEncoderTest, EncodeNamesTheNewFilterFirst)
{
    struct Case
    {
        const char* label;
        std::string entries;
        const char* keys;
        const char* filters;
        const char* parameters;
    } cases[] = {
        {"nothing named", "/W 1", "W F DP", "/RL", "null"},
        {"Filter renamed", "/Filter /AHx /W 1", "W F DP", "[/RL /AHx]", "[null null]"},
        // Readers take the first of the forms; the other must not survive.
        {"F first, Filter dropped", "/F /A85 /Filter /AHx /W 1", "F W DP", "[/RL /A85]", "[null null]"},
        {"Filter first", "/Filter /AHx /F /A85 /W 1", "F W DP", "[/RL /AHx]", "[null null]"},
        {"DecodeParms first", "/F /Fl /DecodeParms << /Predictor 12 >> /DP << /Predictor 2 >>", "F DP",
         "[/RL /Fl]", "[null << /Predictor 12 >>]"},
        {"name with dictionary", "/F /Fl /DP << /Predictor 12 >> /W 1", "F DP W", "[/RL /Fl]",
         "[null << /Predictor 12 >>]"},
        {"DecodeParms renamed", "/F /Fl /DecodeParms << /Predictor 12 >> /W 1", "F W DP", "[/RL /Fl]",
         "[null << /Predictor 12 >>]"},
        {"array in place", "/F [/Fl /AHx] /W 1 /DP [<< /Predictor 12 >> null]", "F W DP",
         "[/RL /Fl /AHx]", "[null << /Predictor 12 >> null]"},
        {"array without parameters", "/F [/Fl /AHx] /W 1", "F W DP", "[/RL /Fl /AHx]",
         "[null null null]"},
        {"empty array", "/F [] /W 1", "F W DP", "[/RL]", "[null]"},
        // The encoder's own null for no parameters counts as no entry.
        {"null parameters alone", "/W 1 /DP null", "W DP F", "/RL", "null"},
        {"array with null parameters", "/F [/AHx] /W 1 /DP null", "F W DP", "[/RL /AHx]", "[null null]"},
    };
    Encoder encoder(PDF_1_7, c_Lossless, recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Operator op = InlineImage(c.entries, "aaaa");
        // The parser drops null values; put them back where the case has one.
        for (const char* key : {"DP"})
            if (std::string(c.entries).find(std::string("/") + key + " null") != std::string::npos)
                op.operands[0]->dictItems.Set(key, boost::make_shared<Object>(nullptr));
        encoder.Encode(op, Encoder::RunLength, false, 0, 0, 0, "");
        EXPECT_EQ(Keys(op), c.keys);
        EXPECT_TRUE(EntryIs(op, "F", c.filters));
        EXPECT_TRUE(EntryIs(op, "DP", c.parameters));
        EXPECT_EQ(Data(op), "\xfd" "a\x80");
    }
    // Every filter of the table, with its short name and its own decoder.
    Operator op = InlineImage("/W 3", "abc");
    encoder.Encode(op, Encoder::ASCIIHex, false, 0, 0, 0, "");
    encoder.Encode(op, Encoder::LZW, false, 0, 0, 0, "");
    encoder.Encode(op, Encoder::Flate, false, 0, 0, 0, "");
    EXPECT_TRUE(EntryIs(op, "F", "[/Fl /LZW /AHx]"));
    std::string data = Data(op);
    Filter::FlateDecode(data);
    Filter::LZWDecode(data, ConstObjectPtr(), nullptr);
    Filter::ASCIIHexDecode(data);
    EXPECT_EQ(data, "abc");
}

TEST_F(ContentEncoderTest, EncodeRefusalsLeaveTheImageAsItWas)
{
    struct Case
    {
        const char* label;
        std::string entries;
        Encoder::FilterType type;
        bool isImage;
        PDFVersion version;
        ErrorCode code;
    } cases[] = {
        {"Flate before PDF 1.2", "/W 1", Encoder::Flate, true, PDF_1_1, ERR_PDF_UNSUPPORTED_FEATURE},
        {"fax of no image", "/W 1", Encoder::CCITTFax, false, PDF_1_7, ERR_INCONSISTENCY},
        {"JPEG of no image", "/W 1", Encoder::DCT, false, PDF_1_7, ERR_INCONSISTENCY},
        {"parameters alone", "/DP << >> /W 1", Encoder::RunLength, false, PDF_1_7, ERR_PDF_OBJECT_DAMAGED},
        {"name with a number", "/F /AHx /DP 1", Encoder::RunLength, false, PDF_1_7, ERR_PDF_OBJECT_DAMAGED},
        {"filters a string", "/F (AHx)", Encoder::RunLength, false, PDF_1_7, ERR_PDF_OBJECT_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Operator op = InlineImage(c.entries, "abcd");
        const Operator before = op;
        Encoder encoder(c.version, c_Lossless, recorder);
        EXPECT_EQ(FailureCode([&] { encoder.Encode(op, c.type, c.isImage, 2, 2, 8, "G"); }), Code(c.code));
        EXPECT_TRUE(op.operands[0]->IsEqual(*before.operands[0]));
        EXPECT_EQ(Data(op), Data(before));
    }
    // Empty data: nothing to do, whatever else is asked.
    Operator empty = InlineImage("/F 1", "");
    Encoder(PDF_1_0, c_Lossless, recorder).Encode(empty, Encoder::Flate, false, 0, 0, 0, "");
    EXPECT_EQ(Keys(empty), "F");
}

} // namespace
} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
