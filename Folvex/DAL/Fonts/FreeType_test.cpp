/*
 * Checks the FreeType wrapper against real installed fonts, mostly by comparing its answers with
 * values obtained another way: sfnt tables decoded by hand, an AFM file, or direct FreeType calls.
 * The helpers at the top read and patch big-endian fields, so a test can load a font, change a few
 * bytes of a copy and open a Face over the result. A Face over a plain pointer does not copy its
 * bytes, so each such string must outlive its face and stay unchanged meanwhile. The last test
 * feeds damaged fonts through every query and accepts only two error codes.
 */
#include "FreeType.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/Errors.h"
#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/StreamTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeType {
namespace {

using IO::Testing::Code;
using IO::Testing::FirstCode;

// The tests need these files at these paths. They cover the formats apart: TrueType outlines, Type
// 1, and CFF in an OpenType file; the AFM lists the widths and glyph names that both Nimbus files
// are checked against.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const std::string kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kNimbusSansT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const std::string kNimbusSansOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const std::string kNimbusSansAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

// Widens char by char, which is right only for ASCII paths such as those above.
std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

// An unreadable or empty file marks the test as failed but does not stop it: the caller goes on
// with an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    if (out.str().empty())
        ADD_FAILURE() << "cannot read " << path;
    return out.str();
}

// Reads count bytes, at most 4, with the highest first: 08 00 gives 0x0800 = 2048. A position past
// the end throws from at() instead of reading outside the string.
std::uint32_t Be(const std::string& bytes, size_t pos, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(pos + i));
    return value;
}

// Writes from the last byte back, taking the low 8 bits each time: 1000 with a count of 2 is
// stored as 03 E8. Bits above count bytes are dropped.
void PutBe(std::string& bytes, size_t pos, std::uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes.at(pos + i) = static_cast<char>(value & 0xff);
}

// The offset of a table of an sfnt font that starts at base; npos if absent.
size_t TableOffset(const std::string& font, const std::string& tag, size_t base = 0)
{
    const std::uint32_t count = Be(font, base + 4, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A 12-byte header comes first, then one 16-byte record per table: tag, checksum, offset,
        // length. Hence the table count at 4 and the offset at 8 within the record.
        const size_t record = base + 12 + 16 * i;
        if (font.compare(record, 4, tag) == 0)
            return Be(font, record + 8, 4);
    }
    return std::string::npos;
}

// Every glyph's advance in font units read straight from hhea and hmtx.
std::vector<std::uint32_t> HmtxAdvances(const std::string& font, std::uint32_t glyphCount)
{
    const size_t hhea = TableOffset(font, "hhea"), hmtx = TableOffset(font, "hmtx");
    // The number of full 4-byte hmtx entries, each an advance followed by a side bearing. Glyphs
    // beyond it repeat the last advance, so the index is capped at metrics - 1: with 3 entries,
    // glyph 5 reads entry 2, at hmtx + 8.
    const std::uint32_t metrics = Be(font, hhea + 34, 2);
    std::vector<std::uint32_t> advances;
    for (std::uint32_t gid = 0; gid < glyphCount; ++gid)
        advances.push_back(Be(font, hmtx + 4 * std::min(gid, metrics - 1), 2));
    return advances;
}

