// Simple fonts: the base encoding decided from the Encoding entry, the name,
// the embedded face and the Symbolic flag; the per-code queries over the 256
// records, with the lowest-code search of the encoder; and the fonts of a
// Ghostscript file, intact and damaged, whose records a small subclass fills
// from the Widths array and the ToUnicode CMap the base obtained.
#include <algorithm>
#include <optional>

#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/FreeType.h"
#include "Folvex/DAL/Fonts/SimpleFont.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using namespace Testing;

// Stands in for a concrete font class: it writes the protected m_Glyphs records itself, so the
// queries of SimpleFont can be checked against records the test knows exactly.
class TableFont : public SimpleFont
{
public:
    TableFont(const boost::shared_ptr<std::uint64_t>& counter, CMaps& cmaps, const ADP::Dictionary_FontPtr& font,
              const FreeType::Library::Ptr& library, bool fill)
        : SimpleFont(counter, cmaps, font, library, "", L"", NoFontMetrics)
    {
        // Without fill the records stay as the base constructor left them, and a test puts in just
        // the codes it needs with Set.
        if (!fill)
            return;
        for (unsigned code = 0; code < 256; ++code) {
            const std::optional<double> width = font->WidthOf(static_cast<unsigned char>(code));
            // Widths entries are thousandths, the records whole units: 500 becomes 0.5. A code
            // without a width gets 0, which also keeps GetCharCode from encoding to it.
            m_Glyphs[code].m_Width = width ? *width * 0.001 : 0;
            // Going in, 1 admits only bfchar entries for one-byte codes. The call overwrites size,
            // so it is set anew for every code.
            std::size_t size = 1;
            if (!m_ToUnicodeCMap)
                continue;
            try {
                // The count constructor makes a string of length 1 even for code 0; a plain C
                // string would be empty there.
                m_ToUnicodeCMap->CharCode2Unicode(std::string(1, static_cast<char>(code)), size,
                                                  m_Glyphs[code].m_Unicode);
            } catch (const Bastra::Errors&) {
                // CharCode2Unicode throws for a code the map does not hold. Catching it per code
                // leaves that record without text and lets the loop go on to the remaining codes.
                m_Glyphs[code].m_Unicode.clear();
            }
        }
    }

    void Set(unsigned char code, const std::u16string& unicode, double width, FreeType::GID gid = 0)
    {
        m_Glyphs[code].m_Unicode = unicode;
        m_Glyphs[code].m_Width = width;
        m_Glyphs[code].m_GID = gid;
    }
};

class SimpleFontTest : public FontHelperTest
{
protected:
    boost::shared_ptr<TableFont> Build(const ADP::Dictionary_FontPtr& font, bool fill = false)
    {
        return boost::make_shared<TableFont>(counter, cmaps, font, library, fill);
    }
};

