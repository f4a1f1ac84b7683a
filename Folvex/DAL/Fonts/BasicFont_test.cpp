// The font-helper base: building over embedded programs, system fonts and
// damaged descriptors, the settled base name, descriptor flags and their
// guesses from the name, the box chain, time stamps, whole-string decoding
// and encoding, and the ligature tables; and the fonts of a Ghostscript file
// against what pdffonts and qpdf say about them.
#include <cmath>

#include "Folvex/DAL/Content/Text/TextEditing.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using namespace Testing;
typedef ADP::Dictionary_FontDescriptor FD;

// Codes are bytes; a byte decodes to the character of its value, byte 0 to
// nothing, and only ASCII encodes back.
class ProbeFont : public BasicFont
{
public:
    using BasicFont::BasicFont;
    using BasicFont::m_FaceFromProgram;
    using BasicFont::m_FontProgram;
    using BasicFont::m_ToUnicodeCMap;

    std::size_t GetCharCodeSize(const std::string&) const override { return 1; }
    std::size_t GetU16Code(const std::string& codes, std::u16string& text) const override
    {
        ++calls;
        const unsigned char byte = static_cast<unsigned char>(codes.at(0));
        text = byte == 0 ? std::u16string() : std::u16string(1, byte);
        return 1;
    }
    std::size_t GetCharCode(const std::u16string& text, std::string& code) const override
    {
        ++calls;
        code.clear();
        // Characters from 0x80 up are refused, which gives the tests a character the font cannot
        // show. code is already empty by then.
        if (text.at(0) >= 0x80)
            FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
        code.assign(1, static_cast<char>(text[0]));
        return 1;
    }
    double GetWidth(const std::string&) const override { return 0; }
    bool IsHorWriteMode() const override { return true; }
    // Hands out m_Face even when it is null, so that tests can tell that no face was opened.
    FreeType::Face::Ptr GetFace() const override { return m_Face; }
    FreeType::GID GetGID(const std::string&) const override { return 0; }

    mutable int calls = 0;
};

// Adds a builder for probe helpers to the shared fixture. The helpers of one test share the
// fixture's counter, cmaps and library, so each construction advances the same time stamps.
class BasicFontTest : public FontHelperTest
{
protected:
    boost::shared_ptr<ProbeFont> Build(const ADP::Dictionary_FontPtr& font, const std::string& path = std::string(),
                                       std::size_t metricsIndex = NoFontMetrics)
    {
        return boost::make_shared<ProbeFont>(counter, cmaps, font, library, "Mapped",
                                             COS::Testing::Wide(path), metricsIndex);
    }
};

