// Type 1 fonts: the glyph name, glyph id, width and Unicode text of each code
// settled from Differences, the base encoding, the program, Widths,
// MissingWidth, ToUnicode and the built-in metrics; damaged names and
// missing glyphs; and Ghostscript files with URW fonts, embedded as CFF and
// left out, measured and decoded as mutool and pdftotext read them.
#include <cmath>
#include <regex>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Fonts/Encoding.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/FontType1.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using namespace Testing;
typedef ADP::Dictionary_FontDescriptor FD;

// The same file serves in three roles below: its bytes as an embedded FontFile, its path as the
// system font, and a face of its own as the reference the helper's answers are compared with.
const char* const c_UrwDingbats = "/usr/share/fonts/type1/urw-base35/D050000L.t1";

// A code as the one-byte string the helpers take. Built by count and character, so code 0 gives a
// string of length 1; the literal "\0" would convert to an empty string, which the helpers refuse.
std::string Byte(unsigned code)
{
    return std::string(1, static_cast<char>(code));
}

// The counter, the CMaps and the FreeType library come from the base fixture, so helpers built in
// one test share one time stamp counter and their stamps can be compared with each other.
class FontType1Test : public FontHelperTest
{
protected:
    // With the defaults there is neither a metrics row nor a system font, so a face can come only
    // from a program embedded in the dictionary.
    boost::shared_ptr<FontType1> Build(const ADP::Dictionary_FontPtr& font, std::size_t metricsIndex = NoFontMetrics,
                                       const std::string& systemFont = std::string())
    {
        return boost::make_shared<FontType1>(counter, cmaps, font, library, "", COS::Testing::Wide(systemFont),
                                             metricsIndex);
    }

    // Puts a new encoding dictionary in place of the one the font had, so it must run before
    // Build. It leaves Encoding_Name alone; a test that starts from a font with a named encoding
    // has to clear that itself. With a null baseEncoding the dictionary carries Differences only.
    static void SetDifferences(const ADP::Dictionary_FontPtr& font, const std::map<unsigned char, std::string>& names,
                               const char* baseEncoding = nullptr)
    {
        font->Encoding_Dictionary = ADP::Dictionary_EncodingPtr(new ADP::Dictionary_Encoding());
        font->Encoding_Dictionary->Differences =
            ADP::Array_Font_Encoding_DifferencesPtr(new ADP::Array_Font_Encoding_Differences());
        font->Encoding_Dictionary->Differences->GlyphNames = names;
        if (baseEncoding != nullptr)
            font->Encoding_Dictionary->BaseEncoding = ADP::NamePtr(new ADP::Name(baseEncoding));
    }

    // A Type 1 font embedding the URW Times program as FontFile.
    static ADP::Dictionary_FontPtr EmbeddedTimes(unsigned int flags)
    {
        // Neither an encoding nor widths are set here, so each test adds just the source it wants
        // to see at work. The bytes are those of the file the tests also open as their reference
        // face, which is why glyph ids can be compared directly.
        const ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type1, "NimbusRoman-Regular");
        font->FontDescriptor = MakeDescriptor(flags);
        font->FontDescriptor->FontFile = MakeFontFile(ReadBytes(c_UrwTimes));
        return font;
    }
};

