// Type 0 fonts: construction, widths through W/DW and W2/DW2, the fall-backs
// of the Unicode look-ups down to the CID, the encoder's zero-width refusal,
// glyph ids through the CIDToGIDMap (hostile maps and CIDs near 2^32
// included) and through a system font standing in; and files made here
// whose per-code answers are compared with mutool trace and pdftotext.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <sstream>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Bastra/StringKinds.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Fonts/CMapTesting.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/FontType0.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using namespace Testing;
// The dictionary has a data member named Subtype beside the enum of that name, and the member
// hides the type, so naming the type takes the enum keyword.
typedef enum ADP::Dictionary_CID_Font::Subtype CIDSubtype;

// A two-byte code, high byte first: 0x0102 becomes the bytes 01 02. Bits above the low 16 are
// lost, so values must stay within 0xFFFF.
std::string Code2(unsigned value)
{
    // The braces make a string of exactly two bytes even when the first is zero, as in
    // Code2(0x41); a C string would end there and come out empty.
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// The helpers below change a font dictionary in place and must run before Build: the constructor
// fetches the CMaps, indexes the widths and copies the glyph map, so a change made afterwards
// would not reach the helper.
class FontType0Test : public FontHelperTest
{
protected:
    // The predefined CMaps are in the build's data folder.
    static void SetUpTestSuite()
    {
        // Runs once per suite, so once more for FontType0FileTest, which inherits it.
        ASSERT_TRUE(ADP::Initialize({COS::Testing::Wide(VANTRELLE_DATA_DIR)}, L"", nullptr, nullptr).empty());
    }

    // An embedded encoding CMap of the collection Foo-Bar, which has no
    // CID-to-Unicode CMap: two-byte codes are their CIDs unless cidchars
    // says otherwise.
    static void SetEncodingStream(const ADP::Dictionary_FontPtr& font, const std::string& cidChars = "",
                                  const std::string& ordering = "(Foo) /Ordering (Bar)")
    {
        // A caller that passes cidChars replaces the codespace range as well as the CID range, so
        // its text must declare both.
        ADP::Stream_CMapPtr cmap(new ADP::Stream_CMap());
        cmap->CMapName = "Foo-Bar-H";
        // The ordering argument fills the place between /Registry and /Supplement and so carries
        // the registry too: the default reads as /Registry (Foo) /Ordering (Bar) /Supplement 0.
        cmap->data = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                     "/CIDSystemInfo << /Registry " + ordering + " /Supplement 0 >> def\n"
                     "/CMapName /Foo-Bar-H def /CMapType 1 def\n" +
                     (cidChars.empty() ? std::string("1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                                     "1 begincidrange <0000> <FFFF> 0 endcidrange\n")
                                       : cidChars) +
                     "endcmap CMapName currentdict /CMap defineresource pop end end";
        // MakeType0 has filled in the name of a predefined CMap; clearing it leaves the stream as
        // the only encoding the dictionary gives.
        font->Encoding_Name.clear();
        font->Encoding_CMap = cmap;
    }

    // A Type 0 font over a predefined encoding CMap with one CIDFont of the
    // collection registry-ordering.
    static ADP::Dictionary_FontPtr MakeType0(const std::string& encoding, CIDSubtype subtype = CIDSubtype::CIDFontType2,
                                             const std::string& registry = "Foo", const std::string& ordering = "Bar")
    {
        // The result passes the constructor's check as it stands: one descendant, not empty. It
        // has no font program, no widths and no ToUnicode, so a test adds just what it is about.
        ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type0, "Test");
        font->Encoding_Name = encoding;
        ADP::Dictionary_CID_FontPtr cidFont(new ADP::Dictionary_CID_Font());
        cidFont->Subtype = subtype;
        cidFont->BaseFont = "Test";
        ADP::Dictionary_CID_SystemInfoPtr info(new ADP::Dictionary_CID_SystemInfo());
        info->Registry = ADP::ASCIIConvert(registry);
        info->Ordering = ADP::ASCIIConvert(ordering);
        cidFont->CIDSystemInfo = info;
        font->DescendantFonts.push_back(cidFont);
        return font;
    }

    static void SetToUnicode(const ADP::Dictionary_FontPtr& font, const std::string& sections)
    {
        // The sections are the codespace range and the bfchar or bfrange blocks; Wrap supplies
        // what goes around them.
        ADP::Stream_Font_ToUnicodePtr stream(new ADP::Stream_Font_ToUnicode());
        stream->data = DAL::Testing::Wrap(sections);
        font->ToUnicode = stream;
    }

    // The whole DejaVu Sans program as the CIDFont's FontFile2.
    static void Embed(const ADP::Dictionary_FontPtr& font)
    {
        // The descriptor hangs on the CIDFont, not on the Type 0 dictionary. With the program
        // present the face is the font's own, so GetGID goes by CID and glyph map and never
        // reaches StandInGID.
        ADP::Dictionary_FontDescriptorPtr descriptor = MakeDescriptor(4);
        ADP::Stream_FontFilePtr file = MakeFontFile(ReadBytes(c_DejaVuSans));
        descriptor->FontFile2 = file;
        font->DescendantFonts.front()->FontDescriptor = descriptor;
    }

    static void SetGIDMap(const ADP::Dictionary_FontPtr& font, const std::string& bytes)
    {
        // Two bytes per CID, high byte first, starting at CID 0. Empty bytes still make a stream:
        // the helper then has a map, but one too short for every CID.
        ADP::StreamPtr map(new ADP::Stream());
        map->data = bytes;
        font->DescendantFonts.front()->CIDToGIDMap_Stream = map;
    }

    boost::shared_ptr<FontType0> Build(const ADP::Dictionary_FontPtr& font, const std::wstring& systemFont = L"")
    {
        // Without a system font path both the mapped name and the path are empty, so a font that
        // embeds no program gets no face at all.
        return boost::make_shared<FontType0>(counter, cmaps, font, library, systemFont.empty() ? "" : "DejaVuSans",
                                             systemFont, NoFontMetrics);
    }
};

TEST_F(FontType0Test, AFontWithoutExactlyOneDescendantIsDamaged)
{
    ADP::Dictionary_FontPtr none = MakeType0("Identity-H");
    none->DescendantFonts.clear();
    // The same descendant twice counts as two: the constructor looks at the number of entries, not
    // at whether they differ.
    ADP::Dictionary_FontPtr two = MakeType0("Identity-H");
    two->DescendantFonts.push_back(two->DescendantFonts.front());
    ADP::Dictionary_FontPtr empty = MakeType0("Identity-H");
    // One entry, but an empty pointer: this passes the size check and is caught by the IsEmpty
    // check behind it.
    empty->DescendantFonts.front() = ADP::Dictionary_CID_FontPtr();
    for (const ADP::Dictionary_FontPtr& font : {none, two, empty})
        EXPECT_EQ(Code(ERR_PDF_RESOURCE_DAMAGED), FailureCode([&] { Build(font); }));
    // The CMap factory's failures end the construction too.
    EXPECT_EQ(Code(ERR_OBJECT_NOT_FOUND), FailureCode([&] { Build(MakeType0("No-Such-CMap")); }));
    // A CIDFont without its collection (missing, or refused as damaged)
    // takes the encoding's, and says so.
    ADP::Dictionary_FontPtr noInfo = MakeType0("Identity-H");
    noInfo->DescendantFonts.front()->CIDSystemInfo = ADP::Dictionary_CID_SystemInfoPtr();
    // The collector has to exist before Build, since the warning is raised during construction.
    COS::Testing::WarningCollector warnings;
    boost::shared_ptr<FontType0> helper;
    EXPECT_EQ("", FailureCode([&] { helper = Build(noInfo); }));
    ASSERT_TRUE(helper);
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{Code(ERR_PDF_SYNTAX)});
    std::u16string text;
    // Code 0x0041 is CID 0x41, which gives A whether the identity map of the encoding's collection
    // answers or the CID itself is taken.
    EXPECT_EQ(2u, helper->GetU16Code(Code2(0x41), text));
    EXPECT_EQ(u"A", text);
}

