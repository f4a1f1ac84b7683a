/*
 * Checks the typed inline image operator: how its dictionary and data are read, which inputs are
 * refused and with which code, and what is written back. Most cases go either through Parse and
 * Write on content text, or through Image, which builds the untyped operator directly so that
 * dictionaries the tokenizer refuses can still reach the constructor. Two cases also run the
 * content decoder, and one the encoder, since these stages decide whether the data arrive as
 * samples or still encoded. Expected sizes follow from rows that start on a byte, times the
 * height.
 */
#include "Folvex/ADP/Content/InlineImageOperator.h"

#include <functional>
#include <limits>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorTesting.h"
#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/Content/ContentDecoder.h"
#include "Folvex/COS/Content/ContentEncoder.h"
#include "Folvex/COS/Content/ContentImageSize.h"
#include "Folvex/COS/Content/ContentStageTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace {

using namespace Testing;
typedef ColorSpace::Type Family;

class InlineImageOperator : public InitializedTest
{
};

// The data items of the error that call throws.
template <class Call>
std::vector<std::wstring> DataOf(Call call)
{
    // Only the first error is looked at. An empty result means either that nothing was thrown or
    // that the error had no data items, so callers must check the error code separately.
    try {
        call();
    } catch (const Bastra::Errors& errors) {
        if (!errors.empty())
            return std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end());
    }
    return {};
}

// An untyped inline image of the dictionary entries (PDF syntax) and the
// data, built without the tokenizer, which itself refuses some of the
// dictionaries tested here.
COS::Content::Operator Image(const std::string& entries, const std::string& data = "a")
{
    // The default data is the single byte "a". Unless the image needs no more than one byte, has
    // filters or has a size that cannot be told, the constructor must pad it or refuse it.
    return COS::Content::Testing::InlineImage(entries, data);
}

std::string ImageError(const std::string& entries, const std::string& data = "a")
{
    // The untyped operator is built outside the lambda, so an error in building the test input is
    // not mistaken for one from the constructor.
    const COS::Content::Operator op = Image(entries, data);
    return ErrorCodeOf([&] { Operator_BI_ID_EI parsed(op, PDF_1_7, false); });
}

std::vector<std::wstring> ImageErrorData(const std::string& entries)
{
    // Uses the one-byte default data, so the dictionary itself has to be what is refused.
    const COS::Content::Operator op = Image(entries);
    return DataOf([&] { Operator_BI_ID_EI parsed(op, PDF_1_7, false); });
}

// The lookup bytes as the content writer gives a string.
std::string Literal(const std::string& bytes)
{
    // No escaping is done, so this holds just for bytes that the writer leaves as they are. The
    // lookups here consist of 00 and FF; a parenthesis or a backslash would need an escape.
    return "(" + bytes + ")";
}

// One case: the content text to read, a check of the parsed members, and the exact text expected
// on writing.
struct ImageRow
{
    std::string bytes;
    std::function<void(const Operator_BI_ID_EI&)> check;
    std::string written;
};