// Each row is built twice, with the Arial metrics row and without one. Name, glyph id and text
// must be the same both times; only the width may change, to 0 when there is no row to take it
// from.
TEST_F(FontType1Test, FontsWithoutAFaceTakeNamesFromTheEncodingAndWidthsFromTheMetrics)
{
    const std::size_t arial = FindFontMetrics("Arial");
    ASSERT_NE(arial, NoFontMetrics);
    struct Row
    {
        const char* encoding;   // Encoding name; null: none
        unsigned code;
        const char* name;
        const char16_t* unicode;
        double width;           // in thousandths, from the Arial row
    };
    // The widths are checked after scaling: code 0x7F under WinAnsi is named bullet, the row holds
    // 350 for it, and GetWidth must give 0.35.
    const Row rows[] = {
        {"StandardEncoding", 0x41, "A", u"A", 667},
        {"StandardEncoding", 0xAE, "fi", u"\uFB01", 500},
        {"StandardEncoding", 0x00, ".notdef", u"", 0},
        // A code the table leaves unnamed is its own Unicode text.
        {"StandardEncoding", 0x80, "", u"\u0080", 0},
        {"WinAnsiEncoding", 0x7F, "bullet", u"\u2022", 350},
        {"WinAnsiEncoding", 0x80, "Euro", u"\u20AC", 556},
        {"WinAnsiEncoding", 0x20, "space", u" ", 278},
        {"MacRomanEncoding", 0x80, "Adieresis", u"\u00C4", 667},
        {"PDFDocEncoding", 0x80, "bullet", u"\u2022", 350},
        {"PDFDocEncoding", 0x41, "A", u"A", 667},
        {"PDFDocEncoding", 0x00, ".notdef", u"", 0},
        // Symbolic and no program: the codes themselves.
        {nullptr, 0x00, "", u"\u0000", 0},
        {nullptr, 0x41, "", u"A", 667},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.encoding ? row.encoding : "-") + " " + std::to_string(row.code));
        const ADP::Dictionary_FontPtr dictionary = MakeFont(Subtype::Type1, "Helvetica");
        if (row.encoding != nullptr)
            dictionary->Encoding_Name = row.encoding;
        else
            dictionary->FontDescriptor = MakeDescriptor(FD::Symbolic);
        // The inner loop uses one dictionary for both builds, so any difference between them can
        // only come from the metrics index.
        for (std::size_t metrics : {arial, NoFontMetrics}) {
            const boost::shared_ptr<FontType1> font = Build(dictionary, metrics);
            const std::string code = Byte(row.code);
            EXPECT_EQ(font->GetCharName(code), row.name);
            // Without a face there are no glyphs to number, so the id is 0 even for a code that
            // has a name, a text and a width.
            EXPECT_EQ(font->GetGID(code), 0u);
            std::u16string text;
            font->GetU16Code(code, text);
            EXPECT_EQ(text, std::u16string(row.unicode, std::char_traits<char16_t>::length(row.unicode) +
                                                            (row.unicode[0] == 0 && *row.name == 0 ? 1 : 0)));
            EXPECT_DOUBLE_EQ(font->GetWidth(code), metrics == arial ? row.width * 0.001 : 0);
        }
    }
    const boost::shared_ptr<FontType1> font = Build(MakeFont(Subtype::Type1, "Helvetica"));
    // The Symbolic flag is asked once while the helper is built, with a face
    // or without: each stamps the helper as often.
    const std::uint64_t built = font->GetTimeStamp();
    const std::uint64_t faceless = Build(MakeFont(Subtype::Type1, "Helvetica"))->GetTimeStamp();
    const std::uint64_t withFace = Build(MakeFont(Subtype::Type1, "Helvetica"), NoFontMetrics, c_UrwTimes)->GetTimeStamp();
    // The helpers draw on one counter and are built one after another, so the difference of two
    // stamps is the number of ticks the later build took. Both builds must take the same number.
    EXPECT_EQ(faceless - built, withFace - faceless);
    EXPECT_EQ(FailureCode([&] { font->GetCharName(""); }), Code(ERR_WRONG_PARAM));
    // Asking for a name must leave the stamp where it was, unlike the calls that count as a use of
    // the font.
    const std::uint64_t stamp = font->GetTimeStamp();
    font->GetCharName("A");
    EXPECT_EQ(font->GetTimeStamp(), stamp);
}

