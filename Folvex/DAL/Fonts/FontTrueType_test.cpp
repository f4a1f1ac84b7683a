// TrueType fonts: Ghostscript's embedded subsets of DejaVu Sans and
// Liberation Sans (symbolic, a (3,0) map at U+F020 onwards, ToUnicode)
// decoded and measured as mutool and pdftotext read them; the same subset
// without ToUnicode read through MacRoman glyph names; a full embedded
// program under WinAnsi with Differences, widths in every fallback order;
// a font without program, measured from the built-in metrics or from the
// system font the catalogue matches.
#include <cmath>
#include <limits>
#include <vector>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Fonts/FontCollector.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/FontTrueType.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using namespace Testing;
typedef ADP::Dictionary_FontDescriptor FD;

const char* const c_LiberationFolder = "/usr/share/fonts/truetype/liberation2";
const char* const c_LiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The strings the page shows, font by font, in page order.
const char* const c_DejaVuLine = "Hello (caf\xE9) fine";
const char* const c_LiberationLine = "Liberation text ok";
const char* const c_GreekLine = "ABCD";

// One glyph as mutool traces it.
struct TracedGlyph
{
    std::string font;
    std::string unicode;
    std::string glyph;
    double advance;
};

std::string Attribute(const std::string& line, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = at + key.size();
    return line.substr(start, line.find('"', start) - start);
}

std::vector<TracedGlyph> Trace(const std::string& pdf)
{
    std::vector<TracedGlyph> glyphs;
    std::istringstream lines(COS::Testing::CommandOutput("mutool trace '" + pdf + "' 2>/dev/null"));
    std::string line, font;
    while (std::getline(lines, line)) {
        if (line.find("<span ") != std::string::npos)
            font = Attribute(line, "font");
        else if (line.find("<g ") != std::string::npos)
            glyphs.push_back({font, Attribute(line, "unicode"), Attribute(line, "glyph"),
                              std::strtod(Attribute(line, "adv").c_str(), nullptr)});
    }
    return glyphs;
}

std::string Code(unsigned char code)
{
    return std::string(1, static_cast<char>(code));
}

class FontTrueTypeTest : public FontHelperTest
{
protected:
    boost::shared_ptr<FontTrueType> Build(const ADP::Dictionary_FontPtr& font, const std::string& mappedName = "",
                                          const std::wstring& path = L"", std::size_t metrics = NoFontMetrics)
    {
        return boost::make_shared<FontTrueType>(counter, cmaps, font, library, mappedName, path, metrics);
    }

    std::string pdf;
    boost::shared_ptr<ADP::Document> document;

    // DejaVu Sans and Liberation Sans as Ghostscript embeds them, opened; the
    // Greek letters and a chess king re-encoded at A to D join the DejaVu
    // subset. False when the outside tools are missing.
    bool OpenTrueTypeFile()
    {
        if (!HaveTools() || !COS::Testing::HaveTool("mutool"))
            return false;
        pdf = RunGhostscript(
            std::string("/DejaVuSans (") + c_DejaVuSans + ") ;\n/LiberationSans (" + c_LiberationSans + ") ;\n",
            std::string("%!PS\n"
                        "/DejaVuSans findfont 18 scalefont setfont 72 760 moveto (Hello \\(caf\\351\\) fine) show\n"
                        "/LiberationSans findfont 18 scalefont setfont 72 730 moveto (") +
                c_LiberationLine +
                ") show\n"
                "/DejaVuSans findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall\n"
                "/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for\n"
                "Encoding 65 /alpha put Encoding 66 /beta put Encoding 67 /gamma put Encoding 68 /uni2654 put\n"
                "currentdict end /DejaVuGreek exch definefont 18 scalefont setfont\n"
                "72 700 moveto (ABCD) show showpage\n",
            "tt");
        EXPECT_FALSE(pdf.empty());
        if (!pdf.empty())
            document = OpenTyped(pdf);
        return true;
    }

    // The file's font whose BaseFont ends with base.
    static ADP::Dictionary_FontPtr FontNamed(ADP::Document& document, const std::string& base)
    {
        for (const auto& entry : Fonts(document))
            if (entry.first.size() >= base.size() &&
                entry.first.compare(entry.first.size() - base.size(), base.size(), base) == 0)
                return entry.second.first;
        return ADP::Dictionary_FontPtr();
    }

