// The renderer's glyph cache: a pool of font caches, one per signature (face,
// size and matrix), at most a fixed number of them, the oldest dropped first;
// and the manager that serves glyphs of the engine's current signature from
// it, preparing and caching those it does not hold yet.
//
// It keeps AGG's font_cache_manager interface and behaviour. AGG's own pool
// drops its oldest cache with a memcpy of overlapping memory, which is
// undefined once a page uses more signatures than the pool holds; this pool
// moves the others down with memmove.
#pragma once

#include <cstring>

#include <agg_font_cache_manager.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

class font_cache_pool_folvex
{
public:
    // A pool of no caches would have no room for the current one.
    explicit font_cache_pool_folvex(unsigned max_fonts = 32)
        : m_max_fonts(max_fonts ? max_fonts : 1),
          m_fonts(agg::pod_allocator<agg::font_cache*>::allocate(m_max_fonts))
    {
    }

    ~font_cache_pool_folvex()
    {
        for (unsigned i = 0; i < m_num_fonts; ++i)
            agg::obj_allocator<agg::font_cache>::deallocate(m_fonts[i]);
        agg::pod_allocator<agg::font_cache*>::deallocate(m_fonts, m_max_fonts);
    }

    font_cache_pool_folvex(const font_cache_pool_folvex&) = delete;
    font_cache_pool_folvex& operator=(const font_cache_pool_folvex&) = delete;

    // Makes the cache of the signature current, creating it when absent;
    // with reset an existing cache is emptied first. When the pool is full
    // the oldest cache is freed and the others move down one place.
    void font(const char* font_signature, bool reset_cache = false)
    {
        // The current font first: each signature is in the pool once, and
        // text asks for the one it uses again string after string.
        if (!reset_cache && m_cur_font != nullptr && m_cur_font->font_is(font_signature))
            return;
        const int idx = find_font(font_signature);
        if (idx >= 0)
        {
            if (reset_cache)
            {
                agg::obj_allocator<agg::font_cache>::deallocate(m_fonts[idx]);
                m_fonts[idx] = agg::obj_allocator<agg::font_cache>::allocate();
                m_fonts[idx]->signature(font_signature);
            }
            m_cur_font = m_fonts[idx];
            return;
        }
        if (m_num_fonts >= m_max_fonts)
        {
            agg::obj_allocator<agg::font_cache>::deallocate(m_fonts[0]);
            std::memmove(m_fonts, m_fonts + 1, (m_max_fonts - 1) * sizeof(agg::font_cache*));
            m_num_fonts = m_max_fonts - 1;
        }
        m_fonts[m_num_fonts] = agg::obj_allocator<agg::font_cache>::allocate();
        m_fonts[m_num_fonts]->signature(font_signature);
        m_cur_font = m_fonts[m_num_fonts];
        ++m_num_fonts;
    }

    const agg::font_cache* font() const { return m_cur_font; }
    unsigned num_fonts() const { return m_num_fonts; }

    const agg::glyph_cache* find_glyph(unsigned glyph_code) const
    {
        return m_cur_font ? m_cur_font->find_glyph(glyph_code) : nullptr;
    }

    agg::glyph_cache* cache_glyph(unsigned glyph_code, unsigned glyph_index, unsigned data_size,
                                  agg::glyph_data_type data_type, const agg::rect_i& bounds, double advance_x,
                                  double advance_y)
    {
        return m_cur_font ? m_cur_font->cache_glyph(glyph_code, glyph_index, data_size, data_type, bounds, advance_x,
                                                    advance_y)
                          : nullptr;
    }

    int find_font(const char* font_signature) const
    {
        for (unsigned i = 0; i < m_num_fonts; ++i)
            if (m_fonts[i]->font_is(font_signature))
                return int(i);
        return -1;
    }

private:
    unsigned m_max_fonts;
    agg::font_cache** m_fonts;
    unsigned m_num_fonts = 0;
    agg::font_cache* m_cur_font = nullptr;
};

template <class FontEngine>
class font_cache_manager_base_folvex
{
public:
    typedef FontEngine font_engine_type;
    typedef typename font_engine_type::path_adaptor_type path_adaptor_type;
    typedef typename font_engine_type::gray8_adaptor_type gray8_adaptor_type;
    typedef typename gray8_adaptor_type::embedded_scanline gray8_scanline_type;
    typedef typename font_engine_type::mono_adaptor_type mono_adaptor_type;
    typedef typename mono_adaptor_type::embedded_scanline mono_scanline_type;