TEST_F(FontType0Test, WidthsComeFromWAndDWOrW2AndDW2)
{
    ADP::Dictionary_FontPtr font = MakeType0("Identity-H");
    // W [1 [500] 3 5 600], overlapping 4 8 700 behind it, and a range at the
    // top of the CID space.
    font->DescendantFonts.front()->W = {{1, 1, 500}, {3, 5, 600}, {4, 8, 700}, {65000, 65535, 250}};
    font->DescendantFonts.front()->DW = 1000;
    const boost::shared_ptr<FontType0> helper = Build(font);
    EXPECT_TRUE(helper->IsHorWriteMode());
    // CID 5 lies in both 3-5 and 4-8 and takes 600 from the range listed first; CID 6 lies only in
    // the second and takes 700. CIDs 0, 2 and 9 lie in no range and get DW, 1000 / 1000 = 1.0.
    const struct
    {
        unsigned code;
        double width;
    } rows[] = {{0, 1.0}, {1, 0.5}, {2, 1.0}, {3, 0.6}, {5, 0.6}, {6, 0.7}, {9, 1.0}, {65535, 0.25}};
    for (const auto& row : rows) {
        // The byte 01 behind the code shows that only the first code of the string is measured, as
        // a caller walking through a longer string needs.
        EXPECT_DOUBLE_EQ(row.width, helper->GetWidth(Code2(row.code) + "\x01")) << row.code;
        EXPECT_EQ(2u, helper->GetCharCodeSize(Code2(row.code)));
    }
    // Empty codes are refused in CIDOf, before the encoding CMap is asked.
    EXPECT_EQ(Code(ERR_WRONG_PARAM), FailureCode([&] { helper->GetWidth(""); }));
    // One byte is no code of Identity-H.
    EXPECT_NE("", FailureCode([&] { helper->GetWidth("\x01"); }));

    ADP::Dictionary_FontPtr vertical = MakeType0("Identity-V");
    const boost::shared_ptr<FontType0> plain = Build(vertical);
    EXPECT_FALSE(plain->IsHorWriteMode());
    // The dictionary has neither W2 nor DW2, so the default vertical advance of -1000 applies; it
    // is negative because vertical writing runs down the page.
    EXPECT_DOUBLE_EQ(-1.0, plain->GetWidth(Code2(7)));
    ADP::Dictionary_FontPtr withW2 = MakeType0("Identity-V");
    // A W2 range holds the first and last CID, then the advance w1y, then the two coordinates of
    // the position vector. GetWidth uses only the -800.
    withW2->DescendantFonts.front()->W2 = {{7, 9, -800, 500, 880}};
    withW2->DescendantFonts.front()->DW2 = {{900, -1200}};
    // A horizontal width for the same CIDs: if the writing mode were ignored, CID 8 would answer
    // 0.3 instead of -0.8.
    withW2->DescendantFonts.front()->W = {{7, 9, 300}};
    const boost::shared_ptr<FontType0> helperV = Build(withW2);
    EXPECT_DOUBLE_EQ(-0.8, helperV->GetWidth(Code2(8)));
    // CID 10 is just past the range 7-9, so the second number of DW2 applies: -1200 / 1000 = -1.2.
    EXPECT_DOUBLE_EQ(-1.2, helperV->GetWidth(Code2(10)));
}

