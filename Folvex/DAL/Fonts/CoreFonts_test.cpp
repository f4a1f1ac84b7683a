// Fonts of the document core: standard fonts and their map in the catalog,
// fonts made from files and bytes and embedded by their format (checked by
// pdffonts, pdftotext and qpdf on a page that uses them), deletion and the
// use counts of system fonts.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Fonts/CoreFonts.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;

// The paths are where Linux distributions install these font packages. A machine may lack some of
// them, so the tests look for a file before using it.
const std::string kFonts = "/usr/share/fonts/";
const std::string kDejaVuSans = kFonts + "truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuMono = kFonts + "truetype/dejavu/DejaVuSansMono-BoldOblique.ttf";
const std::string kNimbusType1 = kFonts + "type1/urw-base35/NimbusSans-Regular.t1";
const std::string kNimbusOpenType = kFonts + "opentype/urw-base35/NimbusSans-Regular.otf";
const std::string kLiberation = kFonts + "truetype/liberation2/LiberationSerif-Regular.ttf";

// Opens the file for reading, so a font that exists but can't be read counts as missing too and
// its test is skipped.
bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// PageCore and SaveWithFont belong together: the first makes a page that asks for a font it
// doesn't have, the second supplies that font under the expected name and writes the result.
class CoreFontsTest : public Testing::CoreTest
{
protected:
    Core::Ptr NewCore() { return boost::make_shared<Core>(Testing::StandardOptions(4)); }

    // One page whose content shows "Hello fonts" in the resource F1, which
    // the page's resource dictionary (object 5, indirect) does not have yet.
    Core::Ptr PageCore(const std::string& name)
    {
        PdfBuilder pdf;
        // FontsFromFilesAreEmbeddedByTheirFormatAndShowTheirText searches the pdftotext output for
        // these same words, so the two strings must change together. The stream's /Length is
        // computed from this string and follows by itself.
        const std::string content = "BT /F1 24 Tf 20 100 Td (Hello fonts) Tj ET";
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources 5 0 R >>");
        pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        pdf.Add(5, "<< >>");
        // /Size is one more than the highest object number: objects 1 to 5 and the free entry 0
        // make 6. Adding an object means raising it.
        pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return OpenCore(path);
    }

    // Puts the font on the page as F1 and saves the document to name.
    std::string SaveWithFont(Core& core, const ADP::Dictionary_FontPtr& font, const std::string& name)
    {
        const ADP::Dictionary_ResourcePtr resources = core.m_Pages.at(0)->resources;
        // The resource dictionary is an object of its own, separate from the page, so the mark
        // goes on it and not on the page that refers to it.
        MarkModified(resources);
        // The key must be the name the content stream gives to Tf. Under another name the text
        // would have no font, and the checks with the outside tools would fail.
        resources->font.values["F1"] = font;
        const std::string path = Path(name);
        core.SaveTo(boost::make_shared<IO::File>(Wide(path), true, false), nullptr);
        return path;
    }
};