TEST_F(InlineImageOperator, ReadAndWrittenBack)
{
    // Whatever the order and spelling of the source, the output has BPC, CS, H, W, then the
    // optional entries. Apart from the last row, the data lengths match the sizes given, so
    // nothing is padded: 4 × 2 gray samples of 8 bits are 8 bytes.
    const ImageRow rows[] = {
        {"BI /W 4 /H 2 /BPC 8 /CS /G ID 12345678 EI",
         [](const Operator_BI_ID_EI& op) {
             EXPECT_EQ(op.m_Width, 4u);
             EXPECT_EQ(op.m_Height, 2u);
             EXPECT_EQ(op.m_BPC, 8);
             // Stops the test if there is no colour space, because the next line goes through the
             // handle.
             ASSERT_FALSE(op.m_CS.IsEmpty());
             EXPECT_EQ(op.m_CS->Family, Family::DeviceGray);
             EXPECT_TRUE(op.m_CSName.empty());
             EXPECT_EQ(op.m_Data, "12345678");
             EXPECT_TRUE(op.m_Filters.Empty());
         },
         "BI /BPC 8 /CS /G /H 2 /W 4 ID 12345678 EI "},
        // Full keys and names come back abbreviated.
        {"BI /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB ID abcdef EI",
         [](const Operator_BI_ID_EI& op) { EXPECT_EQ(op.m_CS->Family, Family::DeviceRGB); },
         "BI /BPC 8 /CS /RGB /H 1 /W 2 ID abcdef EI "},
        {"BI /W 1 /H 1 /BPC 8 /CS /DeviceCMYK ID abcd EI",
         [](const Operator_BI_ID_EI& op) { EXPECT_EQ(op.m_CS->Family, Family::DeviceCMYK); },
         "BI /BPC 8 /CS /CMYK /H 1 /W 1 ID abcd EI "},
        {"BI /W 1 /H 1 /BPC 8 /CS [/RGB] ID abc EI",
         [](const Operator_BI_ID_EI& op) { EXPECT_EQ(op.m_CS->Family, Family::DeviceRGB); },
         "BI /BPC 8 /CS /RGB /H 1 /W 1 ID abc EI "},
        // An image mask: no colour space, depth 1 unless given.
        {"BI /W 8 /H 2 /IM true ID ab EI",
         [](const Operator_BI_ID_EI& op) {
             EXPECT_TRUE(op.m_ImageMask);
             EXPECT_TRUE(op.m_CS.IsEmpty());
             EXPECT_TRUE(op.m_CSName.empty());
             // BPC is absent from the source, so the member keeps its initial value 1. Eight
             // samples of one bit make one byte per row, and two rows give the two bytes "ab".
             EXPECT_EQ(op.m_BPC, 1);
         },
         "BI /BPC 1 /H 2 /W 8 /IM true ID ab EI "},
        // A resource name is kept for the user to resolve.
        {"BI /W 1 /H 1 /BPC 8 /CS /CS0 ID a EI",
         [](const Operator_BI_ID_EI& op) {
             // Reading fills either the name or the handle, not both. Because a resource name does
             // not tell the components, the length of the data is not checked for such an image.
             EXPECT_EQ(op.m_CSName, "CS0");
             EXPECT_TRUE(op.m_CS.IsEmpty());
         },
         "BI /BPC 8 /CS /CS0 /H 1 /W 1 ID a EI "},
        // Indexed over a device base, written with full names.
        {"BI /W 2 /H 1 /BPC 8 /CS [/I /RGB 1 <FF000000FF00>] ID ab EI",
         [](const Operator_BI_ID_EI& op) {
             // IndexedParams means something for this family alone, hence the assertion before it
             // is read.
             ASSERT_EQ(op.m_CS->Family, Family::Indexed);
             const ColorSpace::Indexed& indexed = op.m_CS->IndexedParams;
             EXPECT_EQ(indexed.Base->Family, Family::DeviceRGB);
             EXPECT_EQ(indexed.HiVal, 1);
             // Indexes 0 and 1 with three components each need 6 bytes. The length is given
             // explicitly, since the string would otherwise end at the first zero byte.
             EXPECT_EQ(indexed.Lookup_String, std::string("\xFF\0\0\0\xFF\0", 6));
         },
         "BI /BPC 8 /CS [ /Indexed /DeviceRGB 1 " + Literal(std::string("\xFF\0\0\0\xFF\0", 6)) +
             " ] /H 1 /W 2 ID ab EI "},
        // Optional entries: written only when they say something.
        {"BI /W 1 /H 1 /BPC 8 /CS /G /D [1 0] /IM false /I false /Intent /Perceptual ID a EI",
         [](const Operator_BI_ID_EI& op) {
             EXPECT_EQ(op.m_Decode, (std::vector<double>{1, 0}));
             // False is the initial value of both flags, so an explicit false is read but not
             // written back.
             EXPECT_FALSE(op.m_ImageMask);
             EXPECT_FALSE(op.m_Interpolate);
             EXPECT_EQ(op.m_Intent, "Perceptual");
         },
         "BI /BPC 8 /CS /G /H 1 /W 1 /D [ 1 0 ] /Intent /Perceptual ID a EI "},
        {"BI /W 1 /H 1 /BPC 8 /CS /G /D [] /I true /Interpolate false ID a EI",
         [](const Operator_BI_ID_EI& op) {
             EXPECT_TRUE(op.m_Decode.empty());
             // /I stands before /Interpolate in the dictionary and therefore wins over its false.
             // The empty decode array is dropped on writing.
             EXPECT_TRUE(op.m_Interpolate);
         },
         "BI /BPC 8 /CS /G /H 1 /W 1 /I true ID a EI "},
        // The first of two spellings wins; private entries go.
        {"BI /W 4 /Width 8 /H 1 /BPC 8 /CS /G /Private 5 /Int /Perceptual ID abcd EI",
         [](const Operator_BI_ID_EI& op) {
             // Had /Width 8 been taken, the four data bytes would have been padded to eight, so
             // the written data confirm the choice too. /Int is not a key the constructor reads
             // for the intent.
             EXPECT_EQ(op.m_Width, 4u);
             EXPECT_TRUE(op.m_Intent.empty());
         },
         "BI /BPC 8 /CS /G /H 1 /W 4 ID abcd EI "},
        // Data beyond the samples are kept as they are.
        {"BI /W 1 /H 1 /BPC 8 /CS /G ID abc EI", [](const Operator_BI_ID_EI& op) { EXPECT_EQ(op.m_Data, "abc"); },
         "BI /BPC 8 /CS /G /H 1 /W 1 ID abc EI "},
    };
    for (const ImageRow& row : rows) {
        // Adds the source text of the row to failure messages, as all rows share the same
        // assertions.
        SCOPED_TRACE(row.bytes);
        const Operator_BI_ID_EI op = Parse<Operator_BI_ID_EI>(row.bytes);
        EXPECT_EQ(op.m_Type, OperatorType_BI_ID_EI);
        row.check(op);
        EXPECT_EQ(Write(op), row.written);
        // The written form must read back to itself; otherwise a file would change every time it
        // is loaded and saved.
        EXPECT_EQ(Write(Parse<Operator_BI_ID_EI>(row.written)), row.written);
        // Strict reading of an old version accepts the same.
        EXPECT_EQ(Write(Parse<Operator_BI_ID_EI>(row.bytes, PDF_1_0, true)), row.written);
    }
    // A device space made by code goes out under the library's short name
    // for its family, the one the inline-image readers take.
    const std::pair<Family, const char*> shortNames[] = {
        {Family::DeviceGray, COS::CS_NAME_DEVICE_GRAY_SHORT},
        {Family::DeviceRGB, COS::CS_NAME_DEVICE_RGB_SHORT},
        {Family::DeviceCMYK, COS::CS_NAME_DEVICE_CMYK_SHORT},
    };
    // Built without parsing, so the names written come from the family alone and not from any
    // spelling kept from a source.
    for (const auto& shortName : shortNames) {
        Operator_BI_ID_EI made;
        made.m_CS = ColorSpacePtr(new ColorSpace(shortName.first));
        COS::Content::Operator out;
        made.SaveSerialize(out);
        // Must hold before operands[0] is used below; the dictionary comes first and the data
        // second.
        ASSERT_EQ(out.operands.size(), 2u);
        const COS::ConstObjectPtr space = out.operands[0]->dictItems.Get("CS");
        ASSERT_TRUE(space);
        EXPECT_EQ(space->valueText, shortName.second);
        EXPECT_TRUE(COS::IsCSNameDevice(space->valueText, true));
    }
}

