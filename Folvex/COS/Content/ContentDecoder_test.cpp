#include "Folvex/COS/Content/ContentDecoder.h"

#include "Folvex/COS/Content/ContentStageTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {
namespace {

using namespace Testing;

class ContentDecoderTest : public FilterTest
{
protected:
    // Runs op through a decoder of the version and strict flag and expects
    // exactly one operator at the recorder.
    const Operator& Decode(const Operator& op, PDFVersion version = PDF_1_7, bool strict = false)
    {
        recorder = Recorder();
        Decoder decoder(version, strict, recorder);
        EXPECT_TRUE(decoder.Consume(op));
        EXPECT_EQ(recorder.ops.size(), 1u);
        return recorder.ops.back();
    }

    // The code a decoder fails with; the recorder must not have been called.
    std::string DecodeFailure(const Operator& op, PDFVersion version = PDF_1_7, bool strict = true)
    {
        recorder = Recorder();
        Decoder decoder(version, strict, recorder);
        const std::string code = FailureCode([&] { decoder.Consume(op); });
        EXPECT_TRUE(recorder.ops.empty());
        return code;
    }

    // The code a strict decoder fails with on data it cannot decode, which a
    // lenient one hands on as they came, with that failure as a warning.
    std::string DamagedDataFailure(const Operator& op)
    {
        const std::string code = DecodeFailure(op);
        COS::Testing::WarningCollector warnings;
        recorder = Recorder();
        Decoder lenient(PDF_1_7, false, recorder);
        EXPECT_TRUE(lenient.Consume(op));
        EXPECT_EQ(recorder.addresses, std::vector<const Operator*>{&op});
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{code});
        return code;
    }

    Recorder recorder;
};

std::string Flated(std::string data)
{
    Filter::FlateEncode(data);
    return data;
}

std::string Hexed(std::string data)
{
    Filter::ASCIIHexEncode(data);
    return data;
}

std::string Base85(std::string data)
{
    Filter::ASCII85Encode(data);
    return data;
}

std::string LZWed(std::string data)
{
    Filter::LZWEncode(data);
    return data;
}

std::string RunLengthed(std::string data)
{
    Filter::RunLengthEncode(data);
    return data;
}

TEST_F(ContentDecoderTest, HandsOnWhatItDoesNotDecodeWithoutCopying)
{
    Operator text;
    text.Make_Tj("hello");
    Operator broken; // no check of the operands of other operators
    broken.keyword = "BI";
    const Operator raw = InlineImage("/W 2 /H 1 /CS /G /BPC 8 /DP << /Predictor 12 >>", "ab");
    // Empty data pass whatever the dictionary says: an ASCII filter, a
    // chain that starts with one, sizes of the wrong kind.
    const Operator empty = InlineImage("/F /Fl /JunkEntry 1", "");
    const Operator emptyHex = InlineImage("/F /AHx /W 4 /H 1 /CS /G /BPC 8", "");
    const Operator emptyBase85 = InlineImage("/Filter [/ASCII85Decode /Fl] /W 1 /H 1 /BPC 8", "");
    const Operator emptyDamaged = InlineImage("/F /AHx / 1 /CS -0 /W 2 /H /x", "");

    Decoder decoder(PDF_1_7, true, recorder);
    recorder.answer = false;
    for (const Operator* op :
         std::vector<const Operator*>{&text, &broken, &raw, &empty, &emptyHex, &emptyBase85, &emptyDamaged}) {
        EXPECT_FALSE(decoder.Consume(*op));
        EXPECT_EQ(recorder.addresses.back(), op);
    }
    // A stray DP stays where no filter is named.
    EXPECT_TRUE(EntryIs(recorder.ops[2], "DP", "<< /Predictor 12 >>"));

    // ASCII data that hold no byte are data all the same: they decode to
    // nothing, and the filters come off.
    for (const char* blank : {" >", "\n", " ~>"}) {
        SCOPED_TRACE(blank);
        const char* entries = blank[1] == '~' ? "/F [/A85] /W 4 /H 1 /CS /G /BPC 8" : "/F /AHx /W 4 /H 1 /CS /G /BPC 8";
        const Operator image = InlineImage(entries, blank);
        EXPECT_FALSE(decoder.Consume(image));
        EXPECT_NE(recorder.addresses.back(), &image);
        EXPECT_FALSE(recorder.ops.back().operands[0]->dictItems.Get("F"));
        EXPECT_EQ(recorder.ops.back().operands[1]->valueText, "");
    }
}

