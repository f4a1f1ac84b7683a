// Mapping font dictionaries to catalogue entries: the standard names, style
// words and flags on this machine's catalogue (checked against fc-match for
// the common families), the scoring rules and fallbacks on small catalogues
// made here, and several threads mapping at once.
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Fonts/FontCollector.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

// Bits for the descriptor's Flags. They fit in a non-negative int, which Font needs because it
// takes a negative value as no descriptor, and being constants they may brace-initialise the int
// in the rows below without a narrowing error.
const unsigned int kFixed = 1;
const unsigned int kSerif = 2;
const unsigned int kItalic = 0x40;
const unsigned int kForceBold = 0x40000;

// With the default of -1 the font gets no FontDescriptor at all, and GetFontMapping then works
// with flags of 0. Passing 0 would create a descriptor with no bits set.
ADP::Dictionary_FontPtr Font(const std::string& baseFont, int flags = -1)
{
    ADP::Dictionary_FontPtr font(new ADP::Dictionary_Font());
    font->Subtype = ADP::Dictionary_Font::Subtype::TrueType;
    font->BaseFont = baseFont;
    if (flags >= 0) {
        font->FontDescriptor = ADP::Dictionary_FontDescriptorPtr(new ADP::Dictionary_FontDescriptor());
        font->FontDescriptor->Flags = static_cast<unsigned int>(flags);
    }
    return font;
}

struct Mapping
{
    std::string name;
    std::wstring path;
    std::size_t index = 0;
};

// Errors from GetFontMapping pass straight through, and an empty font pointer is handed on as it
// is; the check for ERR_WRONG_PARAM further down relies on both.
Mapping Map(const FontCollector& collector, const ADP::Dictionary_FontPtr& font)
{
    Mapping m;
    collector.GetFontMapping(font, m.name, m.path, m.index);
    return m;
}

// Leaves only the last part of the path, so the expected values hold whatever folder the machine
// keeps its fonts in.
std::string FileName(const std::wstring& path)
{
    return std::filesystem::path(Bastra::ToU8Sys(path)).filename().string();
}

// A catalogue of file entries named by PostScript names, in the given order.
FontCollector Catalogue(const std::vector<std::string>& psNames)
{
    // The order given by the caller is part of each fixture: the earlier entry wins a tie, and the
    // first entry is the last resort when nothing else answers.
    std::vector<FontRecord> records;
    for (const std::string& psName : psNames) {
        FontRecord record;
        // The record's name and the words Compare scores come from this split, so tests expect the
        // spaced form: Arial-BoldMT answers as "Arial Bold MT".
        FontCollector::SplitPSNameComponents(record, psName);
        // The path is made up. GetFontMapping only copies it into its answer, so no such file has
        // to exist.
        record.m_FilePath = L"/fixture/" + Bastra::ToWStr(Bastra::U8String(psName.begin(), psName.end()));
        records.push_back(record);
    }
    return FontCollector(records);
}

class FontMappingTest : public Testing::CoreTest
{
protected:
    static const FontCollector& Machine()
    {
        // Built on the first call and shared by the tests that follow in this process, so the
        // system folders are not scanned for each one. It is const, so no test can change what
        // another sees.
        static const FontCollector collector(FontCollector::SystemFontFolders(), {}, 0);
        return collector;
    }
};

