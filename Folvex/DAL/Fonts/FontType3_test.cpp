// Type 3 fonts: the records filled from Differences, the base encoding,
// Widths and FontMatrix; the glyph procedures parsed once per code; the box
// mapped through the matrix; fonts made by Ghostscript from a font defined in
// PostScript, compared with what the outside tools read from the same file;
// and damaged glyphs, widths and matrices, which cost at most those glyphs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/FontType3.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using namespace Testing;

typedef std::array<double, 6> Matrix;

// Maps 1000 units of glyph space to 1, so a width of 500 becomes 0.5.
const Matrix c_Thousandth = {{0.001, 0, 0, 0.001, 0, 0}};

// A procedure with its content in plain form and no Filter entry, which the helper therefore
// parses as it stands.
ADP::StreamPtr MakeProcedure(const std::string& content)
{
    ADP::StreamPtr stream(new ADP::Stream());
    stream->data = content;
    return stream;
}

// A Type 3 font with glyphs a and b (different contents) and Differences.
ADP::Dictionary_FontPtr MakeType3(const std::map<unsigned char, std::string>& differences,
                                  const Matrix& matrix = c_Thousandth)
{
    const ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type3, "");
    font->FontMatrix = matrix;
    // The two glyphs begin with different operators, d0 and d1, and draw differently, so a list of
    // operator types is enough to tell which of them a code reached.
    font->CharProcs["a"] = MakeProcedure("500 0 d0 0 0 m 10 10 l S");
    font->CharProcs["b"] = MakeProcedure("600 0 0 0 600 700 d1 0 0 100 100 re f");
    font->Encoding_Dictionary = ADP::Dictionary_EncodingPtr(new ADP::Dictionary_Encoding());
    // With the Standard names underneath, codes 97 and 98 reach the glyphs a and b without any
    // Differences entry.
    font->Encoding_Dictionary->BaseEncoding = ADP::NamePtr(new ADP::Name("StandardEncoding"));
    font->Encoding_Dictionary->Differences =
        ADP::Array_Font_Encoding_DifferencesPtr(new ADP::Array_Font_Encoding_Differences());
    font->Encoding_Dictionary->Differences->GlyphNames = differences;
    return font;
}

// A font defined in PostScript, whose glyphs Ghostscript writes as glyph
// procedures: three filled outlines, a space and a bitmap (an image mask).
const char* const c_UserFont =
    "%!PS\n"
    "/T3Box 8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def\n"
    "/FontBBox [0 0 750 750] def /Encoding 256 array def\n"
    "0 1 255 { Encoding exch /.notdef put } for\n"
    "Encoding 65 /A put Encoding 66 /B put Encoding 67 /C put Encoding 32 /space put Encoding 120 /x put\n"
    "/Widths 6 dict def Widths begin /A 600 def /B 700 def /C 500 def /space 250 def /x 400 def\n"
    "/.notdef 0 def end\n"
    "/BuildGlyph { exch begin dup Widths exch get 0 0 0 750 750 setcachedevice\n"
    "  dup /A eq { 0 0 moveto 600 0 lineto 300 700 lineto closepath fill } if\n"
    "  dup /B eq { 50 0 600 700 rectfill } if\n"
    "  dup /C eq { 0 0 moveto 500 350 lineto 0 700 lineto closepath fill } if\n"
    "  dup /x eq { gsave 400 400 scale 8 8 true [8 0 0 8 0 0] {<ff81bda5a5bd81ff>} imagemask grestore } if\n"
    "  pop end } def\n"
    "/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } def\n"
    "currentdict end /T3Box exch definefont pop\n"
    "/T3Box findfont 24 scalefont setfont 72 700 moveto (ABC xA) show 72 660 moveto (CAB) show showpage\n";

// One glyph mutool drew: the code, its Unicode text and its advance at size 1.
struct TracedGlyph
{
    // Taken from the glyph attribute of the trace; the tests use it as the character code.
    unsigned code;
    std::string unicode;
    double advance;
};

