// The span generator of function-based shadings and the colours of the
// shading code: the components each colour type holds, an opaque colour
// of components 0 to 1, and the colour that leaves a pixel as it was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include <agg_color_gray.h>
#include <agg_color_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>
#include <boost/any.hpp>
#include <boost/throw_exception.hpp>

#include "Folvex/DAL/Rendering/AGG/ColorCMYKA.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// The components of the target's model each colour type holds.
template <class Color>
struct ColorComponents;
template <>
struct ColorComponents<agg::gray8>
{
    static constexpr std::size_t value = 1;
};
template <>
struct ColorComponents<agg::rgba8>
{
    static constexpr std::size_t value = 3;
};
template <>
struct ColorComponents<AGG::cmyka8>
{
    static constexpr std::size_t value = 4;
};

// An opaque colour of components 0 to 1 (clamped; NaN as 0).
inline void MakeColor(const double* v, agg::gray8& color)
{
    color = agg::gray8(Renderer::AlphaByte(v[0]), 255);
}
inline void MakeColor(const double* v, agg::rgba8& color)
{
    color = agg::rgba8(Renderer::AlphaByte(v[0]), Renderer::AlphaByte(v[1]), Renderer::AlphaByte(v[2]), 255);
}
inline void MakeColor(const double* v, AGG::cmyka8& color)
{
    color = AGG::cmyka8(Renderer::AlphaByte(v[0]), Renderer::AlphaByte(v[1]), Renderer::AlphaByte(v[2]),
                        Renderer::AlphaByte(v[3]), 255);
}

// A colour that leaves every pixel as it was.
template <class Color>
Color Transparent()
{
    Color color;
    const double white[4] = {1.0, 1.0, 1.0, 1.0};
    MakeColor(white, color);
    color.a = 0;
    return color;
}

// The colours of a function-based shading: the function is evaluated at
// every pixel centre whose place in shading space lies in the Domain, one
// batch per span; the other pixels are left as they were.
//
// A template over the colour type and the span interpolator; the pixel
// centres are taken into the Domain's space in doubles (by the inverse of
// the shading's Matrix and the CTM), which the interpolator's integers in
// 1/256 would round, so the interpolator type names the generator alone.
template <class Color, class Interpolator = agg::span_interpolator_linear<>>
class SpanGenerator
{
public:
    typedef Color color_type;
    typedef Interpolator interpolator_type;

    SpanGenerator(Renderer& renderer, Core& core, const Renderer::ShadingFrame& frame,
                  const agg::trans_affine& toDomain, const double domain[4])
        : m_Renderer(renderer), m_Core(core), m_Frame(frame), m_ToDomain(toDomain),
          m_Transparent(Transparent<Color>())
    {
        std::copy(domain, domain + 4, m_Domain);
    }
    void prepare() {}
    void generate(Color* span, int x, int y, unsigned len)
    {
        m_Inputs.clear();
        m_Inside.assign(len, false);
        for (unsigned i = 0; i < len; ++i)
        {
            double px = double(x) + i + 0.5;
            double py = double(y) + 0.5;
            m_ToDomain.transform(&px, &py);
            if (px >= m_Domain[0] && px <= m_Domain[1] && py >= m_Domain[2] && py <= m_Domain[3])
            {
                m_Inside[i] = true;
                m_Inputs.push_back(px);
                m_Inputs.push_back(py);
            }
        }
        const std::size_t count = m_Inputs.size() / 2;
        const std::size_t components = ColorComponents<Color>::value;
        if (count != 0)
        {
            m_Renderer.EvaluateShadingColors(m_Core, m_Frame, 2, m_Inputs.data(), count, m_Converted);
            // Colours of the target's model that are not of the generator's
            // colour type cannot be taken.
            if (m_Converted.size() != components * count)
                boost::throw_exception(boost::bad_any_cast());
        }
        std::size_t next = 0;
        for (unsigned i = 0; i < len; ++i)
        {
            if (m_Inside[i])
                MakeColor(&m_Converted[components * next++], span[i]);
            else
                span[i] = m_Transparent;
        }
    }

private:
    Renderer& m_Renderer;
    Core& m_Core;
    const Renderer::ShadingFrame& m_Frame;
    agg::trans_affine m_ToDomain;
    double m_Domain[4];
    Color m_Transparent;
    std::vector<double> m_Inputs;
    std::vector<bool> m_Inside;
    std::vector<double> m_Converted;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