TEST_F(FontMappingTest, MapsCommonNamesToTheMachinesStandIns)
{
    struct Row
    {
        const char* baseFont;
        int flags;
        const char* file;
        const char* fcPattern; // what fontconfig picks for the same request
    };
    // In the "Arial,bold" row the lower-case word keeps kForceBold from adding " Bold", and since
    // matching is case-sensitive it does not count as the word Bold either, so the regular face is
    // expected despite the flag. Rows with a null pattern are checked against the file name alone.
    const Row rows[] = {
        {"Times-Roman", -1, "LiberationSerif-Regular.ttf", "Times New Roman"},
        {"Times-BoldItalic", -1, "LiberationSerif-BoldItalic.ttf", "Times New Roman:bold:italic"},
        {"Helvetica", -1, "LiberationSans-Regular.ttf", "Arial"},
        {"Helvetica-BoldOblique", -1, "LiberationSans-BoldItalic.ttf", "Arial:bold:italic"},
        {"ABCDEF+Helvetica", -1, "LiberationSans-Regular.ttf", "Arial"},
        {"Courier", -1, "LiberationMono-Regular.ttf", "Courier New"},
        {"Courier-Oblique", -1, "LiberationMono-Italic.ttf", "Courier New:italic"},
        {"Arial,Bold", -1, "LiberationSans-Bold.ttf", "Arial:bold"},
        {"Arial", kForceBold, "LiberationSans-Bold.ttf", "Arial:bold"},
        {"Arial,bold", kForceBold, "LiberationSans-Regular.ttf", nullptr},
        {"TimesNewRomanPS-BoldItalicMT", -1, "LiberationSerif-BoldItalic.ttf", "Times New Roman:bold:italic"},
        {"CourierNewPS-BoldMT", -1, "LiberationMono-Bold.ttf", "Courier New:bold"},
        {"DejaVuSans-Bold", -1, "DejaVuSans-Bold.ttf", "DejaVu Sans:bold"},
        {"ABCDEF+DejaVuSerif", kItalic, "DejaVuSerif-Italic.ttf", nullptr},
        {"NimbusRoman-Bold", -1, "NimbusRoman-Bold.otf", nullptr},
        // Names nothing scores fall back on the descriptor's style.
        {"Unheard-Of", -1, "LiberationSans-Regular.ttf", nullptr},
        {"Unheard-Of", kSerif, "LiberationSerif-Regular.ttf", nullptr},
        {"Unheard-Of", kSerif | kItalic | kForceBold, "LiberationSerif-BoldItalic.ttf", nullptr},
        {"Unheard-Of", kFixed | kForceBold, "LiberationMono-Bold.ttf", nullptr},
        {"Unheard-Of", kFixed | kItalic, "LiberationMono-Italic.ttf", nullptr},
        {"", kSerif, "LiberationSerif-Regular.ttf", nullptr},
        // No system font shares a word with Symbol.
        {"ABCDEF+Symbol", kSerif, "LiberationSerif-Regular.ttf", nullptr},
    };
    // Without the tool the file names are still checked; only the comparison with fontconfig drops
    // out.
    const bool fcMatch = COS::Testing::HaveTool("fc-match");
    for (const Row& row : rows) {
        const Mapping m = Map(Machine(), Font(row.baseFont, row.flags));
        EXPECT_EQ(FileName(m.path), row.file) << row.baseFont << " flags " << row.flags;
        // A file entry answers metrics row 0.
        EXPECT_EQ(m.index, 0u) << row.baseFont;
        if (fcMatch && row.fcPattern != nullptr) {
            // The single quotes keep the blanks and colons of a pattern such as Times New
            // Roman:bold:italic in one shell argument. The format prints just the path, so the
            // output can go directly to FileName.
            const std::string chosen =
                COS::Testing::CommandOutput(std::string("fc-match --format '%{file}' '") + row.fcPattern + "'");
            EXPECT_EQ(FileName(Bastra::ToWStr(Bastra::U8String(chosen.begin(), chosen.end()))), row.file)
                << row.fcPattern;
        }
    }
}