// The expected order of sources is: an entry of Widths within FirstChar and LastChar, then
// MissingWidth, then the advance in the program, then 0. The ninth row pins the middle of it: no
// Widths, a program and MissingWidth 250 give 250, so the descriptor goes before the program.
TEST_F(FontType1Test, WidthsThenMissingWidthThenTheProgram)
{
    struct Row
    {
        unsigned char firstChar, lastChar;
        std::size_t widths;     // widths given: 100 + i for code firstChar + i
        bool missingWidth;      // 250
        bool program;
        unsigned code;
        double expected;        // -1: the program's advance
    };
    // Code 65 with FirstChar 32 is entry 65 - 32 = 33, which holds 100 + 33 = 133 and so gives
    // 0.133. Ten widths reach only from code 32 to 41, so in the fourth row code 65 has no entry
    // although LastChar is 126.
    const Row rows[] = {
        {32, 126, 95, true, false, 65, 100 + 33},
        {32, 126, 95, true, false, 127, 250},
        {32, 126, 95, true, false, 31, 250},
        {32, 126, 10, true, false, 65, 250},        // fewer widths than codes
        {126, 32, 95, true, false, 65, 250},        // FirstChar above LastChar
        {32, 126, 95, false, true, 65, 100 + 33},
        {32, 126, 95, false, true, 127, -1},
        {32, 126, 0, false, true, 65, -1},
        {32, 126, 0, true, true, 65, 250},
        {32, 126, 0, false, false, 65, 0},          // no face, no metrics row
    };
    FreeType::Face times(library, COS::Testing::Wide(c_UrwTimes));
    for (const Row& row : rows) {
        // The distance of the row from the start of the array is its index, which names the
        // failing row in the output.
        SCOPED_TRACE(std::to_string(&row - rows));
        const ADP::Dictionary_FontPtr dictionary =
            row.program ? EmbeddedTimes(FD::Nonsymbolic) : MakeFont(Subtype::Type1, "Helvetica");
        dictionary->Encoding_Name = "WinAnsiEncoding";
        dictionary->FirstChar = row.firstChar;
        dictionary->LastChar = row.lastChar;
        for (std::size_t i = 0; i < row.widths; ++i)
            dictionary->Widths.push_back(100.0 + i);
        if (row.missingWidth) {
            // A row with a program already has a descriptor, and that one holds the FontFile.
            // Making a new one regardless would drop the program and test something else, so one
            // is made only where there is none.
            if (dictionary->FontDescriptor.IsEmpty())
                dictionary->FontDescriptor = MakeDescriptor(FD::Nonsymbolic);
            dictionary->FontDescriptor->MissingWidth = ADP::NumberPtr(new ADP::Number(250));
        }
        const boost::shared_ptr<FontType1> font = Build(dictionary);
        const std::string code = Byte(row.code);
        double expected = row.expected * 0.001;
        if (row.expected < 0) {
            // Glyph 0 would have an advance too, so without this check a code that found no glyph
            // could still compare equal to the reference.
            ASSERT_NE(font->GetGID(code), 0u);
            // The face's result is compared with GetWidth without a factor, so both are in the
            // same unit, while the widths written in the dictionary need the factor 0.001.
            expected = times.GetGlyphHorAdvance(font->GetGID(code), FT_LOAD_NO_SCALE);
            EXPECT_GT(expected, 0);
        }
        EXPECT_DOUBLE_EQ(font->GetWidth(code), expected);
    }
}

