/*
 * Turns a borrowed FreeType face and a set of text settings into one glyph outline at a time. The
 * setters store exact values and pass through update_signature, whose text and stamp let a cache
 * tell one combination of settings from another. prepare_glyph loads the glyph at a size FreeType
 * accepts, then applies the remaining scale and the matrix while decomposing. Its results stay in
 * members until the next call, and write_glyph_to copies them out. A face and at least one size
 * must be set before a glyph can be prepared.
 */
#include "FontEngineFreeType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

namespace {

// With 32-bit unsigned values the longest text is 68 characters of prefix plus 8 * 17 for the
// doubles, so 205 bytes with the terminator.
const size_t kSignatureSize = 496;

// A double as the hexadecimal text of its bits: exact and locale-free.
unsigned long long Bits(double value)
{
    unsigned long long bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a double is 64 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool IsFinite(const agg::trans_affine& m)
{
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The size stored for a request; 0 for one that is refused.
double AcceptedSize(double size)
{
    // Infinity is refused here and not capped, while 1e12 passes and becomes 65536. Accepted sizes
    // are above zero, which leaves 0 free to mean refusal.
    if (!std::isfinite(size) || size <= 0.0)
        return 0.0;
    return std::min(size, font_engine_freetype_base_folvex::max_pixel_size);
}

// Pixels of one em at FreeType's current scale (16.16 font units to 26.6).
double EmPixels(FT_Fixed scale, FT_UShort unitsPerEm)
{
    // A scale of 50332 with 1000 units per em gives 50332 * 1000 / 65536 / 64, about 12.00008
    // pixels.
    return static_cast<double>(scale) * unitsPerEm / 65536.0 / 64.0;
}

} // namespace

// The bounds start inverted (1, 1, 0, 0), which marks them as holding no glyph. The class owns the
// signature buffer and is noncopyable, so it is deleted once.
font_engine_freetype_base_folvex::font_engine_freetype_base_folvex()
    : m_signature(new char[kSignatureSize]), m_bounds(1, 1, 0, 0)
{
    // Valid before the first face: a cache may be selected with it.
    std::snprintf(m_signature, kSignatureSize, "%u,%u:%ux%u,%d,%d,%llu", static_cast<unsigned>(m_char_map),
                  m_resolution, m_height, m_width, 0, 0, 0ULL);
}

font_engine_freetype_base_folvex::~font_engine_freetype_base_folvex()
{
    delete[] m_signature;
}

bool font_engine_freetype_base_folvex::load_font(FT_FaceRec_* face, std::uint64_t serial)
{
    // The serial is compared as well, because a new face may sit at the address of a closed one.
    // Sizes and matrix carry over to the new face. With a null face update_char_size returns at
    // once, so signature and stamp stay as they were.
    if (face != m_cur_face || serial != m_face_serial) {
        m_cur_face = face;
        m_face_serial = serial;
        m_ft_x_scale = m_ft_y_scale = 0;
        update_char_size();
    }
    return true;
}

bool font_engine_freetype_base_folvex::load_font(const FreeType::Face& face)
{
    return load_font(face.GetHandle(), face.GetSerial());
}

bool font_engine_freetype_base_folvex::load_font(FT_FaceRec_* face)
{
    return load_font(face, face != nullptr && face == m_cur_face ? m_face_serial : 0);
}

bool font_engine_freetype_base_folvex::height(double h)
{
    return set_size(h, m_height_px, m_height);
}

bool font_engine_freetype_base_folvex::width(double w)
{
    return set_size(w, m_width_px, m_width);
}

bool font_engine_freetype_base_folvex::set_size(double requested, double& pixels, unsigned& fixed)
{
    const double size = AcceptedSize(requested);
    // Comparing with exactly 0.0 is enough, as AcceptedSize returns that value for a refusal.
    if (size == 0.0)
        return false;
    // Text sets the same size string after string: FreeType's size already
    // holds it (and is set again before a glyph if someone changed it), so
    // only the signature is updated.
    if (m_cur_face != nullptr && Bits(size) == Bits(pixels)) {
        update_signature();
        return true;
    }
    // Stored before the face is tested: a size given ahead of the face returns false but takes
    // effect when load_font runs.
    pixels = size;
    // Truncation makes 12.69 and 12.7 both 812, so this value alone cannot tell sizes apart; the
    // signature also carries the exact bits.
    fixed = static_cast<unsigned>(size * 64.0);
    if (m_cur_face == nullptr)
        return false;
    update_char_size();
    return true;
}

void font_engine_freetype_base_folvex::resolution(unsigned dpi)
{
    // An unchanged resolution leaves FreeType's size as it is (see
    // set_size).
    if (dpi == m_resolution) {
        update_signature();
        return;
    }
    m_resolution = dpi;
    update_char_size();
}

// Each call updates the signature and its stamp, an unchanged value too.
// (The engine renders no bitmaps, so it keeps no curve converters of its
// own.)
void font_engine_freetype_base_folvex::hinting(bool h)
{
    m_hinting = h;
    update_signature();
}

void font_engine_freetype_base_folvex::flip_y(bool flip)
{
    m_flip_y = flip;
    update_signature();
}

bool font_engine_freetype_base_folvex::transform(const agg::trans_affine& mtx)
{
    // Tested before anything is stored, so the previous matrix and signature survive a refusal.
    if (!IsFinite(mtx))
        return false;
    m_affine = mtx;
    update_signature();
    return true;
}

bool font_engine_freetype_base_folvex::char_map(FT_Encoding encoding)
{
    if (m_cur_face == nullptr)
        return false;
    // This changes the face itself, which others share. The encoding is recorded only after
    // FreeType has accepted it.
    m_last_error = FT_Select_Charmap(m_cur_face, encoding);
    if (m_last_error != 0)
        return false;
    m_char_map = encoding;
    update_signature();
    return true;
}

bool font_engine_freetype_base_folvex::attach(const char* file_name)
{
    if (m_cur_face == nullptr || file_name == nullptr)
        return false;
    // FreeType adds the file's data, such as kerning pairs, to the face, so other users of the
    // face get it too.
    m_last_error = FT_Attach_File(m_cur_face, file_name);
    return m_last_error == 0;
}

unsigned font_engine_freetype_base_folvex::num_faces() const
{
    return m_cur_face != nullptr ? static_cast<unsigned>(m_cur_face->num_faces) : 0u;
}

void font_engine_freetype_base_folvex::update_char_size()
{
    if (m_cur_face == nullptr)
        return;
    // One size given stands for both, as in FreeType.
    const double w = m_width_px > 0.0 ? m_width_px : m_height_px;
    const double h = m_height_px > 0.0 ? m_height_px : m_width_px;
    if (w > 0.0) {
        // 12 points at 144 dpi give a factor of 2, so 24 pixels.
        const double pixelsPerUnit = m_resolution != 0 ? m_resolution / 72.0 : 1.0;
        const double wantW = w * pixelsPerUnit;
        const double wantH = h * pixelsPerUnit;
        // FreeType takes 26.6 sizes of at least one pixel (smaller ones it
        // raises to one) and whole ppems up to 65535; the rest of the size
        // is scaled while decomposing.
        const auto request = [](double pixels) {
            // A wanted 0.3 is requested as 1 pixel and leaves a factor of 0.3; a wanted 65536 is
            // requested as 16384 and leaves 4.
            const double limited = std::min(std::max(pixels, 1.0), max_freetype_pixel_size);
            return static_cast<FT_F26Dot6>(std::lround(limited * 64.0));
        };
        // At 72 dpi a point is a pixel. The engine's own resolution is already in wantW and wantH
        // and must not be applied twice.
        FT_Set_Char_Size(m_cur_face, request(wantW), request(wantH), 72, 72);
        // Read back because FreeType may round the request; the factors below have to make up the
        // real difference.
        m_ft_x_scale = m_cur_face->size != nullptr ? m_cur_face->size->metrics.x_scale : 0;
        m_ft_y_scale = m_cur_face->size != nullptr ? m_cur_face->size->metrics.y_scale : 0;
        const double emX = EmPixels(m_ft_x_scale, m_cur_face->units_per_EM);
        const double emY = EmPixels(m_ft_y_scale, m_cur_face->units_per_EM);
        // 12.7 pixels are requested as 813/64 = 12.703125, leaving a factor of about 0.99975. A
        // face without a usable scale gets 1.
        m_scale_x = emX > 0.0 ? wantW / emX : 1.0;
        m_scale_y = emY > 0.0 ? wantH / emY : 1.0;
    }
    update_signature();
}

void font_engine_freetype_base_folvex::ensure_char_size()
{
    // Callers check the face first; there is no null test here.
    const FT_Size size = m_cur_face->size;
    if (size == nullptr || size->metrics.x_scale != m_ft_x_scale || size->metrics.y_scale != m_ft_y_scale) {
        // update_char_size ends in update_signature, which would count the stamp on although no
        // setting changed.
        const int stamp = m_change_stamp;
        update_char_size();
        // The outlines stay those of the same signature.
        m_change_stamp = stamp;
    }
}

void font_engine_freetype_base_folvex::update_signature()
{
    if (m_cur_face == nullptr)
        return;
    // These values and the text written below must stay in step: a new setting that alters
    // outlines belongs in both, and m_signed must grow with them.
    const std::uint64_t inputs[15] = {static_cast<std::uint64_t>(m_char_map), m_resolution, m_height, m_width,
                                      m_hinting ? 1u : 0u, m_flip_y ? 1u : 0u, m_face_serial, Bits(m_height_px),
                                      Bits(m_width_px), Bits(m_affine.sx), Bits(m_affine.shy), Bits(m_affine.shx),
                                      Bits(m_affine.sy), Bits(m_affine.tx), Bits(m_affine.ty)};
    if (m_has_signed && std::equal(inputs, inputs + 15, m_signed)) {
        ++m_change_stamp;
        return;
    }
    std::copy(inputs, inputs + 15, m_signed);
    m_has_signed = true;
    int length = std::snprintf(m_signature, kSignatureSize, "%u,%u:%ux%u,%d,%d,%llu",
                               static_cast<unsigned>(m_char_map), m_resolution, m_height, m_width, m_hinting ? 1 : 0,
                               m_flip_y ? 1 : 0, static_cast<unsigned long long>(m_face_serial));
    const double exact[] = {m_height_px, m_width_px, m_affine.sx, m_affine.shy,
                            m_affine.shx, m_affine.sy, m_affine.tx, m_affine.ty};
    for (double value : exact) {
        // snprintf returns the length it wanted, which can exceed the buffer; without this test
        // the remaining size would wrap around.
        if (length < 0 || static_cast<size_t>(length) >= kSignatureSize)
            break;
        length += std::snprintf(m_signature + length, kSignatureSize - static_cast<size_t>(length), ",%016llX",
                                Bits(value));
    }
    ++m_change_stamp;
}

bool font_engine_freetype_base_folvex::prepare_glyph(unsigned glyph_index)
{
    // The results are cleared first, so a failed call leaves no data of the glyph before.
    m_glyph_index = glyph_index;
    m_data_size = 0;
    m_data_type = agg::glyph_data_invalid;
    m_bounds = agg::rect_i(1, 1, 0, 0);
    m_advance_x = m_advance_y = 0.0;
    m_path.remove_all();
    if (m_cur_face == nullptr || (m_width_px <= 0.0 && m_height_px <= 0.0))
        return false;
    ensure_char_size();
    // The face is shared: a transform someone set on it must not reach
    // these outlines.
    FT_Set_Transform(m_cur_face, nullptr, nullptr);
    // Embedded bitmaps are excluded because a bitmap slot has no outline to decompose.
    const FT_Int32 flags = m_hinting ? (FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT)
                                     : (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    m_last_error = FT_Load_Glyph(m_cur_face, glyph_index, flags);
    if (m_last_error != 0)
        return false;
    const FT_GlyphSlot slot = m_cur_face->glyph;
    if (slot == nullptr || slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    // FreeType's size times the rest of the requested one, then the matrix.
    agg::trans_affine mtx = agg::trans_affine_scaling(m_scale_x, m_scale_y);
    // AGG applies the right-hand matrix second, so the leftover size scale comes before the
    // caller's matrix.
    mtx *= m_affine;
    if (!decompose_ft_outline(slot->outline, m_flip_y, mtx, m_path)) {
        m_path.remove_all();
        return false;
    }

    double ax = static_cast<double>(slot->advance.x) / 64.0 * m_scale_x;
    double ay = static_cast<double>(slot->advance.y) / 64.0 * m_scale_y;
    m_affine.transform(&ax, &ay);
    // A finite matrix can still overflow when multiplied, so the result is tested again.
    if (!std::isfinite(ax) || !std::isfinite(ay)) {
        m_path.remove_all();
        return false;
    }

    // Published last, once nothing can fail any more.
    m_bounds = m_path.bounds();
    m_data_size = m_path.byte_size();
    m_data_type = agg::glyph_data_outline;
    m_advance_x = ax;
    m_advance_y = ay;
    return true;
}

void font_engine_freetype_base_folvex::write_glyph_to(agg::int8u* data) const
{
    if (data != nullptr && m_data_size != 0)
        m_path.serialize(data);
}

bool font_engine_freetype_base_folvex::add_kerning(unsigned first, unsigned second, double* x, double* y)
{
    if (m_cur_face == nullptr || first == 0 || second == 0 || !FT_HAS_KERNING(m_cur_face))
        return false;
    // The leftover factors fit only the FreeType size they were computed for, so that size must be
    // in place before the kerning is read.
    ensure_char_size();
    FT_Vector delta;
    if (FT_Get_Kerning(m_cur_face, first, second, FT_KERNING_DEFAULT, &delta) != 0)
        return false;
    double dx = static_cast<double>(delta.x) / 64.0 * m_scale_x;
    double dy = static_cast<double>(delta.y) / 64.0 * m_scale_y;
    // Kerning is a distance, so the translation is left out, unlike for the advance. The result is
    // added to the caller's values.
    m_affine.transform_2x2(&dx, &dy);
    *x += dx;
    *y += dy;
    return true;
}

double font_engine_freetype_base_folvex::ascender() const
{
    if (m_cur_face == nullptr || m_cur_face->height == 0)
        return 0.0;
    // Scaled by the face's line height, not its em: ascender 900, height 1200 and size 16 give 12.
    return m_cur_face->ascender * m_height_px / m_cur_face->height;
}

double font_engine_freetype_base_folvex::descender() const
{
    if (m_cur_face == nullptr || m_cur_face->height == 0)
        return 0.0;
    return m_cur_face->descender * m_height_px / m_cur_face->height;
}

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