TEST_F(InlineImageOperator, FiltersStillPresentAreKept)
{
    // Without the decoder the data are still encoded: the filter entries
    // stay with them, under the short keys.
    const Operator_BI_ID_EI hex = Parse<Operator_BI_ID_EI>("BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 4142> EI");
    // The constructor takes the data operand as it is; nothing is trimmed or decoded at this
    // stage.
    EXPECT_EQ(hex.m_Data, " 4142>"); // ASCII data keep their leading white space
    EXPECT_EQ(Write(hex), "BI /BPC 8 /CS /G /H 1 /W 2 /F /AHx ID 4142> EI ");

    const Operator_BI_ID_EI full = Parse<Operator_BI_ID_EI>(
        "BI /W 2 /H 1 /BPC 8 /CS /G /DecodeParms [null] /Filter [/ASCIIHexDecode] ID 4142> EI");
    // Only the keys are shortened and put in the order F, DP. Their values are copied whole, so
    // the array and the long filter name inside it stay as they were.
    EXPECT_EQ(Write(full), "BI /BPC 8 /CS /G /H 1 /W 2 /F [ /ASCIIHexDecode ] /DP [ null ] ID 4142> EI ");

    // The encoded data may be shorter than the samples.
    const Operator_BI_ID_EI flate(Image("/W 100 /H 100 /BPC 8 /CS /G /F /Fl /DP <</Predictor 1>>", "x"), PDF_1_7,
                                  false);
    // 100 × 100 gray samples of 8 bits are 10000 bytes, and one is given. With a filter present
    // the length check is skipped, since encoded data say nothing about the size of the samples.
    EXPECT_EQ(flate.m_Data, "x");
    EXPECT_EQ(Write(flate), "BI /BPC 8 /CS /G /H 100 /W 100 /F /Fl /DP << /Predictor 1 >> ID x EI ");

    // Parameters without a filter describe nothing.
    EXPECT_EQ(Write(Parse<Operator_BI_ID_EI>("BI /W 1 /H 1 /BPC 8 /CS /G /DP <</K 1>> ID a EI")),
              "BI /BPC 8 /CS /G /H 1 /W 1 ID a EI ");
    // A filter entry must be a name or an array; a number is refused rather than dropped.
    EXPECT_EQ(ImageError("/W 1 /H 1 /BPC 8 /CS /G /F 5"), CodeText(ERR_PDF_SYNTAX));

    // After the decoder there is nothing to keep.
    const COS::Content::Operator encoded = Untyped("BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 4142> EI");
    // Receives the operators that the decoder passes on, so that the result can be given to the
    // typed constructor.
    COS::Content::Testing::Collector collector;
    COS::Content::Decoder decoder(PDF_1_7, false, collector);
    ASSERT_TRUE(decoder.Consume(encoded));
    ASSERT_EQ(collector.ops.size(), 1u);
    const Operator_BI_ID_EI decoded(collector.ops[0], PDF_1_7, false);
    EXPECT_TRUE(decoded.m_Filters.Empty());
    // The hex digits 41 and 42 are the bytes "AB"; the leading space and the closing > belong to
    // the encoding.
    EXPECT_EQ(decoded.m_Data, "AB");
}