TEST_F(FontType0Test, UnicodeFallsBackFromToUnicodeToTheCollectionToTheCID)
{
    // Codes 0x0041 and 0x0042 map to A and B, 0x0043 to U+0000.
    const std::string sections = "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                 "2 beginbfchar <0041> <0041> <0043> <0000> endbfchar\n"
                                 "1 beginbfrange <0042> <0042> <0042> endbfrange";
    // Each row picks which of the three sources are there, so that the text expected can come only
    // from the step of the fall-back it is about.
    struct Row
    {
        bool toUnicode;
        const char* ordering; // Japan1 has a CID-to-Unicode CMap, Bar none
        bool ownEncoding;     // Foo-Bar, else Identity-H (Adobe-Identity, an identity CMap to Unicode)
        unsigned code;
        std::u16string text;
    };
    // Code 0x43 maps to U+0000, which DropIfNul turns into an empty text; that is an answer, and
    // the CID is not tried. Code 0x0102 is inside the codespace but has no entry, so ToUnicode
    // throws and, with no collection map for Foo-Bar, the CID becomes U+0102.
    const Row rows[] = {
        {true, "Bar", true, 0x41, u"A"},
        {true, "Bar", true, 0x42, u"B"},
        {true, "Bar", true, 0x43, u""},
        {true, "Bar", true, 0x0102, u"\u0102"},
        {true, "Japan1", false, 0x22, u"A"}, // CID 34 of Adobe-Japan1
        {false, "Japan1", false, 0x22, u"A"},       // CID 34
        {false, "Bar", true, 0x22, u"\u0022"},
        {false, "Bar", true, 0xFFFF, u"\uFFFF"},
        {false, "Bar", false, 0x1234, u"\u1234"},
    };
    for (const Row& row : rows) {
        ADP::Dictionary_FontPtr font = MakeType0("Identity-H", CIDSubtype::CIDFontType0, "Adobe", row.ordering);
        if (row.ownEncoding)
            SetEncodingStream(font);
        if (row.toUnicode)
            SetToUnicode(font, sections);
        const boost::shared_ptr<FontType0> helper = Build(font);
        // The map is there in two cases: Identity-H was kept, whatever the ordering, or the
        // CIDFont's own collection is Adobe-Japan1.
        EXPECT_EQ(static_cast<bool>(helper->GetCIDToUnicodeCMap()),
                  !row.ownEncoding || std::string(row.ordering) == "Japan1");
        // Filled beforehand, so that the row expecting an empty text fails if GetU16Code leaves
        // the old content in place.
        std::u16string text = u"left over";
        // The trailing byte 7F belongs to the next code and must not be counted: the size stays 2
        // whichever source gives the text.
        EXPECT_EQ(2u, helper->GetU16Code(Code2(row.code) + "\x7F", text)) << row.code;
        EXPECT_EQ(row.text, text) << row.code;
    }
    const boost::shared_ptr<FontType0> helper = Build(MakeType0("Identity-H"));
    std::u16string text;
    EXPECT_EQ(Code(ERR_WRONG_PARAM), FailureCode([&] { helper->GetU16Code("", text); }));
    EXPECT_NE("", FailureCode([&] { helper->GetU16Code("\x01", text); }));
    // GetU16Codes walks the string by the sizes GetU16Code returns, here two steps of two bytes.
    EXPECT_EQ(u"\u0041\u0102", helper->GetU16Codes(Code2(0x41) + Code2(0x102)));
}

TEST_F(FontType0Test, TheCollectionOfAnEmbeddedEncodingIsReadFromItsDictionary)
{
    // The CIDFont's collection has no CMap to Unicode; the encoding's,
    // written in double angle brackets, has.
    ADP::Dictionary_FontPtr font = MakeType0("Identity-H");
    // The Type 0 font's encoding now names Adobe-Japan1 while its CIDFont still says Foo-Bar, so a
    // CID-to-Unicode CMap can come only from the encoding.
    SetEncodingStream(font, "", "(Adobe) /Ordering (Japan1)");
    const boost::shared_ptr<FontType0> helper = Build(font);
    ASSERT_TRUE(helper->GetCIDToUnicodeCMap());
    std::u16string text;
    // CID 34 is A in Adobe-Japan1. Without the collection's map the CID itself would stand in and
    // give U+0022, a quotation mark.
    EXPECT_EQ(2u, helper->GetU16Code(Code2(34), text));
    EXPECT_EQ(u"A", text);
}

TEST_F(FontType0Test, AOneByteToUnicodeIsTriedBehindLeadingZeroBytes)
{
    ADP::Dictionary_FontPtr font = MakeType0("Identity-H");
    // The encoding reads two bytes and this CMap one. The first attempt reads the leading 00,
    // which has no entry, and fails; only then is the rest behind the zero byte tried.
    SetToUnicode(font, "1 begincodespacerange <00> <FF> endcodespacerange\n"
                       "1 beginbfrange <41> <5A> <0041> endbfrange");
    const boost::shared_ptr<FontType0> helper = Build(font);
    std::u16string text;
    // The length is given because the string begins with a zero byte. The first nonzero byte is at
    // 1, and size - common is 2 - 1 = 1, so the short code 41 is looked up and gives A. The size
    // returned is still the encoding's 2.
    EXPECT_EQ(2u, helper->GetU16Code(std::string("\0A", 2), text));
    EXPECT_EQ(u"A", text);
    // A nonzero first byte is no short code: the CID stands.
    EXPECT_EQ(2u, helper->GetU16Code(std::string("\x01" "A", 2), text));
    // Here the first nonzero byte is at 0, before size - common = 1, so the short look-up is
    // skipped. Taking just the last byte would wrongly give A.
    EXPECT_EQ(u"\u0141", text);
    // Each step uses up two bytes although the match was on one; returning the short size would
    // leave the walk in the middle of a code.
    EXPECT_EQ(u"ZA", helper->GetU16Codes(std::string("\0Z\0A", 4)));
}