TEST_F(CoreFontsTest, StandardFontDictionariesAreMadeOnceAndSharedThroughTheCatalog)
{
    const Core::Ptr core = NewCore();
    // The second argument chooses a direct font (true) or an indirect object (false), as the
    // IsIndirect checks here and on helv show.
    const ADP::Dictionary_FontPtr symbol = core->CreateStdFontADP(StandardFont_Symbol, false);
    EXPECT_TRUE(symbol.IsIndirect());
    EXPECT_EQ(symbol->BaseFont, "Symbol");
    // Symbol keeps the encoding built into the font, so no name is written, while Helvetica below
    // gets WinAnsiEncoding.
    EXPECT_TRUE(symbol->Encoding_Name.empty());
    EXPECT_TRUE(symbol->FontDescriptor.IsEmpty());

    // The string overload takes the short name "Helv". The base font name "Helvetica" is refused
    // below with ERR_PDF_STRUCTURE, not with the ERR_WRONG_PARAM that a bad enum value gets.
    const ADP::Dictionary_FontPtr helv = core->CreateStdFontADP("Helv", true);
    EXPECT_FALSE(helv.IsIndirect());
    EXPECT_EQ(helv->BaseFont, "Helvetica");
    EXPECT_EQ(helv->Encoding_Name, "WinAnsiEncoding");
    EXPECT_EQ(helv->Subtype, ADP::Dictionary_Font::Subtype::Type1);

    EXPECT_EQ(Failure([&] { core->CreateStdFontADP("Helvetica", true); }).first, CodeOf(ERR_PDF_STRUCTURE));
    // PDF has fourteen standard fonts; counted from 0 they end at 13, so 14 is the first value
    // outside the table.
    EXPECT_EQ(Failure([&] { core->CreateStdFontADP(static_cast<StandardFont>(14), true); }).first,
              CodeOf(ERR_WRONG_PARAM));

    // The Create calls above leave the catalog alone; only AddStdFontResADP uses the record. The
    // failing Add that follows still leaves a record behind, so the record is made even when the
    // value turns out to be wrong.
    EXPECT_TRUE(core->m_Catalog->vorixStdFonts.IsEmpty());
    EXPECT_EQ(Failure([&] { core->AddStdFontResADP(static_cast<StandardFont>(14)); }).first,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(core->m_Catalog->vorixStdFonts.IsEmpty());
    const ADP::Dictionary_FontPtr first = core->AddStdFontResADP(StandardFont_Helvetica);
    const ADP::Dictionary_FontPtr second = core->AddStdFontResADP(StandardFont_Helvetica);
    EXPECT_TRUE(first.IsIndirect());
    // Equal references mean the second call returned the object already in the slot and did not
    // make an equal copy.
    EXPECT_EQ(first.GetRef(), second.GetRef());
    EXPECT_EQ(core->m_Catalog->vorixStdFonts->Helvetica.GetRef(), first.GetRef());

    // A deleted standard font is not handed out again.
    core->DelFontResADP(first);
    EXPECT_TRUE(core->m_Catalog->vorixStdFonts->Helvetica.IsEmpty());
    const ADP::Dictionary_FontPtr third = core->AddStdFontResADP(StandardFont_Helvetica);
    // The handle in first still gives its old reference after the deletion, which is what allows
    // this comparison. The new font must have a reference of its own, or old uses of the deleted
    // object would point to it.
    EXPECT_NE(third.GetRef(), first.GetRef());
    EXPECT_EQ(third->BaseFont, "Helvetica");
    EXPECT_EQ(Failure([&] { core->DelFontResADP(ADP::Dictionary_FontPtr()); }).first, CodeOf(ERR_WRONG_PARAM));
    // helv was made as a direct font and has no object of its own to delete, so it is refused just
    // as an empty handle is.
    EXPECT_EQ(Failure([&] { core->DelFontResADP(helv); }).first, CodeOf(ERR_WRONG_PARAM));
}

TEST_F(CoreFontsTest, AStandardFontWrittenAndReadBackStaysInTheMap)
{
    if (!HaveTool("qpdf") || !HaveTool("pdffonts"))
        GTEST_SKIP() << "needs qpdf and pdffonts";
    // Declared outside the block so that it outlives the core. The core that wrote the file is
    // released before the tools and the second core read it.
    std::string path;
    {
        const Core::Ptr core = PageCore("std.pdf");
        path = SaveWithFont(*core, core->AddStdFontResADP(StandardFont_CourierBold), "std-out.pdf");
    }
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    const std::string fonts = CommandOutput("pdffonts '" + path + "' 2>&1");
    EXPECT_NE(fonts.find("Courier-Bold"), std::string::npos) << fonts;
    const Core::Ptr reopened = OpenCore(path);
    ASSERT_FALSE(reopened->m_Catalog->vorixStdFonts.IsEmpty());
    const ADP::Dictionary_FontPtr kept = reopened->m_Catalog->vorixStdFonts->CourierBold;
    ASSERT_FALSE(kept.IsEmpty());
    // The slot was filled from the file, so the call must find that font there. A new reference
    // would mean that the map was lost on saving or reading. The next line checks that the page
    // still shares the same object.
    EXPECT_EQ(reopened->AddStdFontResADP(StandardFont_CourierBold).GetRef(), kept.GetRef());
    EXPECT_EQ(reopened->m_Pages.at(0)->resources->font.values["F1"].GetRef(), kept.GetRef());
}

TEST_F(CoreFontsTest, UseCountsOfSystemFonts)
{
    if (!Exists(kDejaVuSans))
        GTEST_SKIP() << "needs fonts-dejavu-core";
    const Core::Ptr core = NewCore();
    const ADP::Dictionary_FontPtr font = core->AddFontResADP(Wide(kDejaVuSans), false);
    const ADP::Dictionary_FontPtr again = core->AddFontResADP(Wide(kDejaVuSans), false);
    // Unlike standard fonts, a font file added twice gives two separate fonts, each with its own
    // item in the array and its own count.
    EXPECT_NE(font.GetRef(), again.GetRef());
    ASSERT_EQ(core->m_Catalog->vorixSysFonts->Items.size(), 2u);
    // This is a copy of the item, taken before any counting. The changes made below don't show in
    // it.
    const ADP::Array_VorixSysFonts::Item item = core->m_Catalog->vorixSysFonts->Items[0];
    EXPECT_EQ(item.PostScriptName, "DejaVuSans");
    EXPECT_TRUE(item.Source == Wide(kDejaVuSans));
    EXPECT_FALSE(item.Embedded);
    EXPECT_EQ(item.RefCount, 0);

    // The count of font runs 0, 0 (it can't fall below zero), 1, 2, 1. The count of again stays 0,
    // though both fonts come from the same file, because counts belong to the item and not to the
    // path.
    EXPECT_EQ(GetSysFontRefCount(*core, font), 0);
    EXPECT_EQ(DecSysFontRefCount(*core, font), 0);
    EXPECT_EQ(IncSysFontRefCount(*core, font), 1);
    EXPECT_EQ(IncSysFontRefCount(*core, font), 2);
    EXPECT_EQ(DecSysFontRefCount(*core, font), 1);
    EXPECT_EQ(GetSysFontRefCount(*core, again), 0);
    // Written straight into the array, since the functions never store a negative count. It reads
    // as 0, and raising it gives 1, not -4.
    core->m_Catalog->vorixSysFonts->Items[0].RefCount = -5;
    EXPECT_EQ(GetSysFontRefCount(*core, font), 0);
    EXPECT_EQ(IncSysFontRefCount(*core, font), 1);

    const ADP::Dictionary_FontPtr standard = core->AddStdFontResADP(StandardFont_Courier);
    // The array exists here but has no item for a standard font, so the answer is -1 and not 0. A
    // caller can thus tell a font that isn't counted from one with no uses.
    EXPECT_EQ(GetSysFontRefCount(*core, standard), -1);
    EXPECT_EQ(IncSysFontRefCount(*core, standard), -1);
    EXPECT_EQ(DecSysFontRefCount(*core, core->CreateStdFontADP(StandardFont_Courier, true)), -1);
    EXPECT_EQ(Failure([&] { GetSysFontRefCount(*core, ADP::Dictionary_FontPtr()); }).first,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { IncSysFontRefCount(*core, ADP::Dictionary_FontPtr()); }).first,
              CodeOf(ERR_WRONG_PARAM));

    // Deleting forgets the font's item, keeping the other; a font never
    // recorded is still deleted.
    core->DelFontResADP(font);
    ASSERT_EQ(core->m_Catalog->vorixSysFonts->Items.size(), 1u);
    EXPECT_EQ(core->m_Catalog->vorixSysFonts->Items[0].Font.GetRef(), again.GetRef());
    // The handle outlives the deleted font and can still be passed in. With its item gone it gets
    // -1, like a font never recorded.
    EXPECT_EQ(GetSysFontRefCount(*core, font), -1);
    core->DelFontResADP(standard);
    EXPECT_EQ(core->m_Catalog->vorixSysFonts->Items.size(), 1u);
}