// Reads one quoted attribute of a trace line, or gives an empty string when the line lacks it. The
// space before the name keeps a short name from matching the tail of a longer one.
std::string Attribute(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find(" " + name + "=\"");
    if (at == std::string::npos)
        return std::string();
    // Skips the space, the name, the equals sign and the quote. For adv that is 3 + 3 = 6
    // characters, which leads to the first digit of the value.
    const std::size_t start = at + name.size() + 3;
    return line.substr(start, line.find('"', start) - start);
}

std::vector<TracedGlyph> TracedGlyphs(const std::string& pdf)
{
    std::vector<TracedGlyph> glyphs;
    std::istringstream lines(COS::Testing::CommandOutput("mutool trace '" + pdf + "' 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        // The space after the g keeps out other tags that merely begin with that letter.
        if (line.find("<g ") == std::string::npos)
            continue;
        // A glyph line without a code makes stoul throw and so fails the test, while a missing
        // advance would quietly read as 0.
        glyphs.push_back({static_cast<unsigned>(std::stoul(Attribute(line, "glyph"))), Attribute(line, "unicode"),
                          std::strtod(Attribute(line, "adv").c_str(), nullptr)});
    }
    return glyphs;
}

// Reduces a parsed procedure to its operator types in order, which compare as plain vectors;
// operands are left out.
std::vector<ADP::Content::OperatorType> TypesOf(const ADP::Content::Operators& operators)
{
    std::vector<ADP::Content::OperatorType> types;
    for (const ADP::Content::Operator* op : operators)
        types.push_back(op->m_Type);
    return types;
}

// As in the Type 1 tests, helpers made in one test share the counter, the CMaps and the library of
// the base fixture.
class FontType3Test : public FontHelperTest
{
protected:
    // There is no metrics row here, so a width can come only from the dictionary.
    boost::shared_ptr<FontType3> Build(const ADP::Dictionary_FontPtr& font)
    {
        return boost::make_shared<FontType3>(counter, cmaps, font, library, "", L"", NoFontMetrics);
    }

    // fix-qdf is asked for as well, because the test with damaged glyphs edits the file as text
    // and has to repair its offsets afterwards.
    static bool HaveType3Tools()
    {
        return HaveTools() && COS::Testing::HaveTool("mutool") && COS::Testing::HaveTool("fix-qdf");
    }

    // The Ghostscript file of the user-defined font; empty when gs fails.
    std::string MakeUserFontFile()
    {
        WriteBytes(Path("type3.ps"), c_UserFont);
        const std::string pdf = Path("type3.pdf");
        const bool made = COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf +
                                                   "' '" + Path("type3.ps") + "' >/dev/null 2>&1");
        return made ? pdf : std::string();
    }

    // The only font of the file.
    static ADP::Dictionary_FontPtr OnlyFont(ADP::Document& document)
    {
        // The expectation below does not stop the test, so a file without fonts gives an empty
        // pointer, and the callers check for it before they use the font.
        const auto fonts = Fonts(document);
        EXPECT_EQ(fonts.size(), 1u);
        return fonts.empty() ? ADP::Dictionary_FontPtr() : fonts.begin()->second.first;
    }

    // The count and character form keeps code 0 as a string of one byte.
    static std::string Byte(unsigned code) { return std::string(1, static_cast<char>(code)); }
};