TEST_F(FontType0Test, TheEncoderRefusesCodesOfZeroWidth)
{
    ADP::Dictionary_FontPtr font = MakeType0("Identity-H");
    font->DescendantFonts.front()->W = {{0x42, 0x42, 0}};
    // Foo-Bar has no CID-to-Unicode CMap and the font no ToUnicode, so GetCharCode takes the first
    // UTF-16 unit as the CID and asks the encoding for its code.
    SetEncodingStream(font);
    const boost::shared_ptr<FontType0> byCID = Build(font);
    std::string code = "left over";
    EXPECT_EQ(1u, byCID->GetCharCode(u"A", code));
    EXPECT_EQ(Code2(0x41), code);
    // B does have a code, 0x0042, but GetWidth gives 0 for it. The refusal comes after the
    // look-up, so the code already found has to be cleared again.
    EXPECT_EQ(Code(ERR_CANNOT_MAP_CHARACTER), FailureCode([&] { byCID->GetCharCode(u"B", code); }));
    EXPECT_EQ("", code);
    EXPECT_EQ(Code(ERR_WRONG_PARAM), FailureCode([&] { byCID->GetCharCode(u"", code); }));

    ADP::Dictionary_FontPtr mapped = MakeType0("Identity-H");
    // Code 5 stands for the two letters fi, code 6 for B; the letter x has no code.
    SetToUnicode(mapped, "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                         "2 beginbfchar <0005> <00660069> <0006> <0042> endbfchar");
    mapped->DescendantFonts.front()->W = {{6, 6, 0}};
    const boost::shared_ptr<FontType0> byText = Build(mapped);
    // The match covers fi and returns 2, the units used, so that a caller's walk goes on at the x.
    // The unknown x does no harm, as only the start of the text is encoded.
    EXPECT_EQ(2u, byText->GetCharCode(u"fix", code));
    EXPECT_EQ(Code2(5), code);
    EXPECT_EQ(Code(ERR_CANNOT_MAP_CHARACTER), FailureCode([&] { byText->GetCharCode(u"B", code); }));
    // One refused character fails the whole string: fi alone would encode, but the B behind it has
    // zero width.
    EXPECT_EQ(Code(ERR_CANNOT_MAP_CHARACTER), FailureCode([&] { byText->GetCharCodes(u"fiB"); }));

    // With no ToUnicode the text goes to a CID through the Adobe-Japan1 map and back to a code
    // through the encoding. Codes of UniJIS-UCS2-H are UCS-2 values, so U+30AB comes back as
    // 0x30AB.
    ADP::Dictionary_FontPtr japanese = MakeType0("UniJIS-UCS2-H", CIDSubtype::CIDFontType0, "Adobe", "Japan1");
    const boost::shared_ptr<FontType0> byCollection = Build(japanese);
    EXPECT_EQ(Code2(0x30AB), byCollection->GetCharCodes(u"\u30AB"));
}

TEST_F(FontType0Test, GlyphsOfTheEmbeddedProgramGoThroughTheCIDToGIDMap)
{
    // 600 bytes cover CIDs 0 to 299. CID 0x0102 is 258, so its entry is at bytes 516 and 517; 00
    // 9A makes glyph 154.
    std::string map516(600, '\0');
    map516[516] = '\x00';
    map516[517] = '\x9A';
    // Both bytes are above 0x7F: where char is signed they would be negative without the cast to
    // unsigned char, and the glyph id would come out wrong.
    std::string map81F3(600, '\0');
    map81F3[516] = '\x81';
    map81F3[517] = '\xF3';
    struct Row
    {
        const char* name;
        bool stream;
        std::string map;
        unsigned code;
        FreeType::GID gid;
    };
    // A map of 100 bytes ends with CID 49, whose entry is bytes 98 and 99. CID 50 would need 102
    // bytes, so it stands for itself, and one odd byte more does not change that.
    const Row rows[] = {
        {"identity", false, "", 0x0102, 258},
        {"stream", true, map516, 0x0102, 154},
        {"high byte", true, map81F3, 0x0102, 0x81F3},
        {"short map, inside", true, std::string(100, '\x01'), 49, 0x0101},
        {"short map, beyond", true, std::string(100, '\x01'), 50, 50},
        {"odd length", true, std::string(101, '\x01'), 50, 50},
        {"empty map", true, "", 7, 7},
    };
    for (const Row& row : rows) {
        ADP::Dictionary_FontPtr font = MakeType0("Identity-H");
        Embed(font);
        if (row.stream)
            SetGIDMap(font, row.map);
        const boost::shared_ptr<FontType0> helper = Build(font);
        // The loop needs a face: without one GetGID returns 0 before it looks at the map.
        ASSERT_TRUE(helper->GetFace()) << row.name;
        EXPECT_EQ(row.gid, helper->GetGID(Code2(row.code))) << row.name;
    }
    // A CIDFontType0 program is indexed by CID.
    ADP::Dictionary_FontPtr cff = MakeType0("Identity-H", CIDSubtype::CIDFontType0);
    // Embed stores the program as FontFile2 whatever the subtype. The subtype alone decides here:
    // were the map consulted, CID 0x0102 would give 154 instead of 258.
    Embed(cff);
    SetGIDMap(cff, map516);
    EXPECT_EQ(258u, Build(cff)->GetGID(Code2(0x0102)));
    // Without a face there is no glyph, and no face to hand out.
    const boost::shared_ptr<FontType0> bare = Build(MakeType0("Identity-H"));
    EXPECT_EQ(0u, bare->GetGID(Code2(0x0102)));
    EXPECT_EQ(Code(ERR_OBJ_NOT_SUPPORTED_OPERATION), FailureCode([&] { bare->GetFace(); }));
    // The check for empty codes comes before the one for a missing face, so a helper without a
    // face still refuses them instead of answering 0.
    EXPECT_EQ(Code(ERR_WRONG_PARAM), FailureCode([&] { bare->GetGID(""); }));
}

TEST_F(FontType0Test, CIDsNearTheTopOfThirtyTwoBitsNeverReadPastTheMap)
{
    // An embedded encoding CMap gives CIDs whose map position overflows 32
    // bits: 2 x cid + 2 wraps round to a small number there.
    ADP::Dictionary_FontPtr font = MakeType0("Identity-H");
    // For 2147483647, 2 x cid + 2 is 4294967296, which is 0 in 32 bits; for 4294967295 it is 0 as
    // well, and for 2147483648 it is 2. Each would pass the size check against a 64-byte map. In
    // 64 bits all three lie far beyond the end, and the CID is returned.
    SetEncodingStream(font, "1 begincodespacerange <00> <FF> endcodespacerange\n"
                            "3 begincidchar <01> 2147483647 <02> 4294967295 <03> 2147483648 endcidchar\n");
    font->DescendantFonts.front()->W = {{4294967295u, 4294967295u, 333}};
    Embed(font);
    SetGIDMap(font, std::string(64, '\x07'));
    const boost::shared_ptr<FontType0> helper = Build(font);
    EXPECT_EQ(2147483647u, helper->GetGID("\x01"));
    EXPECT_EQ(4294967295u, helper->GetGID("\x02"));
    EXPECT_EQ(2147483648u, helper->GetGID("\x03"));
    EXPECT_DOUBLE_EQ(0.333, helper->GetWidth("\x02"));
    // Code 01 is CID 2147483647, outside the one range of W, and the font sets no DW, so the
    // default of 1000 applies.
    EXPECT_DOUBLE_EQ(1.0, helper->GetWidth("\x01"));
    std::u16string text;
    // The codespace has one-byte codes, so the size is 1. With no Unicode source the low 16 bits
    // of the CID become the unit: 4294967295 & 0xFFFF is 0xFFFF.
    EXPECT_EQ(1u, helper->GetU16Code("\x02", text));
    EXPECT_EQ(u"\uFFFF", text);
}

TEST_F(FontType0Test, ASystemFontStandsInThroughTheUnicodeOfTheCID)
{
    // A face of the same file opened apart from the helper, so that the glyph ids expected do not
    // depend on the code under test.
    FreeType::Face dejaVu(library, COS::Testing::Wide(c_DejaVuSans));
    const FreeType::GID ligature = dejaVu.GetGID(static_cast<unsigned long>(0xFB01));
    const FreeType::GID letterA = dejaVu.GetGID(static_cast<unsigned long>('A'));
    // Glyph 0 means the face lacks the character, and the ligature row would then prove nothing.
    ASSERT_NE(0u, ligature);
    const std::string sections = "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                 "2 beginbfchar <0005> <00660069> <0006> <0041> endbfchar";
    struct Row
    {
        CIDSubtype subtype;
        bool toUnicode;
        bool ownEncoding; // Foo-Bar: no CID-to-Unicode CMap
        unsigned code;
        FreeType::GID gid;
    };
    // Code 5 has the two-letter text fi, which SingleUnit turns into the ligature U+FB01 for the
    // charmap. In the last row the identity map comes first and makes code 6 the character U+0006,
    // for which the face has no glyph; ToUnicode would have given A.
    const Row rows[] = {
        {CIDSubtype::CIDFontType2, true, true, 5, ligature},
        {CIDSubtype::CIDFontType2, true, true, 6, letterA},
        // Codes ToUnicode does not know, or no Unicode source at all: the
        // CID, or for CIDFontType0 the face's glyph of the CID as a
        // character.
        {CIDSubtype::CIDFontType2, true, true, 0x41, 0x41},
        {CIDSubtype::CIDFontType0, true, true, 0x41, letterA},
        {CIDSubtype::CIDFontType2, false, true, 0x41, 0x41},
        {CIDSubtype::CIDFontType0, false, true, 0x41, letterA},
        // Identity-H brings the identity CID-to-Unicode CMap of its
        // collection, which comes before ToUnicode.
        {CIDSubtype::CIDFontType2, true, false, 0x41, letterA},
        {CIDSubtype::CIDFontType2, true, false, 6, 0},
    };
    for (const Row& row : rows) {
        ADP::Dictionary_FontPtr font = MakeType0("Identity-H", row.subtype);
        if (row.ownEncoding)
            SetEncodingStream(font);
        if (row.toUnicode)
            SetToUnicode(font, sections);
        // A font file path without an embedded program: the face is not the font's own, which
        // sends GetGID to StandInGID.
        const boost::shared_ptr<FontType0> helper = Build(font, COS::Testing::Wide(c_DejaVuSans));
        ASSERT_TRUE(helper->GetFace());
        EXPECT_FALSE(helper->IsEmbedded());
        EXPECT_EQ(row.gid, helper->GetGID(Code2(row.code))) << row.code;
    }
    // Through the collection: CID 34 of Adobe-Japan1 is A.
    ADP::Dictionary_FontPtr japanese = MakeType0("Identity-H", CIDSubtype::CIDFontType2, "Adobe", "Japan1");
    // Taken as a glyph id or as a character, CID 34 would not give the A; only the step through
    // the Adobe-Japan1 map does.
    EXPECT_EQ(letterA, Build(japanese, COS::Testing::Wide(c_DejaVuSans))->GetGID(Code2(34)));
}

TEST_F(FontType0Test, EveryQueryStampsTheHelper)
{
    const boost::shared_ptr<FontType0> helper = Build(MakeType0("Identity-H"));
    std::uint64_t last = helper->GetTimeStamp();
    std::u16string text;
    std::string code;
    // GetFace is left out because this helper has no face and the call would throw.
    const std::function<void()> queries[] = {
        [&] { helper->GetCharCodeSize(Code2(1)); }, [&] { helper->GetU16Code(Code2(1), text); },
        [&] { helper->GetCharCode(u"A", code); },   [&] { helper->GetWidth(Code2(1)); },
        [&] { helper->IsHorWriteMode(); },          [&] { helper->GetGID(Code2(1)); },
    };
    for (const auto& query : queries) {
        query();
        // Greater, not greater by one: GetWidth, for example, stamps once itself and again through
        // IsHorWriteMode.
        EXPECT_GT(helper->GetTimeStamp(), last);
        last = helper->GetTimeStamp();
    }
    // A refused query is stamped too.
    const std::function<void()> refused[] = {
        [&] { helper->GetU16Code(std::string(), text); },
        [&] { helper->GetCharCode(std::u16string(), code); },
        [&] { helper->GetGID(std::string()); },
    };
    // The stamp is set before the arguments are checked. Moving a check for empty input ahead of
    // UpdateTimeStamp would fail here.
    for (const auto& query : refused) {
        EXPECT_FALSE(Bastra::CaughtErrors(query).empty());
        EXPECT_GT(helper->GetTimeStamp(), last);
        last = helper->GetTimeStamp();
    }
}


// What mutool trace shows of one glyph.
struct TracedGlyph
{
    std::u16string unicode;
    std::string glyph;
    // The position on the page. The advance of a glyph is not shown; it is the difference to the x
    // of the next one.
    double x = 0;
};

std::string Attribute(const std::string& line, const std::string& name)
{
    // The space in front keeps a short name from matching the tail of a longer one: x must not be
    // found at the end of another attribute's name.
    const std::string key = " " + name + "=\"";
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = at + key.size();
    // The value runs up to the next quotation mark; a name that is not on the line gives an empty
    // string above.
    return line.substr(start, line.find('"', start) - start);
}

// The glyphs of every span, in order.
std::vector<std::vector<TracedGlyph>> Trace(const std::string& pdf)
{
    // One inner vector per span element, so a caller can set each span against the string one font
    // has shown. The reading goes line by line and relies on an element and its attributes sharing
    // a line.
    std::vector<std::vector<TracedGlyph>> spans;
    std::istringstream lines(COS::Testing::CommandOutput("mutool trace '" + pdf + "' 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("<span ") != std::string::npos)
            spans.emplace_back();
        else if (line.find("<g ") != std::string::npos && !spans.empty()) {
            TracedGlyph glyph;
            Bastra::U8SysToU16(Attribute(line, "unicode"), glyph.unicode);
            glyph.glyph = Attribute(line, "glyph");
            std::istringstream number(Attribute(line, "x"));
            // A new stream takes the global locale, in which the decimal separator may be a comma;
            // the trace writes a point.
            number.imbue(std::locale::classic());
            number >> glyph.x;
            spans.back().push_back(glyph);
        }
    }
    return spans;
}

std::string StreamObject(const std::string& dictionary, const std::string& data)
{
    // Length counts the data alone, not the line break in front of endstream. The data may hold
    // zero bytes, since the string carries its own size.
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A file of two Type 0 fonts, written by hand and rewritten by qpdf (which
// compresses the streams): F1 embeds the whole DejaVu Sans as CIDFontType2
// with a CIDToGIDMap stream, W of its own and a ToUnicode CMap; F2 is a
// non-embedded Japanese CIDFontType0 over the predefined UniJIS-UCS2-H; F3
// another over 90ms-RKSJ-H, whose codes are one or two bytes long.
class FontType0FileTest : public FontType0Test
{
protected:
    // Must equal the size in the Tf operators of the content stream: ExpectAgreement multiplies
    // widths by it to get distances on the page, for example 0.5 x 20 = 10.
    static constexpr double c_Size = 20;

    void SetUp() override
    {
        // The test's own folder: the files below go there, not into the
        // folder the tests run from.
        FontType0Test::SetUp();
        // A missing tool skips the test, body included, because the skip happens in SetUp.
        for (const char* tool : {"qpdf", "mutool", "pdftotext"})
            if (!COS::Testing::HaveTool(tool))
                GTEST_SKIP() << tool << " missing";
        FreeType::Face dejaVu(library, COS::Testing::Wide(c_DejaVuSans));
        // Code i is CID i, drawn with the glyph of the i-th text.
        const std::u16string texts[] = {u"H", u"e", u"l", u"o", u"fi", u"\u00F6", u"\u20AC"};
        // What the F1 line reads as: the l comes twice though it has one code, and fi is two
        // characters drawn by one.
        const std::u16string shown = u"Hellofi\u00F6\u20AC";
        // The entry of CID 0, glyph 0. The texts count from CID 1, so the first entry of the loop
        // has to land at bytes 2 and 3.
        std::string map(2, '\0');
        std::string widths;
        std::string bfchars;
        CID cid = 0;
        for (const std::u16string& text : texts) {
            ++cid;
            // The code for fi is drawn with the single ligature glyph, while its ToUnicode entry
            // below spells out both letters.
            const unsigned long unit = text == u"fi" ? 0xFB01 : text.front();
            const FreeType::GID gid = dejaVu.GetGID(unit);
            ASSERT_NE(0u, gid);
            map += Code2(gid);
            // Widths apart from the program's: the positions must follow W.
            widths += std::to_string(static_cast<int>(
                          dejaVu.GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE) * 1000 + 0.5) + 10 * cid) + " ";
            // Two bytes for each UTF-16 unit, so fi becomes <00660069>.
            std::string unicode;
            for (const char16_t unitOfText : text)
                unicode += Code2(unitOfText);
            bfchars += "<" + COS::Testing::Hex(Code2(cid)) + "> <" + COS::Testing::Hex(unicode) + ">\n";
        }
        // Looks each character up by the first unit of a text. The loop stops after the f: it has
        // already chosen the code of fi, and no text begins with i.
        for (const char16_t unit : shown) {
            const auto at = std::find_if(std::begin(texts), std::end(texts),
                                         [&](const std::u16string& text) { return text.front() == unit; });
            m_Codes1 += Code2(static_cast<unsigned>(at - std::begin(texts)) + 1);
            if (*at == u"fi")
                break;
        }
        // The codes of the last two texts, which the loop did not reach. The whole string is the
        // CIDs 1 2 3 3 4 5 6 7.
        m_Codes1 += Code2(6) + Code2(7);
        // Codes of UniJIS-UCS2-H are UCS-2 values: A, the hiragana a, the sun and B.
        m_Codes2 = Code2(0x41) + Code2(0x3042) + Code2(0x65E5) + Code2(0x42);
        // Shift-JIS: A, hiragana a, half-width katakana a, the sun, B.
        m_Codes3 = std::string("A\x82\xA0\xB1\x93\xFA" "B");

        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 10 0 R "
                   "/F2 20 0 R /F3 30 0 R >> >> /Contents 4 0 R >>");
        // One text object per font, in the order F1, F2, F3. The trace test counts on one span for
        // each and pairs them with the code strings by position.
        pdf.Add(4, StreamObject("", "BT /F1 20 Tf 72 700 Td <" + COS::Testing::Hex(m_Codes1) +
                                        "> Tj ET\nBT /F2 20 Tf 72 650 Td <" + COS::Testing::Hex(m_Codes2) +
                                        "> Tj ET\nBT /F3 20 Tf 72 600 Td <" + COS::Testing::Hex(m_Codes3) +
                                        "> Tj ET"));
        pdf.Add(10, "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                    "/DescendantFonts [11 0 R] /ToUnicode 15 0 R >>");
        // The single list in W starts at CID 1 and takes the widths in the order the loop built
        // them, one for each text.
        pdf.Add(11, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << /Registry "
                    "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 12 0 R /W [1 [" +
                        widths + "]] /CIDToGIDMap 14 0 R >>");
        const std::string metrics = "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80";
        pdf.Add(12, "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 4 /FontBBox [-1021 -463 1793 1232] " +
                        metrics + " /FontFile2 13 0 R >>");
        pdf.Add(13, StreamObject("", ReadBytes(c_DejaVuSans)));
        pdf.Add(14, StreamObject("", map));
        // After the loop cid equals the number of texts, 7, which is the count beginbfchar must
        // announce.
        pdf.Add(15, StreamObject("", DAL::Testing::Wrap("1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
                                          std::to_string(cid) + " beginbfchar\n" + bfchars + "endbfchar")));
        pdf.Add(20, "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /UniJIS-UCS2-H "
                    "/DescendantFonts [21 0 R] >>");
        // W uses both of its forms: a list giving CID 34, the A, 500, and a range giving CID 35,
        // the B, 650. The kana and the kanji take DW, 900.
        pdf.Add(21, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << /Registry "
                    "(Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 22 0 R /DW 900 "
                    "/W [34 [500] 35 35 650] >>");
        pdf.Add(22, "<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 6 /FontBBox [-170 -331 1024 903] " +
                        metrics + " >>");
        pdf.Add(30, "<< /Type /Font /Subtype /Type0 /BaseFont /GothicBBB-Medium /Encoding /90ms-RKSJ-H "
                    "/DescendantFonts [31 0 R] >>");
        // Two ranges and DW give the widths 500, 520 and 950, which are advances of 10, 10.4 and
        // 19 at size 20. A code put under the wrong CID range shows up as a wrong distance.
        pdf.Add(31, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /GothicBBB-Medium /CIDSystemInfo << "
                    "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 32 0 R /DW 950 "
                    "/W [231 325 500 327 389 520] >>");
        pdf.Add(32, "<< /Type /FontDescriptor /FontName /GothicBBB-Medium /Flags 4 /FontBBox [-174 -268 1001 "
                    "944] " + metrics + " >>");
        // Size is one more than the highest object number, 32.
        pdf.StartXRef(pdf.Table("/Root 1 0 R /Size 33"));
        const std::string built = Path("type0-built.pdf");
        m_Path = Path("type0.pdf");
        WriteBytes(built, pdf.bytes);
        ASSERT_TRUE(COS::Testing::RunCommand("qpdf --object-streams=disable --compress-streams=y '" + built +
                                             "' '" + m_Path + "'"));
        ASSERT_TRUE(COS::Testing::RunCommand("qpdf --check '" + m_Path + "' >/dev/null"));
        m_Document = OpenTyped(m_Path);
        const auto fonts = Fonts(*m_Document);
        // Checked before the at calls below, which would throw for a font the file did not yield.
        ASSERT_EQ(1u, fonts.count("DejaVuSans"));
        ASSERT_EQ(1u, fonts.count("Ryumin-Light"));
        ASSERT_EQ(1u, fonts.count("GothicBBB-Medium"));
        m_Embedded = Build(fonts.at("DejaVuSans").first);
        // No system font is passed, so the two Japanese helpers have no face and their glyph names
        // cannot be compared.
        m_Japanese = Build(fonts.at("Ryumin-Light").first);
        m_ShiftJIS = Build(fonts.at("GothicBBB-Medium").first);
    }

    // Per code: the text, the advance to the next glyph and, where the
    // helper has a face, the glyph name, as mutool shows them.
    static void ExpectAgreement(const FontType0& helper, std::string codes, const std::vector<TracedGlyph>& glyphs,
                                bool names)
    {
        // Index of the glyph entry the current code starts at. It can move faster than the codes,
        // as one code may have several entries.
        std::size_t i = 0;
        while (!codes.empty()) {
            // Ends the comparison when the trace has fewer entries than the codes need, before an
            // entry past the end is read.
            ASSERT_LT(i, glyphs.size());
            std::u16string text;
            const std::size_t size = helper.GetU16Code(codes, text);
            // Only the first unit is compared: the entry of the fi code shows the f, and the i has
            // an entry of its own.
            EXPECT_EQ(glyphs[i].unicode, text.substr(0, 1)) << i;
            // A code of several characters shows as several glyph entries.
            const std::size_t next = i + std::max<std::size_t>(text.size(), 1);
            // The last code has no glyph behind it to measure to, so its advance goes unchecked.
            if (next < glyphs.size())
                EXPECT_NEAR(glyphs[next].x - glyphs[i].x, helper.GetWidth(codes) * c_Size, 1e-3) << i;
            if (names)
                EXPECT_EQ(glyphs[i].glyph, helper.GetFace()->GetGlyphName(helper.GetGID(codes))) << i;
            // The size comes from the encoding: for the Shift-JIS font one byte for A, two for 82
            // A0. A wrong size would put every later code out of step with the glyphs.
            codes.erase(0, size);
            i = next;
        }
        // Entries left over mean that the trace drew more than the codes account for.
        EXPECT_EQ(glyphs.size(), i);
    }

    // The file as qpdf rewrote it, which both the helpers and the outside tools read.
    std::string m_Path;
    boost::shared_ptr<ADP::Document> m_Document;
    std::string m_Codes1;
    std::string m_Codes2;
    std::string m_Codes3;
    boost::shared_ptr<FontType0> m_Embedded;
    boost::shared_ptr<FontType0> m_Japanese;
    boost::shared_ptr<FontType0> m_ShiftJIS;
};

TEST_F(FontType0FileTest, EveryCodeAgreesWithMutoolTrace)
{
    EXPECT_TRUE(m_Embedded->IsEmbedded());
    EXPECT_FALSE(m_Japanese->IsEmbedded());
    const auto spans = Trace(m_Path);
    ASSERT_EQ(3u, spans.size()) << COS::Testing::CommandOutput("mutool trace '" + m_Path + "'");
    // Only the embedded font has a face, so only here are glyph names compared as well.
    ExpectAgreement(*m_Embedded, m_Codes1, spans[0], true);
    ExpectAgreement(*m_Japanese, m_Codes2, spans[1], false);
    ExpectAgreement(*m_ShiftJIS, m_Codes3, spans[2], false);
}

TEST_F(FontType0FileTest, TheTextAgreesWithPdftotext)
{
    std::u16string expected;
    Bastra::U8SysToU16(COS::Testing::CommandOutput("pdftotext -enc UTF-8 '" + m_Path + "' - 2>/dev/null"), expected);
    // The three lines stand at different heights on the page, and the tool puts each on a line of
    // its own; the line breaks between them match that.
    const std::u16string text = m_Embedded->GetU16Codes(m_Codes1) + u"\n" + m_Japanese->GetU16Codes(m_Codes2) +
                                u"\n" + m_ShiftJIS->GetU16Codes(m_Codes3);
    expected.erase(std::remove(expected.begin(), expected.end(), u'\f'), expected.end());
    // The tool ends its output with line breaks that no font has shown.
    while (!expected.empty() && expected.back() == u'\n')
        expected.pop_back();
    // The literal pins the text itself, so an error shared with the tool would not go unnoticed.
    EXPECT_EQ(u"Hellofi\u00F6\u20AC\nA\u3042\u65E5B\nA\u3042\uFF71\u65E5B", text);
    EXPECT_EQ(expected, text);
    // And back: the text encodes to codes that decode to it again. Not
    // always to the same codes: the Japanese collection shares one CID
    // between U+65E5 and the radical U+2F47, whose code comes first.
    EXPECT_EQ(m_Codes1, m_Embedded->GetCharCodes(u"Hellofi\u00F6\u20AC"));
    const std::string codes = m_Japanese->GetCharCodes(u"A\u65E5B");
    EXPECT_EQ(Code2(0x41) + Code2(0x2F47) + Code2(0x42), codes);
    // The code differs from the one the page shows, yet it leads to the same CID and so decodes to
    // U+65E5 again.
    EXPECT_EQ(u"A\u65E5B", m_Japanese->GetU16Codes(codes));
}


// Damaged W arrays and glyph maps in a file read as it was written: each
// font still builds, and answers from what it could read.
TEST_F(FontType0Test, DamagedWidthsAndGlyphMapsLeaveTheFontUsable)
{
    // Numbers out of range cost only their own entry: with the range 5 3 dropped, CID 4 gets the
    // default 1.0. An element of the wrong type costs the whole array: with /wide in the list,
    // even the sound entry for CID 9 is gone and DW gives 0.6. Where no usable map is left, the
    // glyph id is the CID.
    const struct
    {
        const char* name;
        // Pasted as it is into the CIDFont dictionary. The entries may refer to the streams 8 and
        // 9 added below; object 99 does not exist.
        const char* cidFontEntries;
        unsigned code;
        double width;
        FreeType::GID gid;
    } rows[] = {
        {"widths in a list", "/W [1 [500 600] 9 [250]]", 9, 0.25, 9},
        {"a range running backwards", "/W [5 3 700 6 [400]]", 4, 1.0, 4},
        {"a range beyond 32 bits", "/W [4294967295 4294967297 100 2 [300]]", 2, 0.3, 2},
        {"a last CID beyond 32 bits", "/W [3 4294967296 100 2 [300]]", 3, 1.0, 3},
        {"a list running past the last CID", "/W [4294967294 [100 200 300] 2 [300]]", 2, 0.3, 2},
        {"W no array", "/W 12 /DW 600", 1, 0.6, 1},
        {"a negative width", "/W [1 1 -500]", 1, -0.5, 1},
        {"DW no number", "/DW /Wide", 1, 1.0, 1},
        // A damaged W gives every CID DW.
        {"a width no number", "/W [1 [500 /wide] 9 [250]] /DW 600", 9, 0.6, 9},
        {"a CID no number", "/W [(1) [500]] /DW 600", 1, 0.6, 1},
        {"a negative CID", "/W [-1 [500]]", 1, 1.0, 1},
        {"an element that is not there", "/W [1 99 0 R] /DW 600", 1, 0.6, 1},
        {"a damaged W2", "/W [1 [500]] /W2 [1 [-1000 500 (x)]]", 1, 0.5, 1},
        {"a map under an unknown filter", "/CIDToGIDMap 8 0 R", 1, 1.0, 1},
        {"a map of odd length", "/CIDToGIDMap 9 0 R", 2, 1.0, 2},
        {"a map of odd length, inside", "/CIDToGIDMap 9 0 R", 1, 1.0, 0x0203},
        {"a map name not Identity", "/CIDToGIDMap /Other", 7, 1.0, 7},
    };
    // Read once, since each row writes the whole program into its file again.
    const std::string dejaVu = ReadBytes(c_DejaVuSans);
    for (const auto& row : rows) {
        COS::Testing::PdfBuilder pdf;
        COS::Testing::AddMinimalPages(pdf);
        pdf.Add(5, "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                   "/DescendantFonts [6 0 R] >>");
        pdf.Add(6, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << "
                               "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R ") +
                       row.cidFontEntries + " >>");
        pdf.Add(7, "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 4 /FontBBox [0 0 1000 1000] "
                   "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 10 0 R >>");
        pdf.Add(8, StreamObject("/Filter /NoSuchDecode", "\x00\x05\x00\x06"));
        // The length is given because the data begins with zero bytes. CID 1 has bytes 2 and 3, so
        // glyph 0x0203; CID 2 would need six bytes where there are five, and stands for itself.
        pdf.Add(9, StreamObject("", std::string("\x00\x00\x02\x03\x04", 5)));
        pdf.Add(10, StreamObject("", dejaVu));
        pdf.StartXRef(pdf.Table("/Root 1 0 R /Size 11"));
        WriteBytes(Path("damaged.pdf"), pdf.bytes);
        const boost::shared_ptr<ADP::Document> document = OpenTyped(Path("damaged.pdf"));
        const auto fonts = Fonts(*document);
        ASSERT_EQ(1u, fonts.count("DejaVuSans")) << row.name;
        boost::shared_ptr<FontType0> helper;
        // A construction that fails is noted under the name of its row, and the check below moves
        // on, so the remaining rows are still tried.
        EXPECT_EQ("", FailureCode([&] { helper = Build(fonts.at("DejaVuSans").first); })) << row.name;
        if (!helper)
            continue;
        EXPECT_DOUBLE_EQ(row.width, helper->GetWidth(Code2(row.code))) << row.name;
        // The program is embedded, so this is the CID or its map entry, not a look-up by
        // character.
        EXPECT_EQ(row.gid, helper->GetGID(Code2(row.code))) << row.name;
    }
}
} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