// Leaves out one constructor argument at a time, then mends a Type 0 font step by step: no
// descendant, one empty descendant, one real one.
TEST_F(BasicFontTest, RefusesMissingPartsAndType0FontsWithoutOneDescendant)
{
    const ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type1, "Helvetica");
    EXPECT_EQ(FailureCode([&] { ProbeFont(nullptr, cmaps, font, library, "", L"", 0); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { ProbeFont(counter, cmaps, ADP::Dictionary_FontPtr(), library, "", L"", 0); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { ProbeFont(counter, cmaps, font, nullptr, "", L"", 0); }),
              Code(ERR_WRONG_PARAM));

    const ADP::Dictionary_FontPtr type0 = MakeFont(Subtype::Type0, "Outer");
    EXPECT_EQ(FailureCode([&] { Build(type0); }), Code(ERR_PDF_RESOURCE_DAMAGED));
    type0->DescendantFonts.push_back(ADP::Dictionary_CID_FontPtr());
    EXPECT_EQ(FailureCode([&] { Build(type0); }), Code(ERR_PDF_RESOURCE_DAMAGED));
    type0->DescendantFonts.front() = ADP::Dictionary_CID_FontPtr(new ADP::Dictionary_CID_Font());
    // Flag 1 is FixedPitch. The name Outer would be guessed as not fixed, so the true answer
    // further down can come from the descendant's descriptor alone.
    type0->DescendantFonts.front()->FontDescriptor = MakeDescriptor(1);
    type0->DescendantFonts.front()->FontDescriptor->FontFile2 = MakeFontFile(BasicFontTest::ReadBytes(c_DejaVuSans));
    const boost::shared_ptr<ProbeFont> helper = Build(type0);
    EXPECT_TRUE(helper->IsEmbedded());
    EXPECT_TRUE(helper->m_FaceFromProgram);
    EXPECT_TRUE(helper->IsFlagSet(FD::FixedPitch)); // the descendant's descriptor
    EXPECT_EQ(helper->GetBaseFontName(), "Outer");
}

// Follows the order of sources: embedded program, system file, then names. One dictionary is
// altered between builds, and each build reads it afresh.
TEST_F(BasicFontTest, ARejectedProgramFallsBackToTheSystemFontAndKeepsTheDeclaredName)
{
    const ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type1, "Garbled");
    font->FontDescriptor = MakeDescriptor(32);
    // Starts like a Type 1 program but holds no font, so FreeType refuses it and the constructor
    // goes on to the system file.
    font->FontDescriptor->FontFile = MakeFontFile("%!PS-AdobeFont-1.0 but nothing after");
    boost::shared_ptr<ProbeFont> helper = Build(font, c_UrwTimes);
    EXPECT_TRUE(helper->IsEmbedded());
    EXPECT_FALSE(helper->m_FaceFromProgram);
    EXPECT_FALSE(helper->m_FontProgram);
    ASSERT_TRUE(helper->GetFace());
    EXPECT_EQ(helper->GetFace()->GetPostScriptName(), "NimbusRoman-Regular");
    EXPECT_EQ(helper->GetBaseFontName(), "Garbled");

    // An empty program is no program either; without a name anywhere the
    // font is Times-Roman, whatever system face was opened.
    font->BaseFont.clear();
    font->FontDescriptor->FontFile = MakeFontFile("");
    helper = Build(font, c_DejaVuSans);
    EXPECT_TRUE(helper->IsEmbedded());
    EXPECT_TRUE(helper->GetFace());
    // DejaVuSans is not taken as the name here, because that face came from the system file and
    // m_FaceFromProgram is false.
    EXPECT_EQ(helper->GetBaseFontName(), "Times-Roman");

    // The name of the embedded face is taken when the dictionary has none.
    font->Subtype = Subtype::TrueType;
    font->FontDescriptor->FontFile = ADP::Stream_FontFilePtr();
    font->FontDescriptor->FontFile2 = MakeFontFile(BasicFontTest::ReadBytes(c_DejaVuSans));
    // The Times path is a decoy: the embedded program opens first, so the system file is not used.
    helper = Build(font, c_UrwTimes);
    EXPECT_TRUE(helper->m_FaceFromProgram);
    EXPECT_EQ(helper->GetBaseFontName(), "DejaVuSans");

    // A Type 3 font never opens a face; a system font that cannot be read
    // fails the construction.
    EXPECT_FALSE(Build(MakeFont(Subtype::Type3, "Shapes"), c_DejaVuSans)->GetFace());
    EXPECT_EQ(FailureCode([&] { Build(MakeFont(Subtype::Type1, "Gone"), Path("missing.ttf")); }),
              Code(ERR_WRONG_PARAM));
    // This file can be read but is no font. The test asks for a failure without fixing its code.
    WriteBytes(Path("junk.ttf"), "not a font");
    EXPECT_FALSE(FailureCode([&] { Build(MakeFont(Subtype::Type1, "Junk"), Path("junk.ttf")); }).empty());
}