// Follows one image through SaveSerialize, encoder, text, tokenizer, decoder and typed
// constructor, and then once more with the decoder left out on the first reading.
TEST_F(InlineImageOperator, CCITTImagesPassTheWholePipeline)
{
    // A 1-bit gray image: compressed with the fax codec on saving, decoded
    // on loading, and the same samples arrive in the typed operator.
    Operator_BI_ID_EI image;
    image.m_Width = 20;
    image.m_Height = 5;
    image.m_CS = ColorSpacePtr(new ColorSpace(Family::DeviceGray));
    // Twenty one-bit samples take 20 bits, so each row is 3 bytes and its last four bits are
    // unused. The third byte is row × 0x30, whose low four bits are 0 for rows 0 to 4; the codec
    // need not preserve unused bits, and other values there could break the byte comparison below.
    for (int row = 0; row < 5; ++row)
        image.m_Data += std::string{char(0xF0 >> row), char(0x0F), char(row * 0x30)};
    // Five rows of 3 bytes are 15. Without this check a mistake in the samples could show up later
    // as an apparent codec error.
    ASSERT_EQ(image.ExpectedDataSize(), image.m_Data.size());

    COS::Content::Operator untyped;
    image.SaveSerialize(untyped);
    COS::Content::Testing::Collector written;
    COS::Compression settings;
    // Asks for compression of bilevel images, which the check for /CCF below depends on.
    settings.bilevelImageCompr = COS::Compression::BILEVEL_IMAGE_COMPR_COMPRESS;
    COS::Content::Encoder encoder(PDF_1_7, settings, written);
    ASSERT_TRUE(encoder.Consume(untyped));
    ASSERT_EQ(written.ops.size(), 1u);
    const std::string bytes = COS::Content::Testing::WriteAll(written.ops);
    // Shows that the codec was really used; uncompressed samples would also survive the round trip
    // and hide its absence.
    EXPECT_NE(bytes.find("/F /CCF"), std::string::npos) << bytes;

    // Read back as a page load does.
    const COS::Content::Operator read = Untyped(bytes);
    COS::Content::Testing::Collector decoded;
    COS::Content::Decoder decoder(PDF_1_7, true, decoded);
    ASSERT_TRUE(decoder.Consume(read));
    ASSERT_EQ(decoded.ops.size(), 1u);
    const Operator_BI_ID_EI loaded(decoded.ops[0], PDF_1_7, true);
    EXPECT_EQ(loaded.m_Data, image.m_Data);
    EXPECT_TRUE(loaded.m_Filters.Empty());
    // Comparing the written forms covers the dictionary entries along with the samples.
    EXPECT_EQ(Write(loaded), Write(image));

    // Kept encoded, it is written back encoded and reads the same again.
    const Operator_BI_ID_EI undecoded(read, PDF_1_7, false);
    // The same read operator goes to the constructor without the decoder, so the filters stay and
    // describe the data that are still encoded.
    EXPECT_FALSE(undecoded.m_Filters.Empty());
    COS::Content::Operator again;
    undecoded.SaveSerialize(again);
    COS::Content::Testing::Collector redecoded;
    COS::Content::Decoder second(PDF_1_7, true, redecoded);
    ASSERT_TRUE(second.Consume(again));
    // Decoding what was written back must give the first samples, which fails if the filter
    // entries or the encoded bytes are altered on the way.
    EXPECT_EQ(Operator_BI_ID_EI(redecoded.ops.at(0), PDF_1_7, true).m_Data, image.m_Data);
}

