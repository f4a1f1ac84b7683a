/*
 * Checks the font metrics table through its public functions against figures written into the
 * tests, against .afm files and against what FreeType reads from TrueType fonts. Some tests
 * address rows by literal index, so adding, removing or moving a row means renumbering them; the
 * comparisons with font files find their rows by full name through IndexOf. Those comparisons read
 * fonts from fixed system folders and fail where the fonts are not installed. The table is shared
 * by the whole process, and a row stays loaded once a width query has inflated it.
 */
#include "Folvex/DAL/Fonts/FontMetrics.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

// File names are appended directly to these folders, so each needs its closing slash. The first
// supplies .afm files, the other two .ttf files.
const std::string l_Urw = "/usr/share/fonts/type1/urw-base35/";
const std::string l_Liberation = "/usr/share/fonts/truetype/liberation2/";
const std::string l_Crosextra = "/usr/share/fonts/truetype/crosextra/";

// Reports an unknown name with EXPECT because ASSERT cannot be used in a function that returns a
// value. The caller then goes on with NoFontMetrics, which the metric functions refuse as out of
// range.
std::size_t IndexOf(const std::string& fullName)
{
    const std::size_t index = FindFontMetrics(fullName);
    EXPECT_NE(index, NoFontMetrics) << fullName;
    return index;
}

// "C code ; WX width ; N name ; ..." lines of an .afm file: code -> width.
std::map<int, int> AfmWidthsByCode(const std::string& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::map<int, int> widths;
    std::string line;
    while (std::getline(in, line))
    {
        int code = 0;
        int width = 0;
        // Lines that describe no character convert fewer than two numbers and drop out here.
        // Glyphs outside the font's encoding have code -1 and are dropped too, as no code could
        // look them up.
        if (std::sscanf(line.c_str(), "C %d ; WX %d ;", &code, &width) == 2 && code >= 0)
            widths[code] = width;
    }
    return widths;
}

TEST(FontMetrics, NamesAndOrderOfTheRows)
{
    // Plain Arial is row 12, behind its Bold and Bold Italic rows 9 and 10, so the order is not
    // that of the full names as plain strings. The binary search has to compare by the same order
    // as the rows.
    EXPECT_EQ(GetFontMetricsNum(), 366u);
    EXPECT_EQ(GetFontMetricFullName(0), "Agency FB Bold");
    EXPECT_EQ(GetFontMetricFullName(9), "Arial Bold");
    EXPECT_EQ(GetFontMetricFullName(10), "Arial Bold Italic");
    EXPECT_EQ(GetFontMetricFullName(12), "Arial");
    EXPECT_EQ(GetFontMetricStyleName(12), "");
    EXPECT_EQ(GetFontMetricFullName(15), "Batang");
    EXPECT_EQ(GetFontMetricFullName(104), "Courier New Italic");
    EXPECT_EQ(GetFontMetricFullName(163), "HoloLens MDL2 Assets");
    EXPECT_EQ(GetFontMetricFullName(200), "MS PGothic");
    EXPECT_EQ(GetFontMetricFullName(208), "Malgun Gothic Bold");
    EXPECT_EQ(GetFontMetricFullName(302), "SimSun-ExtB");
    EXPECT_EQ(GetFontMetricFullName(365), "Yu Gothic");
    for (std::size_t i = 0; i < GetFontMetricsNum(); ++i)
    {
        // The round trip holds only if every full name is unique and every row can be reached by
        // the search; a row out of order could be missed.
        EXPECT_EQ(FindFontMetrics(GetFontMetricFullName(i)), i);
        EXPECT_LE(GetFontMetricDescent(i), 0);
        EXPECT_GT(GetFontMetricAscent(i), 0);
    }
}