// The pdffonts row of the font: type, then the encoding, emb, sub and uni
// columns. Empty when the font is not listed.
std::vector<std::string> PdffontsRow(const std::string& listing, const std::string& baseFont,
                                     const std::string& type)
{
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // The space after the name is part of the comparison, so "DejaVuSans" doesn't match a row
        // for "DejaVuSansMono-BoldOblique".
        if (line.compare(0, baseFont.size() + 1, baseFont + " ") != 0)
            continue;
        // A type such as "Type 1C (OT)" has spaces in it, so the row can't simply be split into
        // words. The type is found as a whole, starting after the name, and only the text behind
        // it is split.
        const std::size_t at = line.find(type, baseFont.size());
        if (at == std::string::npos)
            continue;
        // For a row ending in "TrueType WinAnsi yes no no 7 0", the result is TrueType, WinAnsi,
        // yes, no, no, 7, 0. Index 2 is therefore the emb column that the caller checks; the last
        // two are the object number and generation.
        std::istringstream rest(line.substr(at + type.size()));
        std::vector<std::string> columns{type};
        std::string column;
        while (rest >> column)
            columns.push_back(column);
        return columns;
    }
    return {};
}

TEST_F(CoreFontsTest, FontsFromFilesAreEmbeddedByTheirFormatAndShowTheirText)
{
    if (!HaveTool("qpdf") || !HaveTool("pdffonts") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "needs qpdf and poppler-utils";
    struct Row
    {
        std::string path, baseFont, pdffontsType;
        bool embed;
        // 1 FontFile, 2 FontFile2, 3 FontFile3 (with subtype), 0 none.
        int fontFile;
        std::string fileSubtype;
    };
    // DejaVuSans comes twice, embedded and not, so the last row shows that the same file leaves
    // all three font file entries empty when embedding is off.
    const Row rows[] = {
        {kDejaVuSans, "DejaVuSans", "TrueType", true, 2, ""},
        {kLiberation, "LiberationSerif", "TrueType", true, 2, ""},
        {kDejaVuMono, "DejaVuSansMono-BoldOblique", "TrueType", true, 2, ""},
        {kNimbusType1, "NimbusSans-Regular", "Type 1", true, 1, ""},
        {kNimbusOpenType, "NimbusSans-Regular", "Type 1C (OT)", true, 3, "OpenType"},
        {kDejaVuSans, "DejaVuSans", "TrueType", false, 0, ""},
    };
    // Numbers the output files. The font's name would not do, because two rows use the same font.
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // A font that isn't installed drops its own row only; the other rows still run.
        if (!std::ifstream(row.path).good())
            continue;
        const std::string name = "font" + std::to_string(n++);
        std::string path;
        {
            const Core::Ptr core = PageCore(name + ".pdf");
            const ADP::Dictionary_FontPtr font = core->AddFontResADP(Wide(row.path), row.embed);
            EXPECT_EQ(font->BaseFont, row.baseFont);
            // One width for each one-byte character code, 0 to 255, so the tests can index Widths
            // by code.
            EXPECT_EQ(font->Widths.size(), 256u);
            EXPECT_TRUE(font->WidthsMatchCharRange());
            const ADP::Dictionary_FontDescriptorPtr descriptor = font->FontDescriptor;
            ASSERT_FALSE(descriptor.IsEmpty());
            // The three checks together prove that the program sits in the expected entry and that
            // the other two are empty.
            EXPECT_EQ(descriptor->FontFile.IsEmpty(), row.fontFile != 1);
            EXPECT_EQ(descriptor->FontFile2.IsEmpty(), row.fontFile != 2);
            EXPECT_EQ(descriptor->FontFile3.IsEmpty(), row.fontFile != 3);
            if (row.fontFile == 3) {
                EXPECT_EQ(descriptor->FontFile3->Subtype->value, row.fileSubtype);
            }
            // Every program carries its length, CFF ones too.
            const ADP::Stream_FontFilePtr whole = row.fontFile == 2 ? descriptor->FontFile2 : descriptor->FontFile3;
            if (row.fontFile == 2 || row.fontFile == 3) {
                ASSERT_FALSE(whole->Length1.IsEmpty());
                EXPECT_EQ(whole->Length1->value, static_cast<std::int64_t>(whole->data.size()));
            }
            // A Type 1 program is stored with three lengths, for its clear text, its encrypted
            // part and its trailer. Together they must cover the stored data exactly.
            if (row.fontFile == 1) {
                const ADP::Stream_FontFilePtr file = descriptor->FontFile;
                EXPECT_EQ(file->Length1->value + file->Length2->value + file->Length3->value,
                          static_cast<std::int64_t>(file->data.size()));
            }
            // The item of the font just added is the last one, as new items go to the end of the
            // array.
            EXPECT_EQ(core->m_Catalog->vorixSysFonts->Items.back().Embedded, row.embed);
            path = SaveWithFont(*core, font, name + "-out.pdf");
        }
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const std::string listing = CommandOutput("pdffonts '" + path + "' 2>&1");
        const std::vector<std::string> columns = PdffontsRow(listing, row.baseFont, row.pdffontsType);
        ASSERT_GE(columns.size(), 3u) << listing;
        EXPECT_EQ(columns[2], row.embed ? "yes" : "no") << listing;
        if (row.embed) {
            const std::string text = CommandOutput("pdftotext '" + path + "' - 2>&1");
            EXPECT_NE(text.find("Hello fonts"), std::string::npos) << text;
        }
    }
}