// Be gives unsigned values while box coordinates are signed: 0xFFFF has to become -1, not 65535.
std::int16_t Signed16(std::uint32_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// The fixture is constructed anew for each test, so no test sees faces or library state left by
// another.
class FreeTypeTest : public ::testing::Test
{
protected:
    Library::Ptr m_Library{new Library};
};

TEST_F(FreeTypeTest, LibraryOwnsAHandleThatFacesKeepAlive)
{
    ASSERT_NE(m_Library->GetHandle(), nullptr);
    // A library apart from the fixture's, because m_Library would keep its own alive and the reset
    // below would then prove nothing.
    Library::Ptr library(new Library);
    Face face(library, Wide(kDejaVuSans));
    library.reset();
    // The face still answers: its library was released only in name.
    EXPECT_EQ(face.GetPostScriptName(), "DejaVuSans");
    EXPECT_GT(face.GetGlyphHorAdvance(face.GetGID(std::string("A")), FT_LOAD_NO_SCALE), 0.0);
}

// The names fc-scan reports for the same files.
TEST_F(FreeTypeTest, PostScriptNamesOfEachFontFormat)
{
    const std::map<std::string, std::string> names = {{kDejaVuSans, "DejaVuSans"},
                                                      {kLiberationSans, "LiberationSans"},
                                                      {kNimbusSansT1, "NimbusSans-Regular"},
                                                      {kNimbusSansOtf, "NimbusSans-Regular"}};
    for (const auto& entry : names) {
        SCOPED_TRACE(entry.first);
        EXPECT_EQ(Face(m_Library, Wide(entry.first)).GetPostScriptName(), entry.second);
        const std::string bytes = ReadBytes(entry.first);
        // The same font through the constructor that views the caller's bytes, so both ways of
        // opening must agree on the name.
        EXPECT_EQ(Face(m_Library, bytes.data(), bytes.size()).GetPostScriptName(), entry.second);
    }
}

// Advances and boxes agree with the hmtx and head tables read without FreeType.
TEST_F(FreeTypeTest, TrueTypeAdvancesAndBoxMatchTheFontTables)
{
    for (const std::string& path : {kDejaVuSans, kLiberationSans}) {
        SCOPED_TRACE(path);
        const std::string bytes = ReadBytes(path);
        Face face(m_Library, bytes.data(), bytes.size());
        const size_t head = TableOffset(bytes, "head");
        // In the head table, units per em is at 18 and the box at 36, 38, 40 and 42 as xMin, yMin,
        // xMax, yMax. The glyph count is at 4 in maxp.
        const double unitsPerEm = Be(bytes, head + 18, 2);
        ASSERT_EQ(face.GetHandle()->units_per_EM, unitsPerEm);
        const std::uint32_t glyphs = Be(bytes, TableOffset(bytes, "maxp") + 4, 2);
        const std::vector<std::uint32_t> advances = HmtxAdvances(bytes, glyphs);
        // Exact equality is right here, since both sides divide the same whole number by the same
        // units per em. The assertion stops at the first wrong glyph rather than reporting
        // thousands.
        for (std::uint32_t gid = 0; gid < glyphs; ++gid)
            ASSERT_EQ(face.GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE), advances[gid] / unitsPerEm) << gid;

        const RectAltTS box = face.GetBoundingBox();
        EXPECT_EQ(box.GetX0(), Signed16(Be(bytes, head + 36, 2)) / unitsPerEm);
        EXPECT_EQ(box.GetY0(), Signed16(Be(bytes, head + 38, 2)) / unitsPerEm);
        EXPECT_EQ(box.GetX1(), Signed16(Be(bytes, head + 40, 2)) / unitsPerEm);
        EXPECT_EQ(box.GetY1(), Signed16(Be(bytes, head + 42, 2)) / unitsPerEm);
    }
}

TEST_F(FreeTypeTest, AdvanceOfAThousandUnitsInA2048UnitEm)
{
    std::string bytes = ReadBytes(kDejaVuSans);
    const size_t hmtx = TableOffset(bytes, "hmtx");
    // Entry 36 starts at hmtx + 144. The expected advance is 1000 / 2048 = 0.48828125, which a
    // double holds exactly.
    PutBe(bytes, hmtx + 4 * 36, 1000, 2); // glyph 36 ("A") made 1000 units wide
    Face face(m_Library, bytes.data(), bytes.size());
    ASSERT_EQ(face.GetHandle()->units_per_EM, 2048);
    EXPECT_EQ(face.GetGlyphHorAdvance(36, FT_LOAD_NO_SCALE), 0.48828125);
}

// Type 1 and CFF widths and glyph names agree with the font's AFM.
TEST_F(FreeTypeTest, Type1AndCffWidthsMatchTheAfm)
{
    std::ifstream afm(kNimbusSansAfm);
    std::map<std::string, int> widths;
    for (std::string line; std::getline(afm, line);) {
        char name[256] = {};
        int code = 0, width = 0;
        // Only lines that yield all three values count, so header and kerning lines fall out. "C
        // 65 ; WX 667 ; N A ;" stores 667 under "A". The limit of 255 leaves one byte of name for
        // the terminating zero.
        if (std::sscanf(line.c_str(), "C %d ; WX %d ; N %255s ;", &code, &width, name) == 3)
            widths[name] = width;
    }
    // Without this, a missing or unparsed AFM would leave the map empty and the loops below would
    // pass without checking a glyph.
    ASSERT_GT(widths.size(), 800u);
    // This name belongs to glyph 0, which GetGID also returns for a failed lookup and for which
    // GetGlyphName throws, so it cannot go through the loop.
    widths.erase(".notdef");
    for (const std::string& path : {kNimbusSansT1, kNimbusSansOtf}) {
        SCOPED_TRACE(path);
        Face face(m_Library, Wide(path));
        for (const auto& entry : widths) {
            const GID gid = face.GetGID(entry.first);
            ASSERT_NE(gid, 0u) << entry.first;
            EXPECT_EQ(face.GetGlyphName(gid), entry.first);
            // AFM widths are thousandths of an em, hence the factor; the tolerance only absorbs
            // rounding of the division and multiplication.
            EXPECT_NEAR(face.GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE) * 1000, entry.second, 1e-9) << entry.first;
        }
        EXPECT_EQ(face.GetGID(std::string("no-such-glyph")), 0u);
        // The explicit length keeps the zero byte in the string. Cut off at that byte, the name
        // would be "A" and would find a glyph.
        EXPECT_EQ(face.GetGID(std::string("A\0B", 3)), 0u);
        const RectAltTS box = face.GetBoundingBox();
        EXPECT_LT(box.GetX0(), 0.0);
        EXPECT_GT(box.GetY1(), 0.9);
    }
}

