// The CCITTFaxDecode filter functions: parameters and image keys, their
// failures, and our Group 4 output in outside readers (libtiff, poppler).
#include <map>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/FaxTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::FaxTesting;

namespace {

ObjectPtr Number(long long value) { return boost::make_shared<Object>(value); }
ObjectPtr Flag(bool value) { return boost::make_shared<Object>(value); }
ObjectPtr Name(const std::string& name) { return boost::make_shared<Object>(name, true); }

ObjectPtr Dictionary(const std::vector<std::pair<std::string, ObjectPtr>>& entries)
{
    ObjectPtr dictionary = boost::make_shared<Object>();
    dictionary->MakeDictionary();
    for (const auto& entry : entries)
        dictionary->dictItems.Set(entry.first, entry.second);
    return dictionary;
}

std::vector<std::wstring> Items(const Bastra::Errors& errors)
{
    if (errors.size() != 1)
        return {L"<" + std::to_wstring(errors.size()) + L" records>"};
    return std::vector<std::wstring>(errors[0].data.begin(), errors[0].data.end());
}

struct Size
{
    std::uint32_t width;
    std::uint32_t height;
};

// Each pixel of a packed bitmap as a factor × factor block.
std::string Enlarged(const std::string& bitmap, std::uint32_t width, std::uint32_t height,
                     std::uint32_t factor)
{
    const std::uint32_t bigWidth = width * factor;
    std::string result(RowBytes(bigWidth) * height * factor, '\0');
    for (std::uint32_t y = 0; y < height * factor; ++y)
        for (std::uint32_t x = 0; x < bigWidth; ++x) {
            const std::uint32_t sx = x / factor, sy = y / factor;
            if ((std::uint8_t(bitmap[sy * RowBytes(width) + sx / 8]) >> (7 - sx % 8)) & 1)
                result[y * RowBytes(bigWidth) + x / 8] |= char(0x80 >> (x % 8));
        }
    return result;
}

std::string Code(const Bastra::Errors& errors)
{
    return errors.size() == 1 ? errors[0].code : "<" + std::to_string(errors.size()) + " records>";
}

// A document that knows a few objects by number.
class FakeDocument : public Document
{
public:
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        const auto found = objects.find(id.number);
        if (found == objects.end())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        return found->second;
    }
    std::map<ObjNo, ObjectPtr> objects;
};

class CCITTFax : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }

    // An image stream with these dictionary entries.
    static Object Image(const std::vector<std::pair<std::string, ObjectPtr>>& entries)
    {
        Object image;
        image.MakeStream(std::string());
        for (const auto& entry : entries)
            image.dictItems.Set(entry.first, entry.second);
        return image;
    }
    static Object Image(std::uint32_t width, std::uint32_t height)
    {
        return Image({{"Width", Number(width)}, {"Height", Number(height)},
                      {"BitsPerComponent", Number(1)}});
    }

    // Group 4 data of the bitmap and the parameters that came with it.
    static std::string Encode(const std::string& bitmap, std::uint32_t width, std::uint32_t height,
                              ObjectPtr* parameters = nullptr)
    {
        std::string data = bitmap;
        ObjectPtr returned;
        Filter::CCITTFaxEncode(data, returned, width, height, 1);
        if (parameters)
            *parameters = returned;
        return data;
    }
};