TEST(FontMetrics, IndexOutOfRangeAndUnknownFaces)
{
    // 366 is the first index past the last row, and NoFontMetrics is the largest value the type
    // can hold.
    for (std::size_t index : {std::size_t(366), NoFontMetrics})
    {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { GetFontMetricFullName(index); });
        // The fatal checks on the sizes come before errors[0] and data.back() are used.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, "Folvex::ERR_WRONG_PARAM");
        ASSERT_EQ(errors[0].data.size(), 2u);
        EXPECT_EQ(errors[0].data.back(), L"366");
        EXPECT_TRUE(Bastra::ExpectErrors([&] { GetFontMetricCharWidth(index, u'A'); }).Has(GetErrorCodeString(ERR_WRONG_PARAM)));
        EXPECT_TRUE(Bastra::ExpectErrors([&] { GetFontMetricBBox(index); }).Has(GetErrorCodeString(ERR_WRONG_PARAM)));
        EXPECT_TRUE(Bastra::ExpectErrors([&] { GetFontMetricAscent(index); }).Has(GetErrorCodeString(ERR_WRONG_PARAM)));
        EXPECT_TRUE(Bastra::ExpectErrors([&] { GetFontMetricStyleName(index); }).Has(GetErrorCodeString(ERR_WRONG_PARAM)));
    }
    EXPECT_EQ(Bastra::ExpectErrors([] { GetFontMetricFullName(366); })[0].data.front(), L"366");

    // A face the table lacks is told apart from row 0, never mapped onto it.
    for (const char* name : {"", "Helvetica", "arial", "Arial ", "Agency FB Bolder", "Zzz"})
        EXPECT_EQ(FindFontMetrics(name), NoFontMetrics) << name;
    // These are the two ends of the search range. The misses above include a name that merely
    // extends row 0's and one that sorts past the last row.
    EXPECT_EQ(FindFontMetrics("Agency FB Bold"), 0u);
    EXPECT_EQ(FindFontMetrics("Yu Gothic"), 365u);
}

TEST(FontMetrics, ArialRows)
{
    EXPECT_EQ(GetFontMetricCharWidth(12, u' '), 278);
    EXPECT_EQ(GetFontMetricCharWidth(12, u'A'), 667);
    EXPECT_EQ(GetFontMetricCharWidth(12, u'a'), 556);
    EXPECT_EQ(GetFontMetricCharWidth(12, u'\u2014'), 1000);
    // 0 is the answer for a character without a width, tried here at both ends of the char16_t
    // range.
    EXPECT_EQ(GetFontMetricCharWidth(12, u'\0'), 0);
    EXPECT_EQ(GetFontMetricCharWidth(12, u'\uFFFF'), 0);
    EXPECT_EQ(GetFontMetricCharWidth(9, u'A'), 722);
    EXPECT_EQ(GetFontMetricAscent(12), 905);
    EXPECT_EQ(GetFontMetricDescent(12), -211);
    const RectAltF box = GetFontMetricBBox(12);
    EXPECT_EQ(box.GetX0(), 0);
    EXPECT_EQ(box.GetY0(), -211);
    EXPECT_EQ(box.GetY1(), 905);
    // Only a lower bound: the em dash alone is 1000 wide, and a wider character may exist in the
    // row.
    EXPECT_GE(box.GetX1(), 1000);
}

// Every row but the two symbol faces measures printable ASCII; those measure
// only the space (inflating all rows checks every compressed table).
TEST(FontMetrics, EveryTextRowHasPrintableAscii)
{
    const std::size_t holoLens = 163, segoeAssets = 281;
    EXPECT_EQ(GetFontMetricFullName(segoeAssets), "Segoe MDL2 Assets");
    for (std::size_t i = 0; i < GetFontMetricsNum(); ++i)
    {
        const bool symbols = i == holoLens || i == segoeAssets;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
        {
            if (symbols && c != u' ')
                ASSERT_EQ(GetFontMetricCharWidth(i, c), 0) << GetFontMetricFullName(i) << " " << int(c);
            else
                ASSERT_GT(GetFontMetricCharWidth(i, c), 0) << GetFontMetricFullName(i) << " " << int(c);
        }
    }
}