TEST_F(InlineImageOperator, CheckOrderOfTheParseConstructor)
{
    const std::string wrongParam = CodeText(ERR_WRONG_PARAM);
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);

    // A valid operator that the cases below copy and damage in one place each.
    COS::Content::Operator op = Untyped("BI /W 1 /H 1 /BPC 8 /CS /G ID a EI");
    COS::Content::Operator renamed = op;
    // Two spaces after BI: the keyword is compared as a whole, without normalising white space.
    renamed.keyword = "BI  ID EI";
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BI_ID_EI parsed(renamed, PDF_1_7, false); }), wrongParam);
    renamed.keyword = "BI";
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BI_ID_EI parsed(renamed, PDF_1_7, false); }), wrongParam);
    COS::Content::Operator three = op;
    // The extra operand is itself a valid data string, so the count alone is wrong.
    three.operands.push_back(op.operands[1]);
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BI_ID_EI parsed(three, PDF_1_7, false); }), syntax);
    COS::Content::Operator swapped = op;
    // Both operands are valid by themselves, but the dictionary has to come first.
    std::swap(swapped.operands[0], swapped.operands[1]);
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BI_ID_EI parsed(swapped, PDF_1_7, false); }), syntax);

    // The data operand is checked after every entry.
    COS::Content::Operator named = op;
    // The flag true makes this a name instead of a string; its text is the same as the valid data.
    named.operands[1] = boost::make_shared<COS::Object>(std::string("a"), true);
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BI_ID_EI parsed(named, PDF_1_7, false); }), syntax);
    COS::Content::Operator both = Image("/W 1 /H 1 /BPC 8 /CS /G /Intent (x)");
    // Now both the intent and the data are of the wrong kind. The two give the same code, so this
    // case cannot tell their order; the negative width added below can.
    both.operands[1] = named.operands[1];
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BI_ID_EI parsed(both, PDF_1_7, false); }), syntax);
    // The width is read before the intent and the data, so its code, ERR_WRONG_FORMAT, hides the
    // two syntax errors that are still there.
    both.operands[0]->dictItems.Set("W", boost::make_shared<COS::Object>(-1LL));
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BI_ID_EI parsed(both, PDF_1_7, false); }), CodeText(ERR_WRONG_FORMAT));

    // Entries of the wrong kind; no data items.
    for (const char* entries : {"/W (4)", "/Width /A", "/H [1]", "/BPC true", "/D 1", "/IM 1", "/ImageMask /true",
                                "/I 1", "/Intent (Perceptual)"}) {
        // The colour space in front is valid, so the refusal comes from the entry under test.
        const std::string dict = std::string("/CS /G ") + entries;
        EXPECT_EQ(ImageError(dict), syntax) << dict;
        // No data items are also what a call without an error would give; the code comparison
        // above rules that out.
        EXPECT_TRUE(ImageErrorData(dict).empty()) << dict;
    }
    // A decode element goes to the number conversion, which refuses
    // another kind.
    EXPECT_EQ(ImageError("/CS /G /D [1 /A]"), CodeText(ERR_INCONSISTENCY));
}

