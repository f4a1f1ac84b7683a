// The JBIG2Decode filter pair: our streams in outside readers (jbig2dec,
// poppler, MuPDF), streams of every region kind decoded as poppler renders
// them, global segments, and the failures.
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterTesting.h"
#include "Folvex/COS/Filter/Jbig2Codec.h"
#include "Folvex/COS/Filter/Jbig2Testing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;
using namespace Vantrelle::Folvex::COS::Filter::Jbig2Testing;
namespace Fax = Vantrelle::Folvex::COS::Filter::FaxTesting;
namespace Jbig2 = Vantrelle::Folvex::COS::Filter::Jbig2;

namespace {

class JBIG2 : public FilterTest
{
};

// PDF samples of a bitmap: 0 for black, padding bits 0.
std::string Samples(const Bitmap& bitmap)
{
    return Fax::Inverted(bitmap.rows, bitmap.width);
}

// Decoded samples with their padding bits cleared, for comparison.
std::string WithoutPadding(std::string rows, std::uint32_t width)
{
    const std::size_t rowBytes = Fax::RowBytes(width);
    const std::uint8_t mask = std::uint8_t(0xFF << (rowBytes * 8 - width));
    for (std::size_t i = rowBytes - 1; i < rows.size(); i += rowBytes)
        rows[i] = char(std::uint8_t(rows[i]) & mask);
    return rows;
}

std::string Encoded(const Bitmap& bitmap)
{
    std::string data = Samples(bitmap);
    ObjectPtr parameters;
    Filter::JBIG2Encode(data, parameters, bitmap.width, bitmap.height, 1);
    return data;
}

std::string Decoded(std::string data, ConstObjectPtr parameters = ConstObjectPtr(),
                    const Document* document = nullptr)
{
    Filter::JBIG2Decode(data, parameters, document);
    return data;
}

// Every pixel of a packed bitmap as a 4 × 4 block, the way poppler renders
// an image at four times its size; fast enough for large pages.
std::string EnlargedFourTimes(const Bitmap& bitmap)
{
    static const std::vector<std::uint32_t> spread = [] {
        std::vector<std::uint32_t> table(256);
        for (unsigned byte = 0; byte < 256; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (0x80u >> bit))
                    table[byte] |= 0xFu << (28 - 4 * bit);
        return table;
    }();
    const std::size_t bigRowBytes = Fax::RowBytes(bitmap.width * 4);
    std::string result(bigRowBytes * bitmap.height * 4, '\0');
    std::string row(bitmap.RowBytes() * 4, '\0');
    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* source = bitmap.Row(y);
        for (std::size_t i = 0; i < bitmap.RowBytes(); ++i) {
            const std::uint32_t wide = spread[source[i]];
            for (int k = 0; k < 4; ++k)
                row[4 * i + std::size_t(k)] = char(wide >> (24 - 8 * k));
        }
        for (int k = 0; k < 4; ++k)
            result.replace((std::size_t(y) * 4 + std::size_t(k)) * bigRowBytes, bigRowBytes, row, 0, bigRowBytes);
    }
    return result;
}

// The page of a one-image PDF as a reader renders it: black pixels as 1
// bits. Poppler blurs images drawn at their own size, so it renders at
// four times that, where every image pixel is a clean 4 × 4 block.
enum class Reader
{
    Poppler,
    MuPDF
};

std::string Rendered(const TempDir& dir, Reader reader, const Bitmap& size, const std::string& pdf)
{
    const std::string file = dir.File("image.pdf");
    WriteFile(file, pdf);
    std::string ignored;
    if (reader == Reader::Poppler) {
        EXPECT_EQ(RunCommand("pdftoppm -r 288 -mono '" + file + "' '" + dir.File("page") + "'", ignored), 0);
        return Fax::PbmRows(ReadFile(dir.File("page-1.pbm")), size.width * 4, size.height * 4);
    }
    EXPECT_EQ(RunCommand("mutool draw -q -r 72 -o '" + dir.File("page.pbm") + "' '" + file + "' 2>/dev/null",
                         ignored),
              0);
    return Fax::PbmRows(ReadFile(dir.File("page.pbm")), size.width, size.height);
}