    // A non-symbolic font over the whole DejaVu Sans program.
    static ADP::Dictionary_FontPtr DejaVuFont(const std::string& encoding)
    {
        const ADP::Dictionary_FontPtr font = MakeFont(Subtype::TrueType, "DejaVuSans");
        font->Encoding_Name = encoding;
        font->FontDescriptor = MakeDescriptor(32);
        font->FontDescriptor->FontFile2 = MakeFontFile(ReadBytes(c_DejaVuSans));
        return font;
    }
};

TEST_F(FontTrueTypeTest, GhostscriptSubsetsDecodeAndMeasureAsMutoolAndPopplerRead)
{
    if (!OpenTrueTypeFile())
        GTEST_SKIP() << "needs gs, qpdf, poppler-utils and mutool";
    ASSERT_TRUE(document);
    const auto fonts = Fonts(*document);
    ASSERT_EQ(fonts.size(), 2u);
    const auto rows = PdfFonts(pdf);

    std::map<std::string, boost::shared_ptr<FontTrueType>> helpers;
    for (const auto& entry : fonts) {
        SCOPED_TRACE(entry.first);
        const boost::shared_ptr<FontTrueType> font = Build(entry.second.first);
        helpers[entry.first.substr(entry.first.find('+') + 1)] = font;
        ASSERT_EQ(rows.count(entry.first), 1u);
        EXPECT_EQ(rows.at(entry.first).first, "TrueType");
        EXPECT_EQ(rows.at(entry.first).second, "yes");
        EXPECT_TRUE(font->IsEmbedded());
        EXPECT_EQ(font->GetFontType(), ADP::Dictionary_Font::Subtype::TrueType);
        // Ghostscript marks its subsets symbolic and gives them no Encoding:
        // the program's symbol map is the one read.
        EXPECT_TRUE(font->IsFlagSet(FD::Symbolic));
        EXPECT_TRUE(font->GetFace()->CharmapEncodingIs(FreeType::Face::ENC_WIN_SYMBOL));
    }
    ASSERT_EQ(helpers.size(), 2u);

    // Every shown code against mutool's glyph: the same glyph name in the
    // program, the same text and the same advance (Widths are rounded to
    // thousandths of the program's advances).
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"DejaVuSans", c_DejaVuLine}, {"LiberationSans", c_LiberationLine}, {"DejaVuSans", c_GreekLine}};
    const std::vector<TracedGlyph> traced = Trace(pdf);
    std::size_t next = 0;
    for (const auto& line : shown) {
        const FontTrueType& font = *helpers.at(line.first);
        for (const char c : line.second) {
            ASSERT_LT(next, traced.size());
            const TracedGlyph& glyph = traced[next++];
            const std::string code(1, c);
            SCOPED_TRACE(line.first + " code " + std::to_string(static_cast<unsigned char>(c)));
            EXPECT_NE(glyph.font.find(line.first), std::string::npos);
            std::u16string text;
            EXPECT_EQ(font.GetU16Code(code, text), 1u);
            EXPECT_EQ(COS::Testing::ToUtf8(text), glyph.unicode);
            EXPECT_NEAR(font.GetWidth(code), glyph.advance, 0.001);
            const FreeType::GID gid = font.GetGID(code);
            ASSERT_NE(gid, 0u);
            EXPECT_EQ(font.GetFace()->GetGlyphName(gid), glyph.glyph);
        }
    }
    EXPECT_EQ(next, traced.size());

    // pdftotext's lines, decoded from the codes and encoded back.
    std::istringstream lines(COS::Testing::CommandOutput("pdftotext -raw '" + pdf + "' -"));
    for (const auto& line : shown) {
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        const FontTrueType& font = *helpers.at(line.first);
        const std::u16string text = font.GetU16Codes(line.second);
        EXPECT_EQ(COS::Testing::ToUtf8(text), expected);
        EXPECT_EQ(font.GetCharCodes(text), line.second);
    }
}