TEST_F(FontMappingTest, ZapfDingbatsIsAlwaysTheDataFoldersFont)
{
    for (const char* name : {"ZapfDingbats", "ABCDEF+ZapfDingbats", "ITCZapfDingbats-Medium"}) {
        // The catalogue has its own ZapfDingbats entry to show that it is passed over: the name is
        // answered before any scoring starts. The catalogue must not be empty, though, because
        // GetFontMapping returns before it looks at the name when there are no entries.
        const Mapping m = Map(Catalogue({"ZapfDingbats", "ArialMT"}), Font(name));
        EXPECT_EQ(m.name, "ZapfDingbats");
        EXPECT_EQ(m.path, COS::Testing::Wide(std::string(VANTRELLE_DATA_DIR) + "/Fonts/ZapfDingbats.pfb"));
        EXPECT_TRUE(std::filesystem::is_regular_file(Bastra::ToU8Sys(m.path)));
        EXPECT_EQ(m.index, 0u);
    }
}

TEST_F(FontMappingTest, NormalisesNamesBeforeScoring)
{
    // There is no Gill Sans Condensed here, so Helvetica-UltraCompressed has to move on to its
    // second choice, Arial Narrow.
    const FontCollector fixture = Catalogue(
        {"ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT", "ArialNarrow", "ArialNarrow-Bold",
         "ArialNarrow-BoldItalic", "Arial-Black", "Symbol", "MySymbolFont", "Wingdings-Regular", "Wingdings2",
         "Wingdings3", "TimesNewRomanPSMT", "CourierNewPSMT", "CourierNewPS-BoldMT"});
    struct Row
    {
        const char* baseFont;
        int flags;
        const char* expected;
    };
    // Helvetica-Condensed-BoldObl becomes "Arial Narrow Bold": Cond gives Narrow, Bold stays, and
    // Obl is too short to count as Oblique. Arial Narrow Bold Italic shares the same three words
    // but pays a penalty for Italic, so it wins only when kItalic adds that word. Arial-BoldBlack
    // loses its Bold because Black is present. MySymbol neither starts with Symbol nor contains
    // "+Symbol", so it keeps its name and matches on both My and Symbol.
    const Row rows[] = {
        {"Helvetica-Condensed-BoldObl", -1, "Arial Narrow Bold"},
        {"Helvetica-Condensed-BoldObl", kItalic, "Arial Narrow Bold Italic"},
        {"Helvetica-Oblique", -1, "Arial Italic MT"},
        {"Helvetica-UltraCompressed", -1, "Arial Narrow"},
        {"Wingdings3", -1, "Wingdings 3"},
        {"Wingdings.3", -1, "Wingdings 3"},
        {"Wingdings.2", -1, "Wingdings 2"},
        {"Wingdings-Regular", -1, "Wingdings Regular"},
        {"ABCDEF+Symbol", -1, "Symbol"},
        {"SymbolMT", -1, "Symbol"},
        {"MySymbol", -1, "My Symbol Font"},
        {"Arial-BoldBlack", -1, "Arial Black"},
        {"Arial", kForceBold, "Arial Bold MT"},
        {"Arial,bold", kForceBold, "Arial MT"},
        {"ArialExtraBold", -1, "Arial Bold MT"},
        {"Times-Roman", -1, "Times New Roman PS MT"},
        {"Courier-Bold", -1, "Courier New PS Bold MT"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Map(fixture, Font(row.baseFont, row.flags)).name, row.expected) << row.baseFont;
}

// Compare is called directly where the numbers matter, and through Map where the choice between
// entries does. In "ITC Garamond" the opening tag gives 1 and Garamond 3, hence 4. For Goudy, both
// entries score 3; the penalty is 6 for Bold Italic and 3 for Bold or Stout, so only the special
// rule keeps Stout from winning. ITC-Old-Style scores 1 with a penalty of 6 and is dropped for its
// word Old.
TEST_F(FontMappingTest, ScoresWordsAndBreaksTiesByPenaltyThenOrder)
{
    // Foundry tags count a third at the front and the end of a name.
    EXPECT_EQ(FontCollector::Compare("ITC Garamond", Catalogue({"ITCGaramond"}).GetFonts()[0]).m_Score, 4u);
    // Taken as a copy because the catalogue is a temporary that is gone after this statement.
    const FontRecord bt = Catalogue({"Garamond-BoldBT"}).GetFonts()[0];
    const FontScore score = FontCollector::Compare("Garamond", bt);
    EXPECT_TRUE(score.m_Matched);
    EXPECT_EQ(score.m_Score, 3u);
    // Bold is missing from the name and costs 3; the closing tag BT is missing too but costs only
    // 1.
    EXPECT_EQ(score.m_Penalty, 4u);
    // Vendor tags in front are passed over; tags alone give nothing.
    EXPECT_EQ(FontCollector::Compare("Segoe", Catalogue({"MSUISegoe"}).GetFonts()[0]).m_Score, 3u);
    // The key word is the one after MS, so the name need not contain MS, and the skipped tag adds
    // neither score nor penalty.
    EXPECT_EQ(FontCollector::Compare("Gothic", Catalogue({"MSGothic"}).GetFonts()[0]).m_Score, 3u);
    EXPECT_FALSE(FontCollector::Compare("MS UI", Catalogue({"MSUI"}).GetFonts()[0]).m_Matched);
    // This name is turned away before any word is compared, although the entry is spelled the
    // same.
    EXPECT_FALSE(FontCollector::Compare("NewCenturySchlbk-Roman", Catalogue({"NewCenturySchlbk"}).GetFonts()[0]).m_Matched);
    // An entry whose key word is Italic matches only where a blank stands before Italic in the
    // name, as the next two lines show.
    EXPECT_TRUE(FontCollector::Compare("Bodoni Italic", Catalogue({"Italic"}).GetFonts()[0]).m_Matched);
    EXPECT_FALSE(FontCollector::Compare("BodoniItalic", Catalogue({"Italic"}).GetFonts()[0]).m_Matched);
    // Words are found as plain substrings, so Berlin would be found inside Berling, and New inside
    // News on the next line; Compare has an exception for each.
    EXPECT_FALSE(FontCollector::Compare("Berling", Catalogue({"BerlinSansFB"}).GetFonts()[0]).m_Matched);
    EXPECT_FALSE(FontCollector::Compare("Century News", Catalogue({"NewCentury"}).GetFonts()[0]).m_Matched);

    // Equal score and penalty: the earlier entry.
    EXPECT_EQ(Map(Catalogue({"Foo-Bold", "Foo-Italic"}), Font("Foo")).name, "Foo Bold");
    // Equal score, smaller penalty: the later entry...
    EXPECT_EQ(Map(Catalogue({"Goudy-BoldItalic", "Goudy-Bold"}), Font("Goudy")).name, "Goudy Bold");
    // ...unless it is Goudy Stout and Stout is not asked for.
    EXPECT_EQ(Map(Catalogue({"Goudy-BoldItalic", "Goudy-Stout"}), Font("Goudy")).name, "Goudy Bold Italic");
    // A foundry tag alone with old-style words missing is no answer: the
    // style fallback decides, here the first entry.
    EXPECT_EQ(Map(Catalogue({"Zeta", "ITC-Old-Style"}), Font("ITC")).name, "Zeta");
}

TEST_F(FontMappingTest, FallsBackOnFamiliesStylesAndTheFirstEntry)
{
    // Zeta stands first and shares no word with the names asked for, so an answer that fell
    // through to the first entry would show up at once.
    const FontCollector withGill = Catalogue({"Zeta", "GillSans-Condensed", "ArialNarrow", "Arial-BoldMT", "ArialMT"});
    EXPECT_EQ(Map(withGill, Font("Helvetica-UltraCompressed")).name, "Gill Sans Condensed");
    EXPECT_EQ(Map(withGill, Font("Futura-Condensed")).name, "Gill Sans Condensed");
    // With Bold in the name, Arial Bold is tried before the condensed faces, so Gill Sans
    // Condensed loses here although it is in the catalogue.
    EXPECT_EQ(Map(withGill, Font("Futura-CondensedBold")).name, "Arial Bold MT");
    EXPECT_EQ(Map(withGill, Font("Futura-Book")).name, "Arial Bold MT");
    EXPECT_EQ(Map(withGill, Font("Frutiger-Light")).name, "Arial Narrow");
    EXPECT_EQ(Map(withGill, Font("Frutiger-Roman")).name, "Arial MT");
    // The Frutiger branch tries Arial Italic, finds none and ends on plain Arial. Had it gone on
    // to the choice by flags and style words, that would have tried Arial Italic again and then
    // given Zeta.
    EXPECT_EQ(Map(withGill, Font("Frutiger-Italic")).name, "Arial MT"); // no Arial Italic: style fallback
    // Without any common font the first entry answers.
    const FontCollector bare = Catalogue({"Zeta", "Omega"});
    // The flags ask for Times New Roman Italic, which this catalogue lacks. The path is checked as
    // well as the name because an answer takes both from the same record.
    const Mapping m = Map(bare, Font("Unknown", kSerif | kItalic));
    EXPECT_EQ(m.name, "Zeta");
    EXPECT_EQ(m.path, L"/fixture/Zeta");

    // Metrics entries answer their row and no file.
    const FontCollector metrics(std::vector<std::wstring>(), {}, FontCollector::MetricsOnly);
    const Mapping row = Map(metrics, Font("Times-Bold"));
    EXPECT_EQ(row.name, "Times New Roman Bold");
    EXPECT_TRUE(row.path.empty());
    // The row is looked up by name rather than written as a number, so the test does not depend on
    // the order of the metrics table.
    EXPECT_EQ(row.index, FindFontMetrics("Times New Roman Bold"));

    // An empty catalogue answers no name and no file, and row 0.
    const FontCollector empty(std::vector<FontRecord>{});
    const Mapping none = Map(empty, Font("Arial"));
    EXPECT_TRUE(none.name.empty());
    EXPECT_TRUE(none.path.empty());
    EXPECT_EQ(none.index, 0u);
    // The catalogue is empty here too, so this also fixes the order of the checks: an empty font
    // must throw before the early return for an empty catalogue is reached.
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { Map(empty, ADP::Dictionary_FontPtr()); });
    // Must be an ASSERT, since the next line calls back(), which is undefined on an empty list.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, GetErrorCodeString(ERR_WRONG_PARAM));
}