std::string JBIG2Pdf(const Bitmap& size, const std::string& stream, const std::string& globals = std::string())
{
    if (globals.empty())
        return Fax::MakeImagePdf(size.width, size.height, "/Filter /JBIG2Decode", stream);
    return Fax::MakeImagePdf(size.width, size.height, "/Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 6 0 R >>",
                             stream,
                             {"<< /Length " + std::to_string(globals.size()) + " >>\nstream\n" + globals +
                              "\nendstream"});
}

TEST_F(JBIG2, EncodedPagesReadBackInOutsideReaders)
{
    const bool poppler = HaveTool("pdftoppm"), mupdf = HaveTool("mutool"), jbig2dec = HaveTool("jbig2dec");
    if (!poppler || !mupdf || !jbig2dec)
        GTEST_SKIP() << "needs pdftoppm, mutool and jbig2dec";
    TempDir dir;
    struct Size
    {
        std::uint32_t width, height;
    };
    for (const Size size : {Size{1, 1}, Size{7, 3}, Size{61, 33}, Size{300, 120}, Size{1001, 77}, Size{5000, 7000}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Bitmap bitmap = Random(size.width, size.height, size.width + size.height);
        const std::string stream = Encoded(bitmap);

        // The raw stream in jbig2dec: 1 = black, as the bitmap.
        WriteFile(dir.File("page.jb2"), stream);
        std::string ignored;
        ASSERT_EQ(RunCommand("jbig2dec -q -e -t pbm -o '" + dir.File("jbig2dec.pbm") + "' '" +
                                 dir.File("page.jb2") + "'",
                             ignored),
                  0);
        EXPECT_TRUE(Fax::PbmRows(ReadFile(dir.File("jbig2dec.pbm")), size.width, size.height) == bitmap.rows);

        // Wrapped in a PDF, rendered.
        const std::string pdf = JBIG2Pdf(bitmap, stream);
        EXPECT_TRUE(Rendered(dir, Reader::MuPDF, bitmap, pdf) == bitmap.rows);
        EXPECT_TRUE(Rendered(dir, Reader::Poppler, bitmap, pdf) == EnlargedFourTimes(bitmap));

        // And our own decoder gives the samples back.
        EXPECT_TRUE(WithoutPadding(Decoded(stream), size.width) == Samples(bitmap));
    }
}

TEST_F(JBIG2, EncodingKeepsTheBitSense)
{
    // A white image (all 1 bits) comes back with 1 bits, padding included;
    // a black one with 0 bits and white padding.
    std::string white(2 * 3, '\xFF');
    ObjectPtr parameters = boost::make_shared<Object>("Kept", true);
    Filter::JBIG2Encode(white, parameters, 12, 3, 1);
    EXPECT_EQ(parameters->valueText, "Kept");
    EXPECT_EQ(Decoded(white), std::string(6, '\xFF'));
    std::string black(2 * 3, '\0');
    Filter::JBIG2Encode(black, parameters, 12, 3, 1);
    EXPECT_EQ(Decoded(black), Bytes({0x00, 0x0F, 0x00, 0x0F, 0x00, 0x0F}));
    EXPECT_TRUE(BufferGivenBack());
}

TEST_F(JBIG2, EncodeFailures)
{
    struct Case
    {
        const char* what;
        std::string data;
        std::uint32_t width, height;
        std::uint8_t bits;
        std::string code;
        std::list<std::wstring> items;
    };
    const Case cases[] = {
        {"shorter than the image", std::string(19, 'x'), 16, 10, 1, Code(ERR_PDF_OBJECT_DAMAGED), {}},
        {"product beyond 64 bits", std::string(9, 'x'), 4000000000u, 4000000000u, 255, Code(ERR_PDF_OBJECT_DAMAGED),
         {}},
        // Ten rows of 12 pixels packed tightly: the last row runs past the end.
        {"rows not padded", std::string(15, 'x'), 12, 10, 1, Code(ERR_WRONG_PARAM), {}},
        {"no data, no rows", std::string(), 8, 0, 1, Code(ERR_WRONG_PARAM), {L"0"}},
        {"no rows", std::string(4, 'x'), 8, 0, 1, Code(ERR_WRONG_PARAM), {L"0"}},
        {"no columns", std::string(4, 'x'), 0, 4, 1, Code(ERR_WRONG_PARAM), {L"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = c.data;
        ObjectPtr parameters;
        const auto failure = Failure([&] { Filter::JBIG2Encode(data, parameters, c.width, c.height, c.bits); });
        EXPECT_EQ(failure.first, c.code);
        if (c.code != Code(ERR_WRONG_PARAM) || !c.items.empty())
            EXPECT_EQ(failure.second, c.items);
        EXPECT_EQ(data, c.data);
        EXPECT_FALSE(parameters);
    }
    EXPECT_TRUE(BufferGivenBack());
}

// A page of every region kind, decoded by us and rendered by poppler, which
// decodes JBIG2 on its own.
TEST_F(JBIG2, RegionKindsDecodeAsPopplerRendersThem)
{
    const bool poppler = HaveTool("pdftoppm"), mupdf = HaveTool("mutool");
    TempDir dir;
    struct Case
    {
        std::string what;
        Bitmap page;  // what the stream shows
        std::string stream;
        std::string globals;
        Reader judge = Reader::Poppler;
    };
    std::vector<Case> cases;

    // Generic regions of each template, with and without typical
    // prediction, side by side on one page.
    {
        Bitmap page(162, 64);
        std::string stream = PageInformationSegment(1, page.width, page.height);
        std::uint32_t number = 2, x = 0;
        for (const GenericOptions options : {GenericOptions{0, false, false}, GenericOptions{1, true, false},
                                             GenericOptions{2, false, false}, GenericOptions{3, true, false}}) {
            const Bitmap part = Random(37, 64, number);
            stream += GenericRegion(number++, part, x, 0, options);
            page.Draw(part, x, 0);
            x += 41;
        }
        cases.push_back({"generic", page, stream, ""});
    }
    // MMR coded. Poppler's own MMR decoding of generic regions gets some
    // rows of this image wrong (its fax decoder takes the same code
    // correctly), so MuPDF judges this one.
    {
        const Bitmap page = Random(37, 64, 6);
        GenericOptions mmr;
        mmr.mmr = true;
        const std::string stream = PageInformationSegment(1, page.width, page.height) + GenericRegion(2, page, 0, 0, mmr);
        cases.push_back({"generic MMR", page, stream, "", Reader::MuPDF});
    }

    // Text: symbols from a global dictionary placed in a page region.
    {
        const std::vector<Bitmap> symbols = {Random(9, 12, 1), Random(5, 7, 2), Random(11, 12, 3), Random(6, 3, 4),
                                             Random(8, 7, 5)};
        std::vector<std::uint32_t> ids;
        const std::string dictionary = SymbolDictionary(0, 0, symbols, ids);
        std::vector<std::uint32_t> widths(symbols.size());
        for (std::size_t i = 0; i < symbols.size(); ++i)
            widths[ids[i]] = symbols[i].width;
        Bitmap page(120, 50);
        const Bitmap region(100, 40);
        std::vector<Instance> instances;
        const long places[][3] = {{0, 2, 3}, {1, 14, 3}, {2, 20, 3}, {3, 40, 3}, {4, 60, 20}, {0, 5, 20},
                                  {2, 30, 22}, {1, 88, 30}, {3, 70, 3}, {0, 80, 20}};
        for (const auto& place : places) {
            instances.push_back({ids[std::size_t(place[0])], place[1], place[2]});
            page.Draw(symbols[std::size_t(place[0])], 10 + place[1], 5 + place[2]);
        }
        const std::string stream = PageInformationSegment(1, page.width, page.height) +
                                   TextRegion(2, 0, widths, instances, region.width, region.height, 10, 5);
        cases.push_back({"text with global symbols", page, stream, dictionary});
    }

    // Refinement of what a generic region put on the page, both templates.
    // jbig2dec refines page content in place only over the whole page: a
    // refinement of part of the page takes its reference from the wrong
    // place there.
    for (int templateNumber : {0, 1}) {
        const Bitmap first = Random(90, 40, 11);
        Bitmap target = first;
        for (int i = 0; i < 40; ++i)
            target.Set((i * 7) % 90, (i * 5) % 40, i % 2);
        const std::string stream = PageInformationSegment(1, first.width, first.height) +
                                   GenericRegion(2, first, 0, 0, GenericOptions()) +
                                   RefinementRegion(3, first, target, 0, 0, templateNumber);
        cases.push_back({"refinement template " + std::to_string(templateNumber), target, stream, ""});
    }

    // Halftone: a grid of 8 × 8 patterns of rising density.
    {
        std::vector<Bitmap> patterns;
        for (int level = 0; level < 6; ++level) {
            Bitmap pattern(8, 8);
            for (int i = 0; i < level * 12; ++i)
                pattern.Set((i * 5) % 8, (i * 3 + i / 8) % 8, 1);
            patterns.push_back(pattern);
        }
        const std::uint32_t gridWidth = 9, gridHeight = 5;
        std::vector<std::uint32_t> values;
        Bitmap page(80, 48);
        for (std::uint32_t n = 0; n < gridHeight; ++n)
            for (std::uint32_t m = 0; m < gridWidth; ++m) {
                values.push_back((m + 2 * n) % 6);
                page.Draw(patterns[values.back()], long(4 + m * 8), long(3 + n * 8));
            }
        const std::string stream = PageInformationSegment(1, page.width, page.height) + PatternDictionary(2, patterns) +
                                   HalftoneRegion(3, 2, 8, 6, values, gridWidth, gridHeight, 4, 3);
        cases.push_back({"halftone", page, stream, ""});
    }

    TestDocument document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConstObjectPtr parameters;
        if (!c.globals.empty()) {
            Object globals;
            globals.MakeStream(c.globals);
            document.objects[6] = boost::make_shared<Object>(globals);
            parameters = Dict({{"JBIG2Globals", Ref(6)}});
        }
        const std::string decoded = WithoutPadding(Decoded(c.stream, parameters, &document), c.page.width);
        EXPECT_TRUE(decoded == Samples(c.page));
        const Bitmap black(c.page.width, c.page.height, Fax::Inverted(decoded, c.page.width));
        const std::string pdf = JBIG2Pdf(c.page, c.stream, c.globals);
        if (c.judge == Reader::Poppler && poppler)
            EXPECT_TRUE(Rendered(dir, Reader::Poppler, c.page, pdf) == EnlargedFourTimes(black));
        if (c.judge == Reader::MuPDF && mupdf)
            EXPECT_TRUE(Rendered(dir, Reader::MuPDF, c.page, pdf) == black.rows);
    }
}

TEST_F(JBIG2, GlobalsParameter)
{
    const Bitmap symbol = Random(6, 6, 9);
    std::vector<std::uint32_t> ids;
    const std::string dictionary = SymbolDictionary(0, 0, {symbol, Random(4, 6, 8)}, ids);
    const std::string page = PageInformationSegment(1, 16, 8) +
                             TextRegion(2, 0, {6, 4}, {{ids[0], 1, 1}}, 16, 8, 0, 0);
    Bitmap expected(16, 8);
    expected.Draw(symbol, 1, 1);

    TestDocument document;
    // The globals carry filters of their own, undone before the page is.
    std::string flated = dictionary;
    Filter::FlateEncode(flated);
    ObjectPtr globals = boost::make_shared<Object>();
    globals->MakeStream(flated);
    globals->dictItems.Set("Filter", boost::make_shared<Object>("FlateDecode", true));
    document.objects[6] = globals;
    EXPECT_EQ(WithoutPadding(Decoded(page, Dict({{"JBIG2Globals", Ref(6)}}), &document), 16), Samples(expected));
    // The stream the document handed out keeps its filter.
    EXPECT_TRUE(globals->dictItems.Get("Filter"));
    // Null counts as absent.
    const Bitmap plain = Random(16, 8, 4);
    const std::string own = PageInformationSegment(1, 16, 8) + GenericRegion(2, plain, 0, 0, GenericOptions());
    EXPECT_EQ(WithoutPadding(Decoded(own, Dict({{"JBIG2Globals", boost::make_shared<Object>(nullptr)}})), 16),
              Samples(plain));

    // Globals whose own JBIG2 filter names themselves, or each other.
    ObjectPtr loop = boost::make_shared<Object>();
    loop->MakeStream(dictionary);
    loop->dictItems.Set("Filter", boost::make_shared<Object>("JBIG2Decode", true));
    loop->dictItems.Set("DecodeParms", Dict({{"JBIG2Globals", Ref(7)}}));
    document.objects[7] = loop;
    ObjectPtr notStream = Num(5);
    document.objects[8] = notStream;

    struct Case
    {
        const char* what;
        ObjectPtr parameters;
        const Document* document;
        std::string code;
    };
    const Case cases[] = {
        {"direct dictionary", Dict({{"JBIG2Globals", Dict({})}}), &document, Code(ERR_PDF_STRUCTURE)},
        {"not a stream", Dict({{"JBIG2Globals", Ref(8)}}), &document, Code(ERR_PDF_STRUCTURE)},
        {"no document", Dict({{"JBIG2Globals", Ref(6)}}), nullptr, Code(ERR_PDF_SYNTAX)},
        {"missing object", Dict({{"JBIG2Globals", Ref(99)}}), &document, Code(ERR_OBJECT_NOT_FOUND)},
        {"itself", Dict({{"JBIG2Globals", Ref(7)}}), &document, Code(ERR_PDF_STRUCTURE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = page;
        EXPECT_EQ(Failure([&] { Filter::JBIG2Decode(data, c.parameters, c.document); }).first, c.code);
        // A failure leaves the data as it was, globals not in front.
        EXPECT_EQ(data, page);
    }
    EXPECT_TRUE(BufferGivenBack());
}

TEST_F(JBIG2, DecodeFailures)
{
    const Bitmap bitmap = Random(40, 20, 3);
    const std::string pageInformation = PageInformationSegment(1, 40, 20);
    const std::string region = GenericRegion(2, bitmap, 0, 0, GenericOptions());
    // A second page's information and region.
    const std::string secondPage =
        Segment(3, Jbig2::PageInformationSegment, 2, {}, Jbig2::PageInformation(8, 8, 0, 0, 0));
    // An intermediate generic region, which our decoder does not handle.
    std::string intermediate = region;
    intermediate[4] = char(36);
    // A region far larger than anything the cap allows.
    const std::string huge = Segment(2, Jbig2::ImmediateGenericRegionSegment, 1, {},
                                     Jbig2::RegionInformation(0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0) + std::string(30, '\0'));
    // A text region that claims two billion symbols over a few bytes, which
    // jbig2dec would decode from padding for hours.
    std::vector<std::uint32_t> ids;
    std::string text = SymbolDictionary(0, 0, {Random(5, 5, 1), Random(6, 5, 2)}, ids) + pageInformation;
    std::string region2 = TextRegion(2, 0, {5, 6}, {{0, 1, 1}}, 40, 20, 0, 0);
    region2.replace(12 + 19, 4, "\x7F\xFF\xFF\xFF");
    text += region2;

    struct Case
    {
        const char* what;
        std::string data;
        std::string code;
        std::list<std::wstring> items;
    };
    const Case cases[] = {
        {"two pages", pageInformation + region + secondPage, Code(ERR_PDF_UNSUPPORTED_FEATURE),
         {L"0 or more than one page", L"2"}},
        {"no page", region, Code(ERR_PDF_UNSUPPORTED_FEATURE), {L"0 or more than one page", L"0"}},
        {"garbage", "not a JBIG2 stream at all", Code(ERR_PDF_UNSUPPORTED_FEATURE),
         {L"0 or more than one page", L"0"}},
        {"unsupported region", pageInformation + intermediate, Code(ERR_PDF_UNSUPPORTED_FEATURE),
         {L"Stream contains regions"}},
        {"page beyond the cap", PageInformationSegment(1, 0xFFFFFFF0, 0xFFFFFFF0) + region,
         Code(ERR_PDF_STREAM_CORRUPTED), {L"4294967280", L"4294967280"}},
        {"region beyond the cap", pageInformation + huge, Code(ERR_PDF_STREAM_CORRUPTED),
         {std::to_wstring(int(Jbig2::ErrorLimit))}},
        {"more instances than data", text, Code(ERR_PDF_STREAM_CORRUPTED), {std::to_wstring(int(Jbig2::ErrorLimit))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = c.data;
        const auto failure = Failure([&] { Filter::JBIG2Decode(data, ConstObjectPtr(), nullptr); });
        EXPECT_EQ(failure.first, c.code);
        EXPECT_EQ(failure.second, c.items);
        EXPECT_EQ(data, c.data);
    }

    // The decoded-size limit holds for the page.
    Filter::SetDecodedSizeLimit(99);
    std::string data = pageInformation + region;
    EXPECT_EQ(Failure([&] { Filter::JBIG2Decode(data, ConstObjectPtr(), nullptr); }).first,
              Code(ERR_PDF_STREAM_CORRUPTED));
    Filter::SetDecodedSizeLimit(100);
    EXPECT_EQ(WithoutPadding(Decoded(data), 40), Samples(bitmap));
    EXPECT_TRUE(BufferGivenBack());
}

TEST_F(JBIG2, DamagedStreamsDecodeWhatIsWhole)
{
    const Bitmap first = Random(24, 10, 5), second = Random(24, 10, 6);
    const std::string page = PageInformationSegment(1, 24, 20);
    const std::string top = GenericRegion(2, first, 0, 0, GenericOptions());
    const std::string bottom = GenericRegion(3, second, 0, 10, GenericOptions());
    Bitmap both(24, 20), upper(24, 20);
    both.Draw(first, 0, 0);
    both.Draw(second, 0, 10);
    upper.Draw(first, 0, 0);

    // A segment that claims more data than the stream holds is dropped with
    // all that follows, whatever length it claims; trailing bytes too short
    // for a header are ignored.
    std::string cut = page + top + bottom;
    cut.resize(cut.size() - 3);
    std::string claiming = page + top + bottom;
    claiming[page.size() + top.size() + 7] = '\x7F';  // data length 0x7Fxxxxxx
    const struct
    {
        const char* what;
        std::string data;
        Bitmap expected;
    } cases[] = {
        {"whole", page + top + bottom, both},
        {"cut short", cut, upper},
        {"length beyond the data", claiming, upper},
        {"trailing line end", page + top + bottom + "\r\n", both},
        {"end-of-page and end-of-file segments", page + top + bottom + Segment(4, Jbig2::EndOfPageSegment, 1, {}, "") +
                                                     Segment(5, Jbig2::EndOfFileSegment, 0, {}, ""),
         both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithoutPadding(Decoded(c.data), 24), Samples(c.expected));
    }
}

} // namespace
