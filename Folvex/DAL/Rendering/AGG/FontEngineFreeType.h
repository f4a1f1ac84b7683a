// Glyph outlines for the renderer: a FreeType glyph engine in AGG's style
// over faces the font layer has already opened in memory, and the glyph
// cache (FontCacheManager.h, AGG's font_cache_manager interface) that
// drives it.
//
// The engine opens and closes nothing: the face is borrowed and must outlive
// its use. It produces outlines only (no bitmaps), as 26.6 integer paths in
// device-sized pixels, which the glyph cache keeps per font signature.
//
// The signature names everything an outline depends on, the face included
// (by its serial, never by its address, which a later face may reuse), so
// two faces never share cached outlines. Sizes are kept exactly: 12.7 pixels
// give outlines of 12.7 pixels, also below one pixel, where FreeType itself
// stops; the rest of the scale is applied while decomposing.
#pragma once

#include <cstdint>

#include <boost/noncopyable.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <agg_array.h>
#include <agg_basics.h>
#include <agg_font_cache_manager.h>
#include <agg_path_storage_integer.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_storage_bin.h>
#include <agg_trans_affine.h>

#include "FontCacheManager.h"
#include "GlyphOutline.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeType {
class Face;
} // namespace FreeType

namespace AGG {

class font_engine_freetype_base_folvex : private boost::noncopyable
{
public:
    // What AGG's glyph cache expects of an engine. Only the path adaptor
    // is ever used: this engine prepares outlines only.
    typedef agg::serialized_integer_path_adaptor<int, 6> path_adaptor_type;
    typedef agg::serialized_scanlines_adaptor_aa<agg::int8u> gray8_adaptor_type;
    typedef agg::serialized_scanlines_adaptor_bin mono_adaptor_type;
    typedef agg::scanline_storage_aa8 scanlines_aa_type;
    typedef agg::scanline_storage_bin scanlines_bin_type;

    // Pixel sizes above this are drawn at this size.
    static constexpr double max_pixel_size = 65536.0;
    // The largest size FreeType itself is set to; larger sizes (up to the
    // cap above) and sizes below one pixel are reached by scaling the
    // loaded outline.
    static constexpr double max_freetype_pixel_size = 16384.0;

    font_engine_freetype_base_folvex();
    ~font_engine_freetype_base_folvex();

    // Makes the face current when it differs from the current one (by
    // handle or serial); true. A null face leaves the engine without a
    // face, as before the first one.
    bool load_font(FT_FaceRec_* face, std::uint64_t serial);
    bool load_font(const FreeType::Face& face);
    // The face alone: the current face keeps its serial, any other face
    // comes in with serial 0 (faces opened through FreeType::Face carry
    // their own serials, which the forms above pass).
    bool load_font(FT_FaceRec_* face);

    // The requested size in pixels (or points when a resolution is set).
    // Zero, negative and non-finite sizes are refused (false, nothing
    // changes); sizes above max_pixel_size are capped. Without a face the
    // size is kept and the answer is false.
    bool height(double h);
    bool width(double w);
    // The sizes in effect (after the cap); 0 until set.
    double height() const { return m_height_px; }
    double width() const { return m_width_px; }

    // 0: sizes are pixels; otherwise points at this resolution.
    void resolution(unsigned dpi);
    unsigned resolution() const { return m_resolution; }

    void hinting(bool h);
    bool hinting() const { return m_hinting; }
    void flip_y(bool flip);
    bool flip_y() const { return m_flip_y; }
    // A matrix with a non-finite value is refused (false, nothing changes).
    bool transform(const agg::trans_affine& mtx);
    const agg::trans_affine& transform() const { return m_affine; }

    // Selects the face's character map of that encoding; false without a
    // face or when FreeType refuses.
    bool char_map(FT_Encoding char_map);
    FT_Encoding char_map() const { return m_char_map; }
    bool attach(const char* file_name);
    unsigned num_faces() const;

    int last_error() const { return m_last_error; }
    const char* font_signature() const { return m_signature; }
    int change_stamp() const { return m_change_stamp; }

    // Loads and decomposes one glyph; false when FreeType cannot load it or
    // its outline is malformed, non-finite or beyond the integer range.
    bool prepare_glyph(unsigned glyph_index);
    unsigned glyph_index() const { return m_glyph_index; }
    unsigned data_size() const { return m_data_size; }
    agg::glyph_data_type data_type() const { return m_data_type; }
    const agg::rect_i& bounds() const { return m_bounds; }
    double advance_x() const { return m_advance_x; }
    double advance_y() const { return m_advance_y; }
    // Copies the prepared outline (data_size() bytes) when data is not null.
    void write_glyph_to(agg::int8u* data) const;

    bool add_kerning(unsigned first, unsigned second, double* x, double* y);
    double ascender() const;
    double descender() const;

    // With a face: sets FreeType's size from the stored sizes and writes
    // the signature anew.
    void update_char_size();
    // With a face: writes the signature anew and counts the change stamp on.
    void update_signature();

private:
    bool set_size(double requested, double& pixels, unsigned& fixed);
    // Sets FreeType's size again when someone else has changed it on the
    // shared face since update_char_size.
    void ensure_char_size();

    int m_change_stamp = 0;
    // What the signature text was last written from: running text sets the
    // same values string after string, and the text is written again only
    // when one of them changed (the stamp counts every update).
    std::uint64_t m_signed[15] = {};
    bool m_has_signed = false;
    int m_last_error = 0;
    FT_Encoding m_char_map = FT_ENCODING_NONE;
    char* m_signature = nullptr;
    // 26.6 values of the sizes (truncated), as the engine interface knows
    // them; the exact sizes are m_height_px and m_width_px.
    unsigned m_height = 0;
    unsigned m_width = 0;
    double m_height_px = 0.0;
    double m_width_px = 0.0;
    bool m_hinting = false;
    bool m_flip_y = false;
    FT_FaceRec_* m_cur_face = nullptr;
    std::uint64_t m_face_serial = 0;
    unsigned m_resolution = 0;
    unsigned m_glyph_index = 0;
    unsigned m_data_size = 0;
    agg::glyph_data_type m_data_type = agg::glyph_data_invalid;
    agg::rect_i m_bounds;
    double m_advance_x = 0.0;
    double m_advance_y = 0.0;
    agg::trans_affine m_affine;
    // FreeType's scale as last set by us, and what is left of the requested
    // size beyond it.
    FT_Fixed m_ft_x_scale = 0;
    FT_Fixed m_ft_y_scale = 0;
    double m_scale_x = 1.0;
    double m_scale_y = 1.0;
    glyph_outline_storage m_path;
};

// The glyph cache of one renderer: outlines per signature, at most 32
// signatures, over one engine.
typedef font_cache_manager_base_folvex<font_engine_freetype_base_folvex> font_cache_manager_folvex;

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