// The advance is the loaded glyph's: a Type 1 font matrix that condenses,
// mirrors or slants the glyphs changes it, and a TrueType composite glyph
// that takes its component's metrics has the component's advance whatever
// its own metrics entry says.
TEST_F(FreeTypeTest, AdvancesAreTheLoadedGlyphs)
{
    const std::string type1 = ReadBytes(kNimbusSansT1);
    const std::string plainMatrix = "/FontMatrix [0.001 0.0 0.0 0.001 0.0 0.0]";
    ASSERT_NE(type1.find(plainMatrix), std::string::npos);
    // Each call patches a fresh copy of the font, so the rows do not build on one another.
    const auto withMatrix = [&](const std::string& matrix) {
        std::string bytes = type1;
        bytes.replace(bytes.find(plainMatrix), plainMatrix.size(), "/FontMatrix [" + matrix + "]");
        return bytes;
    };
    // "A" is 667 wide in the font's own units; the em is 1 / the y scale
    // (a mirrored y leaves the advance as it is).
    const struct
    {
        // The first two rows scale x and y alike and take the path that asks for the advance
        // without loading; the others load the glyph. In the second, the em is 1 / 0.002 = 500
        // units, so 667 / 500 = 1.334. In the third, x is scaled by 0.8 against y, so 667 * 0.8 /
        // 1000 = 0.5336.
        const char* matrix;
        double advance;
    } matrices[] = {
        {"0.001 0 0 0.001 0 0", 0.667},
        {"0.002 0 0 0.002 0 0", 1.334},
        {"0.0008 0 0 0.001 0 0", 0.5336},
        {"-0.001 0 0 0.001 0 0", -0.667},
        {"0.001 0 0.0002 0.001 0 0", 0.667},
        {"0.001 0 0 -0.001 0 0", 0.667},
    };
    for (const auto& row : matrices) {
        SCOPED_TRACE(row.matrix);
        const std::string bytes = withMatrix(row.matrix);
        Face face(m_Library, bytes.data(), bytes.size());
        const GID gid = face.GetGID(std::string("A"));
        ASSERT_NE(gid, 0u);
        const double advance = face.GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE);
        // Unscaled advances are whole font units, so 533.6 comes back as a neighbouring integer
        // over 1000; the tolerance of one unit covers that.
        EXPECT_NEAR(advance, row.advance, 1e-3);
        // Loads the glyph directly and compares exactly: whichever path GetGlyphHorAdvance took,
        // it must equal the loaded glyph's advance to the last bit.
        ASSERT_EQ(FT_Load_Glyph(face.GetHandle(), gid, FT_LOAD_NO_SCALE), 0);
        EXPECT_EQ(advance, static_cast<double>(face.GetHandle()->glyph->metrics.horiAdvance) /
                               face.GetHandle()->units_per_EM);
    }

    // DejaVu Sans's "Agrave" is a composite glyph that uses the metrics of
    // its base "A"; its own metrics entry made 300 units wider.
    const std::string original = ReadBytes(kDejaVuSans);
    Face plain(m_Library, original.data(), original.size());
    const GID agrave = plain.GetGID(std::string("Agrave"));
    ASSERT_NE(agrave, 0u);
    const double expected = plain.GetGlyphHorAdvance(agrave, FT_LOAD_NO_SCALE);
    EXPECT_EQ(expected, plain.GetGlyphHorAdvance(plain.GetGID(std::string("A")), FT_LOAD_NO_SCALE));
    // A copy, since the face named plain still reads original and its bytes must not change under
    // it.
    std::string wider = original;
    // Valid only while the glyph has a full hmtx entry of its own, that is, an index below the
    // metrics count in hhea.
    const size_t entry = TableOffset(wider, "hmtx") + 4 * agrave;
    PutBe(wider, entry, Be(wider, entry, 2) + 300, 2);
    Face face(m_Library, wider.data(), wider.size());
    EXPECT_EQ(face.GetGlyphHorAdvance(agrave, FT_LOAD_NO_SCALE), expected);
}