TEST_F(SimpleFontTest, TheBaseEncodingFollowsTheEncodingEntryThenTheFont)
{
    struct Row
    {
        const char* baseFont;
        const char* encodingName;   // null: none
        const char* baseEncoding;   // null: no encoding dictionary; "": one without BaseEncoding
        long flags;                 // -1: no descriptor
        bool embedded;              // a program FreeType opens
        SimpleFont::BaseEncoding expected;
    };
    // Rows that differ in one column show what decides. An encoding dictionary without
    // BaseEncoding and flags 32 gives NONE with an embedded program but STANDARD without one. With
    // no encoding at all, Helvetica gives STANDARD for flags 32 and NONE for flags 0. A subset
    // prefix before ZapfDingbats does not hide the name, while the lower-case spelling is not
    // recognised.
    const Row rows[] = {
        {"Helvetica", "StandardEncoding", nullptr, -1, false, SimpleFont::BASE_ENC_STANDARD},
        {"Helvetica", "MacRomanEncoding", nullptr, -1, false, SimpleFont::BASE_ENC_MACROMAN},
        {"Helvetica", "WinAnsiEncoding", nullptr, -1, true, SimpleFont::BASE_ENC_WINANSI},
        {"Helvetica", "MacExpertEncoding", nullptr, -1, false, SimpleFont::BASE_ENC_MACEXPERT},
        {"Helvetica", "PDFDocEncoding", nullptr, -1, false, SimpleFont::BASE_ENC_PDFDOC},
        {"Symbol", "SymbolEncoding", nullptr, -1, false, SimpleFont::BASE_ENC_STANDARD},
        {"Symbol", "SymbolSetEncoding", nullptr, -1, false, SimpleFont::BASE_ENC_STANDARD},
        {"Helvetica", "ZapfDingbatsEncoding", nullptr, -1, false, SimpleFont::BASE_ENC_ZAPFDINGBATS},
        {"Helvetica", "FontSpecific", nullptr, -1, false, SimpleFont::BASE_ENC_STANDARD},
        {"Helvetica", "NULL", nullptr, -1, false, SimpleFont::BASE_ENC_STANDARD},
        {"Helvetica", "null", nullptr, 0, false, SimpleFont::BASE_ENC_NONE},
        {"Helvetica", nullptr, "MacRomanEncoding", -1, true, SimpleFont::BASE_ENC_MACROMAN},
        {"Helvetica", nullptr, "WinAnsiEncoding", -1, false, SimpleFont::BASE_ENC_WINANSI},
        {"Helvetica", nullptr, "MacExpertEncoding", -1, false, SimpleFont::BASE_ENC_MACEXPERT},
        {"Helvetica", nullptr, "StandardEncoding", -1, false, SimpleFont::BASE_ENC_STANDARD},
        {"Helvetica", nullptr, "StandardEncoding", 32, true, SimpleFont::BASE_ENC_NONE},
        {"Helvetica", nullptr, "", 32, true, SimpleFont::BASE_ENC_NONE},
        {"Helvetica", nullptr, "", 32, false, SimpleFont::BASE_ENC_STANDARD},
        {"ABCDEF+ZapfDingbats", nullptr, nullptr, 32, true, SimpleFont::BASE_ENC_ZAPFDINGBATS},
        {"Helvetica", nullptr, nullptr, 0, false, SimpleFont::BASE_ENC_NONE},
        {"Helvetica", nullptr, nullptr, 32, false, SimpleFont::BASE_ENC_STANDARD},
        {"Symbol", nullptr, nullptr, -1, false, SimpleFont::BASE_ENC_NONE},
        {"zapfdingbats", nullptr, nullptr, -1, false, SimpleFont::BASE_ENC_STANDARD},
    };
    const std::string program = ReadBytes(c_DejaVuSans);
    for (const Row& row : rows) {
        const ADP::Dictionary_FontPtr font = MakeFont(Subtype::TrueType, row.baseFont);
        if (row.encodingName != nullptr)
            font->Encoding_Name = row.encodingName;
        if (row.baseEncoding != nullptr) {
            font->Encoding_Dictionary = ADP::Dictionary_EncodingPtr(new ADP::Dictionary_Encoding());
            // An empty string leaves BaseEncoding unset, which is a different case from having no
            // encoding dictionary.
            if (*row.baseEncoding != '\0')
                font->Encoding_Dictionary->BaseEncoding = ADP::NamePtr(new ADP::Name(row.baseEncoding));
        }
        // FontFile2 hangs on the descriptor, so an embedded row with flags -1 still gets one, with
        // flags 0. Without the max, -1 would turn into an unsigned value with every bit set.
        if (row.flags >= 0 || row.embedded)
            font->FontDescriptor = MakeDescriptor(static_cast<unsigned int>(std::max(row.flags, 0L)));
        if (row.embedded)
            font->FontDescriptor->FontFile2 = MakeFontFile(program);
        EXPECT_EQ(Build(font)->GetBaseEncoding(), row.expected)
            << row.baseFont << " " << (row.encodingName ? row.encodingName : "-") << " "
            << (row.baseEncoding ? row.baseEncoding : "-");
    }

    // An unknown name costs that entry only: the font reads as if it named
    // no encoding, and says so.
    for (const char* name : {"Identity-H", "Custom"}) {
        for (long flags : {32L, 4L}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(flags));
            // The two flag values lead to different results for a font that names no encoding, so
            // a match shows that the usual decision was made and not that one fixed value was
            // returned.
            const SimpleFont::BaseEncoding unnamed =
                flags == 32 ? SimpleFont::BASE_ENC_STANDARD : SimpleFont::BASE_ENC_NONE;
            // Created inside the loop, so that it counts the warnings of this name and these flags
            // only.
            COS::Testing::WarningCollector warnings;
            const ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type1, "Helvetica");
            font->FontDescriptor = MakeDescriptor(static_cast<unsigned int>(flags));
            font->Encoding_Name = name;
            EXPECT_EQ(Build(font)->GetBaseEncoding(), unnamed);
            // The name must go before the second Build, or that font would still carry the unknown
            // name in both places.
            font->Encoding_Name.clear();
            font->Encoding_Dictionary = ADP::Dictionary_EncodingPtr(new ADP::Dictionary_Encoding());
            font->Encoding_Dictionary->BaseEncoding = ADP::NamePtr(new ADP::Name(name));
            EXPECT_EQ(Build(font)->GetBaseEncoding(), unnamed);
            // One warning from each of the two Build calls: the first for the name as the Encoding
            // entry, the second for it as BaseEncoding.
            EXPECT_EQ(warnings.Codes(), std::vector<std::string>(2, Code(ERR_PDF_SYNTAX)));
        }
    }
}