TEST_F(ContentDecoderTest, RefusesMalformedInlineImages)
{
    Operator one;
    one.keyword = kInlineImageKeyword;
    one.operands.push_back(Parse("<< /F /AHx >>"));
    Operator swapped = InlineImage("/F /AHx", "41");
    std::swap(swapped.operands[0], swapped.operands[1]);
    Operator nameData = InlineImage("/F /AHx", "41");
    nameData.operands[1] = Parse("/Data");
    Operator three = InlineImage("/F /AHx", "41");
    three.operands.push_back(Parse("1"));
    for (const Operator* op : std::vector<const Operator*>{&one, &swapped, &nameData, &three}) {
        EXPECT_EQ(DecodeFailure(*op), Code(ERR_WRONG_PARAM));
        EXPECT_EQ(DecodeFailure(*op, PDF_1_7, false), Code(ERR_WRONG_PARAM));
    }
}

TEST_F(ContentDecoderTest, UndoesFiltersInOrder)
{
    const std::string bytes = "\x01\x02\x03\x04\x05\x06\x07\x08\x09";
    // PNG Up rows of 3 bytes: each row adds 3 to the row above.
    const std::string predicted = Flated(std::string("\x02\x01\x02\x03\x02\x03\x03\x03\x02\x03\x03\x03", 12));
    struct Case
    {
        const char* label;
        std::string entries;
        std::string data;
        std::string expected;
    } cases[] = {
        {"hex with spaces and end mark", "/F /AHx", "41 4 2\n43>", "ABC"},
        {"full key and name", "/Filter /ASCIIHexDecode", "414243", "ABC"},
        {"A85 then Flate", "/F [/A85 /Fl]", Base85(Flated(bytes)), bytes},
        {"full names in an array", "/Filter [/ASCII85Decode /FlateDecode]", Base85(Flated(bytes)), bytes},
        {"predictor only after Flate", "/F [/AHx /Fl] /DP [null << /Predictor 12 /Columns 3 >>]",
         Hexed(predicted), bytes},
        {"one dictionary for one filter", "/F /Fl /DP << /Predictor 12 /Columns 3 >>", predicted,
         bytes},
        {"DecodeParms", "/F /Fl /DecodeParms << /Predictor 12 /Columns 3 >>", predicted,
         bytes},
        {"DecodeParams", "/F /Fl /DecodeParams << /Predictor 12 /Columns 3 >>", predicted,
         bytes},
        {"LZW and run length", "/F [/LZW /RL]", LZWed(RunLengthed(bytes)), bytes},
        {"full LZW and run-length names", "/Filter [/LZWDecode /RunLengthDecode]",
         LZWed(RunLengthed(bytes)), bytes},
        {"no filters at all", "/F []", "raw", "raw"},
        {"F before Filter", "/F /AHx /Filter /A85", "41", "A"},
        {"Filter before F", "/Filter /AHx /F /A85", "41", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Operator op = InlineImage("/W 3 /H 3 /CS /G /BPC 8 " + c.entries + " /I true", c.data);
        const Operator before = op;
        const Operator& decoded = Decode(op);
        EXPECT_EQ(Data(decoded), c.expected);
        // Only the filter entries go; the rest keeps its order and values.
        EXPECT_EQ(Keys(decoded), "W H CS BPC I");
        EXPECT_TRUE(Dict(op).Get("F") || Dict(op).Get("Filter"));
        EXPECT_TRUE(op.operands[0]->IsEqual(*before.operands[0]));
        EXPECT_EQ(Data(op), Data(before));
    }
}

TEST_F(ContentDecoderTest, RefusesFiltersItCannotUndo)
{
    const std::string flated = Flated("abc");
    struct Case
    {
        const char* label;
        std::string entries;
        std::string data;
        ErrorCode code;
    } cases[] = {
        {"one parameter entry for two filters", "/F [/Fl /Fl] /DP << /Predictor 1 >>",
         Flated(flated), ERR_PDF_SYNTAX},
        {"more parameters than filters", "/F /Fl /DP [null null]", flated, ERR_PDF_SYNTAX},
        {"JBIG2", "/F /JBIG2Decode", "x", ERR_PDF_SYNTAX},
        {"JPX", "/F /JPXDecode", "x", ERR_PDF_SYNTAX},
        {"Crypt", "/F /Crypt", "x", ERR_PDF_SYNTAX},
        {"unknown name", "/F /Zip", "x", ERR_PDF_SYNTAX},
        {"lower-case name", "/F /flatedecode", flated, ERR_PDF_SYNTAX},
        {"filter not a name", "/F [/AHx 1]", "41", ERR_PDF_SYNTAX},
        {"indirect parameters", "/F /Fl /DP 4 0 R", flated, ERR_PDF_SYNTAX},
        {"indirect parameter value", "/F /Fl /DP << /Predictor 5 0 R >>", flated, ERR_PDF_SYNTAX},
        {"corrupt Flate data", "/F /Fl", "not zlib", ERR_PDF_STREAM_CORRUPTED},
        {"corrupt hex digits", "/F /AHx", "4G", ERR_PDF_STREAM_CORRUPTED},
        {"corrupt JPEG", "/F /DCT", "\xff\xd8 not a JPEG", ERR_PDF_STREAM_CORRUPTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DamagedDataFailure(InlineImage("/W 3 /H 1 /CS /G /BPC 8 " + c.entries, c.data)), Code(c.code));
    }
    // A depth the image's codec cannot give spoils that image alone.
    for (const char* entries : {"/W 8 /H 1 /CS /G /BPC 1 /F /DCT", "/W 8 /H 1 /CS /G /BPC 8 /F /CCF"}) {
        SCOPED_TRACE(entries);
        EXPECT_EQ(DamagedDataFailure(InlineImage(entries, "x")), Code(ERR_IMG_UNRECOGNIZED_FORMAT));
    }
    // The parser drops null entries, but the encoder before may make one: a
    // null is no entry.
    Operator nullParameters = InlineImage("/W 3 /H 1 /CS /G /BPC 8 /F /Fl", flated);
    nullParameters.operands[0]->dictItems.Set("DP", boost::make_shared<Object>(nullptr));
    EXPECT_EQ(Data(Decode(nullParameters)), "abc");
}

TEST_F(ContentDecoderTest, StrictFlateNeedsPDF12)
{
    const Operator op = InlineImage("/W 3 /H 1 /CS /G /BPC 8 /F /Fl", Flated("abc"));
    EXPECT_EQ(DecodeFailure(op, PDF_1_1, true), Code(ERR_PDF_OBJECT_DAMAGED));
    EXPECT_EQ(Data(Decode(op, PDF_1_2, true)), "abc");
    EXPECT_EQ(Data(Decode(op, PDF_1_1, false)), "abc");
    // Other filters are not tied to the version.
    EXPECT_EQ(Data(Decode(InlineImage("/W 3 /H 1 /CS /G /BPC 8 /F /AHx", "616263"), PDF_1_0, true)), "abc");
}

// A small image whose data inflate far beyond its samples is refused before
// the excess is held; data the dictionary cannot size are held only to the
// filters' own limit.
TEST_F(ContentDecoderTest, CapsDecodedDataAtTheImageSize)
{
    const std::string samples(12, 'x');
    const std::string bomb(4 << 20, '\0');
    struct Case
    {
        const char* label;
        std::string entries;
        std::string data;
        bool accepted;
    } cases[] = {
        {"Flate at the size", "/W 2 /H 2 /CS /RGB /BPC 8 /F /Fl", Flated(samples), true},
        {"Flate bomb", "/W 2 /H 2 /CS /RGB /BPC 8 /F /Fl", Flated(bomb), false},
        {"one byte over", "/W 2 /H 2 /CS /RGB /BPC 8 /F /Fl", Flated(samples + "x"), false},
        {"Flate bomb under hex", "/W 2 /H 2 /CS /RGB /BPC 8 /F [/AHx /Fl]", Hexed(Flated(bomb)), false},
        {"LZW bomb", "/W 2 /H 2 /CS /RGB /BPC 8 /F /LZW", LZWed(bomb), false},
        {"run-length bomb", "/W 2 /H 2 /CS /RGB /BPC 8 /F /RL", RunLengthed(bomb), false},
        {"too many hex digits", "/W 2 /H 2 /CS /RGB /BPC 8 /F /AHx", Hexed(samples + "x"), false},
        {"rows padded to bytes", "/W 3 /H 4 /IM true /F /Fl", Flated("abcd"), true},
        {"16 bits", "/W 1 /H 2 /CS /RGB /BPC 16 /F /Fl", Flated(samples), true},
        {"Indexed", "/W 3 /H 4 /CS [/I /RGB 1 <000000ffffff>] /BPC 8 /F /Fl", Flated(samples), true},
        {"DeviceN", "/W 2 /H 2 /CS [/DeviceN [/A /B /C] /G null] /BPC 8 /F /Fl", Flated(samples), true},
        {"resource colour space", "/W 2 /H 2 /CS /CS0 /BPC 8 /F /Fl", Flated(bomb), true},
        {"huge width", "/W 99999999999999 /H 99999999999 /CS /G /BPC 8 /F /Fl", Flated(bomb), true},
        // PNG rows carry one tag byte each: 3 rows of 1 + 4 bytes.
        {"predicted rows", "/W 2 /H 2 /CS /RGB /BPC 8 /F /Fl /DP << /Predictor 10 /Columns 4 /Colors 1 >>",
         Flated(std::string(15, '\0')), true},
        {"predicted rows over", "/W 2 /H 2 /CS /RGB /BPC 8 /F /Fl /DP << /Predictor 10 /Columns 4 >>",
         Flated(std::string(16, '\0')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Operator op = InlineImage(c.entries, c.data);
        if (c.accepted)
            Decode(op);
        else
            EXPECT_EQ(DamagedDataFailure(op), Code(ERR_PDF_STREAM_CORRUPTED));
    }
}

// Without its filters, an image's data end where its dictionary's size says:
// data whose size entries are of the wrong kind stay under their filters,
// since written unfiltered they would not be read back (with a warning when
// lenient; a strict decoder forwards them unchanged all the same); missing
// entries are left to the image's reader.
TEST_F(ContentDecoderTest, KeepsFiltersOfImagesItsDictionaryCannotSize)
{
    for (const char* entries : {"/W 8 /H /B /CS /G /BPC 8 /F /AHx", "/W 1 /H 1 /BPC (8) /F /AHx",
                                "/W 1 /H 1 /IM 1 /F /AHx", "/W 1 /H 1 /BPC 8 /CS -0 /F /AHx",
                                "/W 99999999999999999999 /H 1 /BPC 8 /F /AHx"}) {
        SCOPED_TRACE(entries);
        const Operator op = InlineImage(entries, "41>");
        for (bool strict : {true, false}) {
            COS::Testing::WarningCollector warnings;
            recorder = Recorder();
            Decoder decoder(PDF_1_7, strict, recorder);
            EXPECT_TRUE(decoder.Consume(op));
            EXPECT_EQ(recorder.addresses, std::vector<const Operator*>{&op});
            EXPECT_EQ(warnings.Codes(), strict ? std::vector<std::string>() : std::vector<std::string>{Code(ERR_PDF_SYNTAX)});
        }
    }
    EXPECT_EQ(Data(Decode(InlineImage("/W 1 /H 1 /F /AHx", "41>"))), "A");
    EXPECT_EQ(Data(Decode(InlineImage("/F /AHx", "41>"))), "A");
}

TEST_F(ContentDecoderTest, DecodesImageCodecsWithTheImageDictionary)
{
    // 16 × 2 bilevel rows: black left half, white right half.
    std::string bits;
    for (int row = 0; row < 2; ++row)
        bits += std::string("\x00\xff", 2);
    std::string fax = bits;
    ObjectPtr faxParameters;
    Filter::CCITTFaxEncode(fax, faxParameters, 16, 2, 1);
    const std::string dp = "<< /K -1 /Columns 16 /Rows 2 /BlackIs1 true >>";
    EXPECT_EQ(Data(Decode(InlineImage("/W 16 /H 2 /CS /G /BPC 1 /F /CCF /DP " + dp, fax))), bits);
    EXPECT_EQ(Data(Decode(InlineImage("/W 16 /H 2 /IM true /Filter /CCITTFaxDecode /DecodeParms " + dp, fax))),
              bits);

    std::string gray(8 * 8, '\x80');
    std::string jpeg = gray;
    ObjectPtr none;
    Filter::DCTEncode(jpeg, none, 8, 8, 8, "G", 100);
    const Operator& decoded = Decode(InlineImage("/W 8 /H 8 /CS /G /BPC 8 /F /DCT", jpeg));
    ASSERT_EQ(Data(decoded).size(), gray.size());
    for (char sample : Data(decoded))
        EXPECT_NEAR(static_cast<unsigned char>(sample), 0x80, 2);
    // A JPEG smaller than the dictionary says gives its own samples, as other
    // readers take it; the image's reader pads them.
    EXPECT_EQ(Data(Decode(InlineImage("/W 8 /H 9 /CS /G /BPC 8 /F /DCT", jpeg))).size(), gray.size());
    // Three components where the dictionary says one: more than the image holds.
    std::string rgb = std::string(8 * 8 * 3, '\x40');
    Filter::DCTEncode(rgb, none, 8, 8, 8, "RGB", 90);
    EXPECT_EQ(DamagedDataFailure(InlineImage("/W 8 /H 8 /CS /G /BPC 8 /F /DCT", rgb)),
              Code(ERR_PDF_STREAM_CORRUPTED));
}

} // namespace
} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
