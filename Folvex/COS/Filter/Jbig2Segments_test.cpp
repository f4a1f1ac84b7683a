// The walk over JBIG2 segment headers: header forms, open lengths, page
// facts, what counts as supported, declared sizes, and damaged ends.
#include <gtest/gtest.h>

#include "Folvex/COS/Filter/Jbig2Segments.h"
#include "Folvex/COS/Filter/Jbig2Testing.h"

using namespace Vantrelle::Folvex::COS::Filter;
using namespace Vantrelle::Folvex::COS::Filter::Jbig2Testing;

namespace {

Jbig2::StreamFacts Scan(const std::string& stream)
{
    const Jbig2::ReadBytes read = [&stream](std::uint64_t position, std::size_t count, std::uint8_t* out) {
        if (position > stream.size() || count > stream.size() - position)
            return false;
        std::copy(stream.begin() + std::ptrdiff_t(position), stream.begin() + std::ptrdiff_t(position + count), out);
        return true;
    };
    return Jbig2::ScanSegments(read, stream.size());
}

std::vector<int> Types(const Jbig2::StreamFacts& facts)
{
    std::vector<int> types;
    for (const Jbig2::SegmentFacts& segment : facts.segments)
        types.push_back(segment.type);
    return types;
}

TEST(Jbig2Segments, HeaderForms)
{
    const std::string page = PageInformationSegment(1, 40, 30);
    // Six referred-to segments take the long form; a segment numbered above
    // 65,536 refers with four bytes each; page 300 needs four bytes.
    const std::string longForm = Segment(70000, 53, 300, {1, 2, 3, 4, 5, 6}, "tables");
    const std::string shortForm = Segment(300, 62, 1, {1, 2}, std::string(8, '\0'));
    ASSERT_EQ(longForm.size(), 4 + 1 + 4 + 1 + 6 * 4 + 4 + 4 + 6u);
    const Jbig2::StreamFacts facts = Scan(page + longForm + shortForm);
    ASSERT_EQ(Types(facts), (std::vector<int>{48, 53, 62}));
    EXPECT_EQ(facts.segments[1].number, 70000u);
    EXPECT_EQ(facts.segments[1].page, 300u);
    EXPECT_EQ(facts.segments[1].offset, page.size());
    EXPECT_EQ(facts.segments[1].length, longForm.size());
    EXPECT_EQ(facts.segments[2].length, shortForm.size());
    ASSERT_EQ(facts.pages.size(), 1u);
    EXPECT_EQ(facts.pages[0].width, 40u);
    EXPECT_EQ(facts.pages[0].Height(), 30u);
    EXPECT_TRUE(facts.supported);
}

TEST(Jbig2Segments, OpenLengthOfAGenericRegionEndsAtItsMarker)
{
    const Bitmap bitmap = Random(30, 12, 2);
    for (const bool mmr : {false, true}) {
        SCOPED_TRACE(mmr);
        GenericOptions options;
        options.mmr = mmr;
        std::string region = GenericRegion(2, bitmap, 0, 0, options);
        // The coded data ends with its marker (arithmetic: FF AC; MMR: the
        // end-of-block code, which ends in a zero byte pair here), then the
        // row count follows in place of a known length.
        const std::size_t lengthField = 7;
        region.replace(lengthField, 4, std::string(4, '\xFF'));
        if (mmr)
            region += std::string(2, '\0');
        Jbig2::PutNumber(region, 12, 4);
        const std::string after = Segment(3, Jbig2::EndOfStripeSegment, 1, {}, std::string(4, '\0'));
        const Jbig2::StreamFacts facts = Scan(PageInformationSegment(1, 30, 12) + region + after);
        ASSERT_EQ(Types(facts), (std::vector<int>{48, 38, 50}));
        EXPECT_EQ(facts.segments[1].length, region.size());
    }
}

TEST(Jbig2Segments, PagesOfOpenHeight)
{
    const std::string open = Segment(1, 48, 1, {}, Jbig2::PageInformation(64, 0xFFFFFFFF, 0, 0, 0));
    const std::string region = GenericRegion(2, Random(64, 10, 1), 0, 25, GenericOptions());
    const std::string stripe = Segment(3, Jbig2::EndOfStripeSegment, 1, {}, std::string("\0\0\0\x2F", 4));
    EXPECT_EQ(Scan(open + region).pages.at(0).Height(), 35u);
    EXPECT_EQ(Scan(open + region + stripe).pages.at(0).Height(), 48u);
}

TEST(Jbig2Segments, SupportAndDeclaredSizes)
{
    const std::string page = PageInformationSegment(1, 100, 100);
    std::string intermediate = GenericRegion(2, Random(8, 8, 1), 0, 0, GenericOptions());
    intermediate[4] = char(36);
    std::string twelvePixels = GenericRegion(2, Random(8, 8, 1), 0, 0, GenericOptions());
    twelvePixels[11 + 17] |= 0x10;
    std::string coloured = GenericRegion(2, Random(8, 8, 1), 0, 0, GenericOptions());
    coloured[11 + 16] |= 0x08;
    const std::string palette = Segment(2, 54, 1, {}, "");
    const std::string unknown = Segment(2, 33, 1, {}, "");
    std::string dictionaryData(2, '\x01');  // context taken over
    dictionaryData += std::string(8, '\0');
    const std::string usesContexts = Segment(2, 0, 0, {}, dictionaryData);
    const struct
    {
        const char* what;
        std::string segment;
        bool supported;
    } cases[] = {{"intermediate generic region", intermediate, false},
                 {"twelve adaptive pixels", twelvePixels, false},
                 {"coloured region", coloured, false},
                 {"colour palette", palette, false},
                 {"unknown type", unknown, false},
                 {"symbols on borrowed contexts", usesContexts, false},
                 {"profiles", Segment(2, 52, 1, {}, std::string(4, '\0')), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scan(page + c.segment).supported, c.supported);
    }

    // Declared bitmaps, grids and symbol tables, in bytes; each beyond the
    // page's 1,300.
    std::string symbols = std::string(2, '\0') + std::string(8, '\0');
    Jbig2::PutNumber(symbols, 1000, 4);
    Jbig2::PutNumber(symbols, 3000, 4);
    std::string patterns = std::string("\x01\x08\x10", 3);
    Jbig2::PutNumber(patterns, 99, 4);
    std::string halftone = Jbig2::RegionInformation(16, 16, 0, 0, 0) + '\x01';
    Jbig2::PutNumber(halftone, 5000, 4);
    Jbig2::PutNumber(halftone, 7000, 4);
    const struct
    {
        const char* what;
        std::string stream;
        std::uint64_t declared;
    } sizes[] = {
        {"page", PageInformationSegment(1, 801, 10), 101 * 10},
        {"region", page + Segment(2, 38, 1, {}, Jbig2::RegionInformation(1 << 20, 1 << 12, 0, 0, 0) + std::string(1, '\0')),
         (std::uint64_t(1) << 17) << 12},
        {"symbols", page + Segment(2, 0, 0, {}, symbols), 4000 * sizeof(void*)},
        {"patterns", page + Segment(2, 16, 1, {}, patterns), 2 * 100 * 16},
        {"halftone grid", page + Segment(2, 22, 1, {}, halftone), 2 * 5000 * 7000},
        {"page of open height", Segment(1, 48, 1, {}, Jbig2::PageInformation(64, 0xFFFFFFFF, 0, 0, 0)), 0},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scan(c.stream).largestDeclared, c.declared);
    }
}