TEST_F(FontTrueTypeTest, SymbolicSubsetWithoutToUnicodeTakesMacRomanNames)
{
    if (!OpenTrueTypeFile())
        GTEST_SKIP() << "needs gs, qpdf, poppler-utils and mutool";
    ASSERT_TRUE(document);
    const ADP::Dictionary_FontPtr dejaVu = FontNamed(*document, "DejaVuSans");
    ASSERT_FALSE(dejaVu.IsEmpty());
    const boost::shared_ptr<FontTrueType> withMap = Build(dejaVu);
    dejaVu->ToUnicode = ADP::Stream_Font_ToUnicodePtr();
    const std::string declared = dejaVu->BaseFont;

    struct Row
    {
        const char* baseFont; // null: as declared
        unsigned char code;
        std::u16string text;
    };
    // 0xE9 is Egrave in MacRoman; under a Wingdings name the code itself
    // stands. 0x80 has no glyph in the subset: no bullet there either, so
    // the code keeps no name.
    const Row rows[] = {
        {nullptr, 'H', u"H"},          {nullptr, 0xE9, u"\u00C8"},          {nullptr, 'A', u"A"},
        {nullptr, 0x80, u"\u0080"},    {"ABCDEF+Wingdings", 0xE9, u"\u00E9"}, {"ABCDEF+Wingdings", 'H', u"H"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.baseFont ? row.baseFont : "declared") + " " + std::to_string(row.code));
        dejaVu->BaseFont = row.baseFont ? row.baseFont : declared;
        const boost::shared_ptr<FontTrueType> font = Build(dejaVu);
        std::u16string text;
        font->GetU16Code(Code(row.code), text);
        EXPECT_EQ(text, row.text);
        // The glyphs and widths do not depend on the text.
        EXPECT_EQ(font->GetGID(Code(row.code)), withMap->GetGID(Code(row.code)));
        EXPECT_DOUBLE_EQ(font->GetWidth(Code(row.code)), withMap->GetWidth(Code(row.code)));
    }
    EXPECT_EQ(withMap->GetGID(Code(0x80)), 0u);
}

TEST_F(FontTrueTypeTest, WinAnsiCodesReachGlyphsThroughNamesAndWidthsFallBackInOrder)
{
    FreeType::Face face(library, COS::Testing::Wide(c_DejaVuSans));
    ASSERT_TRUE(face.SetCharmap(FreeType::Face::ENC_WIN_UNICODE));
    const auto advance = [&](FreeType::GID gid) { return face.GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE); };
    const FreeType::GID bullet = face.GetGID(0x2022ul), eacute = face.GetGID(0xE9ul), euro = face.GetGID(0x20ACul);
    const FreeType::GID alpha = face.GetGID(0x3B1ul), king = face.GetGID(0x2654ul), a = face.GetGID(0x41ul);
    ASSERT_TRUE(bullet && eacute && euro && alpha && king && a);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* what;
        int firstChar, lastChar; // -1: no Widths
        double missingWidth;     // nan: none
    };
    const Row rows[] = {
        {"no widths", -1, -1, nan},
        {"widths 32 to 126", 32, 126, nan},
        {"widths 32 to 126 and MissingWidth", 32, 126, 123},
        {"FirstChar above LastChar", 126, 32, nan},
        {"MissingWidth only", -1, -1, 77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ADP::Dictionary_FontPtr font = DejaVuFont("WinAnsiEncoding");
        if (row.firstChar >= 0) {
            font->FirstChar = static_cast<unsigned char>(row.firstChar);
            font->LastChar = static_cast<unsigned char>(row.lastChar);
            font->Widths.assign(95, 500);
            // An unreadable width counts as none.
            font->Widths[0x42 - 32] = nan;
        }
        if (!std::isnan(row.missingWidth))
            font->FontDescriptor->MissingWidth = ADP::NumberPtr(new ADP::Number(row.missingWidth));
        font->Encoding_Dictionary = ADP::Dictionary_EncodingPtr(new ADP::Dictionary_Encoding());
        font->Encoding_Dictionary->Differences =
            ADP::Array_Font_Encoding_DifferencesPtr(new ADP::Array_Font_Encoding_Differences());
        std::map<unsigned char, std::string>& names = font->Encoding_Dictionary->Differences->GlyphNames;
        names[0x61] = "alpha";        // through the glyph list
        names[0x62] = "uni2654";      // not in the list: the program's own name
        names[0x63] = ".notdef";      // no text
        names[0x64] = "no such glyph"; // nothing at all, the code as text
        const boost::shared_ptr<FontTrueType> helper = Build(font);
        EXPECT_TRUE(helper->GetFace()->CharmapEncodingIs(FreeType::Face::ENC_WIN_UNICODE));

        const bool inWidths = row.firstChar == 32;
        const auto expectedWidth = [&](unsigned char code, FreeType::GID gid) {
            if (inWidths && code >= 32 && code <= 126 && code != 0x42)
                return 0.5;
            if (!std::isnan(row.missingWidth))
                return row.missingWidth / 1000;
            return gid == 0 ? 0.0 : advance(gid);
        };
        struct Expected
        {
            unsigned char code;
            FreeType::GID gid;
            std::u16string text;
        };
        const Expected codes[] = {
            {0x41, a, u"A"},
            {0x42, face.GetGID(0x42ul), u"B"},
            {0xE9, eacute, u"\u00E9"},
            {0x80, euro, u"\u20AC"},
            {0x81, bullet, u"\u2022"},      // unnamed in WinAnsi above 32
            {0x1F, 0, u"\u001F"},           // unnamed at or below 32
            {0x61, alpha, u"\u03B1"},
            {0x62, king, u"b"},
            {0x63, face.GetGID(0ul), u""},
            {0x64, 0, u"d"},
        };
        for (const Expected& c : codes) {
            SCOPED_TRACE(static_cast<int>(c.code));
            const std::string code(1, static_cast<char>(c.code));
            EXPECT_EQ(helper->GetGID(code), c.gid);
            std::u16string text;
            helper->GetU16Code(code, text);
            EXPECT_EQ(text, c.text);
            EXPECT_NEAR(helper->GetWidth(code), expectedWidth(c.code, c.gid), 1e-9);
        }
    }
}