// Checks both routes from a code to its procedure and its text, the entry in Differences and the
// name in the base encoding, and the codes for which neither leads to a procedure.
TEST_F(FontType3Test, CodesTakeTheirGlyphsFromDifferencesThenTheBaseEncoding)
{
    // 65 and 67 name the same glyph, to show that each code still has its own list. 68 has a name
    // that stands for no glyph, and 69 one that neither the font nor the glyph lists know.
    const boost::shared_ptr<FontType3> font =
        Build(MakeType3({{65, "a"}, {66, "b"}, {67, "a"}, {68, ".notdef"}, {69, "nosuchglyphname"}}));
    EXPECT_EQ(font->GetFontType(), Subtype::Type3);
    EXPECT_EQ(font->GetBaseEncoding(), SimpleFont::BASE_ENC_STANDARD);

    // Through Differences and through the Standard names of 97 and 98.
    using namespace ADP::Content;
    const std::vector<OperatorType> a = {OperatorType_d0, OperatorType_m, OperatorType_l, OperatorType_S};
    const std::vector<OperatorType> b = {OperatorType_d1, OperatorType_re, OperatorType_f};
    for (unsigned code : {65u, 67u, 97u})
        EXPECT_EQ(TypesOf(*font->GetCharProc(Byte(code))), a) << code;
    for (unsigned code : {66u, 98u})
        EXPECT_EQ(TypesOf(*font->GetCharProc(Byte(code))), b) << code;
    // Only the first byte counts.
    EXPECT_EQ(TypesOf(*font->GetCharProc("Bzz")), b);
    // Codes naming the same glyph have lists of their own; a list is handed
    // out shared, not copied.
    EXPECT_NE(font->GetCharProc("A"), font->GetCharProc("C"));
    // The same code gives the same pointer twice, so nothing is parsed again when a procedure is
    // fetched.
    EXPECT_EQ(font->GetCharProc("A"), font->GetCharProc("A"));

    // The codes fail for different reasons: 0 and 255 have no name in the Standard table, 32 and
    // 99 are named space and c but the font has no such procedures, 68 is .notdef, and 69 has an
    // unknown name.
    for (unsigned code : {0u, 32u, 68u, 69u, 99u, 255u})
        EXPECT_EQ(FailureCode([&] { font->GetCharProc(Byte(code)); }), Code(ERR_OBJECT_NOT_FOUND)) << code;

    struct Row
    {
        unsigned code;
        std::u16string unicode;
    };
    const Row rows[] = {
        {65, u"a"},  {66, u"b"},  {97, u"a"}, {32, u" "}, // Differences, then Standard, through the glyph list
        {68, u""},                                        // .notdef
        {69, u"E"},                                       // a name no table knows: the code itself
        {1, u"\x0001"},                                   // no name at all: the code itself
    };
    for (const Row& row : rows) {
        std::u16string text;
        font->GetU16Code(Byte(row.code), text);
        EXPECT_EQ(text, row.unicode) << row.code;
    }
    // The capitals get their letters from Differences and the small ones from the Standard names,
    // so both halves read the same.
    EXPECT_EQ(font->GetU16Codes("ABab"), u"abab");
}

// PDFDoc is no encoding of font glyphs: a Type 3 font based on it finds
// its glyphs through its Differences alone.
TEST_F(FontType3Test, APDFDocBaseNamesNoGlyphs)
{
    const ADP::Dictionary_FontPtr dictionary = MakeType3({});
    // The glyphs A and bullet are what PDFDoc would call the codes 65 and 0x80. If its table were
    // used for names, both would be found and the test would fail.
    dictionary->CharProcs["A"] = MakeProcedure("500 0 d0 0 0 m 10 10 l S");
    dictionary->CharProcs["bullet"] = MakeProcedure("500 0 d0 0 0 m 10 10 l S");
    // The encoding dictionary made by MakeType3 has to go, since it names Standard as its base and
    // would give 97 and 98 their glyphs.
    dictionary->Encoding_Dictionary = ADP::Dictionary_EncodingPtr();
    dictionary->Encoding_Name = "PDFDocEncoding";
    const boost::shared_ptr<FontType3> font = Build(dictionary);
    EXPECT_EQ(font->GetBaseEncoding(), SimpleFont::BASE_ENC_PDFDOC);
    for (unsigned code : {65u, 97u, 98u, 0x80u})
        EXPECT_EQ(FailureCode([&] { font->GetCharProc(Byte(code)); }), Code(ERR_OBJECT_NOT_FOUND)) << code;
    std::u16string text;
    font->GetU16Code(Byte(0x80), text);
    // The code itself, not the bullet U+2022 that PDFDoc has in this place, since the text follows
    // the missing name.
    EXPECT_EQ(text, u"\x0080");
}

