/*
 * Checks the glyph engine against FreeType's own numbers on installed fonts, and the outline
 * decomposer and storage on hand-made points. Engine tests usually open a face, make it ready with
 * both sizes, then prepare a glyph and read the serialized bytes back through AGG's adaptor. The
 * expected box is computed separately from unscaled font units, on a face the engine does not use.
 * Other tests follow the signature and change stamp, since the glyph cache depends on them. The
 * fonts must exist at the paths below.
 */
#include "FontEngineFreeType.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include FT_OUTLINE_H

#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {
namespace {

// One typeface as Type 1 and as OpenType, with the metrics file that holds the Type 1 kerning,
// plus two TrueType fonts. Between them they take the engine through FreeType's different font
// formats.
const std::string kNimbusSansT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const std::string kNimbusSansAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";
const std::string kNimbusSansOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const std::string kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// Faces as the font layer opens them: the whole file read into memory.
class FontEngineFreeType : public ::testing::Test
{
protected:
    FreeType::Face::Ptr Open(const std::string& path)
    {
        // Widens the path character by character, which is right for plain ASCII paths like those
        // above.
        return FreeType::Face::Ptr(new FreeType::Face(m_Library, std::wstring(path.begin(), path.end())));
    }

    static unsigned Gid(const FreeType::Face::Ptr& face, char c)
    {
        // The cast keeps a negative char from turning into a huge character code. Index 0 is the
        // missing glyph, so a test asking for a character the font lacks fails here.
        const unsigned gid = FT_Get_Char_Index(face->GetHandle(), static_cast<unsigned char>(c));
        EXPECT_NE(gid, 0u) << c;
        return gid;
    }