TEST_F(FontTrueTypeTest, ToUnicodeGapsFallBackToGlyphNames)
{
    const ADP::Dictionary_FontPtr font = DejaVuFont("WinAnsiEncoding");
    font->ToUnicode = ADP::Stream_Font_ToUnicodePtr(new ADP::Stream_Font_ToUnicode());
    font->ToUnicode->data = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                            "1 begincodespacerange <00> <FF> endcodespacerange\n"
                            "3 beginbfchar <41> <0061> <42> <0000> <43> <00660069> endbfchar\n"
                            "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    const boost::shared_ptr<FontTrueType> helper = Build(font);
    const std::pair<unsigned char, std::u16string> rows[] = {
        {0x41, u"a"}, {0x42, u"B"}, {0x43, u"fi"}, {0x44, u"D"}, {0xE9, u"\u00E9"}};
    for (const auto& row : rows) {
        std::u16string text;
        helper->GetU16Code(Code(row.first), text);
        EXPECT_EQ(text, row.second) << static_cast<int>(row.first);
    }
    // The glyph still follows the encoding, not the text.
    FreeType::Face face(library, COS::Testing::Wide(c_DejaVuSans));
    EXPECT_EQ(helper->GetGID("A"), face.GetGID(0x41ul));
}

TEST_F(FontTrueTypeTest, FontsWithoutProgramTakeBuiltInOrSystemWidths)
{
    // No program and no file: Widths, then MissingWidth, then the metrics
    // row by the code's text, else 0; no glyphs.
    const std::size_t arial = FindFontMetrics("Arial");
    ASSERT_NE(arial, NoFontMetrics);
    for (const std::size_t metrics : {arial, NoFontMetrics}) {
        SCOPED_TRACE(metrics == arial ? "metrics" : "no metrics");
        const ADP::Dictionary_FontPtr font = MakeFont(Subtype::TrueType, "Arial");
        font->Encoding_Name = "WinAnsiEncoding";
        font->FontDescriptor = MakeDescriptor(32);
        font->FirstChar = 65;
        font->LastChar = 65;
        font->Widths.assign(1, 700);
        const boost::shared_ptr<FontTrueType> helper = Build(font, "Arial", L"", metrics);
        EXPECT_DOUBLE_EQ(helper->GetWidth("A"), 0.7);
        const double metricB = metrics == arial ? GetFontMetricCharWidth(arial, u'B') * 0.001 : 0;
        EXPECT_DOUBLE_EQ(helper->GetWidth("B"), metricB);
        if (metrics == arial)
            EXPECT_GT(metricB, 0);
        const double metricEuro = metrics == arial ? GetFontMetricCharWidth(arial, u'\u20AC') * 0.001 : 0;
        EXPECT_DOUBLE_EQ(helper->GetWidth("\x80"), metricEuro);
        EXPECT_EQ(helper->GetGID("B"), 0u);
        EXPECT_EQ(helper->GetU16Codes("B\x80"), u"B\u20AC");

        font->FontDescriptor->MissingWidth = ADP::NumberPtr(new ADP::Number(250));
        EXPECT_DOUBLE_EQ(Build(font, "Arial", L"", metrics)->GetWidth("B"), 0.25);
    }
}