// Guards the shared ownership of the program bytes: FreeType goes on reading them from memory
// while the face is in use, so a face that merely pointed at the helper's copy would read freed
// memory.
TEST_F(BasicFontTest, TheFaceSharesTheProgramAndOutlivesTheHelper)
{
    const ADP::Dictionary_FontPtr font = MakeFont(Subtype::TrueType, "DejaVuSans");
    font->FontDescriptor = MakeDescriptor(32);
    font->FontDescriptor->FontFile2 = MakeFontFile(BasicFontTest::ReadBytes(c_DejaVuSans));
    boost::shared_ptr<ProbeFont> helper = Build(font);
    const FreeType::Face::Ptr face = helper->GetFace();
    helper.reset();
    // Neither the helper nor the stream it read is left; the face still is.
    font->FontDescriptor->FontFile2 = ADP::Stream_FontFilePtr();
    // Glyph 0 is the missing glyph, so a nonzero id shows that the character map can still be
    // read.
    EXPECT_NE(face->GetGID(std::string("A")), 0u);
    // FT_LOAD_NO_SCALE gives the advance in font units, so no size has to be set on the face
    // first.
    EXPECT_GT(face->GetGlyphHorAdvance(face->GetGID(std::string("A")), FT_LOAD_NO_SCALE), 0);
}

TEST_F(BasicFontTest, FlagsComeFromTheDescriptorOrAreGuessedFromTheName)
{
    struct Row
    {
        const char* name;
        // Signed, so that -1 stays apart from 0, which is a real descriptor with no bit set.
        long flags; // -1: no descriptor
        enum FD::Flags flag;
        bool expected;
    };
    // The first rows show that Symbolic follows the absence of bit 32 and not the presence of bit
    // 4: 0 gives true, 4 | 32 gives false, and a symbol name overrides the bits. One name can
    // answer differently with and without a descriptor: Helvetica-Oblique is Italic by guess at -1
    // but not at 32, and Courier loses FixedPitch at 0.
    const Row rows[] = {
        {"Anything", 0, FD::Symbolic, true},
        {"Anything", 32, FD::Symbolic, false},
        {"Anything", 4 | 32, FD::Symbolic, false},
        {"Symbol", 32, FD::Symbolic, true},
        {"Symbol", 32, FD::Nonsymbolic, false},
        {"XYZapfDingbatsZ", 32, FD::Nonsymbolic, false},
        {"Anything", 32, FD::Nonsymbolic, true},
        {"Helvetica-Oblique", -1, FD::Italic, true},
        {"Helvetica-Oblique", 32, FD::Italic, false},
        {"Times-Italic", -1, FD::Italic, true},
        {"MyConsolasBold", -1, FD::FixedPitch, true},
        {"AFixedOne", -1, FD::FixedPitch, true},
        {"courier", -1, FD::FixedPitch, false},
        {"Courier", -1, FD::FixedPitch, true},
        {"Symbol", -1, FD::Symbolic, true},
        {"Helvetica", -1, FD::Symbolic, false},
        {"Helvetica", -1, FD::Nonsymbolic, false},
        {"Helvetica", -1, FD::Serif, false},
        {"Helvetica", 2 | 8 | 65536 | 131072 | 262144, FD::Serif, true},
        {"Helvetica", 2 | 8 | 65536 | 131072 | 262144, FD::Script, true},
        {"Helvetica", 2 | 8 | 65536 | 131072 | 262144, FD::AllCap, true},
        {"Helvetica", 2 | 8 | 65536 | 131072 | 262144, FD::SmallCap, true},
        {"Helvetica", 2 | 8 | 65536 | 131072 | 262144, FD::ForceBold, true},
        {"Helvetica", 2 | 8 | 65536 | 131072 | 262144, FD::FixedPitch, false},
        {"Courier", 0, FD::FixedPitch, false},
    };
    for (const Row& row : rows) {
        const ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type1, row.name);
        if (row.flags >= 0)
            font->FontDescriptor = MakeDescriptor(static_cast<unsigned int>(row.flags));
        EXPECT_EQ(Build(font)->IsFlagSet(row.flag), row.expected) << row.name << " " << row.flags << " " << row.flag;
    }
    // -1 takes the switch for fonts without a descriptor, 0 the one that reads it; both must end
    // in the throw.
    for (long flags : {-1L, 0L}) {
        const ADP::Dictionary_FontPtr font = MakeFont(Subtype::Type1, "Helvetica");
        if (flags >= 0)
            font->FontDescriptor = MakeDescriptor(0);
        const boost::shared_ptr<ProbeFont> helper = Build(font);
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { helper->IsFlagSet(static_cast<enum FD::Flags>(16)); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().code, Code(ERR_WRONG_PARAM));
    }
}