TEST_F(FreeTypeTest, Type1FaceHasTheAdobeStandardCharmap)
{
    Face face(m_Library, Wide(kNimbusSansT1));
    ASSERT_TRUE(face.SetCharmap(Face::ENC_ADOBE_STANDARD));
    EXPECT_TRUE(face.CharmapEncodingIs(Face::ENC_ADOBE_STANDARD));
    EXPECT_FALSE(face.CharmapEncodingIs(Face::ENC_UNICODE));
    EXPECT_EQ(face.GetGlyphName(face.GetGID(0x41ul)), "A");
    EXPECT_EQ(face.GetGlyphName(face.GetGID(0xe1ul)), "AE"); // StandardEncoding's octal 341
    // A kind the face lacks returns false, and the next line relies on the earlier selection being
    // still in place.
    EXPECT_FALSE(face.SetCharmap(Face::ENC_WIN_SYMBOL));
    EXPECT_TRUE(face.CharmapEncodingIs(Face::ENC_ADOBE_STANDARD)); // a miss keeps the selection
}

TEST_F(FreeTypeTest, CharmapKindsSelectTheFirstMatchByTheirOwnRule)
{
    Face face(m_Library, Wide(kDejaVuSans));
    const FT_Face handle = face.GetHandle();
    // DejaVu Sans: (0,3) and (3,1) both carry the Unicode tag, then (1,0) Mac Roman.
    std::vector<std::pair<int, int>> ids;
    for (int i = 0; i < face.GetCharmapsNum(); ++i)
        ids.emplace_back(handle->charmaps[i]->platform_id, handle->charmaps[i]->encoding_id);
    ASSERT_GE(ids.size(), 3u);
    // If the pair is absent, find returns the end and the index equals the number of charmaps,
    // which the checks below turn into a failure.
    const int firstWinUnicode = static_cast<int>(std::find(ids.begin(), ids.end(), std::make_pair(3, 1)) - ids.begin());
    const int macRoman = static_cast<int>(std::find(ids.begin(), ids.end(), std::make_pair(1, 0)) - ids.begin());
    ASSERT_LT(firstWinUnicode, face.GetCharmapsNum());
    ASSERT_LT(macRoman, face.GetCharmapsNum());
    ASSERT_EQ(handle->charmaps[0]->encoding, FT_ENCODING_UNICODE);
    // Were the Windows Unicode map first, selecting by tag and selecting by ids would both give
    // position 0 and the test could not tell the two rules apart.
    ASSERT_NE(firstWinUnicode, 0);

    EXPECT_TRUE(face.SetCharmap(Face::ENC_UNICODE));
    EXPECT_EQ(face.GetCharmapNo(), 0);
    EXPECT_FALSE(face.CharmapEncodingIs(Face::ENC_WIN_UNICODE)); // (0,3) is Unicode by tag only
    EXPECT_TRUE(face.CharmapEncodingIs(Face::ENC_ANY));
    EXPECT_TRUE(face.SetCharmap(Face::ENC_WIN_UNICODE));
    EXPECT_EQ(face.GetCharmapNo(), firstWinUnicode);
    // The kinds overlap: a (3,1) charmap passes both the tag test and the id test, whereas the
    // first charmap passes only the tag test.
    EXPECT_TRUE(face.CharmapEncodingIs(Face::ENC_UNICODE));
    EXPECT_EQ(face.GetGlyphName(face.GetGID(0x20acul)), "Euro");
    EXPECT_TRUE(face.SetCharmap(Face::ENC_MAC_ROMAN));
    EXPECT_EQ(face.GetCharmapNo(), macRoman);
    // The same glyph is reached by 0x20ac through the Unicode map and by 0xdb through this one,
    // which shows that the lookup follows the selection.
    EXPECT_EQ(face.GetGlyphName(face.GetGID(0xdbul)), "Euro"); // Mac OS Roman's euro sign
    EXPECT_FALSE(face.SetCharmap(Face::ENC_ADOBE_CUSTOM));
    EXPECT_EQ(face.GetCharmapNo(), macRoman);
    // Any kind takes the first charmap in the list that FreeType accepts, so the selection moves
    // back to position 0 rather than staying on the current one.
    EXPECT_TRUE(face.SetCharmap(Face::ENC_ANY));
    EXPECT_EQ(face.GetCharmapNo(), 0);

    EXPECT_TRUE(face.SetCharmapNo(macRoman));
    EXPECT_EQ(face.GetCharmapNo(), macRoman);
    EXPECT_TRUE(face.SetCharmapNo(-1));
    EXPECT_EQ(face.GetCharmapNo(), -1);
    // With nothing selected even ENC_ANY is false, so this call also tells whether there is a
    // selection at all.
    EXPECT_FALSE(face.CharmapEncodingIs(Face::ENC_ANY));
    EXPECT_EQ(face.GetGID(0x41ul), 0u); // nothing selected, nothing mapped
    // Lookup by glyph name does not go through a charmap and still works after deselecting.
    EXPECT_EQ(face.GetGID(std::string("A")), 36u);
}