TEST_F(CoreFontsTest, MetricsWidthsAndFlagsComeFromTheFaceInThousandthsOfAnEm)
{
    if (!std::ifstream(kDejaVuMono).good() || !std::ifstream(kDejaVuSans).good())
        GTEST_SKIP() << "needs fonts-dejavu-core";
    const Core::Ptr core = NewCore();
    const ADP::Dictionary_FontPtr mono = core->AddFontResADP(Wide(kDejaVuMono), false);
    // Italic, bold, fixed pitch and nonsymbolic.
    EXPECT_EQ(mono->FontDescriptor->Flags, 32u + 64u + 262144u + 1u);
    EXPECT_EQ(mono->Subtype, ADP::Dictionary_Font::Subtype::TrueType);
    // Widths is indexed by character code and not by glyph. In a fixed-pitch face A and the Euro
    // sign share one width, while codes without a character get 0.
    EXPECT_EQ(mono->Widths['A'], 602);
    EXPECT_EQ(mono->Widths[0x80], 602); // the Euro sign through WinAnsi
    EXPECT_EQ(mono->Widths[0x81], 0);   // unused in WinAnsi
    EXPECT_EQ(mono->Widths[0], 0);
    // The slant the font program states (post table: -11 degrees).
    ASSERT_FALSE(mono->FontDescriptor->ItalicAngle.IsEmpty());
    EXPECT_EQ(mono->FontDescriptor->ItalicAngle->GetAsDouble(), -11);

    const ADP::Dictionary_FontPtr sans = core->AddFontResADP(Wide(kDejaVuSans), false);
    const ADP::Dictionary_FontDescriptorPtr descriptor = sans->FontDescriptor;
    EXPECT_EQ(descriptor->Flags, 32u);
    EXPECT_EQ(descriptor->FontName, "DejaVuSans");
    EXPECT_EQ(descriptor->FontFamily->value, "DejaVu Sans");
    // 2048 units per em: ascender 1901 and descender -483.
    EXPECT_EQ(descriptor->Ascent->GetAsDouble(), 928);
    EXPECT_EQ(descriptor->Descent->GetAsDouble(), -236);
    EXPECT_EQ(descriptor->CapHeight->GetAsDouble(), 729);
    EXPECT_GT(descriptor->StemV->GetAsDouble(), 0);
    // An upright face still states its angle, as 0; the entry is not left out.
    ASSERT_FALSE(descriptor->ItalicAngle.IsEmpty());
    EXPECT_EQ(descriptor->ItalicAngle->GetAsDouble(), 0);
    EXPECT_EQ(sans->Widths[' '], 318);
}