// Covers how a code gets its name and how the name gets its text, including names of the form C
// and a number and names that neither the program nor the glyph lists know.
TEST_F(FontType1Test, GlyphNamesFromTheProgramDifferencesAndNumbers)
{
    FreeType::Face times(library, COS::Testing::Wide(c_UrwTimes));
    const ADP::Dictionary_FontPtr dictionary = EmbeddedTimes(FD::Nonsymbolic);
    // The entries sit on codes whose own letters differ from the expected text, so a result taken
    // from the code cannot pass for one taken from the name. 0x85 and 0x86 share one unknown name
    // on purpose; their glyph ids are compared at the end.
    SetDifferences(dictionary, {{0x41, "Aring"},
                                {0x42, "C0065"},
                                {0x43, "C0x41"},
                                {0x44, "C  +7"},
                                {0x45, "C-001"},
                                {0x47, ".notdef"},
                                {0x85, "nosuchglyph"},
                                {0x86, "nosuchglyph"}});
    const boost::shared_ptr<FontType1> font = Build(dictionary);
    // The face has to load first, since the codes without a Differences entry get their names from
    // the program's encoding.
    ASSERT_NO_THROW(font->GetFace());
    // The encoding dictionary has no BaseEncoding and the font no other encoding, so nothing
    // stands between Differences and the program.
    EXPECT_EQ(font->GetBaseEncoding(), SimpleFont::BASE_ENC_NONE);

    struct Row
    {
        unsigned code;
        const char* name;
        const char16_t* unicode;
    };
    // The digits after C are read as a decimal number: C0065 is 65, so the text is A, and C  +7 is
    // 7 even with blanks and a sign. C-001 is -1, which in 16 bits is 0xFFFF. C0x41 is not
    // accepted as a number, so its code 0x43 gives the text C.
    const Row rows[] = {
        {0x41, "Aring", u"\u00C5"},
        {0x42, "C0065", u"A"},
        // Not a number: the code itself, and the font still stands.
        {0x43, "C0x41", u"C"},
        {0x44, "C  +7", u"\u0007"},
        {0x45, "C-001", u"\uFFFF"},
        {0x85, "nosuchglyph", u"\u0085"},
        {0x47, ".notdef", u""},
        // No Differences entry: the name comes from the program's own
        // encoding through its standard map.
        {0x61, "a", u"a"},
        {0xAE, "fi", u"\uFB01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string code = Byte(row.code);
        EXPECT_EQ(font->GetCharName(code), row.name);
        std::u16string text;
        font->GetU16Code(code, text);
        EXPECT_EQ(text, row.unicode);
    }
    // Code 0x41 is the letter A, but the glyph must be the one called Aring: the name from
    // Differences picks the glyph, not the code.
    EXPECT_EQ(font->GetGID("\x41"), times.GetGID(std::string("Aring")));
    // An explicit .notdef ends the search. Code 0x47 must not fall back to the glyph G, nor to
    // glyph 71 by its number, and its width is 0.
    EXPECT_EQ(font->GetGID("\x47"), 0u);
    EXPECT_DOUBLE_EQ(font->GetWidth("\x47"), 0);
    // Found neither by name nor through a map (the standard encoding and
    // Unicode leave 0x85 and 0x86 empty): the code is the glyph id, measured
    // by the program's own advance for it.
    ASSERT_LT(0x86, times.GetHandle()->num_glyphs);
    // Both codes carry the same missing name, so getting 133 for one and 134 for the other shows
    // that the id comes from the code itself.
    for (unsigned code : {0x85u, 0x86u}) {
        EXPECT_EQ(font->GetGID(Byte(code)), code);
        EXPECT_DOUBLE_EQ(font->GetWidth(Byte(code)), times.GetGlyphHorAdvance(code, FT_LOAD_NO_SCALE));
    }
}

TEST_F(FontType1Test, AMissingNameReachesItsGlyphThroughTheUnicodeMap)
{
    // A name the program lacks whose character its Unicode map has (under
    // another name).
    FreeType::Face times(library, COS::Testing::Wide(c_UrwTimes));
    // The lookups by character below go through the map selected here, so this has to come before
    // them.
    ASSERT_TRUE(times.SetCharmap(FreeType::Face::ENC_UNICODE));
    std::string absent;
    std::uint16_t unit = 0;
    FreeType::GID expected = 0;
    // Which of these names an installed font lacks depends on its release, so the loop takes the
    // first that fits: no glyph under the name, a character in the Adobe list, and a glyph for
    // that character.
    for (const char* name : {"Omegagreek", "Ohm", "increment", "afii10017", "Tcommaaccent", "afii61352"}) {
        // The order of the conditions matters: unit holds a value for this name only after GetCode
        // has succeeded, and expected is assigned within the last condition. The two GetGID calls
        // are different overloads, a string looking up by glyph name and an unsigned long by
        // character.
        if (times.GetGID(std::string(name)) == 0 && g_UniEncAdobe.GetCode(name, unit) &&
            (expected = times.GetGID(static_cast<unsigned long>(unit))) != 0) {
            absent = name;
            break;
        }
    }
    // Without a fitting name the rest would prove nothing, so the test fails here instead of
    // passing with an empty name.
    ASSERT_FALSE(absent.empty());

    const ADP::Dictionary_FontPtr dictionary = EmbeddedTimes(FD::Nonsymbolic);
    // WinAnsi calls code 0x80 Euro, so the entry also has to win over a base encoding that has a
    // name for the code.
    SetDifferences(dictionary, {{0x80, absent}}, "WinAnsiEncoding");
    const boost::shared_ptr<FontType1> font = Build(dictionary);
    EXPECT_EQ(font->GetGID("\x80"), expected) << absent;
    EXPECT_EQ(font->GetCharName("\x80"), absent);
    EXPECT_EQ(font->GetU16Codes("\x80"), std::u16string(1, static_cast<char16_t>(unit)));
    // The width must be that of the glyph reached through the character, as the font has no Widths
    // entry for the code here.
    EXPECT_DOUBLE_EQ(font->GetWidth("\x80"), times.GetGlyphHorAdvance(expected, FT_LOAD_NO_SCALE));
}

TEST_F(FontType1Test, ToUnicodeComesFirstExceptForGapsAndZeros)
{
    const ADP::Dictionary_FontPtr dictionary = MakeFont(Subtype::Type1, "Helvetica");
    dictionary->Encoding_Name = "WinAnsiEncoding";
    dictionary->ToUnicode = ADP::Stream_Font_ToUnicodePtr(new ADP::Stream_Font_ToUnicode());
    // The map takes one-byte codes and gives three of them a text: 0x41 becomes U+0000, 0x42 the
    // two characters xy, and 0x00 a smiling face. All other codes, such as 0xC8, are gaps.
    dictionary->ToUnicode->data = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                  "3 beginbfchar <41> <0000> <42> <00780079> <00> <263A> endbfchar\n"
                                  "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    const boost::shared_ptr<FontType1> font = Build(dictionary, FindFontMetrics("Arial"));
    // Code 0x41 maps to zero, which does not count, so its WinAnsi name gives A; 0x42 gives xy
    // from the map; 0xC8 is a gap and takes its text from WinAnsi. The length 3 is passed so that
    // all three bytes are taken.
    EXPECT_EQ(font->GetU16Codes(std::string("\x41\x42\xC8", 3)), u"Axy\u00C8");
    EXPECT_EQ(font->GetU16Codes(std::string(1, '\0')), u"\u263A");
    // The map changes the text only: the code still has the name .notdef although it now reads as
    // a character.
    EXPECT_EQ(font->GetCharName(std::string(1, '\0')), ".notdef");
    // Two units: no metrics width; one unit: the metrics width of it.
    EXPECT_DOUBLE_EQ(font->GetWidth("\x42"), 0);
    // The row is searched by the text of the code, so A finds its 667 thousandths, while the two
    // characters of 0x42 match no single entry even though the code has the name B.
    EXPECT_DOUBLE_EQ(font->GetWidth("\x41"), 0.667);
}

// The program is offered once as FontFile and once as the system font; names, glyph ids, widths
// and text must not depend on which of the two it was.
TEST_F(FontType1Test, DingbatsAreNamedByTheirOwnTableAndReadAsDingbats)
{
    FreeType::Face dingbats(library, COS::Testing::Wide(c_UrwDingbats));
    for (bool embedded : {true, false}) {
        SCOPED_TRACE(embedded);
        const ADP::Dictionary_FontPtr dictionary = MakeFont(Subtype::Type1, "ZapfDingbats");
        dictionary->FontDescriptor = MakeDescriptor(FD::Symbolic);
        if (embedded)
            dictionary->FontDescriptor->FontFile = MakeFontFile(ReadBytes(c_UrwDingbats));
        // The system path is passed only in the round without a FontFile, so each round has a
        // single source for the program and IsEmbedded has to tell them apart.
        const boost::shared_ptr<FontType1> font = Build(dictionary, NoFontMetrics, embedded ? "" : c_UrwDingbats);
        // The test sets no encoding on the dictionary, so the helper has to settle on this table
        // by itself.
        EXPECT_EQ(font->GetBaseEncoding(), SimpleFont::BASE_ENC_ZAPFDINGBATS);
        EXPECT_EQ(font->IsEmbedded(), embedded);
        // make_pair turns the literals into pointers, which gives the pairs one common type
        // although the literals differ in length; a braced list in a range for needs that.
        for (const auto& row : {std::make_pair("!", "a1"), std::make_pair("4", "a20"), std::make_pair("\x80", "a89")}) {
            SCOPED_TRACE(row.second);
            EXPECT_EQ(font->GetCharName(row.first), row.second);
            const FreeType::GID gid = dingbats.GetGID(std::string(row.second));
            // A name the reference face lacked would give 0 and could match a helper that found
            // nothing.
            ASSERT_NE(gid, 0u);
            EXPECT_EQ(font->GetGID(row.first), gid);
            EXPECT_DOUBLE_EQ(font->GetWidth(row.first), dingbats.GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE));
        }
        // The text follows the names a1 and a20 to the dingbats U+2701 and U+2714, not the codes,
        // which would read as ! and 4.
        EXPECT_EQ(font->GetU16Codes("!4"), u"\u2701\u2714");
    }
}