TEST_F(SimpleFontTest, CodesAreOneByteAndTheLowestMatchingCodeEncodes)
{
    const boost::shared_ptr<TableFont> font = Build(MakeFont(Subtype::Type1, "Helvetica"));
    // The records are chosen to compete: "f" is a prefix of "fi" and has the lower code, 0x20 has
    // a width but no text, and 0x41 and 0x42 share the text "A".
    font->Set(0x66, u"f", 0.3, 7);
    font->Set(0xAE, u"fi", 0.5);
    font->Set(0x20, u"", 0.25);
    font->Set(0x41, u"A", 0);
    font->Set(0x42, u"A", 0.6);

    EXPECT_EQ(font->GetCharCodeSize(""), 1u);
    EXPECT_EQ(font->GetCharCodeSize("\x66\xAE"), 1u);
    // Filled beforehand to show that the call replaces the old text even when the code has none;
    // the byte still counts as used.
    std::u16string text = u"stale";
    EXPECT_EQ(font->GetU16Code(" ", text), 1u);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(font->GetU16Code("\xAE\x66", text), 1u);
    EXPECT_EQ(text, u"fi");
    // The four codes give "f", "fi", nothing and "f", joined to "ffif".
    EXPECT_EQ(font->GetU16Codes("\x66\xAE \x66"), u"ffif");
    EXPECT_DOUBLE_EQ(font->GetWidth("\xAE"), 0.5);
    EXPECT_EQ(font->GetGID("\x66"), 7u);

    std::string code = "stale";
    // The lowest matching code wins, not the longest text: 0x66 takes the "f" of "fi" and reports
    // one unit used, although 0xAE holds all of "fi". Code 0x20 is lower still, but its empty text
    // must not count as a match.
    EXPECT_EQ(font->GetCharCode(u"fi", code), 1u);
    EXPECT_EQ(code, "\x66");
    EXPECT_EQ(font->GetCharCodes(u"ff"), "\x66\x66");

    // The zero-width code 0x41 matches first and is not skipped for 0x42.
    code = "stale";
    EXPECT_EQ(FailureCode([&] { font->GetCharCode(u"A", code); }), Code(ERR_CANNOT_MAP_CHARACTER));
    // A failed search leaves the output empty, so a caller never finds an old code in it.
    EXPECT_EQ(code, "");
    code = "stale";
    EXPECT_EQ(FailureCode([&] { font->GetCharCode(u"x", code); }), Code(ERR_CANNOT_MAP_CHARACTER));
    EXPECT_EQ(code, "");
    // One character without a code fails the whole string, even though both "f" before it can be
    // encoded.
    EXPECT_EQ(FailureCode([&] { font->GetCharCodes(u"ffx"); }), Code(ERR_CANNOT_MAP_CHARACTER));

    // Empty input is reported as a wrong parameter, apart from a missing mapping. GetCharCodeSize
    // is the exception: above it answers 1 for an empty string.
    EXPECT_EQ(FailureCode([&] { font->GetCharCode(u"", code); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { font->GetU16Code("", text); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { font->GetWidth(""); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { font->GetGID(""); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { font->GetFace(); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Read before the query, because merely asking for the write mode must move the time stamp on.
    const std::uint64_t before = font->GetTimeStamp();
    EXPECT_TRUE(font->IsHorWriteMode());
    EXPECT_GT(font->GetTimeStamp(), before);
}

TEST_F(SimpleFontTest, GhostscriptFontsDecodeAndMeasureAsTheFileSays)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs gs, qpdf and poppler-utils";
    const std::string pdf = MakeFontsFile();
    ASSERT_FALSE(pdf.empty());
    // The expected widths come from qpdf's reading of the file, so they do not depend on the
    // parser under test.
    const auto objects = COS::Testing::QpdfObjects(pdf);
    const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
    const auto fonts = Fonts(*document);
    ASSERT_EQ(fonts.size(), 3u);

    std::map<std::string, SimpleFont::BaseEncoding> encodings;
    for (const auto& entry : fonts) {
        SCOPED_TRACE(entry.first);
        const boost::shared_ptr<TableFont> font = Build(entry.second.first, true);
        // Cuts a subset prefix: "ABCDEF+DejaVuSans" becomes "DejaVuSans". Without a plus sign find
        // returns npos, npos + 1 wraps to 0, and the whole name is kept.
        const std::string base = entry.first.substr(entry.first.find('+') + 1);
        // Recorded before the Widths check, since a font without that array skips the rest of the
        // loop but its encoding is still compared at the end.
        encodings[base] = font->GetBaseEncoding();
        const COS::Testing::Json& dictionary = objects.at(COS::ObjID(entry.second.second, 0));
        const COS::Testing::Json* widths = dictionary.Get("/Widths");
        if (widths == nullptr)
            continue;
        const int first = static_cast<int>(dictionary.Get("/FirstChar")->number);
        // Item i belongs to code FirstChar + i: with FirstChar 32, item 5 is the width of code 37.
        for (std::size_t i = 0; i < widths->items.size(); ++i)
            EXPECT_DOUBLE_EQ(font->GetWidth(std::string(1, static_cast<char>(first + i))),
                             widths->items[i].number / 1000)
                << first + i;
        if (base == "DejaVuSans") {
            // The line pdftotext reads, decoded from the codes the page
            // shows, and encoded back to them.
            const std::string line = COS::Testing::CommandOutput("pdftotext -raw -l 1 '" + pdf + "' - | head -1");
            ASSERT_EQ(line, "DejaVu fine\n");
            const std::u16string text = font->GetU16Codes("DejaVu fine");
            EXPECT_EQ(text, u"DejaVu fine");
            EXPECT_EQ(font->GetCharCodes(text), "DejaVu fine");
            // The subset covers the letters of the shown line, and "x" is not among them, so the
            // encoder fails there after "DejaVu " has matched.
            EXPECT_EQ(FailureCode([&] { font->GetCharCodes(u"DejaVu xylophone"); }),
                      Code(ERR_CANNOT_MAP_CHARACTER));
        }
    }
    // No Encoding and an embedded face; no descriptor and a text-font name;
    // a Differences dictionary on WinAnsi.
    EXPECT_EQ(encodings["DejaVuSans"], SimpleFont::BASE_ENC_NONE);
    EXPECT_EQ(encodings["Helvetica"], SimpleFont::BASE_ENC_STANDARD);
    EXPECT_EQ(encodings["Times-Roman"], SimpleFont::BASE_ENC_WINANSI);
}

TEST_F(SimpleFontTest, DamagedProgramsAndWidthsLeaveUsableFonts)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs gs, qpdf and poppler-utils";
    const std::string made = MakeFontsFile();
    ASSERT_FALSE(made.empty());
    // Uncompressed, so that bytes can be overwritten in place: garbage over
    // the start of both embedded programs, and every Widths array turned
    // into an array holding one string.
    const std::string pdf = Path("damaged.pdf");
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --qdf --object-streams=disable '" + made + "' '" + pdf + "'"));
    std::string bytes = ReadBytes(pdf);
    for (const char* marker : {"/Length1", "/Type1C"}) {
        const std::size_t at = bytes.find(marker);
        ASSERT_NE(at, std::string::npos) << marker;
        // The marker sits in the stream's dictionary, so the next "stream" keyword after it opens
        // that font program's data.
        const std::size_t data = bytes.find("stream\n", at);
        ASSERT_NE(data, std::string::npos);
        // The 7 skips "stream" and its newline. The 64 bytes are replaced by letters from T to Z
        // without changing the file's length, so offsets and stream lengths still hold.
        for (std::size_t i = data + 7; i < data + 7 + 64 && i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('Z' - (i % 7));
    }
    int arrays = 0;
    for (std::size_t at = bytes.find("/Widths ["); at != std::string::npos; at = bytes.find("/Widths [", at + 1)) {
        const std::size_t end = bytes.find(']', at);
        ASSERT_NE(end, std::string::npos);
        // The pattern is 9 characters long, so at + 9 is the first byte inside the bracket and end
        // - 1 the last. "[ 600 500 ]" becomes "[(600 500)]", again with no byte added or removed.
        bytes[at + 9] = '(';
        bytes[end - 1] = ')';
        ++arrays;
    }
    // Two of the three fonts have a Widths array. The count shows that the pattern was found,
    // since otherwise the test would run on intact widths.
    EXPECT_EQ(arrays, 2);
    WriteBytes(pdf, bytes);

    const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
    const auto fonts = Fonts(*document);
    ASSERT_EQ(fonts.size(), 3u);
    for (const auto& entry : fonts) {
        SCOPED_TRACE(entry.first);
        boost::shared_ptr<TableFont> font;
        // Construction must succeed despite the damage, and the lines below dereference font,
        // hence the assertion.
        ASSERT_TRUE(FailureCode([&] { font = Build(entry.second.first, true); }).empty());
        // Holds for the fonts whose Widths now contains a string and for the one that never had
        // the array.
        EXPECT_DOUBLE_EQ(font->GetWidth("e"), 0);
        std::string code;
        // Not every font needs to decode "e". Where one does, its zero width must make the encoder
        // refuse the code.
        if (font->GetU16Codes("e") == u"e")
            EXPECT_EQ(FailureCode([&] { font->GetCharCode(u"e", code); }), Code(ERR_CANNOT_MAP_CHARACTER));
        RectAltTS box;
        // Errors are accepted as well as a result; the call only has to come back.
        Bastra::CaughtErrors([&] { font->GetBoundingBox(box); });
    }
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