// The rows whose figures are published keep them, and every row lies within
// the published bounds.
TEST(FontMetrics, PublishedAscentsAndDescents)
{
    // Row 211 has the lowest ascent, 592, and row 168 both the highest ascent, 1250, and the
    // deepest descent, -1020. The bounds in the loop below come from these rows.
    const struct
    {
        std::size_t row;
        double ascent, descent;
    } rows[] = {{0, 997, -199},  {9, 905, -211},   {12, 905, -211}, {15, 858, -141},
                {104, 833, -299}, {163, 1000, 0},  {168, 1250, -1020}, {200, 859, -140},
                {208, 1088, -241}, {211, 592, -407}, {281, 905, 0},  {302, 859, -140},
                {365, 880, -221}};
    for (const auto& r : rows)
    {
        EXPECT_EQ(GetFontMetricAscent(r.row), r.ascent) << r.row;
        EXPECT_EQ(GetFontMetricDescent(r.row), r.descent) << r.row;
    }
    for (std::size_t i = 0; i < GetFontMetricsNum(); ++i)
    {
        EXPECT_GE(GetFontMetricAscent(i), 592) << i;
        EXPECT_LE(GetFontMetricAscent(i), 1250) << i;
        EXPECT_GE(GetFontMetricDescent(i), -1020) << i;
        EXPECT_LE(GetFontMetricDescent(i), 0) << i;
    }
}

// The faces whose metrics agree with the standard PostScript fonts: their
// widths equal those of the .afm files, code by code. Codes 0x27 and 0x60 are
// the curly quotes in the standard encoding and left out.
TEST(FontMetrics, WidthsAgreeWithStandardFontMetricFiles)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Arial", "NimbusSans-Regular"},
        {"Arial Bold", "NimbusSans-Bold"},
        {"Arial Italic", "NimbusSans-Italic"},
        {"Arial Bold Italic", "NimbusSans-BoldItalic"},
        {"Times New Roman", "NimbusRoman-Regular"},
        {"Times New Roman Bold", "NimbusRoman-Bold"},
        {"Times New Roman Italic", "NimbusRoman-Italic"},
        {"Times New Roman Bold Italic", "NimbusRoman-BoldItalic"},
        {"Courier New", "NimbusMonoPS-Regular"},
        {"Courier New Bold Italic", "NimbusMonoPS-BoldItalic"},
        {"Arial Narrow", "NimbusSansNarrow-Regular"},
        {"Arial Narrow Bold Italic", "NimbusSansNarrow-BoldOblique"},
        {"Book Antiqua", "P052-Roman"},
        {"Bookman Old Style Bold", "URWBookman-Demi"},
        {"Century Gothic Italic", "URWGothic-BookOblique"},
        {"Century Schoolbook", "C059-Roman"},
    };
    for (const auto& c : cases)
    {
        const std::size_t index = IndexOf(c.first);
        const std::map<int, int> widths = AfmWidthsByCode(l_Urw + c.second + ".afm");
        int compared = 0;
        for (int code = 0x21; code <= 0x7E; ++code)
        {
            if (code == 0x27 || code == 0x60)
                continue;
            // Fatal, because widths.at() below would throw for a missing code. It also ends the
            // test when the .afm file could not be read and the map is empty.
            ASSERT_EQ(widths.count(code), 1u) << c.second << " " << code;
            EXPECT_EQ(GetFontMetricCharWidth(index, static_cast<char16_t>(code)), widths.at(code))
                << c.first << " code " << code;
            ++compared;
        }
        // 0x21 to 0x7E are 94 codes, less the two quotes.
        EXPECT_EQ(compared, 92);
    }
}