// The font dictionaries of a Ghostscript file by base name without subset
// prefix.
class FontType1FileTest : public FontType1Test
{
protected:
    // Makes a page with one line for each of three fonts and returns the path of the PDF, or an
    // empty string when gs fails. The tests below rely on the strings and on their order from top
    // to bottom, so a change here has to be made there as well.
    std::string MakeUrwFile()
    {
        WriteBytes(Path("urw.ps"), "%!PS\n"
                                   "/URWBookman-Light findfont 18 scalefont setfont 72 760 moveto (Hello, World!) show\n"
                                   "/Helvetica findfont 18 scalefont setfont 72 730 moveto (Plain text) show\n"
                                   "/ZapfDingbats findfont 18 scalefont setfont 72 700 moveto (!\"#4) show\n"
                                   "showpage\n");
        const std::string pdf = Path("urw.pdf");
        const bool made = COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf +
                                                   "' '" + Path("urw.ps") + "' >/dev/null 2>&1");
        return made ? pdf : std::string();
    }

    // One drawn glyph. The advance is for size 1, so it compares directly with GetWidth.
    struct Glyph
    {
        std::string font;
        std::u16string unicode;
        double advance;
    };

    // mutool's glyphs in page order: the span's font, the Unicode, the advance.
    static std::vector<Glyph> Trace(const std::string& pdf)
    {
        std::vector<Glyph> glyphs;
        std::istringstream lines(COS::Testing::CommandOutput("mutool trace '" + pdf + "' 2>/dev/null"));
        // The optional group swallows a subset prefix of six capitals and a plus sign, so
        // ABCDEF+URWBookman-Light is captured as URWBookman-Light and matches the names used in
        // the tests.
        const std::regex span("<span font=\"(?:[A-Z]{6}\\+)?([^\"]+)\"");
        const std::regex glyph("<g unicode=\"([^\"]*)\".* adv=\"([-0-9.]+)\"");
        std::string line, font;
        std::smatch match;
        // The trace names the font once on the span and then lists its glyphs, so the name is kept
        // across the rounds and given to each glyph line until the next span.
        while (std::getline(lines, line)) {
            if (std::regex_search(line, match, span)) {
                font = match[1];
            } else if (std::regex_search(line, match, glyph)) {
                // The match is copied into one string first, because the two iterators passed on
                // below have to belong to the same object.
                const std::string unicode = match[1];
                glyphs.push_back(
                    {font, Bastra::ToU16(Bastra::U8String(unicode.begin(), unicode.end())), std::stod(match[2])});
            }
        }
        return glyphs;
    }
};