TEST_F(CoreFontsTest, FontsFromBytesAreNotRecordedAndBadBytesChangeNothing)
{
    if (!std::ifstream(kDejaVuSans).good())
        GTEST_SKIP() << "needs fonts-dejavu-core";
    const Core::Ptr core = NewCore();
    const std::string bytes = ReadBytes(kDejaVuSans);
    // Bytes have no path to record, so this overload adds no item and doesn't even create the
    // array. The use count is then -1, although the font is an indirect object or not.
    const ADP::Dictionary_FontPtr font =
        core->AddFontResADP(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), true);
    EXPECT_EQ(font->Subtype, ADP::Dictionary_Font::Subtype::TrueType);
    ASSERT_FALSE(font->FontDescriptor->FontFile2.IsEmpty());
    EXPECT_EQ(font->FontDescriptor->FontFile2->data, bytes);
    EXPECT_EQ(font->FontDescriptor->FontFile2->Length1->value, static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(core->m_Catalog->vorixSysFonts.IsEmpty());
    EXPECT_EQ(GetSysFontRefCount(*core, font), -1);

    const auto nullData = Failure([&] { core->AddFontResADP(nullptr, 10, true); });
    EXPECT_EQ(nullData.first, CodeOf(ERR_WRONG_PARAM));
    // The second half of the pair holds the error's arguments. This error carries two of them.
    EXPECT_EQ(nullData.second.size(), 2u);
    EXPECT_EQ(Failure([&] { core->AddFontResADP(reinterpret_cast<const std::uint8_t*>(bytes.data()), 0, true); })
                  .first,
              CodeOf(ERR_WRONG_PARAM));
    // Half a font file: FreeType or the glyph loads refuse it.
    EXPECT_FALSE(Bastra::ExpectErrors([&] {
                     core->AddFontResADP(reinterpret_cast<const std::uint8_t*>(bytes.data()), 100, true);
                 }).empty());
    EXPECT_EQ(Failure([&] { core->AddFontResADP(Wide(Path("missing.ttf")), true); }).first,
              CodeOf(ERR_WRONG_PARAM));
}