// Owns a FreeType library and one face for the length of a scope. The constructor can only record
// failures, so the user must check Get() for null before reading through the arrow operator.
class FreeTypeFace
{
public:
    explicit FreeTypeFace(const std::string& path)
    {
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Face(m_Library, path.c_str(), 0, &m_Face), 0) << path;
    }
    ~FreeTypeFace()
    {
        // The face goes first, since closing the library also destroys the faces still open in it.
        // After a failed open the face is null, and FT_Done_Face merely returns an error.
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    FT_Face operator->() const { return m_Face; }
    FT_Face Get() const { return m_Face; }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// Thousandths of an em: widths rounded, ascent and descent cut toward zero.
long Rounded(long units, long unitsPerEm)
{
    // Adding half an em before the division rounds to nearest for widths of 0 or more: 1366 units
    // of 2048 give 1367024 / 2048 = 667, where plain division would give 666.
    return (units * 1000 + unitsPerEm / 2) / unitsPerEm;
}

// Integer division drops the fraction for either sign: -434 units of 2048 are -211.9 and become
// -211, not -212.
long Truncated(long units, long unitsPerEm)
{
    return units * 1000 / unitsPerEm;
}

TEST(FontMetrics, AgreesWithFreeTypeOnTheSourceFonts)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Arial", l_Liberation + "LiberationSans-Regular.ttf"},
        {"Courier New Bold Italic", l_Liberation + "LiberationMono-BoldItalic.ttf"},
        {"Times New Roman Bold", l_Liberation + "LiberationSerif-Bold.ttf"},
        {"Calibri", l_Crosextra + "Carlito-Regular.ttf"},
        {"Cambria Bold Italic", l_Crosextra + "Caladea-BoldItalic.ttf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        const std::size_t index = IndexOf(c.first);
        FreeTypeFace face(c.second);
        ASSERT_NE(face.Get(), nullptr);
        // The table is keyed by UTF-16 code units, so the face's codes must be Unicode for the two
        // to match.
        ASSERT_EQ(FT_Select_Charmap(face.Get(), FT_ENCODING_UNICODE), 0);
        const long unitsPerEm = face->units_per_EM;
        EXPECT_EQ(GetFontMetricAscent(index), Truncated(face->ascender, unitsPerEm));
        EXPECT_EQ(GetFontMetricDescent(index), Truncated(face->descender, unitsPerEm));

        long largest = 0;
        std::size_t characters = 0;
        FT_UInt gid = 0;
        // Codes come in ascending order and glyph 0 marks the end. Codes above 0xFFFF do not fit
        // in a char16_t, so the walk can stop at the first one.
        for (FT_ULong code = FT_Get_First_Char(face.Get(), &gid); gid != 0 && code <= 0xFFFF;
             code = FT_Get_Next_Char(face.Get(), code, &gid))
        {
            FT_Fixed advance = 0;
            // FT_LOAD_NO_SCALE yields the advance in font units, which is what Rounded expects; no
            // pixel size has to be set.
            ASSERT_EQ(FT_Get_Advance(face.Get(), gid, FT_LOAD_NO_SCALE, &advance), 0);
            const long width = Rounded(advance, unitsPerEm);
            largest = std::max(largest, width);
            // Characters of zero width are not counted, as the table cannot tell them from absent
            // ones: both answer 0.
            characters += width != 0;
            ASSERT_EQ(GetFontMetricCharWidth(index, static_cast<char16_t>(code)), width) << code;
        }
        // Guards against a walk that ended early and compared next to nothing.
        EXPECT_GT(characters, 200u);
        const RectAltF box = GetFontMetricBBox(index);
        EXPECT_EQ(box, RectAltF(0, GetFontMetricDescent(index), largest, GetFontMetricAscent(index)));
    }
}

// The first width query of a row inflates it; queries from several threads
// at once must neither load it twice nor read a half-filled map.
TEST(FontMetrics, ConcurrentFirstQueries)
{
    const std::size_t index = IndexOf("Verdana Bold Italic");
    std::vector<std::thread> threads;
    std::vector<double> widths(4);
    // The index t is captured by value because the loop changes it while threads run. The vector
    // already has its full size, so each thread writes its own element and none moves.
    for (std::size_t t = 0; t < widths.size(); ++t)
        threads.emplace_back([&, t] { widths[t] = GetFontMetricCharWidth(index, u'W'); });
    // Joining comes before the results are read, and a thread still joinable at its destruction
    // would end the program.
    for (std::thread& thread : threads)
        thread.join();
    for (double width : widths)
        EXPECT_EQ(width, GetFontMetricCharWidth(index, u'W'));
    // Four zeros would agree with one another, so the width itself must be checked as well.
    EXPECT_GT(widths[0], 0);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