TEST_F(FontType3Test, FacesGlyphIdsAndEmptyCodesAreRefused)
{
    const boost::shared_ptr<FontType3> font = Build(MakeType3({{65, "a"}}));
    EXPECT_EQ(FailureCode([&] { font->GetFace(); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(FailureCode([&] { font->GetGID("A"); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(FailureCode([&] { font->GetCharProc(""); }), Code(ERR_WRONG_PARAM));
    // Fetching a procedure counts as a use of the font and must move the stamp.
    const std::uint64_t before = font->GetTimeStamp();
    font->GetCharProc("A");
    EXPECT_GT(font->GetTimeStamp(), before);
}

// Each row gives a width in glyph space and expects the x extent of its box after the matrix;
// where the dictionary gives no width or the matrix gives no finite one, 0 is expected.
TEST_F(FontType3Test, WidthsAreMappedThroughTheFontMatrix)
{
    const double huge = std::numeric_limits<double>::max();
    struct Row
    {
        const char* what;
        Matrix matrix;
        std::vector<double> widths; // from code 65
        // Stands for the whole descriptor: a negative value leaves it out, so the row has no
        // MissingWidth to fall back on.
        double missingWidth;        // < 0: no descriptor
        unsigned code;
        double expected;
    };
    // Flipped or mirrored axes still give a positive width: -0.01 times 500 spans from -5 to 0, so
    // the extent is 5. A matrix whose x parts are zero squeezes all the corners to one x and gives
    // 0, and the huge one overflows to infinity, which counts as 0.
    const Row rows[] = {
        {"first width", c_Thousandth, {500, 600}, -1, 65, 0.5},
        {"second width", c_Thousandth, {500, 600}, -1, 66, 0.6},
        {"past the widths, no descriptor", c_Thousandth, {500, 600}, -1, 67, 0},
        {"past the widths, MissingWidth", c_Thousandth, {500, 600}, 250, 67, 0.25},
        {"before FirstChar", c_Thousandth, {500, 600}, 250, 64, 0.25},
        {"no Widths", c_Thousandth, {}, 300, 65, 0.3},
        {"flipped glyph space", {{0.01, 0, 0, -0.01, 0, 0}}, {500}, -1, 65, 5},
        {"mirrored glyph space", {{-0.01, 0, 0, 0.01, 0, 0}}, {500}, -1, 65, 5},
        {"negative width", c_Thousandth, {-500}, -1, 65, 0.5},
        {"skewed: the box's x extent", {{0.001, 0, 0.0005, 0.001, 7, 0}}, {500}, -1, 65, 0.5005},
        {"matrix missing (six zeros)", {{0, 0, 0, 0, 0, 0}}, {500}, -1, 65, 0},
        {"singular matrix", {{0, 0, 0, 1, 0, 0}}, {500}, -1, 65, 0},
        {"huge matrix overflows", {{huge, 0, 0, huge, 0, 0}}, {500}, -1, 65, 0},
    };
    for (const Row& row : rows) {
        const ADP::Dictionary_FontPtr font = MakeType3({{65, "a"}}, row.matrix);
        font->FirstChar = 65;
        // Two widths from code 65 make the last code 64 + 2 = 66, so 67 lies past the end. Without
        // widths the range is the single code 65, which then has no entry and takes MissingWidth.
        font->LastChar = static_cast<unsigned char>(row.widths.empty() ? 65 : 64 + row.widths.size());
        font->Widths = row.widths;
        if (row.missingWidth >= 0) {
            font->FontDescriptor = MakeDescriptor(32);
            font->FontDescriptor->MissingWidth = ADP::NumberPtr(new ADP::Number(row.missingWidth));
        }
        // None of the rows expects a negative width, so a build that throws leaves a value that
        // fails the comparison too.
        double width = -1;
        EXPECT_TRUE(FailureCode([&] { width = Build(font)->GetWidth(Byte(row.code)); }).empty()) << row.what;
        EXPECT_NEAR(width, row.expected, 1e-12) << row.what;
        EXPECT_TRUE(std::isfinite(width)) << row.what;
    }

    // A negative MissingWidth counts by its size as well.
    const ADP::Dictionary_FontPtr font = MakeType3({{65, "a"}});
    font->FontDescriptor = MakeDescriptor(32);
    font->FontDescriptor->MissingWidth = ADP::NumberPtr(new ADP::Number(-250.0));
    EXPECT_DOUBLE_EQ(Build(font)->GetWidth("A"), 0.25);
}

// The first rows give usable boxes under plain, flipped and rotated matrices; the others lack a
// width or a height and must be refused.
TEST_F(FontType3Test, TheBoxIsFontBBoxMappedThroughTheFontMatrix)
{
    const double huge = std::numeric_limits<double>::max();
    struct Row
    {
        const char* what;
        Matrix matrix;
        std::array<double, 4> bbox;
        bool fails;
        std::array<double, 4> expected;
    };
    // In the flipped row, y runs from 0 to 70 times -0.01 = -0.7, so the lower edge must come out
    // as -0.7 and the upper as 0. In the singular row the y parts are zero, which leaves a box 0.5
    // wide and 0 high.
    const Row rows[] = {
        {"thousandths", c_Thousandth, {{0, -200, 750, 800}}, false, {{0, -0.2, 0.75, 0.8}}},
        {"flipped: still ordered", {{0.01, 0, 0, -0.01, 0, 0}}, {{0, 0, 50, 70}}, false, {{0, -0.7, 0.5, 0}}},
        {"rotated and moved", {{0, 0.001, -0.001, 0, 1, 2}}, {{0, 0, 100, 200}}, false, {{0.8, 2, 1, 2.1}}},
        {"empty FontBBox", c_Thousandth, {{0, 0, 0, 0}}, true, {{0, 0, 0, 0}}},
        {"flat FontBBox", c_Thousandth, {{0, 0, 500, 0}}, true, {{0, 0, 0.5, 0}}},
        {"singular matrix", {{0.001, 0, 0, 0, 0, 0}}, {{0, 0, 500, 500}}, true, {{0, 0, 0.5, 0}}},
        {"matrix missing", {{0, 0, 0, 0, 0, 0}}, {{0, 0, 500, 500}}, true, {{0, 0, 0, 0}}},
    };
    for (const Row& row : rows) {
        const ADP::Dictionary_FontPtr dictionary = MakeType3({{65, "a"}}, row.matrix);
        dictionary->FontBBox = row.bbox;
        const boost::shared_ptr<FontType3> font = Build(dictionary);
        RectAltTS box;
        // Starts as true, so the false expected below has to come from the call.
        bool result = true;
        const std::string failure = FailureCode([&] { result = font->GetBoundingBox(box); });
        EXPECT_EQ(failure, row.fails ? Code(ERR_OBJ_NOT_SUPPORTED_OPERATION) : "") << row.what;
        if (!row.fails)
            EXPECT_FALSE(result) << row.what;
        // Written also when refused.
        EXPECT_NEAR(box.GetX0(), row.expected[0], 1e-12) << row.what;
        EXPECT_NEAR(box.GetY0(), row.expected[1], 1e-12) << row.what;
        EXPECT_NEAR(box.GetX1(), row.expected[2], 1e-12) << row.what;
        EXPECT_NEAR(box.GetY1(), row.expected[3], 1e-12) << row.what;
    }
    // Corners that overflow are no box.
    for (const Matrix& matrix : {Matrix{{huge, 0, 0, huge, 0, 0}}, Matrix{{huge, huge, huge, huge, 0, 0}}}) {
        const ADP::Dictionary_FontPtr dictionary = MakeType3({{65, "a"}}, matrix);
        // The corners lie on both sides of zero, so the first matrix reaches from minus to plus
        // infinity. The second adds both in one sum, for the corner (500, -10), which gives NaN;
        // neither may pass as a box.
        dictionary->FontBBox = {{-10, -10, 500, 500}};
        RectAltTS box;
        EXPECT_EQ(FailureCode([&] { Build(dictionary)->GetBoundingBox(box); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
}

TEST_F(FontType3Test, ToUnicodeComesFirstUnlessItMapsToNothingUsable)
{
    const ADP::Dictionary_FontPtr dictionary = MakeType3({{65, "a"}, {66, "b"}, {67, "a"}});
    dictionary->ToUnicode = ADP::Stream_Font_ToUnicodePtr(new ADP::Stream_Font_ToUnicode());
    // The entries cover three cases: 0x41 gives the two letters fi, 0x42 gives U+0000, which does
    // not count, and 0x43 gives X although its glyph is called a.
    dictionary->ToUnicode->data = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                  "3 beginbfchar <41> <00660069> <42> <0000> <43> <0058> endbfchar\n"
                                  "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    // For the codes ABCaE the parts are fi from the map, b from the glyph name, X from the map, a
    // from the Standard name and E likewise, together fibXaE.
    const boost::shared_ptr<FontType3> font = Build(dictionary);
    // A ligature from the map; U+0000 falls back to the glyph name; an
    // unmapped code to its name or itself.
    EXPECT_EQ(font->GetU16Codes("ABCaE"), u"fibXaE");
}

TEST_F(FontType3Test, DamagedGlyphProceduresCostOnlyTheirGlyphs)
{
    const ADP::Dictionary_FontPtr dictionary = MakeType3({{65, "a"}, {66, "b"}, {67, "bad"}, {68, "encoded"}});
    // The image is declared as 4 by 4 samples of 8 bits in gray, which is 16 bytes, but only two
    // follow before the procedure ends.
    dictionary->CharProcs["bad"] = MakeProcedure("500 0 d0 BI /W 4 /H 4 /BPC 8 /CS /G ID \x01\x02");
    dictionary->CharProcs["encoded"] = MakeProcedure("x\x9c garbage");
    // Data whose filter could not be undone.
    dictionary->CharProcs["encoded"]->keptEntries.Set(
        "Filter", boost::make_shared<COS::Object>(std::string("FlateDecode"), true));
    // Has to exist before the font is built, since the procedures are parsed, and the warnings
    // given, in the constructor.
    COS::Testing::WarningCollector warnings;
    boost::shared_ptr<FontType3> font;
    ASSERT_TRUE(FailureCode([&] { font = Build(dictionary); }).empty());
    // The image the procedure's end cuts short is read up to there (a
    // warning) and padded to its size; the data under a filter that cannot
    // be undone are another.
    EXPECT_EQ(warnings.Codes().size(), 2u);
    EXPECT_TRUE(font->GetCharProc("A"));
    EXPECT_TRUE(font->GetCharProc("B"));
    // The procedure with the short image is kept and can be drawn, while the one below, whose data
    // never became content, is lost.
    EXPECT_TRUE(font->GetCharProc("C"));
    EXPECT_EQ(FailureCode([&] { font->GetCharProc("D"); }), Code(ERR_OBJECT_NOT_FOUND));

    // Without any glyph procedure there is no font.
    const ADP::Dictionary_FontPtr empty = MakeType3({{65, "a"}});
    empty->CharProcs.clear();
    EXPECT_EQ(FailureCode([&] { Build(empty); }), Code(ERR_PDF_RESOURCE_DAMAGED));
}

// Compares the helper with two independent readers on one file: mutool for the text and advance of
// every glyph, and pdftotext for the lines.
TEST_F(FontType3Test, GhostscriptUserFontAgreesWithTheOutsideTools)
{
    if (!HaveType3Tools())
        GTEST_SKIP() << "needs gs, qpdf, mutool and poppler-utils";
    const std::string pdf = MakeUserFontFile();
    ASSERT_FALSE(pdf.empty());
    const auto rows = PdfFonts(pdf);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->second.first, "Type 3");

    const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
    const ADP::Dictionary_FontPtr dictionary = OnlyFont(*document);
    ASSERT_FALSE(dictionary.IsEmpty());
    const boost::shared_ptr<FontType3> font = Build(dictionary);
    EXPECT_EQ(font->GetFontType(), Subtype::Type3);

    // Per code: the text and the advance mutool finds for every glyph drawn.
    const std::vector<TracedGlyph> traced = TracedGlyphs(pdf);
    // Six codes in the first string, ABC xA with its space, and three in the second.
    ASSERT_EQ(traced.size(), 9u);
    for (const TracedGlyph& glyph : traced) {
        SCOPED_TRACE(glyph.code);
        std::u16string text;
        font->GetU16Code(Byte(glyph.code), text);
        // Widening byte by byte is enough here, as the page shows only ASCII characters.
        EXPECT_EQ(text, std::u16string(glyph.unicode.begin(), glyph.unicode.end()));
        EXPECT_NEAR(font->GetWidth(Byte(glyph.code)), glyph.advance, 1e-6);
        // The PostScript font calls setcachedevice for every glyph, including the space, and this
        // comes out as d1 at the head of each procedure.
        EXPECT_EQ(font->GetCharProc(Byte(glyph.code))->front()->m_Type, ADP::Content::OperatorType_d1);
    }
    // The lines pdftotext reads, from the codes the page shows.
    EXPECT_EQ(COS::Testing::CommandOutput("pdftotext -raw '" + pdf + "' - 2>/dev/null"), "ABC xA\nCAB\n\f");
    EXPECT_EQ(font->GetU16Codes("ABC xA"), u"ABC xA");
    // The way back from text to codes has to use the same records.
    EXPECT_EQ(font->GetCharCodes(u"CAB"), "CAB");

    // The bitmap glyph keeps its image; outlines are paths.
    const FontType3::CharProcPtr bitmap = font->GetCharProc("x");
    // An inline image is one operator in the parsed list, from its BI to its EI, so counting that
    // type counts images.
    const auto isImage = [](const ADP::Content::Operator* op) {
        return op->m_Type == ADP::Content::OperatorType_BI_ID_EI;
    };
    EXPECT_EQ(std::count_if(bitmap->begin(), bitmap->end(), isImage), 1);
    const FontType3::CharProcPtr outline = font->GetCharProc("A");
    // The outline ends with the fill, after the path has been built.
    EXPECT_EQ(outline->back()->m_Type, ADP::Content::OperatorType_f);
    // The font encodes only A, B, C, x and the space; the small a is .notdef there and has no
    // procedure.
    EXPECT_EQ(FailureCode([&] { font->GetCharProc("a"); }), Code(ERR_OBJECT_NOT_FOUND));

    RectAltTS box;
    // FontBBox reaches from 0 to 750 both ways and is scaled by 0.001, hence 0.75.
    EXPECT_FALSE(font->GetBoundingBox(box));
    EXPECT_NEAR(box.GetX0(), 0, 1e-12);
    EXPECT_NEAR(box.GetY0(), 0, 1e-12);
    EXPECT_NEAR(box.GetX1(), 0.75, 1e-12);
    EXPECT_NEAR(box.GetY1(), 0.75, 1e-12);
}

// The same kind of damage as above, but in a real file, so opening the document and reading its
// font dictionary are put to the test along with the helper.
TEST_F(FontType3Test, GhostscriptUserFontWithDamagedGlyphsStaysUsable)
{
    if (!HaveType3Tools())
        GTEST_SKIP() << "needs gs, qpdf, mutool and poppler-utils";
    const std::string made = MakeUserFontFile();
    ASSERT_FALSE(made.empty());
    const std::string qdf = Path("type3-qdf.pdf");
    // This form writes the streams uncompressed and the objects as plain text, so the edits below
    // can search for what they change.
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --qdf --object-streams=disable '" + made + "' '" + qdf + "'"));
    std::string bytes = ReadBytes(qdf);
    // Changes the first match only. An ASSERT in the lambda leaves just the lambda, so the test
    // itself goes on after a text that was not found.
    const auto replace = [&bytes](const std::string& from, const std::string& to) {
        const std::size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
    };
    // B's procedure becomes a string; C's an inline image short of its data;
    // no Widths; a singular FontMatrix.
    const std::size_t procedures = bytes.find("/CharProcs <<");
    ASSERT_NE(procedures, std::string::npos);
    // The search begins at the glyph procedures, so the same characters earlier in the file are
    // not taken for the entry.
    const std::size_t b = bytes.find("/B ", procedures);
    ASSERT_NE(b, std::string::npos);
    // Everything up to the end of the line is replaced, so the reference to the stream disappears
    // and a string stands in its place.
    bytes.replace(b, bytes.find('\n', b) - b, "/B (not a stream)");
    const std::size_t c = bytes.find("500 0 0 0 750 750 d1");
    ASSERT_NE(c, std::string::npos);
    // The image claims 99 by 99 bytes, 9801 in all, and has hardly any. The cut stops before
    // endstream, so the object stays well formed around the damaged content.
    bytes.replace(c, bytes.find("endstream", c) - c, "500 0 0 0 750 750 d1 BI /W 99 /H 99 /BPC 8 /CS /G ID xx\n");
    // Renaming the key makes the widths disappear for the reader while the rest of the dictionary
    // stays as it was.
    replace("/Widths", "/Xidths");
    // Only the y scale becomes 0. The x scale stays 0.001, so widths could still be mapped if
    // there were any.
    replace("/FontMatrix [\n    0.001\n    0\n    0\n    0.001", "/FontMatrix [\n    0.001\n    0\n    0\n    0");
    WriteBytes(Path("type3-damaged.qdf"), bytes);
    const std::string pdf = Path("type3-damaged.pdf");
    // The edits changed the lengths of objects and streams; fix-qdf works out the offsets and
    // lengths again, so only the intended damage remains.
    ASSERT_TRUE(COS::Testing::RunCommand("fix-qdf '" + Path("type3-damaged.qdf") + "' > '" + pdf + "'"));

    // Set up before the document is opened, as the damage may be noticed while the file is read
    // and not only when the font is built.
    COS::Testing::WarningCollector warnings;
    const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
    const ADP::Dictionary_FontPtr dictionary = OnlyFont(*document);
    ASSERT_FALSE(dictionary.IsEmpty());
    boost::shared_ptr<FontType3> font;
    ASSERT_TRUE(FailureCode([&] { font = Build(dictionary); }).empty());
    EXPECT_FALSE(warnings.received.empty());

    EXPECT_TRUE(font->GetCharProc("A"));
    EXPECT_TRUE(font->GetCharProc("x"));
    EXPECT_EQ(FailureCode([&] { font->GetCharProc("B"); }), Code(ERR_OBJECT_NOT_FOUND));
    // Read up to the image its end cuts short.
    EXPECT_TRUE(font->GetCharProc("C"));
    // The text does not depend on the procedures, so B still reads as B although nothing can be
    // drawn for it.
    EXPECT_EQ(font->GetU16Codes("ABC xA"), u"ABC xA");
    // With neither Widths nor MissingWidth every code measures 0, although the procedures begin
    // with a width of their own; that one is not used as a replacement.
    for (const char* code : {"A", "B", "C", " ", "x"})
        EXPECT_EQ(font->GetWidth(code), 0) << code;
    // The box would be 0.75 wide but 0 high under the damaged matrix, so it is refused.
    RectAltTS box;
    EXPECT_EQ(FailureCode([&] { font->GetBoundingBox(box); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