TEST_F(FontTrueTypeTest, NonEmbeddedFontMeasuresWithTheCataloguesSystemFont)
{
    if (!OpenTrueTypeFile())
        GTEST_SKIP() << "needs gs, qpdf, poppler-utils and mutool";
    ASSERT_TRUE(document);
    const ADP::Dictionary_FontPtr liberation = FontNamed(*document, "LiberationSans");
    ASSERT_FALSE(liberation.IsEmpty());
    // The program and the widths (MissingWidth too) left out: the face of
    // the catalogue's file measures, and its advances are the ones mutool
    // read from the subset.
    liberation->FontDescriptor->FontFile2 = ADP::Stream_FontFilePtr();
    liberation->FontDescriptor->MissingWidth = ADP::NumberPtr();
    liberation->Widths.clear();
    liberation->BaseFont = "LiberationSans";
    const FontCollector catalogue({COS::Testing::Wide(c_LiberationFolder)}, {}, 0);
    std::string name;
    std::wstring path;
    std::size_t metrics = NoFontMetrics;
    catalogue.GetFontMapping(liberation, name, path, metrics);
    ASSERT_EQ(path, COS::Testing::Wide(c_LiberationSans));
    const boost::shared_ptr<FontTrueType> font = Build(liberation, name, path, metrics);
    EXPECT_FALSE(font->IsEmbedded());

    std::size_t checked = 0;
    for (const TracedGlyph& glyph : Trace(pdf)) {
        if (glyph.font.find("LiberationSans") == std::string::npos)
            continue;
        const std::string code(1, c_LiberationLine[checked++]);
        SCOPED_TRACE(code);
        EXPECT_NEAR(font->GetWidth(code), glyph.advance, 1e-6);
        EXPECT_EQ(COS::Testing::ToUtf8(font->GetU16Codes(code)), glyph.unicode);
        EXPECT_EQ(font->GetFace()->GetGlyphName(font->GetGID(code)), glyph.glyph);
    }
    EXPECT_EQ(checked, std::string(c_LiberationLine).size());
}

// The offset of a table's entry in a TrueType table directory; npos when the
// program has no such table.
std::size_t TableEntry(const std::string& program, const char* tag)
{
    const std::size_t count = (static_cast<unsigned char>(program[4]) << 8) | static_cast<unsigned char>(program[5]);
    for (std::size_t i = 0; i < count && 12 + 16 * i + 16 <= program.size(); ++i)
        if (program.compare(12 + 16 * i, 4, tag) == 0)
            return 12 + 16 * i;
    return std::string::npos;
}

std::size_t TableOffset(const std::string& program, std::size_t entry)
{
    std::size_t offset = 0;
    for (std::size_t i = 8; i < 12; ++i)
        offset = (offset << 8) | static_cast<unsigned char>(program[entry + i]);
    return offset;
}