TEST_F(FontMappingTest, ThreadsMapAtOnceWithoutDisturbingOneAnother)
{
    // Fetched before the threads start, and the expected names come from this same collector on
    // one thread, so the test compares parallel answers with serial ones.
    const FontCollector& collector = Machine();
    const std::vector<std::pair<std::string, int>> fonts = {
        {"Times-Roman", -1}, {"Helvetica-Bold", -1}, {"Courier-Oblique", -1}, {"DejaVuSans", -1},
        {"Unknown", kFixed}, {"Arial,Bold", -1},     {"NimbusSans-Italic", -1}};
    std::vector<std::string> expected;
    for (const auto& f : fonts)
        expected.push_back(Map(collector, Font(f.first, f.second)).name);
    // Sized in advance with one counter per thread. Each thread writes only its own element and
    // the vector never grows, so the counters need no lock.
    std::vector<int> mismatches(5, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        // The index t is captured by value because the loop goes on changing it while the thread
        // runs; the other locals are captured by reference and outlive the threads thanks to the
        // joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                for (std::size_t i = 0; i < fonts.size(); ++i) {
                    // Each thread starts at a different font: with seven fonts, thread 2 goes 2,
                    // 3, 4, 5, 6, 0, 1. Different names are thus likely to be mapped at the same
                    // moment.
                    const std::size_t k = (i + t) % fonts.size();
                    if (Map(collector, Font(fonts[k].first, fonts[k].second)).name != expected[k])
                        ++mismatches[t];
                }
            }
        });
    }
    // All threads must be joined before the counters are read and before the locals they refer to
    // go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    for (const int count : mismatches)
        EXPECT_EQ(count, 0);
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