TEST_F(FreeTypeTest, UnmappedAndMissingGlyphs)
{
    Face face(m_Library, Wide(kDejaVuSans));
    ASSERT_TRUE(face.SetCharmap(Face::ENC_UNICODE));
    // The highest Unicode code point, which the font does not map.
    EXPECT_EQ(face.GetGID(0x10fffful), 0u);
    EXPECT_EQ(face.GetGID(std::string("no-such-glyph")), 0u);
    EXPECT_EQ(face.GetGID(std::string("A\0B", 3)), 0u);
    // Past the last glyph the advance is 0, not the last loaded glyph's.
    const GID wide = face.GetGID(std::string("W"));
    ASSERT_GT(face.GetGlyphHorAdvance(wide, FT_LOAD_NO_SCALE), 0.5);
    // Glyph indices run from 0 to num_glyphs - 1, so this is the first invalid one. The wide glyph
    // loaded just before leaves a nonzero advance in the slot, which a stale answer would return.
    const GID past = static_cast<GID>(face.GetHandle()->num_glyphs);
    EXPECT_EQ(face.GetGlyphHorAdvance(past, FT_LOAD_NO_SCALE), 0.0);
    EXPECT_EQ(face.GetGlyphHorAdvance(0xffffffffu, FT_LOAD_NO_SCALE), 0.0);
    EXPECT_EQ(face.GetGlyphName(past), "");
}