// A Type 42 wrapper around a TrueType program: the sfnts strings hold its
// bytes in hexadecimal, 32,000 bytes to a string.
std::string Type42Around(const std::string& trueType, const std::string& name)
{
    static const char digits[] = "0123456789abcdef";
    // CharStrings maps glyph names to glyph indexes in the wrapped program, so 59 and 80 depend on
    // the font passed in. The FontName given here is what the test later expects as BaseFont.
    std::string text = "%!PS-TrueTypeFont-1.0-1.0\n11 dict begin\n/FontName /" + name +
                       " def\n/FontType 42 def\n/FontMatrix [1 0 0 1 0 0] def\n/FontBBox [0 0 1000 1000] def\n"
                       "/PaintType 0 def\n/Encoding StandardEncoding def\n"
                       "/CharStrings 3 dict dup begin /.notdef 0 def /X 59 def /l 80 def end readonly def\n"
                       "/sfnts [\n";
    // A PostScript string can hold at most 65,535 bytes, so the program is cut up. A program of
    // 70,000 bytes gives strings of 32,000, 32,000 and 6,000, the inner limit ending the last one
    // early.
    for (std::size_t at = 0; at < trueType.size(); at += 32000) {
        text += '<';
        for (std::size_t i = at; i < std::min(trueType.size(), at + 32000); ++i) {
            // Without the cast a byte above 127 could be negative, and the shift would give an
            // index outside digits. The byte 0xE9 becomes "e9".
            const unsigned char byte = static_cast<unsigned char>(trueType[i]);
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        text += ">\n";
    }
    return text + "] def\nFontName currentdict end definefont pop\n";
}

// A WOFF 1.0 container around a TrueType program, its tables stored
// uncompressed.
std::string WoffAround(const std::string& trueType)
{
    // Font files store numbers with the high byte first. The use of at() makes a file that is too
    // short throw instead of reading past its end.
    const auto read = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | static_cast<unsigned char>(trueType.at(at + static_cast<std::size_t>(i)));
        return value;
    };
    const auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t tables = read(4, 2);
    std::string directory, body;
    // Table data begins after the 44-byte WOFF header and 20 bytes for each directory entry; with
    // 10 tables that is 244.
    const std::size_t start = 44 + 20 * tables;
    for (std::uint32_t i = 0; i < tables; ++i) {
        // A TrueType entry is 16 bytes long and follows the 12-byte header. It holds the tag,
        // checksum, offset and length, at 0, 4, 8 and 12.
        const std::size_t entry = 12 + 16 * i;
        const std::uint32_t offset = read(entry + 8, 4), length = read(entry + 12, 4);
        directory += trueType.substr(entry, 4);
        // The offset must be taken before this table is added to body. The order is fixed by WOFF:
        // tag, offset, stored length, original length, checksum. Two equal lengths mark the table
        // as uncompressed.
        put(directory, static_cast<std::uint32_t>(start + body.size()), 4);
        put(directory, length, 4);
        put(directory, length, 4);
        put(directory, read(entry + 4, 4), 4);
        body += trueType.substr(offset, length);
        // Pads to a multiple of four so that the next table starts aligned: a length of 10 gets
        // two zero bytes, one of 12 none. The directory keeps the length without padding.
        body.append((4 - length % 4) % 4, '\0');
    }
    std::string woff = "wOFF";
    // The fields written from here must add up to 44 bytes with the signature, or the offsets in
    // the directory would be wrong. The last five are zero because there is no metadata and no
    // private data.
    put(woff, read(0, 4), 4);
    put(woff, static_cast<std::uint32_t>(start + body.size()), 4);
    put(woff, tables, 2);
    put(woff, 0, 2);
    put(woff, static_cast<std::uint32_t>(trueType.size()), 4);
    put(woff, 1, 2);
    put(woff, 0, 2);
    for (int i = 0; i < 5; ++i)
        put(woff, 0, 4);
    return woff + directory + body;
}