TEST_F(InlineImageOperator, ColourSpacesThatCannotBeInline)
{
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    // The colour space entry and the single data item expected with its refusal.
    struct Row
    {
        const char* space;
        std::wstring item;
    };
    // Kinds are reported as numbers. They are taken from the enumeration here, so the expectations
    // follow it if its values change.
    const std::wstring numeric = std::to_wstring(static_cast<int>(COS::Object::Type::Numeric));
    const std::wstring array = std::to_wstring(static_cast<int>(COS::Object::Type::Array));
    // The item depends on which check fails: the unsuitable name, the kind of a wrong element, or
    // the length of the array. Arrays of one or four elements are the accepted lengths, so
    // [/DeviceRGB 1] reports 2 and [] reports 0. A base written as [/G] is refused although /CS
    // [/G] would be taken, because a base must be a plain name. The reference 12 0 R is not
    // followed; its kind is reported.
    const Row rows[] = {
        {"/CS [/Indexed /CalRGB 1 <00000000FFFF>]", L"CalRGB"},
        {"/CS [/DeviceRGB 1]", L"2"},
        {"/CS []", L"0"},
        {"/CS [/CS0]", L"CS0"},
        {"/CS [/Indexed /CS0 1 <0000>]", L"CS0"},
        {"/CS [/Pattern]", L"Pattern"},
        {"/CS [/ICCBased /G 0 <00>]", L"ICCBased"},
        {"/CS 5", numeric},
        {"/CS (G)", std::to_wstring(static_cast<int>(COS::Object::Type::String))},
        {"/CS [5]", numeric},
        {"/CS [5 /G 0 <00>]", numeric},
        {"/CS [/I [/G] 0 <00>]", array},
        {"/CS [/I /G /One <00>]", std::to_wstring(static_cast<int>(COS::Object::Type::Name))},
        {"/CS [/I /G 0 /Lookup]", std::to_wstring(static_cast<int>(COS::Object::Type::Name))},
        {"/CS [/I /G 0 12 0 R]", std::to_wstring(static_cast<int>(COS::Object::Type::Reference))},
    };
    for (const Row& row : rows) {
        const std::string dict = std::string("/W 1 /H 1 /BPC 8 ") + row.space;
        EXPECT_EQ(ImageError(dict), syntax) << dict;
        // Comparing whole vectors also makes sure that there is exactly one item.
        EXPECT_EQ(ImageErrorData(dict), std::vector<std::wstring>{row.item}) << dict;
    }
}

TEST_F(InlineImageOperator, ValuesThatDoNotFitAreRefusedNotWrapped)
{
    const std::string wrongFormat = CodeText(ERR_WRONG_FORMAT);
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    const std::string corrupted = CodeText(ERR_PDF_STREAM_CORRUPTED);
    struct Row
    {
        const char* entries;
        std::string code;
    };
    // Many values are chosen to look harmless once wrapped: 4294967296 is 2^32 and would become 0
    // in 32 bits, 18446744073709551617 is 2^64 + 1 and would become 1, and a depth of 256 would
    // become 0 in 8 bits. For lookups, /RGB with hival 1 needs 2 × 3 bytes and has 3. For samples,
    // a width of 4098 leaves 4097 bytes missing, more than may be padded, and 65536 × 65536 bytes
    // would be 0 in 32 bits.
    const Row rows[] = {
        {"/W -1 /H 1 /BPC 8 /CS /G", wrongFormat},
        {"/W 1 /H -1 /BPC 8 /CS /G", wrongFormat},
        {"/W 4294967296 /H 1 /BPC 8 /CS /G", wrongFormat},
        {"/W 1 /H 18446744073709551617 /BPC 8 /CS /G", wrongFormat},
        {"/W 1 /H 1 /BPC 256 /CS /G", wrongFormat},
        {"/W 1 /H 1 /BPC -8 /CS /G", wrongFormat},
        // A text with a decimal point is no integer's text.
        {"/W 1.0 /H 1 /BPC 8 /CS /G", Vantrelle::Bastra::GetErrorCodeString(Vantrelle::Bastra::wrongFormat)},
        {"/W 1 /H 1 /BPC 8.5 /CS /G", Vantrelle::Bastra::GetErrorCodeString(Vantrelle::Bastra::wrongFormat)},
        {"/W 1 /H 1 /BPC 8 /CS [/I /G 256 <00>]", wrongFormat},
        {"/W 1 /H 1 /BPC 8 /CS [/I /G -1 <00>]", wrongFormat},
        // The lookup must hold a colour for every index up to hival.
        {"/W 1 /H 1 /BPC 8 /CS [/I /RGB 1 <FF0000>]", syntax},
        {"/W 1 /H 1 /BPC 8 /CS [/I /G 255 <00>]", syntax},
        {"/W 1 /H 1 /BPC 8 /CS [/I /CMYK 0 <>]", syntax},
        // Samples short by more than inline images are meant to hold, and
        // sizes whose product does not fit 64 bits, and would wrap in 32.
        {"/W 4098 /H 1 /BPC 8 /CS /G", corrupted},
        {"/W 4294967295 /H 4294967295 /BPC 16 /CS /CMYK", corrupted},
        {"/W 65536 /H 65536 /BPC 8 /CS /G", corrupted},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ImageError(row.entries), row.code) << row.entries;
    }
    // Samples a damaged content ended short of width × height × components
    // × depth are padded with zeros to that size.
    for (const char* entries : {"/W 2 /H 1 /BPC 8 /CS /G", "/W 1 /H 1 /BPC 16 /CS /G", "/W 1 /H 1 /BPC 8 /CS /RGB",
                                "/W 9 /H 1 /IM true", "/W 1 /H 2 /BPC 1 /CS [/I /G 1 <00FF>]"}) {
        // The sizes are 2, 2, 3, 2 and 2 bytes. The mask of 9 samples needs a second byte for its
        // last bit, and the indexed image has two rows of one bit, each taking a byte of its own.
        const Operator_BI_ID_EI padded(Image(entries), PDF_1_7, false);
        // The given byte stays in front and the zeros follow it, so the total is exactly the
        // expected size.
        EXPECT_EQ(padded.m_Data, "a" + std::string(padded.ExpectedDataSize() - 1, '\0')) << entries;
    }
    // What fits is taken.
    const Operator_BI_ID_EI wide(Image("/W 4294967295 /H 0 /BPC 255 /CS /G"), PDF_1_7, false);
    // These are the largest width and depth the members can hold. Height 0 makes the needed size
    // 0, so the image passes with a single byte of data.
    EXPECT_EQ(wide.m_Width, 4294967295u);
    EXPECT_EQ(wide.m_BPC, 255);
    EXPECT_EQ(wide.ExpectedDataSize(), 0u);
    EXPECT_EQ(Write(wide), "BI /BPC 255 /CS /G /H 0 /W 4294967295 ID a EI ");
    // The largest hival over a gray base: 256 indexes of one component are 256 bytes, written as
    // 512 hex digits.
    EXPECT_EQ(Operator_BI_ID_EI(Image("/W 1 /H 1 /BPC 8 /CS [/I /G 255 <" + std::string(512, '0') + ">]"), PDF_1_7,
                                false)
                  .m_CS->IndexedParams.HiVal,
              255);
    // A size that depends on a resource cannot be checked here.
    EXPECT_EQ(Operator_BI_ID_EI(Image("/W 100 /H 100 /BPC 8 /CS /CS0"), PDF_1_7, false).ExpectedDataSize(),
              COS::Content::c_UnknownImageSize);
}