TEST_F(FontTrueTypeTest, DamagedProgramsGiveNoGlyphRatherThanAnotherOne)
{
    const std::string program = ReadBytes(c_DejaVuSans);
    const std::size_t cmap = TableEntry(program, "cmap"), maxp = TableEntry(program, "maxp");
    ASSERT_NE(cmap, std::string::npos);
    ASSERT_NE(maxp, std::string::npos);

    // A program without any character map cannot serve the font (without
    // glyph names either, or FreeType makes a Unicode map of them).
    const std::size_t post = TableEntry(program, "post");
    ASSERT_NE(post, std::string::npos);
    std::string withoutMaps = program;
    withoutMaps[cmap + 3] = 'q';
    withoutMaps[post + 3] = 'u';
    ADP::Dictionary_FontPtr font = DejaVuFont("WinAnsiEncoding");
    font->FontDescriptor->FontFile2 = MakeFontFile(withoutMaps);
    EXPECT_EQ(FailureCode([&] { Build(font); }), Testing::Code(ERR_UNKNOWN));

    // A glyph count cut to 40 while the maps still name later glyphs: those
    // codes get no glyph and no width, never the advance of a glyph loaded
    // before them.
    std::string fewGlyphs = program;
    const std::size_t count = TableOffset(program, maxp) + 4;
    fewGlyphs[count] = 0;
    fewGlyphs[count + 1] = 40;
    font = DejaVuFont("WinAnsiEncoding");
    font->FontDescriptor->FontFile2 = MakeFontFile(fewGlyphs);
    font->Encoding_Dictionary = ADP::Dictionary_EncodingPtr(new ADP::Dictionary_Encoding());
    font->Encoding_Dictionary->Differences =
        ADP::Array_Font_Encoding_DifferencesPtr(new ADP::Array_Font_Encoding_Differences());
    font->Encoding_Dictionary->Differences->GlyphNames[0x7A] = "uni2654";
    const boost::shared_ptr<FontTrueType> helper = Build(font);
    ASSERT_EQ(helper->GetFace()->GetHandle()->num_glyphs, 40);
    const boost::shared_ptr<FontTrueType> intact = Build(DejaVuFont("WinAnsiEncoding"));
    int kept = 0, dropped = 0;
    for (unsigned c = 0; c < 256; ++c) {
        const std::string code = Code(static_cast<unsigned char>(c));
        const FreeType::GID gid = intact->GetGID(code);
        SCOPED_TRACE(c);
        if (gid != 0 && gid < 40 && c != 0x7A) {
            EXPECT_EQ(helper->GetGID(code), gid);
            EXPECT_DOUBLE_EQ(helper->GetWidth(code), intact->GetWidth(code));
            ++kept;
        } else {
            EXPECT_EQ(helper->GetGID(code), 0u);
            EXPECT_EQ(helper->GetWidth(code), 0);
            dropped += gid != 0;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(dropped, 0);
}

TEST_F(FontTrueTypeTest, SymbolicFontsShowTheBulletForCodesTheyLack)
{
    // DejaVu Sans has no symbol map: a symbolic font over it reads codes
    // through its MacRoman map, and a code that map leaves out takes the
    // glyph at 0xB7 there.
    const ADP::Dictionary_FontPtr font = MakeFont(Subtype::TrueType, "DejaVuSans");
    font->FontDescriptor = MakeDescriptor(4);
    font->FontDescriptor->FontFile2 = MakeFontFile(ReadBytes(c_DejaVuSans));
    const boost::shared_ptr<FontTrueType> helper = Build(font);
    ASSERT_TRUE(helper->GetFace()->CharmapEncodingIs(FreeType::Face::ENC_MAC_ROMAN));

    FreeType::Face face(library, COS::Testing::Wide(c_DejaVuSans));
    ASSERT_TRUE(face.SetCharmap(FreeType::Face::ENC_MAC_ROMAN));
    const FreeType::GID bullet = face.GetGID(0xB7ul);
    ASSERT_NE(bullet, 0u);
    int lacking = 0;
    for (unsigned c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const FreeType::GID own = face.GetGID(static_cast<unsigned long>(c));
        const std::string code = Code(static_cast<unsigned char>(c));
        EXPECT_EQ(helper->GetGID(code), own != 0 ? own : bullet);
        if (own == 0) {
            std::u16string text;
            helper->GetU16Code(code, text);
            EXPECT_EQ(text, std::u16string(1, static_cast<char16_t>(c)));
            ++lacking;
        }
    }
    EXPECT_GT(lacking, 0);
    // A found glyph gives its code the MacRoman name: 0x80 reads as
    // Adieresis. The text of a code shown by the bullet is the code itself.
    std::u16string text;
    helper->GetU16Code("\x80", text);
    EXPECT_EQ(text, u"\u00C4");
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