// A program no font file can carry serves a font that is not embedded, and
// only that.
TEST_F(CoreFontsTest, Type42AndWoffServeFontsThatAreNotEmbedded)
{
    const std::string caladea = kFonts + "truetype/crosextra/Caladea-Regular.ttf";
    if (!Exists(caladea))
        GTEST_SKIP() << "needs fonts-crosextra-caladea";
    const std::string program = Type42Around(ReadBytes(caladea), "Caladea-Regular");
    // Points into program, which must stay alive and unchanged for as long as the pointer is used.
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(program.data());
    const Core::Ptr core = NewCore();
    const ADP::Dictionary_FontPtr font = core->AddFontResADP(bytes, program.size(), false);
    EXPECT_EQ(font->BaseFont, "Caladea-Regular");
    // The wrapped outlines are TrueType, yet the font is declared as Type1, because the wrapper is
    // a PostScript font.
    EXPECT_EQ(font->Subtype, ADP::Dictionary_Font::Subtype::Type1);
    EXPECT_EQ(font->Widths.size(), 256u);
    const ADP::Dictionary_FontDescriptorPtr descriptor = font->FontDescriptor;
    ASSERT_FALSE(descriptor.IsEmpty());
    EXPECT_TRUE(descriptor->FontFile.IsEmpty() && descriptor->FontFile2.IsEmpty() && descriptor->FontFile3.IsEmpty());
    // Compares the code and the arguments together, so the error must also name the format that
    // can't be embedded.
    EXPECT_EQ(Failure([&] { core->AddFontResADP(bytes, program.size(), true); }),
              std::make_pair(CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION), std::vector<std::wstring>{L"Type 42"}));

    // A WOFF container opens as the TrueType font it wraps, but is no
    // program to embed.
    const std::string woff = WoffAround(ReadBytes(caladea));
    const std::uint8_t* wrapped = reinterpret_cast<const std::uint8_t*>(woff.data());
    const ADP::Dictionary_FontPtr plain = core->AddFontResADP(wrapped, woff.size(), false);
    EXPECT_EQ(plain->BaseFont, "Caladea-Regular");
    EXPECT_TRUE(plain->FontDescriptor->FontFile2.IsEmpty());
    EXPECT_EQ(Failure([&] { core->AddFontResADP(wrapped, woff.size(), true); }),
              std::make_pair(CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION), std::vector<std::wstring>{L"WOFF"}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