    // Outlives the faces, which are locals of the test bodies; FreeType destroys a library's
    // remaining faces along with it.
    FreeType::Library::Ptr m_Library{new FreeType::Library};
};

// The face made current and both sizes set, as text showing does.
bool Ready(font_engine_freetype_base_folvex& engine, const FreeType::Face::Ptr& face, double size)
{
    // The face has to come first: without one, width and height store the size but answer false,
    // and the chain would stop there.
    return engine.load_font(*face) && engine.width(size) && engine.height(size);
}

struct Extent
{
    // Zeros stand for an outline without vertices; ReadBack replaces them with the first vertex it
    // meets.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    unsigned vertices = 0;
};

// The extent of the stored outline, read back as the renderer reads it.
Extent ReadBack(const std::vector<agg::int8u>& data)
{
    Extent e;
    font_engine_freetype_base_folvex::path_adaptor_type adaptor;
    // No offset and a scale of 1, so the coordinates come back as stored, in steps of 1/64 pixel.
    adaptor.init(data.data(), static_cast<unsigned>(data.size()), 0, 0, 1.0);
    double x, y;
    unsigned cmd;
    while (!agg::is_stop(cmd = adaptor.vertex(&x, &y))) {
        // AGG's adaptor closes contours with an end_poly command at 0, 0. Counting it would pull
        // the box to the origin.
        if (!agg::is_vertex(cmd))
            continue;
        // The first vertex sets the box and later ones widen it. Curve control points count as
        // vertices, so this is a control box, comparable with what FT_Outline_Get_CBox returns.
        e.x1 = e.vertices == 0 ? x : std::min(e.x1, x);
        e.y1 = e.vertices == 0 ? y : std::min(e.y1, y);
        e.x2 = e.vertices == 0 ? x : std::max(e.x2, x);
        e.y2 = e.vertices == 0 ? y : std::max(e.y2, y);
        ++e.vertices;
    }
    return e;
}

Extent Prepared(font_engine_freetype_base_folvex& engine, unsigned gid)
{
    // Non-fatal, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(engine.prepare_glyph(gid)) << gid;
    // The size is known only after prepare_glyph; write_glyph_to then fills exactly this many
    // bytes.
    std::vector<agg::int8u> data(engine.data_size());
    engine.write_glyph_to(data.data());
    const Extent e = ReadBack(data);
    // The integer bounds enclose the outline tightly.
    EXPECT_EQ(engine.bounds().x1, static_cast<int>(std::floor(e.x1)));
    // The low edges round down and the high ones up: an outline from -0.5 to 8.2 has integer
    // bounds -1 and 9.
    EXPECT_EQ(engine.bounds().y1, static_cast<int>(std::floor(e.y1)));
    EXPECT_EQ(engine.bounds().x2, static_cast<int>(std::ceil(e.x2)));
    EXPECT_EQ(engine.bounds().y2, static_cast<int>(std::ceil(e.y2)));
    EXPECT_EQ(engine.data_type(), agg::glyph_data_outline);
    return e;
}

// FreeType's own control box of the glyph in font units, scaled to the size,
// from a face of its own, and its advance likewise.
struct Reference
{
    Extent box;
    double advance = 0;
};

// The `where` text names the font, size and character, since one call site serves many
// combinations inside loops.
void ExpectBox(const Extent& got, const Extent& want, double tolerance, const std::string& where)
{
    EXPECT_NEAR(got.x1, want.x1, tolerance) << where;
    EXPECT_NEAR(got.y1, want.y1, tolerance) << where;
    EXPECT_NEAR(got.x2, want.x2, tolerance) << where;
    EXPECT_NEAR(got.y2, want.y2, tolerance) << where;
}

Reference Expected(const FreeType::Face::Ptr& face, unsigned gid, double size)
{
    Reference r;
    FT_Face handle = face->GetHandle();
    // Unscaled and unhinted, so box and advance are in font units and do not depend on any size
    // set on the face. The load replaces the glyph in the face's slot.
    EXPECT_EQ(FT_Load_Glyph(handle, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    FT_BBox box;
    FT_Outline_Get_CBox(&handle->glyph->outline, &box);
    // Pixels per font unit: at 12.7 pixels and 1000 units per em this is 0.0127, so a height of
    // 700 units becomes 8.89 pixels.
    const double k = size / handle->units_per_EM;
    r.box.x1 = box.xMin * k;
    r.box.y1 = box.yMin * k;
    r.box.x2 = box.xMax * k;
    r.box.y2 = box.yMax * k;
    r.advance = handle->glyph->advance.x * k;
    return r;
}

TEST_F(FontEngineFreeType, OutlinesHaveTheRequestedFractionalSize)
{
    // Type 1, CFF and TrueType; below one pixel, fractional, large.
    const std::string fonts[] = {kNimbusSansT1, kNimbusSansOtf, kLiberationSans, kDejaVuSerif};
    // 0.3 lies below FreeType's smallest size and is reached by the leftover factor alone. 12.7
    // and 100.3 are not whole multiples of 1/64, so they need that factor too. Running the sizes
    // on one engine also shows that nothing of the previous size remains.
    const double sizes[] = {12.7, 0.3, 3.25, 100.3, 1000};
    for (const std::string& path : fonts) {
        const FreeType::Face::Ptr face = Open(path);
        // A second face keeps the reference loads away from the face the engine works on.
        const FreeType::Face::Ptr reference = Open(path);
        font_engine_freetype_base_folvex engine;
        ASSERT_TRUE(engine.load_font(*face));
        for (double size : sizes) {
            ASSERT_TRUE(engine.width(size));
            ASSERT_TRUE(engine.height(size));
            for (char c : std::string("Ag@")) {
                const unsigned gid = Gid(face, c);
                const Extent got = Prepared(engine, gid);
                const Reference want = Expected(reference, gid, size);
                // Two steps of the 1/64 grid: FreeType rounds the points once and the integer
                // storage rounds them again.
                const double tolerance = 1.0 / 32;
                const std::string where = path + " " + std::to_string(size) + " " + c;
                ExpectBox(got, want.box, tolerance, where);
                EXPECT_NEAR(engine.advance_x(), want.advance, tolerance) << where;
                // Exactly 0, as the text is horizontal and the matrix is still the identity.
                EXPECT_EQ(engine.advance_y(), 0) << where;
                EXPECT_EQ(engine.glyph_index(), gid);
            }
        }
    }
}

TEST_F(FontEngineFreeType, RefusesSizesOfNothingAndCapsHugeOnes)
{
    const FreeType::Face::Ptr face = Open(kNimbusSansT1);
    font_engine_freetype_base_folvex engine;
    ASSERT_TRUE(Ready(engine, face, 10));
    // Comparing the stamp as well as the text shows that a refused size returns before
    // update_signature is reached.
    const int stamp = engine.change_stamp();
    const std::string signature = engine.font_signature();
    // Negative zero is refused with zero, and infinity is refused, not capped.
    const double refused[] = {0.0, -0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double size : refused) {
        EXPECT_FALSE(engine.height(size)) << size;
        EXPECT_FALSE(engine.width(size)) << size;
    }
    EXPECT_EQ(engine.height(), 10);
    EXPECT_EQ(engine.width(), 10);
    EXPECT_EQ(engine.change_stamp(), stamp);
    EXPECT_EQ(engine.font_signature(), signature);

    // A size beyond every page is drawn at the cap, and its outline fits.
    ASSERT_TRUE(engine.height(1e12));
    // 1e12 is stored as 65536. FreeType is set to 16384 and the outline is scaled by the remaining
    // 4.
    ASSERT_TRUE(engine.width(1e12));
    EXPECT_EQ(engine.height(), font_engine_freetype_base_folvex::max_pixel_size);
    const unsigned gid = Gid(face, 'A');
    const Extent got = Prepared(engine, gid);
    const Reference want = Expected(Open(kNimbusSansT1), gid, font_engine_freetype_base_folvex::max_pixel_size);
    // The factor of 4 also enlarges FreeType's rounding errors, so the tolerance is wider than at
    // ordinary sizes.
    ExpectBox(got, want.box, 1.0, "at the cap");
}

// Follows signature and stamp through face changes, repeated settings and settings changed back.
// Equal settings must give equal text, whereas the stamp counts updates whether the text changes
// or not.
TEST_F(FontEngineFreeType, TheSignatureNamesTheFace)
{
    const FreeType::Face::Ptr a = Open(kNimbusSansT1);
    const FreeType::Face::Ptr b = Open(kNimbusSansT1); // the same font, another face
    font_engine_freetype_base_folvex engine;
    // Usable before any face: a cache may be selected with it.
    EXPECT_GT(std::strlen(engine.font_signature()), 0u);
    EXPECT_FALSE(engine.prepare_glyph(1));
    // The answer is false for want of a face, yet the size is kept, as the next line shows.
    EXPECT_FALSE(engine.height(12));
    EXPECT_EQ(engine.height(), 12);
    const int before = engine.change_stamp();
    // Without a face both calls return early and leave the stamp alone.
    engine.update_signature();
    engine.update_char_size();
    EXPECT_EQ(engine.change_stamp(), before);

    ASSERT_TRUE(engine.load_font(*a));
    const int stamp = engine.change_stamp();
    const std::string signatureA = engine.font_signature();
    // Same handle and same serial: load_font does nothing, so the stamp stays.
    ASSERT_TRUE(engine.load_font(*a));
    EXPECT_EQ(engine.change_stamp(), stamp);
    ASSERT_TRUE(engine.load_font(*b));
    // A change of face counts once, through update_char_size.
    EXPECT_EQ(engine.change_stamp(), stamp + 1);
    engine.update_signature();
    EXPECT_EQ(engine.change_stamp(), stamp + 2);
    // Both faces come from one file and share the settings, so the serial is what sets the texts
    // apart.
    EXPECT_NE(engine.font_signature(), signatureA);
    // A face opened where a closed one was is known by its serial.
    ASSERT_TRUE(engine.load_font(a->GetHandle(), a->GetSerial()));
    // The text is built from values alone, so returning to the first face gives the first text
    // again.
    EXPECT_EQ(engine.font_signature(), signatureA);
    // The same handle with another serial stands for a new face that took over the address of a
    // closed one.
    ASSERT_TRUE(engine.load_font(a->GetHandle(), a->GetSerial() + 1000));
    EXPECT_NE(engine.font_signature(), signatureA);
    // The face alone: the current face stays as it is; another comes in.
    const std::string beforeAlone = engine.font_signature();
    ASSERT_TRUE(engine.load_font(a->GetHandle()));
    // The handle alone keeps the serial of the current face, here the raised one.
    EXPECT_EQ(engine.font_signature(), beforeAlone);
    ASSERT_TRUE(engine.load_font(b->GetHandle()));
    // The other face comes in with serial 0, which differs from the raised serial in the earlier
    // text.
    EXPECT_NE(engine.font_signature(), beforeAlone);
    // No face: made current as any other, and the engine is as before its
    // first face.
    EXPECT_TRUE(engine.load_font(static_cast<FT_FaceRec_*>(nullptr)));
    EXPECT_FALSE(engine.height(12));
    EXPECT_EQ(engine.num_faces(), 0u);
    EXPECT_FALSE(engine.prepare_glyph(36));
    ASSERT_TRUE(engine.load_font(*a));
    // No size is set again here: the height of 12 survived the time without a face, and one size
    // stands for both.
    EXPECT_TRUE(engine.prepare_glyph(36));
    EXPECT_TRUE(engine.load_font(nullptr, 1));
    EXPECT_EQ(engine.num_faces(), 0u);

    // With a face, every setter updates the signature, an unchanged value
    // too.
    ASSERT_TRUE(engine.load_font(*a));
    ASSERT_TRUE(engine.height(12));
    ASSERT_TRUE(engine.width(12));
    const int set = engine.change_stamp();
    const std::string signature = engine.font_signature();
    ASSERT_TRUE(engine.height(12));
    ASSERT_TRUE(engine.width(12));
    engine.hinting(engine.hinting());
    engine.flip_y(engine.flip_y());
    ASSERT_TRUE(engine.transform(agg::trans_affine()));
    ASSERT_TRUE(engine.transform(agg::trans_affine()));
    engine.resolution(engine.resolution());
    // Two sizes, hinting, flip, two matrices and the resolution make seven updates.
    EXPECT_EQ(engine.change_stamp(), set + 7);
    EXPECT_EQ(engine.font_signature(), signature);
    // A value changed after them, and changed back, names its signature.
    ASSERT_TRUE(engine.transform(agg::trans_affine_scaling(2.0)));
    // Repeated values take the shortcut that skips rewriting the text; a real change afterwards
    // must still get through it.
    EXPECT_NE(engine.font_signature(), signature);
    ASSERT_TRUE(engine.transform(agg::trans_affine()));
    EXPECT_EQ(engine.font_signature(), signature);
    engine.hinting(!engine.hinting());
    EXPECT_NE(engine.font_signature(), signature);
    engine.hinting(!engine.hinting());
    EXPECT_EQ(engine.font_signature(), signature);

    // 12.7 and 12 pixels are different sizes.
    ASSERT_TRUE(engine.load_font(*a));
    ASSERT_TRUE(engine.height(12));
    const std::string twelve = engine.font_signature();
    ASSERT_TRUE(engine.height(12.7));
    EXPECT_NE(engine.font_signature(), twelve);
}

// The signature must keep the outlines of two faces apart when glyph index, size and matrix are
// the same.
TEST_F(FontEngineFreeType, TwoFacesNeverShareCachedOutlines)
{
    const FreeType::Face::Ptr sans = Open(kNimbusSansOtf);
    const FreeType::Face::Ptr serif = Open(kDejaVuSerif);
    font_engine_freetype_base_folvex engine;
    font_cache_manager_folvex cache(engine);
    // Before any face the cache answers nothing, and does not fail.
    EXPECT_EQ(cache.glyph(36), nullptr);

    // The bytes are copied out, so later comparisons do not depend on what the cache does with its
    // memory.
    const auto outline = [](const agg::glyph_cache* glyph) {
        return std::vector<agg::int8u>(glyph->data, glyph->data + glyph->data_size);
    };
    // The same glyph index in both faces, at the same size and matrix.
    const unsigned gid = 36;
    ASSERT_TRUE(Ready(engine, sans, 20));
    const agg::glyph_cache* fromSans = cache.glyph(gid);
    ASSERT_NE(fromSans, nullptr);
    const std::vector<agg::int8u> sansOutline = outline(fromSans);

    ASSERT_TRUE(Ready(engine, serif, 20));
    const agg::glyph_cache* fromSerif = cache.glyph(gid);
    ASSERT_NE(fromSerif, nullptr);
    EXPECT_NE(outline(fromSerif), sansOutline);
    font_engine_freetype_base_folvex fresh;
    ASSERT_TRUE(Ready(fresh, serif, 20));
    ASSERT_TRUE(fresh.prepare_glyph(gid));
    std::vector<agg::int8u> direct(fresh.data_size());
    fresh.write_glyph_to(direct.data());
    // Being different from the other face is not enough: the cached bytes must equal those of an
    // engine that never saw that face.
    EXPECT_EQ(outline(fromSerif), direct);

    // Back on the first face, its own outline is served from its cache.
    ASSERT_TRUE(engine.load_font(*sans));
    const agg::glyph_cache* again = cache.glyph(gid);
    // The same pointer shows that the glyph was found in the cache and not prepared a second time.
    // The size is still 20, so loading the face is enough to restore the signature.
    EXPECT_EQ(again, fromSans);
    EXPECT_EQ(outline(again), sansOutline);

    // A font change empties the cache of the signature current then (as
    // the font operators do): the glyph is prepared again, alike.
    cache.reset_cache();
    const agg::glyph_cache* prepared = cache.glyph(gid);
    ASSERT_NE(prepared, nullptr);
    // Compared with the copied bytes, since the entry behind the old pointer was dropped by the
    // reset.
    EXPECT_EQ(outline(prepared), sansOutline);
}

// More signatures than the pool holds: the oldest caches are dropped one by
// one (the pool moving the others down), the newest stay, and every glyph
// served is the outline of its own size.
TEST_F(FontEngineFreeType, SignaturesPastThePoolDropTheOldest)
{
    const FreeType::Face::Ptr face = Open(kLiberationSans);
    font_engine_freetype_base_folvex engine;
    font_cache_manager_folvex cache(engine);
    const unsigned gid = 36;
    // Makes the engine ready at this size and returns a copy of the cached outline. A missing
    // glyph gives an empty vector, so the test reports a failure and does not read through a null
    // pointer.
    const auto outlineAt = [&](int size) {
        EXPECT_TRUE(Ready(engine, face, size));
        const agg::glyph_cache* glyph = cache.glyph(gid);
        EXPECT_NE(glyph, nullptr);
        return glyph == nullptr ? std::vector<agg::int8u>()
                                : std::vector<agg::int8u>(glyph->data, glyph->data + glyph->data_size);
    };
    std::vector<std::vector<agg::int8u>> outlines;
    for (int size = 10; size < 10 + 80; ++size)
        outlines.push_back(outlineAt(size));
    // 80 sizes, 10 to 89, give 80 signatures, of which the pool can keep 32.
    EXPECT_EQ(cache.fonts().num_fonts(), 32u);
    // Steps of 7 mix sizes dropped long ago, such as 10, with ones still held, such as 87.
    for (int size = 10; size < 10 + 80; size += 7)
    {
        font_engine_freetype_base_folvex fresh;
        ASSERT_TRUE(Ready(fresh, face, size));
        ASSERT_TRUE(fresh.prepare_glyph(gid));
        std::vector<agg::int8u> direct(fresh.data_size());
        fresh.write_glyph_to(direct.data());
        // The first check covers the outline served while the pool was filling, the second the one
        // served now, whether from the cache or prepared again.
        EXPECT_EQ(outlines[std::size_t(size - 10)], direct) << size;
        EXPECT_EQ(outlineAt(size), direct) << size;
    }
    // Asking for dropped sizes again replaces old entries and must not let the pool grow.
    EXPECT_EQ(cache.fonts().num_fonts(), 32u);
}

TEST_F(FontEngineFreeType, ASizeSetOnTheSharedFaceByOthersDoesNotReachTheOutlines)
{
    const FreeType::Face::Ptr face = Open(kLiberationSans);
    font_engine_freetype_base_folvex engine;
    ASSERT_TRUE(Ready(engine, face, 12.7));
    const unsigned gid = Gid(face, 'H');
    const int stamp = engine.change_stamp();
    // The font layer (or another renderer) uses the face meanwhile.
    FT_Set_Char_Size(face->GetHandle(), 50 * 64, 50 * 64, 72, 72);
    // In 16.16 format this is x + 0.5 * y: a point 8 pixels up would move 4 to the right if the
    // transform reached the outline.
    FT_Matrix shear = {0x10000, 0x8000, 0, 0x10000};
    FT_Set_Transform(face->GetHandle(), &shear, nullptr);
    // prepare_glyph notices the foreign scale, sets its own size again and clears the transform
    // before loading.
    const Extent got = Prepared(engine, gid);
    const Reference want = Expected(Open(kLiberationSans), gid, 12.7);
    ExpectBox(got, want.box, 1.0 / 32, "after another size was set");
    // Setting the size again is no change of settings, so the stamp is put back.
    EXPECT_EQ(engine.change_stamp(), stamp);
}

TEST_F(FontEngineFreeType, TheMatrixAndFlipApplyToEveryPoint)
{
    const FreeType::Face::Ptr face = Open(kNimbusSansOtf);
    font_engine_freetype_base_folvex engine;
    ASSERT_TRUE(Ready(engine, face, 40));
    // The letter reaches below the baseline, so its lower and upper extents differ and a wrong
    // flip would show.
    const unsigned gid = Gid(face, 'g');
    const Extent plain = Prepared(engine, gid);
    const double advance = engine.advance_x();

    agg::trans_affine mtx = agg::trans_affine_scaling(2.0, 3.0);
    // The translation is applied after the scaling, so x becomes 2x + 5 and the 5 is not doubled.
    mtx *= agg::trans_affine_translation(5, 7);
    ASSERT_TRUE(engine.transform(mtx));
    engine.flip_y(true);
    const Extent moved = Prepared(engine, gid);
    const double q = 1.0 / 16; // rounding to 1/64 before and after
    EXPECT_NEAR(moved.x1, 2 * plain.x1 + 5, q);
    EXPECT_NEAR(moved.x2, 2 * plain.x2 + 5, q);
    // The flip negates y before the matrix, so the former top gives the lowest value: a top at 20
    // becomes -3 * 20 + 7 = -53.
    EXPECT_NEAR(moved.y1, -3 * plain.y2 + 7, q);
    EXPECT_NEAR(moved.y2, -3 * plain.y1 + 7, q);
    // The advance goes through the whole matrix.
    EXPECT_NEAR(engine.advance_x(), 2 * advance + 5, 1e-9);
    // The glyph's own vertical advance is 0, so the translation of 7 is what remains. The tight
    // tolerance holds because advances are not rounded to the 1/64 grid after the matrix.
    EXPECT_NEAR(engine.advance_y(), 7, 1e-9);

    const std::string signature = engine.font_signature();
    agg::trans_affine broken = mtx;
    // One bad value out of six is enough for refusal, and the matrix already in effect stays.
    broken.shx = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(engine.transform(broken));
    EXPECT_EQ(engine.font_signature(), signature);
}

TEST_F(FontEngineFreeType, GlyphsWithoutOutlinesOrFace)
{
    const FreeType::Face::Ptr face = Open(kLiberationSans);
    font_engine_freetype_base_folvex engine;
    // The glyph index comes from the face directly; the engine has not been given it yet.
    EXPECT_FALSE(engine.prepare_glyph(Gid(face, 'A'))); // no face
    ASSERT_TRUE(engine.load_font(*face));
    EXPECT_FALSE(engine.prepare_glyph(Gid(face, 'A'))); // no size yet
    ASSERT_TRUE(engine.height(16));
    ASSERT_TRUE(engine.width(16));

    // A space has no contours: an empty outline, still an advance.
    ASSERT_TRUE(engine.prepare_glyph(Gid(face, ' ')));
    // Success with no data: the bounds are 0, 0, 0, 0 and not the inverted rectangle a failed call
    // leaves. A caller therefore cannot take an empty size for a failure.
    EXPECT_EQ(engine.data_size(), 0u);
    EXPECT_EQ(engine.bounds().x1, 0);
    EXPECT_EQ(engine.bounds().y1, 0);
    EXPECT_EQ(engine.bounds().x2, 0);
    EXPECT_EQ(engine.bounds().y2, 0);
    EXPECT_GT(engine.advance_x(), 0);
    // Null is accepted and nothing is written.
    engine.write_glyph_to(nullptr);

    // An index the face does not have.
    EXPECT_FALSE(engine.prepare_glyph(static_cast<unsigned>(face->GetHandle()->num_glyphs) + 5));
    // FreeType's error code stays readable after the failed load.
    EXPECT_NE(engine.last_error(), 0);
    EXPECT_EQ(engine.data_size(), 0u);
}

// Kerning in FreeType's default mode: the distance at the size, fitted to
// whole pixels.
TEST_F(FontEngineFreeType, KerningFittedToWholePixels)
{
    const FreeType::Face::Ptr face = Open(kNimbusSansT1);
    font_engine_freetype_base_folvex engine;
    ASSERT_TRUE(Ready(engine, face, 12.7));
    const unsigned a = Gid(face, 'A');
    const unsigned v = Gid(face, 'V');
    // Starting at 1 and 2 shows two things: a refused call leaves both values alone, and a
    // successful one adds to them.
    double x = 1, y = 2;
    // A Type 1 font has its kerning in the metrics file.
    EXPECT_FALSE(engine.add_kerning(a, v, &x, &y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    ASSERT_TRUE(engine.attach(kNimbusSansAfm.c_str()));
    // Index 0 is refused before FreeType is asked, even though the pairs are now attached.
    EXPECT_FALSE(engine.add_kerning(0, v, &x, &y));

    FT_Vector units;
    ASSERT_EQ(FT_Get_Kerning(face->GetHandle(), a, v, FT_KERNING_UNSCALED, &units), 0);
    // The pair must pull together in font units, or the comparisons below would prove little.
    ASSERT_LT(units.x, 0);
    ASSERT_TRUE(engine.add_kerning(a, v, &x, &y));
    // FreeType's default mode scales small sizes' kerning down, then
    // rounds it: below a pixel at 12.7 pixels, two whole pixels at 30.
    const double exact = units.x * 12.7 / face->GetHandle()->units_per_EM;
    // The start value of 1 is taken off first, because the kerning was added to it.
    EXPECT_NEAR(x - 1, std::round(x - 1), 1e-4);
    // Rounding adds at most half a pixel, and scaling down only shortens the distance, so this
    // bounds the result without fixing its exact value.
    EXPECT_LE(std::fabs(x - 1), std::fabs(exact) + 0.5);
    EXPECT_EQ(y, 2);
    ASSERT_TRUE(Ready(engine, face, 30));
    x = 0;
    y = 0;
    ASSERT_TRUE(engine.add_kerning(a, v, &x, &y));
    // 30 pixels are exactly 1920 units of 1/64, so the leftover factor differs from 1 only by the
    // rounding of FreeType's scale, which the small tolerance allows for.
    EXPECT_NEAR(x, std::round(units.x * 30.0 / face->GetHandle()->units_per_EM), 1e-4);
    // The unfitted distance must lie away from a whole pixel, otherwise fitted and unfitted
    // kerning would look the same.
    EXPECT_GT(std::fabs(x - units.x * 30.0 / face->GetHandle()->units_per_EM), 0.01);
}

// Hand-made outlines in 26.6 units (64 = one pixel).
struct OutlineCase
{
    const char* name;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    // False for an outline the decomposer must refuse; its vertices are then left empty and not
    // compared.
    bool ok;
    // Expected vertices: command and pixel coordinates.
    std::vector<std::vector<double>> vertices;
};

TEST(DecomposeFtOutline, FollowsTheCurveTags)
{
    const char on = FT_CURVE_TAG_ON, conic = FT_CURVE_TAG_CONIC, cubic = FT_CURVE_TAG_CUBIC;
    // Doubles, so that a command can stand in one row with its coordinates.
    const double M = agg::path_cmd_move_to, L = agg::path_cmd_line_to, Q = agg::path_cmd_curve3,
                 C = agg::path_cmd_curve4;
    // A quadratic curve is written as two Q rows, control point then end, and a cubic as three C
    // rows. Between conics at (64, 64) and (192, 64) lies an implied point at (128, 64), which is
    // 2, 1 in pixels. The cases marked false break a rule of the format, apart from the last: its
    // 64 << 25 units are 33554432 pixels, too far for the integer storage.
    const OutlineCase cases[] = {
        {"lines", {{0, 0}, {128, 0}, {128, 64}}, {on, on, on}, {2}, true, {{M, 0, 0}, {L, 2, 0}, {L, 2, 1}}},
        {"conic start, last on the curve: starts at the last",
         {{0, 0}, {64, 0}, {64, 64}},
         {conic, on, on},
         {2},
         true,
         {{M, 1, 1}, {Q, 0, 0}, {Q, 1, 0}}},
        {"conic start and end: starts between them",
         {{0, 0}, {64, 0}, {128, 128}},
         {conic, on, conic},
         {2},
         true,
         {{M, 1, 1}, {Q, 0, 0}, {Q, 1, 0}, {Q, 2, 2}, {Q, 1, 1}}},
        {"two conics imply the point between",
         {{0, 0}, {64, 64}, {192, 64}, {256, 0}},
         {on, conic, conic, on},
         {3},
         true,
         {{M, 0, 0}, {Q, 1, 1}, {Q, 2, 1}, {Q, 3, 1}, {Q, 4, 0}}},
        {"a cubic pair",
         {{0, 0}, {0, 64}, {64, 64}, {64, 0}},
         {on, cubic, cubic, on},
         {3},
         true,
         {{M, 0, 0}, {C, 0, 1}, {C, 1, 1}, {C, 1, 0}}},
        {"a trailing cubic pair ends at the start",
         {{0, 0}, {0, 64}, {64, 64}},
         {on, cubic, cubic},
         {2},
         true,
         {{M, 0, 0}, {C, 0, 1}, {C, 1, 1}, {C, 0, 0}}},
        {"a trailing conic ends at the start",
         {{0, 0}, {64, 0}, {64, 64}},
         {on, on, conic},
         {2},
         true,
         {{M, 0, 0}, {L, 1, 0}, {Q, 1, 1}, {Q, 0, 0}}},
        {"two contours",
         {{0, 0}, {64, 0}, {64, 64}, {128, 128}, {192, 128}, {192, 192}},
         {on, on, on, on, on, on},
         {2, 5},
         true,
         {{M, 0, 0}, {L, 1, 0}, {L, 1, 1}, {M, 2, 2}, {L, 3, 2}, {L, 3, 3}}},
        {"starts on a cubic control point", {{0, 0}, {64, 0}, {64, 64}}, {cubic, on, on}, {2}, false, {}},
        {"a lone cubic control point", {{0, 0}, {64, 0}, {64, 64}}, {on, cubic, on}, {2}, false, {}},
        {"a conic followed by a cubic", {{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {on, conic, cubic, cubic}, {3}, false,
         {}},
        {"a contour end beyond the points", {{0, 0}, {64, 0}, {64, 64}}, {on, on, on}, {3}, false, {}},
        {"contour ends going back", {{0, 0}, {64, 0}, {64, 64}}, {on, on, on}, {2, 1}, false, {}},
        {"beyond the integer range",
         {{0, 0}, {64L << 25, 0}, {64, 64}},
         {on, on, on},
         {2},
         false,
         {}},
    };
    for (const OutlineCase& c : cases) {
        // FT_Outline takes pointers to non-const data, so each case works on copies.
        std::vector<FT_Vector> points = c.points;
        std::vector<char> tags = c.tags;
        std::vector<short> contours = c.contours;
        FT_Outline outline = {};
        outline.n_points = static_cast<short>(points.size());
        outline.n_contours = static_cast<short>(contours.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = contours.data();
        glyph_outline_storage path;
        // No flip and the identity matrix, so the stored coordinates are the input divided by 64.
        EXPECT_EQ(decompose_ft_outline(outline, false, agg::trans_affine(), path), c.ok) << c.name;
        if (!c.ok)
            continue;
        // Fatal, because the loop below indexes the expected rows by the stored count.
        ASSERT_EQ(path.size(), c.vertices.size()) << c.name;
        for (unsigned i = 0; i < path.size(); ++i) {
            double x, y;
            const unsigned cmd = path.vertex(i, &x, &y);
            EXPECT_EQ(cmd, static_cast<unsigned>(c.vertices[i][0])) << c.name << " vertex " << i;
            // Exact comparison is possible, as the inputs are whole multiples of 64 units and the
            // implied points fall on whole pixels.
            EXPECT_EQ(x, c.vertices[i][1]) << c.name << " vertex " << i;
            EXPECT_EQ(y, c.vertices[i][2]) << c.name << " vertex " << i;
        }
    }
}

TEST(GlyphOutlineStorage, StoresNegativeAndFractionalPointsAsAggReadsThem)
{
    glyph_outline_storage path;
    // -3.5 * 64 = -224 and 2.25 * 64 = 144 are whole units, so both values are stored exactly.
    ASSERT_TRUE(path.move_to(-3.5, 2.25));
    ASSERT_TRUE(path.line_to(-0.0078125, -100.0)); // -1/128: half a unit rounds up to 0
    // Stores two vertices, the control point and the end, both with the curve3 command.
    ASSERT_TRUE(path.curve3(1.0 / 64, -1.0 / 64, 7, 8));
    EXPECT_FALSE(path.line_to(std::numeric_limits<double>::quiet_NaN(), 0));
    // 2e7 * 64 is 1.28e9 units. AGG uses one bit of each 32-bit coordinate for the command, which
    // leaves about 1.07e9.
    EXPECT_FALSE(path.line_to(0, 2e7));
    // One move, one line and two curve vertices: the refused calls have added nothing.
    ASSERT_EQ(path.size(), 4u);
    std::vector<agg::int8u> data(path.byte_size());
    path.serialize(data.data());
    font_engine_freetype_base_folvex::path_adaptor_type adaptor;
    adaptor.init(data.data(), static_cast<unsigned>(data.size()), 0, 0, 1.0);
    const double expected[][3] = {{agg::path_cmd_move_to, -3.5, 2.25},
                                  {agg::path_cmd_line_to, 0, -100},
                                  {agg::path_cmd_curve3, 1.0 / 64, -1.0 / 64},
                                  {agg::path_cmd_curve3, 7, 8}};
    for (const auto& e : expected) {
        double x, y;
        // Each call advances the adaptor by one vertex, so the rows must stand in the order they
        // were stored.
        EXPECT_EQ(adaptor.vertex(&x, &y), static_cast<unsigned>(e[0]));
        EXPECT_EQ(x, e[1]);
        EXPECT_EQ(y, e[2]);
    }
    const agg::rect_i bounds = path.bounds();
    // -3.5 rounds down to -4, and the upper edges 7 and 8 are whole already.
    EXPECT_EQ(bounds.x1, -4);
    EXPECT_EQ(bounds.y1, -100);
    EXPECT_EQ(bounds.x2, 7);
    EXPECT_EQ(bounds.y2, 8);
}

} // namespace
} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