// Changes one image step by step, so each expectation depends on the members set before it.
TEST_F(InlineImageOperator, ExpectedDataSize)
{
    Operator_BI_ID_EI image;
    EXPECT_EQ(image.ExpectedDataSize(), COS::Content::c_UnknownImageSize); // no colour space
    // A mask has one component whatever the colour space, so the size is known from here on
    // although none is set.
    image.m_ImageMask = true;
    image.m_Width = 9;
    image.m_Height = 3;
    // Nine samples of one bit take 2 bytes, and three rows make 6. Packing the rows without a gap
    // would give 27 bits, or 4 bytes.
    EXPECT_EQ(image.ExpectedDataSize(), 6u); // rows start on a byte
    // Must be cleared first: while it is set, the colour space below would have no influence on
    // the size.
    image.m_ImageMask = false;
    image.m_CS = ColorSpacePtr(new ColorSpace(Family::DeviceCMYK));
    image.m_BPC = 16;
    // 9 samples × 4 components × 2 bytes × 3 rows, which is 216.
    EXPECT_EQ(image.ExpectedDataSize(), 9u * 4 * 2 * 3);
    // This family has three components too, but just the device families and Indexed are counted,
    // as no other can be given inline.
    image.m_CS = ColorSpacePtr(new ColorSpace(Family::CalRGB));
    EXPECT_EQ(image.ExpectedDataSize(), COS::Content::c_UnknownImageSize);
    image.m_CS = ColorSpacePtr(new ColorSpace(Family::DeviceRGB));
    // A row takes (2^32 - 1) × 6 bytes at 16 bits per component; times 2^32 - 1 rows this is
    // nearly 6 × 2^64.
    image.m_Width = image.m_Height = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(image.ExpectedDataSize(), COS::Content::c_UnknownImageSize); // beyond 64 bits
}