TEST(Jbig2Segments, CountsMustFitTheirData)
{
    std::vector<std::uint32_t> ids;
    const std::string dictionary = SymbolDictionary(0, 0, {Random(5, 5, 1), Random(6, 5, 2)}, ids);
    const std::string page = PageInformationSegment(1, 30, 10);
    const std::string text = TextRegion(2, 0, {5, 6}, {{0, 1, 1}, {1, 9, 2}}, 30, 10, 0, 0);
    EXPECT_TRUE(Scan(dictionary + page + text).countsFitData);
    // The instance count follows the 12-byte header, the region
    // information and the region flags; the new-symbol count follows the
    // 11-byte header, the flags, the adaptive pixels and the export count.
    std::string instances = text;
    instances.replace(12 + 19, 4, "\x7F\xFF\xFF\xFF");
    EXPECT_FALSE(Scan(dictionary + page + instances).countsFitData);
    std::string symbols = dictionary;
    symbols.replace(11 + 2 + 8 + 4, 4, "\x7F\xFF\xFF\xFF");
    EXPECT_FALSE(Scan(symbols + page + text).countsFitData);
}

TEST(Jbig2Segments, DamagedEnds)
{
    const std::string page = PageInformationSegment(1, 8, 8);
    const std::string region = GenericRegion(2, Random(8, 8, 3), 0, 0, GenericOptions());
    std::string badForm = region;
    badForm[5] = char(5 << 5);  // five referred-to segments in the short form
    std::string claiming = region;
    claiming[7] = '\x7F';
    const std::string endOfFile = Segment(3, Jbig2::EndOfFileSegment, 0, {}, "");
    const struct
    {
        const char* what;
        std::string stream;
        std::vector<int> types;
    } cases[] = {
        {"header cut short", page + region.substr(0, 9), {48}},
        {"data cut short", page + region.substr(0, region.size() - 1), {48}},
        {"length beyond the stream", page + claiming + region, {48}},
        {"no such header form", page + badForm + region, {48}},
        {"end-of-file segments left out", page + endOfFile + region + endOfFile, {48, 38}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Types(Scan(c.stream)), c.types);
    }
}

} // namespace