TEST_F(FreeTypeTest, FailuresCarryTheirCodesAndData)
{
    Face face(m_Library, Wide(kDejaVuSans));
    const std::string bytes = ReadBytes(kDejaVuSans);
    // An empty pointer, to reach the constructors' check of the library argument.
    const Library::ConstPtr none;
    const struct
    {
        const char* name;
        // The actions run later, in the loop, and capture by reference, so the face, the bytes and
        // the empty library above must stay in scope until then.
        std::function<void()> action;
        ErrorCode code;
    } cases[] = {
        {"null data", [&] { Face(m_Library, nullptr, 10); }, ERR_WRONG_PARAM},
        {"no bytes", [&] { Face(m_Library, bytes.data(), 0); }, ERR_WRONG_PARAM},
        {"no library over bytes", [&] { Face(none, bytes.data(), bytes.size()); }, ERR_WRONG_PARAM},
        {"null shared bytes", [&] { Face(m_Library, Face::Bytes()); }, ERR_WRONG_PARAM},
        {"empty shared bytes", [&] { Face(m_Library, Face::Bytes(new std::string)); }, ERR_WRONG_PARAM},
        {"no library over a path", [&] { Face(none, Wide(kDejaVuSans)); }, ERR_WRONG_PARAM},
        {"empty path", [&] { Face(m_Library, std::wstring()); }, ERR_WRONG_PARAM},
        {"missing file", [&] { Face(m_Library, std::wstring(L"/nonexistent/font.ttf")); }, ERR_WRONG_PARAM},
        {"a folder", [&] { Face(m_Library, std::wstring(L"/usr/share/fonts")); }, ERR_WRONG_PARAM},
        {"not a font", [&] { Face(m_Library, std::string("hello").data(), 5); }, ERR_UNKNOWN},
        {"charmap number too high", [&] { face.SetCharmapNo(face.GetCharmapsNum()); }, ERR_WRONG_PARAM},
        {"glyph name of glyph 0", [&] { face.GetGlyphName(0); }, ERR_WRONG_PARAM},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(FirstCode(entry.action), Code(entry.code)) << entry.name;

    // 7 is one past ENC_WIN_UNICODE, the last valid kind. The error carries the refused value as
    // text, here "7".
    const Bastra::Errors kind = Bastra::ExpectErrors([&] { face.SetCharmap(static_cast<Face::Encoding>(7)); });
    ASSERT_EQ(kind.size(), 1u);
    EXPECT_EQ(kind.front().code, Code(ERR_WRONG_PARAM));
    EXPECT_EQ(kind.front().data, std::list<std::wstring>{L"7"});
    ASSERT_TRUE(face.SetCharmapNo(-1));
    // The selection is looked at before the range, so a bad kind gives false while nothing is
    // selected and throws once a charmap is, as the following lines show.
    EXPECT_FALSE(face.CharmapEncodingIs(static_cast<Face::Encoding>(7))); // nothing selected
    ASSERT_TRUE(face.SetCharmapNo(0));
    EXPECT_EQ(FirstCode([&] { face.CharmapEncodingIs(static_cast<Face::Encoding>(7)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { face.CharmapEncodingIs(static_cast<Face::Encoding>(-1)); }), Code(ERR_WRONG_PARAM));

    // FreeType's error code rides along.
    const std::string text(200, 'x');
    const Bastra::Errors unknown = Bastra::ExpectErrors([&] { Face(m_Library, text.data(), text.size()); });
    ASSERT_EQ(unknown.front().data.size(), 1u);
    // The data holds FreeType's own number in decimal, so a caller can tell an unknown format from
    // other failures that share ERR_UNKNOWN.
    EXPECT_EQ(unknown.front().data.front(), std::to_wstring(FT_Err_Unknown_File_Format));
}

TEST_F(FreeTypeTest, FacesFromPathsAndSharedBytesOwnTheirBytes)
{
    IO::Testing::ScratchDir dir;
    const std::wstring path = dir.Path() + L"copy.ttf";
    // Works on a scratch copy so that the file can be deleted while the face is open; the later
    // queries then succeed only from bytes the face holds itself.
    boost::filesystem::copy_file(kDejaVuSerif, boost::filesystem::path(path));
    Face fromPath(m_Library, path);
    boost::filesystem::remove(boost::filesystem::path(path));
    EXPECT_EQ(fromPath.GetPostScriptName(), "DejaVuSerif");
    EXPECT_GT(fromPath.GetGlyphHorAdvance(fromPath.GetGID(std::string("M")), FT_LOAD_NO_SCALE), 0.5);

    Face::Bytes bytes(new std::string(ReadBytes(kDejaVuSerif)));
    Face::Ptr shared(new Face(m_Library, bytes));
    bytes.reset(); // the face alone keeps them now
    EXPECT_EQ(shared->GetPostScriptName(), "DejaVuSerif");
    EXPECT_GT(shared->GetBoundingBox().GetX1(), 1.0);

    const std::wstring empty = dir.Path() + L"empty.ttf";
    // Creates a file of zero bytes. It passes the regular-file check, so the error is ERR_UNKNOWN
    // and not the ERR_WRONG_PARAM of a missing path.
    std::ofstream(boost::filesystem::path(empty).string()).close();
    EXPECT_EQ(FirstCode([&] { Face(m_Library, empty); }), Code(ERR_UNKNOWN));
}

TEST_F(FreeTypeTest, EveryFaceHasASerialOfItsOwn)
{
    // Faces over the same bytes, and one opened after another was closed
    // (FreeType may give it the same address), are each known apart.
    const std::string bytes = ReadBytes(kDejaVuSans);
    std::set<std::uint64_t> serials;
    // Starting from 0 makes the first round also check that serials begin above 0, the value a
    // Face holds before it is opened.
    std::uint64_t previous = 0;
    for (int i = 0; i < 3; ++i) {
        // Destroyed at the end of each round, so the next face may reuse its address while its
        // serial must still be higher.
        const Face face(m_Library, bytes.data(), bytes.size());
        EXPECT_GT(face.GetSerial(), previous);
        previous = face.GetSerial();
        serials.insert(face.GetSerial());
    }
    const Face kept(m_Library, Wide(kDejaVuSans));
    const Face other(m_Library, Face::Bytes(new std::string(bytes)));
    serials.insert(kept.GetSerial());
    serials.insert(other.GetSerial());
    // Three faces from the loop plus the two kept open; a repeated serial would make the set
    // smaller.
    EXPECT_EQ(serials.size(), 5u);
    EXPECT_EQ(serials.count(0), 0u);
}

TEST_F(FreeTypeTest, ACollectionOpensItsFirstFace)
{
    // A collection of two fonts: serif first, then sans. Table offsets of a
    // collection count from its start, so each copy's directory is moved.
    std::string first = ReadBytes(kDejaVuSerif), second = ReadBytes(kDejaVuSans);
    // The collection header is a 4-byte tag, a 4-byte version and a 4-byte font count, then one
    // 4-byte offset per font: 20 bytes for two fonts.
    const size_t header = 12 + 2 * 4;
    // The first font's size is rounded up to a multiple of 4 so that the second starts aligned: a
    // size of 10 would take 12 bytes and put the second font at 32. The resize below adds those
    // padding bytes.
    const size_t firstAt = header, secondAt = header + (first.size() + 3) / 4 * 4;
    first.resize(secondAt - header, '\0');
    // Adds by to the offset field of every table record. Otherwise the offsets would still count
    // from the font's own start and point to the wrong places in the collection.
    auto shift = [](std::string& font, size_t by) {
        for (std::uint32_t i = 0; i < Be(font, 4, 2); ++i)
            PutBe(font, 12 + 16 * i + 8, static_cast<std::uint32_t>(Be(font, 12 + 16 * i + 8, 4) + by), 4);
    };
    shift(first, firstAt);
    shift(second, secondAt);
    // The length is given because the version bytes contain zeros, at which the literal would
    // otherwise end.
    std::string collection("ttcf\0\1\0\0", 8);
    collection.resize(header, '\0');
    PutBe(collection, 8, 2, 4);
    PutBe(collection, 12, static_cast<std::uint32_t>(firstAt), 4);
    PutBe(collection, 16, static_cast<std::uint32_t>(secondAt), 4);
    collection += first + second;

    Face face(m_Library, collection.data(), collection.size());
    EXPECT_EQ(face.GetHandle()->num_faces, 2);
    // The two fonts have different names, so the PostScript name below confirms which of them was
    // opened.
    EXPECT_EQ(face.GetHandle()->face_index, 0);
    EXPECT_EQ(face.GetPostScriptName(), "DejaVuSerif");
}

TEST_F(FreeTypeTest, AlteredTrueTypeTables)
{
    const std::string original = ReadBytes(kDejaVuSans);
    const size_t head = TableOffset(original, "head"), post = TableOffset(original, "post");

    // A post table of version 3 names no glyph.
    std::string nameless = original;
    // The version is the table's first field, a 16.16 number, so 0x00030000 is 3.0. The glyphs
    // themselves remain; only their names are gone.
    PutBe(nameless, post, 0x00030000, 4);
    Face noNames(m_Library, nameless.data(), nameless.size());
    EXPECT_EQ(noNames.GetGlyphName(36), "");
    EXPECT_EQ(noNames.GetGID(std::string("A")), 0u);

    // A box of no width or no height.
    for (const size_t max : {head + 40, head + 42}) {
        std::string flat = original;
        // Each maximum lies 4 bytes after its minimum (40 and 36 for x, 42 and 38 for y), so this
        // copies the minimum over it. One side then has length 0 while the other is still good,
        // and either must be refused.
        PutBe(flat, max, Be(flat, max - 4, 2), 2);
        Face face(m_Library, flat.data(), flat.size());
        EXPECT_EQ(FirstCode([&] { face.GetBoundingBox(); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
    // An inverted box is put in order.
    std::string inverted = original;
    const std::uint32_t xMin = Be(inverted, head + 36, 2), xMax = Be(inverted, head + 40, 2);
    // Swaps xMin and xMax. GetBoundingBox sorts each pair, so the result has to equal the
    // untouched font's box.
    PutBe(inverted, head + 36, xMax, 2);
    PutBe(inverted, head + 40, xMin, 2);
    Face face(m_Library, inverted.data(), inverted.size());
    EXPECT_EQ(face.GetBoundingBox(), Face(m_Library, original.data(), original.size()).GetBoundingBox());

    // No units per em: refused (here FreeType's own check answers) before
    // anything divides by it.
    std::string noEm = original;
    PutBe(noEm, head + 18, 0, 2);
    EXPECT_EQ(FirstCode([&] { Face(m_Library, noEm.data(), noEm.size()); }), Code(ERR_UNKNOWN));
}

// A bitmap font has no units per em to divide advances and boxes by.
TEST_F(FreeTypeTest, BitmapFontsAreRefused)
{
    // A minimal BDF font with a single 8 by 8 glyph.
    const std::string bdf = "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                            "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
                            "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                            "SWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\n"
                            "ENDCHAR\nENDFONT\n";
    // The same bytes open as a face when FreeType itself is asked.
    FT_Face raw = nullptr;
    // Shows that FreeType accepts the font, so the refusal further down comes from the wrapper's
    // own test for scalable outlines and not from a failed open.
    ASSERT_EQ(FT_New_Memory_Face(m_Library->GetHandle(), reinterpret_cast<const FT_Byte*>(bdf.data()),
                                 static_cast<FT_Long>(bdf.size()), 0, &raw),
              0);
    EXPECT_FALSE(FT_IS_SCALABLE(raw));
    // This face has no wrapper to close it, so it is released by hand, before the fixture's
    // library goes.
    FT_Done_Face(raw);
    EXPECT_EQ(FirstCode([&] { Face(m_Library, bdf.data(), bdf.size()); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

// Every question asked of a face over damaged bytes answers or fails with a
// library error; nothing crashes (the sanitizers watch the reads).
void AskEverything(Face& face)
{
    face.GetPostScriptName();
    // Starts at -1 so that the questions are also asked with no charmap selected.
    for (int i = -1; i < face.GetCharmapsNum(); ++i) {
        face.SetCharmapNo(i);
        face.GetCharmapNo();
        // Stays within the enum: a value outside it would throw ERR_WRONG_PARAM, which the calling
        // test does not accept.
        for (int kind = Face::ENC_ANY; kind <= Face::ENC_WIN_UNICODE; ++kind)
            face.CharmapEncodingIs(static_cast<Face::Encoding>(kind));
        for (unsigned long code = 0; code < 300; ++code)
            face.GetGID(code);
    }
    for (int kind = Face::ENC_ANY; kind <= Face::ENC_WIN_UNICODE; ++kind)
        face.SetCharmap(static_cast<Face::Encoding>(kind));
    // Goes two indices past the last glyph to cover the out-of-range answers, and stops at 3000 so
    // that a large or corrupted glyph count cannot make the run endless. The loop starts at 1
    // because GetGlyphName refuses glyph 0.
    const long glyphs = std::min<long>(face.GetHandle()->num_glyphs + 2, 3000);
    for (long gid = 1; gid < glyphs; ++gid) {
        const std::string name = face.GetGlyphName(static_cast<GID>(gid));
        face.GetGID(name);
        face.GetGlyphHorAdvance(static_cast<GID>(gid), FT_LOAD_NO_SCALE);
        // Without FT_LOAD_NO_SCALE the advance shortcut is never taken, so this also sends plain
        // Type 1 faces through glyph loading.
        face.GetGlyphHorAdvance(static_cast<GID>(gid), FT_LOAD_DEFAULT);
    }
    // A damaged font may well have an empty box; that error is caught here and ignored, as either
    // outcome is acceptable.
    Bastra::CaughtErrors([&] { face.GetBoundingBox(); });
}

TEST_F(FreeTypeTest, DamagedFontBytesFailCleanly)
{
    // The fixed seed makes a failing variant come up again on the next run.
    std::mt19937 random(17);
    for (const std::string& path : {kDejaVuSans, kLiberationSans, kNimbusSansT1, kNimbusSansOtf}) {
        const std::string original = ReadBytes(path);
        std::vector<std::pair<std::string, std::string>> variants;
        // From a single byte, through cuts in the headers and tables, to a file that lacks only
        // its last byte. No length is 0, which would be refused as a wrong parameter before
        // FreeType saw it.
        for (const size_t length : {size_t(1), size_t(4), size_t(12), size_t(100), size_t(1000), original.size() / 3,
                                    original.size() / 2, original.size() - 1})
            variants.emplace_back("truncated to " + std::to_string(length), original.substr(0, length));
        variants.emplace_back("zero-filled", std::string(original.size(), '\0'));
        std::string tail = original;
        // Leaves the start of the file intact, so the font may be recognised and fail only later,
        // when its emptied data is read.
        std::fill(tail.begin() + tail.size() / 4, tail.end(), '\0');
        variants.emplace_back("zeros after the first quarter", tail);
        for (int round = 0; round < 6; ++round) {
            std::string flipped = original;
            // Positions may repeat, so at most 200 bytes change in each round; the rounds start
            // from the original and do not accumulate damage.
            for (int i = 0; i < 200; ++i)
                flipped[random() % flipped.size()] = static_cast<char>(random());
            variants.emplace_back("random bytes changed, round " + std::to_string(round), flipped);
        }
        for (const auto& variant : variants) {
            SCOPED_TRACE(path + ": " + variant.first);
            // The list is empty when the damaged font still opens and answers everything, which is
            // also a pass. Otherwise it must hold only the two codes below; a wrong-parameter or
            // inconsistency error would mean that the damage was reported as a caller's mistake or
            // upset the wrapper's own state.
            const Bastra::Errors errors = Bastra::CaughtErrors([&] {
                Face face(m_Library, variant.second.data(), variant.second.size());
                AskEverything(face);
            });
            for (const Bastra::Error& error : errors)
                EXPECT_TRUE(error.code == Code(ERR_UNKNOWN) || error.code == Code(ERR_OBJ_NOT_SUPPORTED_OPERATION))
                    << error.code;
        }
    }
}

} // namespace
} // namespace FreeType
} // namespace Folvex
} // namespace Vantrelle