TEST_F(InlineImageOperator, WritingWhatCannotBeInline)
{
    const std::string inconsistency = CodeText(ERR_INCONSISTENCY);
    Operator_BI_ID_EI image;
    // Nothing stops code from setting such a space on the operator; the refusal comes when it is
    // written.
    image.m_CS = ColorSpacePtr(new ColorSpace(Family::CalRGB));
    EXPECT_EQ(ErrorCodeOf([&] { Write(image); }), inconsistency);

    image.m_CS = ColorSpacePtr(new ColorSpace(Family::Indexed));
    EXPECT_EQ(ErrorCodeOf([&] { Write(image); }), inconsistency); // no base
    // Here a base exists but is not a device space, which is a separate check from the missing
    // base above.
    image.m_CS->IndexedParams.Base = ColorSpacePtr(new ColorSpace(Family::Lab));
    EXPECT_EQ(ErrorCodeOf([&] { Write(image); }), inconsistency);
    image.m_CS->IndexedParams.Base = ColorSpacePtr(new ColorSpace(Family::DeviceGray));
    // The explicit length keeps the zero byte in front; without it the string would be empty.
    image.m_CS->IndexedParams.Lookup_String = std::string("\x00\xFF", 2);
    image.m_CS->IndexedParams.HiVal = 1;
    // Writing does not compare the data with the size, so an image of 0 × 0 without data goes out.
    // The two spaces before EI enclose the empty data.
    EXPECT_EQ(Write(image), "BI /BPC 1 /CS [ /Indexed /DeviceGray 1 " + Literal(std::string("\0\xFF", 2)) +
                                " ] /H 0 /W 0 ID  EI ");

    // A name wins over the handle.
    image.m_CSName = "CS1";
    // The colour space handle is still set here and would be valid, yet the name is what is
    // written.
    EXPECT_EQ(Write(image), "BI /BPC 1 /CS /CS1 /H 0 /W 0 ID  EI ");

    Operator_BI_ID_EI decode;
    // One infinite element among finite ones refuses the whole image.
    decode.m_Decode = {0, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(ErrorCodeOf([&] { Write(decode); }), CodeText(ERR_WRONG_PARAM));
    decode.m_Decode = {1.0 / 3, -0.5};
    // Decode values go through the same number writing as operands, so a third is cut to ten
    // decimals. With neither a name nor a handle set, there is no CS entry.
    EXPECT_EQ(Write(decode), "BI /BPC 1 /H 0 /W 0 /D [ 0.3333333333 -0.5 ] ID  EI ");
}

// Tells apart what a copy shares with its source and what it owns. This matters to code that edits
// a copy: a change made through m_CS is seen by both, one made in m_Filters is not.
TEST_F(InlineImageOperator, CopiesShareTheColourSpace)
{
    const Operator_BI_ID_EI op =
        Parse<Operator_BI_ID_EI>("BI /W 2 /H 1 /BPC 8 /CS [/I /RGB 1 <FF000000FF00>] /D [0 1] ID ab EI");
    const Operator_BI_ID_EI copy(op);
    // Identity is tested, not equality: both handles lead to the same object.
    EXPECT_TRUE(copy.m_CS.IsSameObject(op.m_CS));
    EXPECT_EQ(Write(copy), Write(op));
    EXPECT_EQ(copy.m_Decode, op.m_Decode);

    // Kept filter entries are the copy's own.
    Operator_BI_ID_EI encoded = Parse<Operator_BI_ID_EI>("BI /W 2 /H 1 /BPC 8 /CS /G /F [/AHx] ID 4142> EI");
    Operator_BI_ID_EI other(encoded);
    // Empties the array inside the copy's entry. If the dictionaries shared their objects, the
    // source would lose its filter too and its encoded data would pass for samples.
    other.m_Filters.Get("F")->arrayItems.Clear();
    EXPECT_EQ(encoded.m_Filters.Get("F")->arrayItems.Size(), 1u);

    const Operator_BI_ID_EI fresh;
    EXPECT_EQ(fresh.m_BPC, 1);
    EXPECT_EQ(fresh.m_Width, 0u);
    EXPECT_TRUE(fresh.m_CS.IsEmpty());
    EXPECT_EQ(fresh.m_CTMCache, DecomposedMatrixC2US());
    EXPECT_TRUE(fresh.IsImageShowingOperator());
    // Through a reference to the base class the cast below has to be resolved at run time from the
    // real type, as it must be for code that holds operators by their base class.
    const Operator& base = fresh;
    EXPECT_NE(dynamic_cast<const DrawingOperator*>(&base), nullptr);
    // A default image can be written: BPC, H and W always go out with their initial values, and
    // every optional entry is left out.
    EXPECT_EQ(Write(fresh), "BI /BPC 1 /H 0 /W 0 ID  EI ");
}

} // namespace
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