// Walks through the sources of the box one by one. The return value is checked along with the
// numbers: true for face or metrics row, false for the descriptor.
TEST_F(BasicFontTest, BoxesComeFromTheFaceTheMetricsRowOrTheDescriptor)
{
    // No face: the metrics row, in ems.
    const std::size_t row = FindFontMetrics("Arial");
    ASSERT_NE(row, NoFontMetrics);
    RectAltTS box;
    EXPECT_TRUE(Build(MakeFont(Subtype::TrueType, "Arial"), "", row)->GetBoundingBox(box));
    const RectAltF metrics = GetFontMetricBBox(row);
    EXPECT_DOUBLE_EQ(box.GetX0(), 0);
    EXPECT_DOUBLE_EQ(box.GetY0(), metrics.GetY0() / 1000);
    EXPECT_DOUBLE_EQ(box.GetX1(), metrics.GetX1() / 1000);
    EXPECT_DOUBLE_EQ(box.GetY1(), metrics.GetY1() / 1000);

    // No face and no row: the descriptor, normalised, or nothing.
    const ADP::Dictionary_FontPtr font = MakeFont(Subtype::TrueType, "Unknown");
    // Built without a row, so the descriptor is the last source. First there is none, then one
    // without a FontBBox, and both fail alike.
    EXPECT_EQ(FailureCode([&] { Build(font)->GetBoundingBox(box); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    font->FontDescriptor = MakeDescriptor(32);
    EXPECT_EQ(FailureCode([&] { Build(font)->GetBoundingBox(box); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Opposite corners in reverse order. Normalising swaps 1000 with 0 and 800 with -200, and
    // dividing by 1000 gives 0, -0.2, 1, 0.8.
    font->FontDescriptor->FontBBox = ADP::RectanglePtr(new ADP::Rectangle(1000.0, 800.0, 0.0, -200.0));
    EXPECT_FALSE(Build(font)->GetBoundingBox(box));
    EXPECT_DOUBLE_EQ(box.GetX0(), 0);
    EXPECT_DOUBLE_EQ(box.GetY0(), -0.2);
    EXPECT_DOUBLE_EQ(box.GetX1(), 1);
    EXPECT_DOUBLE_EQ(box.GetY1(), 0.8);
    // Both x values are 0, so the width is 0 and the box is refused, although its height is 600.
    font->FontDescriptor->FontBBox = ADP::RectanglePtr(new ADP::Rectangle(0.0, 500.0, 0.0, -100.0));
    EXPECT_EQ(FailureCode([&] { Build(font)->GetBoundingBox(box); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // The box of no width is still handed out, normalised, before the failure.
    EXPECT_DOUBLE_EQ(box.GetX0(), 0);
    EXPECT_DOUBLE_EQ(box.GetY0(), -0.1);
    EXPECT_DOUBLE_EQ(box.GetX1(), 0);
    EXPECT_DOUBLE_EQ(box.GetY1(), 0.5);

    // A face: its own box, whatever the descriptor says.
    font->FontDescriptor->FontFile2 = MakeFontFile(BasicFontTest::ReadBytes(c_DejaVuSans));
    const boost::shared_ptr<ProbeFont> helper = Build(font);
    EXPECT_TRUE(helper->GetBoundingBox(box));
    // The same font file opened directly serves as the reference for the face opened on the
    // embedded bytes.
    const RectAltTS faceBox = FreeType::Face(library, COS::Testing::Wide(c_DejaVuSans)).GetBoundingBox();
    EXPECT_EQ(box.GetX0(), faceBox.GetX0());
    EXPECT_EQ(box.GetY1(), faceBox.GetY1());
}

// Traces the shared counter from 0. The constructions take 1 and 2 and the first name query takes
// 3; the box, IsEmbedded and the static name lookup take none. The three queries on the second
// helper then take 4, 5 and 6. The exact numbers break if one of these methods gains or loses a
// stamp.
TEST_F(BasicFontTest, EveryUseStampsExceptTheQuietOnes)
{
    // Index 3 just has to be a valid metrics row: with neither face nor row, the box call further
    // down would throw.
    const boost::shared_ptr<ProbeFont> first = Build(MakeFont(Subtype::Type1, "Helvetica"), "", 3);
    const boost::shared_ptr<ProbeFont> second = Build(MakeFont(Subtype::Type1, "Courier"));
    EXPECT_EQ(first->GetTimeStamp(), 1u);
    EXPECT_EQ(second->GetTimeStamp(), 2u);
    first->GetBaseFontName();
    EXPECT_EQ(first->GetTimeStamp(), 3u);
    RectAltTS box;
    first->GetBoundingBox(box);
    first->IsEmbedded();
    BasicFont::GetBaseFontName(MakeFont(Subtype::Type1, "X"));
    EXPECT_EQ(*counter, 3u);
    std::string name;
    std::wstring path;
    std::size_t index = 0;
    second->GetSystemFontMatch(name, path, index);
    EXPECT_EQ(name, "Mapped");
    EXPECT_EQ(path, L"");
    EXPECT_EQ(index, NoFontMetrics);
    EXPECT_EQ(second->GetFontType(), Subtype::Type1);
    second->IsFlagSet(FD::Italic);
    EXPECT_EQ(second->GetTimeStamp(), 6u);
    EXPECT_GT(second->GetTimeStamp(), first->GetTimeStamp());
}

TEST_F(BasicFontTest, WholeStringsDecodeAndEncodeCodeByCode)
{
    const boost::shared_ptr<ProbeFont> helper = Build(MakeFont(Subtype::Type1, "Helvetica"));
    EXPECT_EQ(helper->GetU16Codes(""), u"");
    EXPECT_EQ(helper->GetCharCodes(u""), "");
    EXPECT_EQ(helper->calls, 0);
    // The length 3 is given because a plain literal would end at the zero byte. That byte decodes
    // to an empty text, so three codes give two characters.
    EXPECT_EQ(helper->GetU16Codes(std::string("a\0b", 3)), u"ab");
    EXPECT_EQ(helper->GetCharCodes(u"abc"), "abc");
    // ab is encoded first, but the exception for the third character discards it, so no partial
    // code string comes back.
    EXPECT_EQ(FailureCode([&] { helper->GetCharCodes(u"ab\u00e9c"); }), Code(ERR_CANNOT_MAP_CHARACTER));
    // The probe does not override these two, so the base's refusals answer.
    EXPECT_EQ(FailureCode([&] { helper->GetCharName("a"); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(FailureCode([&] { helper->GetCharProc("a"); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

// Two-byte codes, whatever the font's map answers for the bytes it is
// shown; it notes the most bytes it was ever shown. Odd answers (0, more
// than there are) come from a damaged map.
class WindowFont : public ProbeFont
{
public:
    using ProbeFont::ProbeFont;
    std::size_t GetCharCodeSize(const std::string& codes) const override
    {
        // Records the largest window before answering, which is how the test sees how much the
        // base passes in.
        longest = std::max(longest, codes.size());
        return answer;
    }
    std::size_t GetU16Code(const std::string& codes, std::u16string& text) const override
    {
        longest = std::max(longest, codes.size());
        text = u"x";
        return 2;
    }
    mutable std::size_t longest = 0;
    // Tests set this to 0 or 9 to play the damaged map.
    std::size_t answer = 2;
};

// Reading a long string code by code shows the font at most the four bytes
// a code can take, so that its cost grows with the string's length alone;
// the length is still at least 1 and never more than is left.
TEST_F(BasicFontTest, CodesAreReadFromAtMostFourBytes)
{
    const auto helper = boost::make_shared<WindowFont>(counter, cmaps, MakeFont(Subtype::Type1, "Helvetica"),
                                                       library, "Mapped", L"", NoFontMetrics);
    // Long enough for the cost to show: passing the whole remainder at each step would mean 50000
    // copies of up to 100000 bytes.
    const std::string text(100000, 'a');
    std::size_t codes = 0;
    for (std::size_t at = 0; at < text.size(); at += TextEditing::CodeLength(*helper, text, at))
        ++codes;
    EXPECT_EQ(codes, text.size() / 2);
    EXPECT_EQ(helper->GetU16Codes(text).size(), text.size() / 2);
    // longest covers both walks above. Exactly 4 shows that the window is used in full as well as
    // respected.
    EXPECT_EQ(helper->longest, BasicFont::MaxCodeBytes);

    EXPECT_EQ(helper->CodeLengthAt(text, text.size() - 1), 1u);
    EXPECT_EQ(helper->CodeLengthAt(text, text.size()), 0u);
    // An answer of 0 is raised to 1, or a caller's loop would stand still; below, 9 is cut to the
    // 3 bytes left.
    helper->answer = 0;
    EXPECT_EQ(helper->CodeLengthAt(text, 0), 1u);
    helper->answer = 9;
    EXPECT_EQ(helper->CodeLengthAt(text, text.size() - 3), 3u);
}

TEST_F(BasicFontTest, LigaturesMapBothWays)
{
    // Rows with 0 are texts that must not match: a lone letter, one letter too many, or ft, which
    // has no row in the table.
    const std::pair<const char16_t*, std::uint16_t> rows[] = {
        {u"ff", 0xFB00}, {u"fi", 0xFB01}, {u"fl", 0xFB02}, {u"ffi", 0xFB03},
        {u"ffl", 0xFB04}, {u"st", 0xFB06}, {u"f", 0}, {u"t", 0}, {u"fff", 0}, {u"ft", 0},
    };
    for (const auto& row : rows) {
        // Starts at 1 so that a miss is seen to write 0.
        std::uint16_t ligature = 1;
        EXPECT_EQ(BasicFont::UnicodeMultipleToSingle(row.first, ligature), row.second != 0);
        EXPECT_EQ(ligature, row.second);
        if (row.second != 0) {
            std::u16string text = u"old";
            EXPECT_TRUE(BasicFont::UnicodeSingleToMultiple(row.second, text));
            EXPECT_EQ(text, row.first);
        }
    }
    std::uint16_t ligature = 0;
    EXPECT_EQ(FailureCode([&] { BasicFont::UnicodeMultipleToSingle(u"", ligature); }), Code(ERR_WRONG_PARAM));
    std::u16string text = u"kept";
    // 0 returns before the text is cleared, while 0xFB05, a ligature without a row, clears it and
    // then fails.
    EXPECT_FALSE(BasicFont::UnicodeSingleToMultiple(0, text));
    EXPECT_EQ(text, u"kept");
    EXPECT_FALSE(BasicFont::UnicodeSingleToMultiple(0xFB05, text));
    EXPECT_EQ(text, u"");
}

// Takes name, type and embedding from pdffonts and the raw dictionaries from qpdf, so the helper
// is checked against outside readings of the same file.
TEST_F(BasicFontTest, GhostscriptFontsAnswerAsTheOutsideToolsSay)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs gs, qpdf and poppler-utils";
    const std::string pdf = MakeFontsFile();
    ASSERT_FALSE(pdf.empty());
    const auto listed = PdfFonts(pdf);
    const auto objects = COS::Testing::QpdfObjects(pdf);
    const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
    const auto fonts = Fonts(*document);
    ASSERT_EQ(fonts.size(), 3u);
    ASSERT_EQ(listed.size(), 3u);
    int embeddedFaces = 0;
    for (const auto& entry : fonts) {
        SCOPED_TRACE(entry.first);
        // No system file is passed, so a face can come from an embedded program alone.
        const boost::shared_ptr<ProbeFont> helper = boost::make_shared<ProbeFont>(
            counter, cmaps, entry.second.first, library, "", L"", FindFontMetrics("Arial"));
        // The pdffonts rows are found by font name, so the settled name must equal the listed one
        // before the rest can be compared.
        const auto row = listed.find(helper->GetBaseFontName());
        ASSERT_NE(row, listed.end());
        EXPECT_EQ(helper->IsEmbedded(), row->second.second == "yes");
        embeddedFaces += helper->m_FaceFromProgram ? 1 : 0;
        const Subtype type = helper->GetFontType();
        EXPECT_EQ(type == Subtype::TrueType, row->second.first == "TrueType");
        // Compares the first six characters, which also accepts a longer label such as Type 1C.
        EXPECT_EQ(type == Subtype::Type1, row->second.first.compare(0, 6, "Type 1") == 0);

        const COS::Testing::Json& dictionary = objects.at(COS::ObjID(entry.second.second, 0));
        EXPECT_EQ(static_cast<bool>(helper->m_ToUnicodeCMap), dictionary.Get("/ToUnicode") != nullptr);
        const COS::Testing::Json* reference = dictionary.Get("/FontDescriptor");
        // A font without a descriptor has nowhere to hold a program, and its Symbolic answer is a
        // guess from the name. There are no flags or box to compare.
        if (reference == nullptr) {
            EXPECT_FALSE(helper->IsEmbedded());
            EXPECT_FALSE(helper->IsFlagSet(FD::Symbolic));
            continue;
        }
        unsigned long long number = 0;
        // An indirect reference reads like 12 0 R; scanning one number takes the object number and
        // leaves the rest.
        ASSERT_EQ(std::sscanf(reference->text.c_str(), "%llu", &number), 1);
        const COS::Testing::Json& descriptor = objects.at(COS::ObjID(number, 0));
        const unsigned flags = static_cast<unsigned>(descriptor.Get("/Flags")->number);
        // These follow the raw bits directly. Symbolic is checked apart, since the helper derives
        // it from the Nonsymbolic bit.
        for (enum FD::Flags flag : {FD::FixedPitch, FD::Serif, FD::Script, FD::Italic, FD::ForceBold})
            EXPECT_EQ(helper->IsFlagSet(flag), (flags & flag) != 0) << flag;
        EXPECT_EQ(helper->IsFlagSet(FD::Symbolic), (flags & FD::Nonsymbolic) == 0);

        // The face of the embedded program has a box of its own; it holds
        // every glyph the descriptor's box was made of.
        RectAltTS box;
        ASSERT_TRUE(helper->GetBoundingBox(box));
        const COS::Testing::Json* declared = descriptor.Get("/FontBBox");
        ASSERT_TRUE(declared != nullptr && declared->items.size() == 4);
        // The face's box must contain the declared one; 0.002 em, two units of a thousandth,
        // allows for rounding.
        EXPECT_LE(box.GetX0(), declared->items[0].number / 1000 + 0.002);
        EXPECT_LE(box.GetY0(), declared->items[1].number / 1000 + 0.002);
        EXPECT_GE(box.GetX1(), declared->items[2].number / 1000 - 0.002);
        EXPECT_GE(box.GetY1(), declared->items[3].number / 1000 - 0.002);
    }
    // Makes sure the embedded path really ran: without this count the loop would pass even if
    // FreeType had refused the programs.
    EXPECT_EQ(embeddedFaces, 2);
}

// The face keeps the program it reads; the file's stream, loaded only for
// it, is let go again instead of holding a second copy (one that cannot go
// keeps its bytes), and what a save writes afterwards is still the program
// the file held.
TEST_F(BasicFontTest, AnEmbeddedProgramIsHeldOnceAndStillSaved)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs gs, qpdf and poppler-utils";
    const std::string pdf = MakeFontsFile();
    ASSERT_FALSE(pdf.empty());
    // Looks in FontFile2 alone, so a font whose program sits under another key counts as having
    // none.
    const auto programOf = [](const ADP::Dictionary_FontPtr& font) {
        return font->FontDescriptor.IsEmpty() ? ADP::Stream_FontFilePtr() : font->FontDescriptor->FontFile2;
    };
    std::string program;
    {
        const boost::shared_ptr<ADP::Document> document = OpenTyped(pdf);
        ADP::Dictionary_FontPtr font;
        for (const auto& entry : Fonts(*document))
            if (!programOf(entry.second.first).IsEmpty())
                font = entry.second.first;
        ASSERT_FALSE(font.IsEmpty());
        const ADP::Stream_FontFilePtr file = programOf(font);
        // A precondition: the constructor takes over the bytes of a stream that is not loaded,
        // while a loaded one would be copied and the handover would go untested.
        ASSERT_FALSE(file.IsLoaded());

        const boost::shared_ptr<ProbeFont> helper = Build(font);
        ASSERT_TRUE(helper->m_FaceFromProgram);
        EXPECT_FALSE(file.IsLoaded());
        program = *helper->m_FontProgram;
        EXPECT_GT(program.size(), 10000u);
        // Read again, the stream holds the program the face has.
        EXPECT_EQ(file->data, program);

        // A stream someone had in memory stays, with its bytes.
        ASSERT_TRUE(file.IsLoaded());
        // With the stream loaded, the helper copies the bytes instead of moving them, so both end
        // up with the full program.
        const boost::shared_ptr<ProbeFont> second = Build(font);
        EXPECT_TRUE(file.IsLoaded());
        EXPECT_EQ(file->data, program);
        EXPECT_EQ(*second->m_FontProgram, program);
        EXPECT_GT(second->GetFace()->GetBoundingBox().GetWidth(), 0);
        EXPECT_GT(helper->GetFace()->GetBoundingBox().GetWidth(), 0);

        // One pinned before it was read cannot go either, and keeps them too.
        ASSERT_TRUE(file.UnloadIfUnchanged());
        {
            // The stream is still unloaded when the helper looks, so its bytes are moved out; the
            // pin then makes the unload fail, and the helper has to copy them back. The data check
            // below proves that copy.
            const ADP::Memory::AutoLockPtr pin(file);
            const boost::shared_ptr<ProbeFont> pinned = Build(font);
            EXPECT_TRUE(file.IsLoaded());
            EXPECT_EQ(file->data, program);
            EXPECT_EQ(*pinned->m_FontProgram, program);
        }

        ASSERT_TRUE(file.UnloadIfUnchanged());
        // Leaves the stream unloaded after its bytes were handed over, so the save has to fetch
        // the program from the source file.
        const boost::shared_ptr<ProbeFont> third = Build(font);
        EXPECT_FALSE(file.IsLoaded());
        document->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(Path("saved.pdf")), true, false), nullptr);
    }
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(Path("saved.pdf")));
    const boost::shared_ptr<ADP::Document> saved = OpenTyped(Path("saved.pdf"));
    // Counts the programs found, as otherwise a save that dropped the stream would pass the loop
    // unnoticed.
    int programs = 0;
    for (const auto& entry : Fonts(*saved)) {
        const ADP::Stream_FontFilePtr file = programOf(entry.second.first);
        if (file.IsEmpty())
            continue;
        ++programs;
        EXPECT_EQ(file->data, program);
    }
    EXPECT_EQ(programs, 1);
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