    explicit font_cache_manager_base_folvex(font_engine_type& engine, unsigned max_fonts = 32)
        : m_fonts(max_fonts), m_engine(engine)
    {
    }

    font_cache_manager_base_folvex(const font_cache_manager_base_folvex&) = delete;
    font_cache_manager_base_folvex& operator=(const font_cache_manager_base_folvex&) = delete;

    void reset_last_glyph() { m_prev_glyph = m_last_glyph = nullptr; }

    // The cached glyph of the code under the engine's current signature,
    // prepared and cached when missing; null when the engine cannot
    // prepare it.
    const agg::glyph_cache* glyph(unsigned glyph_code)
    {
        synchronize();
        const agg::glyph_cache* gl = m_fonts.find_glyph(glyph_code);
        if (gl)
        {
            m_prev_glyph = m_last_glyph;
            return m_last_glyph = gl;
        }
        if (!m_engine.prepare_glyph(glyph_code))
            return nullptr;
        agg::glyph_cache* cached = m_fonts.cache_glyph(glyph_code, m_engine.glyph_index(), m_engine.data_size(),
                                                       m_engine.data_type(), m_engine.bounds(), m_engine.advance_x(),
                                                       m_engine.advance_y());
        if (cached == nullptr)
            return nullptr;
        m_prev_glyph = m_last_glyph;
        m_last_glyph = cached;
        m_engine.write_glyph_to(cached->data);
        return m_last_glyph;
    }

    void init_embedded_adaptors(const agg::glyph_cache* gl, double x, double y, double scale = 1.0)
    {
        if (!gl)
            return;
        switch (gl->data_type)
        {
        default:
            return;
        case agg::glyph_data_mono:
            m_mono_adaptor.init(gl->data, gl->data_size, x, y);
            break;
        case agg::glyph_data_gray8:
            m_gray8_adaptor.init(gl->data, gl->data_size, x, y);
            break;
        case agg::glyph_data_outline:
            m_path_adaptor.init(gl->data, gl->data_size, x, y, scale);
            break;
        }
    }

    path_adaptor_type& path_adaptor() { return m_path_adaptor; }
    gray8_adaptor_type& gray8_adaptor() { return m_gray8_adaptor; }
    gray8_scanline_type& gray8_scanline() { return m_gray8_scanline; }
    mono_adaptor_type& mono_adaptor() { return m_mono_adaptor; }
    mono_scanline_type& mono_scanline() { return m_mono_scanline; }

    const agg::glyph_cache* perv_glyph() const { return m_prev_glyph; }
    const agg::glyph_cache* last_glyph() const { return m_last_glyph; }

    bool add_kerning(double* x, double* y)
    {
        if (m_prev_glyph && m_last_glyph)
            return m_engine.add_kerning(m_prev_glyph->glyph_index, m_last_glyph->glyph_index, x, y);
        return false;
    }

    void precache(unsigned from, unsigned to)
    {
        for (; from <= to; ++from)
            glyph(from);
    }

    // Empties the cache of the engine's current signature.
    void reset_cache()
    {
        m_fonts.font(m_engine.font_signature(), true);
        m_change_stamp = m_engine.change_stamp();
        m_prev_glyph = m_last_glyph = nullptr;
    }

    // The pool, for the number of signatures it holds.
    const font_cache_pool_folvex& fonts() const { return m_fonts; }

private:
    void synchronize()
    {
        if (m_change_stamp != m_engine.change_stamp())
        {
            m_fonts.font(m_engine.font_signature());
            m_change_stamp = m_engine.change_stamp();
            m_prev_glyph = m_last_glyph = nullptr;
        }
    }

    font_cache_pool_folvex m_fonts;
    font_engine_type& m_engine;
    int m_change_stamp = -1;
    const agg::glyph_cache* m_prev_glyph = nullptr;
    const agg::glyph_cache* m_last_glyph = nullptr;
    path_adaptor_type m_path_adaptor;
    gray8_adaptor_type m_gray8_adaptor;
    gray8_scanline_type m_gray8_scanline;
    mono_adaptor_type m_mono_adaptor;
    mono_scanline_type m_mono_scanline;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