TEST_F(CCITTFax, EncodeHandsBackTheParametersItsDataNeeds)
{
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {100, 30, {"K", "Columns", "Rows", "BlackIs1", "EndOfBlock"}},
        {1728, 4, {"K", "Rows", "BlackIs1", "EndOfBlock"}},
        {100, 0, {"K", "Columns", "BlackIs1", "EndOfBlock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string bitmap = MakeBitmap(c.width, c.height ? c.height : 3, 4);
        ObjectPtr parameters;
        std::string data = Encode(bitmap, c.width, c.height, &parameters);
        ASSERT_TRUE(parameters);
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < parameters->dictItems.Size(); ++i)
            keys.push_back(parameters->dictItems[i].key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(parameters->dictItems.Get("K")->ToInt(), -1);
        EXPECT_TRUE(parameters->dictItems.Get("BlackIs1")->ToBoolean());
        if (c.width != 1728)
            EXPECT_EQ(parameters->dictItems.Get("Columns")->ToInt(), c.width);
        if (c.height != 0)
            EXPECT_EQ(parameters->dictItems.Get("Rows")->ToInt(), c.height);

        // The data decodes back under exactly those parameters.
        Filter::CCITTFaxDecode(data, Image(c.width, c.height ? c.height : 3), parameters, nullptr);
        EXPECT_EQ(data, bitmap);
    }

    // With a height of 0 any data passes the length check, also none.
    std::string empty;
    ObjectPtr parameters;
    Filter::CCITTFaxEncode(empty, parameters, 100, 0, 1);
    EXPECT_TRUE(parameters);
}

TEST_F(CCITTFax, EncodeRefusesDataShorterThanTheImage)
{
    struct Case
    {
        std::uint32_t width, height;
        std::uint8_t bits;
        std::size_t length;
    };
    const Case cases[] = {
        {16, 10, 1, 19},
        {4000000000u, 4000000000u, 255, 1000},  // the product needs more than 64 bits
    };
    for (const Case& c : cases) {
        std::string data(c.length, '\x5A');
        ObjectPtr parameters = Name("Unchanged");
        const Bastra::Errors errors = Bastra::ExpectErrors(
            [&] { Filter::CCITTFaxEncode(data, parameters, c.width, c.height, c.bits); });
        EXPECT_EQ(Code(errors), "Folvex::ERR_PDF_OBJECT_DAMAGED");
        EXPECT_EQ(Items(errors),
                  (std::vector<std::wstring>{std::to_wstring(c.width), std::to_wstring(c.height),
                                             std::to_wstring(c.bits), std::to_wstring(c.length)}));
        EXPECT_EQ(data, std::string(c.length, '\x5A'));
        EXPECT_EQ(parameters->valueText, "Unchanged");
    }
}

TEST_F(CCITTFax, DecodeReadsParametersAndImageKeys)
{
    const std::string bitmap = MakeBitmap(50, 20, 8);
    ObjectPtr parameters;
    const std::string coded = Encode(bitmap, 50, 20, &parameters);
    const std::size_t rowBytes = RowBytes(50);

    // Negative Columns fall back to the width; BlackIs1 false inverts.
    std::string data = coded;
    Filter::CCITTFaxDecode(data, Image(50, 20),
                           Dictionary({{"K", Number(-1)}, {"Columns", Number(-5)}}), nullptr);
    EXPECT_EQ(data, Inverted(bitmap, 50));

    // An inline image: abbreviated keys, ImageMask standing for one bit.
    data = coded;
    Filter::CCITTFaxDecode(data, Image({{"W", Number(50)}, {"H", Number(20)}, {"IM", Flag(true)}}),
                           parameters, nullptr);
    EXPECT_EQ(data, bitmap);

    // Rows beyond the height: the image grows to the rows the data holds.
    const std::string taller = MakeBitmap(50, 40, 9);
    data = Encode(taller, 50, 40);
    Filter::CCITTFaxDecode(data, Image(50, 10), parameters, nullptr);
    EXPECT_EQ(data, taller.substr(0, 20 * rowBytes));
    data = Encode(taller, 50, 40);
    Filter::CCITTFaxDecode(
        data, Image(50, 10),
        Dictionary({{"K", Number(-1)}, {"Columns", Number(50)}, {"Rows", Number(40)},
                    {"BlackIs1", Flag(true)}}),
        nullptr);
    EXPECT_EQ(data, taller);

    // An indirect K is read through the document.
    FakeDocument document;
    document.objects[7] = Number(-1);
    const ObjectPtr indirect = Dictionary({{"K", boost::make_shared<Object>(ObjID(7, 0))},
                                           {"Columns", Number(50)}, {"BlackIs1", Flag(true)}});
    data = coded;
    Filter::CCITTFaxDecode(data, Image(50, 20), indirect, &document);
    EXPECT_EQ(data, bitmap);
    data = coded;
    const Bastra::Errors errors = Bastra::ExpectErrors(
        [&] { Filter::CCITTFaxDecode(data, Image(50, 20), indirect, nullptr); });
    EXPECT_EQ(Code(errors), "Folvex::ERR_PDF_SYNTAX");
    EXPECT_EQ(data, coded);
}

TEST_F(CCITTFax, DecodeWithoutParametersIsOneDimensionalAt1728Columns)
{
    if (!HasTool("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    // Ghostscript's encoder has the same defaults: K 0, 1728 columns,
    // BlackIs1 false (so 0 bits are black on both sides).
    const std::string bitmap = MakeBitmap(1728, 9, 12);
    std::string hex;
    for (unsigned char byte : bitmap) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    TempFolder folder;
    WriteFile(folder / "encode.ps", "/out (" + (folder / "g3").string() +
                                        ") (w) file def\n/f out << >> /CCITTFaxEncode filter def\nf <" +
                                        hex + "> writestring\nf closefile\nout closefile\n");
    ASSERT_TRUE(RunCommand("gs -q -dNOSAFER -dNODISPLAY -dBATCH " + (folder / "encode.ps").string()));
    std::string data = ReadFile(folder / "g3");
    Filter::CCITTFaxDecode(data, Image(1728, 9), ConstObjectPtr(), nullptr);
    EXPECT_EQ(data, bitmap);
}

TEST_F(CCITTFax, DecodeFailures)
{
    const std::string coded = Encode(MakeBitmap(16, 4, 1), 16, 4);
    const ObjectPtr g4 = Dictionary({{"K", Number(-1)}, {"Columns", Number(16)}});
    const ObjectPtr size = Number(16);
    struct Case
    {
        const char* what;
        Object image;
        ObjectPtr parameters;
        std::string data;
        std::string code;
        std::vector<std::wstring> items;
    };
    const Case cases[] = {
        {"no width", Image({{"Height", size}, {"BitsPerComponent", Number(1)}}), g4, coded,
         "Folvex::ERR_PDF_OBJECT_DAMAGED", {}},
        {"width a name", Image({{"Width", Name("W")}, {"Height", size}, {"BitsPerComponent", Number(1)}}),
         g4, coded, "Folvex::ERR_PDF_SYNTAX", {L"5"}},
        {"width 0", Image({{"Width", Number(0)}, {"Height", size}, {"BitsPerComponent", Number(1)}}), g4,
         coded, "Folvex::ERR_PDF_OBJECT_DAMAGED", {L"0"}},
        {"height -3", Image({{"Width", size}, {"Height", Number(-3)}, {"BitsPerComponent", Number(1)}}),
         g4, coded, "Folvex::ERR_PDF_OBJECT_DAMAGED", {L"-3"}},
        {"8 bits with a mask", Image({{"W", size}, {"H", size}, {"BPC", Number(8)}, {"IM", Flag(true)}}),
         g4, coded, "Folvex::ERR_IMG_UNRECOGNIZED_FORMAT", {L"8"}},
        {"mask not a flag", Image({{"W", size}, {"H", size}, {"IM", Number(1)}}), g4, coded,
         "Folvex::ERR_PDF_SYNTAX", {L"3"}},
        {"no depth", Image({{"W", size}, {"H", size}, {"IM", Flag(false)}}), g4, coded,
         "Folvex::ERR_PDF_STREAM_CORRUPTED", {}},
        {"K a name", Image(16, 4), Dictionary({{"K", Name("G4")}}), coded,
         "Folvex::ERR_WRONG_FORMAT", {}},
        {"K beyond 32 bits", Image(16, 4), Dictionary({{"K", Number(1LL << 40)}}), coded,
         "Folvex::ERR_WRONG_FORMAT", {}},
        {"BlackIs1 a number", Image(16, 4), Dictionary({{"BlackIs1", Number(1)}}), coded,
         "Folvex::ERR_INCONSISTENCY", {}},
        {"Columns 0", Image(16, 4), Dictionary({{"Columns", Number(0)}}), coded,
         "Folvex::ERR_PDF_STREAM_CORRUPTED", {L"0"}},
        {"Columns too wide", Image(16, 4), Dictionary({{"Columns", Number(1000001)}}), coded,
         "Folvex::ERR_PDF_STREAM_CORRUPTED", {L"1000001"}},
        {"width too wide", Image(2000000, 4), Dictionary({{"Columns", Number(-1)}}), coded,
         "Folvex::ERR_PDF_STREAM_CORRUPTED", {L"2000000"}},
        // 10^9 rows of 125,000 bytes: refused before anything is reserved.
        {"image beyond the cap", Image(1000000, 1000000000), Dictionary({{"Columns", Number(-1)}}),
         coded, "Folvex::ERR_PDF_STREAM_CORRUPTED", {L"1000000000", L"1000000"}},
        {"rows beyond the cap", Image(16, 4), Dictionary({{"Rows", Number(2000000000)}, {"Columns", Number(8000)}}),
         coded, "Folvex::ERR_PDF_STREAM_CORRUPTED", {L"2000000000", L"8000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = c.data;
        const Bastra::Errors errors = Bastra::ExpectErrors(
            [&] { Filter::CCITTFaxDecode(data, c.image, c.parameters, nullptr); });
        EXPECT_EQ(Code(errors), c.code);
        if (c.code != "Folvex::ERR_WRONG_FORMAT" && c.code != "Folvex::ERR_INCONSISTENCY")
            EXPECT_EQ(Items(errors), c.items);
        EXPECT_EQ(data, c.data);
    }
}

TEST_F(CCITTFax, CodecFailuresAreCorruptedStreams)
{
    // Seven zero bits are no two-dimensional mode code.
    const std::string garbage("\x01\xFF\xFF\xFF", 4);
    std::string data = garbage;
    const Bastra::Errors errors = Bastra::ExpectErrors([&] {
        Filter::CCITTFaxDecode(data, Image(16, 4),
                               Dictionary({{"K", Number(-1)}, {"Columns", Number(16)}}), nullptr);
    });
    EXPECT_EQ(Code(errors), "Folvex::ERR_PDF_STREAM_CORRUPTED");
    const std::vector<std::wstring> items = Items(errors);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], L"2");  // the codec's number for an invalid code
    EXPECT_FALSE(items[1].empty());
    EXPECT_EQ(data, garbage);

    // A smaller decoded-size limit holds for the image's size as well.
    const std::size_t limit = Filter::GetDecodedSizeLimit();
    Filter::SetDecodedSizeLimit(100);
    data = Encode(MakeBitmap(16, 60, 2), 16, 60);
    const std::string before = data;
    const Bastra::Errors capped = Bastra::ExpectErrors([&] {
        Filter::CCITTFaxDecode(data, Image(16, 60),
                               Dictionary({{"K", Number(-1)}, {"Columns", Number(16)}}), nullptr);
    });
    Filter::SetDecodedSizeLimit(limit);
    EXPECT_EQ(Code(capped), "Folvex::ERR_PDF_STREAM_CORRUPTED");
    EXPECT_EQ(data, before);
}

TEST_F(CCITTFax, EncodedImageDecodesInLibtiff)
{
    if (!HasTool("tiffcp"))
        GTEST_SKIP() << "tiffcp is not installed";
    TempFolder folder;
    for (const Size size : {Size{1, 1}, Size{61, 33}, Size{1728, 25}, Size{3000, 7}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string bitmap = MakeBitmap(size.width, size.height, 31);
        WriteFile(folder / "g4.tif",
                  MakeTiff(size.width, size.height, 4, Encode(bitmap, size.width, size.height)));
        ASSERT_TRUE(RunCommand("tiffcp -c none " + (folder / "g4.tif").string() + " " +
                               (folder / "raw.tif").string()));
        EXPECT_EQ(TiffStrips(ReadFile(folder / "raw.tif")), bitmap);
    }
}

TEST_F(CCITTFax, EncodedImageRendersInPoppler)
{
    if (!HasTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed";
    TempFolder folder;
    for (const Size size : {Size{61, 33}, Size{300, 120}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string bitmap = MakeBitmap(size.width, size.height, 17);
        const std::string w = std::to_string(size.width), h = std::to_string(size.height);
        WriteFile(folder / "g4.pdf",
                  MakeImagePdf(size.width, size.height,
                               "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " + w +
                                   " /Rows " + h + " /BlackIs1 true >>",
                               Encode(bitmap, size.width, size.height)));
        // At 72 dpi poppler's image sampling is not exact; at four times
        // that each image pixel is a clean 4 × 4 block.
        ASSERT_TRUE(RunCommand("pdftoppm -r 288 -mono " + (folder / "g4.pdf").string() + " " +
                               (folder / "page").string()));
        // DeviceGray samples: a 1 bit is white, so the page's black pixels
        // are the bitmap's 0 bits.
        EXPECT_EQ(PbmRows(ReadFile(folder / "page-1.pbm"), 4 * size.width, 4 * size.height),
                  Enlarged(Inverted(bitmap, size.width), size.width, size.height, 4));
    }
}

} // namespace