// The three fonts stand for three sources of widths and glyphs: an embedded program, a font left
// out of the file and measured by a metrics row, and one left out but found on the system.
TEST_F(FontType1FileTest, EmbeddedCffAndLeftOutFontsAgreeWithMutoolAndPdftotext)
{
    if (!HaveTools() || !COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "needs gs, qpdf, poppler-utils and mutool";
    const std::string pdf = MakeUrwFile();
    ASSERT_FALSE(pdf.empty());
    const auto rows = PdfFonts(pdf);
    const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
    std::map<std::string, ADP::Dictionary_FontPtr> dictionaries;
    // Cuts the subset prefix off the name. A name without a plus sign works too: find returns
    // npos, adding 1 wraps it to 0, and substr(0) keeps the whole name.
    for (const auto& entry : Fonts(*document))
        dictionaries[entry.first.substr(entry.first.find('+') + 1)] = entry.second.first;
    // Three entries also mean that no two fonts became the same name when their prefixes were cut
    // off.
    ASSERT_EQ(dictionaries.size(), 3u);
    ASSERT_EQ(dictionaries.count("URWBookman-Light"), 1u);
    ASSERT_EQ(dictionaries.count("Helvetica"), 1u);
    // The second value is whether the font is embedded. Here it must be no, or the checks of the
    // metrics row below would test an embedded program instead.
    ASSERT_EQ(rows.at("Helvetica"), std::make_pair(std::string("Type 1"), std::string("no")));

    ASSERT_EQ(rows.at("ZapfDingbats"), std::make_pair(std::string("Type 1"), std::string("no")));

    // The codes of each line as MakeUrwFile writes them. They drive all the comparisons below, so
    // both places must stay the same.
    const std::map<std::string, std::string> shown = {
        {"URWBookman-Light", "Hello, World!"}, {"Helvetica", "Plain text"}, {"ZapfDingbats", "!\"#4"}};
    // Helvetica without a face, measured by the metric-compatible row;
    // ZapfDingbats on the system's program, measured by its advances.
    std::map<std::string, boost::shared_ptr<FontType1>> fonts;
    for (const auto& entry : dictionaries)
        fonts[entry.first] = Build(entry.second, FindFontMetrics("Arial"),
                                   entry.first == "ZapfDingbats" ? c_UrwDingbats : "");
    EXPECT_TRUE(fonts["URWBookman-Light"]->IsEmbedded());
    EXPECT_NO_THROW(fonts["URWBookman-Light"]->GetFace());
    EXPECT_FALSE(fonts["Helvetica"]->IsEmbedded());

    // Per code: the Unicode and the advance mutool reads, in page order.
    const std::vector<Glyph> glyphs = Trace(pdf);
    // Runs on through all three fonts, as the trace is one list for the whole page.
    std::size_t at = 0;
    // Ghostscript names the dingbats by Differences over WinAnsi.
    EXPECT_EQ(fonts["ZapfDingbats"]->GetCharName("4"), "a20");
    EXPECT_NO_THROW(fonts["ZapfDingbats"]->GetFace());
    // The names are listed in the order of the lines on the page; the map would give them in
    // alphabetical order and pair codes with the wrong glyphs.
    for (const char* base : {"URWBookman-Light", "Helvetica", "ZapfDingbats"}) {
        const std::string& codes = shown.at(base);
        for (char code : codes) {
            SCOPED_TRACE(std::string(base) + " " + code);
            // Stops the test before the access below would run past the end, should the trace hold
            // fewer glyphs than the page has codes.
            ASSERT_LT(at, glyphs.size());
            const Glyph& glyph = glyphs[at++];
            EXPECT_EQ(glyph.font, base);
            std::u16string text;
            fonts[base]->GetU16Code(std::string(1, code), text);
            EXPECT_EQ(text, glyph.unicode);
            // Helvetica's widths come from the metric-compatible row.
            EXPECT_NEAR(fonts[base]->GetWidth(std::string(1, code)), glyph.advance, 0.0015);
            EXPECT_FALSE(fonts[base]->GetCharName(std::string(1, code)).empty());
        }
    }
    // Together with the check in the loop this proves that the trace had exactly as many glyphs as
    // codes, none missing and none left over.
    EXPECT_EQ(at, glyphs.size());

    // The lines pdftotext reads, decoded from the same codes.
    std::istringstream lines(COS::Testing::CommandOutput("pdftotext -raw '" + pdf + "' -"));
    for (const char* base : {"URWBookman-Light", "Helvetica", "ZapfDingbats"}) {
        std::string line;
        // If there are fewer lines than fonts, the string stays empty and the comparison below
        // fails.
        std::getline(lines, line);
        EXPECT_EQ(Bastra::ToU8Sys(fonts[base]->GetU16Codes(shown.at(base))), line) << base;
    }

    // Without Widths and MissingWidth, the embedded program's own advances
    // give the widths mutool read from the file's Widths.
    ADP::Dictionary_FontPtr bare = dictionaries["URWBookman-Light"];
    // The pointer refers to the same dictionary the first helper was built from, so this change
    // has to come after everything that helper is asked.
    bare->Widths.clear();
    bare->FontDescriptor->MissingWidth = ADP::NumberPtr();
    const boost::shared_ptr<FontType1> fromProgram = Build(bare);
    // Bookman is the first line of the page, so position i in its string is also position i in the
    // trace.
    for (std::size_t i = 0; i < shown.at("URWBookman-Light").size(); ++i) {
        const std::string code(1, shown.at("URWBookman-Light")[i]);
        EXPECT_NE(fromProgram->GetGID(code), 0u) << code;
        EXPECT_NEAR(fromProgram->GetWidth(code), glyphs[i].advance, 0.0005) << code;
    }
}

// Names that lead nowhere are tried on both sides of the end of a small subset program: a code
// that is a valid glyph id there, and two that are not.
TEST_F(FontType1FileTest, ASubsetWithoutTheGlyphGivesNoGlyphAndNoWidth)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs gs, qpdf and poppler-utils";
    const std::string pdf = MakeUrwFile();
    ASSERT_FALSE(pdf.empty());
    const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
    ADP::Dictionary_FontPtr subset;
    // Searches for part of the name, since the font in the file may carry a subset prefix.
    for (const auto& entry : Fonts(*document))
        if (entry.first.find("URWBookman-Light") != std::string::npos)
            subset = entry.second.first;
    ASSERT_FALSE(subset.IsEmpty());
    // Clearing the Widths and, below, MissingWidth leaves the program as the only source of a
    // width.
    subset->Widths.clear();
    subset->FontDescriptor->MissingWidth = ADP::NumberPtr();
    // SetDifferences does not touch the named encoding, so it is cleared to leave the new
    // dictionary as the font's only encoding.
    subset->Encoding_Name.clear();
    SetDifferences(subset, {{5, "nosuchglyph"}, {200, "nosuchglyph"}, {201, "alsonotthere"}}, "WinAnsiEncoding");
    const boost::shared_ptr<FontType1> font = Build(subset);
    const FreeType::Face::Ptr face = font->GetFace();
    const long glyphCount = face->GetHandle()->num_glyphs;
    // The two limits make the chosen codes meaningful: with 6 to 199 glyphs, id 5 exists while 200
    // and 201 lie past the end.
    ASSERT_GT(glyphCount, 5);
    ASSERT_LT(glyphCount, 200);
    // Inside the subset the code is the glyph id; past its end there is no
    // glyph and no width, never the advance of a glyph loaded before.
    EXPECT_EQ(font->GetGID("\x05"), 5u);
    EXPECT_DOUBLE_EQ(font->GetWidth("\x05"), face->GetGlyphHorAdvance(5, FT_LOAD_NO_SCALE));
    // 0xC8 is 200 and shares its missing name with code 5, yet must end differently; 0xC9 is 201
    // and has a missing name of its own.
    for (const char* code : {"\xC8", "\xC9"}) {
        EXPECT_EQ(font->GetGID(code), 0u);
        EXPECT_DOUBLE_EQ(font->GetWidth(code), 0);
    }
    // The text does not need a glyph: an unknown name leaves the code itself, U+00C8.
    EXPECT_EQ(font->GetU16Codes("\xC8"), u"\u00C8");
    // The glyphs the page shows are still found by name.
    EXPECT_NE(font->GetGID("H"), 0u);
    // H is on the page, so the subset must have it, and a width above half the font size shows
    // that a real advance was read.
    EXPECT_GT(font->GetWidth("H"), 0.5);
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
